/*
 * Stateless helpers that check for a missing body, source, audio service or collided object first,
 * so callers can pass a Ref's Get() straight in.
 */
#include "game/items/explosives/Explosive.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "game/audio/SimpleAudioManager.h"

namespace Thumperoo::Explosive {

using namespace Engine;

void ResetBody(Rigidbody2D* body) {
  if (!body) return;
  body->SetBodyType(RigidbodyType2D::Dynamic);
  body->SetVelocity({0, 0});
  body->SetAngularVelocity(0);
}

void PlayRandom(SimpleAudioManager* audio, const std::vector<std::shared_ptr<AudioClip>>& clips, float volume) {
  if (!audio || clips.empty()) return;
  audio->PlayerAudio(clips[Random::Range(0, static_cast<int>(clips.size()))], volume);
}

void Route(AudioSource* source, SimpleAudioManager* audio, float volume) {
  if (!source) return;
  if (audio) {
    source->outputAudioMixerGroup = audio->mixer;
    // A base volume of 0.5 and a volume of 0.8 give 0.4. The product is taken once, so a later
    // change of the base volume needs another call.
    source->volume = audio->baseVolume * volume;
  } else {
    source->volume = volume;
  }
}

bool Met(const Collision2D& c, const char* tag) {
  GameObject* o = c.gameObject();
  return o && o->CompareTag(tag);
}

bool MetLayer(const Collision2D& c, int layer) {
  GameObject* o = c.gameObject();
  // A negative layer matches nothing.
  return o && layer >= 0 && o->Layer() == layer;
}

}  // namespace Thumperoo::Explosive
