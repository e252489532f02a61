#include "game/items/melee/Sickle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/character/BodyPart.h"
#include "game/character/JointPart.h"
#include "game/character/PlonkoController.h"

namespace Thumperoo {

using namespace Engine;

namespace {
// Whether a marionette holds the piece by its strings: such a piece is not stuck into.
// The game has no marionette yet, so no piece carries one; when it comes, the piece
// answers here.
bool CarriesMarionette(const BodyPart&) { return false; }
}  // namespace

BodyPart* Sickle::StuckIn() const { return _isSticked ? _bodyPart.Get() : nullptr; }

bool Sickle::NailContains(Vector2 point) const {
  CircleCollider2D* nail = _nailBodyPartCol.Get();
  if (!nail) return false;
  Transform* t = nail->transform();
  const Vector2 offset = nail->Offset();
  const Vector3 centre = t->TransformPoint({offset.x, offset.y, 0});
  const Vector3 scale = t->LossyScale();
  const float r = nail->Radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
  return (Vector2(centre) - point).sqrMagnitude() <= r * r;
}

void Sickle::OnHit(const Collision2D& collision) {
  BodyPart* part = StruckPart(collision);
  // A stuck sickle ignores the character until it lets go.
  if (!part || _isSticked) return;
  magnitudeVelocity = collision.relativeVelocity.magnitude();
  _bodyPart = part;
  Rigidbody2D* partBody = collision.rigidbody.Get();
  if (partBody && NailContains(Vector2(part->transform()->Position())) && part->Linked() &&
      part->BodyPartType() != BodyPartType::Body && !CarriesMarionette(*part)) {
    Stick(part, partBody);
  } else if (magnitudeVelocity >= static_cast<float>(_minThreshold)) {
    Wound(part, collision);
  }
}

void Sickle::Stick(BodyPart* part, Rigidbody2D* partBody) {
  HingeJoint2D* nail = _jointNail.Get();
  if (!nail) return;
  Play(_throwSound, 1);
  nail->SetConnectedBody(partBody);
  nail->SetEnabled(true);
  if (PlonkoController* p = plonko.Get())
    if (JointPart* joints = p->JointPart()) joints->SwitchBodyJoint(part, false);
  _isSticked = true;
  _allowToBreak = false;
  Ref<Sickle> self = this;
  _allowTimer.Kill();
  _allowTimer = Tweens::CallAfter(
      _minTimeAllowToBreak,
      [self] {
        if (Sickle* s = self.Get(); s && s->_isSticked) s->_allowToBreak = true;
      },
      true);
}

void Sickle::Update() {
  if (!_isSticked || !_allowToBreak) return;
  HingeJoint2D* nail = _jointNail.Get();
  if (!nail || nail->ReactionForce().magnitude() < _breakForceThreshold) return;
  Tear();
}

void Sickle::Tear() {
  Ref<BodyPart> part = _bodyPart;
  // Cleared first: a torn head kills, and the death takes this sickle out of the room.
  Unnail();
  _bodyPart = nullptr;
  BodyPart* p = part.Get();
  if (!p) return;
  p->Separate();
  if (p->BodyPartType() == BodyPartType::Head)
    if (PlonkoController* c = plonko.Get()) c->Die(DamageType::ByMelee);
}

void Sickle::Unnail() {
  _allowTimer.Kill();
  if (HingeJoint2D* nail = _jointNail.Get()) {
    nail->SetEnabled(false);
    nail->SetConnectedBody(nullptr);
  }
  _isSticked = false;
  _allowToBreak = false;
}

void Sickle::Release() {
  if (!_isSticked) return;
  BodyPart* part = _bodyPart.Get();
  Unnail();
  // The piece hung loosely while the point was in it; it goes back on its weld.
  if (part && part->Linked())
    if (PlonkoController* p = plonko.Get())
      if (JointPart* joints = p->JointPart()) joints->SwitchBodyJoint(part, true);
}

void Sickle::OnDisable() {
  Release();
  _bodyPart = nullptr;
  magnitudeVelocity = 0;
  GripWeapon::OnDisable();
}

void Sickle::Describe(nlohmann::ordered_json& out) const {
  BodyPart* part = StuckIn();
  out["stuckIn"] = part ? nlohmann::ordered_json(ToString(part->BodyPartType())) : nlohmann::ordered_json();
  out["tearable"] = _allowToBreak;
}

}  // namespace Thumperoo
