/*
 * Runs the hanging character through a minute of idling, fifty random blows and a fatal explosion,
 * and measures how the physics holds up. The fixture's helpers check that the pieces stay inside
 * the camera's view, how far a weld has opened and how fast the quickest piece moves. The tests
 * keep the worst value seen along the way, so a short glitch counts even if the body recovers, and
 * then look again once it has settled.
 */
#include <cmath>

#include "CharacterTest.h"
#include "engine/render/Camera.h"
#include "game/character/PlonkoBuilder.h"

using namespace Engine;
using namespace Thumperoo;

// The hanging character as the scene builds it: it must hang, sway and settle like a
// soft toy, and never explode, jitter, leave the room or tear apart by itself.
class RigTest : public CharacterTest {
 protected:
  // Inside the walls, floor and ceiling (their inner faces, with the pieces' size).
  void ExpectInRoom(const char* when) {
    Camera* cam = Camera::Main();
    // With a size of 5 at 1280 by 720, the half height is 5 and the half width about 8.89.
    const float halfH = cam->orthographicSize, halfW = halfH * cam->Aspect();
    for (auto& ref : plonko->Parts()) {
      BodyPart* p = ref.Get();
      Vector3 at = p->transform()->Position();
      // The assertion leaves only this helper. The calling test goes on, so a bad position can be
      // reported again on later frames.
      ASSERT_TRUE(at.IsFinite()) << when << ": " << ToString(p->bodyPartType);
      EXPECT_LT(std::fabs(at.x), halfW) << when << ": " << ToString(p->bodyPartType);
      EXPECT_GT(at.y, -halfH) << when << ": " << ToString(p->bodyPartType);
      EXPECT_LT(at.y, halfH) << when << ": " << ToString(p->bodyPartType);
    }
  }
  // How far the worst linked piece has come off its weld to the torso.
  float WorstTear() const {
    float worst = 0;
    for (auto& ref : plonko->Parts()) {
      BodyPart* p = ref.Get();
      Joint2D* weld = JointPart::NormalJoint(p);
      // Loose pieces are left out, so a body that has come fully apart scores 0, the same as a
      // perfect one. The blows test therefore also checks that the character is still alive.
      if (!weld || !p->Linked() || !weld->IsEnabled()) continue;
      // Each anchor is local to its own body, so both are turned into world points before the gap
      // is measured.
      Vector3 own = p->transform()->TransformPoint(Vector3(weld->Anchor()));
      Vector3 torso = Torso()->transform()->TransformPoint(Vector3(weld->ConnectedAnchor()));
      worst = std::max(worst, Vector3::Distance(own, torso));
    }
    return worst;
  }
  float FastestPiece() const {
    float fastest = 0;
    for (auto& ref : plonko->Parts()) fastest = std::max(fastest, ref->RgBody2D()->Velocity().magnitude());
    return fastest;
  }
};

TEST_F(RigTest, HangsStillAndWholeForAMinuteOfIdle) {
  const Vector2 rest = Vector2(Torso()->transform()->Position());
  float worstTear = 0, fastestLate = 0, worstDrift = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    Frames(1);
    // Measuring ten times a second is enough here and keeps the minute-long run short.
    if (frame % 6 != 0) continue;
    ExpectInRoom("idle");
    worstTear = std::max(worstTear, WorstTear());
    worstDrift = std::max(worstDrift, Vector2::Distance(Vector2(Torso()->transform()->Position()), rest));
    // Speed counts only after the first five seconds, when the first sag has died down.
    if (frame > 5 * 60) fastestLate = std::max(fastestLate, FastestPiece());
  }
  EXPECT_LT(worstTear, 0.05f) << "the welds hold";
  EXPECT_LT(worstDrift, 0.3f) << "it hangs where it was built, give or take its sag";
  EXPECT_LT(fastestLate, 0.05f) << "once settled it stays still: no jitter";
}

TEST_F(RigTest, FiftyRandomHitsNeitherTearItApartNorThrowItOutOfTheRoom) {
  // The fixed seed gives the same blows on every run, so a failure can be repeated.
  Rng rng(7);
  const Vector2 rest = Vector2(Torso()->transform()->Position());
  float worstTear = 0;
  for (int hit = 0; hit < 50; ++hit) {
    BodyPart* p = plonko->Parts()[rng.Range(0, 6)].Get();
    auto kind = static_cast<DamageType>(rng.Range(0, 9));
    // Fifty hits of at most 8 points ask for 400 in all, less than the 500 a piece has, so the
    // character is expected to live even if one piece took them all.
    p->GetDamage(rng.Range(1, 8), kind);
    // The shove a bullet or a punch would give.
    float angle = rng.Range(0.0f, 2 * Mathf::PI);
    Vector2 impulse = Vector2(std::cos(angle), std::sin(angle)) * rng.Range(0.5f, 3.0f);
    // Hitting up to 0.1 off the centre on each axis makes the piece spin as well as fly.
    Vector2 at = Vector2(p->transform()->Position()) + Vector2(rng.Range(-0.1f, 0.1f), rng.Range(-0.1f, 0.1f));
    p->RgBody2D()->AddForceAtPosition(impulse, at, ForceMode2D::Impulse);
    int frames = rng.Range(6, 20);
    for (int f = 0; f < frames; ++f) {
      Frames(1);
      ExpectInRoom("hits");
      worstTear = std::max(worstTear, WorstTear());
    }
  }
  EXPECT_FALSE(plonko->IsDead());
  EXPECT_LT(worstTear, 0.15f) << "the welds hold under blows";
  Seconds(10);
  ExpectInRoom("settled");
  EXPECT_LT(WorstTear(), 0.05f);
  EXPECT_LT(FastestPiece(), 0.05f) << "it settles again";
  EXPECT_LT(Vector2::Distance(Vector2(Torso()->transform()->Position()), rest), 0.3f);
}

TEST_F(RigTest, AFallenApartBodyStaysOnTheFloor) {
  Head()->GetDamage(500, DamageType::ByExplosion);
  for (auto& ref : plonko->Parts())
    ref->RgBody2D()->AddForce({ref->transform()->Position().x > 0 ? 2.0f : -2.0f, 1}, ForceMode2D::Impulse);
  Seconds(6);
  ExpectInRoom("apart");
  const float size = Camera::Main()->orthographicSize;
  const float floorTop = -size + PlonkoBuilder::FloorRise(size);
  for (auto& ref : plonko->Parts()) {
    // The torso stays on its ropes and has its own check at the end.
    if (ref.Get() == Torso()) continue;
    SCOPED_TRACE(ToString(ref->bodyPartType));
    // On the floor, or on the tab strip's shelf above it: whatever it rests on is the
    // room's, close under it.
    Vector2 at(ref->transform()->Position());
    // The mask is inverted to leave out the character's own layers. Otherwise the ray, which
    // starts inside the piece, could report that piece or a neighbour as the ground.
    RaycastHit2D under = Physics2D::Raycast(at, {0, -1}, 0.8f, ~LayerMask::GetMask({"Player", "NoSelfCollision"}));
    ASSERT_TRUE(under) << "lies on something";
    EXPECT_EQ(under.collider->gameObject()->tag, GameTag::CUBE);
    EXPECT_GT(ref->transform()->Position().y, floorTop - 0.05f) << "not through the floor";
    EXPECT_LT(ref->RgBody2D()->Velocity().magnitude(), 0.1f);
  }
  EXPECT_GT(Torso()->transform()->Position().y, -1.0f) << "the torso still hangs on its ropes";
}
