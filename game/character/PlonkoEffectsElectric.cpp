// The character's effect operations for electric items: the shock with its damage
// ticks, the lingering twitch and the buzz.
#include "game/character/PlonkoController.h"

#include "engine/audio/AudioSource.h"
#include "game/frame/Utilities.h"

namespace Thumperoo {

using namespace Engine;

// Shocks the character in stages: the pieces take damage ticks and shake until a timer runs out,
// then either everything stops or a linger adds a short twitch, a pause and a longer twitch, with
// no new damage ticks. The shock and each twitch raise IsBeingElectrocuted; StopElectrocution and
// LingerEnd lower it. The timers are coroutines kept in handles, so a new stage can cancel the one
// it replaces.
void PlonkoController::StopElectrocution(bool stopSFX) {
  IsBeingElectrocuted = false;
  if (stopSFX)
    if (AudioSource* s = rig.electrocuteSource.Get()) s->Stop();
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) p->StopElectrocution();
}

void PlonkoController::ElectrocutePlonko(int damagePerTick, DamageType damageType, float damageInterval,
                                         float duration, float strength, int vibrato) {
  if (_dead) {
    StopElectrocution(true);
    return;
  }
  IsBeingElectrocuted = true;
  // A buzz that is still playing is left to finish, so repeated calls don't restart it.
  if (AudioSource* s = rig.electrocuteSource.Get())
    if (!s->IsPlaying())
      if (auto* clip = CustomExtensions::GetRandomElement(rig.electrocuteSFX)) {
        s->loop = false;
        s->clip = *clip;
        s->Play();
      }
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) {
      p->TakeElectrocuteDamage(damagePerTick, damageType, damageInterval);
      p->ElectrocuteBodyPart(duration, strength, vibrato);
    }
}

void PlonkoController::ElectrocutePlonkoForSeconds(float shockDuration, bool linger, int damagePerTick,
                                                   DamageType damageType, float damageInterval, float duration,
                                                   float strength, int vibrato) {
  StopElectrocution(true);
  ElectrocutePlonko(damagePerTick, damageType, damageInterval, duration, strength, vibrato);
  // An earlier shock's timer or linger would call StopElectrocution partway through this shock, so
  // both are cancelled before the new timer starts.
  if (_shockTimer.IsRunning()) StopCoroutine(_shockTimer);
  if (_linger.IsRunning()) StopCoroutine(_linger);
  if (IsActiveAndEnabled()) _shockTimer = StartCoroutine(ShockTimer(shockDuration, linger));
}

Routine PlonkoController::ShockTimer(float shockDuration, bool linger) {
  co_await Waits::Seconds(shockDuration);
  // The character can die during the wait; the linger is then dropped even if it was asked for.
  if (_dead)
    StopElectrocution(true);
  else if (linger)
    PlayLingerRoutine(0.8f);
  else
    StopElectrocution(true);
}

void PlonkoController::LingerElectrocution(float duration, float strength, int vibrato) {
  if (_dead) {
    StopElectrocution(true);
    return;
  }
  Debug::Log("Linger");
  IsBeingElectrocuted = true;
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) p->ElectrocuteBodyPart(duration, strength, vibrato);
  // An end timer left over from the short twitch would lower the flag in the middle of the long
  // one.
  if (_lingerEnd.IsRunning()) StopCoroutine(_lingerEnd);
  if (IsActiveAndEnabled()) _lingerEnd = StartCoroutine(LingerEnd(duration));
}

Routine PlonkoController::LingerEnd(float duration) {
  co_await Waits::Seconds(duration);
  IsBeingElectrocuted = false;
}

void PlonkoController::PlayLingerRoutine(float lingerDuration) {
  if (_linger.IsRunning()) StopCoroutine(_linger);
  if (IsActiveAndEnabled()) _linger = StartCoroutine(LingerRoutine(lingerDuration));
}

// Pauses 0.12 seconds, twitches for 0.12, pauses another 0.12, then twitches for the full linger.
// With the 0.8 that ShockTimer passes, that makes 1.16 seconds.
Routine PlonkoController::LingerRoutine(float lingerDuration) {
  StopElectrocution(false);
  if (AudioSource* s = rig.electrocuteSource.Get())
    if (auto* clip = CustomExtensions::GetRandomElement(rig.electrocuteSFX)) s->PlayOneShot(*clip);
  co_await Waits::Seconds(0.12f);
  LingerElectrocution(0.12f, 0.1f, 5);
  co_await Waits::Seconds(0.12f);
  StopElectrocution(false);
  co_await Waits::Seconds(0.12f);
  LingerElectrocution(lingerDuration, 0.1f, 5);
  co_await Waits::Seconds(lingerDuration);
  if (AudioSource* s = rig.electrocuteSource.Get()) s->Stop();
}

}  // namespace Thumperoo
