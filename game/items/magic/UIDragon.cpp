/*
 * Builds the dragon fight's panel and keeps it in step with the two fighters. Build lays out the
 * bars and the sweep animation; Show stores the dragon, and Listen subscribes to its health and to
 * the character's damage, whose handlers resize the fills. A press is passed to
 * Dragon::AttackPlonko, and the attack itself is chosen in AttackRoutine when the onAttack event
 * arrives. That routine and the sweep share the `timer` animator: switching it off is what holds
 * the needle still. LateUpdate moves the health bars after the fighters.
 */
#include "game/items/magic/UIDragon.h"

#include <algorithm>
#include <string>

#include "engine/anim/Anim.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/frame/ScreenBuild.h"
#include "game/items/framework/ItemTable.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// The timing bar, in canvas units: the track the indicator sweeps and its zones. Most of
// it is the dragon's (its ram at both ends, its fire further in); the knight's strike
// is the narrow middle.
constexpr float kTrackWidth = 900, kTrackHeight = 52;
constexpr float kSweepLap = 2.4f;  // there and back
struct Zone {
  AttackType type;
  float from, width;
};
// The zones tile the track without gaps: 230 + 150 + 140 + 150 + 230 = 900, which has to stay
// equal to kTrackWidth. Neighbours share an edge, and the order of DetectAttackType settles it: x
// = 380 ends an Attack3 zone and starts the Attack1 zone, so it gives Attack1, and x = 230 gives
// Attack2.
constexpr Zone kZones[] = {
    {AttackType::Attack2, 0, 230},   {AttackType::Attack3, 230, 150}, {AttackType::Attack1, 380, 140},
    {AttackType::Attack3, 520, 150}, {AttackType::Attack2, 670, 230},
};
// Indexed, like kZoneIcon, by the integer value of AttackType, so both arrays have to follow the
// order of that enum.
const Color kZoneColor[] = {Color::FromHex("#5fd35a"), Color::FromHex("#e8455a"), Color::FromHex("#ff9a2e")};
const char* const kZoneIcon[] = {"art/fx/ops/knight_sword.svg", "art/fx/ops/burst_star.svg",
                                 "art/items/magic/flame.svg"};
// The path is made of the node names given in Build, starting below the animator's object;
// renaming a node there breaks the sweep.
constexpr const char* kIndicatorPath = "TimingBar/Track/Indicator";
constexpr const char* kAnchoredX = "anchoredPosition.x";

std::string Art(const char* name) { return std::string("art/items/magic/") + name + ".svg"; }

std::shared_ptr<AnimationClip> SweepClip() {
  static const std::shared_ptr<AnimationClip> clip = [] {
    auto c = AnimationClip::Create(UIDragon::kSweep, kSweepLap, true);
    // From 0 to 900 in 1.2 s and back to 0 at 2.4 s, so the loop restarts where it ended, without
    // a jump.
    c->SetFloat(kIndicatorPath, kAnchoredX,
                AnimationCurve::Points({{0, 0}, {kSweepLap / 2, kTrackWidth}, {kSweepLap, 0}}));
    return c;
  }();
  return clip;
}

std::shared_ptr<AnimatorController> TimerController() {
  static const std::shared_ptr<AnimatorController> c = [] {
    auto ctrl = AnimatorController::Create();
    ctrl->AddState(UIDragon::kSweep, SweepClip());
    return ctrl;
  }();
  return c;
}

// A health bar: its frame, and the fill anchored at the frame's left inner edge.
RectTransform* HealthBar(Transform* parent, const char* name, const std::string& frame, Vector2 size, float fillX,
                         Vector2 fill, Color color, RectTransform** value) {
  using namespace ScreenBuild;
  auto* bar = Centered(parent, name, {}, size);
  ScreenBuild::AddImage(bar, frame, false);
  // Takes the same place and size as the fill, so it shows wherever the fill has shrunk. The fill
  // is held by its left edge, so changing its width moves the right end alone.
  auto* back = Node(bar->transform(), "Back", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {fillX, 0}, fill);
  ScreenBuild::AddImage(back, "", false)->color = Color::FromHex("#3b3348");
  auto* v = Node(bar->transform(), "Value", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {fillX, 0}, fill);
  ScreenBuild::AddImage(v, "", false)->color = color;
  // A lighter band along the top of the fill, so it reads as a bar and not a slab.
  auto* shine = Node(v->transform(), "Shine", {0, 1}, {1, 1}, {0.5f, 1}, {0, -3}, {-6, fill.y * 0.28f});
  // The band's anchors span the fill's width, so it shortens along with the fill and needs no
  // update of its own.
  ScreenBuild::AddImage(shine, "", false)->color = Color(1, 1, 1, 0.35f);
  *value = v;
  return bar;
}

}  // namespace

ItemPanel* UIDragon::Build(Transform* canvas) {
  using namespace ScreenBuild;
  // The sweep writes the indicator's anchored x.
  AnimationBindings::RegisterFloat(kAnchoredX, [](GameObject& g, float v) {
    if (auto* rt = g.GetComponent<RectTransform>()) rt->anchoredPosition.x = v;
  });
  auto* root = Filling(canvas, "DragonPanel");
  auto* panel = root->gameObject()->AddComponent<UIDragon>();
  panel->content = root;
  // The head of this build's character is drawn larger than the bar's default clears.
  if (const ItemRow* row = ItemTable::Build().Find("dragon"))
    panel->plonkoBarOffset.y = row->Float("plonkoBarY", panel->plonkoBarOffset.y);

  RectTransform* value = nullptr;
  // The fill widths given here, 427 and 190, have to match maxHpDragon and maxHpPlonko, from which
  // the handlers compute later widths.
  panel->dragonHud = HealthBar(root->transform(), "DragonHud", Art("dragon_hud"), {500, 72}, 58, {427, 30},
                               Color::FromHex("#e8455a"), &value);
  panel->dragonHudValue = value;
  panel->plonkoHud = HealthBar(root->transform(), "PlonkoHud", Art("plonko_hud"), {226, 44}, 18, {190, 22},
                               Color::FromHex("#5fd35a"), &value);
  panel->plonkoHudValue = value;

  // The timing bar along the top of the screen; a press anywhere on it attacks.
  auto* bar = Node(root->transform(), "TimingBar", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -58}, {960, 96});
  ScreenBuild::AddImage(bar, Art("timing_bar"), true);
  auto* track = Centered(bar->transform(), "Track", {0, 2}, {kTrackWidth, kTrackHeight});
  ScreenBuild::AddImage(track, "", false)->color = Color::FromHex("#3b3348");
  for (const Zone& z : kZones) {
    const int t = static_cast<int>(z.type);
    auto* zone = Node(track->transform(), std::string("Zone") + ToString(z.type), {0, 0.5f}, {0, 0.5f}, {0, 0.5f},
                      {z.from, 0}, {z.width, kTrackHeight});
    ScreenBuild::AddImage(zone, "", false)->color = kZoneColor[t];
    auto* icon = Centered(zone->transform(), "Icon", {}, {40, 40});
    ScreenBuild::AddImage(icon, kZoneIcon[t], false)->preserveAspect = true;
    // Attack2 and Attack3 appear twice in kZones, so their lists get two zones and Attack1's gets
    // one.
    auto& list = z.type == AttackType::Attack1   ? panel->attack1Ranges
                 : z.type == AttackType::Attack2 ? panel->attack2Ranges
                                                 : panel->attack3Ranges;
    list.emplace_back(zone);
  }
  // The needle is held by its centre and the zones by their left edges, all from the track's left
  // end. That lets DetectAttackType compare their anchored x values directly, with the needle's
  // middle as the point that counts.
  auto* needle = Node(track->transform(), "Indicator", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {44, 104});
  ScreenBuild::AddImage(needle, Art("timing_indicator"), false);
  panel->vector = needle;
  auto* hint = Node(bar->transform(), "Hint", {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -4}, {900, 44});
  Text* text = ScreenBuild::AddText(hint, "Tap when the needle is on the sword!", 30, Color::white());
  text->raycastTarget = false;

  auto* timer = root->gameObject()->AddComponent<Animator>();
  // AttackRoutine pauses the sweep by disabling this animator; with its state kept, the needle
  // goes on from where it stopped.
  timer->keepStateOnDisable = true;
  timer->SetController(TimerController());
  panel->timer = timer;
  return panel;
}

void UIDragon::Awake() {
  if (!camera) camera = Camera::Main();
  Ref<UIDragon> self = this;
  _attackListener = Dragon::onAttack().AddListener([self] {
    if (UIDragon* p = self.Get()) p->OnAttack();
  });
}

// Show can come before Start. It then just stores the dragon, and the subscription is made here;
// after Start, Show subscribes by itself.
void UIDragon::Start() { Listen(dragon.Get()); }

void UIDragon::OnDestroy() {
  Dragon::onAttack().RemoveListener(_attackListener);
  // Unsubscribes from the objects that were actually listened to, since `plonko` and `dragon` are
  // public and may point elsewhere by now.
  if (PlonkoController* p = _listenedPlonko.Get()) p->OnGetDamage.RemoveListener(_damageListener);
  if (Dragon* d = _listenedDragon.Get()) d->onHPChange.RemoveListener(_hpListener);
}

void UIDragon::Show(Stuff* owner) {
  ItemPanel::Show(owner);
  dragon = dynamic_cast<Dragon*>(owner);
  if (HasStarted()) Listen(dragon.Get());
}

// Hears the character and the dragon it shows; a new dragon (or character) takes over
// from the last.
void UIDragon::Listen(Dragon* d) {
  if (!d) return;
  Ref<UIDragon> self = this;
  PlonkoController* p = d->plonko.Get();
  if (!p) p = FindObjectOfType<PlonkoController>(true);
  // Subscribes just when the character has changed, so showing the same dragon again doesn't add a
  // second listener. The old listener goes first, because _damageListener holds a single id. The
  // dragon's part below works the same way.
  if (p != _listenedPlonko.Get()) {
    if (PlonkoController* old = _listenedPlonko.Get()) old->OnGetDamage.RemoveListener(_damageListener);
    _listenedPlonko = p;
    if (p)
      _damageListener = p->OnGetDamage.AddListener([self](BodyPart* part, DamageType type) {
        if (UIDragon* ui = self.Get()) ui->OnPlonkoGetDamage(part, type);
      });
  }
  plonko = p;
  if (d != _listenedDragon.Get()) {
    if (Dragon* old = _listenedDragon.Get()) old->onHPChange.RemoveListener(_hpListener);
    _listenedDragon = d;
    _hpListener = d->onHPChange.AddListener([self](int current, int total) {
      if (UIDragon* ui = self.Get()) ui->OnHpDragonChanged(current, total);
    });
  }
}

void UIDragon::OnEnable() {
  // The panel may have been disabled while AttackRoutine held the needle still, so the sweep is
  // switched on again here.
  if (Animator* t = timer.Get()) t->SetEnabled(true);
  StartCoroutine(FillAfterShowing());
}

Routine UIDragon::FillAfterShowing() {
  co_await Wait(0.1f);
  PlonkoController* p = plonko.Get();
  if (!p) p = FindObjectOfType<PlonkoController>(true);
  BodyPart* head = p ? p->Head() : nullptr;
  // Stays full when there is no head or its MaxHP is 0, which also avoids a division by zero. A
  // head at 30 of 120 gives 190 * 30 / 120 = 47.5.
  float width = maxHpPlonko;
  if (head && head->MaxHP() > 0) width = maxHpPlonko * static_cast<float>(head->CurHP()) / static_cast<float>(head->MaxHP());
  SetWidth(plonkoHudValue.Get(), width);
  SetWidth(dragonHudValue.Get(), maxHpDragon);
}

void UIDragon::SetWidth(RectTransform* fill, float width) {
  if (!fill) return;
  // Health below nothing is an empty bar, not one that grows the other way.
  fill->sizeDelta.x = std::max(0.0f, width);
}

void UIDragon::OnHpDragonChanged(int current, int total) {
  // For 50 of 200 this gives 0.25 * 427 = 106.75. A total of 0 gives an empty bar, and health
  // above the total is capped at the full width.
  float width = total > 0 ? static_cast<float>(current) / static_cast<float>(total) * maxHpDragon : 0.0f;
  SetWidth(dragonHudValue.Get(), std::min(width, maxHpDragon));
}

namespace {
// A piece still holds the character up: head and torso above a third of their health,
// a limb above nothing.
bool Standing(const BodyPart* p) {
  if (!p) return false;
  BodyPartType t = p->BodyPartType();
  if (t == BodyPartType::Head || t == BodyPartType::Body) return p->CurHP() > p->MaxHP() / 3;
  return p->CurHP() > 0;
}
}  // namespace

void UIDragon::OnPlonkoGetDamage(BodyPart* part, DamageType) {
  RectTransform* fill = plonkoHudValue.Get();
  if (!fill || !part) return;
  // The width follows the head alone; a hit on another piece leaves it as it is unless the check
  // at the end empties it. That check comes last so that it overrides the head's width: a body at
  // 0 empties the bar even while limbs still stand, and so does a missing character.
  if (part->BodyPartType() == BodyPartType::Head && part->MaxHP() > 0)
    SetWidth(fill, std::min(maxHpPlonko,
                            maxHpPlonko * static_cast<float>(part->CurHP()) / static_cast<float>(part->MaxHP())));
  PlonkoController* p = plonko.Get();
  bool anyStanding = false;
  if (p)
    for (auto& ref : p->Parts()) anyStanding = anyStanding || Standing(ref.Get());
  if (!anyStanding || (part->BodyPartType() == BodyPartType::Body && part->CurHP() <= 0)) SetWidth(fill, 0);
}

void UIDragon::RefreshPlonkoBar() {
  PlonkoController* p = plonko.Get();
  // Reuses the damage handler with the head as the piece hit; the handler ignores the damage type,
  // so any value would do.
  if (BodyPart* head = p ? p->Head() : nullptr) OnPlonkoGetDamage(head, DamageType::ByMelee);
}

AttackType UIDragon::DetectAttackType(float x,
                                      const std::vector<std::vector<Ref<RectTransform>>>& lists) {
  static const AttackType kOrder[] = {AttackType::Attack1, AttackType::Attack2, AttackType::Attack3};
  for (size_t i = 0; i < lists.size() && i < 3; ++i)
    for (const auto& ref : lists[i]) {
      RectTransform* zone = ref.Get();
      if (!zone) continue;
      const float from = zone->anchoredPosition.x;
      if (x >= from && x <= from + zone->Size().x) return kOrder[i];
    }
  return AttackType::Attack1;
}

AttackType UIDragon::DetectAttackType(float x) const {
  // The lists are matched to attack types by position, so they have to be passed in this order.
  return DetectAttackType(x, {attack1Ranges, attack2Ranges, attack3Ranges});
}

void UIDragon::OnAttack() {
  Dragon* d = dragon.Get();
  if (!IsActiveAndEnabled() || !d) {
    // Nobody to pick the attack: the tap is dropped and the dragon stays free.
    if (Dragon* any = Dragon::Instance.Get()) any->isAttacking = false;
    return;
  }
  StartCoroutine(AttackRoutine());
}

Routine UIDragon::AttackRoutine() {
  if (Animator* t = timer.Get()) t->SetEnabled(false);
  // Read after the animator is off, so the needle stays at the x that is judged. Without a needle
  // x is 0, which falls in the first zone, 0 to 230, and gives Attack2.
  float x = vector ? vector->anchoredPosition.x : 0.0f;
  AttackType type = DetectAttackType(x);
  if (Dragon* d = dragon.Get()) d->Attack(type);
  co_await Wait(1.0f);
  // Looked up again rather than kept across the wait, since the animator may be gone a second
  // later.
  if (Animator* t = timer.Get()) t->SetEnabled(true);
}

void UIDragon::OnPointerDown(const PointerEventData&) { Dragon::AttackPlonko(); }

void UIDragon::Place(RectTransform* bar, Vector3 world) {
  Camera* cam = camera.Get();
  RectTransform* area = content.Get();
  if (!bar || !cam || !area) return;
  Vector3 screen = cam->WorldToScreenPoint(world);
  // Both bars are centred children of the content area, so a point local to that area can serve as
  // their anchored position.
  bar->anchoredPosition = area->ScreenToLocal({screen.x, screen.y});
}

void UIDragon::LateUpdate() {
  // Tried again each frame until a main camera is found; until then Place leaves the bars where
  // they are.
  if (!camera) camera = Camera::Main();
  PlonkoController* p = plonko.Get();
  if (BodyPart* head = p ? p->Head() : nullptr) Place(plonkoHud.Get(), head->transform()->Position() + plonkoBarOffset);
  if (Dragon* d = dragon.Get()) Place(dragonHud.Get(), d->HpLocation() + dragonBarOffset);
}

}  // namespace Thumperoo
