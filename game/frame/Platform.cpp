/*
 * Connects the engine's separate libraries by handing them callbacks. The subsystems are installed
 * first; then the event system gets its pointer source and world raycaster, particles get a
 * collision query, the UI gets size lookups, and animation clips get setters for sprite, colour
 * and fade. The static functions here are those callbacks, called by the libraries later on.
 */
#include "game/frame/Platform.h"

#include <vector>

#include "engine/anim/AnimationBindings.h"
#include "engine/async/Routine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PictureCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/services/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"

namespace Thumperoo {

using namespace Engine;

static std::vector<PointerSample> PointerSamples() {
  std::vector<PointerSample> out;
  // The mouse is reported under pointer id 0, the same id as the first finger. The hover sample is
  // added only when no touch uses that id, so one pointer is not sampled twice in a frame.
  bool fingerZero = false;
  for (const Touch& t : Input::touches()) {
    // The phase is converted by number, so Touch's phases and PointerPhase must keep matching
    // values.
    out.push_back({t.fingerId, static_cast<PointerPhase>(static_cast<int>(t.phase)), t.position});
    fingerZero = fingerZero || t.fingerId == 0;
  }
  // A mouse that is not pressed still hovers over controls.
  if (!fingerZero && !Application::options.headless)
    out.push_back({0, PointerPhase::Hover, Vector2(Input::mousePosition)});
  return out;
}

// Returns nullptr without a main camera, without a hit, or when the collider behind the hit no
// longer exists.
static GameObject* WorldObjectAt(Vector2 screen) {
  Camera* cam = Camera::Main();
  if (!cam) return nullptr;
  RaycastHit2D hit = Physics2D::GetRayIntersection(cam->ScreenPointToRay(screen));
  if (!hit) return nullptr;
  Collider2D* c = hit.collider.Get();
  return c ? c->gameObject() : nullptr;
}

// Sweeps a circle of the particle's radius along its movement, so a fast particle cannot skip over
// a thin collider between two positions. The out value is written only when the result is true.
static bool ParticleHits(Vector2 from, Vector2 to, float radius, int mask, ParticleHit& out) {
  Vector2 d = to - from;
  float len = d.magnitude();
  // Guards the division below, which turns the movement into a unit direction. A move of (3, 4)
  // has length 5 and direction (0.6, 0.8).
  if (len < 1e-6f) return false;
  RaycastHit2D hit = Physics2D::CircleCast(from, radius, d / len, len, mask);
  if (!hit) return false;
  // The centroid is the circle's centre at contact, not the touched point, so a particle put there
  // rests against the surface instead of sinking in by its radius.
  out.point = hit.centroid;
  out.normal = hit.normal;
  out.collider = hit.collider.Get();
  return true;
}

void InstallPlatform() {
  // A window start keeps its full-screen pictures in the data folder; headless runs (tests
  // among them) leave their folders as they found them.
  if (!Application::options.headless)
    if (const std::string dir = Prefs::Directory(); !dir.empty()) PictureCache::SetDirectory(dir + "/pictures");
  Routines::Install();
  Tweens::Install();
  Physics2D::Install();
  Input::Install();
  Audio::Install();
  EventSystem::SetPointerSource(PointerSamples);
  EventSystem::SetWorldRaycaster(WorldObjectAt);
  ParticleSystem::collisionQuery = ParticleHits;
  ParticleSystem::gravity = Physics2D::Gravity();
  // A sprite that fails to load or is marked missing reports a default Vector2 as its size.
  Image::spriteSizeProvider = [](const std::string& path) {
    auto s = Sprite::Load(path);
    return s && !s->IsMissing() ? s->SourceSize() : Vector2();
  };
  Text::measure = [](const std::string& text, float size, bool bold) { return TextCache::Measure(text, size, bold); };
  AnimationBindings::RegisterString("sprite", [](GameObject& g, const std::string& path) {
    if (auto* sr = g.GetComponent<SpriteRenderer>()) sr->SetSprite(path);
  });
  // The getter returns no value for an object without a SpriteRenderer, and the setter leaves such
  // an object alone.
  AnimationBindings::RegisterColor(
      "color",
      [](GameObject& g) -> std::optional<Color> {
        if (auto* sr = g.GetComponent<SpriteRenderer>()) return sr->color;
        return std::nullopt;
      },
      [](GameObject& g, const Color& c) {
        if (auto* sr = g.GetComponent<SpriteRenderer>()) sr->color = c;
      });
  AnimationBindings::RegisterFloat("_fade", [](GameObject& g, float v) {
    if (auto* sr = g.GetComponent<SpriteRenderer>()) sr->GetMaterial().SetFloat("_fade", v);
  });
}

}  // namespace Thumperoo
