#pragma once
// Small steps the explosives share: a pooled body put back at rest, a random clip of a
// list, the tag and layer of what a collision met.
#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
class AudioSource;
class Rigidbody2D;
struct Collision2D;
}  // namespace Engine

namespace Thumperoo {

class SimpleAudioManager;

namespace Explosive {

// Dynamic and still: a body used again keeps nothing of its last flight.
void ResetBody(Engine::Rigidbody2D* body);
// One clip of the list at random through the audio service; nothing for an empty list.
void PlayRandom(SimpleAudioManager* audio, const std::vector<std::shared_ptr<Engine::AudioClip>>& clips,
                float volume = 1);
// An item's own source played as the audio service plays: through its mixer, at its base
// volume (so the settings' mute holds), `volume` of that.
void Route(Engine::AudioSource* source, SimpleAudioManager* audio, float volume = 1);
// The other object of the collision carries the tag.
bool Met(const Engine::Collision2D& c, const char* tag);
// The other collider's object is on that layer.
bool MetLayer(const Engine::Collision2D& c, int layer);

}  // namespace Explosive

}  // namespace Thumperoo
