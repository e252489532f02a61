/*
 * Keeps a skin's extra objects in step with the skin and tilts a hat on head hits. BaseSkin
 * switches its components together, while SkinArmor switches its hat and, from Update, subscribes
 * to plonko's damage event. A head hit then replaces any running tilt with a tween to a randomly
 * picked z angle.
 */
#include "game/character/Skins.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"

namespace Thumperoo {

using namespace Engine;

void BaseSkin::Show(bool shown) {
  for (auto& c : components)
    if (GameObject* g = c.Get()) g->SetActive(shown);
}

void SkinArmor::OnEnable() {
  if (GameObject* h = hat.Get()) h->SetActive(true);
}

void SkinArmor::OnDisable() {
  if (GameObject* h = hat.Get()) h->SetActive(false);
}

void SkinArmor::Update() {
  // Listens from its first frame, once.
  if (_listenedTo || !plonko) return;
  _listenedTo = plonko;
  // Event::Invoke runs a copy of its listeners, so this one can still be called after
  // RemoveListener within the same raise. The Ref is checked on each call instead of holding a
  // bare this.
  Ref<SkinArmor> self = this;
  _listener = plonko->OnGetDamage.AddListener([self](BodyPart* part, DamageType type) {
    if (SkinArmor* a = self.Get()) a->OnHit(part, type);
  });
}

void SkinArmor::OnDestroy() {
  if (PlonkoController* p = _listenedTo.Get()) p->OnGetDamage.RemoveListener(_listener);
  _tilt.Kill();
}

void SkinArmor::OnHit(BodyPart* part, DamageType) {
  if (!part || part->bodyPartType != BodyPartType::Head) return;
  GameObject* h = hat.Get();
  if (!h) return;
  Vector3 pose{};
  // Results 1 and 2 pick an offset; otherwise pose stays zero and the hat turns back to z 0.
  switch (Random::Range(0, 3)) {
    case 1:
      pose = hatOffset[0];
      break;
    case 2:
      pose = hatOffset[1];
      break;
    default:
      break;
  }
  _tilt.Kill();
  // The shortest way round: a local z rotation tween takes it.
  _tilt = Tweens::RotateLocalZ(h->transform(), pose.z, kTiltDuration);
}

}  // namespace Thumperoo
