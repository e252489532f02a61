/*
 * Runs a bomb whose countdown is an animation, and the handler that drops such bombs while the
 * pointer is held. OnEnable fires the trigger that leads from Idle to Countdown, and the event at
 * that clip's end calls OnCountdownEnd, which explodes the bomb. In the handler, Update sets
 * touching on a press and keeps the Drop coroutine running until the release.
 */
#include "game/items/explosives/WiredBomb.h"

#include <algorithm>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/input/TouchManager.h"
#include "game/items/explosives/Explosive.h"
#include "game/items/framework/ExplodableBehavior.h"

namespace Thumperoo {

using namespace Engine;

// ---- WiredBomb

std::shared_ptr<AnimatorController> WiredBomb::Countdown(const std::vector<std::string>& frames, float seconds) {
  // A zero or negative time from the row still gives a clip with a length, so its keys and end
  // event stay in order.
  seconds = std::max(seconds, 0.1f);
  auto idle = AnimationClip::Create("Idle", 1, true);
  auto burn = AnimationClip::Create("Countdown", seconds);
  if (!frames.empty()) {
    idle->SetSprite("Look", {{0.0f, frames.front()}});
    std::vector<std::pair<float, std::string>> keys;
    // Frames share the time evenly: four frames over 2 seconds start at 0, 0.5, 1 and 1.5.
    for (size_t i = 0; i < frames.size(); ++i)
      keys.emplace_back(seconds * static_cast<float>(i) / static_cast<float>(frames.size()), frames[i]);
    burn->SetSprite("Look", std::move(keys));
  }
  // The last frame swells as it glows, just before the blast.
  const float last = seconds * 0.75f;
  // Over 2 seconds the scale holds at 1 until 1.5, then reaches 1.12 at 1.8 and 1.2 at 2. The
  // swell starts together with the last frame only when there are four.
  const AnimationCurve swell = AnimationCurve::Points({{0, 1}, {last, 1}, {seconds * 0.9f, 1.12f}, {seconds, 1.2f}});
  burn->SetScale("Look", swell, swell);
  burn->AddEvent(seconds, kCountdownEndEvent);
  auto c = AnimatorController::Create();
  c->AddTrigger(kCountdownTrigger);
  c->AddState("Idle", idle);
  c->AddState("Countdown", burn);
  c->AddTransition("Idle", "Countdown").If(kCountdownTrigger);
  return c;
}

void WiredBomb::Awake() {
  Stuff::Awake();
  if (!rgbody) rgbody = GetComponent<Rigidbody2D>();
  if (!explosion) explosion = GetComponent<ExplodableBehavior>();
  if (!animator) animator = GetComponent<Animator>();
  if (!fuseSource) fuseSource = GetComponent<AudioSource>();
  // The name must match the event that Countdown puts at the clip's end, or the bomb would never
  // go off.
  AnimationEvents::Register(this, kCountdownEndEvent, [this](int) { OnCountdownEnd(); });
}

void WiredBomb::OnEnable() {
  Stuff::OnEnable();
  Explosive::ResetBody(rgbody.Get());
  if (Animator* a = animator.Get()) a->SetTrigger(kCountdownTrigger);
  if (AudioSource* s = fuseSource.Get(); s && !fuseSFX.empty()) {
    Explosive::Route(s, audioManager.Get());
    s->clip = fuseSFX[Random::Range(0, static_cast<int>(fuseSFX.size()))];
    s->loop = false;
    s->Play();
  }
}

void WiredBomb::OnCountdownEnd() {
  if (ExplodableBehavior* e = explosion.Get()) e->Explode();
}

void WiredBomb::OnCollisionEnter2D(const Collision2D& collision) {
  if (Explosive::Met(collision, "Portal")) return;
  Explosive::PlayRandom(audioManager.Get(), collideSFX, 0.5f);
}

// ---- WiredBombHandler

namespace {
// Without a camera the result is the origin; z is cleared so bombs spawn in the plane of play.
Vector3 PointerWorld(const Camera* cam) {
  Vector3 w = cam ? cam->ScreenToWorldPoint(Input::mousePosition) : Vector3{};
  w.z = 0;
  return w;
}
}  // namespace

void WiredBombHandler::Update() {
  if (!touchManager) return;
  if (Input::GetMouseButtonDown(0)) {
    if (!touchManager->IsPointerIntersect(cam.Get(), Input::mousePosition) && !touchManager->IsPointerOverControl())
      touching = true;
  } else if (Input::GetMouseButtonUp(0) && touching) {
    touching = false;
    if (dropping.IsRunning()) StopCoroutine(dropping);
    dropping = {};
  }
  // Starts the routine once per hold, as a running one blocks another start.
  if (touching && !dropping.IsRunning()) dropping = StartCoroutine(Drop());
}

Routine WiredBombHandler::Drop() {
  // Keeps quick taps from beating the interval: with an interval of 0.5 and a drop 0.2 seconds
  // ago, it waits 0.3. A release during the wait stops the routine before it spawns a bomb.
  if (useDropIntervalForRelease && Time::time - lastDropTime < dropInterval)
    co_await Waits::Seconds(dropInterval - (Time::time - lastDropTime));
  while (true) {
    if (!IsActiveAndEnabled()) {
      // Cleared so that Update does not start the routine again for the same press.
      touching = false;
      co_return;
    }
    if (GameObject* g = Stuff::Spawn(bombPrefab, PointerWorld(cam.Get())))
      if (auto* s = g->GetComponent<Stuff>()) s->Handler = this;
    if (audioManager && audioSpawn) audioManager->PlayerAudio(audioSpawn);
    lastDropTime = Time::time;
    co_await Waits::Seconds(dropInterval);
  }
}

// The routine is stopped and the press forgotten before the base class deactivates, so a held
// pointer needs a new press to drop again.
void WiredBombHandler::Deactivate() {
  if (dropping.IsRunning()) StopCoroutine(dropping);
  dropping = {};
  touching = false;
  StuffHandler::Deactivate();
}

}  // namespace Thumperoo
