/*
 * Dresses the ropes and keeps their lines attached to moving ends. PlonkoRope applies one skin to
 * the couplings, anchors and strand textures together, while each RopeLine redraws its own line
 * from the current positions of its two ends.
 */
#include "game/character/PlonkoRope.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace Thumperoo {

using namespace Engine;

void PlonkoRope::ChangeRopeSkin(const std::string& id) {
  if (ropeSkins.empty()) return;
  const RopeSkin* chosen = &ropeSkins.front();
  for (const auto& s : ropeSkins)
    if (s.IDSkin == id) chosen = &s;
  for (auto& c : couplings)
    if (SpriteRenderer* r = c.Get()) r->sprite = chosen->SpriteCoupling;
  for (auto& a : anchors)
    if (SpriteRenderer* r = a.Get()) r->sprite = chosen->SpriteAnchor;
  // A skin without a strand texture still changes the couplings and anchors, but the lines keep
  // the strand they have.
  if (chosen->ropeTexture.empty()) return;
  for (auto& l : lines)
    if (LineRenderer* r = l.Get()) r->GetMaterial().mainTexture = chosen->ropeTexture;
}

void PlonkoRope::SetPositionConstrains(bool enable) {
  for (auto& c : positionConstraints)
    if (PositionConstraint* p = c.Get()) p->SetConstraintActive(enable);
}

void RopeLine::Awake() {
  if (!line) line = GetComponent<LineRenderer>();
}

void RopeLine::Refresh() {
  LineRenderer* l = line.Get();
  Transform* a = from.Get();
  Transform* b = to.Get();
  // If either end is gone, the line stays as it was last drawn.
  if (!l || !a || !b) return;
  if (l->PositionCount() != 2) l->SetPositionCount(2);
  l->SetPosition(0, a->Position());
  l->SetPosition(1, b->Position());
  // The strand repeats about once a unit, a whole number of times, so it never looks
  // stretched or squashed however long the rope is.
  const float repeats = std::max(1.0f, std::round(Vector3::Distance(a->Position(), b->Position())));
  Material& m = l->GetMaterial();
  if (m.MainTextureScale().x != repeats) m.SetMainTextureScale({repeats, 1});
}

}  // namespace Thumperoo
