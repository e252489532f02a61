/*
 * Keeps a list of the existing cameras and converts points between world, viewport and screen
 * space for an orthographic view. Viewport space is the hub: the screen conversions only scale by
 * the screen's pixel size and chain onto the viewport ones, which apply the camera's position,
 * rotation and view size.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Graphics.h"

namespace Engine {

namespace {
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera::Camera() {
  Graphics::Install();
  _registryIndex = Registry().size();
  Registry().push_back(this);
}

Camera::~Camera() {
  auto& r = Registry();
  // Erasing keeps creation order, which Main() relies on for its fallback, but shifts later
  // cameras down one slot, so their stored indices must be rewritten.
  r.erase(r.begin() + static_cast<long>(_registryIndex));
  for (size_t i = _registryIndex; i < r.size(); ++i) r[i]->_registryIndex = i;
}

const std::vector<Camera*>& Camera::AllCameras() { return Registry(); }

Camera* Camera::Main() {
  Camera* any = nullptr;
  for (Camera* c : Registry()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!any) any = c;
  }
  return any;
}

int Camera::PixelWidth() const { return Screen::width; }
int Camera::PixelHeight() const { return Screen::height; }
float Camera::Aspect() const { return Screen::Aspect(); }
float Camera::PixelsPerUnit() const {
  // A screen 720 pixels high with size 5 gives 720 / 10 = 72. The guard avoids dividing by zero.
  return orthographicSize > 0 ? static_cast<float>(Screen::height) / (2.0f * orthographicSize) : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Transform* t = transform();
  // Undoes position and rotation but not the transform's scale. With size 5, a local y of 2.5 maps
  // to 2.5 / 10 + 0.5 = 0.75.
  Vector3 local = Quaternion::Inverse(t->Rotation()) * (world - t->Position());
  float halfH = orthographicSize, halfW = orthographicSize * Aspect();
  return {local.x / (2 * halfW) + 0.5f, local.y / (2 * halfH) + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  Transform* t = transform();
  float halfH = orthographicSize, halfW = orthographicSize * Aspect();
  Vector3 local((v.x - 0.5f) * 2 * halfW, (v.y - 0.5f) * 2 * halfH, v.z);
  return t->Position() + t->Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  return {s.x / static_cast<float>(PixelWidth()), s.y / static_cast<float>(PixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  // The incoming z is replaced by the near plane distance. Orthographic rays are parallel, so only
  // the origin varies with the point.
  Vector3 origin = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, nearClipPlane));
  return Ray(origin, transform()->Forward());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace Engine
