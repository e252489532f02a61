#pragma once
// The real game booted with the build's items, for the dragon and the orbital platform:
// they are picked through the real bar and fought through the real panels.
#include <functional>
#include <string>

#include "game/items/ItemFixture.h"
#include "game/items/magic/Dragon.h"
#include "game/items/magic/OrbitalKinetic.h"
#include "game/items/magic/UIDragon.h"
#include "game/items/magic/UIOrbitalKinetic.h"

class BossGameTest : public ItemGameTest {
 protected:
  void BootAndSelect(const std::string& id) {
    Boot(Thumperoo::StuffCatalog::Items());
    Select(id);
  }
  void Select(const std::string& id) {
    Play(std::to_string(Now()) + " select " + id + "\n", 0.3f);
    ASSERT_EQ(registry()->CurrentStuffId(), id);
  }

  static Thumperoo::Dragon* dragon() { return Thumperoo::Dragon::Instance.Get(); }
  static bool DragonInRoom() { return dragon() && dragon()->IsActiveAndEnabled(); }
  static Thumperoo::UIDragon* dragonPanel() { return dynamic_cast<Thumperoo::UIDragon*>(ui()->uIDragon.Get()); }
  static Thumperoo::UIOrbitalKinetic* platformPanel() {
    return dynamic_cast<Thumperoo::UIOrbitalKinetic*>(ui()->uIOrbitalKinetic.Get());
  }
  static Thumperoo::OrbitalKinetic* platform() {
    for (auto& h : registry()->stuffs)
      if (auto* k = dynamic_cast<Thumperoo::OrbitalKineticHandler*>(h.Get())) return k->orbitalKinetic.Get();
    return nullptr;
  }
  static bool PlatformInRoom() { return platform() && platform()->IsActiveAndEnabled(); }
  static bool KnightArmed() {
    auto& weapons = plonko()->rig.weapons;
    if (weapons.empty()) return false;
    for (auto& w : weapons)
      if (!w || !w->ActiveSelf()) return false;
    return true;
  }
  static int HeadHp() { return plonko()->Head()->CurHP(); }

  // Runs frames until `done` holds, at most `seconds` of game time; false if it never did.
  static bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
};
