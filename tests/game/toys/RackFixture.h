#pragma once
// The real game with the rack and one other item on the bar, and the finger moves the
// rack needs: a tap in a quarter of the screen, and a drag from there onto a limb.
#include <cstdio>
#include <string>

#include "engine/audio/Audio.h"
#include "game/character/BodyPart.h"
#include "game/character/JointPart.h"
#include "game/items/ItemFixture.h"
#include "game/items/firearms/RackHandler.h"
#include "game/items/toys/Fetter.h"
#include "game/items/toys/FetterTemplates.h"

// Free points (no control, no collider) in each quarter of the room.
inline constexpr Engine::Vector2 kTopLeft{0.12f, 0.80f};
inline constexpr Engine::Vector2 kTopRight{0.70f, 0.85f};
inline constexpr Engine::Vector2 kBottomLeft{0.18f, 0.45f};
inline constexpr Engine::Vector2 kBottomRight{0.82f, 0.45f};

class RackTest : public ItemGameTest {
 protected:
  void BootRack() { Boot({*Thumperoo::StuffCatalog::Entry("rack"), ItemTesting::Item("katana", "cold")}); }

  static Thumperoo::RackHandler* rack() {
    for (auto& h : registry()->stuffs)
      if (h && h->id == "rack") return dynamic_cast<Thumperoo::RackHandler*>(h.Get());
    return nullptr;
  }
  static Thumperoo::BodyPart* Part(Thumperoo::BodyPartType t) { return plonko()->GetBodyPart(t); }
  static Thumperoo::JointPart* Joints() { return plonko()->JointPart(); }
  // The limb hangs on its weld to the torso (not on its soft follow joint).
  static bool Welded(Thumperoo::BodyPart* p) {
    Engine::Joint2D* normal = Thumperoo::JointPart::NormalJoint(p);
    Engine::Joint2D* follow = Joints()->FollowJoint(p);
    return normal && normal->IsEnabled() && !(follow && follow->IsEnabled());
  }
  static int Played(const std::string& part) {
    int n = 0;
    for (auto& r : Engine::Audio::Recorded())
      if (r.clip.find(part) != std::string::npos) ++n;
    return n;
  }

  static std::string Line(const char* what, float at, Engine::Vector2 vp) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.4f %s 0 %.5f %.5f\n", at, what, vp.x, vp.y);
    return buf;
  }
  // Finger 0 goes down at `from`, slides onto the piece over 0.4 s, rests on it for
  // `rest` seconds and lifts: one script, since a script only lifts its own fingers.
  void DragOnto(Engine::Vector2 from, Thumperoo::BodyPart* part, float rest = 0.3f) {
    const float t0 = Now();
    const Engine::Vector2 to = ViewportOfWorld(part->transform()->Position());
    std::string script = Line("down", t0, from);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
      const float k = static_cast<float>(i) / kSteps;
      script += Line("move", t0 + 0.05f * i, from + (to - from) * k);
    }
    char up[48];
    std::snprintf(up, sizeof up, "%.4f up 0\n", t0 + 0.05f * kSteps + rest);
    Play(script + up);
  }
};
