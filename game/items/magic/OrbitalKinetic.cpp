/*
 * Runs a repeating attack: a series of aimed rockets, then one heavy strike, after which the cycle
 * starts again. The ShootRocket coroutine sets the pace and shares isShootting with the rockets:
 * it raises the flag for each shot, and the rocket's landing lowers it through FireRocketFinish.
 * Rockets and strike are both OSRocket objects, told apart by kineticType, which fly by tween and
 * do their damage in Arrive. The strike's landing calls FireOKFinish, which resets the state and
 * starts the next coroutine. The remaining classes let the player drag an object sideways and let
 * the handler spawn the weapon and report on it.
 */
#include "game/items/magic/OrbitalKinetic.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/audio/CameraShaker.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Report.h"
#include "game/items/framework/ItemPanel.h"
#include "game/items/framework/StuffManager.h"
#include "game/items/magic/UIOrbitalKinetic.h"

namespace Thumperoo {

using namespace Engine;

// The event is created on the first call and kept for the life of the process. The reset callback
// empties its listeners rather than deleting it, so references already handed out stay valid.
Event<int>& OrbitalKinetic::onRocketShoot() {
  static auto* event = [] {
    auto* e = new Event<int>();
    Application::AddResetCallback([e] { e->Clear(); });
    return e;
  }();
  return *event;
}

void OrbitalKinetic::Awake() {
  Stuff::Awake();
  if (!plonko) plonko = FindObjectOfType<PlonkoController>(true);
}

void OrbitalKinetic::OnEnable() {
  // Cleared before the coroutine starts, since it reads both. A weapon disabled in mid-shot leaves
  // isShootting true, and the new cycle would wait on it without end.
  currentShoot = 0;
  isShootting = false;
  StartSequence();
  if (auto* host = IItemPanelHost::Host()) host->ShowOrbitalKineticUI();
  if (StuffManager* m = StuffManager::Instance.Get()) m->RemoveAllStuffs(this, true);
  if (GameObject* l = laserGroup.Get()) l->SetActive(false);
  Stuff::OnEnable();
}

void OrbitalKinetic::OnDisable() {
  OnReset();
  if (UIOrbitalKinetic* panel = UIOrbitalKinetic::Instance.Get()) panel->OnReset();
  if (auto* host = IItemPanelHost::Host()) host->HideOrbitalKineticUI();
  Stuff::OnDisable();
}

void OrbitalKinetic::StartSequence() {
  // The check matters when a strike lands after the weapon was disabled: FireOKFinish still comes
  // here, and no cycle should start then.
  if (IsActiveAndEnabled()) _sequence = StartCoroutine(ShootRocket());
}

// A missing character or head counts as not alive, so the sequence waits instead of firing at
// nothing.
bool OrbitalKinetic::PlonkoAlive() const {
  PlonkoController* p = plonko.Get();
  BodyPart* head = p ? p->Head() : nullptr;
  return head && head->CurHP() > 0 && !p->IsDead();
}

Routine OrbitalKinetic::ShootRocket() {
  co_await WaitUntil([this] { return PlonkoAlive(); });
  co_await Wait(shotGap);
  while (currentShoot < maxRocketShoot) {
    // Holds the next shot until the previous rocket has landed or has failed to spawn; on the
    // first pass the flag is already false.
    co_await WaitUntil([this] { return !isShootting; });
    co_await Wait(shotGap);
    // A character killed meanwhile (by a rocket, or another item) is not shot at: the
    // cycle holds until it lives again.
    co_await WaitUntil([this] { return PlonkoAlive(); });
    // Raised before the trigger, so the flag already stands when the shot's callbacks begin to
    // run.
    isShootting = true;
    DetectPlonko();
    if (Animator* a = anim.Get()) a->SetTrigger(kShoot);
    onRocketShoot().Invoke(currentShoot);
    currentShoot += 1;
  }
  // With maxRocketShoot at 3, listeners get 0, 1 and 2 from the loop and then 3 here. This last
  // call comes right after the third trigger, before that rocket has landed.
  onRocketShoot().Invoke(currentShoot);
  co_await WaitUntil([this] { return !isShootting; });
  if (orbit_Explosion && audioManager) audioManager->PlayerAudio(orbit_Explosion);
  if (UIOrbitalKinetic* panel = UIOrbitalKinetic::Instance.Get()) panel->OKFireAnim();
  co_await Wait(chargeTime);
  co_await WaitUntil([this] { return PlonkoAlive(); });
  Transform* from = okStartPoint.Get();
  Transform* to = okEndPoint.Get();
  // The next cycle is started by the strike's landing, so ending here leaves the weapon idle until
  // it is enabled again.
  if (!from || !to || !okPrefab) co_return;
  GameObject* g = Spawn(okPrefab, from->Position());
  if (OSRocket* strike = g ? g->GetComponent<OSRocket>() : nullptr) {
    // Set before Fire, because Arrive reports back through it. The strike is not put in rockets:
    // it despawns itself on landing.
    strike->orbitalKinetic = this;
    ++strikes;
    strike->Fire(from->Position(), to->Position(), osDamage);
  }
}

void OrbitalKinetic::DetectPlonko() {
  if (aim && audioManager) audioManager->PlayerAudio(aim);
  GameObject* group = laserGroup.Get();
  if (!group) return;
  group->SetActive(true);
  PlonkoController* p = plonko.Get();
  BodyPart* head = p ? p->Head() : nullptr;
  if (!head) return;
  Vector3 h = head->transform()->Position();
  Vector3 at = group->transform()->Position();
  group->transform()->SetPosition({h.x, at.y, at.z});
  // The beam reaches down to the head, and the mark sits on it.
  if (SpriteRenderer* mark = laser2.Get()) mark->transform()->SetPosition({h.x, h.y, at.z});
  // Stretches the beam by scale. With the group at y 6, the head at y 1 and a sprite 2 units high,
  // the length is 5 and the y scale 2.5. The lower limits keep the beam visible when the head is
  // level with or above the group, and keep the division away from zero.
  if (SpriteRenderer* beam = laser1.Get()) {
    float length = std::max(0.1f, at.y - h.y);
    Vector3 s = beam->transform()->LocalScale();
    float height = beam->sprite ? beam->sprite->Size().y : 1.0f;
    beam->transform()->SetLocalScale({s.x, length / std::max(0.01f, height), s.z});
  }
}

// Launches the rocket for the shot that ShootRocket began. The path comes from rocketStartPoint
// and rocketEndPoint, not from the head position used for the laser. Each early return lowers
// isShootting, since no rocket will land to do it and the coroutine would stay waiting.
void OrbitalKinetic::OnShotRocketEvent() {
  if (fire && audioManager) audioManager->PlayerAudio(fire);
  Transform* from = rocketStartPoint.Get();
  Transform* to = rocketEndPoint.Get();
  if (GameObject* l = laserGroup.Get()) l->SetActive(false);
  if (!from || !to || !rocketPrefab) {
    isShootting = false;
    return;
  }
  Vector3 start = from->Position(), end = to->Position();
  // Dragged off screen, the rocket falls straight down at the screen's edge instead.
  if (Camera* c = cam.Get()) {
    // Viewport x runs from 0 at the left edge to 1 at the right, so a start at -0.1 takes the x of
    // min and one at 1.2 the x of max. Start and end get the same x, and their heights are kept.
    float vx = c->WorldToViewportPoint(start).x;
    if (vx <= 0 && min) start.x = end.x = min->Position().x;
    else if (vx >= 1 && max) start.x = end.x = max->Position().x;
  }
  GameObject* g = Spawn(rocketPrefab, start);
  OSRocket* rocket = g ? g->GetComponent<OSRocket>() : nullptr;
  if (!rocket) {
    isShootting = false;
    return;
  }
  rocket->orbitalKinetic = this;
  ++rocketsFired;
  rocket->Fire(start, end, rocketDamage);
  // Landed rockets stay in the list too, so they remain stuck in the floor until OnReset takes
  // them away together.
  rockets.emplace_back(rocket);
}

void OrbitalKinetic::OnLaserDetectPlonkoStart() {
  if (SpriteRenderer* l = laser2.Get()) {
    l->SetSortingLayerName("Foreground");
    l->sortingOrder = 1000;
  }
}

void OrbitalKinetic::OnLaserDetectPlonkoMiddle() {
  for (SpriteRenderer* l : {laser1.Get(), laser2.Get()})
    if (l) {
      l->SetSortingLayerName("Foreground");
      l->sortingOrder = 1000;
    }
}

// Undoes the raised sorting for both sprites, whichever of the two earlier steps set it.
void OrbitalKinetic::OnLaserDetectPlonkoEnd() {
  for (SpriteRenderer* l : {laser1.Get(), laser2.Get()})
    if (l) {
      l->SetSortingLayerName("Default");
      l->sortingOrder = 0;
    }
}

void OrbitalKinetic::FireRocketFinish() { isShootting = false; }

void OrbitalKinetic::FireOKFinish() {
  if (StuffManager* m = StuffManager::Instance.Get()) m->RemoveAllStuffs(this, true);
  if (UIOrbitalKinetic* panel = UIOrbitalKinetic::Instance.Get()) panel->OnReset();
  // Stops the old sequence before the counters are cleared and a new one starts, so two cycles
  // never run side by side.
  OnReset();
  currentShoot = 0;
  isShootting = false;
  // Again from the start: it waits for the character to live again.
  StartSequence();
}

// Leaves currentShoot and isShootting alone; a caller that starts another cycle has to clear them
// itself. A rocket despawned in flight has its tween killed, so it will not report a landing.
void OrbitalKinetic::OnReset() {
  if (_sequence.IsRunning()) StopCoroutine(_sequence);
  for (auto& ref : rockets)
    if (OSRocket* r = ref.Get()) Despawn(r->gameObject());
  rockets.clear();
  if (GameObject* l = laserGroup.Get()) l->SetActive(false);
}

// The rockets and the strike.

void OSRocket::OnEnable() {
  // A pooled rocket returns as its last landing left it, with parts hidden and a crack showing, so
  // the whole look is restored here.
  for (auto& p : rocketParts)
    if (GameObject* g = p.Get()) g->SetActive(true);
  for (auto& c : cracks)
    if (GameObject* g = c.Get()) g->SetActive(false);
  if (GameObject* e = effect1.Get()) e->SetActive(true);
  if (GameObject* e = effect2.Get()) e->SetActive(true);
  _landed = false;
  _partsHit = 0;
  _buried = 0;
  Stuff::OnEnable();
}

void OSRocket::OnDisable() {
  // Taken away in flight (the room cleared, the character revived): it never lands.
  _flight.Kill();
  Stuff::OnDisable();
}

void OSRocket::Fire(Vector3 start, Vector3 end, int damage) {
  start.z = end.z = 0;
  transform()->SetPosition(start);
  _start = start;
  // The upper bound is excluded, so r is 0 or 1. It is kept in _buried because Arrive has to match
  // the crack and the visible parts to the depth: for an end at y -3, 0 gives -4 and 1 gives
  // -3.75.
  const int r = Random::Range(0, 2);
  _buried = r;
  float duration = kStrikeFlight;
  if (kineticType == OrbitalKineticType::Rocket) {
    // It buries itself in the floor, a little deeper or shallower.
    end.y -= r == 1 ? 0.75f : 1.0f;
    duration = kRocketFlight;
  }
  _flight.Kill();
  Ref<OSRocket> self = this;
  _flight = Tweens::Move(transform(), end, duration).WithEase(Ease::Linear).OnComplete([self, damage] {
    if (OSRocket* rocket = self.Get()) rocket->Arrive(damage);
  });
  // Called by hand so the strike's column has the right length at once, not the one left from an
  // earlier flight.
  LateUpdate();
}

void OSRocket::LateUpdate() {
  // The strike's column stretches from where it fell from down to its head.
  Transform* b = beam.Get();
  if (!b || kineticType != OrbitalKineticType::OribitalKinetic) return;
  // Fallen from y 10 to y 4 with a tile height of 2, the column gets a y scale of 3. At the start
  // the distance is zero, and the minimum length applies.
  float length = std::max(0.05f, _start.y - transform()->Position().y);
  Vector3 s = b->LocalScale();
  b->SetLocalScale({s.x, length / std::max(0.01f, beamTileHeight), s.z});
}

void OSRocket::Arrive(int damage) {
  _landed = true;
  // Its flight is over: nothing left for the pool's disable to stop.
  _flight = Tween();
  // Position and owner are copied before anything else, because a strike is despawned below while
  // the blast and the final callback still need them.
  Vector3 at = transform()->Position();
  Ref<OrbitalKinetic> owner = orbitalKinetic;
  if (kineticType == OrbitalKineticType::Rocket) {
    const int r = _buried;
    if (r < static_cast<int>(cracks.size()))
      if (GameObject* c = cracks[static_cast<size_t>(r)].Get()) c->SetActive(true);
    // Hides the parts taken to be under the floor: of three parts, r = 0 leaves only the first
    // showing and r = 1 leaves the first two.
    for (size_t i = 0; i < rocketParts.size(); ++i)
      if (GameObject* p = rocketParts[i].Get(); p && static_cast<int>(i) > r) p->SetActive(false);
    if (OrbitalKinetic* k = owner.Get()) k->FireRocketFinish();
  } else {
    Despawn(gameObject());
  }
  Blast(at, damage);
  if (GameObject* e = effect1.Get()) e->SetActive(false);
  if (GameObject* e = effect2.Get()) e->SetActive(false);
  if (explosionFX) Pool::Spawn(explosionFX, at);
  if (!explodeSFX.empty() && audioManager)
    audioManager->PlayerAudio(explodeSFX[static_cast<size_t>(Random::Range(0, static_cast<int>(explodeSFX.size())))]);
  if (CameraShaker* shaker = CameraShaker::Instance())
    shaker->DoCameraShake(kineticType == OrbitalKineticType::Rocket ? 0.25f : 0.8f);
  // Comes last because it clears the room and restarts the cycle; the blast has to push and hurt
  // what is there before that.
  if (kineticType == OrbitalKineticType::OribitalKinetic)
    if (OrbitalKinetic* k = owner.Get()) k->FireOKFinish();
}

// Pushes each dynamic body in range with the same force whatever its distance, and hurts only
// those tagged Player that carry a BodyPart.
void OSRocket::Blast(Vector3 at, int damage) {
  std::vector<Collider2D*> found = Physics2D::OverlapCircleAll({at.x, at.y}, BlastRadius(), Physics2D::AllLayers);
  // Held as Refs because damage dealt in the loop may destroy colliders later in the list; those
  // then read as null and are skipped.
  std::vector<Ref<Collider2D>> inRange(found.begin(), found.end());
  std::vector<Ref<Rigidbody2D>> done;
  const float force = PushForce();
  const DamageType type = Damage();
  for (auto& ref : inRange) {
    Collider2D* c = ref.Get();
    Rigidbody2D* body = c ? c->AttachedRigidbody() : nullptr;
    if (!body || body->BodyType() != RigidbodyType2D::Dynamic) continue;
    // A piece made of several colliders is pushed and hurt once.
    if (std::any_of(done.begin(), done.end(), [body](const Ref<Rigidbody2D>& b) { return b.Get() == body; }))
      continue;
    done.emplace_back(body);
    Vector3 p = c->transform()->Position();
    body->AddForce(Vector2{p.x - at.x, p.y - at.y}.normalized() * force);
    if (!body->gameObject()->CompareTag("Player")) continue;
    if (BodyPart* part = body->GetComponent<BodyPart>()) {
      ++_partsHit;
      part->GetDamage(damage, type);
    }
  }
}

// Dragging.

void OrbitalKineticDragable::Awake() {
  mainCamera = Camera::Main();
  width = static_cast<float>(Screen::width);
}

void OrbitalKineticDragable::OnPointerDown(const PointerEventData& e) {
  isDragging = true;
  startPos = {e.position.x, e.position.y, 0};
}

void OrbitalKineticDragable::OnPointerUp(const PointerEventData&) { isDragging = false; }

void OrbitalKineticDragable::Update() {
  Camera* c = mainCamera.Get();
  if (!isDragging || !c || !Input::GetMouseButton(0)) return;
  Vector3 pointer = Input::mousePosition;
  pointer.z = 0;
  // With delta at 0.1 and a width of 1000, only pointers from 100 to 900 move the object. startPos
  // is not updated outside that band, so on coming back the object catches up the whole distance
  // at once.
  if (pointer.x < delta * width || pointer.x > width - delta * width) return;
  // Both points are converted with the same camera and subtracted, which turns the pointer's
  // pixels into a world distance. startPos then moves to the pointer, so each frame adds only its
  // own step.
  float dx = c->ScreenToWorldPoint(pointer).x - c->ScreenToWorldPoint(startPos).x;
  Vector3 p = transform()->Position();
  transform()->SetPosition({p.x + dx, p.y, p.z});
  startPos = pointer;
}

// The handler.

void OrbitalKineticHandler::Awake() {
  StuffHandler::Awake();
  // Where the cycle stands, for --report: shots of this cycle, rockets in the floor,
  // rockets and strikes so far.
  GameReport::AddSection("orbitalKinetic", [self = Ref<OrbitalKineticHandler>(this)]() -> nlohmann::ordered_json {
    OrbitalKineticHandler* h = self.Get();
    OrbitalKinetic* k = h ? h->orbitalKinetic.Get() : nullptr;
    if (!k) return nullptr;
    int stuck = 0;
    for (auto& r : k->rockets) stuck += r && r->IsActiveAndEnabled() ? 1 : 0;
    Transform* p = k->platform.Get();
    return {{"inRoom", k->IsActiveAndEnabled()}, {"currentShoot", k->currentShoot},
            {"isShootting", k->isShootting},   {"rocketsInFloor", stuck},
            {"rocketsFired", k->rocketsFired},  {"strikes", k->strikes},
            {"platformX", p ? p->Position().x : 0.0f}};
  });
}

void OrbitalKineticHandler::Activate() {
  StuffHandler::Activate();
  OrbitalKinetic* k = orbitalKinetic.Get();
  // A weapon already active in the scene is kept, so activating again does not restart its cycle.
  // One that has been disabled does not count, and a new spawn replaces the reference.
  if (k && k->gameObject()->ActiveInHierarchy()) return;
  if (!orbitalKineticPrefab) return;
  GameObject* g = Stuff::Spawn(orbitalKineticPrefab, {0, 0, 0});
  orbitalKinetic = g ? g->GetComponent<OrbitalKinetic>() : nullptr;
}

void OrbitalKineticHandler::Deactivate() { StuffHandler::Deactivate(); }

}  // namespace Thumperoo
