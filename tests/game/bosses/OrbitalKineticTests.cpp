// The orbital kinetic platform as the player meets it: picked on the stuff tab it hovers
// over the room and fires its cycle (four rockets, each after the last has landed, then
// the charge and the strike that kills outright), never at a character that is dead,
// and starts over when the character lives again. A finger drags it sideways.
#include <string>
#include <vector>

#include "game/items/explosives/CandyTemplates.h"
#include "game/items/framework/ItemTable.h"
#include "game/items/magic/OrbitalKineticTemplates.h"
#include "game/bosses/BossFixture.h"

using namespace Engine;
using namespace Thumperoo;

class OrbitalKineticTest : public BossGameTest {
 protected:
  struct Shot {
    int index;
    float at;
  };

  void SetUp() override {
    BossGameTest::SetUp();
    Boot(StuffCatalog::Items());
    _dieListener = plonko()->OnPlonkoDie.AddListener([this] {
      // A corpse hit again is told again; a death is the first telling.
      if (!_wasDead) ++deaths;
      _wasDead = true;
    });
    _reviveListener = plonko()->OnPlonkoReincarnate.AddListener([this] { _wasDead = false; });
    Select("orbital_kinetic");
    ASSERT_TRUE(PlatformInRoom());
    // After the panel's own listener, so the slots read as the panel set them.
    _listener = OrbitalKinetic::onRocketShoot().AddListener([this](int i) {
      shots.push_back({i, Time::time});
      UIOrbitalKinetic* p = platformPanel();
      slotLooks.push_back(p && p->slot1 ? p->slot1->color : Color());
    });
  }
  void TearDown() override {
    OrbitalKinetic::onRocketShoot().RemoveListener(_listener);
    BossGameTest::TearDown();
  }

  static void RefillHitPoints() {
    for (auto& p : plonko()->Parts()) p->SetCurHP(p->MaxHP());
  }
  static int Landed() {
    int n = 0;
    for (auto& r : platform()->rockets) n += r && r->Landed() ? 1 : 0;
    return n;
  }
  static void Kill() { plonko()->Head()->GetDamage(100000, DamageType::ByGun); }
  static Vector3 PlatformAt() { return platform()->platform->Position(); }

  std::vector<Shot> shots;
  std::vector<Color> slotLooks;
  int deaths = 0;

 private:
  int _listener = 0, _dieListener = 0, _reviveListener = 0;
  bool _wasDead = false;
};

TEST_F(OrbitalKineticTest, ItSitsFifthOnTheStuffTabAndComesInWithItsPanelClearingTheRoom) {
  const ItemRow* row = ItemTable::Build().Find("orbital_kinetic");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->tab, "stuff");
  EXPECT_EQ(row->place, 5);
  ButtonItem* mine = button("orbital_kinetic");
  ButtonItem* dragonButton = button("dragon");
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(dragonButton, nullptr);
  EXPECT_EQ(ui()->TabIndexOf(mine), ui()->TabIndexOf(dragonButton));
  EXPECT_GT(mine->transform()->GetSiblingIndex(), dragonButton->transform()->GetSiblingIndex());
  EXPECT_TRUE(platformPanel()->Shown());
  EXPECT_FALSE(platform()->laserGroup->ActiveSelf());
  EXPECT_EQ(platform()->currentShoot, 0);

  // Deselected, the platform stays; picked again after a sweet was thrown, it clears the
  // sweet and is not doubled.
  Select("candy");
  EXPECT_TRUE(PlatformInRoom());
  Stuff::Spawn(CandyTemplates::Candy(), {3, 1, 0});
  registry()->ChangeStuff("orbital_kinetic");
  int platforms = 0;
  for (auto& s : Stuff::ActiveStuffs()) platforms += dynamic_cast<OrbitalKinetic*>(s.Get()) != nullptr;
  EXPECT_EQ(platforms, 1);
  // The bin's plain clearing leaves it; the registry's clearing of the room takes it.
  registry()->RemoveAllStuffs(nullptr, true);
  EXPECT_FALSE(PlatformInRoom());
  EXPECT_FALSE(platformPanel()->Shown());
}

TEST_F(OrbitalKineticTest, FourRocketsEachAfterTheLastLandedThenTheStrikeKillsOnceAndTheCycleWaits) {
  std::vector<float> landings;
  int landed = 0;
  float strikeAt = -1;
  std::vector<std::vector<int>> hpAfterFirst;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (Landed() > landed) {
          landed = Landed();
          landings.push_back(Time::time);
          if (landed == 1)
            for (auto& p : plonko()->Parts()) hpAfterFirst.push_back({p->MaxHP(), p->CurHP()});
          // Alive and whole for the next one: the rockets are measured, not the character.
          if (landed < 4) RefillHitPoints();
        }
        if (strikeAt < 0 && platform()->strikes == 1) strikeAt = Time::time;
        return plonko()->IsDead();
      },
      30));
  // The order: shots 0 to 3, then 4 at once for the charge.
  ASSERT_EQ(shots.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shots[static_cast<size_t>(i)].index, i);
  ASSERT_EQ(landings.size(), 4u);
  for (size_t i = 1; i < 4; ++i) {
    const float gap = shots[i].at - landings[i - 1];
    EXPECT_GE(gap, 1.0f - 1e-3f) << "shot " << i << " waits a second after the last landing";
    EXPECT_LT(gap, 1.1f) << "shot " << i;
  }
  EXPECT_FLOAT_EQ(shots[4].at, shots[3].at) << "the charge shows as the fourth goes";
  EXPECT_NEAR(strikeAt - landings[3], 3.0f, 0.05f) << "the strike falls 3 s after the fourth landed";
  // Each piece in a rocket's blast took it once.
  for (auto& hp : hpAfterFirst) EXPECT_TRUE(hp[1] == hp[0] || hp[1] == hp[0] - platform()->rocketDamage) << hp[1];
  // The panel's slots: calm, calm, warning, danger, danger.
  const auto& colors = platformPanel()->colors;
  ASSERT_EQ(slotLooks.size(), 5u);
  const size_t want[] = {0, 0, 1, 2, 2};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(slotLooks[i], colors[want[i]]) << "shot " << i;

  // The strike kills outright, once, and the room is cleared but for the platform.
  EXPECT_TRUE(plonko()->InstantDie());
  EXPECT_EQ(deaths, 1);
  for (auto& p : plonko()->Parts()) EXPECT_LE(p->CurHP(), 0) << ToString(p->BodyPartType());
  Frames(2);
  EXPECT_TRUE(PlatformInRoom());
  EXPECT_TRUE(platform()->rockets.empty()) << "the rockets in the floor are gone";
  EXPECT_EQ(Pool::CountLive(OrbitalKineticTemplates::Rocket({})), 0);
  EXPECT_EQ(platform()->currentShoot, 0);
  for (auto& icon : platformPanel()->rockets) EXPECT_TRUE(icon->ActiveSelf());
  EXPECT_EQ(platformPanel()->slot1->color, colors[0]);

  // Nothing more at a dead character.
  const size_t fired = shots.size();
  Seconds(5);
  EXPECT_EQ(shots.size(), fired);
  EXPECT_EQ(platform()->strikes, 1);
  EXPECT_EQ(deaths, 1);

  // Alive again, the cycle starts over from its first rocket.
  plonko()->Reincarnate();
  ASSERT_TRUE(RunUntil([&] { return shots.size() > fired; }, 4));
  EXPECT_EQ(shots.back().index, 0);
  EXPECT_TRUE(PlatformInRoom());
}

TEST_F(OrbitalKineticTest, ACharacterKilledMidCycleIsNotShotAtUntilItLivesAgain) {
  ASSERT_TRUE(RunUntil([] { return Landed() == 1; }, 6));
  RefillHitPoints();
  Kill();
  ASSERT_TRUE(plonko()->IsDead());
  const size_t fired = shots.size();
  const int rockets = platform()->rocketsFired;
  Seconds(6);
  EXPECT_EQ(shots.size(), fired) << "no aim, no rocket at a corpse";
  EXPECT_EQ(platform()->rocketsFired, rockets);
  EXPECT_EQ(platform()->strikes, 0);
  // Revived, the platform comes back fresh and fires its first rocket again.
  plonko()->Reincarnate();
  EXPECT_EQ(platform()->currentShoot, 0);
  ASSERT_TRUE(RunUntil([&] { return shots.size() > fired; }, 4));
  EXPECT_EQ(shots.back().index, 0);
}

TEST_F(OrbitalKineticTest, AStrikeFallingWhenTheCharacterIsRevivedNeverLands) {
  // Straight to the charge: the cycle's rockets are counted as fired.
  platform()->currentShoot = platform()->maxRocketShoot;
  ASSERT_TRUE(RunUntil([] { return platform()->strikes == 1; }, 8));
  const Template strike = OrbitalKineticTemplates::Strike({});
  ASSERT_EQ(Pool::CountLive(strike), 1);
  Seconds(0.5f);  // on its way down
  plonko()->Reincarnate();
  EXPECT_EQ(Pool::CountLive(strike), 0) << "the revival's clearing takes the strike away";
  Seconds(2);
  EXPECT_FALSE(plonko()->IsDead());
  EXPECT_EQ(deaths, 0);
  for (auto& p : plonko()->Parts()) EXPECT_EQ(p->CurHP(), p->MaxHP());
  EXPECT_TRUE(PlatformInRoom());
  EXPECT_EQ(platform()->currentShoot, 0) << "a fresh cycle";
}

TEST_F(OrbitalKineticTest, ARocketFromAPlatformDraggedOffScreenFallsStraightDownAtTheEdge) {
  const float platformY = PlatformAt().y;
  struct Case {
    float platformX;
    float fallsAt;
  } cases[] = {
      {30, platform()->max->Position().x},
      {-30, platform()->min->Position().x},
      {2.5f, 2.5f},
  };
  for (const Case& c : cases) {
    platform()->platform->SetPosition({c.platformX, platformY, 0});
    platform()->OnShotRocketEvent();
    ASSERT_FALSE(platform()->rockets.empty());
    OSRocket* rocket = platform()->rockets.back().Get();
    EXPECT_NEAR(rocket->transform()->Position().x, c.fallsAt, 1e-3f) << "platform at " << c.platformX;
    Seconds(0.3f);
    EXPECT_TRUE(rocket->Landed());
    EXPECT_NEAR(rocket->transform()->Position().x, c.fallsAt, 1e-3f) << "straight down";
    EXPECT_FALSE(platform()->laserGroup->ActiveSelf());
  }
  EXPECT_GT(platform()->max->Position().x, 0);
  EXPECT_LT(ViewportOfWorld(platform()->max->Position()).x, 1);
}

TEST_F(OrbitalKineticTest, AFingerDragsThePlatformSidewaysExceptInTheScreensEdgeBands) {
  const float edge = platform()->platform->GetComponent<OrbitalKineticDragable>()->delta;
  ASSERT_NEAR(edge, 5.0f / 27.0f, 1e-4f);
  auto drag = [this](float from, float to) {
    const float y = ViewportOfWorld(PlatformAt()).y;
    const float t = Now();
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.4f down 0 %.5f %.5f\n%.4f move 0 %.5f %.5f\n%.4f up 0\n", t, from, y, t + 0.1f,
                  to, y, t + 0.2f);
    Play(buf, 0.05f);
  };
  auto worldX = [](float vx) { return Camera::Main()->ViewportToWorldPoint({vx, 0.5f, 0}).x; };
  struct Case {
    float from, to;
    bool moves;
  } cases[] = {
      {0.5f, 0.65f, true},    // within the screen's middle: it follows
      {0.65f, 0.95f, false},  // into the right-hand band: it stays
      {0.65f, 0.1f, false},   // into the left-hand band: it stays
      {0.65f, 0.3f, true},
  };
  for (const Case& c : cases) {
    platform()->platform->SetPosition({worldX(c.from), PlatformAt().y, 0});
    const float before = PlatformAt().x;
    drag(c.from, c.to);
    const float want = c.moves ? before + worldX(c.to) - worldX(c.from) : before;
    EXPECT_NEAR(PlatformAt().x, want, 0.02f) << c.from << " -> " << c.to;
  }
}
