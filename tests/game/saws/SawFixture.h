#pragma once
// The saws in the real game scene with the build's own bar: the item's handler by id,
// scripted fingers, the character's hit points and the cuts the saws make.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "game/items/ItemFixture.h"
#include "game/items/framework/RecycleBin.h"
#include "game/items/saws/AutoBuzzsaw.h"
#include "game/items/saws/Buzzsaw.h"
#include "game/items/saws/MovingSaw.h"
#include "game/items/saws/SawReport.h"
#include "game/items/saws/SawTemplates.h"

namespace SawTesting {

inline std::string Down(int finger, Engine::Vector2 vp, float at) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.4f down %d %.5f %.5f\n", at, finger, vp.x, vp.y);
  return buf;
}
inline std::string Move(int finger, Engine::Vector2 vp, float at) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.4f move %d %.5f %.5f\n", at, finger, vp.x, vp.y);
  return buf;
}
inline std::string Up(int finger, float at) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f up %d\n", at, finger);
  return buf;
}

inline int TotalHP(Thumperoo::PlonkoController* p) {
  int hp = 0;
  for (auto& part : p->Parts())
    if (part) hp += part->CurHP();
  return hp;
}

// Plays of a sound whose path holds `clip`, from the recorded plays.
inline std::vector<float> PlaysOf(const std::string& clip) {
  std::vector<float> at;
  for (const Engine::AudioPlayRecord& r : Engine::Audio::Recorded())
    if (r.clip.find(clip) != std::string::npos) at.push_back(r.time);
  return at;
}

}  // namespace SawTesting

class SawTest : public ItemGameTest {
 protected:
  void BootSaws() {
    Boot(Thumperoo::StuffCatalog::Items());
    Thumperoo::PlonkoController* p = plonko();
    ASSERT_NE(p, nullptr);
    p->OnGetDamage.AddListener([this](Thumperoo::BodyPart*, Thumperoo::DamageType t) {
      if (t == Thumperoo::DamageType::BySlice) cuts.push_back(Engine::Time::time);
    });
  }
  template <class H>
  static H* Handler(const std::string& id) {
    for (auto& h : registry()->stuffs)
      if (h && h->id == id) return dynamic_cast<H*>(h.Get());
    return nullptr;
  }
  // Picks the item through the bar, as a player does.
  void Select(const std::string& id) {
    Play(std::to_string(Now()) + " select " + id + "\n");
    ASSERT_EQ(registry()->CurrentStuffId(), id);
  }
  // Every piece whole again, so a long case never kills the character.
  void Refill() {
    for (auto& part : plonko()->Parts())
      if (part) part->SetCurHP(part->MaxHP());
  }
  // Runs for `seconds`, the character made whole before every frame.
  void Run(float seconds) {
    const int frames = std::max(1, static_cast<int>(seconds * 60.0f + 0.5f));
    for (int i = 0; i < frames; ++i) {
      Refill();
      Frames(1);
    }
  }
  Thumperoo::RecycleBin* bin() { return Engine::FindObjectOfType<Thumperoo::RecycleBin>(); }
  // Opens the bin, then recycles everything into it.
  void EmptyIntoBin() {
    Engine::Vector3 p = bin()->transform()->TransformPoint({-0.6f, 0.75f, 0});
    Tap(ViewportOfWorld(p), 0.6f);
    p = bin()->transform()->TransformPoint({-0.6f, 0.75f, 0});
    Tap(ViewportOfWorld(p), 0.1f);
    ASSERT_EQ(bin()->State(), Thumperoo::RecycleBinState::Recycling);
  }
  int CutsSince(float t) const {
    return static_cast<int>(std::count_if(cuts.begin(), cuts.end(), [t](float c) { return c >= t; }));
  }
  // Game times of the character's slices.
  std::vector<float> cuts;
};
