/*
 * Counts a stick down and sets off its explosion behaviour at zero. Update owns the count and the
 * display, while a coroutine plays the tick on its own one-second clock. OnEnable starts both
 * afresh from countdownTime, and OnDisable stops the coroutine.
 */
#include "game/items/explosives/Dynamite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Text.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/items/framework/ExplodableBehavior.h"

namespace Thumperoo {

using namespace Engine;

void Dynamite::Format(float seconds, char (&out)[8]) {
  // Written as a negation so that NaN becomes 0 as well as negative values.
  if (!(seconds > 0)) seconds = 0;
  // Capped at 99 before the cast to keep two digits. Fractions are cut, not rounded: 3.256 shows
  // as "03:25".
  const int whole = std::clamp(static_cast<int>(std::min(seconds, 99.0f)), 0, 99);
  const int hundredths = std::clamp(static_cast<int>((seconds - static_cast<float>(whole)) * 100.0f), 0, 99);
  std::snprintf(out, sizeof out, "%02d:%02d", whole, hundredths);
}

void Dynamite::Awake() {
  Stuff::Awake();
  if (!explosion) explosion = GetComponent<ExplodableBehavior>();
  if (!rgbody) rgbody = GetComponent<Rigidbody2D>();
}

void Dynamite::OnEnable() {
  Stuff::OnEnable();
  // A stick used again lies still where it is put, whatever its last life threw it into.
  if (Rigidbody2D* b = rgbody.Get()) {
    b->SetVelocity({0, 0});
    b->SetAngularVelocity(0);
  }
  ticking = StartCoroutine(Tick());
  remainTime = static_cast<float>(countdownTime);
  Show();
  if (ParticleSystem* spark = fuseSpark.Get()) spark->Play();
}

void Dynamite::OnDisable() {
  if (ticking.IsRunning()) StopCoroutine(ticking);
  remainTime = static_cast<float>(countdownTime);
  if (ParticleSystem* spark = fuseSpark.Get()) spark->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  Stuff::OnDisable();
}

Routine Dynamite::Tick() {
  // The count never drops below zero, so this ticks until the stick goes off or leaves.
  do {
    co_await Waits::Seconds(1);
    if (audioManager && audioCountdown) audioManager->PlayerAudio(audioCountdown);
  } while (remainTime >= 0);
}

void Dynamite::Show() {
  if (TextMesh* t = txtCountdown.Get()) {
    char text[8];
    Format(remainTime, text);
    t->text = text;
  }
}

void Dynamite::Update() {
  if (Time::frameCount % kFramesPerShow != 0) return;
  // Runs on one frame in five, so it takes off five frames' worth of time: at 0.02 seconds a
  // frame, 0.1 each run.
  remainTime = Mathf::Clamp(remainTime - kFramesPerShow * Time::deltaTime, 0.0f, static_cast<float>(countdownTime));
  Show();
  if (remainTime <= 0)
    if (ExplodableBehavior* e = explosion.Get()) e->Explode();
}

}  // namespace Thumperoo
