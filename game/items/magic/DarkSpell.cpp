/*
 * Animates a character's pieces with clips computed from formulas, and carries out the end of a
 * spell. Of attaches one component per character, and its Setup samples each pose function into
 * keyframes around the pieces' rest positions. The play methods start those clips. Events at the
 * clips' ends lead back here: a spell's end starts a timed coroutine that raises
 * OnEndSpellCompleted and then deals the damage, while the hurt clip's end makes the bodies
 * dynamic again.
 */
#include "game/items/magic/DarkSpell.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Engine.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"

namespace Thumperoo {

using namespace Engine;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSampleRate = 30;  // keys a second: enough for the 13 Hz tremble
// Whirl scales itself to this length, but Swell and Scatter use fixed seconds, and Swell's last
// movement ends exactly at 2.6. A shorter length would cut it off before the head is back at rest.
constexpr float kSpellLength = 2.6f;
constexpr float kScaryLength = 3.0f;
constexpr float kHurtLength = 1.0f;

// Where one piece is at a moment of a clip, against its rest layout on the root.
struct PiecePose {
  // Only the offset is added to the rest layout. Angle, in degrees, and scale are written to the
  // clip as they are, so a piece at rest has 0 and {1, 1}.
  Vector2 offset;
  float angle = 0;
  Vector2 scale{1, 1};
};
using PoseAt = std::function<PiecePose(BodyPartType type, Vector2 rest, float t)>;

// Eases from 0 to 1 and holds flat outside the range; e0 and e1 must differ. Smooth(0, 0.3f,
// 0.15f) gives 0.5.
float Smooth(float e0, float e1, float x) {
  float t = Mathf::Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
float Wave(float hz, float t, float phase = 0) { return std::sin(2 * kPi * hz * t + phase); }
float Side(BodyPartType type) {
  return type == BodyPartType::LeftHand || type == BodyPartType::LeftFoot ? -1.0f : 1.0f;
}
bool IsHand(BodyPartType type) { return type == BodyPartType::LeftHand || type == BodyPartType::RightHand; }
bool IsFoot(BodyPartType type) { return type == BodyPartType::LeftFoot || type == BodyPartType::RightFoot; }
// Shifts the waves by 1.7 radians per enum value, so that the pieces do not tremble in step.
float Phase(BodyPartType type) { return static_cast<float>(static_cast<int>(type)) * 1.7f; }
Vector2 Rotate(Vector2 v, float degrees) {
  float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A clip sampled from a pose function, one track set per piece of the character.
std::shared_ptr<AnimationClip> Sampled(const std::string& name, float length, const PoseAt& pose,
                                       const std::vector<BodyPart*>& parts, const char* endEvent) {
  auto clip = AnimationClip::Create(name, length);
  // Rounds up so that the end is always keyed: 3 seconds gives 90 steps and 91 keys. If the length
  // is not a whole number of steps, the min below pulls the last key back onto it.
  const int steps = static_cast<int>(std::ceil(length * kSampleRate));
  for (BodyPart* part : parts) {
    const Vector2 rest{part->rootPosition.x, part->rootPosition.y};
    std::vector<std::pair<float, float>> x, y, angle, sx, sy;
    for (int i = 0; i <= steps; ++i) {
      const float t = std::min(length, static_cast<float>(i) / kSampleRate);
      PiecePose p = pose(part->bodyPartType, rest, t);
      x.emplace_back(t, rest.x + p.offset.x);
      y.emplace_back(t, rest.y + p.offset.y);
      angle.emplace_back(t, p.angle);
      sx.emplace_back(t, p.scale.x);
      sy.emplace_back(t, p.scale.y);
    }
    // Tracks are bound by object name, so the pieces need distinct names.
    const std::string& path = part->gameObject()->name;
    clip->SetPosition(path, AnimationCurve::Points(x), AnimationCurve::Points(y))
        .SetRotation(path, AnimationCurve::Points(angle))
        .SetScale(path, AnimationCurve::Points(sx), AnimationCurve::Points(sy));
  }
  if (endEvent) clip->AddEvent(length, endEvent);
  return clip;
}

// Frightened: the mittens come up before the face, the feet draw together, and the whole
// body trembles.
PiecePose Scary(BodyPartType type, Vector2, float t) {
  PiecePose p;
  const float f = Smooth(0, 0.3f, t);
  const float side = Side(type);
  if (IsHand(type)) {
    p.offset = {-side * 0.28f, 0.9f};
    p.angle = -side * 35;
  } else if (IsFoot(type)) {
    p.offset = {-side * 0.12f, 0.06f};
    p.angle = -side * 10;
  } else if (type == BodyPartType::Head) {
    p.offset = {0, -0.06f};
    p.angle = 4 * Wave(3, t);
  } else {
    p.scale = {1, 1 - 0.03f * f};
  }
  // Scaling by f makes the clip start from the rest pose and reach full fright at 0.3 seconds,
  // where it holds.
  p.offset = p.offset * f + Vector2{0.025f * Wave(13, t, Phase(type)), 0.02f * Wave(11, t, Phase(type))} * f;
  p.angle *= f;
  return p;
}

// The first spell: lifted and whirled round twice, the limbs flung out.
PiecePose Whirl(BodyPartType type, Vector2 rest, float t) {
  const float u = t / kSpellLength;
  const float a = 720 * Smooth(0, 1, u);
  const float lift = 0.3f * std::sin(kPi * u);
  const float fling = type == BodyPartType::Body ? 0 : 0.25f * std::sin(kPi * u);
  Vector2 out = rest.magnitude() > 1e-4f ? rest.normalized() * fling : Vector2{};
  PiecePose p;
  // The piece circles the root's origin, and rest is subtracted because Sampled adds it again.
  // Halfway through, a is 360, so a limb is back in its own direction, 0.25 further out and 0.3
  // higher. At the end a is 720 and both sines are back at zero, which is the rest pose.
  p.offset = Rotate(rest + out, a) + Vector2{0, lift} - rest;
  p.angle = a + (type == BodyPartType::Body ? 0 : 25 * Wave(2, t, Phase(type)) * std::sin(kPi * u));
  return p;
}

// The second: the head swells like a balloon, wobbling, the arms flap; then it snaps back.
PiecePose Swell(BodyPartType type, Vector2, float t) {
  // Grows until 1.5 seconds, holds at 1 until 2.1 and is back to 0 by 2.3.
  const float g = Smooth(0, 1.5f, t) * (1 - Smooth(2.1f, 2.3f, t));
  PiecePose p;
  if (type == BodyPartType::Head) {
    float s = 1 + 0.5f * g + 0.05f * g * Wave(5, t);
    // The snap back overshoots a little before it settles.
    if (t > 2.2f) s -= 0.25f * std::sin(kPi * Mathf::Clamp01((t - 2.2f) / 0.4f));
    // At 2.4 seconds g is 0 and the overshoot is at its peak, so the head is down to 0.75 before
    // it returns to 1 at 2.6.
    p.scale = {s, s};
    p.offset = {0, 0.12f * g};
  } else if (type == BodyPartType::Body) {
    p.scale = {1 + 0.12f * g, 1 - 0.1f * g};
  } else if (IsHand(type)) {
    p.angle = 40 * Wave(4, t, Phase(type)) * g;
    p.offset = {0, 0.15f * g * Wave(4, t)};
  } else {
    p.offset = {0, 0.12f * g * std::fabs(Wave(3, t, Phase(type)))};
  }
  return p;
}

// The third: the pieces float away from the torso, spinning, and rush back together.
PiecePose Scatter(BodyPartType type, Vector2 rest, float t) {
  const float out = Smooth(0, 1.2f, t) * (1 - Smooth(1.9f, 2.3f, t));
  PiecePose p;
  if (type == BodyPartType::Body) {
    p.offset = Vector2{0.04f * Wave(9, t), 0.03f * Wave(7, t)} * out;
    p.angle = 6 * Wave(9, t) * out;
    return p;
  }
  // A piece resting at the origin has no direction to normalize, so it goes straight up.
  Vector2 dir = rest.magnitude() > 1e-4f ? rest.normalized() : Vector2{0, 1};
  // The head keeps below the ceiling.
  const float reach = type == BodyPartType::Head ? 0.6f : 1.1f;
  p.offset = dir * reach * out + Vector2{0.05f * Wave(7, t, Phase(type)), 0.05f * Wave(6, t, Phase(type))} * out;
  if (IsHand(type))
    p.angle = Side(type) * 200 * out;
  else if (IsFoot(type))
    p.angle = -Side(type) * 150 * out;
  else
    p.angle = 25 * Wave(2, t) * out;
  return p;
}

// The voodoo doll's hurt: a jolt through the whole body that dies away in a second.
PiecePose Hurt(BodyPartType type, Vector2, float t) {
  // Rises to 1 in 0.08 seconds, then swings at 6 Hz while decaying. About 0.025 of the swing would
  // remain at one second, so the next line forces the last key to the rest pose.
  float k = t < 0.08f ? t / 0.08f : std::exp(-(t - 0.08f) * 4) * std::cos(2 * kPi * 6 * (t - 0.08f));
  if (t >= kHurtLength) k = 0;
  const float side = Side(type);
  PiecePose p;
  if (type == BodyPartType::Body) {
    p.offset = {0, -0.08f * k};
    p.angle = 8 * k;
  } else if (type == BodyPartType::Head) {
    p.offset = {0, -0.05f * k};
    p.angle = -18 * k;
  } else if (IsHand(type)) {
    p.offset = {0, 0.35f * k};
    p.angle = side * 30 * k;
  } else {
    p.offset = {0, 0.15f * k};
  }
  return p;
}

}  // namespace

DarkSpell* DarkSpell::Of(PlonkoController* plonko) {
  if (!plonko) return nullptr;
  if (auto* existing = plonko->GetComponent<DarkSpell>()) return existing;
  auto* spell = plonko->gameObject()->AddComponent<DarkSpell>();
  spell->Setup(plonko);
  return spell;
}

void DarkSpell::Setup(PlonkoController* plonko) {
  static const bool registered = [] {
    // These names must match the event strings passed to Sampled below.
    AnimationEvents::Register<DarkSpell>("EndSpellAnim", &DarkSpell::EndSpellAnim);
    AnimationEvents::Register<DarkSpell>("EndAnim", &DarkSpell::EndAnim);
    return true;
  }();
  (void)registered;
  _plonko = plonko;
  ClipPlayer* player = GetComponent<ClipPlayer>();
  if (!player) player = gameObject()->AddComponent<ClipPlayer>();
  anim = player;
  std::vector<BodyPart*> parts;
  listRigid2d.clear();
  for (auto& ref : plonko->Parts())
    if (BodyPart* p = ref.Get()) {
      parts.push_back(p);
      if (Rigidbody2D* rb = p->RgBody2D()) listRigid2d.emplace_back(rb);
    }
  if (BodyPart* torso = plonko->Torso()) body_r = torso->RgBody2D();
  player->AddClip(Sampled(SCARY, kScaryLength, &Scary, parts, nullptr));
  player->AddClip(Sampled(SPELL_01, kSpellLength, &Whirl, parts, "EndSpellAnim"));
  player->AddClip(Sampled(SPELL_02, kSpellLength, &Swell, parts, "EndSpellAnim"));
  player->AddClip(Sampled(SPELL_03, kSpellLength, &Scatter, parts, "EndSpellAnim"));
  player->AddClip(Sampled(PIN_HURT, kHurtLength, &Hurt, parts, "EndAnim"));
}

void DarkSpell::PlayAnim(const std::string& name) {
  ClipPlayer* player = anim.Get();
  if (!player) return;
  player->Play(name);
  // The first pose now, before the frame's physics sees the pieces.
  player->Evaluate(0);
}

void DarkSpell::Play_Scary() { PlayAnim(SCARY); }
void DarkSpell::Play_Spell_01() { PlayAnim(SPELL_01); }
void DarkSpell::Play_Spell_02() { PlayAnim(SPELL_02); }
void DarkSpell::Play_Spell_03() { PlayAnim(SPELL_03); }

// The bodies turn static so that physics does not pull against the clip. The root must be moved
// before PlayAnim, which poses the pieces relative to it at once; otherwise the character would
// jump to wherever the root was left.
void DarkSpell::PlayHurtAnim() {
  for (auto& rb : listRigid2d)
    if (Rigidbody2D* b = rb.Get()) b->SetBodyType(RigidbodyType2D::Static);
  // The clip is laid out about the torso: the root goes under it first.
  if (Rigidbody2D* torso = body_r.Get()) {
    Vector3 at = torso->transform()->Position();
    transform()->SetPosition({at.x, at.y, 0});
  }
  PlayAnim(PIN_HURT);
}

// Reached through EndAnim when the hurt clip runs to its end; StopAnim leaves the body types
// alone.
void DarkSpell::ResetBodyType() {
  for (auto& rb : listRigid2d)
    if (Rigidbody2D* b = rb.Get()) b->SetBodyType(RigidbodyType2D::Dynamic);
}

void DarkSpell::EndAnim() { ResetBodyType(); }

void DarkSpell::EndSpellAnim() {
  if (_endOfSpell.IsRunning()) StopCoroutine(_endOfSpell);
  _endOfSpell = StartCoroutine(EndOfSpell());
}

// Both delays count from the end of the clip, so kDeathAfter must not be less than kEndSoundAfter.
// The character is looked up only after the waits, as it may be gone by then. Its state is reset
// before the damage: 1 to the head and all remaining HP to the torso.
Routine DarkSpell::EndOfSpell() {
  co_await Wait(kEndSoundAfter);
  OnEndSpellCompleted.Invoke();
  co_await Wait(kDeathAfter - kEndSoundAfter);
  PlonkoController* p = _plonko.Get();
  if (!p) co_return;
  p->ResetPlonkoToNormalState();
  if (BodyPart* head = p->Head()) head->GetDamage(1, DamageType::ByMelee);
  if (BodyPart* torso = p->Torso()) torso->GetDamage(torso->CurHP(), DamageType::ByMelee);
}

// Also cancels a pending EndOfSpell, so a spell stopped during the waits deals no damage.
void DarkSpell::StopAnim() {
  if (ClipPlayer* player = anim.Get()) player->Stop();
  if (_endOfSpell.IsRunning()) StopCoroutine(_endOfSpell);
  _endOfSpell = {};
}

bool DarkSpell::IsPlaying(const std::string& name) const {
  ClipPlayer* player = anim.Get();
  return player && player->IsPlaying(name);
}

// The empty string is static so that the returned reference stays valid when nothing plays.
const std::string& DarkSpell::CurrentClip() const {
  static const std::string none;
  ClipPlayer* player = anim.Get();
  return player && player->IsPlaying() ? player->CurrentClipName() : none;
}

// Stays true after the clip has ended, while EndOfSpell is still waiting to deal the damage.
bool DarkSpell::SpellUnderWay() const {
  return IsPlaying(SPELL_01) || IsPlaying(SPELL_02) || IsPlaying(SPELL_03) || _endOfSpell.IsRunning();
}

}  // namespace Thumperoo
