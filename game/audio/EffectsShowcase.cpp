/*
 * Builds a demonstration scene and runs its two controllers. Build creates the camera, backdrop,
 * labels, audio service and effect manager, then wires them into an EffectsDirector and a
 * SoundBrowser. The director plays the slots in rounds while its looping flag is set, and the
 * browser steps through the manifest's sounds. They share that flag: playing all sounds clears it,
 * and ending the run sets it again. Both look at the same mouse click, and the bar's rectangle
 * decides which of them acts on it.
 */
#include "game/audio/EffectsShowcase.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/services/Json.h"
#include "game/audio/ParticleEffectManager.h"
#include "game/audio/SimpleAudioManager.h"

namespace Thumperoo {

// The manifest is a JSON object whose "sounds" array holds objects with id, file and length.
struct SoundManifest {
  std::vector<SoundBrowser::Entry> sounds;
};
ENGINE_JSON_FIELDS(SoundBrowser::Entry, id, file, length)
ENGINE_JSON_FIELDS(SoundManifest, sounds)

using namespace Engine;

namespace {

constexpr float kRowTop = 1.35f, kRowBottom = -2.2f;
// The sound bar along the bottom, split into its buttons (fractions of its width).
const Rect kBar(-8.4f, -4.85f, 16.8f, 0.8f);
struct Button {
  const char* text;
  float from, to;
};
// Each range includes its start and excludes its end, so a click at exactly 0.09 is play, not
// previous. From 0.49 on the bar belongs to the sound's label.
const Button kButtons[] = {{"\u25C0 prev", 0.0f, 0.09f},
                           {"\u25B6 play", 0.09f, 0.18f},
                           {"next \u25B6", 0.18f, 0.27f},
                           {"play all", 0.27f, 0.37f},
                           {"effects loop", 0.37f, 0.49f}};
// These are indexes into kButtons, so the two lists must keep the same order.
enum ButtonId { kPrev, kPlay, kNext, kAll, kLoop };

GameObject* Make(const std::string& name, Vector3 at) {
  auto* g = GameObject::Create(name);
  g->transform()->SetPosition(at);
  return g;
}

// Order 5 puts the text above the plates and the bar, which sit in the same layer at order 0.
TextMesh* Text(const std::string& text, Vector3 at, float size, Color color, bool bold = false) {
  auto* t = Make("Label " + text, at)->AddComponent<TextMesh>();
  t->text = text;
  t->characterSize = size;
  t->color = color;
  t->bold = bold;
  t->receiveLight = false;
  t->SetSortingLayerName("Foreground");
  t->sortingOrder = 5;
  return t;
}

SpriteRenderer* Picture(const char* path, Vector3 at, Vector3 scale, int order, const char* layer = "Default") {
  auto* g = Make(path, at);
  g->transform()->SetLocalScale(scale);
  auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Load(path));
  sr->SetSortingLayerName(layer);
  sr->sortingOrder = order;
  return sr;
}

// Returns false, leaving `world` untouched, when there was no click this frame or no main camera
// to convert it with.
bool ClickedAt(Vector2& world) {
  if (!Input::GetMouseButtonDown(0)) return false;
  Camera* cam = Camera::Main();
  if (!cam) return false;
  world = cam->ScreenToWorldPoint(Input::mousePosition);
  return true;
}

}  // namespace

// Built once, on the first call. The lambdas capture nothing, which is what lets them convert to
// the plain function pointer in Slot.
const std::vector<EffectsShowcase::Slot>& EffectsShowcase::Slots() {
  static const std::vector<Slot> slots = {
      {"Confetti", {-6.3f, kRowTop, 0}, [](ParticleEffectManager& m, Vector3 p) { m.PlayConfettiEffect(p); }},
      {"Mini explosion",
       {-2.1f, kRowTop, 0},
       [](ParticleEffectManager& m, Vector3 p) { m.PlayMiniExplosionEffect(p); }},
      {"Toy disable smoke",
       {2.1f, kRowTop, 0},
       [](ParticleEffectManager& m, Vector3 p) { m.PlayDisableSmokeEffect(p); }},
      {"Pine needles", {6.3f, kRowTop, 0}, [](ParticleEffectManager& m, Vector3 p) { m.PlayPineTreeEffect(p); }},
      {"Magic poof", {-4.2f, kRowBottom, 0}, [](ParticleEffectManager& m, Vector3 p) { m.PlayMagicPoofEffect(p); }},
      {"Smoke puff", {0.0f, kRowBottom, 0}, [](ParticleEffectManager& m, Vector3 p) { m.PlaySmokePuffEffect(p); }},
      {"Colourful explosion",
       {4.2f, kRowBottom, 0},
       [](ParticleEffectManager& m, Vector3 p) { m.PlayColorfulExplosionEffect(p); }},
  };
  return slots;
}

void EffectsShowcase::Build() {
  auto* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  auto* cam = camObj->AddComponent<Camera>();
  cam->backgroundColor = Color::FromHex("#16121d");
  camObj->transform()->SetPosition({0, 0, -10});

  // The first room, dimmed, so bright effects read the way they will in play.
  auto* room = Picture("art/room/room_1.svg", {0, 0, 0}, {10.0f / 10.8f, 10.0f / 10.8f, 1}, 0, "Background");
  room->color = Color(0.3f, 0.28f, 0.36f, 1);

  Text("Shared effects", {0, 4.45f, 0}, 0.42f, Color(1, 0.93f, 0.75f, 1), true);
  for (const Slot& s : Slots()) {
    Vector3 plate = s.position + Vector3(0, -1.45f, 0);
    Picture("art/fx/effects/showcase_plate.svg", plate, {1.05f, 1.0f, 1}, 0, "Foreground");
    Text(s.name, plate, 0.26f, Color(1, 1, 1, 0.92f));
  }

  auto* audioObj = GameObject::Create("SimpleAudioManager");
  auto* audio = audioObj->AddComponent<SimpleAudioManager>();
  GameObject* fxRoot = ParticleEffectManager::Build();
  auto* effects = fxRoot->GetComponent<ParticleEffectManager>();
  effects->_audioManager = audio;

  auto* director = GameObject::Create("Effects Director")->AddComponent<EffectsDirector>();
  director->effects = effects;

  Picture("art/fx/effects/showcase_bar.svg", {kBar.center().x, kBar.center().y, 0}, {1, 1, 1}, 0, "Foreground");
  for (const Button& b : kButtons) {
    // The middle of the button's range: play covers 0.09 to 0.18, so its text sits at -8.4 + 16.8
    // * 0.135, about -6.13.
    float x = kBar.x + kBar.width * (b.from + b.to) * 0.5f;
    Text(b.text, {x, kBar.center().y, 0}, 0.26f, Color::FromHex("#ffd23f"), true);
  }
  auto* browser = GameObject::Create("Sound Browser")->AddComponent<SoundBrowser>();
  browser->audio = audio;
  browser->director = director;
  browser->bar = kBar;
  // Starts at x = 0.2, just right of the last button, whose range ends near -0.17. The text stays
  // empty here because the browser's Refresh fills it.
  float labelX = kBar.x + kBar.width * 0.5f + 0.2f;
  auto* label = Text("", {labelX, kBar.center().y, 0}, 0.26f, Color(1, 1, 1, 0.95f));
  label->anchor = TextAnchor::MiddleLeft;
  label->alignment = UiTextAlign::Left;
  browser->label = label;
}

// ---- EffectsDirector

void EffectsDirector::Start() { StartCoroutine(Loop()); }

// Does nothing for an index past the last slot or when the effect manager is gone.
void EffectsDirector::PlaySlot(size_t index) {
  auto* fx = effects.Get();
  const auto& slots = EffectsShowcase::Slots();
  if (!fx || index >= slots.size()) return;
  slots[index].play(*fx, slots[index].position);
}

// A full round of seven slots takes 7 * 0.45 + 0.9 = 4.05 seconds at the defaults. Clearing the
// flag lets a started effect finish but begins no further one; setting it again after the round
// has broken off starts from the first slot.
Routine EffectsDirector::Loop() {
  while (true) {
    co_await WaitUntil([this] { return looping; });
    for (size_t i = 0; i < EffectsShowcase::Slots().size(); ++i) {
      if (!looping) break;
      PlaySlot(i);
      co_await Wait(stagger);
    }
    co_await Wait(pause);
  }
}

void EffectsDirector::Update() {
  Vector2 at;
  // Clicks on the bar are left to SoundBrowser::Update.
  if (!ClickedAt(at) || kBar.Contains(at)) return;
  // A click near a slot plays that effect where the click landed.
  const auto& slots = EffectsShowcase::Slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    // The nearest slots are a little over 4.1 units apart, more than twice this radius, so a click
    // can match one slot at most and the order of the search does not matter.
    if (Vector2::Distance(at, slots[i].position) < 1.8f) {
      if (auto* fx = effects.Get()) slots[i].play(*fx, Vector3(at.x, at.y, 0));
      return;
    }
  }
}

// ---- SoundBrowser

std::vector<SoundBrowser::Entry> SoundBrowser::ReadManifest() {
  std::string path = Audio::ResolveAsset("sounds/manifest.json");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  SoundManifest m;
  // The stream is tested first, so a file that did not open is never parsed. Either failure ends
  // in an empty list, which the other methods must expect.
  if (!in || !Json::FromJson(text.str(), m)) {
    Debug::LogWarning("Sound browser: cannot read ", path);
    return {};
  }
  return m.sounds;
}

void SoundBrowser::Awake() { _entries = ReadManifest(); }

void SoundBrowser::Start() { Refresh(); }

void SoundBrowser::Refresh() {
  auto* t = label.Get();
  if (!t) return;
  if (_entries.empty()) {
    t->text = "no sounds found";
    return;
  }
  // The list is known to be non-empty here, and only then is _index valid. It counts from 0 and is
  // shown from 1; an overlong id is cut to fit the buffer.
  const Entry& e = _entries[static_cast<size_t>(_index)];
  char buf[256];
  std::snprintf(buf, sizeof buf, "%d / %d   %s   %.2f s%s", _index + 1, static_cast<int>(_entries.size()), e.id.c_str(),
                e.length, _playingAll ? "   (playing all)" : "");
  t->text = buf;
}

void SoundBrowser::Step(int delta) {
  if (_entries.empty()) return;
  int n = static_cast<int>(_entries.size());
  // The second addition and remainder bring a negative result back into range: with 5 sounds,
  // stepping -1 from 0 gives (-1 + 5) % 5 = 4.
  _index = ((_index + delta) % n + n) % n;
  PlayCurrent();
}

void SoundBrowser::PlayCurrent() {
  // Refreshed before the checks, so the label follows the index even when there is no audio
  // service.
  Refresh();
  if (_entries.empty()) return;
  auto* a = audio.Get();
  if (!a) return;
  a->StopSFX();
  a->PlayerAudio(AudioClip::Load("sounds/" + _entries[static_cast<size_t>(_index)].file));
}

void SoundBrowser::PlayAll(bool on) {
  // The old run is stopped before a new one starts, so two never step the index at once.
  if (_allRoutine.IsRunning()) StopCoroutine(_allRoutine);
  _allRoutine = {};
  // Must be set before the coroutine starts, whose first Refresh reads it for the label. With no
  // sounds the request to play all is dropped, and the effects loop is switched on instead.
  _playingAll = on && !_entries.empty();
  if (auto* d = director.Get()) d->looping = !_playingAll;
  if (_playingAll) _allRoutine = StartCoroutine(PlayAllRoutine());
  Refresh();
}

// Runs from the current sound to the last without wrapping. Stepping by hand does not stop it: it
// carries on from the new index once the wait in progress is over.
Routine SoundBrowser::PlayAllRoutine() {
  PlayCurrent();
  while (true) {
    float len = _entries[static_cast<size_t>(_index)].length;
    // The floor gives very short sounds some room: 0.05 seconds waits 0.45, while 2 seconds waits
    // 2.3.
    co_await Wait(std::max(len, 0.15f) + 0.3f);
    if (_index + 1 >= static_cast<int>(_entries.size())) break;
    Step(1);
  }
  // The state is reset here directly because PlayAll(false) would stop the very coroutine that
  // called it.
  _playingAll = false;
  if (auto* d = director.Get()) d->looping = true;
  Refresh();
}

void SoundBrowser::Update() {
  Vector2 at;
  if (!ClickedAt(at) || !bar.Contains(at)) return;
  // Turns the click into a fraction of the bar's width, the unit of kButtons: x = -6.132 gives
  // 0.135, which is play. No match leaves -1, for the default case.
  float f = (at.x - bar.x) / bar.width;
  int hit = -1;
  for (int i = 0; i < static_cast<int>(std::size(kButtons)); ++i)
    if (f >= kButtons[i].from && f < kButtons[i].to) hit = i;
  switch (hit) {
    case kPrev:
      Step(-1);
      break;
    case kPlay:
      PlayCurrent();
      break;
    case kNext:
      Step(1);
      break;
    case kAll:
      PlayAll(!_playingAll);
      break;
    case kLoop:
      if (auto* d = director.Get()) d->looping = !d->looping;
      break;
    default:
      PlayCurrent();
      break;  // the sound's name replays it
  }
}

}  // namespace Thumperoo
