// The hand-held weapons in the real game scene with the build's bar: where they sit on the
// bar, what a fast and a slow swing do, where a weapon is made and taken up again, the hit
// speeds of each weapon, the katana's cut, the hammer's lightning, the flail's whoosh,
// the nunchaku's limit and the bin.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/melee/MeleeFixture.h"
#include "game/frame/Report.h"
#include "game/ui/ButtonItem.h"

using namespace Engine;
using namespace Thumperoo;
using namespace MeleeTesting;

namespace {

// Ids come out in the order the child search returns them, and the tab test reads that order as
// the places on the bar.
std::vector<std::string> ButtonIds(ScrollView* page) {
  std::vector<std::string> ids;
  for (ButtonItem* b : page->content->GetComponentsInChildren<ButtonItem>(true)) ids.push_back(b->id);
  return ids;
}

// The order matters: the tab test compares this list with the start of the cold tab index by
// index, so moving an id here means moving its button too.
const char* const kWeapons[] = {"katana", "sickle", "mace", "nailed_bat", "nunchaku", "war_hammer"};

// Across the character at the height of its hands, starting left of it on free space.
const Vector2 kSweepFrom{0.3f, 0.42f}, kSweepTo{0.7f, 0.42f};

// Contacts of a weapon with the character's pieces, as the pieces hear them.
struct Contacts {
  // Counted once per listener call, so a blade touching two pieces adds two. With no contact
  // `fastest` stays 0 and would pass an upper bound, so check `count` first.
  int count = 0;
  float fastest = 0;
  // Pieces are held by Ref, so the destructor can skip one that no longer exists.
  std::vector<std::pair<Ref<BodyPart>, int>> listeners;
  // The callbacks keep this object's address and the bare name pointer. The object must therefore
  // stay where it is until its destructor runs, and the name must live as long; the callers pass
  // string literals. The name is that of the game object ("Katana"), not the item id ("katana").
  void Listen(PlonkoController* p, const char* weaponName) {
    for (auto& ref : p->Parts()) {
      BodyPart* part = ref.Get();
      int id = part->OnBodyPartCollide.AddListener([this, weaponName](const Collision2D& c) {
        // The collider that touched may sit on a body below the weapon's root, so the walk climbs
        // the parents until a name matches. Returning at the first match keeps one contact from
        // counting twice.
        for (Transform* t = c.transform(); t; t = t->Parent())
          if (t->gameObject()->name == weaponName) {
            ++count;
            fastest = std::max(fastest, c.relativeVelocity.magnitude());
            return;
          }
      });
      listeners.emplace_back(part, id);
    }
  }
  // Without this the pieces would go on calling into a destroyed object, since they outlive the
  // local Contacts.
  ~Contacts() {
    for (auto& [part, id] : listeners)
      if (BodyPart* p = part.Get()) p->OnBodyPartCollide.RemoveListener(id);
  }
};

}  // namespace

TEST_F(MeleeTest, TheSixWeaponsOpenTheColdTabInTheirPlaces) {
  BootMelee();
  std::vector<std::string> cold = ButtonIds(ui()->ScrollViewOf("cold"));
  // At least six, not exactly six: other items may follow the weapons on the tab. The check also
  // keeps the indexing below in range.
  ASSERT_GE(cold.size(), std::size(kWeapons));
  for (size_t i = 0; i < std::size(kWeapons); ++i) EXPECT_EQ(cold[i], kWeapons[i]) << "place " << i + 1;
  // HandlerOf gives null both for an unknown id and for a handler of another class, so each of
  // these lines checks the id and its type together.
  EXPECT_NE(HandlerOf<KatanaHandler>("katana"), nullptr);
  EXPECT_NE(HandlerOf<SickleHandler>("sickle"), nullptr);
  EXPECT_NE(HandlerOf<MaceHandler>("mace"), nullptr);
  EXPECT_NE(HandlerOf<NailedBatHandler>("nailed_bat"), nullptr);
  EXPECT_NE(HandlerOf<NunchakuHandler>("nunchaku"), nullptr);
  EXPECT_NE(HandlerOf<MjolnirHandler>("war_hammer"), nullptr);
}

TEST_F(MeleeTest, AKatanaSwungFastWoundsTheCharacterAndOneSwungSlowlyOnlyPushesIt) {
  BootMelee();
  const int whole = TotalHP(plonko());
  Contacts slow;
  slow.Listen(plonko(), "Katana");
  Select("katana");
  Audio::ClearRecorded();
  float t = Now();
  // Slowly up against the character, pressing on it for a while, and slowly back.
  const Vector2 against{0.47f, 0.42f};
  // The blade covers 0.17 of the screen's width in 2 s, presses from t + 2.5 to t + 3.5, then
  // takes 2 s to go back. That is 0.085 widths a second, against 2 a second in the fast sweeps
  // below (0.4 in 0.2 s).
  Play(Down(0, kSweepFrom, t) + Slide(0, kSweepFrom, against, t + 0.5f, 2.0f) +
       Slide(0, against, kSweepFrom, t + 3.5f, 2.0f) + Up(0, t + 6.0f));
  // This must come before the speed check: a blade that never arrived would leave `fastest` at 0
  // and the hit points whole, and the checks below would pass for nothing.
  ASSERT_GT(slow.count, 0) << "the slow blade met the character";
  EXPECT_LE(slow.fastest, 10.0f);
  EXPECT_EQ(TotalHP(plonko()), whole) << "below the hit speed the blade only pushes";
  EXPECT_FALSE(Heard("melee/katana_hit"));

  // A fresh katana: the one lying in the room stays until the item changes.
  Select("nailed_bat");
  Select("katana");
  // `slow` is still listening and goes on counting, but its values have been checked already; a
  // new counter starts the fast part from zero.
  Contacts fast;
  fast.Listen(plonko(), "Katana");
  t = Now();
  std::string sweeps = Down(0, kSweepFrom, t);
  // Even sweeps go right and odd ones come back, so each starts where the last ended. They begin
  // at t + 0.5, 1.0, 1.5 and 2.0, and the last ends at t + 2.2, before the finger lifts at t +
  // 2.6.
  for (int i = 0; i < 4; ++i) {
    const bool out = i % 2 == 0;
    sweeps += Slide(0, out ? kSweepFrom : kSweepTo, out ? kSweepTo : kSweepFrom, t + 0.5f + 0.5f * i, 0.2f);
  }
  Play(sweeps + Up(0, t + 2.6f));
  EXPECT_GT(fast.fastest, 10.0f);
  EXPECT_LT(TotalHP(plonko()), whole) << "above the hit speed the blade wounds";
  EXPECT_TRUE(Heard("melee/katana_hit"));
  // The difference is negative here, which does no harm: in C++ -150 % 50 is 0 as well. An unhurt
  // character would also give 0, but the check above has ruled that out.
  EXPECT_EQ((TotalHP(plonko()) - whole) % 50, 0) << "each wounding hit takes the row's 50";
}

TEST_F(MeleeTest, EveryWeaponOfTheBarHurtsTheCharacterWhenSwungFast) {
  BootMelee();
  for (const char* id : kWeapons) {
    SCOPED_TRACE(id);
    // The weapon before may have killed the character, and a total taken from a hurt one would
    // carry over, so each weapon starts from full hit points.
    Heal();
    const int whole = TotalHP(plonko());
    Select(id);
    ASSERT_EQ(registry()->CurrentStuffId(), id);
    const float t = Now();
    std::string sweeps = Down(0, kSweepFrom, t);
    for (int i = 0; i < 6; ++i) {
      const bool out = i % 2 == 0;
      sweeps += Slide(0, out ? kSweepFrom : kSweepTo, out ? kSweepTo : kSweepFrom, t + 0.5f + 0.5f * i, 0.2f);
    }
    Play(sweeps + Up(0, t + 3.6f));
    auto* sickle = HandlerOf<SickleHandler>("sickle")->CurSickle.Get();
    // A sickle that sticks may leave the hit points as they were, so being stuck counts as
    // success, but for the sickle alone. The id is compared first because the handler is looked up
    // for each weapon.
    const bool stuck = std::string(id) == "sickle" && sickle && sickle->IsSticked();
    EXPECT_TRUE(TotalHP(plonko()) < whole || stuck) << "hurt (or, the sickle, stuck in a piece)";
    // The run report lists the weapon while it is in the room.
    if (!plonko()->IsDead()) {
      nlohmann::ordered_json melee = GameReport::Build()["melee"];
      ASSERT_EQ(melee.size(), 1u);
      EXPECT_EQ(melee[0]["item"], id);
      EXPECT_FALSE(melee[0]["held"].get<bool>()) << "the finger lifted";
    }
  }
}

TEST_F(MeleeTest, WeaponsAreMadeOnFreeSpaceOnlyOneAtATimeAndTakenUpAgainByTouch) {
  BootMelee();
  Select("katana");
  KatanaHandler* h = HandlerOf<KatanaHandler>("katana");
  ASSERT_TRUE(h->IsEnabled());
  Tap(ViewportOfPart(plonko()->Torso()), 0.3f);
  EXPECT_EQ(Live("katana"), nullptr) << "the character is not free space";
  Tap(ViewportOf(button("katana")), 0.3f);
  EXPECT_EQ(Live("katana"), nullptr) << "a bar button is not free space";

  const int ignoreWall = LayerMask::NameToLayer("IgnoreWall");
  // On the right, where nothing of the bar stands over the floor it falls to.
  const Vector2 right{0.8f, 0.62f};
  float t = Now();
  // The finger stays down for 0.5 s and the checks run 0.3 s in, while it still holds. Gesture
  // returns at once, which is what lets the checks look at the middle of the hold.
  Gesture(Down(0, right, t) + Up(0, t + 0.5f));
  Seconds(0.3f);
  // The pointer is kept so that later checks can tell this same katana from a newly made one.
  Katana* k = h->CurKatana.Get();
  ASSERT_NE(Live("katana"), nullptr);
  EXPECT_TRUE(k->Holding()) << "made under the finger, already held";
  EXPECT_EQ(k->rgBody->gameObject()->Layer(), ignoreWall) << "held, it passes through the walls";
  Finish(1.5f);
  EXPECT_FALSE(k->Holding());
  EXPECT_EQ(k->rgBody->gameObject()->Layer(), k->startLayer) << "dropped, it rests on the floor";

  Tap(kFreeSpace, 0.3f);
  EXPECT_EQ(h->CurKatana.Get(), k);
  EXPECT_EQ(Stuff::ActiveCount(), 1) << "a katana is in the room: no second one";
  EXPECT_FALSE(k->Holding());

  // A finger on the lying blade takes it up again.
  Vector3 blade = k->rgBody->transform()->TransformPoint({0, 0.9f, 0});
  // The touch point is given in the blade's own space, 0.9 up from its origin, so it stays on the
  // blade at whatever angle the katana came to rest.
  t = Now();
  Gesture(Down(0, ViewportOfWorld(blade), t) + Up(0, t + 0.5f));
  Seconds(0.3f);
  EXPECT_TRUE(k->Holding());
  EXPECT_EQ(h->CurKatana.Get(), k);
  Finish();

  // Two fingers landing on free space together make one katana, which the handler knows.
  Select("nailed_bat");
  EXPECT_EQ(Live("katana"), nullptr) << "another item takes it away at once";
  Select("katana");
  t = Now();
  // Both fingers go down at the same time stamp. The two checks after it work as a pair: the count
  // shows that no extra katana is in the room, and Live shows that the one there is the one the
  // handler holds.
  Play(Down(0, kFreeSpace, t) + Down(1, {0.8f, 0.62f}, t) + Up(0, t + 0.3f) + Up(1, t + 0.3f));
  EXPECT_EQ(Stuff::ActiveCount(), 1);
  EXPECT_NE(Live("katana"), nullptr);
}

TEST_F(MeleeTest, EachWeaponWoundsOnlyAboveItsHitSpeedAndSoundsAsLoudAsItHits) {
  BootMelee();
  struct Case {
    const char* id;
    float speed;
    bool wounds;
    float volume;  // of the hit sound; -1: none heard
  };
  // Katana and nailed bat sound at s^2 / 600: 11 gives 121 / 600, about 0.2, and the square root
  // of 600 gives full volume. Those two, the mace and the nunchaku do nothing at exactly 10, while
  // the sickle already wounds there, and without a hit sound.
  const Case cases[] = {
      {"katana", 10.0f, false, -1},  // s^2 = 100 exactly: nothing
      {"katana", 11.0f, true, 121.0f / 600.0f},
      {"katana", std::sqrt(600.0f), true, 1},
      {"nailed_bat", 10.0f, false, -1},
      {"nailed_bat", 12.0f, true, 144.0f / 600.0f},
      {"mace", 10.0f, false, -1},
      {"mace", 12.5f, true, 0.5f},
      {"nunchaku", 10.0f, false, -1},
      {"nunchaku", 10.5f, true, 1},
      {"sickle", 9.9f, false, -1},  // on the torso, which it never sticks into
      {"sickle", 10.0f, true, -1},
  };
  BodyPart* torso = plonko()->Torso();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.speed));
    Select(c.id);
    MeleeWeapon* w = nullptr;
    if (std::string(c.id) == "nunchaku") {
      Select(c.id);
      const float t = Now();
      // The nunchaku's handler keeps a list instead of a single weapon, so the hold is started
      // here by hand and the newest entry is taken from the back of the list.
      Gesture(Down(0, kFreeSpace, t) + Up(0, t + 1.0f));
      Seconds(0.3f);
      auto* h = HandlerOf<NunchakuHandler>("nunchaku");
      ASSERT_FALSE(h->CurNunchaku.empty());
      w = h->CurNunchaku.back().Get();
    } else {
      w = TakeUp(c.id);
    }
    ASSERT_NE(w, nullptr);
    // Refilled for each case, so that the 50 is measured from full and earlier wounds cannot add
    // up to a death.
    torso->SetCurHP(torso->MaxHP());
    Audio::ClearRecorded();
    Strike(w, torso->Col2D(), c.speed);
    EXPECT_EQ(torso->CurHP(), c.wounds ? torso->MaxHP() - 50 : torso->MaxHP());
    EXPECT_EQ(w->Hits(), c.wounds ? 1 : 0);
    // -1 stands for silence, which keeps "not played" apart from a play at volume 0.
    float heard = -1;
    for (const AudioPlayRecord& r : Audio::Recorded())
      if (r.clip.find("_hit_") != std::string::npos) heard = std::max(heard, r.volume);
    if (c.volume < 0)
      EXPECT_LT(heard, 0) << "no hit sound";
    else
      EXPECT_NEAR(heard, c.volume, 0.01f);
    Finish();
    // Two selections, so that at least one differs from the case's own item and takes its weapon
    // away. After a katana case the first changes nothing and the second does the work; after a
    // nailed bat case it is the other way round.
    Select("katana");
    Select("nailed_bat");
  }
}

TEST_F(MeleeTest, AFastKatanaCutsThroughTheBodyForAQuarterSecond) {
  BootMelee();
  Katana* k = dynamic_cast<Katana*>(TakeUp("katana"));
  ASSERT_NE(k, nullptr);
  const int noCollision = LayerMask::NameToLayer("NoCollision");
  const int ignoreWall = LayerMask::NameToLayer("IgnoreWall");
  for (const char* piece : {"Player", "NoSelfCollision"})
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(noCollision, LayerMask::NameToLayer(piece)))
        << "a cutting blade passes through " << piece;
  BodyPart* hand = plonko()->GetBodyPart(BodyPartType::RightHand);
  Strike(k, hand->Col2D(), 11.0f);
  // The cut needs more than the wound does: 11 squared is 121 and only wounds, 11.5 squared is
  // 132.25 and also changes the layer.
  EXPECT_EQ(k->rgBody->gameObject()->Layer(), ignoreWall) << "s^2 = 121 wounds without cutting";
  Strike(k, hand->Col2D(), 11.5f);
  EXPECT_EQ(k->rgBody->gameObject()->Layer(), noCollision);
  // Checked on both sides of the quarter second: at 0.15 s the blade still cuts, at 0.35 s it has
  // stopped. The 1.5 s hold is still running then, so the layer returns to the held one and not to
  // `startLayer`.
  Seconds(0.15f);
  EXPECT_EQ(k->rgBody->gameObject()->Layer(), noCollision);
  Seconds(0.2f);
  EXPECT_EQ(k->rgBody->gameObject()->Layer(), ignoreWall) << "still held: back through the walls";
  // Two strikes at 50 each: the one that cuts wounds as well.
  EXPECT_EQ(hand->CurHP(), hand->MaxHP() - 100);

  // A wall: a ring loud with the speed, no wound.
  Audio::ClearRecorded();
  Collider2D* wall = nullptr;
  for (Collider2D* c : FindObjectsOfType<Collider2D>())
    if (c->gameObject()->CompareTag("Cube")) wall = c;
  ASSERT_NE(wall, nullptr);
  Strike(k, wall, 5.0f);
  EXPECT_FALSE(Heard("melee/katana_wall")) << "s^2 = 25 is too soft";
  Strike(k, wall, 10.0f);
  // The wall's ring is scaled by 300, not by the 600 of the hit sound: 10 squared over 300 is a
  // third.
  EXPECT_NEAR(LoudestOf("melee/katana_wall"), 100.0f / 300.0f, 0.01f);
}

TEST_F(MeleeTest, TheHammerWoundsInItsBandAndCallsLightningAboveItOnce) {
  BootMelee();
  Mjolnir* m = dynamic_cast<Mjolnir*>(TakeUp("war_hammer"));
  ASSERT_NE(m, nullptr);
  PlonkoController* p = plonko();
  BodyPart* head = p->Head();
  struct Band {
    float speed;
    int damage;
  };
  for (Band b : {Band{9.9f, 0}, Band{10.0f, 50}, Band{15.0f, 50}}) {
    head->SetCurHP(head->MaxHP());
    Strike(m, head->Col2D(), b.speed);
    EXPECT_EQ(head->MaxHP() - head->CurHP(), b.damage) << b.speed;
  }
  EXPECT_FALSE(p->IsBeingElectrocuted);
  EXPECT_EQ(Pool::CountLive(MeleeTemplates::Thunder()), 0);

  // Taken after the band loop, which leaves the head 50 short, so the shock is measured from the
  // current total and not from full.
  const int whole = TotalHP(p);
  Audio::ClearRecorded();
  Strike(m, head->Col2D(), 15.5f);
  const float struckAt = Now();
  EXPECT_TRUE(p->IsBeingElectrocuted);
  EXPECT_EQ(Pool::CountLive(MeleeTemplates::Thunder()), 1) << "lightning on the torso";
  EXPECT_TRUE(Heard("melee/mjolnir_thunder"));
  // Six pieces lose 10 each, 60 in all. Had the blow landed too, the total would be down by 110.
  EXPECT_EQ(TotalHP(p), whole - 10 * 6) << "one shock tick on every piece, no blow";
  Strike(m, head->Col2D(), 20.0f);
  EXPECT_EQ(Pool::CountLive(MeleeTemplates::Thunder()), 1) << "already electrocuted: nothing more";
  EXPECT_EQ(TotalHP(p), whole - 60);
  EXPECT_EQ(TimesHeard("melee/mjolnir_thunder"), 1);

  Audio::ClearRecorded();
  Collider2D* wall = nullptr;
  for (Collider2D* c : FindObjectsOfType<Collider2D>())
    if (c->gameObject()->CompareTag("Cube")) wall = c;
  Strike(m, wall, 0.5f);
  EXPECT_TRUE(Heard("melee/mjolnir_collide")) << "anything else clangs, however soft";

  // The strike keeps its own clock: the hammer taken away does not leave it standing.
  Finish(0);
  Select("katana");
  EXPECT_EQ(Live("war_hammer"), nullptr);
  // Waits are measured from the strike, because lifting the finger and changing the item have
  // already used up an unknown part of the three seconds.
  auto until = [&](float sinceStrike) {
    while (Now() - struckAt < sinceStrike) Frames(1);
  };
  until(2.8f);
  EXPECT_EQ(Pool::CountLive(MeleeTemplates::Thunder()), 1);
  EXPECT_TRUE(p->IsBeingElectrocuted);
  until(3.1f);
  EXPECT_EQ(Pool::CountLive(MeleeTemplates::Thunder()), 0) << "gone after three seconds";
  EXPECT_TRUE(p->IsBeingElectrocuted) << "then the twitch";
  until(4.5f);
  EXPECT_FALSE(p->IsBeingElectrocuted);
}

TEST_F(MeleeTest, TheFlailWhooshesWhenSwungFastButNeverOverItself) {
  BootMelee();
  Mace* m = dynamic_cast<Mace*>(TakeUp("mace"));
  ASSERT_NE(m, nullptr);
  Rigidbody2D* head = m->maceRgbody.Get();
  ASSERT_NE(head, nullptr);
  ASSERT_NE(m->audioMaceMove, nullptr);
  const float clip = m->audioMaceMove->Length();
  ASSERT_GT(clip, 0.2f);
  Seconds(1.0f);
  Audio::ClearRecorded();
  // Whirled well past the tipping point for most of a whoosh, then for another.
  auto whirl = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      // Set again before each frame, since gravity and the chain would otherwise slow the head
      // between frames.
      head->SetVelocity({0, 20});
      Frames(1);
    }
  };
  whirl(clip * 0.8f);
  EXPECT_EQ(TimesHeard("melee/mace_whoosh"), 1);
  EXPECT_TRUE(m->Whooshing());
  // The two whirls add up to 1.3 clip lengths. A second whoosh fits once the first has ended at
  // 1.0, and a third would have to wait until 2.0.
  whirl(clip * 0.5f);
  EXPECT_EQ(TimesHeard("melee/mace_whoosh"), 2) << "a new whoosh once the last one ended";
}

TEST_F(MeleeTest, AThirdNunchakuIsRefusedAndTheBinFreesBothPlaces) {
  BootMelee();
  Select("nunchaku");
  NunchakuHandler* h = HandlerOf<NunchakuHandler>("nunchaku");
  ASSERT_EQ(h->maxNunchaku, 2);
  const Vector2 spots[] = {{0.15f, 0.62f}, {0.3f, 0.7f}, {0.82f, 0.78f}};
  for (Vector2 at : spots) Tap(at, 0.4f);
  EXPECT_EQ(h->LiveCount(), 2);
  EXPECT_EQ(Stuff::ActiveCount(), 2) << "no third nunchaku while two are in the room";

  RecycleBin* bin = FindObjectOfType<RecycleBin>();
  ASSERT_NE(bin, nullptr);
  Tap(ViewportOfWorld(bin->transform()->TransformPoint({-0.62f, 0, 0})), 0.7f);
  Tap(ViewportOfWorld(bin->transform()->TransformPoint({-0.62f, 0, 0})), 0.1f);
  EXPECT_EQ(bin->State(), RecycleBinState::Recycling);
  // The list is empty shortly after the second tap, while the room is checked for being empty only
  // after the flight has had time to end.
  EXPECT_TRUE(h->CurNunchaku.empty()) << "the bin empties the list";
  Seconds(1.5f);
  EXPECT_EQ(Stuff::ActiveCount(), 0);
  // The same three taps again show that the limit counts the nunchaku in the room, not those made
  // so far.
  for (Vector2 at : spots) Tap(at, 0.4f);
  EXPECT_EQ(h->LiveCount(), 2) << "two again after the bin";
  EXPECT_EQ(Stuff::ActiveCount(), 2);
}

TEST_F(MeleeTest, ABinnedWeaponFliesThereWholeAndGoesBackToItsPoolOnce) {
  BootMelee();
  Mace* m = dynamic_cast<Mace*>(TakeUp("mace"));
  ASSERT_NE(m, nullptr);
  // The flail is made of several bodies, which is what makes the single return to the pool below
  // worth checking.
  ASSERT_GT(m->transform()->ChildCount(), 3) << "a handle, links and a head";
  Finish(0.5f);
  const Template prefab = HandlerOf<MaceHandler>("mace")->macePrefab;
  RecycleBin* bin = FindObjectOfType<RecycleBin>();
  Tap(ViewportOfWorld(bin->transform()->TransformPoint({-0.62f, 0, 0})), 0.7f);
  // Cleared just before the tap that starts the flight, so the search for a double despawn covers
  // this trip alone.
  Log::Clear();
  Tap(ViewportOfWorld(bin->transform()->TransformPoint({-0.62f, 0, 0})), 0.0f);
  ASSERT_TRUE(m->Recycling());
  // Looked at 0.4 s and 0.9 s after the tap, on either side of the 0.75 s flight.
  Seconds(0.4f);
  EXPECT_TRUE(m->gameObject()->ActiveInHierarchy()) << "under way for 0.75 s";
  Seconds(0.5f);
  EXPECT_FALSE(m->gameObject()->ActiveInHierarchy());
  EXPECT_EQ(Pool::CountLive(prefab), 0);
  EXPECT_EQ(Pool::CountIdle(prefab), 1);
  EXPECT_FALSE(Log::Contains("despawned twice")) << "once, not once per body";

  // The flail comes back whole from its pool and stays: no late arrival takes it again.
  Seconds(2.0f);
  Mace* again = dynamic_cast<Mace*>(TakeUp("mace", {0.3f, 0.7f}, 1.0f));
  // The same address shows that the pool handed back the idle flail instead of making a new one,
  // so the checks below are about what recycling left behind.
  ASSERT_EQ(again, m) << "the same flail, reused";
  Seconds(1.0f);
  EXPECT_TRUE(again->gameObject()->ActiveInHierarchy());
  EXPECT_FALSE(again->Recycling());
  const Vector3 grip = again->GripPosition();
  const Vector3 head = again->maceRgbody->transform()->Position();
  EXPECT_LT((head - grip).magnitude(), 2.0f) << "its head still on its chain";
  // Each body is checked, because a single link left out of the simulation would break the chain
  // even with the root active.
  for (auto& body : again->Bodies()) EXPECT_TRUE(body->Simulated());
}
