#include "engine/audio/Audio.h"
// The hand guns in the real game scene with the build's own bar: a held rifle fires
// bullets that wound, touches on the character or the bar make no gun, at most
// `maxGun` fingers hold guns, only a fast enough bullet wounds, every gun of the bar
// wounds, and a revival gives the same gun back.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/items/ItemFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/firearms/GunRaid.h"
#include "game/items/firearms/GunRecoil.h"
#include "game/items/firearms/GunTemplates.h"
#include "game/items/firearms/Guns.h"
#include "game/items/firearms/ShootableObjHandler.h"

using namespace Engine;
using namespace Thumperoo;

namespace {
const Vector2 kFreeSpace{0.2f, 0.62f};  // the room's window: no control, no collider

int TotalHP(PlonkoController* p) {
  int hp = 0;
  for (auto& part : p->Parts())
    if (part) hp += part->CurHP();
  return hp;
}

std::string Down(int finger, Vector2 vp, float at) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.4f down %d %.5f %.5f\n", at, finger, vp.x, vp.y);
  return buf;
}
// The battery as the build's row makes it, and the same under another id.
Template Raid() { return GunTemplates::GunRaid(*ItemTable::Build().Find("gun_raid")); }
StuffEntry RaidItem(const std::string& id) {
  ItemRow row = *ItemTable::Build().Find("gun_raid");
  row.id = id;
  return *StuffCatalog::Entry(row);
}

std::string Up(int finger, float at) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f up %d\n", at, finger);
  return buf;
}
}  // namespace

class GunTest : public ItemGameTest {
 protected:
  void BootGuns() { Boot(StuffCatalog::Items()); }
  static ShootableObjHandler* gun(const std::string& id) {
    for (auto& h : registry()->stuffs)
      if (h && h->id == id) return dynamic_cast<ShootableObjHandler*>(h.Get());
    return nullptr;
  }
  // A whole character for the next case: through the death canvas's revive control
  // when it died, else by reviving it where it hangs.
  void Heal() {
    if (plonko()->IsDead()) {
      for (int i = 0; i < 240 && !ui()->DeathCanvasShown(); ++i) Frames(1);
      ASSERT_TRUE(ui()->DeathCanvasShown());
      Seconds(0.5f);  // the card settles in before its button is tapped
      TapControl(ui()->reviveButton.Get());
      ASSERT_FALSE(plonko()->IsDead());
    } else {
      plonko()->Reincarnate();
      Seconds(0.2f);
    }
  }
  struct Seen {
    int maxGuns = 0;
    int maxBullets = 0;
    int gunsAfter = 0;
  };
  // Plays a script frame by frame, noting the most guns and live bullets at once.
  Seen Watch(const std::string& script, ShootableObjHandler* h) {
    Seen s;
    ItemBarScript::LoadScript(script);
    for (int i = 0; i < 1200 && InputScript::IsRunning(); ++i) {
      Frames(1);
      s.maxGuns = std::max(s.maxGuns, h->GunCount());
      s.maxBullets = std::max(s.maxBullets, GunTemplates::LiveShots(GunTemplates::Bullet()));
    }
    Frames(1);
    s.gunsAfter = h->GunCount();
    return s;
  }
};

TEST_F(GunTest, AHeldRifleFiresBulletsThatWoundAndGoesWhenTheFingerLifts) {
  BootGuns();
  ShootableObjHandler* ak = gun("ak47");
  ASSERT_NE(ak, nullptr);
  ASSERT_TRUE(ak->IsEnabled()) << "the rifle is the first item";
  EXPECT_EQ(ak->maxGun, 2);
  ASSERT_NE(button("ak47"), nullptr);
  int before = TotalHP(plonko());
  Seen s = Watch(Down(0, kFreeSpace, Now()) + Up(0, Now() + 1.0f), ak);
  EXPECT_EQ(s.maxGuns, 1);
  EXPECT_GT(s.maxBullets, 0) << "holding still fires";
  EXPECT_LT(TotalHP(plonko()), before) << "the bullets wound the character";
  EXPECT_EQ(s.gunsAfter, 0) << "lifting the finger takes the gun away";
}

TEST_F(GunTest, ATouchOnTheCharacterOrTheBarMakesNoGun) {
  BootGuns();
  ShootableObjHandler* ak = gun("ak47");
  ASSERT_NE(ak, nullptr);
  BodyPart* torso = plonko()->Torso();
  Seen onBody = Watch(Down(0, ViewportOfWorld(torso->transform()->Position()), Now()) + Up(0, Now() + 0.4f), ak);
  EXPECT_EQ(onBody.maxGuns, 0) << "the character is not empty space";
  // Its own button: a tap there keeps the rifle the current item.
  Seen onBar = Watch(Down(0, ViewportOf(button("ak47")), Now()) + Up(0, Now() + 0.4f), ak);
  EXPECT_EQ(onBar.maxGuns, 0) << "a bar button is not empty space";
  EXPECT_EQ(onBar.maxBullets, 0);
  ASSERT_TRUE(ak->IsEnabled());
  Seen free = Watch(Down(0, kFreeSpace, Now()) + Up(0, Now() + 0.3f), ak);
  EXPECT_EQ(free.maxGuns, 1);
}

TEST_F(GunTest, AThirdFingerGetsNoGunUntilOneLifts) {
  BootGuns();
  ShootableObjHandler* ak = gun("ak47");
  ASSERT_NE(ak, nullptr);
  float t = Now();
  const Vector2 a = kFreeSpace, b{0.22f, 0.64f}, c{0.18f, 0.60f};
  std::string script = Down(0, a, t) + Down(1, b, t + 0.1f) + Down(2, c, t + 0.2f);
  ItemBarScript::LoadScript(script + Up(1, t + 0.4f) + Down(3, b, t + 0.5f) + Up(0, t + 0.7f) + Up(2, t + 0.7f) +
                            Up(3, t + 0.7f));
  int withThree = -1, afterLift = -1, afterNew = -1;
  for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) {
    Frames(1);
    float now = Now() - t;
    if (now > 0.3f && now < 0.38f) withThree = ak->GunCount();
    if (now > 0.43f && now < 0.48f) afterLift = ak->GunCount();
    if (now > 0.55f && now < 0.65f) afterNew = ak->GunCount();
  }
  Frames(1);
  EXPECT_EQ(withThree, 2) << "the third finger gets no gun";
  EXPECT_EQ(afterLift, 1);
  EXPECT_EQ(afterNew, 2) << "a new finger gets one again";
  EXPECT_EQ(ak->GunCount(), 0) << "lifting every finger removes every gun";
}

TEST_F(GunTest, OnlyABulletFasterThanTheWoundingSpeedWounds) {
  BootGuns();
  BodyPart* torso = plonko()->Torso();
  ASSERT_NE(torso, nullptr);
  auto shoot = [&](float launch) {
    Vector3 target = torso->transform()->Position();
    Vector3 from = target + Vector3{-1.5f, 0, 0};
    GameObject* g = Stuff::Spawn(GunTemplates::Bullet(), from);
    auto* b = g->GetComponent<BerettaBullet>();
    b->bulletSpeed = launch;
    int hp = torso->CurHP();
    b->Fire({1, 0, 0});
    Seconds(0.3f);
    int lost = hp - torso->CurHP();
    b->bulletSpeed = 40;
    return lost;
  };
  // Launch speed over mass gives the flying speed.
  EXPECT_EQ(shoot(20 * GunTemplates::kBulletMass), 0) << "20 units a second is too slow";
  EXPECT_GT(shoot(45 * GunTemplates::kBulletMass), 0) << "45 units a second wounds";
}

TEST_F(GunTest, APistolHeldStillFiresItsFirstShotOneIntervalAfterTheTouch) {
  BootGuns();
  TapControl(button("beretta"));
  ShootableObjHandler* pistol = gun("beretta");
  ASSERT_NE(pistol, nullptr);
  ASSERT_TRUE(pistol->IsEnabled());
  float t = Now();
  ItemBarScript::LoadScript(Down(0, kFreeSpace, t) + Up(0, t + 0.8f));
  float downAt = -1, firstShot = -1;
  for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) {
    Frames(1);
    if (downAt < 0 && pistol->GunCount() > 0) downAt = Now();
    if (firstShot < 0 && GunTemplates::LiveShots(GunTemplates::Bullet()) > 0) firstShot = Now();
  }
  ASSERT_GE(downAt, 0) << "no pistol appeared";
  ASSERT_GE(firstShot, 0) << "the pistol never fired";
  // Three shots a second: the first a third of a second on, give or take the next frame.
  EXPECT_GT(firstShot - downAt, 0.3f);
  EXPECT_LT(firstShot - downAt, 0.42f);
}

TEST_F(GunTest, ADragUnderHalfAUnitTurnsTheGunWithoutMovingIt) {
  BootGuns();
  ShootableObjHandler* ak = gun("ak47");
  ASSERT_NE(ak, nullptr);
  Vector3 w = Camera::Main()->ViewportToWorldPoint({kFreeSpace.x, kFreeSpace.y, 0});
  w.z = 0;
  float t = Now();
  char moves[160];
  Vector2 near = ViewportOfWorld(w + Vector3{0, 0.3f, 0});
  Vector2 far = ViewportOfWorld(w + Vector3{0, 1.5f, 0});
  std::snprintf(moves, sizeof moves, "%.4f move 0 %.5f %.5f\n%.4f move 0 %.5f %.5f\n", t + 0.2f, near.x, near.y,
                t + 0.7f, far.x, far.y);
  ItemBarScript::LoadScript(Down(0, kFreeSpace, t) + moves + Up(0, t + 1.3f));
  Vector3 start{}, afterNear{}, afterFar{};
  float turnedTo = 0;
  bool haveStart = false;
  for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) {
    Frames(1);
    float now = Now() - t;
    MonoBehaviour* g = ak->dicGun.empty() ? nullptr : ak->dicGun.begin()->second.Get();
    if (!g) continue;
    if (!haveStart && now > 0.05f && now < 0.15f) {
      start = g->transform()->Position();
      haveStart = true;
    }
    if (now > 0.6f && now < 0.68f) {
      afterNear = g->transform()->Position();
      turnedTo = g->transform()->EulerAngles().z;
    }
    if (now > 1.15f && now < 1.25f) afterFar = g->transform()->Position();
  }
  ASSERT_TRUE(haveStart);
  EXPECT_LT((afterNear - start).magnitude(), 0.01f) << "a short drag leaves the gun where it is";
  EXPECT_NEAR(std::fmod(turnedTo + 360.0f, 360.0f), 90.0f, 3.5f) << "but turns it the way it was dragged";
  EXPECT_NEAR(afterFar.y, w.y + 1.5f, 0.05f) << "a long drag brings the gun along";
}

TEST_F(GunTest, AMusketFiresAFanOfFourBallsASalvo) {
  BootGuns();
  TapControl(button("musket"));
  ShootableObjHandler* musket = gun("musket");
  ASSERT_NE(musket, nullptr);
  ASSERT_TRUE(musket->IsEnabled());
  float t = Now();
  ItemBarScript::LoadScript(Down(0, kFreeSpace, t) + Up(0, t + 1.3f));
  int most = 0;
  for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) {
    Frames(1);
    most = std::max(most, GunTemplates::LiveShots(GunTemplates::MusketBall()));
  }
  EXPECT_EQ(most, 4) << "one salvo of four balls in the first 1.3 s";
}

TEST_F(GunTest, AProjectileStopsAtTheCharacterWoundsItAndLeavesItsTrailBehind) {
  BootGuns();
  BodyPart* torso = plonko()->Torso();
  ASSERT_NE(torso, nullptr);
  auto* g = GameObject::Create("Shot");
  g->transform()->SetPosition(torso->transform()->Position() + Vector3{-1.5f, 0, 0});
  g->AddComponent<Rigidbody2D>()->SetGravityScale(0);
  g->AddComponent<CircleCollider2D>()->SetRadius(0.08f);
  auto* trail = GameObject::Create("Trail", g->transform());
  auto* p = g->AddComponent<Projectile>();
  p->Detached = {trail};
  Ref<Projectile> shot = p;
  Ref<GameObject> left = trail;
  int hp = torso->CurHP();
  Seconds(0.5f);
  EXPECT_FALSE(shot) << "the projectile is gone after its hit";
  EXPECT_LT(torso->CurHP(), hp) << "and it wounded the torso";
  ASSERT_TRUE(left) << "the trail outlives it";
  EXPECT_EQ(left->transform()->Parent(), nullptr);
}

TEST_F(GunTest, TheGunRaidStandsWhileCurrentFiresWhereTheFingerHoldsAndGoesOnSwitch) {
  Boot({StuffCatalog::Items().front(), RaidItem("test_raid")});
  TapControl(button("test_raid"));
  GunRaidHandler* h = nullptr;
  for (auto& s : registry()->stuffs)
    if (s && s->id == "test_raid") h = dynamic_cast<GunRaidHandler*>(s.Get());
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(h->IsEnabled());
  ASSERT_TRUE(h->newGun) << "the battery stands in the room";
  EXPECT_EQ(Pool::CountLive(Raid()), 1);
  // It stands beside the character, so the face it fires at shows.
  Bounds head = plonko()->Head()->GetComponentInChildren<SpriteRenderer>()->GetBounds();
  for (SpriteRenderer* sr : h->newGun->GetComponentsInChildren<SpriteRenderer>()) {
    Bounds b = sr->GetBounds();
    EXPECT_TRUE(b.max().x < head.min().x || b.min().x > head.max().x || b.max().y < head.min().y ||
                b.min().y > head.max().y)
        << sr->gameObject()->name << " covers the face";
  }
  Seen s = Watch(Down(0, kFreeSpace, Now()) + Up(0, Now() + 1.0f), gun("ak47"));
  EXPECT_GT(s.maxBullets, 0) << "holding fires the battery";
  ASSERT_TRUE(h->newGun);
  Vector3 target = h->newGun->target;
  Vector3 finger = Camera::Main()->ViewportToWorldPoint({kFreeSpace.x, kFreeSpace.y, 0});
  EXPECT_NEAR(target.x, finger.x, 0.05f);
  EXPECT_NEAR(target.y, finger.y, 0.05f);
  TapControl(button("ak47"));
  EXPECT_FALSE(h->newGun);
  EXPECT_EQ(Pool::CountLive(Raid()), 0) << "switching away takes the battery away";
}

TEST_F(GunTest, HoldingTheRifleFromTheBarForFiveSecondsKillsAFreshCharacter) {
  BootGuns();
  ASSERT_FALSE(plonko()->IsDead());
  int died = 0;
  plonko()->OnPlonkoDie.AddListener([&died] { ++died; });
  TapControl(button("ak47"));
  ShootableObjHandler* ak = gun("ak47");
  ASSERT_TRUE(ak->IsEnabled());
  Seen s = Watch(Down(0, kFreeSpace, Now()) + Up(0, Now() + 5.0f), ak);
  EXPECT_EQ(s.maxGuns, 1);
  EXPECT_TRUE(plonko()->IsDead());
  // Hits on the corpse raise the death again; at least the first one came.
  EXPECT_GE(died, 1);
}

TEST_F(GunTest, TheGunTabListsEveryGunInItsOrder) {
  BootGuns();
  const std::vector<std::string> order = {"ak47", "m16", "thompson", "machine_gun", "beretta", "musket", "gun_raid", "rack"};
  std::vector<std::string> ids;
  for (const StuffEntry& e : StuffCatalog::Items())
    if (e.tab == "gun") ids.push_back(e.id);
  // Items added after the rack are welcome; these come first, in this order.
  ASSERT_GE(ids.size(), order.size());
  EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + static_cast<long>(order.size())), order);
  // And so the bar shows them, left to right.
  float lastX = -1e9f;
  for (const std::string& id : order) {
    ButtonItem* b = button(id);
    ASSERT_NE(b, nullptr) << id;
    float x = b->GetComponent<RectTransform>()->GetScreenRect().center().x;
    EXPECT_GT(x, lastX) << id << " sits right of the one before";
    lastX = x;
  }
  TapControl(button("gun_raid"));
  EXPECT_EQ(registry()->CurrentStuffId(), "gun_raid");
  EXPECT_NE(dynamic_cast<GunRaidHandler*>(registry()->CurrentStuff()), nullptr) << "gun_raid is the battery";
  EXPECT_EQ(Pool::CountLive(Raid()), 1);
}

// Every hand gun picked on the bar and held still on free space: its shots fly faster
// than the wounding speed, and they wound.
TEST_F(GunTest, EveryHandGunPickedOnTheBarWoundsWithItsShots) {
  struct Case {
    const char* id;
    int maxGun;
    float hold;  // its first shot and the flight to the character, with room to spare
  };
  const Case cases[] = {{"ak47", 2, 0.5f},        {"m16", 2, 0.5f},     {"thompson", 2, 0.5f},
                        {"machine_gun", 1, 0.4f}, {"beretta", 2, 0.8f}, {"musket", 1, 1.4f}};
  BootGuns();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TapControl(button(c.id));
    ShootableObjHandler* h = gun(c.id);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->IsEnabled());
    EXPECT_EQ(h->maxGun, c.maxGun);
    const int before = TotalHP(plonko());
    float t = Now();
    ItemBarScript::LoadScript(Down(0, kFreeSpace, t) + Up(0, t + c.hold));
    float slowest = 1e9f;
    int measured = 0, guns = 0;
    for (int i = 0; i < 240 && InputScript::IsRunning(); ++i) {
      Frames(1);
      guns = std::max(guns, h->GunCount());
      for (auto& r : Stuff::ActiveStuffs())
        if (auto* b = dynamic_cast<BerettaBullet*>(r.Get()))
          if (Rigidbody2D* body = b->rgbody.Get()) {
            // Measured in flight, once it has had its push.
            float v = body->Velocity().magnitude();
            if (v > 0) slowest = std::min(slowest, v), ++measured;
          }
    }
    Seconds(0.2f);
    EXPECT_EQ(guns, 1) << "one gun under the finger";
    EXPECT_LT(TotalHP(plonko()), before) << "its shots wounded";
    ASSERT_GT(measured, 0);
    EXPECT_GT(slowest, 30.0f) << "its shots fly above the wounding speed";
    Heal();
  }
}

// Each shot kicks the gun and throws a casing from its port; the musket, loaded from
// the muzzle, throws none. The casings are gone soon after.
TEST_F(GunTest, AFiringGunKicksAndThrowsCasingsExceptTheMusket) {
  BootGuns();
  struct Case {
    const char* id;
    float hold;
    bool casings;
  };
  for (Case c : {Case{"m16", 0.4f, true}, Case{"musket", 1.2f, false}}) {
    SCOPED_TRACE(c.id);
    TapControl(button(c.id));
    ShootableObjHandler* h = gun(c.id);
    ASSERT_TRUE(h && h->IsEnabled());
    float t = Now();
    ItemBarScript::LoadScript(Down(0, kFreeSpace, t) + Up(0, t + c.hold));
    float most = 0;
    int casings = 0;
    for (int i = 0; i < 200 && InputScript::IsRunning(); ++i) {
      Frames(1);
      casings = std::max(casings, Pool::CountLive(GunTemplates::ShellCasing()));
      if (!h->dicGun.empty())
        if (MonoBehaviour* g = h->dicGun.begin()->second.Get())
          if (auto* r = g->GetComponent<GunRecoil>()) most = std::max(most, r->Kick());
    }
    EXPECT_GT(most, 0.5f) << "the gun kicked";
    EXPECT_EQ(casings > 0, c.casings);
    Seconds(1);
    EXPECT_EQ(Pool::CountLive(GunTemplates::ShellCasing()), 0) << "casings are short-lived";
    Heal();
  }
}

TEST_F(GunTest, RevivalBringsTheCharacterBackWithTheSameGunSelected) {
  BootGuns();
  TapControl(button("thompson"));
  ShootableObjHandler* smg = gun("thompson");
  ASSERT_TRUE(smg && smg->IsEnabled());
  // Holding fire until the character dies.
  float t = Now();
  bool diedWithNoGun = false;
  ItemBarScript::LoadScript(Down(0, kFreeSpace, t) + Up(0, t + 6.0f));
  for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) {
    Frames(1);
    if (plonko()->IsDead() && !diedWithNoGun) {
      Frames(1);
      diedWithNoGun = smg->GunCount() == 0 && !smg->IsEnabled();
    }
  }
  ASSERT_TRUE(plonko()->IsDead());
  EXPECT_TRUE(diedWithNoGun) << "a death takes the gun away and the item stops answering";
  for (int i = 0; i < 180 && !ui()->DeathCanvasShown(); ++i) Frames(1);
  ASSERT_TRUE(ui()->DeathCanvasShown());
  TapControl(ui()->reviveButton.Get());
  ASSERT_FALSE(plonko()->IsDead());
  EXPECT_FALSE(ui()->DeathCanvasShown());
  EXPECT_EQ(registry()->CurrentStuffId(), "thompson");
  EXPECT_TRUE(smg->IsEnabled());
  EXPECT_TRUE(button("thompson")->Selected());
  EXPECT_FALSE(button("ak47")->Selected());
  EXPECT_EQ(smg->GunCount(), 0) << "the revive tap made no gun";
  // A new touch on empty space makes a submachine gun that fires and wounds.
  const int before = TotalHP(plonko());
  Seen s = Watch(Down(0, kFreeSpace, Now()) + Up(0, Now() + 0.5f), smg);
  EXPECT_EQ(s.maxGuns, 1);
  EXPECT_GT(s.maxBullets, 0);
  Seconds(0.2f);
  EXPECT_LT(TotalHP(plonko()), before);
}

// Held on the character from the bar, an automatic takes some seconds to kill, long
// enough to see the wounds, hear the yells and watch it sway.
TEST_F(GunTest, AHeldAutomaticTakesThreeToSixSecondsToKillAFreshCharacter) {
  BootGuns();
  for (const char* id : {"ak47", "m16", "thompson", "machine_gun"}) {
    SCOPED_TRACE(id);
    Heal();
    TapControl(button(id));
    const float from = Now();
    // Held a little past the longest time allowed.
    ItemBarScript::LoadScript(Down(0, kFreeSpace, from) + Up(0, from + 6.5f));
    float diedAt = -1;
    for (int i = 0; i < 8 * 60 && InputScript::IsRunning(); ++i) {
      Frames(1);
      if (diedAt < 0 && plonko()->IsDead()) diedAt = Now() - from;
    }
    ASSERT_GT(diedAt, 0) << "it kills";
    EXPECT_GE(diedAt, 3.0f) << "not in a blink";
    EXPECT_LE(diedAt, 6.0f) << "nor a chore";
  }
}

// The single-shot guns hit hard: each hit knocks the piece it lands on, bleeds and
// makes the character cry out.
TEST_F(GunTest, EachPistolAndMusketHitKnocksThePieceBleedsAndIsHeard) {
  BootGuns();
  for (const char* id : {"beretta", "musket"}) {
    SCOPED_TRACE(id);
    Heal();
    Seconds(1);  // settled
    TapControl(button(id));
    Audio::ClearRecorded();
    std::vector<int> hp;
    for (auto& p : plonko()->Parts()) hp.push_back(p->CurHP());
    const float from = Now();
    ItemBarScript::LoadScript(Down(0, kFreeSpace, from) + Up(0, from + 3));
    BodyPart* struck = nullptr;
    for (int i = 0; i < 3 * 60 && !struck; ++i) {
      Frames(1);
      for (size_t k = 0; k < hp.size(); ++k)
        if (plonko()->Parts()[k]->CurHP() < hp[k]) struck = plonko()->Parts()[k].Get();
    }
    ASSERT_NE(struck, nullptr) << "a shot lands";
    float speed = struck->RgBody2D()->Velocity().magnitude();
    int bleeding = Pool::CountLive(GunTemplates::BloodFX());
    Frames(6);
    int cries = 0;
    for (auto& r : Audio::Recorded()) cries += r.clip.find("voice/") != std::string::npos;
    EXPECT_GT(speed, 1.5f) << "the piece is knocked";
    EXPECT_GT(bleeding, 0) << "it bleeds";
    EXPECT_GT(cries, 0) << "the character cries out";
    for (int i = 0; i < 4 * 60 && InputScript::IsRunning(); ++i) Frames(1);
  }
}

// The script picks the other gun with a free finger (finger 1) while finger 0 holds the
// first gun; finger 0's own lift and its next press must still reach the game.
TEST_F(GunTest, AFingerHeldAcrossASwitchByAnotherFingerLiftsAndItsNextPressMakesAGun) {
  BootGuns();
  TapControl(button("ak47"));
  const float t = Now();
  const std::string script = Down(0, kFreeSpace, t) + std::to_string(t + 0.2f) + " select m16\n" +
                             Up(0, t + 1.2f) + Down(0, kFreeSpace, t + 1.5f) + Up(0, t + 2.5f);
  ItemBarScript::LoadScript(script);
  int m16Guns = 0;
  for (int i = 0; i < 240 && InputScript::IsRunning(); ++i) {
    Frames(1);
    for (auto& ref : plonko()->Parts()) ref->SetCurHP(ref->MaxHP());  // a long hold must not kill it
    if (Now() > t + 1.6f && Now() < t + 2.4f) m16Guns = std::max(m16Guns, gun("m16")->GunCount());
  }
  EXPECT_EQ(registry()->CurrentStuffId(), "m16");
  EXPECT_EQ(m16Guns, 1) << "the press after the lift makes an m16";
  EXPECT_EQ(gun("m16")->GunCount(), 0) << "and its lift puts it away";
}
