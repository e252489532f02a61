#pragma once
// The real game booted with the build's bar, for the explosives and the air strike: the
// item picked through the bar, touches as scripts, and a log of what appeared when.
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "game/character/PlonkoBuilder.h"
#include "game/items/ItemFixture.h"
#include "game/items/explosives/Blast.h"
#include "game/items/framework/RecycleBin.h"

class ExplosivesTest : public ItemGameTest {
 protected:
  // Boots the game and picks the item on its tab of the bar.
  void BootAndPick(const std::string& id) {
    Boot(Thumperoo::StuffCatalog::Items());
    Play(std::to_string(Now()) + " select " + id + "\n");
    ASSERT_EQ(registry()->CurrentStuffId(), id);
    Engine::Audio::ClearRecorded();
  }

  static Engine::Vector3 World(Engine::Vector2 vp) {
    Engine::Vector3 w = Engine::Camera::Main()->ViewportToWorldPoint({vp.x, vp.y, 0});
    return {w.x, w.y, 0};
  }
  // The top of the room's floor, in world units.
  static float FloorTop();

  static std::string Line(float at, const char* verb, Engine::Vector2 vp) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.4f %s 0 %.5f %.5f\n", at, verb, vp.x, vp.y);
    return buf;
  }
  static std::string Up(float at) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.4f up 0\n", at);
    return buf;
  }
  // Starts a script and returns at once; the test steps the frames.
  static void Start(const std::string& script) { Thumperoo::ItemBarScript::LoadScript(script); }

  static int Blasts() { return Thumperoo::BlastEffect::Count(); }
  // Sounds played since the last clear whose path holds `part`.
  static int Played(const std::string& part) {
    int n = 0;
    for (auto& r : Engine::Audio::Recorded())
      if (r.clip.find(part) != std::string::npos) ++n;
    return n;
  }

  template <class T>
  static std::vector<T*> Active() {
    std::vector<T*> out;
    for (auto& s : Thumperoo::Stuff::ActiveStuffs())
      if (auto* t = dynamic_cast<T*>(s.Get())) out.push_back(t);
    return out;
  }

  static Thumperoo::RecycleBin* Bin() { return Engine::FindObjectOfType<Thumperoo::RecycleBin>(); }
  // Opens the bin, then recycles everything, with real taps.
  void RecycleAll() {
    for (int i = 0; i < 2; ++i) {
      Engine::Vector3 p = Bin()->transform()->TransformPoint({-0.6f, 0.75f, 0});
      Tap(ViewportOfWorld(p), 0.6f);
    }
  }
};

// Each life of a T in the room (a pooled object spawned again is a new life), with the
// game time and place it began, logged once a frame by Watch().
template <class T>
struct Lives {
  struct Life {
    T* object;
    float time;
    Engine::Vector3 at;
  };
  std::vector<Life> lives;
  std::map<std::pair<T*, uint32_t>, bool> seen;

  void Watch() {
    for (auto& s : Thumperoo::Stuff::ActiveStuffs())
      if (auto* t = dynamic_cast<T*>(s.Get())) {
        auto key = std::make_pair(t, t->ActivationEpoch());
        if (seen.emplace(key, true).second) lives.push_back({t, Engine::Time::time, t->transform()->Position()});
      }
  }
  size_t Count() const { return lives.size(); }
};

inline float ExplosivesTest::FloorTop() {
  const float size = Engine::Camera::Main()->orthographicSize;
  return -size + Thumperoo::PlonkoBuilder::FloorRise(size);
}
