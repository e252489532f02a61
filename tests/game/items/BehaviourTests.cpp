// The shared item behaviours in the real game scene: blasts and their chains, saws,
// the electric blast, wear, holding, shooting, throwing and the thrown knife's contacts.
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "game/character/CharacterTest.h"
#include "game/items/framework/ExplodableBehavior.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffBehavior.h"
#include "game/items/framework/StuffMagnet.h"
#include "game/items/framework/Throwable.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

// Far from the room, so nothing of the scene is in range.
constexpr Vector3 kAway{60, 60, 0};

// Adds nothing to Stuff; the blast comes from the ExplodableBehavior that kBomb puts beside it.
class TestBomb : public Stuff {};

// Gravity is off unless asked for, so a body stays where it is put and a velocity read later comes
// from the blast, not from falling.
GameObject* MakeBody(const std::string& name, Vector3 at, float gravity = 0) {
  auto* g = GameObject::Create(name);
  g->transform()->SetPosition(at);
  g->AddComponent<Rigidbody2D>()->SetGravityScale(gravity);
  g->AddComponent<CircleCollider2D>()->SetRadius(0.15f);
  return g;
}

const Template kBomb{"TestBomb", [] {
                       auto* g = MakeBody("Bomb", {});
                       g->AddComponent<TestBomb>();
                       g->AddComponent<ExplodableBehavior>();
                       return g;
                     }};

// Stands in for a real saw: HasActivate just reports the flag, so a test can switch the blade on
// and off at will.
class Saw : public MonoBehaviour, public IBuzzsaw {
 public:
  bool running = false;
  bool HasActivate() const override { return running; }
};

struct Bullet : MonoBehaviour, IBullet {
  // Shared by all bullets, so tests can count shots without finding the bullet objects. SetUp
  // empties it, or shots from an earlier test in the same run would be counted again.
  static inline std::vector<Vector3> fired;
  void Fire(Vector3 d) override { fired.push_back(d); }
};
const Template kBullet{"TestBullet", [] {
                         auto* g = GameObject::Create("Bullet");
                         g->AddComponent<Bullet>();
                         return g;
                       }};

struct Knife : ThrowableObj {};
const Template kKnife{"TestKnife", [] {
                        auto* g = GameObject::Create("Knife");
                        g->tag = "Knife";
                        auto* b = g->AddComponent<Rigidbody2D>();
                        b->SetGravityScale(0);
                        auto* hit = g->AddComponent<BoxCollider2D>();
                        hit->SetSize({0.1f, 0.4f});
                        // A trigger reports contacts without pushing, so a knife can overlap the
                        // head instead of bouncing off it.
                        hit->SetIsTrigger(true);
                        auto* k = g->AddComponent<Knife>();
                        k->force = 50;
                        k->rb = b;
                        k->col = hit;
                        return g;
                      }};

}  // namespace

class BehaviourTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    Bullet::fired.clear();
  }
  // Sets spreading and radius on each spawn, so values from an earlier use of a bomb do not
  // matter. The distances in the tests are chosen against the radius of 1: 0.8 away is in range,
  // 1.6 is not.
  static ExplodableBehavior* SpawnBomb(Vector3 at, bool spreading) {
    GameObject* g = Stuff::Spawn(kBomb, at);
    auto* e = g->GetComponent<ExplodableBehavior>();
    e->spreading = spreading;
    e->radius = 1;
    return e;
  }
  // Asks the pool rather than testing the pointer: a blown-up bomb goes back to its pool and its
  // fields, such as Exploded, can still be read.
  static bool Live(ExplodableBehavior* e) { return Pool::IsSpawned(e->gameObject()); }
  // Plays a whole touch script to its end before returning, so state that lasts only while the
  // finger is down must be caught by a listener. The 600-frame cap keeps a script that does not
  // end from hanging the test.
  void Script(const std::string& s) {
    InputScript::LoadFromString(s);
    for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) Frames(1);
  }
  // Builds one script line for finger 0: time, verb, finger, viewport point. Line(1.5f, "down",
  // {0.3f, 0.7f}) gives "1.5000 down 0 0.30000 0.70000".
  static std::string Line(float at, const char* verb, Vector2 vp) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.4f %s 0 %.5f %.5f\n", at, verb, vp.x, vp.y);
    return buf;
  }
  static std::string Up(float at) { return std::to_string(at) + " up 0\n"; }
  static Vector2 Viewport(Vector3 w) {
    Vector3 v = Camera::Main()->WorldToViewportPoint(w);
    return {v.x, v.y};
  }
  // The reverse of Viewport for points on the z = 0 plane; the depth the camera returns is dropped
  // so the result can be compared with item positions.
  static Vector3 World(Vector2 vp) {
    Vector3 w = Camera::Main()->ViewportToWorldPoint({vp.x, vp.y, 0});
    return {w.x, w.y, 0};
  }
  // Script times are absolute and built from this clock, so a line for a later moment is written
  // as Now() plus an offset.
  static float Now() { return Time::unscaledTime; }
  // Picks the active items of type T. The dynamic_cast gives null both for another type and for an
  // empty reference, so both are skipped.
  template <class T>
  static std::vector<T*> Active() {
    std::vector<T*> out;
    for (auto& s : Stuff::ActiveStuffs())
      if (auto* t = dynamic_cast<T*>(s.Get())) out.push_back(t);
    return out;
  }
};

TEST_F(BehaviourTest, ChainsGoThroughSpreadingExplosivesOnlyAndFinishAfterTheFirstIsPooled) {
  // A sets off B (spreading, in range); B sets off C (spreading, out of A's range);
  // D is in A's range but does not spread: it is pushed and stays.
  ExplodableBehavior* a = SpawnBomb(kAway, false);
  ExplodableBehavior* b = SpawnBomb(kAway + Vector3{0.8f, 0, 0}, true);
  ExplodableBehavior* c = SpawnBomb(kAway + Vector3{1.6f, 0, 0}, true);
  ExplodableBehavior* d = SpawnBomb(kAway + Vector3{-0.8f, 0, 0}, false);
  Frames(2);
  a->Explode();
  EXPECT_FALSE(Live(a)) << "the first one is back in its pool";
  EXPECT_TRUE(a->Exploded);
  EXPECT_TRUE(Live(b)) << "neighbours go off a quarter second later";
  // B goes off at about 0.25 s and C a quarter second after that, at about 0.5 s. Looking at 0.3 s
  // and 0.6 s therefore falls between the two blasts and then after both.
  Seconds(0.3f);
  EXPECT_FALSE(Live(b));
  EXPECT_TRUE(Live(c)) << "and in turn set off their own";
  Seconds(0.3f);
  EXPECT_FALSE(Live(c));
  EXPECT_TRUE(Live(d));
  EXPECT_FALSE(d->Exploded);
  // D sits on the negative x side of A, so a push away from the blast shows as a negative x
  // velocity; without gravity nothing else sets it moving.
  EXPECT_LT(d->GetComponent<Rigidbody2D>()->Velocity().x, -0.1f) << "pushed away from the blast";

  a->Explode();  // a pooled one asked again does nothing
  EXPECT_TRUE(Live(d));
}

TEST_F(BehaviourTest, PendingDelayedBlastsCountOnce) {
  ExplodableBehavior* a = SpawnBomb(kAway, true);
  ExplodableBehavior* probe = SpawnBomb(kAway + Vector3{0.5f, 0, 0}, false);
  Frames(1);
  // Two requests for the same bomb, due at 0.1 s and 0.2 s. The checks at 0.15 s and 0.3 s fall
  // after each of them, so a second blast would show as a jump in the probe's velocity.
  a->Explode(0.1f);
  a->Explode(0.2f);
  Seconds(0.15f);
  EXPECT_FALSE(Live(a));
  Vector2 v = probe->GetComponent<Rigidbody2D>()->Velocity();
  Seconds(0.15f);
  EXPECT_NEAR(probe->GetComponent<Rigidbody2D>()->Velocity().x, v.x, 0.5f) << "no second push";
}

TEST_F(BehaviourTest, BlastHurtsThePiecesInRange) {
  BodyPart* head = Head();
  int before = head->CurHP();
  ExplodableBehavior* e = SpawnBomb(head->transform()->Position() + Vector3{0, 0.3f, 0}, false);
  e->damage = 40;
  e->radius = 0.4f;
  // With no force the pieces are not thrown about, so the 40 points lost are the blast's own
  // damage. The health is read straight after Explode, with no frame in between.
  e->explosionForce = 0;
  Frames(1);
  e->Explode();
  EXPECT_EQ(head->CurHP(), before - 40);
}

TEST_F(BehaviourTest, SawContactSetsOffABombOnlyWhileTheSawRuns) {
  // The object's name decides how the saw is treated: a Buzzsaw counts while it runs, a MovingSaw
  // counts even when HasActivate is false, and a Plank does not count even when it is true.
  struct Case {
    const char* sawName;
    bool running;
    bool explodesAtOnce;
  } cases[] = {{"Buzzsaw", false, false}, {"Buzzsaw", true, true}, {"MovingSaw", false, true}, {"Plank", true, false}};
  float x = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sawName + std::string(k.running ? " running" : " off"));
    // Each case gets its own spot 5 units on, because the saws and surviving bombs of earlier
    // cases stay in the scene.
    x += 5;
    auto* saw = GameObject::Create(k.sawName);
    saw->transform()->SetPosition(kAway + Vector3{x, 0, 0});
    saw->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
    auto* blade = saw->AddComponent<Saw>();
    blade->running = k.running;
    // The bomb starts just clear of the saw: 0.4 up, less its radius of 0.15 and the saw's half
    // height of 0.1, leaves a gap of 0.15 to fall through before contact.
    ExplodableBehavior* bomb = SpawnBomb(kAway + Vector3{x, 0.4f, 0}, false);
    bomb->GetComponent<Rigidbody2D>()->SetGravityScale(1);
    Seconds(1);
    EXPECT_EQ(!Live(bomb), k.explodesAtOnce);
    if (!k.explodesAtOnce && k.sawName == std::string("Buzzsaw")) {
      // The bomb already rests on the blade, so no new contact begins; the change has to be
      // noticed through the contact it already has.
      blade->running = true;  // switched on under a resting bomb
      Frames(3);
      EXPECT_FALSE(Live(bomb));
    }
  }
}

TEST_F(BehaviourTest, ElectricBlastShocksTheCharacterOnceWithoutBlastDamage) {
  auto* g = MakeBody("ElectricBall", Torso()->transform()->Position() + Vector3{0, 0.2f, 0});
  auto* e = g->AddComponent<ElectricExplodableBehavior>();
  e->radius = 3;  // every piece in range
  e->damage = 1;
  e->explosionForce = 0;
  Frames(1);
  std::vector<int> hp;
  for (auto& p : plonko->Parts()) hp.push_back(p->CurHP());
  // Drops sounds recorded so far, so the count below covers this blast alone.
  Audio::ClearRecorded();
  e->Explode();
  EXPECT_TRUE(e->hasElectrocute);
  EXPECT_TRUE(plonko->IsBeingElectrocuted);
  EXPECT_EQ(Played("char/electrocute_"), 1) << "one shock, one buzz";
  // With damage at 1, a piece that loses exactly 1 was hurt once; blast damage on top, or a shock
  // for each piece caught, would take more.
  for (size_t i = 0; i < hp.size(); ++i) EXPECT_EQ(plonko->Parts()[i]->CurHP(), hp[i] - 1) << "a tick, not a blast";
  Seconds(2 + 0.5f);
  EXPECT_TRUE(plonko->IsBeingElectrocuted) << "the linger twitch";
  Seconds(1.5f);
  EXPECT_FALSE(plonko->IsBeingElectrocuted);
}

TEST_F(BehaviourTest, AnEarlierShockTimerDoesNotEndALaterShock) {
  // Two one-second shocks start at 0 s and 0.6 s. At 1.2 s the first timer has run out but the
  // second lasts until 1.6 s, so the shock must still be on; at 1.8 s both are over.
  plonko->ElectrocutePlonkoForSeconds(1, false, 0, DamageType::ByToy, 0.2f, 0.5f, 0.1f, 5);
  Seconds(0.6f);
  plonko->ElectrocutePlonkoForSeconds(1, false, 0, DamageType::ByToy, 0.2f, 0.5f, 0.1f, 5);
  Seconds(0.6f);
  EXPECT_TRUE(plonko->IsBeingElectrocuted);
  Seconds(0.6f);
  EXPECT_FALSE(plonko->IsBeingElectrocuted);
}

TEST_F(BehaviourTest, BreakableBreaksOnceAndMendsWhenEnabledAgain) {
  auto* g = GameObject::Create("Prop");
  auto* b = g->AddComponent<BreakableBehavior>();
  b->durability = 3;
  // The durability was set after the component was added, so switching the object off and on fills
  // current from the new value.
  g->SetActive(false);
  g->SetActive(true);
  int broke = 0;
  b->OnBreak.AddListener([&broke] { ++broke; });
  // Five hits are more than a durability of 3 can take; the surplus must neither raise OnBreak
  // again nor push current below 0.
  for (int i = 0; i < 5; ++i) b->CauseDamage();
  EXPECT_EQ(broke, 1);
  EXPECT_EQ(b->current, 0);
  g->SetActive(false);
  g->SetActive(true);
  EXPECT_EQ(b->current, 3);
}

TEST_F(BehaviourTest, ShootingAimsWithADeadZoneNeverUpsideDownAndFiresSalvos) {
  auto* g = GameObject::Create("Gun");
  g->transform()->SetPosition(kAway);
  auto* gun = g->AddComponent<ShootableBehavior>();
  gun->bulletPrefab = kBullet;
  gun->fireRate = 2;
  gun->Aim({-1, 0, 0}, 0);
  EXPECT_NEAR(g->transform()->EulerAngles().z, 180, 0.1f);
  // Turning by 180 degrees alone would leave the gun on its head; the negative y scale sets it
  // upright again.
  EXPECT_LT(g->transform()->LocalScale().y, 0) << "flipped when aiming left";
  // This direction is about 1.7 degrees off the current one, inside the dead zone, so the angle
  // stays at 180 instead of going to about 178.3.
  gun->Aim({-1, 0.03f, 0}, 0);  // under 3 degrees away
  EXPECT_NEAR(g->transform()->EulerAngles().z, 180, 0.1f);
  gun->Aim({1, 1, 0}, 0);
  EXPECT_NEAR(g->transform()->EulerAngles().z, 45, 0.1f);
  EXPECT_GT(g->transform()->LocalScale().y, 0);

  int finished = 0;
  gun->OnFinishShooting.AddListener([&finished] { ++finished; });
  // A fireRate of 2 means a salvo every 0.5 s: none at 0.4 s, three bullets at 0.6 s. A second
  // routine would make it six, and stopping at 0.6 s comes before the next salvo at 1.0 s.
  gun->StartShoot(3);
  gun->StartShoot(3);  // one salvo routine only
  Seconds(0.4f);
  EXPECT_EQ(Bullet::fired.size(), 0u) << "the first salvo leaves one interval after the start";
  Seconds(0.2f);
  EXPECT_EQ(Bullet::fired.size(), 3u);
  // The event is raised per bullet, not per salvo: one salvo of three gives three calls.
  EXPECT_EQ(finished, 3);
  gun->StopShoot();
  Seconds(1);
  EXPECT_EQ(Bullet::fired.size(), 3u);

  // Driven together: one bullet a salvo each, whatever is asked.
  auto* g2 = GameObject::Create("Gun2");
  auto* second = g2->AddComponent<ShootableBehavior>();
  second->bulletPrefab = kBullet;
  second->fireRate = 2;
  auto* multi = GameObject::Create("Rack")->AddComponent<MultiShootableBehavior>();
  multi->shootableBehaviours = {gun, second};
  // The list still holds the three bullets from before. Each gun adds one after its 0.5 s
  // interval, whatever the 5 asks for, so the total is 3 + 2 = 5.
  multi->StartShoot(5);
  Seconds(0.55f);
  EXPECT_EQ(Bullet::fired.size(), 5u);
  multi->StopShoot();
}

TEST_F(BehaviourTest, HoldableComesToATapOnEmptySpaceOrOnlyToItsGrip) {
  const Vector2 empty{0.3f, 0.7f}, elsewhere{0.7f, 0.7f};
  // The test rests on this point having no collider; otherwise the tap would land on something and
  // say nothing about empty space.
  ASSERT_EQ(Physics2D::OverlapPoint({World(empty).x, World(empty).y}), nullptr);
  for (bool grip : {false, true}) {
    SCOPED_TRACE(grip ? "with a grip" : "without a grip");
    auto* g = GameObject::Create("Sword");
    // Kept inactive while it is put together, so the joint and the holder are in place before the
    // item goes live.
    g->SetActive(false);
    g->transform()->SetPosition(World(empty));
    g->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    g->AddComponent<TargetJoint2D>();
    auto* h = g->AddComponent<HoldableBehavior>();
    if (grip) {
      auto* handle = GameObject::Create("Grip");
      handle->transform()->SetParent(g->transform(), false);
      auto* c = handle->AddComponent<CircleCollider2D>();
      c->SetRadius(0.3f);
      h->holder = c;
    }
    g->SetActive(true);
    Frames(2);
    // The grip is where the empty tap lands; the other point is free space.
    Vector2 free = grip ? elsewhere : empty;
    Script(Line(Now(), "down", free) + Up(Now() + 0.2f));
    if (grip) {
      EXPECT_FALSE(h->Holding) << "free space does not call an item with a grip";
    }
    bool heldWhileDown = false;
    // Holding is false again by the time Script returns, so the hold is noted as it begins. The
    // listener is added after the first tap and so answers for the second one alone.
    h->OnBeginHold.AddListener([&heldWhileDown] { heldWhileDown = true; });
    Script(Line(Now(), "down", empty) + Line(Now() + 0.1f, "move", {0.35f, 0.7f}) + Up(Now() + 0.2f));
    EXPECT_TRUE(heldWhileDown);
    EXPECT_FALSE(h->Holding) << "let go when the finger lifts";
    // The joint must go off with the release, or it would keep pulling the item to the last finger
    // position.
    EXPECT_FALSE(h->tJoint->IsEnabled());
    Object::Destroy(g);
    Frames(1);
  }
  // A tap on the character does not call a grip-less item.
  auto* g = GameObject::Create("Sword");
  g->AddComponent<Rigidbody2D>()->SetGravityScale(0);
  g->AddComponent<TargetJoint2D>();
  auto* h = g->AddComponent<HoldableBehavior>();
  Frames(1);
  bool began = false;
  h->OnBeginHold.AddListener([&began] { began = true; });
  Vector2 torso = Viewport(Torso()->transform()->Position());
  Script(Line(Now(), "down", torso) + Up(Now() + 0.1f));
  EXPECT_FALSE(began);
}

TEST_F(BehaviourTest, TapsThrowAtTheTorsoAndSwipesAlongTheSwipe) {
  auto* g = GameObject::Create("KnifeHandler");
  auto* handler = g->AddComponent<ThrowableObjHandler>();
  ThumperooInstaller::Inject(static_cast<StuffHandler*>(handler));
  handler->throwablePrefab = kKnife;
  Frames(1);
  Vector3 torso = Torso()->transform()->Position();
  struct Case {
    const char* name;
    Vector2 from, to;
  } cases[] = {{"tap", {0.2f, 0.75f}, {0.2f, 0.75f}}, {"swipe up", {0.2f, 0.5f}, {0.2f, 0.8f}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Script(Line(Now(), "down", k.from) + Line(Now() + 0.05f, "move", k.to) + Up(Now() + 0.1f));
    auto knives = Active<Knife>();
    ASSERT_EQ(knives.size(), 1u);
    Knife* knife = knives[0];
    Vector3 a = World(k.from), b = World(k.to);
    // The knife starts four fifths of the way along the swipe: from 0.5 to 0.8 of the screen
    // height, that is 0.74. For a tap both ends are the same, so it starts at the touch.
    Vector3 expectAt = a + (b - a) * 0.8f;
    EXPECT_NEAR(knife->transform()->Position().x, expectAt.x, 0.3f);
    Vector2 dir = knife->throwDir.x == 0 && knife->throwDir.y == 0 ? Vector2{} : Vector2{knife->throwDir.x, knife->throwDir.y}.normalized();
    Vector2 want = k.from.x == k.to.x && k.from.y == k.to.y ? Vector2{torso.x - a.x, torso.y - a.y}.normalized()
                                                            : Vector2{b.x - a.x, b.y - a.y}.normalized();
    // A dot product of 0.97 between unit vectors allows about 14 degrees of difference.
    EXPECT_GT(Vector2::Dot(dir, want), 0.97f);
    EXPECT_NEAR(Vector2::Dot(Vector2{knife->transform()->Up().x, knife->transform()->Up().y}, dir), 1, 0.01f)
        << "points along its flight";
    // Cleared away so that the next case again finds exactly one active knife.
    Stuff::Despawn(knife->gameObject());
    Frames(1);
  }
}

TEST_F(BehaviourTest, ASecondKnifeKnocksAStuckOneLooseOnce) {
  BodyPart* head = Head();
  auto* headCol = head->GetComponent<Collider2D>();
  ASSERT_NE(headCol, nullptr);
  auto spawn = [&](Vector3 at) { return Stuff::Spawn(kKnife, at)->GetComponent<Knife>(); };
  Knife* stuck = spawn(head->transform()->Position());
  Knife* other = spawn(head->transform()->Position());
  Knife* thrower = spawn(head->transform()->Position() + Vector3{0, 1, 0});
  // The contact is reported by calling the handler directly, so the order of hits is fixed and
  // does not depend on when physics finds the overlap.
  stuck->OnTriggerEnter2D(*headCol);
  other->OnTriggerEnter2D(*headCol);
  ASSERT_TRUE(stuck->hasHitPlayer);
  EXPECT_TRUE(stuck->rb->IsKinematic());
  // Kinematic and parented to the head, a stuck knife moves with the piece it is in; knocking it
  // loose has to undo both.
  EXPECT_EQ(stuck->transform()->Parent(), head->transform());
  Seconds(0.5f);
  thrower->Throw({0, 0}, {0, -1}, nullptr);
  Frames(1);
  thrower->OnTriggerEnter2D(*stuck->col);
  EXPECT_FALSE(stuck->hasHitPlayer) << "knocked loose";
  EXPECT_FALSE(stuck->rb->IsKinematic());
  EXPECT_EQ(stuck->transform()->Parent(), nullptr);
  EXPECT_EQ(thrower->numOfHitObject, 1);
  EXPECT_FLOAT_EQ(thrower->currentLifeTime, thrower->lifeTimeAfterBounce);
  thrower->OnTriggerEnter2D(*other->col);
  // The second contact is still counted, yet it leaves the other knife stuck.
  EXPECT_EQ(thrower->numOfHitObject, 2);
  EXPECT_TRUE(other->hasHitPlayer) << "only the first contact knocks one loose";
}

TEST_F(BehaviourTest, MagnetCapturesItemsAndLoosePiecesButNotItsExclusions) {
  auto* tornado = GameObject::Create("Tornado");
  tornado->transform()->SetPosition(kAway);
  auto* m = tornado->AddComponent<StuffMagnet>();
  m->radius = 3;
  ASSERT_TRUE(m->tJoint) << "the torso's orbit joint";
  EXPECT_EQ(Torso()->JointToTouch(), m->tJoint.Get());
  Stuff::Spawn(kBomb, kAway + Vector3{1, 0, 0});
  GameObject* saw = Stuff::Spawn(kBomb, kAway + Vector3{-1, 0, 0});
  // Made from the same template as the captured bomb, so the name alone makes it an exclusion. It
  // is renamed before the next frame runs, ahead of the check below.
  saw->name = "Buzzsaw";
  MakeBody("Crate", kAway + Vector3{0, 1, 0});  // not an item
  Frames(2);
  ASSERT_EQ(m->listAffectedObjects.size(), 1u);
  EXPECT_EQ(m->tJointDic.size(), 1u);
  // A captured item that goes back to its pool must leave both the list and the joint dictionary,
  // which are kept in step.
  Stuff::Despawn(m->listAffectedObjects[0].Get());
  Frames(2);
  EXPECT_TRUE(m->listAffectedObjects.empty());
  EXPECT_TRUE(m->tJointDic.empty());
  tornado->SetActive(false);
  Frames(1);
  EXPECT_FALSE(m->tJoint);
}

TEST_F(BehaviourTest, ASawDestroyedUnderABombIsForgotten) {
  auto* saw = GameObject::Create("Buzzsaw");
  saw->transform()->SetPosition(kAway);
  saw->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
  // The saw is left switched off, so the bomb settles on it and remembers the contact instead of
  // going off.
  saw->AddComponent<Saw>();
  ExplodableBehavior* bomb = SpawnBomb(kAway + Vector3{0, 0.4f, 0}, false);
  bomb->GetComponent<Rigidbody2D>()->SetGravityScale(1);
  Seconds(1);
  ASSERT_EQ(bomb->touchingBuzzsaws.size(), 1u);
  Object::Destroy(saw);
  Seconds(0.5f);
  // Losing the saw must not count as a running one: the bomb is still there half a second later.
  EXPECT_TRUE(Live(bomb));
}
