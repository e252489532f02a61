/*
 * Implements the scene tree: objects that own their components, and transforms that link objects
 * into parents and children. A transform stores only its local pose; world values are worked out
 * on demand by walking up the parents, and world setters convert back to local ones. Changes to
 * the pose end in MarkMoved, or in SetParent's own adjustment, so PoseVersion can reveal them.
 * Activation and re-parenting update the tree first and run callbacks last, because a callback may
 * change the tree again.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

// ---- Component ---------------------------------------------------------------

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }
std::string Component::GetName() const { return _gameObject ? _gameObject->name : std::string(); }
bool Component::CompareTag(const std::string& tag) const { return _gameObject && _gameObject->tag == tag; }

// ---- GameObject --------------------------------------------------------------

uint64_t GameObject::NextStamp() {
  // One counter serves all objects, so two of them cannot share a stamp. A cached index with an
  // equal stamp was therefore built from the same component list.
  static uint64_t last = 0;
  return ++last;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  GameObject* g = Runtime::Get().NewGameObject();
  g->name = std::move(name);
  // The Transform is wired up by hand instead of through Attach, so no Refresh runs for it, and it
  // counts as awoken from the start.
  auto t = std::unique_ptr<Component>(new Transform());
  g->_transform = static_cast<Transform*>(t.get());
  t->_gameObject = g;
  t->_awoken = true;
  g->_components.push_back(std::move(t));
  g->ComponentsChanged();
  // Passing false keeps the default local pose, which puts the new object at its parent's origin.
  // It goes through SetParent so that the child also takes on the parent's active state.
  if (parent) g->_transform->SetParent(parent, false);
  return g;
}

GameObject::~GameObject() {
  // Components go before the object, newest first, as they were attached.
  while (!_components.empty()) _components.pop_back();
}

// Only the root's _scene counts; the value held by a child is not consulted.
int GameObject::SceneHandle() const {
  const Transform* t = _transform;
  while (t->Parent()) t = t->Parent();
  return t->gameObject()->_scene;
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Debug::LogWarning("SetLayer: layer ", layer, " is out of range on ", name);
    return;
  }
  if (_layer == layer) return;
  _layer = layer;
  // The size is read again on each pass and the component is reached by index, because a callback
  // may add components and make the vector reallocate.
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    Runtime::SafeInvoke(c, "OnLayerChanged", [&] { c->OnLayerChanged(); });
  }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  if (_destroyed) {
    Debug::LogWarning("AddComponent on destroyed object ", name);
    return;  // freed here; the caller's pointer is not kept by anyone
  }
  Component* raw = c.get();
  // The back pointer and the new stamp are set before Refresh, so a callback run from there can
  // already use gameObject() and gets an up-to-date Index.
  raw->_gameObject = this;
  _components.push_back(std::move(c));
  ComponentsChanged();
  Runtime::Get().Refresh(raw);
}

// Under an inactive parent only the object's own flag changes: the walk finds the same hierarchy
// state and calls nobody.
void GameObject::SetActive(bool value) {
  if (_destroyed || _activeSelf == value) return;
  _activeSelf = value;
  RefreshActiveInHierarchy();
}

// Flags for the whole subtree flip first, then callbacks run, so a behaviour's
// OnEnable already sees its children active.
void GameObject::RefreshActiveInHierarchy() {
  // One buffer shared by every call and used as a stack (a callback may toggle other
  // objects), so that pooled objects switch on and off without allocating.
  static std::vector<GameObject*> changed;
  // Entries below base belong to calls still running further out. If the outer call listed 3
  // objects, a nested one starts at 3 and cuts the buffer back to 3 when it ends.
  const size_t base = changed.size();
  auto walk = [&](auto&& self, GameObject* g) -> void {
    Transform* p = g->_transform->Parent();
    // Parents are visited before their children, so the parent's flag read here is already the new
    // one.
    bool now = g->_activeSelf && (!p || p->gameObject()->_activeInHierarchy);
    if (now == g->_activeInHierarchy) return;  // subtree below is unaffected
    g->_activeInHierarchy = now;
    changed.push_back(g);
    for (Transform* ch : g->_transform->Children()) self(self, ch->gameObject());
  };
  walk(walk, this);
  auto& rt = Runtime::Get();
  // The end is fixed before callbacks run, and entries are read by index because a nested call may
  // grow the buffer and move it.
  const size_t end = changed.size();
  for (size_t k = base; k < end; ++k) {
    GameObject* g = changed[k];
    // Testing keep on each pass ends the loop if a callback has done away with the object.
    Ref<GameObject> keep(g);
    for (size_t i = 0; i < g->_components.size() && keep; ++i) rt.Refresh(g->_components[i].get());
  }
  changed.resize(base);
}

// ---- Transform ---------------------------------------------------------------

// Each transform counts its own moves; its pose version is that count summed up its
// ancestors, so a move bumps the version of the whole subtree without visiting it.
void Transform::MarkMoved() { ++_poseVersion; }

// With own count 3, parent 5 and grandparent 2 the version is 10; a move of the parent makes it
// 11. Compare versions for equality only, as the sum may wrap.
uint32_t Transform::PoseVersion() const {
  uint32_t v = _poseVersion;
  for (const Transform* p = _parent; p; p = p->_parent) v += p->_poseVersion;
  return v;
}

// A refused value leaves the old position and version untouched. One NaN stored here would spread
// to the world pose of the whole subtree.
void Transform::SetLocalPosition(Vector3 p) {
  if (!p.IsFinite()) {
    Debug::LogWarning("Rejected non-finite position on ", GetName());
    return;
  }
  _localPosition = p;
  MarkMoved();
}

void Transform::SetLocalRotation(Quaternion q) {
  if (!q.IsFinite()) {
    Debug::LogWarning("Rejected non-finite rotation on ", GetName());
    return;
  }
  // Normalised on each write, so rounding errors do not build up when rotations are multiplied
  // again and again.
  _localRotation = q.normalized();
  MarkMoved();
}

void Transform::SetLocalScale(Vector3 s) {
  if (!s.IsFinite()) {
    Debug::LogWarning("Rejected non-finite scale on ", GetName());
    return;
  }
  _localScale = s;
  MarkMoved();
}

// Nothing is cached: the parent's position, rotation and scale are each worked out up to the root,
// so the cost grows with depth.
Vector3 Transform::Position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

void Transform::SetPosition(Vector3 p) { SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p); }

Quaternion Transform::Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent times local, so the parent's inverse goes on the left to leave the
  // local part.
  SetLocalRotation(_parent ? Quaternion::Inverse(_parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

// Scales are multiplied axis by axis without regard to rotation, so the skew from a turned child
// under an unevenly scaled parent is not represented.
Vector3 Transform::LossyScale() const {
  return _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

// An axis scaled to 0 cannot be inverted. Returning 0 gives a finite local value, where infinity
// would be rejected by the setters.
static float SafeInv(float v) { return v != 0.0f ? 1.0f / v : 0.0f; }

// Scale, then turn, then move. At position (1, 0), turned 90 degrees with scale 2, the point (1,
// 0) becomes (2, 0), then (0, 2), then (1, 2).
Vector3 Transform::TransformPoint(Vector3 p) const {
  return Position() + Rotation() * Vector3::Scale(LossyScale(), p);
}

// Undoes TransformPoint in reverse order: (1, 2) becomes (0, 2), then (2, 0), then (1, 0).
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  Vector3 s = LossyScale();
  Vector3 local = Quaternion::Inverse(Rotation()) * (p - Position());
  return {local.x * SafeInv(s.x), local.y * SafeInv(s.y), local.z * SafeInv(s.z)};
}

Vector3 Transform::TransformVector(Vector3 v) const { return Rotation() * Vector3::Scale(LossyScale(), v); }

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  Vector3 s = LossyScale();
  Vector3 local = Quaternion::Inverse(Rotation()) * v;
  return {local.x * SafeInv(s.x), local.y * SafeInv(s.y), local.z * SafeInv(s.z)};
}

// The angle comes from x and y alone and replaces the whole rotation, tilt about x and y included.
// With no direction in the plane the rotation stays as it is.
void Transform::SetRight(Vector3 v) {
  if (v.x == 0 && v.y == 0) return;
  SetRotation(Quaternion::Euler(0, 0, std::atan2(v.y, v.x) * Mathf::Rad2Deg));
}

void Transform::SetUp(Vector3 v) {
  if (v.x == 0 && v.y == 0) return;
  // Up lies 90 degrees ahead of right, hence the subtraction: (0, 1) has the angle 90 and gives a
  // rotation of 0.
  SetRotation(Quaternion::Euler(0, 0, std::atan2(v.y, v.x) * Mathf::Rad2Deg - 90.0f));
}

void Transform::Translate(Vector3 d, bool worldSpace) {
  if (worldSpace)
    SetPosition(Position() + d);
  else
    SetPosition(Position() + TransformDirection(d));
}

void Transform::Rotate(float zDegrees) { SetLocalRotation(_localRotation * Quaternion::Euler(0, 0, zDegrees)); }

void Transform::SetWorldPoseFromPhysics(Vector2 position, float zDegrees) {
  if (!_parent && _localRotation.x == 0 && _localRotation.y == 0) {
    // The common case, a root turned only about z: no composition needed.
    float h = zDegrees * Mathf::Deg2Rad * 0.5f;
    _localPosition = Vector3(position.x, position.y, _localPosition.z);
    _localRotation = Quaternion(0, 0, std::sin(h), std::cos(h));
    MarkMoved();
    return;
  }
  Vector3 cur = Position();
  Quaternion q = Rotation();
  // Only the difference in z angle is applied, on the left and so about the world axis, which
  // keeps any tilt about x and y. Going from 30 to 90 degrees is a turn of 60.
  Quaternion turn = Quaternion::AngleAxis(Mathf::DeltaAngle(q.ZAngle(), zDegrees), Vector3::forward());
  if (_parent) {
    _localPosition = _parent->InverseTransformPoint(Vector3(position.x, position.y, cur.z));
    _localRotation = (Quaternion::Inverse(_parent->Rotation()) * (turn * q)).normalized();
  } else {
    _localPosition = Vector3(position.x, position.y, cur.z);
    _localRotation = (turn * q).normalized();
  }
  MarkMoved();
}

Transform* Transform::Root() const {
  const Transform* t = this;
  while (t->_parent) t = t->_parent;
  return const_cast<Transform*>(t);
}

// A transform counts as its own child here, which is how SetParent also refuses to make an object
// its own parent.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == other) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  if (parent && parent->IsChildOf(this)) {
    Debug::LogWarning("SetParent: ", GetName(), " cannot become a child of its own descendant");
    return;
  }
  if (parent && parent->gameObject()->_destroyed) {
    Debug::LogWarning("SetParent: parent of ", GetName(), " is destroyed");
    return;
  }
  // World values depend on the parent chain, so they must be read before the link changes.
  Vector3 wp = Position();
  Quaternion wr = Rotation();
  Vector3 ws = LossyScale();
  // If the version was 10 and the sum under the new parent is 4, the own count grows by 7 and the
  // version becomes 11. Descendants include this count in their sums, so theirs move on as well.
  const uint32_t version = PoseVersion();
  if (_parent) {
    auto& ch = _parent->_children;
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
  }
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  if (worldPositionStays) {
    if (parent) {
      Vector3 ps = parent->LossyScale();
      // A world scale of 2 under a parent of scale 4 gives a local scale of 0.5.
      _localScale = {ws.x * SafeInv(ps.x), ws.y * SafeInv(ps.y), ws.z * SafeInv(ps.z)};
      _localPosition = parent->InverseTransformPoint(wp);
      _localRotation = (Quaternion::Inverse(parent->Rotation()) * wr).normalized();
    } else {
      _localScale = ws;
      _localPosition = wp;
      _localRotation = wr;
    }
  }
  // Under other ancestors the sum would jump anywhere: set so that it moves on by one,
  // as any move does (a version never comes back to one recorded earlier).
  _poseVersion += version + 1 - PoseVersion();
  // The new parent may be inactive, or the old one may have been, so the subtree can switch on or
  // off here, before anyone hears of the new parent.
  gameObject()->RefreshActiveInHierarchy();
  // The list is gathered in full before the first callback, so a callback that re-parents
  // something does not disturb the walk.
  std::vector<Component*> notify;
  gameObject()->GetComponentsInChildren(notify, true);
  for (Component* c : notify) Runtime::SafeInvoke(c, "OnTransformParentChanged", [&] { c->OnTransformParentChanged(); });
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) {
    Debug::LogWarning("GetChild: index ", index, " out of range on ", GetName());
    return nullptr;
  }
  return _children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child with a matching name is taken for good. If two are called "Arm" and only the
    // second has a "Hand", "Arm/Hand" finds nothing. An empty path returns this transform.
    for (Transform* c : cur->_children)
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto& ch = _parent->_children;
  return static_cast<int>(std::find(ch.begin(), ch.end(), this) - ch.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& ch = _parent->_children;
  ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
  // The index counts places after removal: moving A to 1 in A, B, C leaves B, C and then gives B,
  // A, C. Values out of range go to the nearest end.
  index = std::clamp(index, 0, static_cast<int>(ch.size()));
  ch.insert(ch.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

void Transform::DetachChildren() {
  // SetParent removes each child from _children, so the loop needs a copy to walk over.
  auto copy = _children;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace Engine
