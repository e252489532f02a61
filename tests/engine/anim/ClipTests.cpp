#include <map>

#include "engine/anim/Anim.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {
// Stands in for what the render library binds: a colour and a sprite per object.
struct FakeLooks {
  std::map<std::string, Color> colors;
  std::map<std::string, std::string> sprites;
};
FakeLooks looks;

class AnimClipTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    looks = {};
    AnimationBindings::Clear();
    AnimationBindings::RegisterString("sprite", [](GameObject& g, const std::string& s) { looks.sprites[g.name] = s; });
    AnimationBindings::RegisterColor(
        "color",
        [](GameObject& g) -> std::optional<Color> {
          auto it = looks.colors.find(g.name);
          if (it == looks.colors.end()) return std::nullopt;
          return it->second;
        },
        [](GameObject& g, const Color& c) { looks.colors[g.name] = c; });
  }
  void TearDown() override {
    AnimationBindings::Clear();
    EngineTest::TearDown();
  }
};
}  // namespace

TEST_F(AnimClipTest, SamplesTracksOnChildPathsAndLeavesUnkeyedChannels) {
  GameObject* root = GameObject::Create("Root");
  GameObject* arm = GameObject::Create("Arm", root->transform());
  GameObject* hand = GameObject::Create("Hand", arm->transform());
  hand->transform()->SetLocalPosition({0, 5, 2});
  looks.colors["Hand"] = Color(0.2f, 0.4f, 0.6f, 1);

  AnimationClip clip("wave");
  clip.SetPosition("Arm/Hand", AnimationCurve::Linear(0, 0, 1, 4), {})
      .SetRotation("Arm", AnimationCurve::Linear(0, 0, 1, 90))
      .SetScale("", AnimationCurve::Linear(0, 1, 1, 3), AnimationCurve::Linear(0, 1, 1, 3))
      .SetAlpha("Arm/Hand", AnimationCurve::Linear(0, 1, 1, 0))
      .SetSprite("Arm", {{0, "a.svg"}, {0.5f, "b.svg"}})
      .SetActive("Arm/Hand", {{0, true}, {0.75f, false}});
  EXPECT_FLOAT_EQ(clip.length, 1.0f);  // the builders stretch the clip over their keys

  clip.SampleAnimation(*root, 0.5f);
  EXPECT_EQ(hand->transform()->LocalPosition(), Vector3(2, 5, 2));
  EXPECT_NEAR(arm->transform()->LocalEulerAngles().z, 45, 1e-3f);
  EXPECT_EQ(root->transform()->LocalScale(), Vector3(2, 2, 1));
  EXPECT_NEAR(looks.colors["Hand"].a, 0.5f, 1e-5f);
  EXPECT_NEAR(looks.colors["Hand"].g, 0.4f, 1e-5f);  // only alpha is keyed
  EXPECT_EQ(looks.sprites["Arm"], "b.svg");
  EXPECT_TRUE(hand->ActiveSelf());

  clip.SampleAnimation(*root, 0.8f);
  EXPECT_FALSE(hand->ActiveSelf());
  clip.SampleAnimation(*root, 0.1f);  // an inactive child is still reached by path
  EXPECT_TRUE(hand->ActiveSelf());
  EXPECT_EQ(looks.sprites["Arm"], "a.svg");

  clip.SampleAnimation(*root, 9.0f);  // not looping: clamped to the end
  EXPECT_EQ(hand->transform()->LocalPosition(), Vector3(4, 5, 2));
  clip.loop = true;
  clip.SampleAnimation(*root, 2.25f);
  EXPECT_EQ(hand->transform()->LocalPosition(), Vector3(1, 5, 2));
}

TEST_F(AnimClipTest, MissingPathsAndBindingsWarnOnceAndSkip) {
  GameObject* root = GameObject::Create("Root");
  AnimationClip clip("broken");
  clip.SetPosition("Nope", AnimationCurve::Linear(0, 0, 1, 1), {})
      .SetFloat("", "_fade", AnimationCurve::Linear(0, 0, 1, 1))
      .SetRotation("", AnimationCurve::Linear(0, 0, 1, 30));
  for (int i = 0; i < 3; ++i) clip.SampleAnimation(*root, 0.5f);
  EXPECT_EQ(Log::Count("no child at path 'Nope'"), 1);
  EXPECT_EQ(Log::Count("nothing is bound to property '_fade'"), 1);
  EXPECT_NEAR(root->transform()->LocalEulerAngles().z, 15, 1e-3f);  // the rest still applies
}

TEST_F(AnimClipTest, ClipPlayerPlaysByNameFiresEventsAndReportsTheEndOnce) {
  GameObject* g = GameObject::Create("Character");
  struct Receiver : Behaviour, AnimationEventReceiver {
    std::vector<std::pair<std::string, int>> heard;
    void OnAnimationEvent(const std::string& name, int arg) override { heard.emplace_back(name, arg); }
  };
  auto* rx = g->AddComponent<Receiver>();
  auto* player = g->AddComponent<ClipPlayer>();
  auto spell = AnimationClip::Create("Anim_Spell_01", 0.5f);
  spell->SetPosition("", AnimationCurve::Linear(0, 0, 0.5f, 1), {}).AddEvent(0.2f, "Flash", 3).AddEvent(0.5f, "EndSpellAnim");
  player->AddClip(spell);
  player->AddClip(AnimationClip::Create("Anim_Scary", 0.2f, true));
  std::vector<std::string> ended;
  player->OnClipEnd.AddListener([&](const std::string& n) { ended.push_back(n); });

  EXPECT_FALSE(player->Play("Anim_Missing"));
  EXPECT_TRUE(Log::Contains("no clip named 'Anim_Missing'"));
  ASSERT_TRUE(player->Play("Anim_Spell_01"));
  Frames(15);  // 0.25 s
  EXPECT_EQ(rx->heard, (std::vector<std::pair<std::string, int>>{{"Flash", 3}}));
  EXPECT_TRUE(player->IsPlaying("Anim_Spell_01"));
  Frames(20);
  EXPECT_EQ(rx->heard.size(), 2u);
  EXPECT_EQ(rx->heard.back().first, "EndSpellAnim");
  EXPECT_EQ(ended, std::vector<std::string>{"Anim_Spell_01"});
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_NEAR(g->transform()->LocalPosition().x, 1, 1e-5f);

  // Looping clips never end; Stop does not report an end either.
  player->Play("Anim_Scary");
  Frames(60);
  EXPECT_TRUE(player->IsPlaying("Anim_Scary"));
  player->Stop();
  Frames(5);
  EXPECT_EQ(ended.size(), 1u);

  // A replay starts over; a slower speed takes longer.
  player->speed = 0.5f;
  player->Play("Anim_Spell_01");
  Frames(40);
  EXPECT_TRUE(player->IsPlaying());
  Frames(25);
  EXPECT_EQ(ended.size(), 2u);
}

// Several operations called at one moment of a clip (a hit box switched on together with
// its sound and its effect) each hear their event, mid-clip and at the start, once a pass.
TEST_F(AnimClipTest, EventsAtTheSameTimeAllFire) {
  GameObject* g = GameObject::Create("Dragon");
  struct Receiver : Behaviour, AnimationEventReceiver {
    std::vector<std::string> heard;
    void OnAnimationEvent(const std::string& name, int) override { heard.push_back(name); }
  };
  auto* rx = g->AddComponent<Receiver>();
  auto* player = g->AddComponent<ClipPlayer>();
  for (bool loop : {false, true}) {
    auto clip = AnimationClip::Create(loop ? "Lap" : "Charge", 1.0f, loop);
    clip->AddEvent(0, "Roar").AddEvent(0, "Rise");
    clip->AddEvent(0.45f, "Sound").AddEvent(0.45f, "HitBoxOn").AddEvent(0.45f, "Streaks");
    player->AddClip(clip);
    rx->heard.clear();
    player->Play(clip->name);
    Frames(40);  // two thirds of a second: past the shared moment, short of a second lap
    EXPECT_EQ(rx->heard, (std::vector<std::string>{"Roar", "Rise", "Sound", "HitBoxOn", "Streaks"}))
        << (loop ? "looping" : "once");
  }
}
