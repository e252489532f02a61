#pragma once
// The real game booted with the build's items, for the magic items: touches scripted at
// world points (a finger sliding through a list of points, a step a frame), waits on
// the game's own state, and what the character looks like when it is whole and free.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "game/character/BodyPart.h"
#include "game/character/DragPlonko.h"
#include "game/character/PlonkoController.h"
#include "game/items/ItemFixture.h"
#include "game/items/framework/StuffCatalog.h"

class MagicGameTest : public ItemGameTest {
 protected:
  void BootAndSelect(const std::string& id) {
    Boot(Thumperoo::StuffCatalog::Items());
    Select(id);
  }
  void Select(const std::string& id) {
    Play(std::to_string(Now()) + " select " + id + "\n", 0);
    ASSERT_EQ(registry()->CurrentStuffId(), id);
  }

  // Runs frames until `done` holds, at most `seconds` of game time; whether it held.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  static Engine::Vector2 Vp(Engine::Vector3 world) { return ViewportOfWorld(world); }
  static std::string At(const char* verb, float t, Engine::Vector2 vp, int finger = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.4f %s %d %.5f %.5f\n", t, verb, finger, vp.x, vp.y);
    return buf;
  }
  static std::string Up(float t, int finger = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f up %d\n", t, finger);
    return buf;
  }

  // Finger 0 comes down on the first point at `t` and slides through the others, `steps`
  // moves a leg, one a frame, resting `rest` seconds on each point; lifted at the end
  // unless `keepDown`. World points; `t` ends where the script does.
  static std::string SlideScript(const std::vector<Engine::Vector3>& points, float& t, int steps = 8, float rest = 0.1f,
                                 bool keepDown = false, int finger = 0) {
    if (points.empty()) return "";
    std::string s = At("down", t, Vp(points[0]), finger);
    t += rest;
    for (size_t i = 1; i < points.size(); ++i) {
      for (int k = 1; k <= steps; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(steps);
        t += 1.0f / 60;
        s += At("move", t, Vp(points[i - 1] + (points[i] - points[i - 1]) * f), finger);
      }
      t += rest;
    }
    if (!keepDown) s += Up(t += 0.02f, finger);
    return s;
  }
  void Slide(const std::vector<Engine::Vector3>& points, int steps = 8, float rest = 0.1f) {
    float t = Now() + 0.02f;
    Play(SlideScript(points, t, steps, rest), 0.1f);
  }
  // Starts a script and leaves it running: the caller runs the frames.
  static void Start(const std::string& script) { Thumperoo::ItemBarScript::LoadScript(script); }

  int Heard(const std::string& clip) const {
    int n = 0;
    for (auto& r : Engine::Audio::Recorded())
      if (r.clip.find(clip) != std::string::npos) ++n;
    return n;
  }

  // Every piece on the torso at full health, moving by physics and the player's to grab.
  static void ExpectWholeAndFree(Thumperoo::PlonkoController* p, const char* when) {
    ASSERT_NE(p, nullptr);
    for (auto& ref : p->Parts()) {
      Thumperoo::BodyPart* b = ref.Get();
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(b->Linked()) << when << ": " << b->gameObject()->name;
      EXPECT_EQ(b->CurHP(), b->MaxHP()) << when << ": " << b->gameObject()->name;
      EXPECT_EQ(b->RgBody2D()->BodyType(), Engine::RigidbodyType2D::Dynamic) << when << ": " << b->gameObject()->name;
      EXPECT_EQ(b->Catched(), 0) << when << ": " << b->gameObject()->name;
    }
    EXPECT_FALSE(p->IsDead()) << when;
    ASSERT_NE(p->Dragger(), nullptr);
    EXPECT_TRUE(p->Dragger()->IsActiveAndEnabled()) << when << ": dragging is on";
  }

  // A finger on the torso grabs it: the drag joint is made and the torso follows.
  void ExpectDraggable(Thumperoo::PlonkoController* p) {
    Thumperoo::BodyPart* torso = p->Torso();
    const Engine::Vector3 from = torso->transform()->Position();
    const Engine::Vector3 to = from + Engine::Vector3{1.2f, 0.6f, 0};
    float t = Now() + 0.02f;
    std::string s = At("down", t, Vp(from));
    for (int k = 1; k <= 20; ++k) s += At("move", t += 1.0f / 60, Vp(from + (to - from) * (k / 20.0f)));
    Play(s, 0.5f);
    EXPECT_NE(p->Dragger()->JointOf(0), nullptr) << "the finger holds the torso";
    EXPECT_GT((torso->transform()->Position() - from).magnitude(), 0.4f) << "and the torso follows it";
    Play(Up(Now() + 0.02f), 0.1f);
  }
};
