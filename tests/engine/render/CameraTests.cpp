/*
 * Checks how an orthographic camera converts between world, screen and viewport space, how it
 * makes screen rays, and which camera counts as the main one. The first test compares each
 * conversion with its inverse over many sizes and poses, which would not notice an error made
 * equally both ways. The next two therefore pin exact values worked out by hand. Results depend on
 * the shared Screen size, so the conversion tests set it themselves before converting.
 */
#include "RenderTest.h"

using namespace Engine;

namespace {
struct ScreenSize {
  int w, h;
};
}  // namespace

class CameraTest : public EngineTest {};

TEST_F(CameraTest, ConversionsRoundTripAcrossAspectRatios) {
  const ScreenSize sizes[] = {{1280, 720}, {1920, 1080}, {800, 600}, {500, 500}, {2560, 1080}};
  // Some points lie far outside the view or off the z = 0 plane: conversions don't clip, so these
  // must survive the round trip too.
  const Vector3 points[] = {{0, 0, 0}, {3.5f, -2.25f, 0}, {-8.9f, 5, 0}, {12, 40, 2}, {-0.01f, 0.02f, -3}};
  struct Pose {
    Vector3 position;
    float zDegrees;
    float size;
  };
  const Pose poses[] = {{{0, 0, -10}, 0, 5}, {{4, -3, -10}, 0, 2.5f}, {{-1, 2, -5}, 30, 7}};
  // One camera serves every combination; position, rotation and size are all rewritten for each
  // pose, so nothing carries over from the last.
  auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
  for (auto s : sizes) {
    Screen::width = s.w;
    Screen::height = s.h;
    for (auto pose : poses) {
      cam->transform()->SetPosition(pose.position);
      cam->transform()->SetEulerAngles({0, 0, pose.zDegrees});
      cam->orthographicSize = pose.size;
      for (Vector3 p : points) {
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " size " << pose.size << " point " << p.x << "," << p.y);
        Vector3 screen = cam->WorldToScreenPoint(p);
        // The z of a screen point is its depth in front of the camera, which is what lets the way
        // back recover the world z.
        Vector3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        EXPECT_NEAR(back.z, p.z, 1e-3f);
        Vector3 vp = cam->WorldToViewportPoint(p);
        Vector3 vback = cam->ViewportToWorldPoint(vp);
        EXPECT_NEAR(vback.x, p.x, 1e-3f);
        EXPECT_NEAR(vback.y, p.y, 1e-3f);
        // Screen to viewport directly must agree with going from the world to the viewport.
        // Viewport values run from 0 to 1 across the screen, hence the much tighter tolerance than
        // for pixels.
        Vector3 vs = cam->ScreenToViewportPoint(screen);
        EXPECT_NEAR(vs.x, vp.x, 1e-5f);
        EXPECT_NEAR(vs.y, vp.y, 1e-5f);
        Vector3 sv = cam->ViewportToScreenPoint(vp);
        EXPECT_NEAR(sv.x, screen.x, 1e-2f);
        EXPECT_NEAR(sv.y, screen.y, 1e-2f);
      }
    }
  }
  // The loop ends on 2560 x 1080, and the size is shared state that outlives the loop.
  Screen::width = 1280;
  Screen::height = 720;
}

TEST_F(CameraTest, ScreenPointsAreBottomLeftPixelsYUp) {
  Screen::width = 1280;
  Screen::height = 720;
  auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
  cam->transform()->SetPosition({1, 2, -10});
  // Size 5 at 16:9: the view is 10 units tall and 17.78 wide, centred on the camera.
  Vector3 bottomLeft = cam->ScreenToWorldPoint({0, 0, 10});
  // Half the width is 5 * 16 / 9 = 8.89 units, so the left edge is at 1 - 8.89 = -7.89.
  EXPECT_NEAR(bottomLeft.x, 1 - 5 * 16.0f / 9.0f, 1e-4f);
  EXPECT_NEAR(bottomLeft.y, 2 - 5, 1e-4f);
  EXPECT_NEAR(bottomLeft.z, 0, 1e-4f);  // 10 in front of a camera at z = -10
  // Depth 0 this time: in an orthographic view depth doesn't change x and y.
  Vector3 topRight = cam->ScreenToWorldPoint({1280, 720, 0});
  EXPECT_NEAR(topRight.x, 1 + 5 * 16.0f / 9.0f, 1e-4f);
  EXPECT_NEAR(topRight.y, 7, 1e-4f);
  Vector3 centre = cam->WorldToScreenPoint({1, 2, 0});
  EXPECT_NEAR(centre.x, 640, 1e-3f);
  EXPECT_NEAR(centre.y, 360, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  // 720 pixels over a view 10 units tall.
  EXPECT_NEAR(cam->PixelsPerUnit(), 72, 1e-4f);

  // A camera turned 90 degrees anticlockwise sees world +x pointing down the screen.
  cam->transform()->SetEulerAngles({0, 0, 90});
  // The point is one unit to the right of the camera, so after the turn it lands 72 pixels below
  // the centre, at y = 288.
  Vector3 right = cam->WorldToScreenPoint({2, 2, 0});
  EXPECT_NEAR(right.x, 640, 1e-3f);
  EXPECT_NEAR(right.y, 360 - 72, 1e-2f);
}

TEST_F(CameraTest, ScreenRayStartsOnTheNearPlaneAndLooksForward) {
  Screen::width = 1280;
  Screen::height = 720;
  auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
  cam->transform()->SetPosition({0, 0, -10});
  // Pixel (960, 180) is halfway from the centre to the right edge and halfway to the bottom: x =
  // 8.89 / 2 = 4.44, y = -5 / 2 = -2.5.
  Ray ray = cam->ScreenPointToRay({1280 * 0.75f, 720 * 0.25f, 0});
  EXPECT_NEAR(ray.origin.x, 5 * 16.0f / 9.0f * 0.5f, 1e-4f);
  EXPECT_NEAR(ray.origin.y, -2.5f, 1e-4f);
  EXPECT_NEAR(ray.origin.z, -10 + cam->nearClipPlane, 1e-4f);
  EXPECT_NEAR(ray.direction.z, 1, 1e-5f);
  // Following the ray to the z = 0 plane lands on the world point under the pixel.
  Vector3 hit = ray.GetPoint(-ray.origin.z);
  Vector3 expected = cam->ScreenToWorldPoint({960, 180, 10});
  EXPECT_NEAR(hit.x, expected.x, 1e-4f);
  EXPECT_NEAR(hit.y, expected.y, 1e-4f);
}

TEST_F(CameraTest, MainPrefersTheTaggedLiveCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  auto* a = GameObject::Create("a")->AddComponent<Camera>();
  auto* b = GameObject::Create("b")->AddComponent<Camera>();
  // With no tagged camera the first one created is returned.
  EXPECT_EQ(Camera::Main(), a);
  b->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::Main(), b);
  b->gameObject()->SetActive(false);
  // The tag counts only while its object is active, so the choice falls back to the untagged a.
  // Disabling just the component rules a out as well, which leaves null.
  EXPECT_EQ(Camera::Main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}
