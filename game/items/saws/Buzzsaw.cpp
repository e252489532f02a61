/*
 * Runs a spinning blade that grinds what it touches, and gives fingers their own blades. A
 * coroutine ramp sets the spin speed and motor pitch, and Update turns the drawing by that speed;
 * whether contacts cut depends on the on/off flags, not on the speed. Collision callbacks feed
 * Grind, which spaces sparks and damage with two separate timestamps. The handler maps finger ids
 * to pooled blades, first dropping entries whose blade has left, then spawning, moving or
 * despawning by touch phase.
 */
#include "game/items/saws/Buzzsaw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/frame/GameDefine.h"
#include "game/input/TouchManager.h"
#include "game/items/saws/SawReport.h"

namespace Thumperoo {

using namespace Engine;

namespace {
constexpr float kRadToDeg = 57.29578f;
// Minus infinity makes the elapsed time infinite, so the first contact after enabling sparks and
// cuts without waiting out an interval.
constexpr float kLongAgo = -std::numeric_limits<float>::infinity();

BodyPart* PartOf(const Collision2D& c) {
  GameObject* other = c.gameObject();
  if (!other) return nullptr;
  // The touched object is asked first, then the object that owns its rigidbody, since the collider
  // may sit on a different object from the BodyPart.
  if (auto* part = other->GetComponent<BodyPart>()) return part;
  if (Rigidbody2D* body = c.rigidbody.Get()) return body->gameObject()->GetComponent<BodyPart>();
  return nullptr;
}

bool IsCharacter(const Collision2D& c) {
  GameObject* other = c.gameObject();
  return other && other->CompareTag(GameTag::PLAYER);
}
}  // namespace

// ---- Buzzsaw

void Buzzsaw::Awake() {
  Stuff::Awake();
  // Through the game's mixer, so the settings' mute silences the motor and the grinding.
  if (SimpleAudioManager* a = audioManager.Get())
    for (AudioSource* s : {sawSFX.Get(), sparkSFX.Get()})
      if (s && a->mixer) s->outputAudioMixerGroup = a->mixer;
}

void Buzzsaw::OnEnable() {
  Stuff::OnEnable();
  if (AudioSource* s = sawSFX.Get()) s->Stop();
  if (AudioSource* s = sparkSFX.Get()) s->Stop();
  hasActivate = false;
  currentRotateSpeed = 0;
  lastHitTime = lastSparkTime = kLongAgo;
  _contacts = 0;
  if (activateOnSpawn) {
    StopAllCoroutines();
    _ramp = StartCoroutine(RunRamp(Ramp::SpawnUp));
  }
}

void Buzzsaw::OnDisable() {
  _contacts = 0;
  Stuff::OnDisable();
}

float Buzzsaw::Curve(float p) const { return Mathf::Clamp01(windUpCurve.Evaluate(Mathf::Clamp01(p))); }

void Buzzsaw::Update() {
  const float base = audioManager ? audioManager->baseVolume : 1.0f;
  if (AudioSource* s = sawSFX.Get())
    if (s->volume != base * baseSawSFXVolume) s->volume = base * baseSawSFXVolume;
  if (AudioSource* s = sparkSFX.Get())
    if (s->volume != base * baseSparkSFXVolume) s->volume = base * baseSparkSFXVolume;
  // Scaled by frame time: at 1440 degrees per second a 1/60 s frame turns the drawing 24 degrees.
  if (Transform* t = spinner.Get())
    if (currentRotateSpeed != 0)
      t->SetLocalRotation(Quaternion::AngleAxis(currentRotateSpeed * Time::deltaTime, rotateAxis) * t->LocalRotation());
  if (SpriteRenderer* b = blur.Get()) {
    // The blur ring shows the speed: none at rest, solid at full spin.
    b->color.a = maxRotateSpeed > 0 ? Mathf::Clamp01(currentRotateSpeed / maxRotateSpeed) : 0.0f;
  }
}

void Buzzsaw::UpdateBehaviour(const Touch& touch) {
  if (!gameObject()->ActiveInHierarchy() || touch.phase != TouchPhase::Moved || !cam) return;
  Vector3 p = cam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
  p.z = 0;
  transform()->SetPosition(p);
}

void Buzzsaw::ActivateBuzzsaw(bool flag) {
  if (!IsActiveAndEnabled()) {
    hasActivate = flag;
    return;
  }
  // Two ramps at once would both write the speed and pitch each frame, so the old one ends first.
  if (_ramp.IsRunning()) StopCoroutine(_ramp);
  if (flag) {
    hasActivate = true;
    _ramp = StartCoroutine(RunRamp(Ramp::SwitchUp));
  } else {
    // Stops cutting at once; the blade turns down over the ramp.
    hasActivate = false;
    _ramp = StartCoroutine(RunRamp(Ramp::Down));
  }
}

Routine Buzzsaw::RunRamp(Ramp kind) {
  if (kind != Ramp::Down)
    if (AudioSource* s = sawSFX.Get()) s->Play();
  float p = 0;
  // The floor keeps a zero wind-up time from dividing by zero; on an ordinary frame such a ramp
  // finishes in its first pass.
  const float span = std::max(windUpTime, 1e-4f);
  for (;;) {
    // With the default 0.5 s and 0.02 s frames p grows by 0.04, so the ramp takes about 25 frames;
    // halfway, the default curve gives 0.5, or 720 degrees per second.
    p += Time::deltaTime / span;
    const float k = Curve(p);
    const float f = kind == Ramp::Down ? 1 - k : k;
    currentRotateSpeed = f * maxRotateSpeed;
    if (AudioSource* s = sawSFX.Get()) s->pitch = f;
    if (p >= 1) break;
    co_await NextFrame();
  }
  if (kind == Ramp::SwitchUp) {
    if (AudioSource* s = sawSFX.Get()) s->pitch = 1;
  } else if (kind == Ramp::Down) {
    if (AudioSource* s = sawSFX.Get()) s->Stop();
    // OnCollisionExit2D returns early once the blade is off, so a blade that loses contact while
    // turning down has its grinding sound stopped here.
    StopGrinding();
  }
}

void Buzzsaw::Recycle(Vector3 pos) {
  if (activateOnSpawn) Stuff::Recycle(pos);
}

void Buzzsaw::StopGrinding() {
  if (AudioSource* s = sparkSFX.Get()) s->Stop();
}

void Buzzsaw::OnCollisionEnter2D(const Collision2D& c) {
  ++_contacts;
  Grind(c);
}

void Buzzsaw::OnCollisionStay2D(const Collision2D& c) { Grind(c); }

void Buzzsaw::OnCollisionExit2D(const Collision2D& c) {
  // Held at 0, so an exit arriving after the count was reset cannot make it negative and spoil the
  // test for touching nothing.
  _contacts = std::max(0, _contacts - 1);
  if (!Cutting()) return;
  // Off the character, or touching nothing at all: the grinding stops.
  if (IsCharacter(c) || _contacts == 0) StopGrinding();
}

void Buzzsaw::Grind(const Collision2D& c) {
  if (!Cutting()) return;
  // Started only when silent: a contact lasts many steps, and starting again each step
  // would restart the sound from its beginning every step.
  if (AudioSource* s = sparkSFX.Get())
    if (!s->IsPlaying()) s->Play();
  const float now = Time::time;
  if (now - lastSparkTime >= sparkInterval && c.ContactCount() > 0) {
    const Vector2 at = c.contacts[0].point;
    const Vector3 centre = transform()->Position();
    const Vector2 d{at.x - centre.x, at.y - centre.y};
    const float angle = std::atan2(d.y, d.x) * kRadToDeg;
    lastSparkTime = now;
    // Where the blade meets the other object, turned toward the contact.
    if (sparkFX) Pool::Spawn(sparkFX, {at.x, at.y, 0}, Quaternion::Euler(0, 0, angle));
  }
  // One timestamp serves the whole blade: with the default 0.1 s, touching three pieces at once
  // still gives one slice per 0.1 s. The time is set only when a BodyPart was found, so a contact
  // without one does not use up the slice.
  if (IsCharacter(c) && now - lastHitTime >= damageInterval) {
    if (BodyPart* part = PartOf(c)) {
      lastHitTime = now;
      part->GetDamage(damage, DamageType::BySlice);
      SawReport::CountCut(activateOnSpawn ? SawKind::Hand : SawKind::Placed);
    }
  }
}

// ---- BuzzsawHandler

int BuzzsawHandler::SawCount() const {
  int n = 0;
  for (auto& [finger, saw] : dicBuzzsaw)
    if (saw && saw->gameObject()->ActiveInHierarchy()) ++n;
  return n;
}

void BuzzsawHandler::RemoveAll() {
  for (auto& [finger, saw] : dicBuzzsaw)
    if (Buzzsaw* s = saw.Get())
      if (s->gameObject()->ActiveInHierarchy()) Stuff::Despawn(s->gameObject());
  dicBuzzsaw.clear();
}

void BuzzsawHandler::Deactivate() {
  StuffHandler::Deactivate();
  RemoveAll();
}

bool BuzzsawHandler::IsFree(const Touch& t) const {
  // SpawnSaw uses cam unchecked and relies on this test having passed.
  if (!cam || !touchManager) return false;
  if (EventSystem::IsPointerOverControl(t.fingerId) || touchManager->IsPointerOverControl()) return false;
  return !touchManager->IsPointerIntersect(cam.Get(), {t.position.x, t.position.y, 0});
}

void BuzzsawHandler::SpawnSaw(const Touch& t) {
  Vector3 p = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
  p.z = 0;
  GameObject* g = Stuff::Spawn(buzzsawPrefab, p);
  Buzzsaw* saw = g ? g->GetComponent<Buzzsaw>() : nullptr;
  if (!saw) {
    if (g) Stuff::Despawn(g);
    return;
  }
  saw->Handler = this;
  dicBuzzsaw[t.fingerId] = saw;
}

void BuzzsawHandler::Update() {
  // Saws that left some other way (the room was cleared, the bin took them).
  std::erase_if(dicBuzzsaw, [](const auto& e) { return !e.second || !e.second->gameObject()->ActiveInHierarchy(); });
  // With no touches left there is no Ended phase to react to, so saws left by cancelled fingers
  // are removed here.
  if (TouchManager::TouchCount() <= 0) {
    if (!dicBuzzsaw.empty()) RemoveAll();
    return;
  }
  for (int i = 0; i < TouchManager::TouchCount(); ++i) {
    const Touch& t = TouchManager::GetTouch(i);
    auto it = dicBuzzsaw.find(t.fingerId);
    if (t.phase == TouchPhase::Began && buzzsawPrefab && IsFree(t)) {
      // A finger id comes back after a cancelled touch whose saw stayed: that saw goes
      // first, or it would be left cutting with no finger to lift it.
      if (it != dicBuzzsaw.end()) {
        if (Buzzsaw* old = it->second.Get()) Stuff::Despawn(old->gameObject());
        dicBuzzsaw.erase(it);
      }
      SpawnSaw(t);
      // The iterator may have been erased above, and the new saw was already placed at its finger,
      // so the rest of the pass is skipped.
      continue;
    }
    if (it == dicBuzzsaw.end()) continue;
    Buzzsaw* saw = it->second.Get();
    if (!saw) continue;
    // This moves the saw in the Moved phase alone, so a lifted finger's saw goes from where it
    // last was.
    saw->UpdateBehaviour(t);
    if (t.phase == TouchPhase::Ended) {
      Stuff::Despawn(saw->gameObject());
      dicBuzzsaw.erase(it);
    }
  }
}

}  // namespace Thumperoo
