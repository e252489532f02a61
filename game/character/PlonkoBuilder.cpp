#include "game/character/PlonkoBuilder.h"

#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/services/Json.h"
#include "game/character/Breathing.h"
#include "game/character/CenterOfMass.h"
#include "game/character/DebugHitter.h"
#include "game/character/DragPlonko.h"
#include "game/character/GoldPlonko.h"
#include "game/character/Skins.h"
#include "game/character/SkinsRooms.h"
#include "game/character/JointPart.h"
#include "game/character/PhysicsHelpers.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoEmotion.h"
#include "game/character/PlonkoRope.h"
#include "game/character/PlonkoState.h"
#include "game/frame/GameDefine.h"
#include "game/frame/Report.h"
#include "game/character/Bounds.h"

namespace Thumperoo {

using namespace Engine;

namespace {

const std::string kArt = "art/character/default/";

// ---- tuning ------------------------------------------------------------------------
// A soft toy on two ropes: light limbs on springy welds, a heavier torso held by two
// slow springs, all of it half carried by a gentle buoyancy so it drifts and settles.
struct Tuning {
  float torsoMass = 1.2f, headMass = 0.55f, handMass = 0.18f, footMass = 0.22f;
  float drag = 0.3f, angularDrag = 1.5f, gravityScale = 1;
  float headWeldFrequency = 5, headWeldDamping = 0.6f;
  float limbWeldFrequency = 2.2f, limbWeldDamping = 0.35f;
  float ropeFrequency = 1.1f, ropeDamping = 0.3f, ropeMaxForce = 400;
  float buoyancyDensity = 0.32f, buoyancyDrag = 1.0f, buoyancyAngularDrag = 0.6f;
  float maxSpeed = 30;
};
const Tuning kTune;

// ---- geometry (world units at scale 1: 100 art pixels a unit) ----------------------
// Offsets from the torso's centre.
constexpr Vector2 kHeadAt{0, 1.40f};
constexpr Vector2 kLeftHandAt{-0.86f, -0.28f}, kRightHandAt{0.86f, -0.28f};
constexpr Vector2 kLeftFootAt{-0.38f, -1.42f}, kRightFootAt{0.38f, -1.42f};
// Points on the torso.
constexpr Vector2 kNeck{0, 0.74f};
constexpr Vector2 kShoulderL{-0.60f, 0.32f}, kShoulderR{0.60f, 0.32f};
constexpr Vector2 kHipL{-0.24f, -0.78f}, kHipR{0.24f, -0.78f};
constexpr Vector2 kRopeL{-0.55f, 0.50f}, kRopeR{0.55f, 0.50f};
// Points on the pieces, local.
constexpr Vector2 kHeadNeck{0, -0.66f}, kHeadMouth{0, -0.28f};
constexpr Vector2 kWristL{0.01f, 0.23f}, kWristR{-0.01f, 0.23f};
constexpr Vector2 kAnkleL{0.13f, 0.20f}, kAnkleR{-0.13f, 0.20f};
// The ceiling: anchor plates under the moulding, the rope tied to their ring.
constexpr float kCeilingInset = 0.44f;  // the background's moulding
constexpr float kAnchorX = 2.6f;
// How far the ropes give under the living character's weight: their rest points sit
// that much higher, so the character settles where it is built.
constexpr float kRopeSag = 0.09f;
// The floor's top lies on the item bar's top edge, so whatever falls stays in sight: the
// bar is kBarHeight tall on the canvas's kCanvasHeight reference (a 16:9 screen shows
// it at that share of its height), the view 2 * orthographic size world units tall.
constexpr float kBarHeight = 200, kCanvasHeight = 1080;
constexpr float kHandRadius = 0.25f;  // the mitten's circle is 0.22 with its outline
// The ropes' plates hang from the ceiling's bottom face.

// ---- drawing order (sorting layer "Default") -------------------------------------
constexpr int kOrderRopes = 60, kOrderAnchors = 65, kOrderLimbRopes = 80;
constexpr int kOrderTorso = 100, kOrderFeet = 110, kOrderHands = 120, kOrderHead = 130;
// Above a piece's skin: wound, faces, bruise, stings, X-ray.
constexpr int kWound = 1, kFace = 2, kBruise = 3, kStings = 4, kHat = 5, kXray = 6;

int Layer(const char* name) { return LayerMask::NameToLayer(name); }

// While the scene is still being built its camera is not live yet, so Camera::Main
// does not see it.
Camera* SceneCamera() {
  if (Camera* c = Camera::Main()) return c;
  return FindObjectOfType<Camera>();
}

GameObject* Child(const std::string& name, Transform* parent, Vector2 local = {}) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition({local.x, local.y, 0});
  return g;
}

SpriteRenderer* SpriteChild(const std::string& name, Transform* parent, const std::string& path, int order,
                            bool shown = true, Vector2 local = {}) {
  GameObject* g = Child(name, parent, local);
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->SetSprite(path);
  sr->sortingOrder = order;
  g->SetActive(shown);
  return sr;
}

// ---- faces ------------------------------------------------------------------------
const char* const kFaces[] = {"Laugh", "Smile", "Cautious", "Sad", "Yelling", "Pained"};
const char* const kFaceFiles[] = {"laugh", "smile", "cautious", "sad", "yelling", "pained"};
enum Shape { Rest, Closed, Small, Big, Eating, ShapeCount };
const char* const kShapes[] = {"Rest", "Closed", "Small", "Big", "Eating"};
const char* const kShapeFiles[] = {nullptr, "mouth_closed", "mouth_open_small", "mouth_open_big", "mouth_eating"};

// A clip of one second that shows, on every face's mouth, one shape at a time.
std::shared_ptr<AnimationClip> MouthClip(const std::string& name, std::vector<std::pair<float, Shape>> frames,
                                         bool loop = false) {
  auto clip = AnimationClip::Create(name, 1.0f);
  clip->loop = loop;
  for (const char* face : kFaces)
    for (int s = 0; s < ShapeCount; ++s) {
      std::vector<std::pair<float, bool>> keys;
      for (auto& [t, shape] : frames) keys.emplace_back(t, shape == s);
      clip->SetActive(std::string(face) + "/Mouth/" + kShapes[s], keys);
    }
  return clip;
}

// The head's mouth: talking (1), yelling (2), eating and dying, each one second long
// so that a speed of 1 / seconds makes it last a line exactly.
const std::shared_ptr<AnimatorController>& MouthController() {
  static std::shared_ptr<AnimatorController> c;
  if (c) return c;
  c = AnimatorController::Create();
  c->AddTrigger("Speak 1").AddTrigger("Speak 2").AddTrigger(PlonkoEmotionController::EATING).AddTrigger(
      PlonkoEmotionController::DIE);
  c->AddState("Idle", MouthClip("Idle", {{0, Rest}, {1, Rest}}, true));
  c->AddState("Speak 1", MouthClip("Speak 1", {{0, Small},
                                               {0.1f, Closed},
                                               {0.2f, Big},
                                               {0.34f, Small},
                                               {0.46f, Closed},
                                               {0.56f, Small},
                                               {0.7f, Big},
                                               {0.84f, Small},
                                               {0.94f, Closed},
                                               {1, Rest}}));
  c->AddState("Speak 2",
              MouthClip("Speak 2", {{0, Big}, {0.42f, Small}, {0.5f, Big}, {0.88f, Small}, {0.96f, Closed}, {1, Rest}}));
  c->AddState("Eating", MouthClip("Eating", {{0, Eating}, {0.9f, Small}, {1, Rest}}));
  c->AddState("Die", MouthClip("Die", {{0, Big}, {0.55f, Small}, {0.8f, Closed}, {1, Rest}}));
  c->AddAnyStateTransition("Speak 1").If("Speak 1").ToSelf();
  c->AddAnyStateTransition("Speak 2").If("Speak 2").ToSelf();
  c->AddAnyStateTransition("Eating").If(PlonkoEmotionController::EATING).ToSelf();
  c->AddAnyStateTransition("Die").If(PlonkoEmotionController::DIE).ToSelf();
  for (const char* s : {"Speak 1", "Speak 2", "Eating", "Die"}) c->AddTransition(s, "Idle").ExitTime(1);
  return c;
}

PlonkoEmotionController* BuildFaces(Transform* skin, PlonkoController* plonko, int order) {
  GameObject* g = Child("Faces", skin);
  auto* faces = g->AddComponent<PlonkoEmotionController>();
  faces->plonko = plonko;
  Ref<PlonkoEmotion>* slots[] = {&faces->laugh, &faces->smile, &faces->cautious,
                                 &faces->sad,   &faces->yelling, &faces->pained};
  for (int i = 0; i < 6; ++i) {
    GameObject* f = Child(kFaces[i], g->transform());
    auto* face = f->AddComponent<PlonkoEmotion>();
    face->eyes = SpriteChild("Eyes", f->transform(), kArt + "eyes_" + kFaceFiles[i] + ".svg", order)->gameObject();
    GameObject* mouth = Child("Mouth", f->transform());
    face->mouth = mouth;
    // At rest the face's own drawing (eyes and its mouth) shows; while talking the
    // eyes stay and a talking mouth takes the drawn mouth's place.
    for (int s = 0; s < ShapeCount; ++s) {
      std::string file = s == Rest ? std::string("face_") + kFaceFiles[i] : kShapeFiles[s];
      SpriteChild(kShapes[s], mouth->transform(), kArt + file + ".svg", order + 1, s == Rest);
    }
    f->SetActive(false);
    *slots[i] = face;
  }
  faces->bruise = SpriteChild("Bruise", g->transform(), kArt + "bruise.svg", order - kFace + kBruise, false)
                      ->gameObject();
  auto* animator = g->AddComponent<Animator>();
  animator->SetController(MouthController());
  faces->animator = animator;
  return faces;
}

// ---- pieces -----------------------------------------------------------------------
struct PieceLayout {
  const char* name;
  BodyPartType type;
  const char* file;  // art file stem: head, body, left_hand...
  Vector2 at;        // from the torso
  float mass;
  int order;
  std::vector<Vector2> stings;
  float stingScale;
};

// The armoured head's hat: on its skin, above the face, tilting about its brow band.
void AddHat(const SkinDef& d, SpriteRenderer* headSkin, PlonkoController* plonko, int order) {
  GameObject* hat = Child("Hat", headSkin->transform(), d.hatHeadPoint);
  auto* sr = hat->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::Load(d.hatPath, d.hatPivot);
  sr->sortingOrder = order + kHat;
  hat->SetActive(false);
  auto* armor = headSkin->gameObject()->AddComponent<SkinArmor>();
  armor->hat = hat;
  armor->plonko = plonko;
  if (d.hatPoses.size() >= 3) armor->hatOffset = {Vector3{0, 0, d.hatPoses[1]}, Vector3{0, 0, d.hatPoses[2]}};
}

BodyPart* BuildPiece(const PieceLayout& piece, Transform* root, PlonkoController* plonko) {
  GameObject* g = Child(piece.name, root, piece.at);
  g->tag = GameTag::PLAYER;
  g->SetLayer(Layer("Player"));
  auto* rb = g->AddComponent<Rigidbody2D>();
  rb->SetMass(piece.mass);
  rb->SetGravityScale(kTune.gravityScale);
  rb->SetDrag(kTune.drag);
  rb->SetAngularDrag(kTune.angularDrag);
  switch (piece.type) {
    case BodyPartType::Head: g->AddComponent<CircleCollider2D>()->SetRadius(0.70f); break;
    case BodyPartType::Body: {
      auto* c = g->AddComponent<CapsuleCollider2D>();
      c->SetSize({1.12f, 1.50f});
      c->SetOffset({0, -0.02f});
      break;
    }
    case BodyPartType::LeftHand:
    case BodyPartType::RightHand: {
      // The whole mitten (its outline included) and most of the thumb, so a finger on
      // the drawn glove finds it.
      auto* c = g->AddComponent<CircleCollider2D>();
      c->SetRadius(kHandRadius);
      c->SetOffset({piece.type == BodyPartType::LeftHand ? -0.02f : 0.02f, -0.05f});
      break;
    }
    default: {
      auto* c = g->AddComponent<BoxCollider2D>();
      c->SetSize({0.56f, 0.35f});
      c->SetOffset({0, -0.03f});
      break;
    }
  }
  g->AddComponent<LimitFallVelocity>()->maxFallVelocity = kTune.maxSpeed;

  BodyPart* part = piece.type == BodyPartType::Body ? g->AddComponent<PlonkoBody>() : g->AddComponent<BodyPart>();
  part->bodyPartType = piece.type;
  part->plonko = plonko;
  const std::string stem = piece.file;
  SpriteRenderer* skin = SpriteChild(PlonkoBuilder::kDefaultSkin, g->transform(), kArt + stem + ".svg", piece.order);
  SpriteChild("Wound", skin->transform(), kArt + "wound_" + stem + ".svg", piece.order + kWound, false);
  part->skins.push_back({PlonkoBuilder::kDefaultSkin, skin, 0});
  part->currentSkin = skin;
  for (const SkinDef& d : SkinDefs()) {
    if (d.id == PlonkoBuilder::kDefaultSkin) continue;
    SpriteRenderer* other = SpriteChild(d.id, g->transform(), d.folder + stem + ".svg", piece.order, false);
    // Wounds come from the default art for every skin; the wound is the skin's first child.
    SpriteChild("Wound", other->transform(), kArt + "wound_" + stem + ".svg", piece.order + kWound, false);
    part->skins.push_back({d.id, other, d.adsRequired});
    if (piece.type == BodyPartType::Head) {
      // Each head skin carries its own faces (drawn from the default art).
      BuildFaces(other->transform(), plonko, piece.order + kFace);
      if (d.armor && !d.hatPath.empty()) AddHat(d, other, plonko, piece.order);
    }
  }
  part->skeleton = SpriteChild("XRay", g->transform(), kArt + "xray_" + stem + ".svg", piece.order + kXray, false)
                       ->gameObject();
  part->dieSkeleton =
      SpriteChild("DieSkeleton", g->transform(), kArt + "skeleton_" + stem + ".svg", piece.order, false)->gameObject();
  GameObject* stings = Child("Stings", g->transform());
  for (size_t i = 0; i < piece.stings.size(); ++i) {
    auto* s = SpriteChild("Sting" + std::to_string(i + 1), stings->transform(), kArt + "bee_sting.svg",
                          piece.order + kStings, true, piece.stings[i]);
    s->transform()->SetLocalScale({piece.stingScale, piece.stingScale, 1});
  }
  stings->SetActive(false);
  part->stings = stings;
  return part;
}

// The piece's weld to the torso, pivoting where the two meet.
FixedJoint2D* Weld(BodyPart* piece, Rigidbody2D* torso, Vector2 torsoPoint, float frequency, float damping) {
  auto* j = piece->gameObject()->AddComponent<FixedJoint2D>();
  j->SetConnectedBody(torso);
  Vector2 at = Vector2(torso->transform()->TransformPoint({torsoPoint.x, torsoPoint.y, 0}));
  j->SetAnchor(Vector2(piece->transform()->InverseTransformPoint({at.x, at.y, 0})));
  j->SetFrequency(frequency);
  j->SetDampingRatio(damping);
  piece->jointBody = j;
  return j;
}

// A limb's follow spring, on the torso: shoulder or hip to wrist or ankle.
SpringJoint2D* FollowSpring(Rigidbody2D* torso, BodyPart* limb, Vector2 torsoPoint, Vector2 limbPoint) {
  auto* j = torso->gameObject()->AddComponent<SpringJoint2D>();
  j->SetConnectedBody(limb->GetComponent<Rigidbody2D>());
  j->SetAnchor(torsoPoint);
  j->SetConnectedAnchor(limbPoint);
  j->SetFrequency(3);
  j->SetDampingRatio(0.6f);
  j->SetEnabled(false);
  return j;
}

LineRenderer* RopeLineBetween(const std::string& name, Transform* parent, Transform* from, Transform* to, float width,
                              int order) {
  GameObject* g = Child(name, parent);
  auto* line = g->AddComponent<LineRenderer>();
  line->startWidth = line->endWidth = width;
  line->textureMode = LineTextureMode::Stretch;
  line->sortingOrder = order;
  line->GetMaterial().mainTexture = kArt + "rope_segment.svg";
  line->SetPositionCount(2);
  line->SetPosition(0, from->Position());
  line->SetPosition(1, to->Position());
  auto* rope = g->AddComponent<RopeLine>();
  rope->from = from;
  rope->to = to;
  rope->line = line;
  return line;
}

// ---- effects on the character ----------------------------------------------------
const std::string kOps = "art/fx/ops/";
constexpr int kOrderSmoke = 150;  // above the head and its overlays

ParticleSystem* ParticleChild(const std::string& name, Transform* parent, const std::string& sprite, int order,
                              Vector2 local = {}) {
  GameObject* g = Child(name, parent, local);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->particleSprite = Sprite::Load(sprite);
  ps->sortingOrder = order;
  return ps;
}

// Smoke rising off a shocked character: a burst of two or three wisps every time it is
// played (the controller plays it every smokeInterval while the current flows). The
// wisps live in the world so they rise straight up however the body shakes.
void SmokeWisps(ParticleSystem* ps, float radius, int lo, int hi) {
  ps->main.loop = false;
  ps->main.playOnAwake = false;
  ps->main.duration = 0.05f;
  ps->main.startLifetime = MinMaxFloat(1.0f, 1.5f);
  ps->main.startSpeed = MinMaxFloat(0.25f, 0.6f);
  ps->main.startSize = MinMaxFloat(0.45f, 0.75f);
  ps->main.startRotation = MinMaxFloat(-25, 25);
  ps->main.startColor = MinMaxColor(Color::FromHex("#55525e"), Color::FromHex("#f4f3f7"));
  ps->main.gravityModifier = -0.2f;  // smoke rises
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = 80;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {ParticleBurst(0, lo, hi)};
  ps->shape.shapeType = ParticleSystemShapeType::Circle;
  ps->shape.radius = radius;
  ps->shape.radiusThickness = 1;
  ps->rotationOverLifetime.enabled = true;
  ps->rotationOverLifetime.angularVelocity = MinMaxFloat(-40, 40);
  ps->limitVelocityOverLifetime.enabled = true;
  ps->limitVelocityOverLifetime.drag = 0.8f;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = LinearCurve{{0.0f, 0.45f}, {0.3f, 1.0f}, {1.0f, 1.6f}};
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = ColorGradient{
      {0.0f, Color(1, 1, 1, 0)}, {0.15f, Color(1, 1, 1, 0.8f)}, {0.6f, Color(1, 1, 1, 0.5f)}, {1.0f, Color(1, 1, 1, 0)}};
}

ParticleSystem* BuildSmoke(BodyPart* torso, BodyPart* head) {
  ParticleSystem* body = ParticleChild("Smoke", torso->transform(), kOps + "smoke_wisp.svg", kOrderSmoke, {0, 0.1f});
  SmokeWisps(body, 0.45f, 1, 3);
  // The head's wisps and a few round puffs: children, so one Play starts them all. They
  // follow the head, which swings on its own weld.
  ParticleSystem* fromHead = ParticleChild("Head Smoke", body->transform(), kOps + "smoke_wisp.svg", kOrderSmoke);
  SmokeWisps(fromHead, 0.4f, 1, 2);
  auto* follow = fromHead->gameObject()->AddComponent<PositionConstraint>();
  follow->AddSource({head->transform(), 1});
  ParticleSystem* puffs = ParticleChild("Puffs", fromHead->transform(), "art/fx/smoke_puff.svg", kOrderSmoke - 1);
  SmokeWisps(puffs, 0.5f, 0, 1);
  puffs->main.startSize = MinMaxFloat(0.35f, 0.6f);
  puffs->main.startColor = MinMaxColor(Color::FromHex("#5d5a66"), Color::FromHex("#b9b7c2"));
  return body;
}

// Ants crawling over a piece: they keep to the piece (local space) as it swings, walk a
// little way in the direction `heading` (degrees from the piece's right, turning left)
// and fade in and out, two walking frames mixed. Shown means playing.
ParticleSystem* AntCrawl(const std::string& name, Transform* piece, Vector2 at, float spread, float heading,
                         float rate, float life, int order) {
  auto make = [&](const std::string& n, Transform* parent, const char* frame, Vector2 local) {
    ParticleSystem* ps = ParticleChild(n, parent, kOps + frame, order, local);
    ps->main.loop = true;
    ps->main.playOnAwake = true;
    ps->main.duration = 1;
    ps->main.startLifetime = MinMaxFloat(life * 0.6f, life);
    ps->main.startSpeed = MinMaxFloat(0.18f, 0.4f);
    ps->main.startSize = MinMaxFloat(0.22f, 0.3f);
    ps->main.startRotation = MinMaxFloat(heading - 12, heading + 12);
    ps->main.simulationSpace = ParticleSystemSimulationSpace::Local;
    ps->main.maxParticles = 60;
    ps->emission.rateOverTime = rate * 0.5f;
    ps->shape.shapeType = ParticleSystemShapeType::Cone;
    ps->shape.angle = 8;
    ps->shape.radius = spread;
    ps->shape.rotation = heading - 90;  // the cone's axis is the piece's up
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color =
        ColorGradient{{0.0f, Color(1, 1, 1, 0)}, {0.12f, Color::white()}, {0.85f, Color::white()}, {1.0f, Color(1, 1, 1, 0)}};
    return ps;
  };
  ParticleSystem* ants = make(name, piece, "ant_1.svg", at);
  make("Stride", ants->transform(), "ant_3.svg", {});
  ants->gameObject()->SetActive(false);
  return ants;
}

// The carrying column: ants standing under the torso with their arms up, shuffling in
// a row. They follow the torso but stay upright however it tilts.
ParticleSystem* AntCarriers(Transform* root, Transform* torso, int order) {
  ParticleSystem* ps = ParticleChild("Ant Carriers", root, kOps + "ant_carry.svg", order);
  auto* follow = ps->gameObject()->AddComponent<PositionConstraint>();
  follow->AddSource({torso, 1});
  follow->SetTranslationOffset({0, -0.86f, 0});
  ps->transform()->SetPosition(torso->Position() + Vector3{0, -0.86f, 0});
  ps->main.loop = true;
  ps->main.playOnAwake = true;
  ps->main.duration = 1;
  ps->main.startLifetime = MinMaxFloat(0.8f, 1.3f);
  ps->main.startSpeed = MinMaxFloat(0.0f, 0.06f);
  ps->main.startSize = MinMaxFloat(0.36f, 0.44f);
  ps->main.startRotation = MinMaxFloat(-8, 8);
  ps->main.simulationSpace = ParticleSystemSimulationSpace::Local;
  ps->main.maxParticles = 60;
  ps->emission.rateOverTime = 20;
  ps->shape.shapeType = ParticleSystemShapeType::Cone;
  ps->shape.angle = 60;
  ps->shape.radius = 0.7f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color =
      ColorGradient{{0.0f, Color(1, 1, 1, 0)}, {0.1f, Color::white()}, {0.85f, Color::white()}, {1.0f, Color(1, 1, 1, 0)}};
  // Walkers marching along the column's feet.
  ParticleSystem* walkers = ParticleChild("Walkers", ps->transform(), kOps + "ant_2.svg", order, {0, -0.08f});
  walkers->main = ps->main;
  walkers->main.startSpeed = MinMaxFloat(0.3f, 0.5f);
  walkers->main.startSize = MinMaxFloat(0.22f, 0.28f);
  walkers->main.startRotation = 0;
  walkers->emission.rateOverTime = 5;
  walkers->shape.shapeType = ParticleSystemShapeType::Cone;
  walkers->shape.angle = 0;
  walkers->shape.radius = 0.5f;
  walkers->shape.rotation = -90;  // walking to the right, the way the art faces
  walkers->colorOverLifetime = ps->colorOverLifetime;
  ps->gameObject()->SetActive(false);
  return ps;
}

// The six ant effects, in the order the ant operations address them: 0 the carrying
// column (from 4 s and while carried), 1 the torso (from 2 s), 2 and 3 the arms (from
// 3 s), 4 and 5 the feet (first).
void BuildAnts(PlonkoController* plonko, BodyPart* torso, BodyPart* leftHand, BodyPart* rightHand, BodyPart* leftFoot,
               BodyPart* rightFoot) {
  constexpr int kOnTop = kXray + 1;
  plonko->rig._antParticles = {
      AntCarriers(plonko->transform(), torso->transform(), kOrderFeet + kOnTop),
      AntCrawl("Ants On Torso", torso->transform(), {0, -0.6f}, 0.42f, 90, 12, 3.0f, kOrderTorso + kOnTop),
      AntCrawl("Ants On Left Arm", leftHand->transform(), {0, -0.12f}, 0.12f, 66, 8, 2.4f, kOrderHands + kOnTop),
      AntCrawl("Ants On Right Arm", rightHand->transform(), {0, -0.12f}, 0.12f, 114, 8, 2.4f, kOrderHands + kOnTop),
      AntCrawl("Ants On Left Foot", leftFoot->transform(), {0, -0.2f}, 0.25f, 90, 7, 1.6f, kOrderFeet + kOnTop),
      AntCrawl("Ants On Right Foot", rightFoot->transform(), {0, -0.2f}, 0.25f, 90, 7, 1.6f, kOrderFeet + kOnTop),
  };
}

// The knight's arms: a sword in the right fist and a shield on the left arm, drawn only
// (they follow the hands and touch nothing).
void BuildWeapons(PlonkoController* plonko, BodyPart* leftHand, BodyPart* rightHand) {
  GameObject* sword = Child("Sword", rightHand->transform(), {-0.01f, -0.04f});
  auto* swordArt = sword->AddComponent<SpriteRenderer>();
  swordArt->sprite = Sprite::Load(kOps + "knight_sword.svg", {0.5f, 0.173f});
  swordArt->sortingOrder = kOrderHands - 1;  // the glove closes over the grip
  sword->transform()->SetLocalEulerAngles({0, 0, -18});
  sword->transform()->SetLocalScale({0.85f, 0.85f, 1});
  sword->SetActive(false);
  GameObject* shield = Child("Shield", leftHand->transform(), {0.02f, -0.02f});
  auto* shieldArt = shield->AddComponent<SpriteRenderer>();
  shieldArt->sprite = Sprite::Load(kOps + "knight_shield.svg", {0.5f, 0.62f});
  shieldArt->sortingOrder = kOrderHands + kXray + 1;  // strapped on in front of the arm
  shield->transform()->SetLocalScale({0.72f, 0.72f, 1});
  shield->SetActive(false);
  plonko->rig.weapons = {sword, shield};
}

// Every sound of the set whose id starts with `prefix` ("voice/idle/"), in the set's
// order, so a sound added to a folder joins its pool.
std::vector<std::shared_ptr<AudioClip>> SoundsUnder(const std::string& prefix) {
  static nlohmann::json manifest = [] {
    std::ifstream in(Audio::AssetRoot() + "/sounds/manifest.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    if (!in || !Json::Parse(text.str(), j) || !j.is_object() || !j.contains("sounds")) {
      Debug::LogWarning("The sound manifest cannot be read: the character has no voice");
      return nlohmann::json::object({{"sounds", nlohmann::json::array()}});
    }
    return j;
  }();
  std::vector<std::shared_ptr<AudioClip>> out;
  for (const auto& sound : manifest["sounds"]) {
    const std::string id = sound.value("id", "");
    const std::string file = sound.value("file", "");
    if (id.rfind(prefix, 0) == 0 && !file.empty()) out.push_back(AudioClip::Load("sounds/" + file));
  }
  return out;
}

void FillVoice(PlonkoRig& rig) {
  rig.audioIdle = SoundsUnder("voice/idle/");
  rig.audioWail = SoundsUnder("voice/wail/");
  rig.audioYelling = SoundsUnder("voice/yelling/");
  rig.audioHurtByGun = SoundsUnder("voice/hurt_gun/");
  rig.audioHurtByToy = SoundsUnder("voice/hurt_toy/");
  rig.audioHurtByExplosion = SoundsUnder("voice/hurt_explosion/");
  rig.audioHurtByMelee = SoundsUnder("voice/hurt_melee/");
  rig.audioPlonkoFall = SoundsUnder("char/wall_hit_");
  rig.electrocuteSFX = SoundsUnder("char/electrocute_");
}

}  // namespace

float PlonkoBuilder::FloorRise(float orthographicSize) { return kBarHeight / kCanvasHeight * 2 * orthographicSize; }

void PlonkoBuilder::SetUpLayers() {
  const int player = Layer("Player"), apart = Layer("NoSelfCollision"), ignoreWall = Layer("IgnoreWall");
  Physics2D::IgnoreLayerCollision(player, player);
  Physics2D::IgnoreLayerCollision(apart, apart);
  Physics2D::IgnoreLayerCollision(apart, player);
  Physics2D::IgnoreLayerCollision(ignoreWall, Layer("Wall"));
  Physics2D::IgnoreLayerCollision(ignoreWall, Layer("Ground"));
}

GameObject* PlonkoBuilder::BuildRoomFrame() {
  // The ceiling comes down to the background's moulding; the floor's top lies on the
  // floorboards.
  Camera* cam = SceneCamera();
  GameObject* frame = Bound::BuildRoomBounds(kCeilingInset, FloorRise(cam ? cam->orthographicSize : 5));
  // Placed now as well as when they start, so what hangs from them is built where it
  // will be.
  if (cam)
    for (Bound* b : frame->GetComponentsInChildren<Bound>(true)) {
      Vector2 v = Bound::ViewportPoint(b->anchor);
      Vector3 p = cam->ViewportToWorldPoint({v.x, v.y, 0});
      b->transform()->SetPosition({p.x, p.y, 0});
    }
  return frame;
}

PlonkoController* PlonkoBuilder::BuildCharacter(Vector2 torso, Transform* ceiling) {
  SetUpLayers();
  GameObject* root = GameObject::Create("Plonko");
  root->transform()->SetPosition({torso.x, torso.y, 0});
  auto* plonko = root->AddComponent<PlonkoController>();
  auto* joints = root->AddComponent<JointPart>();
  root->AddComponent<DragPlonko>();
  plonko->rig.dragger = root->GetComponent<DragPlonko>();
  // Fingers grab the pieces, whole or torn off, and nothing else in front of them.
  plonko->rig.dragger->dragLayers = LayerMask::GetMask({"Player", "NoSelfCollision"});
  plonko->rig.goldPlonkoPrefab = GoldPlonko::Prefab();
  // It comes in from high on the left, clear of the ropes.
  plonko->rig.spawnGoldPlonkoPoint = {torso.x - 6, torso.y + 2, 0};
  plonko->rig.electrocuteSource = root->AddComponent<AudioSource>();
  FillVoice(plonko->rig);
  Transform* r = root->transform();

  auto sting = [](std::initializer_list<Vector2> at) { return std::vector<Vector2>(at); };
  // Built torso first so the others can weld to it; listed in the controller's order.
  auto* body = static_cast<PlonkoBody*>(BuildPiece(
      {"Body", BodyPartType::Body, "body", {0, 0}, kTune.torsoMass, kOrderTorso,
       sting({{-0.28f, 0.12f}, {0.26f, -0.3f}, {-0.05f, -0.55f}}), 1},
      r, plonko));
  BodyPart* head = BuildPiece({"Head", BodyPartType::Head, "head", kHeadAt, kTune.headMass, kOrderHead,
                               sting({{-0.36f, 0.28f}, {0.34f, -0.08f}, {0.08f, 0.5f}}), 1},
                              r, plonko);
  BodyPart* rightFoot = BuildPiece({"RightFoot", BodyPartType::RightFoot, "right_foot", kRightFootAt,
                                    kTune.footMass, kOrderFeet, sting({{0.08f, -0.02f}}), 0.6f},
                                   r, plonko);
  BodyPart* leftFoot = BuildPiece({"LeftFoot", BodyPartType::LeftFoot, "left_foot", kLeftFootAt, kTune.footMass,
                                   kOrderFeet, sting({{-0.08f, -0.02f}}), 0.6f},
                                  r, plonko);
  BodyPart* leftHand = BuildPiece({"LeftHand", BodyPartType::LeftHand, "left_hand", kLeftHandAt, kTune.handMass,
                                   kOrderHands, sting({{0.02f, -0.08f}}), 0.6f},
                                  r, plonko);
  BodyPart* rightHand = BuildPiece({"RightHand", BodyPartType::RightHand, "right_hand", kRightHandAt,
                                    kTune.handMass, kOrderHands, sting({{-0.02f, -0.08f}}), 0.6f},
                                   r, plonko);
  plonko->rig.parts = {head, body, rightFoot, leftFoot, leftHand, rightHand};

  auto point = [](BodyPart* p, const char* name, Vector2 at) { return Child(name, p->transform(), at)->transform(); };
  auto* torsoBody = body->GetComponent<Rigidbody2D>();
  body->anchor = point(body, "Anchor", {0, -0.1f});
  body->center = body->gameObject()->AddComponent<CenterOfMass>();
  body->gameObject()->AddComponent<Breathing>();
  head->anchor = point(head, "Anchor", kHeadNeck);
  plonko->rig._mouth = point(head, "Mouth", kHeadMouth);
  leftHand->anchor = point(leftHand, "Wrist", kWristL);
  rightHand->anchor = point(rightHand, "Wrist", kWristR);
  leftFoot->anchor = point(leftFoot, "Ankle", kAnkleL);
  rightFoot->anchor = point(rightFoot, "Ankle", kAnkleR);

  // Faces on the head's skin.
  plonko->rig.emotion = BuildFaces(head->currentSkin->transform(), plonko, kOrderHead + kFace);

  // Normal welds and follow joints.
  Weld(head, torsoBody, kNeck, kTune.headWeldFrequency, kTune.headWeldDamping);
  Weld(leftHand, torsoBody, kShoulderL, kTune.limbWeldFrequency, kTune.limbWeldDamping);
  Weld(rightHand, torsoBody, kShoulderR, kTune.limbWeldFrequency, kTune.limbWeldDamping);
  Weld(leftFoot, torsoBody, kHipL, kTune.limbWeldFrequency, kTune.limbWeldDamping);
  Weld(rightFoot, torsoBody, kHipR, kTune.limbWeldFrequency, kTune.limbWeldDamping);
  joints->AddLeash(head, torsoBody, kNeck);
  joints->AddLeash(leftHand, torsoBody, kShoulderL);
  joints->AddLeash(rightHand, torsoBody, kShoulderR);
  joints->AddLeash(leftFoot, torsoBody, kHipL);
  joints->AddLeash(rightFoot, torsoBody, kHipR);
  auto* toHead = body->gameObject()->AddComponent<TargetJoint2D>();
  toHead->SetAnchor(kNeck);
  toHead->SetMaxForce(300);
  toHead->SetFrequency(4);
  toHead->SetDampingRatio(0.8f);
  toHead->SetTarget(Vector2(head->Anchor()->Position()));
  toHead->SetEnabled(false);
  joints->targetBodyToHead = toHead;
  joints->head = head;
  joints->targetBodyToLeftHand = FollowSpring(torsoBody, leftHand, kShoulderL, kWristL);
  joints->leftHand = leftHand;
  joints->targetBodyToRightHand = FollowSpring(torsoBody, rightHand, kShoulderR, kWristR);
  joints->rightHand = rightHand;
  joints->targetBodyToLeftFoot = FollowSpring(torsoBody, leftFoot, kHipL, kAnkleL);
  joints->leftFoot = leftFoot;
  joints->targetBodyToRightFoot = FollowSpring(torsoBody, rightFoot, kHipR, kAnkleR);
  joints->rightFoot = rightFoot;

  // The limbs' rope segments, from the torso's edge to the wrist or ankle.
  std::vector<Ref<LineRenderer>> limbLines;
  auto limbRope = [&](BodyPart* limb, const char* name, Vector2 torsoPoint) {
    Transform* from = point(body, (std::string(name) + " Socket").c_str(), torsoPoint);
    LineRenderer* line = RopeLineBetween(name, r, from, limb->Anchor(), 0.15f, kOrderLimbRopes);
    limb->rope = line->gameObject();
    limbLines.emplace_back(line);
  };
  limbRope(leftHand, "Left Arm", kShoulderL);
  limbRope(rightHand, "Right Arm", kShoulderR);
  limbRope(leftFoot, "Left Leg", kHipL);
  limbRope(rightFoot, "Right Leg", kHipR);

  // Buoyancy: the living character half floats in the room's air.
  GameObject* buoy = Child("Buoyancy", r);
  buoy->SetLayer(Layer("Ignore Raycast"));
  auto* area = buoy->AddComponent<BoxCollider2D>();
  area->SetSize({80, 60});
  area->SetIsTrigger(true);
  area->SetUsedByEffector(true);
  auto* fx = buoy->AddComponent<BuoyancyEffector2D>();
  fx->SetSurfaceLevel(40);
  fx->SetDensity(kTune.buoyancyDensity);
  fx->SetLinearDrag(kTune.buoyancyDrag);
  fx->SetAngularDrag(kTune.buoyancyAngularDrag);
  fx->SetColliderMask(LayerMask::GetMask({"Player"}));
  plonko->rig.buoyancyEffect = buoy;

  // The ropes hang from the ceiling: plates and rest points ride the top edge of the
  // screen; the rope ends follow the torso.
  GameObject* hangRoot = Child("Rope Rest Points", ceiling);
  GameObject* ropesGo = Child("Ropes", ceiling);
  if (!ceiling) {
    hangRoot->transform()->SetPosition({0, 5, 0});
    ropesGo->transform()->SetPosition({0, 5, 0});
  }
  auto* ropes = ropesGo->AddComponent<PlonkoRope>();
  plonko->rig.ropes = ropes;
  ropes->ropeSkins.push_back({kDefaultSkin, nullptr, Sprite::Load(kArt + "rope_anchor.svg"), kArt + "rope_segment.svg"});
  for (const SkinDef& d : SkinDefs())
    if (d.id != kDefaultSkin && !d.ropeAnchor.empty())
      ropes->ropeSkins.push_back({d.id, nullptr, Sprite::Load(d.ropeAnchor), d.ropeSegment});
  for (int side = 0; side < 2; ++side) {
    const float sx = side == 0 ? -1.0f : 1.0f;
    const char* tag = side == 0 ? "Left" : "Right";
    Vector2 attach = side == 0 ? kRopeL : kRopeR;
    Transform* torsoPoint = point(body, (std::string("Rope ") + tag).c_str(), attach);
    // The plate's top touches the ceiling; the rope ties to its ring.
    Vector2 plateAt{sx * kAnchorX, -kCeilingInset - 0.27f};
    SpriteRenderer* plate = SpriteChild(std::string("Anchor ") + tag, ropesGo->transform(), kArt + "rope_anchor.svg",
                                        kOrderAnchors, true, plateAt);
    ropes->anchors.emplace_back(plate);
    Transform* ring = Child("Ring", plate->transform(), {0, -0.23f})->transform();
    GameObject* end = Child(std::string("Rope End ") + tag, ropesGo->transform());
    end->transform()->SetPosition(torsoPoint->Position());
    auto* follow = end->AddComponent<PositionConstraint>();
    follow->AddSource({torsoPoint, 1});
    ropes->positionConstraints.emplace_back(follow);
    ropes->lines.emplace_back(RopeLineBetween(std::string("Rope ") + tag, ropesGo->transform(), ring,
                                              end->transform(), 0.2f, kOrderRopes));
    // Where the rope holds the torso at rest, and the joint that pulls it there.
    GameObject* rest = Child(std::string("Rest ") + tag, hangRoot->transform());
    Vector3 restAt = torsoPoint->Position() + Vector3(0, kRopeSag, 0);
    rest->transform()->SetPosition(restAt);
    auto* hold = body->gameObject()->AddComponent<TargetJoint2D>();
    hold->SetAnchor(attach);
    hold->SetMaxForce(kTune.ropeMaxForce);
    hold->SetFrequency(kTune.ropeFrequency);
    hold->SetDampingRatio(kTune.ropeDamping);
    hold->SetTarget(Vector2(restAt));
    plonko->rig.jointedTuple.push_back({rest, hold});
  }
  for (auto& l : limbLines) ropes->lines.push_back(l);

  plonko->rig.smokeVFX = BuildSmoke(body, head);
  BuildAnts(plonko, body, leftHand, rightHand, leftFoot, rightFoot);
  BuildWeapons(plonko, leftHand, rightHand);
  ropes->ChangeRopeSkin(kDefaultSkin);
  return plonko;
}

PlonkoController* PlonkoBuilder::BuildScene() {
  GameObject* light = GameObject::Create("Global Light 2D");
  light->AddComponent<Light2D>();
  GameObject* frame = BuildRoomFrame();
  PlonkoController* plonko = BuildCharacter(kTorsoRest, frame->transform()->Find("Top"));
  plonko->rig.globalLight = light->GetComponent<Light2D>();
  GameObject::Create("Debug Hitter")->AddComponent<DebugHitter>();
  Ref<PlonkoController> ref(plonko);
  GameReport::AddSection("character", [ref] { return Report(ref.Get()); });
  return plonko;
}

nlohmann::ordered_json PlonkoBuilder::Report(const PlonkoController* plonko) {
  if (!plonko) return nullptr;
  nlohmann::ordered_json j;
  const PlonkoState* state = plonko->CurrentState();
  j["state"] = state ? state->Name() : "idle";
  j["dead"] = plonko->IsDead();
  j["instantDie"] = plonko->InstantDie();
  nlohmann::ordered_json parts = nlohmann::ordered_json::array();
  for (auto& ref : plonko->Parts()) {
    const BodyPart* p = ref.Get();
    if (!p) continue;
    Vector3 at = p->transform()->Position();
    parts.push_back({{"type", ToString(p->bodyPartType)},
                     {"hp", p->CurHP()},
                     {"maxHp", p->MaxHP()},
                     {"linked", p->Linked()},
                     {"x", at.x},
                     {"y", at.y}});
  }
  j["parts"] = std::move(parts);
  return j;
}

bool PlonkoBuilder::HitCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) return false;
  auto type = ParseBodyPartType(args[0]);
  auto kind = ParseDamageType(args[1]);
  int damage = 0;
  const std::string& d = args[2];
  auto [end, err] = std::from_chars(d.data(), d.data() + d.size(), damage);
  if (!type || !kind || err != std::errc() || end != d.data() + d.size() || damage < 0) return false;
  auto* plonko = FindObjectOfType<PlonkoController>(true);
  BodyPart* part = plonko ? plonko->GetBodyPart(*type) : nullptr;
  if (!part) return false;
  part->GetDamage(damage, *kind);
  return true;
}

void PlonkoBuilder::RegisterCommands() {
  InputScript::RegisterCommand("hit", [](const std::vector<std::string>& args, int) { return HitCommand(args); });
}

}  // namespace Thumperoo
