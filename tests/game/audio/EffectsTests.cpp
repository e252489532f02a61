/*
 * Plays the particle effects and checks what they leave behind: particle counts and positions, and
 * recorded sounds. The fixture builds one audio manager and one effect manager and joins them by
 * hand, while one test goes through the project container instead. A table pairs each effect with
 * its play method and sound, so the same checks run over all its entries. The sound browser is
 * compared with the files on disk, and the last test covers links that emit on a whole tree of
 * particle systems at once.
 */
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Container.h"
#include "game/audio/EffectsShowcase.h"
#include "game/audio/ParticleEffectManager.h"
#include "game/audio/ParticleSystemLinks.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/frame/Installers.h"
#include "support/GameTest.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

class EffectsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Application::options.headless = true;
    Audio::Install();
    Audio::ClearRecorded();
    audio = GameObject::Create("SimpleAudioManager")->AddComponent<SimpleAudioManager>();
    manager = ParticleEffectManager::Build()->GetComponent<ParticleEffectManager>();
    // Stands in for the container's wiring. Tests replace or clear this reference to change where
    // the effect sounds go.
    manager->_audioManager = audio;
    Frames(1);
  }
  static int Particles(ParticleSystem* root) {
    int n = 0;
    // The flag includes inactive children, so the count also works on an effect that has not been
    // played yet.
    for (auto* ps : root->GetComponentsInChildren<ParticleSystem>(true)) n += ps->ParticleCount();
    return n;
  }

  // One row per effect: the file name under sounds/fx without its extension, the call that plays
  // it, and a member pointer that picks its root system out of any manager. A new effect needs a
  // row here to be covered by the tests that loop over the table.
  struct Case {
    const char* sound;
    void (*play)(ParticleEffectManager&, Vector3);
    Ref<ParticleSystem> ParticleEffectManager::*effect;
  };
  static const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"confetti", [](ParticleEffectManager& m, Vector3 p) { m.PlayConfettiEffect(p); },
         &ParticleEffectManager::_confettiEffect},
        {"mini_explosion", [](ParticleEffectManager& m, Vector3 p) { m.PlayMiniExplosionEffect(p); },
         &ParticleEffectManager::_miniExplosionEffect},
        {"disable_smoke", [](ParticleEffectManager& m, Vector3 p) { m.PlayDisableSmokeEffect(p); },
         &ParticleEffectManager::_disableSmokeEffect},
        {"pine_needles", [](ParticleEffectManager& m, Vector3 p) { m.PlayPineTreeEffect(p); },
         &ParticleEffectManager::_pineTreeEffect},
        {"magic_poof", [](ParticleEffectManager& m, Vector3 p) { m.PlayMagicPoofEffect(p); },
         &ParticleEffectManager::_magicPoofEffect},
        {"smoke_puff", [](ParticleEffectManager& m, Vector3 p) { m.PlaySmokePuffEffect(p); },
         &ParticleEffectManager::_smokePuffEffect},
        {"colorful_explosion", [](ParticleEffectManager& m, Vector3 p) { m.PlayColorfulExplosionEffect(p); },
         &ParticleEffectManager::_colorfulExplosionEffect},
    };
    return cases;
  }

  SimpleAudioManager* audio = nullptr;
  ParticleEffectManager* manager = nullptr;
};

TEST_F(EffectsTest, EachEffectBurstsWhereItIsPlayedWithItsSoundAndDiesOut) {
  const Vector3 at(2.5f, -1.0f, 0);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.sound);
    ParticleSystem* root = (manager->*c.effect).Get();
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->gameObject()->ActiveSelf()) << "asleep until played";
    // Inactive objects must be included, because the root is still asleep at this point.
    auto systems = root->GetComponentsInChildren<ParticleSystem>(true);
    EXPECT_GE(systems.size(), 3u) << "a real effect is made of several systems";
    for (auto* ps : systems) {
      ASSERT_TRUE(ps->particleSprite) << ps->gameObject()->name;
      EXPECT_FALSE(ps->particleSprite->IsMissing()) << ps->particleSprite->Path();
      EXPECT_EQ(ps->SortingLayerName(), "Foreground");
    }

    // Empties the list for each effect, so exactly one record may follow from its play.
    Audio::ClearRecorded();
    c.play(*manager, at);
    EXPECT_TRUE(root->gameObject()->ActiveSelf());
    // Checked before any frame runs: the root's particle comes from the play call itself, while
    // the other systems get time to fire below.
    ASSERT_EQ(root->ParticleCount(), 1) << "the play emits the root's one particle";
    EXPECT_NEAR(Vector3::Distance(root->Particles()[0].position, at), 0, 1e-4f);
    ASSERT_EQ(Audio::Recorded().size(), 1u);
    EXPECT_EQ(Audio::Recorded()[0].clip, std::string("sounds/fx/") + c.sound + ".ogg");
    EXPECT_EQ(Audio::Recorded()[0].source, "SFX Source");
    EXPECT_TRUE(AudioClip::Load(Audio::Recorded()[0].clip)->IsValid());

    Seconds(0.17f);  // the delayed parts have fired; nothing has died yet
    for (auto* ps : systems) EXPECT_GT(ps->ParticleCount(), 0) << ps->gameObject()->name;
    EXPECT_GT(Particles(root), 10);
    // The burst stays around the point it was played at.
    for (auto* ps : systems)
      for (auto& p : ps->Particles()) EXPECT_LT(Vector3::Distance(p.position, at), 4.0f) << ps->gameObject()->name;

    // Outlasts the burst. Any system that kept emitting would still have particles here, although
    // the root object remains active.
    Seconds(4);
    EXPECT_EQ(Particles(root), 0) << "one-off: nothing keeps emitting";
    EXPECT_TRUE(root->gameObject()->ActiveSelf()) << "played effects stay active";
  }
}

// One effect object serves both plays and moves from x = -5 to x = 5, so particles already emitted
// must not move with it. Bursts stay within 4 units of their point, which makes the sign of x
// enough to tell them apart.
TEST_F(EffectsTest, OverlappingPlaysKeepTheirOwnPlacesAndMuteWithTheSettings) {
  manager->PlayConfettiEffect({-5, 0, 0});
  Frames(3);
  audio->SetBaseVolume(0);
  manager->PlayConfettiEffect({5, 0, 0});
  // A muted play is still recorded, with volume 0, so muting shows in the volume and not as a
  // missing record.
  EXPECT_FLOAT_EQ(Audio::Recorded().back().volume, 0.0f);
  Frames(3);
  int left = 0, right = 0;
  for (auto* ps : manager->_confettiEffect->GetComponentsInChildren<ParticleSystem>(true))
    for (auto& p : ps->Particles()) (p.position.x < 0 ? left : right)++;
  EXPECT_GT(left, 20) << "the first burst did not follow the effect to its second place";
  EXPECT_GT(right, 20);
}

TEST_F(EffectsTest, ProjectContainerBuildsTheManagerFromItsResourceWithAudio) {
  GameInstaller::Install();
  auto* m = Container::Project().Resolve<ParticleEffectManager>();
  ASSERT_NE(m, nullptr);
  for (const Case& c : Cases()) EXPECT_TRUE(m->*c.effect) << c.sound;
  // Counted before the first play, since resolving the effect manager must not yet create a second
  // audio manager.
  EXPECT_EQ(FindObjectsOfType<SimpleAudioManager>(true).size(), 1u) << "only the fixture's: audio waits to be asked";
  m->PlayPineTreeEffect({0, 0, 0});
  ASSERT_FALSE(Audio::Recorded().empty());
  EXPECT_EQ(Audio::Recorded().back().clip, "sounds/fx/pine_needles.ogg");
  // Compared after the play, which is what makes the manager fetch its audio service; it must be
  // the same object the container hands out.
  EXPECT_EQ(m->_audioManager.Get(), Container::Project().Resolve<SimpleAudioManager>());
}

TEST_F(EffectsTest, PlayingWithoutAnAudioServiceIsSilent) {
  manager->_audioManager = nullptr;
  manager->PlaySmokePuffEffect({0, 0, 0});
  EXPECT_TRUE(Audio::Recorded().empty());
  // The visual part does not depend on the sound: the root still emits its one particle.
  EXPECT_EQ(manager->_smokePuffEffect->ParticleCount(), 1);
}

TEST_F(EffectsTest, SoundBrowserReachesEverySoundOfTheSet) {
  auto* browser = GameObject::Create("Sound Browser")->AddComponent<SoundBrowser>();
  browser->audio = audio;
  size_t onDisk = 0;
  // Adds 1 for each file that ends in .ogg, at any depth below the sounds folder.
  for (auto& f : std::filesystem::recursive_directory_iterator(Audio::ResolveAsset("sounds")))
    onDisk += f.path().extension() == ".ogg";
  const size_t n = browser->Entries().size();
  ASSERT_EQ(n, onDisk) << "the manifest lists every sound file";
  Audio::ClearRecorded();
  // This plays entry 0 and the n - 1 steps play the rest, so each entry is played once. The set
  // then holds n names only if no entry is skipped or listed twice.
  browser->PlayCurrent();
  for (size_t i = 1; i < n; ++i) browser->Step(1);
  std::set<std::string> heard;
  for (auto& r : Audio::Recorded()) {
    EXPECT_TRUE(AudioClip::Load(r.clip)->IsValid()) << r.clip;
    heard.insert(r.clip);
  }
  EXPECT_EQ(heard.size(), n);
  browser->Step(1);
  EXPECT_EQ(browser->Index(), 0) << "stepping wraps around";
  browser->Step(-1);
  EXPECT_EQ(browser->Index(), static_cast<int>(n) - 1);

  // Playing all goes on by itself, one sound after another.
  browser->Step(1);
  // Stepping back to entry 0 played it as well. Clearing that record makes index 1 below the
  // second sound of the automatic run.
  Audio::ClearRecorded();
  browser->PlayAll(true);
  // Waits for the length of the first two sounds plus a second of slack, by which time the second
  // must have started.
  Seconds(browser->Entries()[0].length + browser->Entries()[1].length + 1.0f);
  ASSERT_GE(Audio::Recorded().size(), 2u);
  EXPECT_EQ(Audio::Recorded()[1].clip, "sounds/" + browser->Entries()[1].file);
  browser->PlayAll(false);
  EXPECT_FALSE(browser->PlayingAll());
}

// ---- ParticleSystemLinks

ParticleSystem* Sys(const char* name, Transform* parent, int order) {
  auto* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
  // With automatic play off and a rate of 0, the particles come from explicit Emit calls and can
  // be counted exactly.
  ps->main.playOnAwake = false;
  ps->emission.rateOverTime = 0;
  ps->sortingOrder = order;
  return ps;
}

TEST_F(EffectsTest, LinksEmitOnEverySystemWithTheRootTwice) {
  ParticleSystem *root, *a, *b;
  ParticleSystemLinks* links;
  {
    // The whole tree, including the inactive Sparks, is put together inside one scope before the
    // links are used.
    ObjectBuildScope scope;
    root = Sys("Beam", nullptr, 3);
    a = Sys("Glow", root->transform(), 4);
    b = Sys("Sparks", a->transform(), 5);
    b->gameObject()->SetActive(false);
    links = root->gameObject()->AddComponent<ParticleSystemLinks>();
  }
  // Three systems give four entries because the root appears twice. Emit(3) visits each entry, so
  // the root gets 2 x 3 = 6 particles and the others 3.
  EXPECT_EQ(links->AllParticleSystems().size(), 4u);
  links->Emit(3);
  EXPECT_EQ(root->ParticleCount(), 6) << "the root is listed as a system below it and once more as its own";
  EXPECT_EQ(a->ParticleCount(), 3);
  EXPECT_EQ(b->ParticleCount(), 3) << "inactive systems are linked too";

  // Overwrites the orders to show that the links remember those found at set-up: 3, 4 and 5 come
  // back, and the root's double entry does no harm.
  root->sortingOrder = a->sortingOrder = b->sortingOrder = 99;
  links->ResetSortingOrder();
  EXPECT_EQ(root->sortingOrder, 3);
  EXPECT_EQ(a->sortingOrder, 4);
  EXPECT_EQ(b->sortingOrder, 5);

  // A root without a system of its own links only what is below it.
  ParticleSystem* c;
  ParticleSystemLinks* bare;
  {
    ObjectBuildScope scope;
    auto* g = GameObject::Create("Holder");
    c = Sys("Child", g->transform(), 0);
    bare = g->AddComponent<ParticleSystemLinks>();
  }
  bare->Emit(2);
  EXPECT_EQ(bare->AllParticleSystems().size(), 1u);
  EXPECT_EQ(c->ParticleCount(), 2);
  // The list keeps its entry for the child after the object is gone, so Emit has to check each
  // link before using it.
  Object::Destroy(c->gameObject());
  Frames(1);
  bare->Emit(2);  // a destroyed link is skipped
}

}  // namespace
