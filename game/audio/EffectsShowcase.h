#pragma once
// A small scene for eyes and ears: the seven shared effects side by side in a dark room,
// each replayed on a loop under its name, and a bar to step through every sound of the
// game's sound set. Click an effect's slot to play it there; click the bar's buttons to
// step, replay or play every sound in turn.
#include <memory>
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/render/Text.h"

namespace Thumperoo {

class ParticleEffectManager;
class SimpleAudioManager;

class EffectsShowcase {
 public:
  struct Slot {
    std::string name;
    Engine::Vector3 position;
    void (*play)(ParticleEffectManager&, Engine::Vector3);
  };
  // Where each effect plays, in the order the manager lists them.
  static const std::vector<Slot>& Slots();

  // Builds the scene into the active scene: camera, backdrop, labels, an audio service
  // and an effect manager of its own, the loop and the sound bar.
  static void Build();
};

// Replays every effect of the showcase, one after another, round and round.
class EffectsDirector : public Engine::MonoBehaviour {
 public:
  Engine::Ref<ParticleEffectManager> effects;
  float stagger = 0.45f;  // seconds between two effects
  float pause = 0.9f;     // seconds after the last before the round starts again
  bool looping = true;

  void PlaySlot(size_t index);

 protected:
  void Start() override;
  void Update() override;

 private:
  Engine::Routine Loop();
};

// Steps through every sound the game ships (the sound set's manifest), one at a time.
class SoundBrowser : public Engine::MonoBehaviour {
 public:
  struct Entry {
    std::string id;
    std::string file;
    float length = 0;
  };
  Engine::Ref<SimpleAudioManager> audio;
  Engine::Ref<Engine::TextMesh> label;
  Engine::Ref<EffectsDirector> director;
  // The bar in world units: previous, play, next, play all, effect loop on/off.
  Engine::Rect bar;

  // The manifest's sounds in its order; empty (and logged) when it cannot be read.
  static std::vector<Entry> ReadManifest();

  const std::vector<Entry>& Entries() const { return _entries; }
  int Index() const { return _index; }
  bool PlayingAll() const { return _playingAll; }

  void Step(int delta);  // moves and plays
  void PlayCurrent();
  void PlayAll(bool on);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Refresh();
  Engine::Routine PlayAllRoutine();

  std::vector<Entry> _entries;
  int _index = 0;
  bool _playingAll = false;
  Engine::Coroutine _allRoutine;
};

}  // namespace Thumperoo
