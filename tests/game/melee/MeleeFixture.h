#pragma once
// The hand-held weapons in the real game scene with the build's own bar: fingers through
// the input script, weapons made by their handlers, the character as built.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "game/character/BodyPart.h"
#include "game/items/ItemFixture.h"
#include "game/items/framework/ChildContacts.h"
#include "game/items/framework/RecycleBin.h"
#include "game/items/melee/Katana.h"
#include "game/items/melee/Mace.h"
#include "game/items/melee/MeleeTemplates.h"
#include "game/items/melee/Mjolnir.h"
#include "game/items/melee/NailedBat.h"
#include "game/items/melee/Nunchaku.h"
#include "game/items/melee/Sickle.h"

namespace MeleeTesting {

// The room's window: no control, no collider.
inline const Engine::Vector2 kFreeSpace{0.2f, 0.62f};

inline std::string Line(const char* fmt, float at, int finger, Engine::Vector2 vp) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, at, finger, vp.x, vp.y);
  return buf;
}
inline std::string Down(int finger, Engine::Vector2 vp, float at) { return Line("%.4f down %d %.5f %.5f\n", at, finger, vp); }
inline std::string Move(int finger, Engine::Vector2 vp, float at) { return Line("%.4f move %d %.5f %.5f\n", at, finger, vp); }
inline std::string Up(int finger, float at) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.4f up %d\n", at, finger);
  return buf;
}
// The finger slides from `a` to `b` in `duration`, a step every frame.
inline std::string Slide(int finger, Engine::Vector2 a, Engine::Vector2 b, float at, float duration) {
  std::string s;
  const int steps = std::max(2, static_cast<int>(duration * 60));
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    s += Move(finger, a + (b - a) * f, at + f * duration);
  }
  return s;
}

inline int TotalHP(Thumperoo::PlonkoController* p) {
  int hp = 0;
  for (auto& part : p->Parts())
    if (part) hp += part->CurHP();
  return hp;
}

inline bool Heard(const std::string& clipPart) {
  for (const Engine::AudioPlayRecord& r : Engine::Audio::Recorded())
    if (r.clip.find(clipPart) != std::string::npos) return true;
  return false;
}
inline int TimesHeard(const std::string& clipPart) {
  int n = 0;
  for (const Engine::AudioPlayRecord& r : Engine::Audio::Recorded())
    if (r.clip.find(clipPart) != std::string::npos) ++n;
  return n;
}
// The loudest play of a clip, as it reached the mix.
inline float LoudestOf(const std::string& clipPart) {
  float v = -1;
  for (const Engine::AudioPlayRecord& r : Engine::Audio::Recorded())
    if (r.clip.find(clipPart) != std::string::npos) v = std::max(v, r.volume);
  return v;
}

// A collision as the physics reports it to the weapon's hitting body `index`: the other
// collider is `other` (a piece of the character, or a wall), at relative speed `speed`.
inline void Strike(Thumperoo::MeleeWeapon* w, Engine::Collider2D* other, float speed, int index = 0) {
  std::vector<Thumperoo::ChildCollision2D*> hitters =
      w->gameObject()->GetComponentsInChildren<Thumperoo::ChildCollision2D>();
  ASSERT_LT(static_cast<size_t>(index), hitters.size());
  Thumperoo::ChildCollision2D* hitter = hitters[static_cast<size_t>(index)];
  Engine::Collision2D c;
  c.collider = other;
  c.otherCollider = hitter->GetComponent<Engine::Collider2D>();
  c.rigidbody = other->AttachedRigidbody();
  c.otherRigidbody = hitter->GetComponent<Engine::Rigidbody2D>();
  c.relativeVelocity = {speed, 0};
  Engine::ContactPoint2D point;
  point.point = Engine::Vector2(other->transform()->Position());
  point.normal = {1, 0};
  c.contacts.push_back(point);
  hitter->OnChildCollisionEnter2D.Invoke(c);
}

}  // namespace MeleeTesting

class MeleeTest : public ItemGameTest {
 protected:
  void BootMelee() { Boot(Thumperoo::StuffCatalog::Items()); }
  void Select(const std::string& id) { Play(std::to_string(Now()) + " select " + id + "\n"); }

  template <class H>
  static H* HandlerOf(const std::string& id) {
    for (auto& h : registry()->stuffs)
      if (h && h->id == id) return dynamic_cast<H*>(h.Get());
    return nullptr;
  }
  // The live weapon of a single-weapon item, or null.
  static Thumperoo::GripWeapon* Live(const std::string& id) {
    auto* h = HandlerOf<Thumperoo::MeleeWeaponHandler>(id);
    Thumperoo::GripWeapon* w = h ? h->Weapon() : nullptr;
    return w && w->gameObject()->ActiveInHierarchy() ? w : nullptr;
  }

  // Starts a script and returns at once: the frames run it. A finger a script puts down
  // can only be lifted by the same script, so every gesture is one script, and the next
  // waits for it (Finish).
  static void Gesture(const std::string& script) { Thumperoo::ItemBarScript::LoadScript(script); }
  // Runs until the script's events are done and its fingers are up, then `after` seconds.
  void Finish(float after = 0.1f) {
    for (int i = 0; i < 1800 && Engine::InputScript::IsRunning(); ++i) Frames(1);
    Seconds(after);
  }

  // Selects the item and puts a finger down on free space for `holdFor` seconds: returns
  // the weapon that came, held, 0.3 s into the hold. Finish() lifts the finger.
  Thumperoo::GripWeapon* TakeUp(const std::string& id, Engine::Vector2 at = MeleeTesting::kFreeSpace,
                                float holdFor = 1.5f) {
    Select(id);
    const float t = Now();
    Gesture(MeleeTesting::Down(0, at, t) + MeleeTesting::Up(0, t + holdFor));
    Seconds(0.3f);
    return Live(id);
  }

  // Full hit points, no electricity, alive: through the death canvas when it died.
  void Heal() {
    if (plonko()->IsDead()) {
      for (int i = 0; i < 240 && !ui()->DeathCanvasShown(); ++i) Frames(1);
      ASSERT_TRUE(ui()->DeathCanvasShown());
      TapControl(ui()->reviveButton.Get());
      ASSERT_FALSE(plonko()->IsDead());
    } else {
      plonko()->Reincarnate();
      Seconds(0.3f);
    }
  }

  static Engine::Vector2 ViewportOfPart(Thumperoo::BodyPart* p) { return ViewportOfWorld(p->transform()->Position()); }
};
