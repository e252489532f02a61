/*
 * Exercises the registry that decides which item's handler is enabled, and the clearings that take
 * spawned items out of the room. Handlers are switched by id, and their activation and
 * deactivation counters show who was told what; death disables the chosen one and revival enables
 * it again. The clearing tests spawn small templates, each with its own way of leaving, and then
 * ask the pool and the active count what is left. Boot() comes first in each test, since registry,
 * handlers and character are reached through the running game.
 */
#include "game/items/ItemFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

TEST_F(ItemGameTest, RegistryStartsOnTheFirstItemAndRegistersEveryIdInTheRecord) {
  Boot();
  EXPECT_EQ(StuffManager::StuffCount, 4);
  EXPECT_EQ(registry()->CurrentStuffId(), "ak47");
  for (const char* id : {"ak47", "m16", "katana", "grenade"}) {
    // The expected value changes with the id: true for ak47 and false for the other three, so a
    // second enabled handler fails here too.
    EXPECT_EQ(handler(id)->IsEnabled(), std::string(id) == "ak47") << id;
    EXPECT_NE(registry()->dataManager->GetStuffData(id), nullptr) << id;
  }
  EXPECT_EQ(registry()->dataManager->GetStuffData("m16")->unlockType, UnlockType::Ads);
}

TEST_F(ItemGameTest, SwitchingEnablesOnlyTheNewItemAndReselectingDoesNothing) {
  Boot();
  TapSpawner* gun = handler("ak47");
  TapSpawner* blade = handler("katana");
  TapSpawner* bomb = handler("grenade");
  // Booting has already moved these counters, so the checks compare against values taken here and
  // not against zero.
  int gunOff = gun->deactivations, bombOff = bomb->deactivations, bladeOn = blade->activations;
  registry()->ChangeStuff("katana");
  EXPECT_TRUE(blade->IsEnabled());
  EXPECT_FALSE(gun->IsEnabled());
  EXPECT_EQ(blade->activations, bladeOn + 1);
  EXPECT_EQ(gun->deactivations, gunOff + 1);
  EXPECT_EQ(bomb->deactivations, bombOff + 1) << "every other handler hears Deactivate, inactive ones too";

  // The three deactivation counts are summed, so a stray Deactivate to one of them shows up when
  // katana is chosen a second time.
  int on = blade->activations, off = blade->deactivations + gun->deactivations + bomb->deactivations;
  registry()->ChangeStuff("katana");
  EXPECT_EQ(blade->activations, on);
  EXPECT_EQ(blade->deactivations + gun->deactivations + bomb->deactivations, off);

  // The id and the handler part ways here: the registry keeps the unknown id as given, while the
  // handler in use becomes that of ak47.
  registry()->ChangeStuff("no-such-item");
  EXPECT_EQ(registry()->CurrentStuffId(), "no-such-item");
  EXPECT_EQ(registry()->CurrentStuff(), gun) << "an unknown id falls back to the first handler";
  EXPECT_TRUE(gun->IsEnabled());
}

TEST_F(ItemGameTest, AfterDeathTapsDoNothingUntilRevivalBringsBackTheSameItem) {
  Boot();
  registry()->ChangeStuff("katana");
  TapSpawner* blade = handler("katana");
  plonko()->Die(DamageType::ByGun);
  EXPECT_FALSE(blade->IsEnabled());
  Tap({0.2f, 0.62f});
  EXPECT_EQ(blade->spawned, 0);
  // Picking another item while dead does not let it work either.
  registry()->ChangeStuff("grenade");
  EXPECT_FALSE(handler("grenade")->IsEnabled());
  // Goes back to katana while still dead. The revival must enable the item chosen last, so
  // grenade, picked in between, has to stay off.
  registry()->ChangeStuff("katana");
  plonko()->Reincarnate();
  EXPECT_TRUE(blade->IsEnabled());
  EXPECT_FALSE(handler("grenade")->IsEnabled());
  // The same spot that gave nothing while the character was dead now spawns one, which shows that
  // the earlier tap failed because of the death and not because of where it landed.
  Tap({0.2f, 0.62f});
  EXPECT_EQ(blade->spawned, 1);
}

namespace {

// Each says how a clearing takes it out of the room.
class Jelly : public Stuff {
 public:
  // Removes the whole pool of the root's prefab and not just this object, so one jelly takes its
  // fellows with it, idle ones included.
  void RemoveFromRoom(Stuff* root) override { Pool::RemovePool(root->Prefab()); }
};
class Fetter : public Stuff {
 public:
  // Counts the calls, so a test can tell that the clearing went through Recycle, and did so once.
  int recycled = 0;
  void Recycle(Vector3 pos) override {
    ++recycled;
    Stuff::Recycle(pos);
  }
  // Leaves by way of its own Recycle, which passes on to Stuff::Recycle. The object is not back in
  // the pool at once; the clearing test gives it a second.
  void RemoveFromRoom(Stuff*) override { Recycle({0, 0, 0}); }
};
class Dragon : public Stuff {
 public:
  bool IsSpecial() const override { return true; }
};

const Template kJelly{"TestJelly", [] {
                        auto* g = GameObject::Create("Jelly");
                        g->tag = "Jelly";
                        g->AddComponent<Jelly>();
                        return g;
                      }};
// An item that carries an item: a crate (pooled) with a bomb (a Stuff of its own) inside.
const Template kCrate{"TestCrate", [] {
                        auto* g = GameObject::Create("Crate");
                        g->AddComponent<Ball>();
                        auto* inner = GameObject::Create("Bomb", g->transform());
                        inner->AddComponent<Ball>();
                        return g;
                      }};
// The flag is set while the template is built, so each statue spawned from it is stationary from
// the start.
const Template kStatue{"TestStatue", [] {
                         auto* g = GameObject::Create("Statue");
                         g->AddComponent<Ball>()->stationary = true;
                         return g;
                       }};
const Template kFetter{"TestFetter", [] {
                         auto* g = GameObject::Create("Fetter");
                         g->AddComponent<Fetter>();
                         return g;
                       }};
const Template kDragon{"TestDragon", [] {
                         auto* g = GameObject::Create("Dragon");
                         g->AddComponent<Dragon>();
                         return g;
                       }};

}  // namespace

TEST_F(ItemGameTest, ClearingKeepsStationaryAndTheExceptionAndTakesEachRootOnce) {
  Boot();
  GameObject* crate = Stuff::Spawn(kCrate, {1, 0, 0});
  GameObject* statue = Stuff::Spawn(kStatue, {2, 0, 0});
  GameObject* keeper = Stuff::Spawn(BallTemplate(), {3, 0, 0});
  GameObject* other = Stuff::Spawn(BallTemplate(), {4, 0, 0});
  Stuff::Spawn(kJelly, {-1, 0, 0});
  Stuff::Spawn(kJelly, {-2, 0, 0});
  GameObject* fetter = Stuff::Spawn(kFetter, {-3, 0, 0});
  // The crate counts twice, for itself and for the bomb inside: 2 + statue + keeper + other + 2
  // jellies + fetter = 8.
  ASSERT_EQ(Stuff::ActiveCount(), 8);
  Log::Clear();

  registry()->RemoveAllStuffs(keeper->GetComponent<Stuff>(), false);
  Frames(1);
  EXPECT_FALSE(Log::Contains("despawned twice")) << "the crate and the bomb inside go back once";
  EXPECT_FALSE(Pool::IsSpawned(crate));
  EXPECT_FALSE(Pool::IsSpawned(other));
  EXPECT_TRUE(Pool::IsSpawned(statue)) << "stationary objects stay whatever the caller passes";
  EXPECT_TRUE(Pool::IsSpawned(keeper));
  // Live and idle are added because a jelly merely despawned would still be counted as idle; zero
  // in both means that the pool itself is gone.
  EXPECT_EQ(Pool::CountLive(kJelly) + Pool::CountIdle(kJelly), 0) << "the jelly pool is removed whole";
  EXPECT_EQ(fetter->GetComponent<Fetter>()->recycled, 1) << "the fetter flies away instead";
  Seconds(1);
  EXPECT_FALSE(Pool::IsSpawned(fetter));
  // The statue and the keeper are the two left.
  EXPECT_EQ(Stuff::ActiveCount(), 2);
}

TEST_F(ItemGameTest, RevivalClearsLooseItemsAndSpecialClearingTakesOnlyTheSpecialOnes) {
  Boot();
  GameObject* dragon = Stuff::Spawn(kDragon, {0, 1, 0});
  GameObject* ball = Stuff::Spawn(BallTemplate(), {1, 1, 0});
  registry()->RemoveSpecialStuffs();
  EXPECT_FALSE(Pool::IsSpawned(dragon));
  EXPECT_TRUE(Pool::IsSpawned(ball));
  // Spawned only now, after the special clearing, so that the revival meets one loose and one
  // stationary item and must tell them apart.
  GameObject* statue = Stuff::Spawn(kStatue, {2, 0, 0});
  plonko()->Die(DamageType::ByGun);
  plonko()->Reincarnate();
  EXPECT_FALSE(Pool::IsSpawned(ball));
  EXPECT_TRUE(Pool::IsSpawned(statue));
}
