// Pictures of the rack for a person to look at: set THUMPEROO_RACK_SHOTS to a folder
// to write them; without it the test is skipped.
#include "engine/render/Graphics.h"
#include "support/PictureTest.h"
#include "game/toys/RackFixture.h"

using namespace Engine;
using namespace Thumperoo;

class RackLooks : public PictureTest<RackTest> {
 protected:
  const char* FolderVariable() const override { return "THUMPEROO_RACK_SHOTS"; }
};

TEST_F(RackLooks, FourCornersFreeThenLockedOnHandsAndFeet) {
  BootRack();
  for (Vector2 at : {kTopLeft, kTopRight, kBottomLeft, kBottomRight}) Tap(at);
  Seconds(3);
  Shot("rack_free");

  // Mid-drag: the top-left manacle follows a finger toward the left hand.
  const float t0 = Now();
  ItemBarScript::LoadScript(Line("down", t0, kTopLeft) + Line("move", t0 + 0.1f, {0.3f, 0.6f}));
  Seconds(0.8f);
  Shot("rack_dragging");
  char up[48];
  std::snprintf(up, sizeof up, "%.4f up 0\n", Now());
  Play(up);

  // One at a time, each once the character has settled from the last.
  const std::pair<Vector2, BodyPartType> drags[] = {{kTopLeft, BodyPartType::LeftHand},
                                                    {kTopRight, BodyPartType::RightHand},
                                                    {kBottomLeft, BodyPartType::LeftFoot},
                                                    {kBottomRight, BodyPartType::RightFoot}};
  for (auto& [from, part] : drags) {
    DragOnto(from, Part(part));
    Seconds(2);
  }
  Seconds(3);
  for (int slot = 0; slot < RackHandler::kSlots; ++slot)
    EXPECT_NE(rack()->FetterIn(slot)->TiedPart(), nullptr) << slot;
  Shot("rack_four_locked");

  // Closer: the rings on the hands and feet.
  Camera* cam = Camera::Main();
  const Vector3 was = cam->transform()->Position();
  const float size = cam->orthographicSize;
  Vector3 torso = Part(BodyPartType::Body)->transform()->Position();
  cam->transform()->SetPosition({torso.x, torso.y, was.z});
  cam->orthographicSize = 2.2f;
  Shot("rack_four_locked_close");
  cam->transform()->SetPosition(was);
  cam->orthographicSize = size;
}
