/*
 * Shows the orbital weapon's rockets and charge meter, and animates them as shots are fired. Each
 * onRocketShoot event tints the meter, triggers that rocket's launch clip and restarts the
 * coroutine that refills the slots. The launch clip ends with an event that OribiKEventListener
 * turns into hiding the icon. OKFireAnim starts the looping charge warning, which lasts until
 * OnReset clears its flag and puts icons, frame and warning back at rest.
 */
#include "game/items/magic/UIOrbitalKinetic.h"

#include <string>

#include "engine/anim/Anim.h"
#include "engine/core/Engine.h"
#include "game/frame/ScreenBuild.h"
#include "game/items/magic/OrbitalKinetic.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// Has to match the number of entries in kTriggers. Each entry serves as trigger, state and clip
// name for the rocket of the same index, counted from 0, so rocket 0 uses "ShootRocket1".
constexpr int kRockets = 4;
constexpr float kLaunch = 0.6f;  // a rocket icon's flight off the panel
const char* const kTriggers[] = {"ShootRocket1", "ShootRocket2", "ShootRocket3", "ShootRocket4"};

std::string Art(const char* name) { return std::string("art/items/magic/") + name + ".svg"; }
// Has to match the node names made in Build, as seen from the panel's root.
std::string RocketPath(int i) { return "Frame/Rockets/Rocket" + std::to_string(i); }

AnimationCurve Smooth(std::vector<std::pair<float, float>> points) {
  return AnimationCurve::Points(points, CurveInterpolation::Smooth);
}

void RegisterEvents() {
  // Build may run more than once, and the flag keeps the handlers from being registered again.
  static bool done = false;
  if (done) return;
  done = true;
  AnimationEvents::Register<OribiKEventListener>("OnEnableRocket", &OribiKEventListener::OnEnableRocket);
  AnimationEvents::Register<OribiKEventListener>("OnDisableRocket", &OribiKEventListener::OnDisableRocket);
}

// Rocket `i` lifts off the panel, swells and shrinks away; it is put back in its place
// as it goes out of sight.
std::shared_ptr<AnimationClip> Launch(int i) {
  auto c = AnimationClip::Create(kTriggers[i], kLaunch, false);
  const std::string path = RocketPath(i);
  c->SetPosition(path, {}, Smooth({{0, 0}, {0.2f, -14}, {0.55f, 70}, {kLaunch, 0}}));
  c->SetScale(path, Smooth({{0, 1}, {0.2f, 1.25f}, {0.55f, 0.4f}, {kLaunch, 1}}),
              Smooth({{0, 1}, {0.2f, 1.25f}, {0.55f, 0.4f}, {kLaunch, 1}}));
  // Fires at 0.6 s, just as the curves bring the icon back to offset 0 and scale 1, so it is
  // hidden before it can be seen back in its place. The index tells the listener which icon to
  // hide.
  c->AddEvent(kLaunch, "OnDisableRocket", i);
  return c;
}

const std::shared_ptr<AnimatorController>& Controller() {
  static const std::shared_ptr<AnimatorController> ctrl = [] {
    auto c = AnimatorController::Create();
    for (const char* t : kTriggers) c->AddTrigger(t);
    c->AddBool(UIOrbitalKinetic::kMove);
    c->AddState("Idle", AnimationClip::Create("Idle", 1, true));
    for (int i = 0; i < kRockets; ++i) {
      c->AddState(kTriggers[i], Launch(i));
      // A shot can cut into whatever state is playing, and ToSelf lets the same rocket's clip
      // start over. When the clip has run to its end, the next transition returns to Idle.
      c->AddAnyStateTransition(kTriggers[i]).If(kTriggers[i]).ToSelf();
      c->AddTransition(kTriggers[i], "Idle").ExitTime(1);
    }
    // Charging: the panel trembles and its warning blinks until the strike falls.
    auto charge = AnimationClip::Create("Charge", 0.3f, true);
    charge->SetPosition("Frame", AnimationCurve::Points({{0, 0}, {0.075f, 5}, {0.15f, 0}, {0.225f, -5}, {0.3f, 0}}),
                        {});
    charge->SetActive("Frame/Warning", {{0, true}, {0.15f, false}});
    charge->SetScale("Frame/Warning", Smooth({{0, 1}, {0.15f, 1.12f}, {0.3f, 1}}),
                     Smooth({{0, 1}, {0.15f, 1.12f}, {0.3f, 1}}));
    c->AddState("Charge", charge);
    // Charge loops for as long as kMove is true, so whoever sets the flag also has to clear it, as
    // OnReset does.
    c->AddAnyStateTransition("Charge").If(UIOrbitalKinetic::kMove);
    c->AddTransition("Charge", "Idle").IfNot(UIOrbitalKinetic::kMove);
    return c;
  }();
  return ctrl;
}

}  // namespace

ItemPanel* UIOrbitalKinetic::Build(Transform* canvas) {
  using namespace ScreenBuild;
  RegisterEvents();
  auto* root = Filling(canvas, "OrbitalKineticPanel");
  auto* panel = root->gameObject()->AddComponent<UIOrbitalKinetic>();
  panel->colors = {Color::FromHex("#47d2f2"), Color::FromHex("#ffd23f"), Color::FromHex("#ff5d6c")};

  // Top left, clear of the settings button and the platform in the middle.
  auto* frame = Node(root->transform(), "Frame", {0, 1}, {0, 1}, {0, 1}, {36, -32}, {470, 196});
  ScreenBuild::AddImage(frame, Art("orbital_panel"), false);
  auto* rockets = Node(frame->transform(), "Rockets", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, -6}, {300, 130});
  for (int i = 0; i < kRockets; ++i) {
    // Icon centres fall at 36, 108, 180 and 252; the last one, 46 wide, ends at 275, inside the
    // 300 of its parent.
    auto* icon = Node(rockets->transform(), "Rocket" + std::to_string(i), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f},
                      {36 + 72.0f * static_cast<float>(i), 0}, {46, 120});
    ScreenBuild::AddImage(icon, Art("orbital_rocket"), false)->preserveAspect = true;
    panel->rockets.emplace_back(icon->gameObject());
  }
  // The charge meter, filling from the bottom: slot 3, then 2, then 1.
  auto* meter = Node(frame->transform(), "Meter", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, -6}, {100, 132});
  ScreenBuild::AddImage(meter, "", false)->color = Color::FromHex("#3b3348");
  Ref<Image> slots[3];
  for (int i = 0; i < 3; ++i) {
    // Slot tops lie 8, 48 and 88 below the meter's top. At 34 high that leaves gaps of 6, and the
    // last slot ends at 122 of 132.
    auto* slot = Node(meter->transform(), "Slot" + std::to_string(i + 1), {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                      {0, -8 - 40.0f * static_cast<float>(i)}, {80, 34});
    Image* img = ScreenBuild::AddImage(slot, Art("orbital_slot"), false);
    img->color = panel->colors[0];
    slots[i] = img;
  }
  panel->slot1 = slots[0];
  panel->slot2 = slots[1];
  panel->slot3 = slots[2];
  auto* warning = Node(frame->transform(), "Warning", {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -6}, {430, 56});
  ScreenBuild::AddText(warning, "STRIKE INCOMING!", 40, Color::FromHex("#ff5d6c"))->raycastTarget = false;
  // Starts hidden; the Charge clip is what blinks it on.
  warning->gameObject()->SetActive(false);
  panel->warning = warning->gameObject();
  panel->frame = frame->transform();

  auto* animator = root->gameObject()->AddComponent<Animator>();
  animator->SetController(Controller());
  panel->anim = animator;
  root->gameObject()->AddComponent<OribiKEventListener>()->orbitalKinetic = panel;
  return panel;
}

void UIOrbitalKinetic::Awake() {
  Instance = this;
  Ref<UIOrbitalKinetic> self = this;
  _listener = OrbitalKinetic::onRocketShoot().AddListener([self](int index) {
    if (UIOrbitalKinetic* p = self.Get()) p->OnRocketShoot(index);
  });
}

void UIOrbitalKinetic::OnDestroy() {
  OrbitalKinetic::onRocketShoot().RemoveListener(_listener);
  // Cleared just if it still points here, so destroying an old panel doesn't unset a newer one.
  if (Instance.Get() == this) Instance.Reset();
}

void UIOrbitalKinetic::SetSlotLooks(const Color& c) {
  for (Image* s : {slot1.Get(), slot2.Get(), slot3.Get()})
    if (s) s->color = c;
}

void UIOrbitalKinetic::OnRocketShoot(int index) {
  if (colors.size() < 3) return;
  const int i = std::clamp(index, 0, 3);
  // Four rockets share three colours: indexes 0 and 1 use the first, 2 the second and 3 the third.
  // This is why fewer than three colours end the method early.
  SetSlotLooks(colors[i <= 1 ? 0 : static_cast<size_t>(i - 1)]);
  if (Animator* a = anim.Get()) a->SetTrigger(kTriggers[i]);
  if (!IsActiveAndEnabled()) return;
  // Two refills running together would both switch the slots, so a new shot ends the earlier one
  // and starts from an empty meter.
  if (_process.IsRunning()) StopCoroutine(_process);
  _process = StartCoroutine(Process());
}

Routine UIOrbitalKinetic::Process() {
  for (Image* s : {slot1.Get(), slot2.Get(), slot3.Get()})
    if (s) s->gameObject()->SetActive(false);
  // From the bottom slot up, one every kSlotStep, so the meter is full three steps after the shot.
  for (Image* s : {slot3.Get(), slot2.Get(), slot1.Get()}) {
    co_await Wait(kSlotStep);
    if (s) s->gameObject()->SetActive(true);
  }
}

void UIOrbitalKinetic::OKFireAnim() {
  if (Animator* a = anim.Get()) a->SetBool(kMove, true);
}

void UIOrbitalKinetic::OnReset() {
  if (!colors.empty()) SetSlotLooks(colors[0]);
  if (Animator* a = anim.Get()) a->SetBool(kMove, false);
  // Whatever a clip left mid-way (an icon in flight, the trembling frame) goes back.
  for (auto& r : rockets)
    if (GameObject* g = r.Get()) {
      g->SetActive(true);
      // Zero is the resting offset: the launch and tremble curves start and end there too. The
      // icons also have to be switched on again, since a finished launch leaves its icon hidden.
      g->transform()->SetLocalPosition({});
      g->transform()->SetLocalScale(Vector3::one());
    }
  if (GameObject* w = warning.Get()) w->SetActive(false);
  if (Transform* f = frame.Get()) f->SetLocalPosition({});
}

// The clip events.

void OribiKEventListener::Awake() {
  // Falls back to the panel on the same object when none has been assigned.
  if (!orbitalKinetic) orbitalKinetic = GetComponent<UIOrbitalKinetic>();
}

void OribiKEventListener::OnEnableRocket(int index) {
  UIOrbitalKinetic* p = orbitalKinetic.Get();
  if (!p || index < 0 || index >= static_cast<int>(p->rockets.size())) return;
  if (GameObject* g = p->rockets[static_cast<size_t>(index)].Get()) g->SetActive(true);
}

void OribiKEventListener::OnDisableRocket(int index) {
  UIOrbitalKinetic* p = orbitalKinetic.Get();
  // The index comes from a clip event, so one that has no icon in the list is ignored.
  if (!p || index < 0 || index >= static_cast<int>(p->rockets.size())) return;
  if (GameObject* g = p->rockets[static_cast<size_t>(index)].Get()) g->SetActive(false);
}

}  // namespace Thumperoo
