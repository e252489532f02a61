/*
 * Runs the recycle bin: pointer presses drive a small state machine, and recycling sends the items
 * and the character to the bin. Update() classifies each press and either passes it to OnTap() or
 * closes a ready bin. Idle becomes Ready only when the opening turn completes, Ready becomes
 * Recycling on the next tap, and a timer leads back to Ready. Tweens on the bin and its lid are
 * killed before new ones start, so two turns do not pull on one transform.
 */
#include "game/items/framework/RecycleBin.h"

#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/PlonkoController.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffManager.h"

namespace Thumperoo {

using namespace Engine;

void RecycleBin::Inject(Container& c) {
  plonko = c.TryResolve<PlonkoController>();
  audioManager = c.TryResolve<SimpleAudioManager>();
}

void RecycleBin::Awake() { cam = Camera::Main(); }

void RecycleBin::Start() {
  Camera* c = cam.Get();
  if (!c) return;
  Vector3 p = transform()->Position();
  // Only x is taken from the screen edge; the height set by Build() stays. With the edge at x 8,
  // the corner lands at 7.7.
  float rightEdge = c->ViewportToWorldPoint({1, 0.5f, -c->transform()->Position().z}).x;
  transform()->SetPosition({rightEdge - kEdgeMargin, p.y, 0});
}

void RecycleBin::OnTap() {
  switch (state) {
    case RecycleBinState::Idle:
      Open();
      break;
    case RecycleBinState::Ready:
      RecycleEverything();
      break;
    case RecycleBinState::Recycling:
      break;
  }
}

void RecycleBin::Update() {
  int down = PointerDown();
  // Only a Ready bin closes. A press elsewhere while it is still opening or recycling changes
  // nothing.
  if (down == 1) OnTap();
  else if (down == 0 && state == RecycleBinState::Ready) Close();
}

int RecycleBin::PointerDown() const {
  if (!Input::GetMouseButtonDown(0)) return -1;
  // A press on a screen control counts as elsewhere, so it also closes a ready bin.
  if (EventSystem::IsPointerOverControl()) return 0;
  Camera* c = cam.Get();
  // Without a camera the press cannot be placed in the room, so it counts as no press and the bin
  // keeps its state.
  if (!c) return -1;
  Vector3 world = c->ScreenToWorldPoint(Input::mousePosition);
  // The room's wall overlaps the bin's edge: the bin counts wherever it is among the hits.
  for (Collider2D* hit : Physics2D::OverlapPointAll(Vector2(world)))
    if (hit->gameObject() == gameObject()) return 1;
  return 0;
}

void RecycleBin::Open() {
  Tweens::KillTarget(transform());
  if (Transform* l = lid.Get()) {
    Tweens::KillTarget(l);
    Tweens::RotateLocalZ(l, kLidOpenAngle, kTurnDuration).WithEase(Ease::OutBack);
  }
  // The state stays Idle during the turn, so a tap in that half second restarts the opening and
  // cannot recycle yet. The Ref lets the callback notice a bin that is gone by then.
  Ref<RecycleBin> self = this;
  Tweens::RotateZ(transform(), kOpenAngle, kTurnDuration).OnComplete([self] {
    if (auto* bin = self.Get(); bin && bin->state == RecycleBinState::Idle) bin->state = RecycleBinState::Ready;
  });
}

void RecycleBin::Close() {
  state = RecycleBinState::Idle;
  Tweens::KillTarget(transform());
  Tweens::RotateZ(transform(), 0, kTurnDuration);
  if (Transform* l = lid.Get()) {
    Tweens::KillTarget(l);
    Tweens::RotateLocalZ(l, 0, kTurnDuration);
  }
}

void RecycleBin::RecycleEverything() {
  Vector3 binPos = transform()->Position();
  // A child and its parent item must not both go back to the pool: each root once.
  std::unordered_set<uint32_t> handled;
  // ActiveStuffs() returns a copy, so the loop stays valid if items leave the active list while it
  // runs.
  for (auto& ref : Stuff::ActiveStuffs()) {
    Stuff* s = ref.Get();
    if (!s || s->gameObject()->IsDestroyPending()) continue;
    Stuff* root = Stuff::RootOf(s);
    // insert reports false for a root already seen. A parent item with two child items appears
    // three times in the list but is recycled once.
    if (!handled.insert(root->GetInstanceId().index).second) continue;
    root->Recycle(binPos);
  }
  if (PlonkoController* p = plonko.Get()) p->Recycle(Vector2(binPos), kPlonkoReturnDelay);
  if (SimpleAudioManager* a = audioManager.Get(); a && audioRecycle) a->PlayerAudio(audioRecycle);
  OnRecycle.Invoke();
  state = RecycleBinState::Recycling;
  StartCoroutine(ReadyAgainAfter(kRecyclingTime));
}

Routine RecycleBin::ReadyAgainAfter(float seconds) {
  co_await Wait(seconds);
  // Checked again after the wait, so the timer does not overwrite a state set in the meantime.
  if (state == RecycleBinState::Recycling) state = RecycleBinState::Ready;
}

void RecycleBin::RemoveAllStuffs() {
  OnRecycle.Invoke();
  // Items for which the function returns true are kept. The bin's own state and angle are not
  // touched.
  StuffManager::ClearStuffs(nullptr, [](Stuff* s) { return s->StaysOnPlainClearing(); });
}

RecycleBin* RecycleBin::Build(float y) {
  // The object sits on the bin's bottom-right corner, which it tilts about, so the bin
  // leans into the room and stays whole on screen, lid and all.
  constexpr Vector2 kBin{1.2f, 1.5f};  // the body's art, in units
  auto* g = GameObject::Create("RecycleBin");
  // Half the body height is taken off because the object is the bottom corner: for y 2 it stands
  // at 1.25. Start() replaces the x of 0.
  g->transform()->SetPosition({0, y - kBin.y / 2, 0});
  const Vector3 centre{-kBin.x / 2, kBin.y / 2, 0};
  auto* body = GameObject::Create("Bin", g->transform());
  body->transform()->SetLocalPosition(centre);
  auto* sr = body->AddComponent<SpriteRenderer>(Sprite::Load("art/ui/recycle_bin.svg"));
  sr->SetSortingLayerName("Foreground");
  sr->sortingOrder = 50;
  // The lid's pivot is its hinge; it sits on the bin's hinge point.
  auto* lidObject = GameObject::Create("Lid", g->transform());
  lidObject->transform()->SetLocalPosition(centre + Vector3(0.56f, 0.62f, 0));
  auto* lr = lidObject->AddComponent<SpriteRenderer>(Sprite::Load("art/ui/recycle_bin_lid.svg", {0.912f, 0.159f}));
  lr->SetSortingLayerName("Foreground");
  lr->sortingOrder = 51;
  // The whole drawing takes the tap, the lid on top included.
  constexpr float kLidRise = 0.36f;
  auto* box = g->AddComponent<BoxCollider2D>();
  box->SetSize({kBin.x, kBin.y + kLidRise});
  // The box grows upward only. Its height is 1.5 + 0.36 = 1.86 and its middle 0.75 + 0.18 = 0.93,
  // so the lower edge stays at 0.
  box->SetOffset({centre.x, centre.y + kLidRise / 2});
  box->SetIsTrigger(true);
  auto* bin = g->AddComponent<RecycleBin>();
  bin->lid = lidObject->transform();
  bin->col = box;
  bin->audioRecycle = AudioClip::Load("sounds/item/recycle.ogg");
  return bin;
}

}  // namespace Thumperoo
