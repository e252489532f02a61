/*
 * Item rows become weapon templates here: a builder reads its row up front and returns a Template
 * whose lambda keeps copies, so objects can be made later without the row. Inside the lambdas,
 * shared helpers add a body with its sprite, its colliders, the passing on of collisions and the
 * finger's grip. A body must exist before its colliders and grip, and a chain before the head or
 * stick hung from its end. The two effects at the end take no row and are made once, on first use.
 */
#include "game/items/melee/MeleeTemplates.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/character/DamageType.h"
#include "game/items/framework/ChildContacts.h"
#include "game/items/framework/ItemArt.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/items/framework/Lifetime.h"
#include "game/items/framework/StuffBehavior.h"
#include "game/items/melee/Katana.h"
#include "game/items/melee/Mace.h"
#include "game/items/melee/Mjolnir.h"
#include "game/items/melee/NailedBat.h"
#include "game/items/melee/Nunchaku.h"
#include "game/items/melee/Sickle.h"
#include "game/items/melee/ThunderFlash.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// One scale serves both the sprites and the points read from the art, so colliders and joints stay
// on the drawing: a tip 154 pixels up lies at 1.54 units.
constexpr float kPixelsPerUnit = 100;
// In front of the character, behind the guns' flashes.
constexpr int kOrderLinks = 52;
constexpr int kOrderWeapon = 53;
// Above the links and the handle, so the flail's head covers the end of its chain.
constexpr int kOrderHead = 54;

using Clips = std::vector<std::shared_ptr<AudioClip>>;

// Empty paths are skipped, so the result can be shorter than the list given, or empty; positions
// in the two lists need not match.
Clips LoadAll(const std::vector<std::string>& paths) {
  Clips out;
  for (const std::string& p : paths)
    if (!p.empty()) out.push_back(AudioClip::Load(p));
  return out;
}

// An empty path gives null, which Katana::OnHit and Mace::Whoosh test before playing.
std::shared_ptr<AudioClip> LoadOne(const std::string& path) {
  return path.empty() ? nullptr : AudioClip::Load(path);
}

// How the finger holds a weapon: its target joint and the wrist that keeps it leaning as
// drawn (or at holdAngle degrees).
struct Hold {
  // The builders set single fields by name, as in Hold{.force = 600, .angle = -10}. C++ wants such
  // names in the order of declaration, so moving fields here can break those calls.
  float force = 400, frequency = 6, damping = 0.8f;
  float angle = 0;
  float wristFrequency = 2.5f, wristDamping = 0.6f;
  bool wristFirm = false;
};

// d arrives with the weapon's own defaults, and each field is its own fallback. Mjolnir passes
// force 600 and angle -10: a row that sets just holdAngle to 5 ends with 600 and 5, and the rest
// as Hold declares it.
Hold HoldOf(const ItemRow& row, Hold d) {
  d.force = row.Float("holdForce", d.force);
  d.frequency = row.Float("holdFrequency", d.frequency);
  d.damping = row.Float("holdDamping", d.damping);
  d.angle = row.Float("holdAngle", d.angle);
  d.wristFrequency = row.Float("wristFrequency", d.wristFrequency);
  d.wristDamping = row.Float("wristDamping", d.wristDamping);
  d.wristFirm = row.Bool("wristFirm", d.wristFirm);
  return d;
}

// What every weapon reads from its row.
struct Common {
  std::string art;
  float mass = 0.5f;
  int32_t damage = 50;
  Clips hit;
  Hold hold;
};

// mass and hold are the weapon's fallbacks, while damage falls back to 50 for all. The flail and
// the nunchaku take their pictures from other keys and use this mass for the handle or for each
// stick, so links and head weigh extra.
Common CommonOf(const ItemRow& row, float mass, Hold hold) {
  Common c;
  c.art = row.Art("art");
  c.mass = row.Float("mass", mass);
  c.damage = row.Int("damage", 50);
  c.hit = LoadAll(row.Sounds("hit"));
  c.hold = HoldOf(row, hold);
  return c;
}

// Art points are pixels in a plane, so z is 0: {0, 87} becomes {0, 0.87, 0}. Joint anchors need
// the result cut back to a Vector2.
Vector3 Px(Vector2 px) { return {px.x / kPixelsPerUnit, px.y / kPixelsPerUnit, 0}; }

// A body of the weapon: a child of the root wearing its art (pivot as the manifests give
// it), at a local pose.
Rigidbody2D* Body(GameObject* root, const std::string& name, const std::string& art, float mass, int order,
                  Vector3 at = {}, float degrees = 0) {
  // The pose is set before the rigid body is added, so the body starts where it belongs. It is
  // local to the root, and the callers that pass world points count on the root standing at the
  // origin.
  auto* g = GameObject::Create(name, root->transform());
  g->transform()->SetLocalPosition(at);
  g->transform()->SetLocalRotation(Quaternion::Euler(0, 0, degrees));
  // The pivot decides where the object's origin falls in the drawing. Art points are used as local
  // positions without any shift, so they must be measured from that pivot.
  auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Load(art, ItemArt::Of(art).pivot, kPixelsPerUnit));
  sr->SetSortingLayerName("Foreground");
  sr->sortingOrder = order;
  auto* rb = g->AddComponent<Rigidbody2D>();
  // With auto mass on, the physics would work the mass out from the colliders, so it goes off
  // before the given mass is set.
  rb->SetUseAutoMass(false);
  rb->SetMass(mass);
  rb->SetDrag(0.1f);
  rb->SetAngularDrag(0.8f);
  return rb;
}

// The offset is the box's centre in the body's frame: a box from a to b along y takes the size b -
// a and the offset (a + b) / 2. The collider is returned because some callers pass it on to Grip.
BoxCollider2D* Box(Rigidbody2D* body, Vector2 size, Vector2 offset) {
  auto* c = body->gameObject()->AddComponent<BoxCollider2D>();
  c->SetSize(size);
  c->SetOffset(offset);
  c->SetFriction(0.4f);
  return c;
}

// The body's collisions reach the weapon.
void Hits(Rigidbody2D* body) { body->gameObject()->AddComponent<ChildCollision2D>(); }

// The finger's grip on a body: a target joint at the body's origin (the art's grip), a
// HoldableBehavior taking touches that land on any collider of the body, and the wrist.
HoldableBehavior* Grip(Rigidbody2D* body, Collider2D* holder, const Hold& h) {
  GameObject* g = body->gameObject();
  auto* joint = g->AddComponent<TargetJoint2D>();
  joint->SetAnchor({0, 0});
  joint->SetMaxForce(h.force);
  joint->SetFrequency(h.frequency);
  joint->SetDampingRatio(h.damping);
  // Off until the weapon is held: an enabled target joint would keep pulling the body toward its
  // target.
  joint->SetEnabled(false);
  auto* grip = g->AddComponent<HoldableBehavior>();
  grip->holder = holder;
  auto* wrist = g->AddComponent<Wrist>();
  wrist->grip = grip;
  wrist->body = body;
  // The held bodies are built at this same angle, so the wrist has nothing to correct at first.
  // The nunchaku's second stick is the exception: it is built hanging at 0 degrees.
  wrist->uprightAngle = h.angle;
  wrist->frequency = h.wristFrequency;
  wrist->dampingRatio = h.wristDamping;
  wrist->firm = h.wristFirm;
  return grip;
}

// A chain of `count` links hanging straight down from `from`'s local point `at`, each
// hinged to the one before; returns the last link. Small colliders, so the chain drapes
// over what it meets.
Rigidbody2D* Chain(GameObject* root, Rigidbody2D* from, Vector2 at, int count, const std::string& art, float mass,
                   std::vector<Ref<Rigidbody2D>>* out) {
  const ArtInfo& info = ItemArt::Of(art);
  const Vector2 top = info.Point("top", {0, 10}), bottom = info.Point("bottom", {0, -10});
  // The world point where the next link's top belongs. TransformPoint takes in the lean of the
  // body above: on a handle turned by -30 degrees, a ring at (0, 0.52) lies at about (0.26, 0.45),
  // and the chain falls straight down from there.
  Vector3 hang = from->transform()->TransformPoint({at.x, at.y, 0});
  Rigidbody2D* previous = from;
  Vector2 previousAnchor = at;
  for (int i = 0; i < count; ++i) {
    // Placed by world point: the root stands at the origin while the template builds.
    Vector3 centre = hang - Vector3(0, top.y / kPixelsPerUnit, 0);
    Rigidbody2D* link = Body(root, "Link " + std::to_string(i), art, mass, kOrderLinks, centre);
    auto* c = link->gameObject()->AddComponent<CircleCollider2D>();
    c->SetRadius(0.05f);
    auto* hinge = link->gameObject()->AddComponent<HingeJoint2D>();
    // Otherwise the engine would derive the connected anchor from the current pose. Here it is
    // given, and the hinge joins exactly the two points named below.
    hinge->SetAutoConfigureConnectedAnchor(false);
    hinge->SetConnectedBody(previous);
    hinge->SetAnchor(Vector2(Px(top)));
    hinge->SetConnectedAnchor(previousAnchor);
    // The flail collects its links here; the nunchaku passes null because it keeps no list of
    // them.
    if (out) out->emplace_back(link);
    previous = link;
    // The next link hangs from this one's bottom. With points at 10 and -10 pixels and hang at y
    // 0, the centre lies at -0.1 and the next hang at -0.2, so each turn goes down by one
    // LinkPitch.
    previousAnchor = Vector2(Px(bottom));
    hang = centre + Vector3(0, bottom.y / kPixelsPerUnit, 0);
  }
  return previous;
}

// However hard the finger swings, the chain between `a` and `b` (their local points)
// never gets longer than it is.
void Reach(Rigidbody2D* a, Vector2 atA, Rigidbody2D* b, Vector2 atB, float length) {
  // Under a strong pull the solver can let a row of hinges stretch, so this joint ties both ends
  // directly. It belongs to b, hence atB is its own anchor and atA the connected one.
  auto* j = b->gameObject()->AddComponent<DistanceJoint2D>();
  j->SetConnectedBody(a);
  j->SetAnchor(atB);
  j->SetConnectedAnchor(atA);
  // Must be off, or the engine would set the distance from the current pose in place of length.
  j->SetAutoConfigureDistance(false);
  // Acts like a rope: the ends may come closer freely, and the joint pulls only once they are
  // length apart.
  j->SetMaxDistanceOnly(true);
  j->SetDistance(length);
}

// The height one link adds to a chain, 0.2 units with the fallback points. The point names and
// fallbacks must match those in Chain, or the limit given to Reach would not fit the chain that
// was built.
float LinkPitch(const std::string& linkArt) {
  const ArtInfo& info = ItemArt::Of(linkArt);
  return (info.Point("top", {0, 10}).y - info.Point("bottom", {0, -10}).y) / kPixelsPerUnit;
}

// A template, so that fields are set on the weapon's own type. Bodies and holders are left to the
// builders, since they differ in shape: the nunchaku's holder is a list with one grip for each
// stick.
template <class W>
void SetUpWeapon(W* w, const Common& c) {
  w->damage = c.damage;
  w->audioHitPlonko = c.hit;
  w->bloodFX = MeleeTemplates::BloodFX();
}

}  // namespace

// ---- the blades and clubs: one body each

Template MeleeTemplates::Katana(const ItemRow& row) {
  const Common c = CommonOf(row, 0.5f, Hold{.angle = -20});
  const auto wall = LoadOne(row.Sound("wall"));
  const float hitSpeed = row.Float("hitSpeed", 10), cutSpeed = row.Float("cutSpeed", 11);
  const ArtInfo& art = ItemArt::Of(c.art);
  // The blade from the guard to the tip, and the handle around the grip.
  const float guard = art.Point("guard", {0, 28}).y / kPixelsPerUnit;
  const float tip = art.Point("tip", {0, 154}).y / kPixelsPerUnit;
  return Template{row.String("template", "Katana"), [=] {
                    auto* root = GameObject::Create("Katana");
                    Rigidbody2D* blade = Body(root, "Blade", c.art, c.mass, kOrderWeapon, {}, c.hold.angle);
                    // The blade's box runs from guard to tip: with 0.28 and 1.54 it is 1.26 tall
                    // and centred at 0.91. The handle's box below covers -0.25 to 0.25 around the
                    // grip.
                    BoxCollider2D* edge = Box(blade, {0.14f, tip - guard}, {0, (tip + guard) * 0.5f});
                    Box(blade, {0.16f, 0.5f}, {0, 0});
                    // The collider sits on this child and the weapon's script on the root, so
                    // contacts have to be passed on for OnHit to see them.
                    Hits(blade);
                    // Qualified, because inside MeleeTemplates the plain name Katana means this
                    // builder function; the other builders do the same.
                    auto* k = root->AddComponent<Thumperoo::Katana>();
                    SetUpWeapon(k, c);
                    k->rgBody = blade;
                    k->holder = Grip(blade, edge, c.hold);
                    k->audioHitWall = wall;
                    k->hitSpeed = hitSpeed;
                    k->cutSpeed = cutSpeed;
                    return root;
                  }};
}

Template MeleeTemplates::NailedBat(const ItemRow& row) {
  const Common c = CommonOf(row, 0.7f, Hold{.angle = -15});
  const auto wall = LoadOne(row.Sound("wall"));
  const float hitSpeed = row.Float("hitSpeed", 10);
  const float tip = ItemArt::Of(c.art).Point("tip", {0, 132}).y / kPixelsPerUnit;
  return Template{row.String("template", "NailedBat"), [=] {
                    auto* root = GameObject::Create("NailedBat");
                    Rigidbody2D* club = Body(root, "Bat", c.art, c.mass, kOrderWeapon, {}, c.hold.angle);
                    // Thin at the taped grip, fat toward the nailed end.
                    auto* shape = club->gameObject()->AddComponent<PolygonCollider2D>();
                    // The upper corners follow the art: with a tip at 1.32 the club is widest at
                    // 0.98 and ends at 1.30. The tip must stay above 0.54, or the wide corners
                    // would drop below those at 0.20 and the outline would lose its shape.
                    shape->SetPoints({{-0.08f, -0.22f},
                                      {0.08f, -0.22f},
                                      {0.10f, 0.20f},
                                      {0.17f, tip - 0.34f},
                                      {0.13f, tip - 0.02f},
                                      {-0.13f, tip - 0.02f},
                                      {-0.17f, tip - 0.34f},
                                      {-0.10f, 0.20f}});
                    shape->SetFriction(0.5f);
                    Hits(club);
                    auto* b = root->AddComponent<Thumperoo::NailedBat>();
                    SetUpWeapon(b, c);
                    b->rgBody = club;
                    b->holder = Grip(club, shape, c.hold);
                    b->audioHitWall = wall;
                    b->hitSpeed = hitSpeed;
                    return root;
                  }};
}

Template MeleeTemplates::Sickle(const ItemRow& row) {
  const Common c = CommonOf(row, 0.45f, Hold{});
  const auto throwSound = LoadOne(row.Sound("throw"));
  const int32_t minThreshold = row.Int("minThreshold", 10);
  const float minTime = row.Float("minTimeAllowToBreak", 1.5f);
  const float breakForce = row.Float("breakForceThreshold", 20);
  const float reach = row.Float("nailReach", 0.8f);
  const Vector3 tip = Px(ItemArt::Of(c.art).Point("tip", {69, 70}));
  return Template{row.String("template", "Sickle"), [=] {
                    auto* root = GameObject::Create("Sickle");
                    Rigidbody2D* blade = Body(root, "Blade", c.art, c.mass, kOrderWeapon, {}, c.hold.angle);
                    // The hooked blade as drawn (the art's outline from the handle's top
                    // round to the point and back along the inner edge, in two halves of
                    // at most eight points), and the handle.
                    auto* hook = blade->gameObject()->AddComponent<PolygonCollider2D>();
                    // The count comes first, since a path can only be set at an index that exists.
                    // The two halves share the edge from (0.24, 1.01) to (0.29, 0.88), which
                    // leaves no gap in the blade.
                    hook->SetPathCount(2);
                    hook->SetPath(0, {{-0.07f, 0.48f},
                                      {-0.07f, 0.72f},
                                      {0.05f, 0.91f},
                                      {0.24f, 1.01f},
                                      {0.29f, 0.88f},
                                      {0.16f, 0.80f},
                                      {0.08f, 0.67f},
                                      {0.07f, 0.50f}});
                    // Just the point follows the art; the other corners are fixed numbers, so a
                    // differently drawn hook needs new ones.
                    hook->SetPath(1, {{0.24f, 1.01f}, {0.47f, 1.02f}, {0.65f, 0.90f}, {tip.x, tip.y}, {0.52f, 0.85f},
                                      {0.29f, 0.88f}});
                    hook->SetFriction(0.4f);
                    // Reaches from -0.34 to 0.52, a little past the hook's base at 0.48, so handle
                    // and blade overlap.
                    BoxCollider2D* handle = Box(blade, {0.16f, 0.86f}, {0, 0.09f});
                    Hits(blade);
                    // The point's reach: a measure, not a collider.
                    auto* nailGo = GameObject::Create("Point", blade->transform());
                    nailGo->transform()->SetLocalPosition(tip);
                    auto* nailCol = nailGo->AddComponent<CircleCollider2D>();
                    nailCol->SetRadius(reach);
                    nailCol->SetIsTrigger(true);
                    nailCol->SetEnabled(false);
                    auto* nail = blade->gameObject()->AddComponent<HingeJoint2D>();
                    nail->SetAnchor(Vector2(tip));
                    // Off at first: an enabled hinge without a connected body would pin the point
                    // to the world.
                    nail->SetEnabled(false);
                    auto* s = root->AddComponent<Thumperoo::Sickle>();
                    SetUpWeapon(s, c);
                    s->rgBody = blade;
                    s->holder = Grip(blade, handle, c.hold);
                    s->_nailBodyPartCol = nailCol;
                    s->_jointNail = nail;
                    s->_throwSound = throwSound;
                    s->_minThreshold = minThreshold;
                    s->_minTimeAllowToBreak = minTime;
                    s->_breakForceThreshold = breakForce;
                    return root;
                  }};
}

Template MeleeTemplates::Mjolnir(const ItemRow& row) {
  const Common c = CommonOf(row, 1.1f, Hold{.force = 600, .angle = -10});
  const Clips thunder = LoadAll(row.Sounds("thunder"));
  const Clips collide = LoadAll(row.Sounds("collide"));
  const Template lightning = ItemRegistry::Instance().TemplateOf(row, "lightning");
  const int32_t minT = row.Int("minThreshold", 10), maxT = row.Int("maxThreshold", 15);
  const int32_t perTick = row.Int("damagePerTick", 10);
  const std::string kind = row.String("damageType", "ByMelee");
  // The name is parsed while the template is made, so a wrong one warns here and not at every
  // shock.
  std::optional<DamageType> parsed = ParseDamageType(kind);
  if (!parsed) Debug::LogWarning("item ", row.id, ": no damage type \"", kind, "\"; the shock is ByMelee");
  const DamageType damageType = parsed.value_or(DamageType::ByMelee);
  const float interval = row.Float("damageInterval", 0.2f);
  const float shockDuration = row.Float("shockDurationPerTick", 0.85f);
  const float shockStrength = row.Float("shockStrength", 0.15f);
  const int32_t shockVibrato = row.Int("shockVibrato", 12);
  const ArtInfo& art = ItemArt::Of(c.art);
  const Vector3 head = Px(art.Point("head", {0, 87}));
  // The width between the two striking faces: 53 and -53 pixels give 1.06 units. The block is
  // centred on the head point, which therefore has to lie midway between them.
  const float faces = (art.Point("face_right", {53, 87}).x - art.Point("face_left", {-53, 87}).x) / kPixelsPerUnit;
  return Template{row.String("template", "Mjolnir"), [=] {
                    auto* root = GameObject::Create("Mjolnir");
                    Rigidbody2D* hammer = Body(root, "Hammer", c.art, c.mass, kOrderWeapon, {}, c.hold.angle);
                    BoxCollider2D* block = Box(hammer, {faces, 0.46f}, Vector2(head));
                    // The handle runs from 0.3 below the grip up to the head's centre: with the
                    // head at 0.87 it is 1.17 tall, centred at 0.285, and overlaps the lower half
                    // of the block.
                    Box(hammer, {0.16f, head.y + 0.3f}, {0, (head.y - 0.3f) * 0.5f});
                    Hits(hammer);
                    auto* m = root->AddComponent<Thumperoo::Mjolnir>();
                    SetUpWeapon(m, c);
                    m->rgBody = hammer;
                    m->holder = Grip(hammer, block, c.hold);
                    m->_thunderPrefab = lightning;
                    m->thunderSFX = thunder;
                    m->collideSFX = collide;
                    m->_minThreshold = minT;
                    m->_maxThreshold = maxT;
                    m->damagePerTick = perTick;
                    m->damageType = damageType;
                    m->damageInterval = interval;
                    m->shockDurationPerTick = shockDuration;
                    m->shockStrength = shockStrength;
                    m->shockVibrato = shockVibrato;
                    return root;
                  }};
}

// ---- the chained ones

Template MeleeTemplates::Mace(const ItemRow& row) {
  const Common c = CommonOf(row, 0.3f, Hold{.angle = -30});
  const std::string handleArt = row.Art("handleArt"), linkArt = row.Art("linkArt"), headArt = row.Art("headArt");
  // At least one link, whatever the row says: the code below takes the link art's bottom point on
  // the body Chain returns, and with no links that would be the handle.
  const int links = std::max(1, row.Int("links", 5));
  const float linkMass = row.Float("linkMass", 0.04f), headMass = row.Float("headMass", 0.6f);
  const auto move = LoadOne(row.Sound("move"));
  const float tipping = row.Float("tippingPoint", 15), hitSpeed = row.Float("hitSpeed", 10);
  const float fullVolume = row.Float("fullVolumeSpeed", 25);
  const ArtInfo& handleInfo = ItemArt::Of(handleArt);
  const Vector2 chainAt = Vector2(Px(handleInfo.Point("chain", {0, 52})));
  const Vector2 ring = Vector2(Px(ItemArt::Of(headArt).Point("ring", {0, 38})));
  return Template{row.String("template", "Mace"), [=] {
                    auto* root = GameObject::Create("Mace");
                    Rigidbody2D* handle = Body(root, "Handle", handleArt, c.mass, kOrderWeapon, {}, c.hold.angle);
                    BoxCollider2D* shaft = Box(handle, {0.16f, 0.7f}, {0, 0.02f});
                    // Added before the chain, because Chain writes the links straight into its
                    // rgBodies.
                    auto* m = root->AddComponent<Thumperoo::Mace>();
                    // The chain hangs from the handle's ring; the head from the last link.
                    Rigidbody2D* last = Chain(root, handle, chainAt, links, linkArt, linkMass, &m->rgBodies);
                    const Vector3 hang = last->transform()->TransformPoint(
                        Px(ItemArt::Of(linkArt).Point("bottom", {0, -10})));
                    // The head is built without a turn, so taking its ring's offset from the
                    // hanging point is enough to put the ring on the last link's bottom.
                    Rigidbody2D* head = Body(root, "Head", headArt, headMass, kOrderHead,
                                             hang - Vector3(ring.x, ring.y, 0));
                    auto* ball = head->gameObject()->AddComponent<CircleCollider2D>();
                    ball->SetRadius(0.26f);
                    auto* hinge = head->gameObject()->AddComponent<HingeJoint2D>();
                    hinge->SetAutoConfigureConnectedAnchor(false);
                    hinge->SetConnectedBody(last);
                    hinge->SetAnchor(ring);
                    hinge->SetConnectedAnchor(Vector2(Px(ItemArt::Of(linkArt).Point("bottom", {0, -10}))));
                    // Of the flail's bodies just the head passes its contacts on; links and handle
                    // do not wound.
                    Hits(head);
                    // Five links of 0.2 let the head's ring get at most 1 unit from the handle's.
                    Reach(handle, chainAt, head, ring, LinkPitch(linkArt) * static_cast<float>(links));
                    m->rgBodies.emplace_back(head);
                    // The finished order is handle, links, head, seven bodies with five links.
                    // Mace::Awake takes the last entry as the head, so nothing may be appended
                    // after it.
                    m->rgBodies.insert(m->rgBodies.begin(), handle);
                    SetUpWeapon(m, c);
                    m->holder = Grip(handle, shaft, c.hold);
                    m->audioMaceMove = move;
                    m->tippingPoint = tipping;
                    m->hitSpeed = hitSpeed;
                    m->fullVolumeSpeed = fullVolume;
                    return root;
                  }};
}

Template MeleeTemplates::Nunchaku(const ItemRow& row) {
  const Common c = CommonOf(row, 0.3f, Hold{.angle = -30});
  const std::string stickArt = row.Art("stickArt"), linkArt = row.Art("linkArt");
  const int links = std::max(1, row.Int("links", 3));
  const float linkMass = row.Float("linkMass", 0.03f), hitSpeed = row.Float("hitSpeed", 10);
  const Vector2 eye = Vector2(Px(ItemArt::Of(stickArt).Point("chain", {0, 48.8f})));
  return Template{row.String("template", "Nunchaku"), [=] {
                    auto* root = GameObject::Create("Nunchaku");
                    auto* n = root->AddComponent<Thumperoo::Nunchaku>();
                    // Captures by reference, which holds because it runs only inside the outer
                    // lambda. n has to exist before the first call, since each stick adds its grip
                    // to n->holder; the grips stand there in the order the sticks are made.
                    auto stick = [&](const char* name, Vector3 at, float degrees) {
                      Rigidbody2D* s = Body(root, name, stickArt, c.mass, kOrderWeapon, at, degrees);
                      BoxCollider2D* wood = Box(s, {0.18f, 0.72f}, {0, -0.02f});
                      Hits(s);
                      n->holder.emplace_back(Grip(s, wood, c.hold));
                      return s;
                    };
                    // The first stick held as it leans; the chain hangs from its eye, the
                    // second stick from the chain by its own eye.
                    Rigidbody2D* first = stick("Stick 1", {}, c.hold.angle);
                    Rigidbody2D* last = Chain(root, first, eye, links, linkArt, linkMass, nullptr);
                    const Vector3 hang = last->transform()->TransformPoint(
                        Px(ItemArt::Of(linkArt).Point("bottom", {0, -10})));
                    // Made after the chain, whose end decides where it hangs. At 0 degrees its eye
                    // can be subtracted as it is; with a lean the offset would have to be turned
                    // first.
                    Rigidbody2D* second = stick("Stick 2", hang - Vector3(eye.x, eye.y, 0), 0);
                    auto* hinge = second->gameObject()->AddComponent<HingeJoint2D>();
                    hinge->SetAutoConfigureConnectedAnchor(false);
                    hinge->SetConnectedBody(last);
                    hinge->SetAnchor(eye);
                    hinge->SetConnectedAnchor(Vector2(Px(ItemArt::Of(linkArt).Point("bottom", {0, -10}))));
                    // Three links of 0.2 keep the two eyes within 0.6 units of each other.
                    Reach(first, eye, second, eye, LinkPitch(linkArt) * static_cast<float>(links));
                    SetUpWeapon(n, c);
                    n->hitSpeed = hitSpeed;
                    return root;
                  }};
}

// ---- effects

namespace {
ParticleSystem* Spray(GameObject* g, const char* art, Color from, Color to, int count, float speed, float size,
                      float life, float angle) {
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->particleSprite = Sprite::Load(art, {0.5f, 0.5f}, kPixelsPerUnit);
  ps->main.duration = 0.5f;
  ps->main.loop = false;
  ps->main.playOnAwake = true;
  // life, speed and size are upper ends and each particle draws its own value below them: a life
  // of 0.6 gives 0.36 to 0.6 seconds, a speed of 5 gives 1.75 to 5.
  ps->main.startLifetime = MinMaxFloat(life * 0.6f, life);
  ps->main.startSpeed = MinMaxFloat(speed * 0.35f, speed);
  ps->main.startSize = MinMaxFloat(size * 0.5f, size);
  ps->main.startRotation = MinMaxFloat(-30, 30);
  ps->main.startColor = MinMaxColor(from, to);
  ps->main.gravityModifier = 1;
  // In world space, drops already in the air do not follow when the spraying object moves.
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  // No steady flow: the burst at time 0 releases the whole count at once, and without looping it
  // does not repeat.
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {ParticleBurst(0, count)};
  ps->shape.angle = angle;
  ps->shape.radius = 0.05f;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = LinearCurve{{0.0f, 1.0f}, {0.7f, 0.9f}, {1.0f, 0.3f}};
  ps->SetSortingLayerName("Foreground");
  ps->sortingOrder = 60;
  return ps;
}
}  // namespace

const Template& MeleeTemplates::BloodFX() {
  // Built on the first call and kept; every weapon set up by SetUpWeapon is given this same
  // template.
  static const Template t{"MeleeBloodFX", [] {
                            auto* g = GameObject::Create("MeleeBloodFX");
                            Spray(g, "art/fx/blood_drop.svg", Color(0.85f, 0.05f, 0.1f, 1), Color(0.55f, 0, 0.05f, 1),
                                  16, 5, 0.16f, 0.6f, 35);
                            auto* splat = GameObject::Create("Splat", g->transform());
                            Spray(splat, "art/fx/blood_splat.svg", Color(0.8f, 0.05f, 0.1f, 1),
                                  Color(0.6f, 0.02f, 0.06f, 1), 2, 0.8f, 0.45f, 0.35f, 60);
                            // The drops live at most 0.6 seconds and the splats 0.35, both below
                            // this value; keep it the larger if their life is raised.
                            g->AddComponent<AutoDespawn>()->t = 1;
                            return g;
                          }};
  return t;
}

const Template& MeleeTemplates::Thunder() {
  // The template's own name is MeleeThunder, while the registry knows it as Thunder, so rows must
  // use the latter.
  static const Template t{"MeleeThunder", [] {
                            auto* g = GameObject::Create("Thunder");
                            const std::string bolt = "art/items/melee/thunder_strike.svg";
                            auto* sr = g->AddComponent<SpriteRenderer>(
                                Sprite::Load(bolt, ItemArt::Of(bolt).pivot, kPixelsPerUnit));
                            sr->SetSortingLayerName("Foreground");
                            sr->sortingOrder = 62;
                            // Sparks where it lands, and a crackle now and then.
                            auto* sparks = GameObject::Create("Sparks", g->transform());
                            ParticleSystem* ps =
                                Spray(sparks, "art/fx/ops/spark_bolt.svg", Color(0.6f, 0.95f, 1, 1), Color(1, 1, 1, 1),
                                      10, 4, 0.35f, 0.45f, 80);
                            // Spray's gravity and slight tilt suit blood. Sparks should not fall
                            // and may point any way, so both settings are replaced on the system
                            // it returns.
                            ps->main.gravityModifier = 0;
                            ps->main.startRotation = MinMaxFloat(0, 360);
                            auto* flash = g->AddComponent<ThunderFlash>();
                            // ThunderFlash sits on the root and gets pointers to the bolt and to
                            // the sparks on the child, so it need not search for them.
                            flash->bolt = sr;
                            flash->sparks = ps;
                            return g;
                          }};
  return t;
}

}  // namespace Thumperoo
