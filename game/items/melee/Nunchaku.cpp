/*
 * Lets several nunchakus live at once, up to maxNunchaku, where the other weapons' shared handler
 * allows one. Update spawns one for each free touch that begins while there is room, and records
 * it in CurNunchaku. That list holds weak entries: those gone or inactive are swept out before the
 * limit is checked. The weapon itself may have several grips; a new touch goes to the first, while
 * any of them can count as holding.
 */
#include "game/items/melee/Nunchaku.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/input/TouchManager.h"
#include "game/items/framework/RecycleBin.h"
#include "game/items/framework/StuffBehavior.h"

namespace Thumperoo {

using namespace Engine;

// ---- Nunchaku

void Nunchaku::OnBeginTouch(const Touch& touch) {
  if (!holder.empty())
    if (HoldableBehavior* grip = holder.front().Get()) grip->BeginTouch(touch);
}

void Nunchaku::StopTouch() {
  for (auto& ref : holder)
    if (HoldableBehavior* grip = ref.Get()) grip->StopTouch();
}

bool Nunchaku::Holding() const {
  for (auto& ref : holder)
    if (HoldableBehavior* grip = ref.Get(); grip && grip->Holding) return true;
  return false;
}

Vector3 Nunchaku::GripPosition() const {
  if (!holder.empty())
    if (HoldableBehavior* grip = holder.front().Get()) return grip->transform()->Position();
  return MeleeWeapon::GripPosition();
}

void Nunchaku::OnHit(const Collision2D& collision) {
  BodyPart* part = StruckPart(collision);
  // StruckPart gives null for anything but a character piece, so other collisions pass without
  // sound. The speed must exceed hitSpeed; squares are compared to save a root.
  if (!part || collision.relativeVelocity.sqrMagnitude() <= hitSpeed * hitSpeed) return;
  PlayRandom(audioHitPlonko, 1);
  Wound(part, collision);
}

// ---- NunchakuHandler

void NunchakuHandler::Inject(Container& c) {
  StuffHandler::Inject(c);
  recycleBin = c.TryResolve<RecycleBin>();
}

void NunchakuHandler::Awake() {
  StuffHandler::Awake();
  // The clamp matters because a negative limit cast to size_t would ask for an enormous
  // reservation.
  CurNunchaku.reserve(static_cast<size_t>(std::max(maxNunchaku, 0)));
  Melee::SetUpLayers();
  Melee::AddReportSection();
}

void NunchakuHandler::Start() {
  if (RecycleBin* bin = recycleBin.Get(); bin && !_listenedTo) {
    Ref<NunchakuHandler> self = this;
    _recycleListener = bin->OnRecycle.AddListener([self] {
      // Forgets the whole list when the bin fires, so nunchakus still active stop counting towards
      // the limit and Deactivate no longer reaches them.
      if (NunchakuHandler* h = self.Get()) h->CurNunchaku.clear();
    });
    _listenedTo = bin;
  }
}

void NunchakuHandler::OnDestroy() {
  if (RecycleBin* bin = _listenedTo.Get()) bin->OnRecycle.RemoveListener(_recycleListener);
}

int NunchakuHandler::LiveCount() const {
  int n = 0;
  for (auto& ref : CurNunchaku)
    if (Nunchaku* s = ref.Get(); s && s->gameObject()->ActiveInHierarchy()) ++n;
  return n;
}

bool NunchakuHandler::IsFree(const Touch& t) const {
  if (!cam) return false;
  if (EventSystem::IsPointerOverControl(t.fingerId)) return false;
  if (touchManager && touchManager->IsPointerOverControl()) return false;
  return !(touchManager && touchManager->IsPointerIntersect(cam.Get(), {t.position.x, t.position.y, 0}));
}

void NunchakuHandler::Update() {
  if (!nunchakuPrefab || !cam) return;
  for (int i = 0; i < TouchManager::TouchCount(); ++i) {
    const Touch& t = TouchManager::GetTouch(i);
    if (t.phase != TouchPhase::Began || !IsFree(t)) continue;
    // Swept here, just before the count, so that a nunchaku already back in its pool does not take
    // up a place.
    std::erase_if(CurNunchaku, [](const Ref<Nunchaku>& r) {
      Nunchaku* s = r.Get();
      return !s || !s->gameObject()->ActiveInHierarchy();
    });
    if (static_cast<int>(CurNunchaku.size()) >= maxNunchaku) continue;
    Vector3 p = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    p.z = 0;
    GameObject* g = Stuff::Spawn(nunchakuPrefab, p);
    auto* n = g ? g->GetComponent<Nunchaku>() : nullptr;
    if (!n) {
      if (g) Stuff::Despawn(g);
      continue;
    }
    n->Handler = this;
    n->SetPosition(p);
    n->OnBeginTouch(t);
    // The loop goes on after this, so two fingers landing in the same frame make two nunchakus if
    // the limit allows.
    CurNunchaku.emplace_back(n);
  }
}

void NunchakuHandler::Deactivate() {
  StuffHandler::Deactivate();
  for (auto& ref : CurNunchaku)
    if (Nunchaku* n = ref.Get(); n && n->gameObject()->ActiveInHierarchy()) Stuff::Despawn(n->gameObject());
  CurNunchaku.clear();
}

}  // namespace Thumperoo
