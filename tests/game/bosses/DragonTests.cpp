// The dragon as the player meets it: picked on the stuff tab it comes in, arms the
// knight and opens its panel; a tap on the timing bar makes the attack under the needle;
// its health spent, it dies into the golden figure, once.
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Ui.h"
#include "game/character/GoldPlonko.h"
#include "game/items/explosives/CandyTemplates.h"
#include "game/items/framework/ItemTable.h"
#include "game/items/magic/BossEffects.h"
#include "game/bosses/BossFixture.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

// Zones on a bar of their own, as the panel lays them out: anchored at the bar's left
// edge, each covering [x, x + width].
struct ZoneBar {
  GameObject* canvas = nullptr;
  std::vector<Ref<RectTransform>> lists[3];
  ZoneBar(std::initializer_list<std::initializer_list<std::pair<float, float>>> zones) {
    canvas = GameObject::Create("ZoneCanvas");
    canvas->AddComponent<Canvas>();
    int i = 0;
    for (auto& list : zones) {
      for (auto [x, width] : list) {
        auto* g = GameObject::Create("Zone", canvas->transform());
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        rt->pivot = {0, 0.5f};
        rt->anchoredPosition = {x, 0};
        rt->sizeDelta = {width, 40};
        lists[i].emplace_back(rt);
      }
      ++i;
    }
  }
  AttackType At(float x) const { return UIDragon::DetectAttackType(x, {lists[0], lists[1], lists[2]}); }
};

}  // namespace

class DragonTest : public BossGameTest {
 protected:
  void SetUp() override {
    BossGameTest::SetUp();
    BootAndSelect("dragon");
    ASSERT_TRUE(DragonInRoom());
    ASSERT_NE(dragonPanel(), nullptr);
  }

  RectTransform* TimingBar() const {
    Transform* t = dragonPanel()->transform()->Find("TimingBar");
    return t ? t->GetComponent<RectTransform>() : nullptr;
  }
  // Holds the needle at x of the track, as the sweep would have left it.
  void NeedleAt(float x) {
    dragonPanel()->timer->SetEnabled(false);
    dragonPanel()->vector->anchoredPosition.x = x;
  }
  void TapBar() { TapControl(TimingBar(), 0.05f); }
  bool WaitIdle(float seconds = 5) { return RunUntil([] { return dragon()->Idle(); }, seconds); }
  // The middle of the panel's first zone of that attack.
  float ZoneMiddle(AttackType t) const {
    UIDragon* p = dragonPanel();
    auto& list = t == AttackType::Attack1 ? p->attack1Ranges : t == AttackType::Attack2 ? p->attack2Ranges : p->attack3Ranges;
    RectTransform* zone = list.front().Get();
    return zone->anchoredPosition.x + zone->Size().x / 2;
  }
  std::vector<int> PartHps() const {
    std::vector<int> hp;
    for (auto& p : plonko()->Parts()) hp.push_back(p->CurHP());
    return hp;
  }
};

TEST_F(DragonTest, ItSitsFourthOnTheStuffTabAndComesInArmingTheKnightAndClearingTheRoom) {
  const ItemRow* row = ItemTable::Build().Find("dragon");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->tab, "stuff");
  EXPECT_EQ(row->place, 4);
  EXPECT_NE(button("dragon"), nullptr);
  EXPECT_TRUE(KnightArmed());
  EXPECT_TRUE(dragonPanel()->Shown());
  EXPECT_EQ(dragonPanel()->dragon.Get(), dragon());
  EXPECT_EQ(dragon()->HP(), dragon()->hp);
  EXPECT_EQ(dragon()->Yaw(), 180);
  EXPECT_GT(dragon()->Facing(), 0) << "it faces the character from its first post, on the left";
  EXPECT_NEAR(dragon()->transform()->Position().x, dragon()->post.x, 1e-4f);

  // A sweet thrown before the dragon came is gone when it comes; one thrown while it is
  // there stays, and picking the dragon again brings no second one.
  registry()->RemoveSpecialStuffs();
  Select("candy");
  Stuff::Spawn(CandyTemplates::Candy(), {3, 1, 0});
  Select("dragon");
  EXPECT_EQ(Pool::CountLive(CandyTemplates::Candy()), 0);
  Select("candy");
  Stuff::Spawn(CandyTemplates::Candy(), {3, 1, 0});
  Select("dragon");
  EXPECT_EQ(Pool::CountLive(CandyTemplates::Candy()), 1);
  int dragons = 0;
  for (auto& s : Stuff::ActiveStuffs()) dragons += dynamic_cast<Dragon*>(s.Get()) != nullptr;
  EXPECT_EQ(dragons, 1);
}

using DragonZones = EngineTest;

TEST_F(DragonZones, TheFirstListCoveringTheNeedleWinsAndNoneCoveringIsTheStrikeBack) {
  // Attack1 covers [100, 200]; Attack2 [50, 120] and [200, 300]; Attack3 [290, 400].
  ZoneBar bar({{{100, 100}}, {{50, 70}, {200, 100}}, {{290, 110}}});
  struct Case {
    float x;
    AttackType want;
  } cases[] = {
      {-5, AttackType::Attack1},   {49.9f, AttackType::Attack1},  {50, AttackType::Attack2},
      {99.9f, AttackType::Attack2}, {100, AttackType::Attack1},   {120, AttackType::Attack1},
      {200, AttackType::Attack1},  {200.1f, AttackType::Attack2}, {295, AttackType::Attack2},
      {300, AttackType::Attack2},  {300.1f, AttackType::Attack3}, {400, AttackType::Attack3},
      {400.1f, AttackType::Attack1},
  };
  for (const Case& c : cases) EXPECT_EQ(bar.At(c.x), c.want) << "needle at " << c.x;
  // No zones at all: every tap is the strike back.
  ZoneBar empty({{}, {}, {}});
  EXPECT_EQ(empty.At(450), AttackType::Attack1);
}

TEST_F(DragonTest, ATapOnTheBarMakesTheAttackUnderTheNeedleAndFreezesItForASecond) {
  for (AttackType want : {AttackType::Attack2, AttackType::Attack3, AttackType::Attack1}) {
    ASSERT_TRUE(WaitIdle());
    const auto before = dragon()->attacks;
    const float x = ZoneMiddle(want);
    EXPECT_EQ(dragonPanel()->DetectAttackType(x), want);
    NeedleAt(x);
    TapBar();
    auto after = dragon()->attacks;
    for (int t = 0; t < 3; ++t)
      EXPECT_EQ(after[static_cast<size_t>(t)] - before[static_cast<size_t>(t)], t == static_cast<int>(want) ? 1 : 0)
          << ToString(want);
    EXPECT_TRUE(dragon()->isAttacking) << ToString(want) << ", tapped as soon as the last attack ended";
    EXPECT_FALSE(dragonPanel()->timer->IsEnabled()) << "the needle stands still";
    EXPECT_NEAR(dragonPanel()->vector->anchoredPosition.x, x, 1e-3f);
    Seconds(1.1f);
    EXPECT_TRUE(dragonPanel()->timer->IsEnabled()) << "and sweeps on a second later";
  }
}

TEST_F(DragonTest, ATapWhileTheDragonIsBusyDoesNothingAndLeavesTheNeedleSweeping) {
  NeedleAt(ZoneMiddle(AttackType::Attack3));
  TapBar();
  ASSERT_TRUE(dragon()->isAttacking);
  Seconds(1.1f);  // the breath goes on; the needle sweeps again
  ASSERT_TRUE(dragonPanel()->timer->IsEnabled());
  const auto before = dragon()->attacks;
  TapBar();
  Frames(2);
  EXPECT_EQ(dragon()->attacks, before);
  EXPECT_TRUE(dragonPanel()->timer->IsEnabled());
  // A tap on the dragon itself is the same tap.
  Tap(ViewportOfWorld(dragon()->transform()->Position() + Vector3{0, 0.3f, 0}), 0.05f);
  EXPECT_EQ(dragon()->attacks, before);
  ASSERT_TRUE(WaitIdle());
  Tap(ViewportOfWorld(dragon()->transform()->Position() + Vector3{0, 0.3f, 0}), 0.05f);
  int total = 0;
  for (int n : dragon()->attacks) total += n;
  EXPECT_EQ(total, 2) << "idle again, a tap on its body attacks";
}

TEST_F(DragonTest, TheStrikeBackPushesTheKnightUnhurtAndWoundsOnlyTheDragon) {
  const std::vector<int> hp = PartHps();
  const Vector3 head = plonko()->Head()->transform()->Position();
  NeedleAt(ZoneMiddle(AttackType::Attack1));
  TapBar();
  bool clash = false;
  float moved = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        clash = clash || Pool::CountLive(BossEffects::Clash()) > 0;
        moved = std::max(moved, Vector3::Distance(plonko()->Head()->transform()->Position(), head));
        return dragon()->Idle();
      },
      4));
  EXPECT_TRUE(clash) << "the sword meets the dragon";
  EXPECT_EQ(dragon()->dragonPower->hits, 1);
  EXPECT_GT(moved, 0.1f) << "the knight is pushed";
  EXPECT_EQ(PartHps(), hp) << "but loses nothing";
  EXPECT_EQ(dragon()->HP(), dragon()->hp - dragon()->damageAttack1);
  EXPECT_NEAR(dragonPanel()->dragonHudValue->sizeDelta.x,
              427.0f * static_cast<float>(dragon()->HP()) / static_cast<float>(dragon()->hp), 1e-3f);
}

TEST_F(DragonTest, TheRamHurtsEveryPieceOnceHoweverManyOfItsCollidersEnter) {
  NeedleAt(ZoneMiddle(AttackType::Attack2));
  TapBar();
  ASSERT_TRUE(WaitIdle());
  const int damage = dragon()->damageAttack2;
  for (auto& p : plonko()->Parts()) EXPECT_EQ(p->CurHP(), p->MaxHP() - damage) << ToString(p->BodyPartType());
  EXPECT_EQ(dragon()->dragonPower->hits, 1);
  EXPECT_GT(Pool::CountIdle(BossEffects::Ram()) + Pool::CountLive(BossEffects::Ram()), 0);
  EXPECT_EQ(dragon()->HP(), dragon()->hp);

  // Straight at the hit box: the pieces crowd in at once; one blow, then none for 0.8 s.
  DragonPower* power = dragon()->dragonPower.Get();
  power->hasTarget = true;
  power->damage = 10;
  power->power = 0;
  power->transform()->SetPosition(plonko()->Torso()->transform()->Position());
  Physics2D::SyncTransforms();
  for (auto& p : plonko()->Parts()) power->OnTriggerEnter2D(*p->Col2D());
  for (auto& p : plonko()->Parts()) EXPECT_EQ(p->CurHP(), p->MaxHP() - damage - 10);
  Seconds(0.5f);
  power->OnTriggerEnter2D(*plonko()->Head()->Col2D());
  EXPECT_EQ(HeadHp(), 500 - damage - 10) << "inside the cooldown";
  Seconds(0.4f);
  power->OnTriggerEnter2D(*plonko()->Head()->Col2D());
  EXPECT_EQ(HeadHp(), 500 - damage - 20) << "after it";
}

TEST_F(DragonTest, FireBurnsOnlyTheHeadAndAtMostOnceInTwoSeconds) {
  NeedleAt(ZoneMiddle(AttackType::Attack3));
  TapBar();
  ASSERT_TRUE(WaitIdle(5));
  const int burnt = 500 - HeadHp();
  EXPECT_GT(burnt, 0) << "the breath reached the head";
  EXPECT_EQ(burnt % dragon()->damageAttack3, 0);
  EXPECT_LE(burnt / dragon()->damageAttack3, 2) << "two seconds of breath, two seconds of immunity";
  for (auto& p : plonko()->Parts()) {
    if (p.Get() == plonko()->Head()) continue;
    EXPECT_EQ(p->CurHP(), p->MaxHP()) << ToString(p->BodyPartType());
  }

  Seconds(2.1f);
  const int hp = HeadHp();
  for (int i = 0; i < 5; ++i) dragon()->PlonkoTakeDamageBySkill3(plonko()->Head());
  EXPECT_EQ(HeadHp(), hp - dragon()->damageAttack3);
  Seconds(1.9f);
  dragon()->PlonkoTakeDamageBySkill3(plonko()->Head());
  EXPECT_EQ(HeadHp(), hp - dragon()->damageAttack3);
  Seconds(0.2f);
  dragon()->PlonkoTakeDamageBySkill3(plonko()->Head());
  EXPECT_EQ(HeadHp(), hp - 2 * dragon()->damageAttack3);
}

TEST_F(DragonTest, TheHealthBarsFollowTheFightAndTheKnightsEmptiesOnceNothingStands) {
  UIDragon* p = dragonPanel();
  // The dragon's bar, 427 wide when full; health below nothing is an empty bar.
  struct DragonCase {
    int current, total;
    float width;
  } dragonCases[] = {{100, 100, 427}, {75, 100, 320.25f}, {1, 100, 4.27f}, {0, 100, 0}, {-25, 100, 0}, {5, 0, 0}};
  for (const DragonCase& c : dragonCases) {
    p->OnHpDragonChanged(c.current, c.total);
    EXPECT_NEAR(p->dragonHudValue->sizeDelta.x, c.width, 1e-3f) << c.current << "/" << c.total;
  }
  dragon()->TakeDamage(40);
  EXPECT_NEAR(p->dragonHudValue->sizeDelta.x, 427.0f * 60 / 100, 1e-3f) << "the dragon's own blows reach the bar";
  const float fillHeight = p->dragonHudValue->sizeDelta.y;
  EXPECT_NEAR(fillHeight, 30, 1e-3f);

  // The knight's bar, 190 wide, follows the head.
  BodyPart* head = plonko()->Head();
  EXPECT_NEAR(p->plonkoHudValue->sizeDelta.x, 190, 1e-3f);
  head->GetDamage(250, DamageType::ByMelee);
  EXPECT_NEAR(p->plonkoHudValue->sizeDelta.x, 95, 1e-3f);
  // A hit elsewhere leaves it, while a piece still stands.
  plonko()->Torso()->GetDamage(100, DamageType::ByMelee);
  EXPECT_NEAR(p->plonkoHudValue->sizeDelta.x, 95, 1e-3f);
  // Limbs gone and the torso at a third: nothing stands, the bar is empty though the
  // head has health left.
  for (auto& part : plonko()->Parts())
    if (IsLimb(part->BodyPartType())) part->SetCurHP(0);
  head->SetCurHP(150);
  plonko()->Torso()->SetCurHP(167);
  plonko()->Torso()->GetDamage(1, DamageType::ByMelee);
  EXPECT_GT(head->CurHP(), 0);
  EXPECT_NEAR(p->plonkoHudValue->sizeDelta.x, 0, 1e-3f);
  EXPECT_NEAR(p->plonkoHudValue->sizeDelta.y, 22, 1e-3f) << "fills keep their height";

  // The bars float over their owners.
  Frames(1);
  Vector3 headScreen = Camera::Main()->WorldToScreenPoint(head->transform()->Position());
  Rect bar = p->plonkoHud->GetScreenRect();
  EXPECT_NEAR(bar.center().x, headScreen.x, 2);
  EXPECT_GT(bar.center().y, headScreen.y);
}

TEST_F(DragonTest, ASpentDragonDiesAfterTwoSecondsIntoOneGoldenFigure) {
  dragon()->TakeDamage(dragon()->hp);
  // More blows on a dying dragon start no second death.
  dragon()->TakeDamage(10);
  dragon()->TakeDamage(10);
  EXPECT_TRUE(dragon()->isDead);
  const int gold = Pool::CountLive(GoldPlonko::Prefab());
  Seconds(2.3f);
  EXPECT_TRUE(DragonInRoom()) << "it takes 2.4 s to die";
  Seconds(0.2f);
  EXPECT_FALSE(DragonInRoom());
  EXPECT_FALSE(dragonPanel()->Shown()) << "its panel goes with it";
  EXPECT_FALSE(KnightArmed());
  EXPECT_GT(Pool::CountLive(BossEffects::DragonDeath()), 0);
  Seconds(1.2f);
  EXPECT_EQ(Pool::CountLive(GoldPlonko::Prefab()), gold + 1);
  EXPECT_EQ(dragon()->goldSpawned, 1);
  Seconds(3);
  EXPECT_EQ(Pool::CountLive(GoldPlonko::Prefab()), gold + 1);
  EXPECT_TRUE(plonko()->IsDead()) << "the golden figure blew the character apart";
}

TEST_F(DragonTest, ADragonTakenAwayWhileDyingBringsNoGoldenFigure) {
  dragon()->TakeDamage(dragon()->hp);
  Seconds(1);
  registry()->RemoveSpecialStuffs();
  EXPECT_FALSE(DragonInRoom());
  EXPECT_FALSE(dragonPanel()->Shown());
  const int gold = Pool::CountLive(GoldPlonko::Prefab());
  Seconds(4);
  EXPECT_EQ(Pool::CountLive(GoldPlonko::Prefab()), gold);
  EXPECT_EQ(dragon()->goldSpawned, 0);
  EXPECT_FALSE(plonko()->IsDead());
}

TEST_F(DragonTest, ItKeepsItsDistanceByFlyingToItsOtherPost) {
  const float post = dragon()->post.x;
  const Vector3 home = plonko()->transform()->Position();
  // The character pulled next to the dragon.
  plonko()->Teleport({post + 0.4f, home.y});
  ASSERT_TRUE(RunUntil([] { return dragon()->isMoving; }, 1));
  NeedleAt(ZoneMiddle(AttackType::Attack1));
  TapBar();
  EXPECT_FALSE(dragon()->isAttacking) << "a tap while it flies does nothing";
  dragonPanel()->timer->SetEnabled(true);
  plonko()->Teleport({home.x, home.y});
  ASSERT_TRUE(RunUntil([] { return !dragon()->isMoving; }, 3.5f));
  EXPECT_NEAR(dragon()->transform()->Position().x, -post, 0.05f) << "the other post mirrors the first";
  EXPECT_LT(dragon()->Facing(), 0) << "turned about to face the character";
  EXPECT_EQ(dragon()->Yaw(), 0);
  Seconds(1);
  EXPECT_FALSE(dragon()->isMoving) << "the character is far from this post";
}

TEST_F(DragonTest, ItsPanelGoesWhenAnItemThatTakesTheRoomIsPickedAndComesBackWithIt) {
  // A plain item leaves the duel on: the dragon stays and its panel with it.
  Select("candy");
  EXPECT_TRUE(DragonInRoom());
  EXPECT_TRUE(dragonPanel()->Shown());
  // The orbital platform clears the room: the dragon goes, its panel and the knight's arms too.
  Select("orbital_kinetic");
  EXPECT_FALSE(DragonInRoom());
  EXPECT_FALSE(dragonPanel()->Shown());
  EXPECT_FALSE(KnightArmed());
  EXPECT_TRUE(platformPanel()->Shown());
  // And back: the dragon clears the platform away and opens its panel again, full.
  Select("dragon");
  EXPECT_TRUE(DragonInRoom());
  EXPECT_FALSE(PlatformInRoom());
  EXPECT_FALSE(platformPanel()->Shown());
  EXPECT_TRUE(dragonPanel()->Shown());
  Seconds(0.2f);
  EXPECT_NEAR(dragonPanel()->dragonHudValue->sizeDelta.x, 427, 1e-3f);
  // The registry's special clearing takes it away.
  registry()->RemoveSpecialStuffs();
  EXPECT_FALSE(DragonInRoom());
  EXPECT_FALSE(dragonPanel()->Shown());
}
