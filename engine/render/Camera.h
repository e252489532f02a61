#pragma once
// The orthographic camera. Screen points are pixels with the origin at the bottom-left
// and y up; viewport points run from (0,0) bottom-left to (1,1) top-right; z of a screen
// or viewport point is the distance in front of the camera.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Camera final : public Behaviour {
 public:
  Camera();
  ~Camera() override;

  float orthographicSize = 5;  // half the view height in world units
  Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1);
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  // The camera tagged "MainCamera" that is active and enabled, else the first such
  // camera of any tag; nullptr when there is none.
  static Camera* Main();
  static const std::vector<Camera*>& AllCameras();

  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;
  // On-screen pixels per world unit.
  float PixelsPerUnit() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // A ray from the near plane straight along the view direction, as physics queries use.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

 private:
  size_t _registryIndex = 0;
};

}  // namespace Engine
