/*
 * Places saws on free taps and switches them from the controls on their stands. The handler turns
 * a new touch into a pooled stand and lists it, while a control passes its tap to the stand, which
 * swaps the two controls and hands the on or off order to its blade. The list is what limits the
 * number standing, so stale entries are pruned before counting, and a recycle empties it through a
 * listener added in Start and removed in OnDestroy.
 */
#include "game/items/saws/AutoBuzzsaw.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/input/TouchManager.h"
#include "game/items/framework/RecycleBin.h"
#include "game/items/saws/Buzzsaw.h"

namespace Thumperoo {

using namespace Engine;

// ---- SawControl

void SawControl::OnPointerClick(const PointerEventData&) {
  AutoBuzzsaw* s = saw.Get();
  if (!s || !s->gameObject()->ActiveInHierarchy()) return;
  if (switchesOn)
    s->Activate();
  else
    s->Deactivate();
}

// ---- AutoBuzzsaw

void AutoBuzzsaw::Awake() {
  Stuff::Awake();
  if (!buzzsaw) buzzsaw = GetComponentInChildren<Buzzsaw>(true);
}

void AutoBuzzsaw::OnEnable() {
  Stuff::OnEnable();
  // A stand back from the pool starts at rest, wherever it was dropped last time.
  if (auto* body = GetComponent<Rigidbody2D>()) {
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
  }
  ShowControls(false);
  if (audioManager && spawnSFX) audioManager->PlayerAudio(spawnSFX, kSoundVolume);
}

void AutoBuzzsaw::ShowControls(bool running) {
  if (GameObject* off = offButton.Get()) off->SetActive(running);
  if (GameObject* on = onButton.Get()) on->SetActive(!running);
}

// The blade holds the on/off state; the stand keeps no copy that could drift from it. False as
// soon as the blade is told to stop, though it is still turning down.
bool AutoBuzzsaw::Running() const {
  Buzzsaw* b = buzzsaw.Get();
  return b && b->Activating();
}

void AutoBuzzsaw::Activate() {
  if (audioManager && activateSFX) audioManager->PlayerAudio(activateSFX, kSoundVolume);
  ShowControls(true);
  if (Buzzsaw* b = buzzsaw.Get()) b->ActivateBuzzsaw(true);
}

void AutoBuzzsaw::Deactivate() {
  ShowControls(false);
  if (Buzzsaw* b = buzzsaw.Get()) b->ActivateBuzzsaw(false);
  if (audioManager && activateSFX) audioManager->PlayerAudio(activateSFX, kSoundVolume);
}

// ---- AutoBuzzsawHandler

void AutoBuzzsawHandler::Inject(Container& c) {
  StuffHandler::Inject(c);
  recycleBin = c.TryResolve<RecycleBin>();
}

void AutoBuzzsawHandler::Awake() {
  StuffHandler::Awake();
  // A negative limit is raised to 0 first, since cast to size_t it would ask for an enormous
  // reservation.
  CurBuzzsaw.reserve(static_cast<size_t>(std::max(maxBuzzsaw, 0)));
}

void AutoBuzzsawHandler::Start() {
  RecycleBin* bin = recycleBin.Get();
  if (!bin) return;
  Ref<AutoBuzzsawHandler> self = this;
  // The callback holds a handle to the handler, not a bare pointer, so it does nothing once the
  // handler is gone.
  _recycleListener = bin->OnRecycle.AddListener([self] {
    if (AutoBuzzsawHandler* h = self.Get()) h->CurBuzzsaw.clear();
  });
}

void AutoBuzzsawHandler::OnDestroy() {
  if (RecycleBin* bin = recycleBin.Get()) bin->OnRecycle.RemoveListener(_recycleListener);
}

int AutoBuzzsawHandler::LiveCount() const {
  return static_cast<int>(std::count_if(CurBuzzsaw.begin(), CurBuzzsaw.end(), [](const Ref<AutoBuzzsaw>& s) {
    return s && s->gameObject()->ActiveInHierarchy();
  }));
}

bool AutoBuzzsawHandler::IsFree(const Touch& t) const {
  // Also guards Update, which uses cam unchecked once a touch has passed this test.
  if (!cam || !touchManager) return false;
  if (EventSystem::IsPointerOverControl(t.fingerId) || touchManager->IsPointerOverControl()) return false;
  return !touchManager->IsPointerIntersect(cam.Get(), {t.position.x, t.position.y, 0});
}

void AutoBuzzsawHandler::Update() {
  if (!autoBuzzsawPrefab) return;
  for (int i = 0; i < TouchManager::TouchCount(); ++i) {
    const Touch& t = TouchManager::GetTouch(i);
    if (t.phase != TouchPhase::Began || !IsFree(t)) continue;
    // Pruned per touch, so saws placed earlier in this frame count too: with a limit of 2 and one
    // standing, two fingers landing together add one saw.
    std::erase_if(CurBuzzsaw, [](const Ref<AutoBuzzsaw>& s) { return !s || !s->gameObject()->ActiveInHierarchy(); });
    if (static_cast<int>(CurBuzzsaw.size()) >= maxBuzzsaw) continue;
    Vector3 p = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    p.z = 0;
    GameObject* g = Stuff::Spawn(autoBuzzsawPrefab, p);
    AutoBuzzsaw* saw = g ? g->GetComponent<AutoBuzzsaw>() : nullptr;
    if (!saw) {
      if (g) Stuff::Despawn(g);
      continue;
    }
    saw->Handler = this;
    CurBuzzsaw.push_back(saw);
  }
}

}  // namespace Thumperoo
