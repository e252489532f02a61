// The candy as the player meets it: its button on the bar's stuff tab, a swipe through
// its handler throws a sweet, and a finger on a sweet drags it without throwing another.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "game/items/ItemFixture.h"
#include "game/items/explosives/Candy.h"
#include "game/items/explosives/CandyTemplates.h"

using namespace Engine;
using namespace Thumperoo;

namespace {
// Builds one script step as time, verb, finger 0 and a viewport point. At 1.5 s, a "down" at (0.2,
// 0.62) becomes "1.5000 down 0 0.20000 0.62000". Up names the same finger 0, so it ends the press
// that a Line began.
std::string Line(float at, const char* verb, Vector2 vp) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.4f %s 0 %.5f %.5f\n", at, verb, vp.x, vp.y);
  return buf;
}
std::string Up(float at) { return std::to_string(at) + " up 0\n"; }
// Sets z to 0 so that the distances and directions measured below stay in the plane of play.
Vector3 World(Vector2 vp) {
  Vector3 w = Camera::Main()->ViewportToWorldPoint({vp.x, vp.y, 0});
  return {w.x, w.y, 0};
}
// Null means either no sweet or more than one, so a non-null result proves that exactly one is
// active.
Candy* OnlyCandy() {
  Candy* found = nullptr;
  for (auto& s : Stuff::ActiveStuffs())
    if (auto* c = dynamic_cast<Candy*>(s.Get())) {
      if (found) return nullptr;
      found = c;
    }
  return found;
}
}  // namespace

class CandyItemTest : public ItemGameTest {
 protected:
  // Stays void because the ASSERT macros return without a value. The recorded sounds are cleared
  // last, so nothing heard while booting or selecting counts in a test.
  void BootAndPickCandy() {
    Boot(StuffCatalog::Items());
    Play(std::to_string(Now()) + " select candy\n");
    ASSERT_EQ(registry()->CurrentStuffId(), "candy");
    ASSERT_NE(dynamic_cast<CandyHandler*>(registry()->CurrentStuff()), nullptr);
    Audio::ClearRecorded();
  }
};

TEST_F(CandyItemTest, TheCandyFollowsTheGunsOnTheStuffTab) {
  auto items = StuffCatalog::Items();
  ASSERT_FALSE(items.empty());
  auto candy = std::find_if(items.begin(), items.end(), [](const StuffEntry& e) { return e.id == "candy"; });
  ASSERT_NE(candy, items.end());
  EXPECT_EQ(candy->tab, "stuff");
  EXPECT_EQ(candy->icon, "art/items/hazards/icon_candy.svg");
  EXPECT_EQ(items.front().tab, "gun");
  // First of its tab, after every gun: the bar lists the tabs in order and each by place.
  auto firstStuff = std::find_if(items.begin(), items.end(), [](const StuffEntry& e) { return e.tab == "stuff"; });
  EXPECT_EQ(firstStuff, candy) << "the candy is the stuff tab's first item";
  // Searches from the candy to the end. With a gun at the front and the candy first of its tab,
  // this rules out a gun listed later.
  EXPECT_TRUE(std::none_of(candy, items.end(), [](const StuffEntry& e) { return e.tab == "gun"; }));
  BootAndPickCandy();
  ASSERT_NE(button("candy"), nullptr);
  std::vector<ButtonItem*> page = ui()->ScrollViewOf("stuff")->content->GetComponentsInChildren<ButtonItem>(true);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.front(), button("candy")) << "its button leads its page";
}

TEST_F(CandyItemTest, ASwipeOnFreeSpaceThrowsASweetThatFliesAlongIt) {
  BootAndPickCandy();
  const Vector2 from{0.12f, 0.55f}, to{0.26f, 0.68f};
  float t = Now();
  Play(Line(t, "down", from) + Line(t + 0.05f, "move", to) + Up(t + 0.1f), 0);
  Candy* c = OnlyCandy();
  ASSERT_NE(c, nullptr) << "one sweet is thrown";
  Vector3 a = World(from), b = World(to);
  // The sweet is expected to appear four fifths of the way along the swipe, near viewport (0.232,
  // 0.654), so its travel is measured from there and not from the press.
  Vector3 spawn = a + (b - a) * 0.8f;
  Frames(6);
  Vector2 swipe = Vector2{b.x - a.x, b.y - a.y}.normalized();
  Vector2 v = c->rgbody->Velocity();
  EXPECT_GT(v.magnitude(), 5) << "it flies";
  // A dot product of 0.9 allows about 25 degrees between flight and swipe, which leaves room for
  // gravity over the six frames.
  EXPECT_GT(Vector2::Dot(v.normalized(), swipe), 0.9f) << "along the swipe";
  Vector3 now = c->transform()->Position();
  EXPECT_GT(Vector2::Dot(Vector2{now.x - spawn.x, now.y - spawn.y}, swipe), 0.5f);
  bool heard = false;
  for (auto& r : Audio::Recorded())
    if (r.clip.find("candy_throw") != std::string::npos) heard = r.volume > 0.99f;
  EXPECT_TRUE(heard) << "a long swipe throws at full volume";
}

TEST_F(CandyItemTest, AFingerOnASweetDragsItAndThrowsNoOther) {
  BootAndPickCandy();
  const Vector2 at{0.2f, 0.62f}, dest{0.3f, 0.72f};
  Candy* c = Stuff::Spawn(CandyTemplates::Candy(), World(at))->GetComponent<Candy>();
  // Without gravity the sweet is still under the finger when the press comes two frames later.
  c->rgbody->SetGravityScale(0);
  Frames(2);
  float t = Now();
  std::string script = Line(t, "down", at);
  // Five moves 0.05 s apart bring the finger to dest at t + 0.25. It then rests there until it
  // lifts at t + 1.0.
  for (int i = 1; i <= 5; ++i) {
    float f = i / 5.0f;
    script += Line(t + 0.05f * i, "move", {at.x + (dest.x - at.x) * f, at.y + (dest.y - at.y) * f});
  }
  ItemBarScript::LoadScript(script + Up(t + 1.0f));
  float nearest = 1e9f;
  bool held = false;
  // The frame limit ends the loop even if the script never finishes.
  for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) {
    Frames(1);
    // Samples only while the finger rests at dest, after the last move and before the lift. The
    // closest approach counts, so a sweet that swings about the finger still passes.
    if (Now() - t > 0.7f && Now() - t < 0.95f) {
      held = held || c->joint->IsEnabled();
      nearest = std::min(nearest, Vector3::Distance(c->transform()->Position(), World(dest)));
    }
  }
  Frames(2);
  EXPECT_TRUE(held);
  EXPECT_LT(nearest, 0.3f) << "the sweet follows the finger";
  EXPECT_FALSE(c->joint->IsEnabled()) << "let go when the finger lifts";
  EXPECT_EQ(c->DragFinger(), -1);
  EXPECT_EQ(Pool::CountLive(CandyTemplates::Candy()), 1) << "a press on a sweet throws no new one";
}
