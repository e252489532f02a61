#pragma once
// World settings, layers and the collision matrix, and queries. Queries see the
// physics state: what the last step left plus bodies and colliders changed through
// this library; transforms moved by code since then are picked up at the next step or
// by SyncTransforms() (or before every query with autoSyncTransforms).
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct LayerMask {
  int value = 0;
  LayerMask() = default;
  LayerMask(int v) : value(v) {}  // NOLINT: masks and ints mix freely in game code
  operator int() const { return value; }  // NOLINT

  // -1 for a name no layer has.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Names that no layer has are skipped with a warning.
  static int GetMask(std::initializer_list<std::string_view> names);
  // Names a layer at run time (project set-up); "" clears it.
  static void SetLayerName(int layer, std::string_view name);
};

struct RaycastHit2D {
  Ref<Collider2D> collider;
  Ref<Rigidbody2D> rigidbody;
  Vector2 point;
  Vector2 normal;
  Vector2 centroid;  // the cast shape's centre at the hit (circle casts); point for rays
  float distance = 0;
  float fraction = 0;
  explicit operator bool() const;
  Transform* transform() const;
};

class Physics2D {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = -1;

  static Vector2 Gravity();
  static void SetGravity(Vector2 g);
  static inline int velocityIterations = 8;
  static inline int positionIterations = 3;
  static inline bool queriesHitTriggers = true;
  // A ray or cast that starts inside a collider hits it at distance 0.
  static inline bool queriesStartInColliders = true;
  // When off, game code steps the world itself with Simulate.
  static inline bool autoSimulation = true;
  static inline bool autoSyncTransforms = false;

  // Hooks the step into the frame loop; called by every physics component, safe to repeat.
  static void Install();
  // One step: transforms in, Box2D step, transforms out, then contacts and joint breaks
  // delivered to components. Returns false (with a warning) for a bad step length.
  static bool Simulate(float step);
  static void SyncTransforms();

  // Collision matrix, symmetric; changes reach existing contacts in the next step.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  static int GetLayerCollisionMask(int layer);
  static void SetLayerCollisionMask(int layer, int mask);

  // Rays. Directions need not be unit length; a zero one is refused with a warning.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                              int layerMask = DefaultRaycastLayers);
  // Sorted by distance.
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                              float distance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers);
  // The nearest hits, sorted, written into `results` without allocating; returns the count.
  static int RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                             float distance = Mathf::Infinity, int layerMask = DefaultRaycastLayers);
  static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask = DefaultRaycastLayers);

  // A 3D ray (the camera's screen ray) against 2D colliders where it crosses z = 0;
  // a ray lying in the plane is cast along it. Distance is along the 3D ray.
  static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = Mathf::Infinity,
                                         int layerMask = DefaultRaycastLayers);
  static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = Mathf::Infinity,
                                                         int layerMask = DefaultRaycastLayers);
  static int GetRayIntersectionNonAlloc(const Ray& ray, std::span<RaycastHit2D> results,
                                        float distance = Mathf::Infinity,
                                        int layerMask = DefaultRaycastLayers);

  static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers);
  static int OverlapPointNonAlloc(Vector2 point, std::span<Collider2D*> results,
                                  int layerMask = DefaultRaycastLayers);
  static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = DefaultRaycastLayers);
  // With sortByDistance, nearest first by the distance from `point` to each collider.
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                   int layerMask = DefaultRaycastLayers,
                                                   bool sortByDistance = false);
  static int OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results,
                                   int layerMask = DefaultRaycastLayers, bool sortByDistance = false);
  static Collider2D* OverlapBox(Vector2 point, Vector2 size, float angle,
                               int layerMask = DefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapBoxAll(Vector2 point, Vector2 size, float angle,
                                                int layerMask = DefaultRaycastLayers);

  // A circle swept along `direction`; the hit point lies on the collider, centroid is
  // where the circle's centre stops.
  static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction,
                                 float distance = Mathf::Infinity, int layerMask = DefaultRaycastLayers);
  static std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                 float distance = Mathf::Infinity,
                                                 int layerMask = DefaultRaycastLayers);
  static int CircleCastNonAlloc(Vector2 origin, float radius, Vector2 direction,
                                std::span<RaycastHit2D> results, float distance = Mathf::Infinity,
                                int layerMask = DefaultRaycastLayers);

  // Counts, mainly for tests and tools.
  static int BodyCount();
  static int JointCount();
  static int ContactCount();

  // Where the time of the steps went, summed since the last reset (for benchmarks: the
  // whole step with its contact delivery, and Box2D's own b2World::Step inside it).
  struct StepTimes {
    double stepSeconds = 0;
    double box2dSeconds = 0;
    int64_t steps = 0;
  };
  static StepTimes GetStepTimes();
  static void ResetStepTimes();
};

}  // namespace Engine
