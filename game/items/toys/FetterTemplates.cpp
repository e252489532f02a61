#include "game/items/toys/FetterTemplates.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/framework/ChildContacts.h"
#include "game/items/toys/Fetter.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// Drawn among the character's pieces: chains behind the torso, the ring over the hands
// and feet it locks on (and under the head).
constexpr int kOrderMount = 66;
constexpr int kOrderChain = 90;
constexpr int kOrderRing = 125;

// Art sizes in pixels.
constexpr float kChainArtWidth = 100;      // four links; copies join end to end
constexpr float kRingPpu = 110;
constexpr float kRingHoldPx = 39;          // from the ring's centre up to its top eye
constexpr Vector2 kRingPivot{0.5f, 22.0f / 72.0f};
constexpr float kMountPpu = 130;
constexpr Vector2 kMountPivot{0.5f, 14.0f / 80.0f};  // the mount's ring

SpriteRenderer* Draw(GameObject* g, const char* art, Vector2 pivot, float ppu, int order) {
  auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Load(std::string("art/items/guns/") + art, pivot, ppu));
  sr->SetSortingLayerName("Default");
  sr->sortingOrder = order;
  return sr;
}

GameObject* BuildFetter(const char* name, Vector2 restDirection, int links, bool onFloor) {
  const int chain = FetterTemplates::ChainLayer();
  const float len = FetterTemplates::kLinkLength;
  const float ringOffset = kRingHoldPx / kRingPpu;

  auto* root = GameObject::Create(name);
  auto* source = root->AddComponent<AudioSource>();
  source->playOnAwake = false;

  // The fixed end: a plate screwed to the wall (upside down on the floor, its ring up).
  auto* mountGo = GameObject::Create("Mount", root->transform());
  Draw(mountGo, "rack.svg", kMountPivot, kMountPpu, kOrderMount);
  if (onFloor) mountGo->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 180));
  auto* mount = mountGo->AddComponent<Rigidbody2D>();
  mount->SetBodyType(RigidbodyType2D::Static);

  auto* fetter = root->AddComponent<Fetter>();
  fetter->mount = mount;
  fetter->restDirection = restDirection;
  fetter->linkLength = len;
  fetter->ringOffset = ringOffset;
  fetter->audioSource = source;
  fetter->audioDrag = {AudioClip::Load("sounds/toy/fetter_drag_loop.ogg")};
  fetter->audioLock = {AudioClip::Load("sounds/toy/fetter_lock.ogg")};

  // Links lie along their local x from the joint with the one before.
  Rigidbody2D* previous = mount;
  for (int i = 0; i < links; ++i) {
    auto* g = GameObject::Create("Link " + std::to_string(i), root->transform());
    g->SetLayer(chain);
    Draw(g, "chain_segment.svg", {0, 0.5f}, kChainArtWidth / len, kOrderChain);
    auto* rb = g->AddComponent<Rigidbody2D>();
    rb->SetUseAutoMass(false);
    rb->SetMass(FetterTemplates::kLinkMass);
    rb->SetDrag(1.5f);
    rb->SetAngularDrag(1.0f);
    auto* box = g->AddComponent<BoxCollider2D>();
    box->SetSize({len, 0.09f});
    box->SetOffset({len * 0.5f, 0});
    box->SetFriction(0.6f);
    auto* hinge = g->AddComponent<HingeJoint2D>();
    hinge->SetAutoConfigureConnectedAnchor(false);
    hinge->SetConnectedBody(previous);
    hinge->SetAnchor({0, 0});
    hinge->SetConnectedAnchor(previous == mount ? Vector2{0, 0} : Vector2{len, 0});
    fetter->rgBodies.emplace_back(rb);
    previous = rb;
  }

  // The ring, hanging from the last link by its top eye.
  auto* ringGo = GameObject::Create("Manacle", root->transform());
  ringGo->SetLayer(chain);
  Draw(ringGo, "shackle.svg", kRingPivot, kRingPpu, kOrderRing);
  auto* ringBody = ringGo->AddComponent<Rigidbody2D>();
  ringBody->SetUseAutoMass(false);
  ringBody->SetMass(0.03f);
  ringBody->SetDrag(0.5f);
  ringBody->SetAngularDrag(0.5f);
  ringGo->AddComponent<CircleCollider2D>()->SetRadius(0.14f);
  auto* eye = ringGo->AddComponent<HingeJoint2D>();
  eye->SetAutoConfigureConnectedAnchor(false);
  eye->SetConnectedBody(previous);
  eye->SetAnchor({0, ringOffset});
  eye->SetConnectedAnchor({len, 0});
  // However hard the finger or a limb pulls, the chain never gets longer than it is.
  auto* reach = ringGo->AddComponent<DistanceJoint2D>();
  reach->SetConnectedBody(mount);
  reach->SetAutoConfigureDistance(false);
  reach->SetMaxDistanceOnly(true);
  reach->SetDistance(len * static_cast<float>(links) + ringOffset);
  // What the ring locks onto: any limb that meets it. On the layer rays ignore, so a
  // tap on the ring still counts as a tap on free space.
  auto* triggerGo = GameObject::Create("Lock", ringGo->transform());
  triggerGo->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
  auto* trigger = triggerGo->AddComponent<CircleCollider2D>();
  trigger->SetRadius(0.24f);
  trigger->SetIsTrigger(true);
  triggerGo->AddComponent<ChildTrigger2D>();

  // The handle the finger drags: a light body at the ring's centre, hinged to it.
  auto* handleGo = GameObject::Create("Handle", root->transform());
  auto* handle = handleGo->AddComponent<Rigidbody2D>();
  handle->SetUseAutoMass(false);
  handle->SetMass(0.04f);
  handle->SetFreezeRotation(true);
  auto* drag = handleGo->AddComponent<TargetJoint2D>();
  drag->SetAnchor({0, 0});
  drag->SetMaxForce(60);
  drag->SetFrequency(8);
  drag->SetDampingRatio(0.9f);
  drag->SetEnabled(false);
  auto* ring = ringGo->AddComponent<HingeJoint2D>();
  ring->SetAutoConfigureConnectedAnchor(false);
  ring->SetConnectedBody(handle);
  ring->SetAnchor({0, 0});
  ring->SetConnectedAnchor({0, 0});

  fetter->tJoint = drag;
  fetter->manacle = ring;
  return root;
}

}  // namespace

int FetterTemplates::ChainLayer() {
  int layer = LayerMask::NameToLayer("Chain");
  if (layer < 0)
    for (int l = 16; l < 32; ++l)
      if (LayerMask::LayerToName(l).empty()) {
        LayerMask::SetLayerName(l, "Chain");
        layer = l;
        break;
      }
  if (layer < 0) return 0;
  const int mask = LayerMask::GetMask({"Ground"});
  if (Physics2D::GetLayerCollisionMask(layer) != mask) Physics2D::SetLayerCollisionMask(layer, mask);
  return layer;
}

const Template& FetterTemplates::Top() {
  static const Template t{"TopFetter", [] { return BuildFetter("TopFetter", {0, -1}, kTopLinks, false); }};
  return t;
}

const Template& FetterTemplates::Bottom() {
  static const Template t{"BottomFetter", [] { return BuildFetter("BottomFetter", {0, 1}, kBottomLinks, true); }};
  return t;
}

}  // namespace Thumperoo
