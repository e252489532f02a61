/*
 * Checks the sound manager and the particle-hit sound by reading a list of recorded plays instead
 * of listening. The fixture installs the audio layer and empties that list, then Bare or
 * WithLibrary builds a manager without or with named sound groups. Tests call a play method and
 * read the newest record through Last, or look straight at a source's volume, clip and playing
 * state. Fades are followed by stepping frames of 1/60 s, and tests that stop the static time
 * scale set it back to 1 before they end.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/OnParticleCollideSFX.h"
#include "game/audio/SimpleAudioManager.h"
#include "support/GameTest.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

// Takes the path without folder and extension: "ui/click" becomes "sounds/ui/click.ogg". Tests
// that compare recorded clip names rely on this form.
std::shared_ptr<AudioClip> Clip(const std::string& id) { return AudioClip::Load("sounds/" + id + ".ogg"); }

class AudioManagerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Application::options.headless = true;
    Audio::Install();
    // The list belongs to Audio, not to the fixture, so plays left from an earlier test would
    // otherwise show up in Last and in the checks for an empty list.
    Audio::ClearRecorded();
  }

  // The service as the project container makes it: a fresh object, no library.
  static SimpleAudioManager* Bare() {
    auto* m = GameObject::Create("SimpleAudioManager")->AddComponent<SimpleAudioManager>();
    Frames(1);
    return m;
  }
  // With a library on its object, groups: "boom" (two takes), "click", "empty" (no clips).
  static SimpleAudioManager* WithLibrary(std::shared_ptr<AudioMixerGroup> mixer = nullptr) {
    SimpleAudioManager* m = nullptr;
    {
      // The mixer is assigned after AddComponent, yet the first test expects it on all the child
      // sources. That works because the assignment still falls inside the build scope; keep it
      // there, and keep the frame step after the scope.
      ObjectBuildScope scope;
      auto* g = GameObject::Create("SimpleAudioManager");
      auto* lib = g->AddComponent<SoundLibrary>();
      lib->soundGroups = {{"boom", {Clip("boom/explosion_01"), Clip("boom/explosion_02")}},
                          {"click", {Clip("ui/click")}},
                          {"empty", {}}};
      m = g->AddComponent<SimpleAudioManager>();
      m->mixer = std::move(mixer);
    }
    Frames(1);
    return m;
  }
  // Null while nothing has been recorded. The pointer leads into the list itself, so fetch it
  // again after each play instead of keeping it.
  static const AudioPlayRecord* Last() { return Audio::Recorded().empty() ? nullptr : &Audio::Recorded().back(); }
};

// Compares the whole ordered list, so a renamed, added or reordered child fails. The names matter
// beyond this test, because play records identify their source by them.
TEST_F(AudioManagerTest, ChannelsAreNamedChildrenWithTheirSettings) {
  auto mixer = AudioMixerGroup::Create();
  SimpleAudioManager* m = WithLibrary(mixer);
  std::vector<std::string> names;
  for (Transform* c : m->transform()->Children()) names.push_back(c->gameObject()->name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Music Sources 1", "Music Sources 2", "Ambience Source 1", "Ambience Source 2",
                                      "SFX Source", "Looping SFX Source", "Collision SFX Source"}));
  for (auto& s : m->musicSources) {
    EXPECT_FLOAT_EQ(s->volume, 0.7f);
    EXPECT_FALSE(s->loop);
  }
  for (auto& s : m->ambienceSources) EXPECT_TRUE(s->loop);
  for (Transform* c : m->transform()->Children())
    EXPECT_EQ(c->gameObject()->GetComponent<AudioSource>()->outputAudioMixerGroup, mixer) << c->gameObject()->name;
  EXPECT_TRUE(m->library);
  // The first manager and its library are still in the scene here, so a null library also shows
  // that a manager does not pick one up from another object.
  EXPECT_EQ(Bare()->library, nullptr) << "a fresh object carries no library";
}

// PlayerAudio multiplies the given volume by the base volume: 0.5 stays 0.5 at the starting base
// of 1, and 0.8 becomes 0 once the base is 0. Plays by group name use their volume as given, so
// 0.6 and 0.4 come through while muted.
TEST_F(AudioManagerTest, MutedBaseVolumeSilencesItemSoundsButNotByNamePlays) {
  SimpleAudioManager* m = WithLibrary();
  auto clip = Clip("fx/confetti");
  m->PlayerAudio(clip, 0.5f);
  ASSERT_NE(Last(), nullptr);
  EXPECT_FLOAT_EQ(Last()->volume, 0.5f);
  EXPECT_EQ(Last()->source, "SFX Source");
  EXPECT_TRUE(Last()->oneShot);

  m->SetBaseVolume(0);  // the settings panel's audio switch turned off
  m->PlayerAudio(clip);
  EXPECT_FLOAT_EQ(Last()->volume, 0.0f);
  m->PlayerAudio(clip, 0.8f);
  EXPECT_FLOAT_EQ(Last()->volume, 0.0f);
  m->PlaySFX("boom", 0.6f);
  EXPECT_FLOAT_EQ(Last()->volume, 0.6f);
  // "boom" holds two takes and either may be picked, so the check stops at the part of the path
  // they share.
  EXPECT_NE(Last()->clip.find("sounds/boom/explosion_0"), std::string::npos) << Last()->clip;
  m->PlayCollisionSFX("click", 0.4f);
  EXPECT_FLOAT_EQ(Last()->volume, 0.4f);
  EXPECT_EQ(Last()->source, "Collision SFX Source");
  EXPECT_TRUE(m->IsPlayingCollisionSFX());
  m->StopCollisionSFX();
  EXPECT_FALSE(m->IsPlayingCollisionSFX());
}

TEST_F(AudioManagerTest, UnknownOrEmptyGroupsPlayNothing) {
  for (bool withLibrary : {true, false}) {
    SimpleAudioManager* m = withLibrary ? WithLibrary() : Bare();
    // Gives the first name a running loop to stop. For the two names after it the looping source
    // is already stopped and has to stay that way.
    m->PlayLoopingSFX(Clip("gun/laser_loop"), 1.0f);
    ASSERT_TRUE(m->loopingSFXSource->IsPlaying());
    for (const char* name : {"nope", "empty", ""}) {
      SCOPED_TRACE(std::string(withLibrary ? "library, " : "no library, ") + "group '" + name + "'");
      // Drops the record of the laser loop, or of the previous name, so that the empty list below
      // speaks for these three calls alone.
      Audio::ClearRecorded();
      m->PlaySFX(name, 1);
      m->PlayCollisionSFX(name, 1);
      m->PlayLoopingSFX(name, 1);
      EXPECT_TRUE(Audio::Recorded().empty());
      EXPECT_FALSE(m->sfxSources->IsPlaying());
      EXPECT_FALSE(m->IsPlayingCollisionSFX());
      EXPECT_FALSE(m->loopingSFXSource->IsPlaying()) << "the old loop is replaced by no clip";
      EXPECT_EQ(m->loopingSFXSource->clip, nullptr);
    }
  }
}

TEST_F(AudioManagerTest, LoopingChannelPlaysOneClipAtATime) {
  SimpleAudioManager* m = WithLibrary();
  m->SetBaseVolume(0.8f);
  auto laser = Clip("gun/laser_loop"), saw = Clip("machine/saw_motor_loop");
  m->PlayLoopingSFX(laser, 0.5f);
  // One source serves all the looping calls below: a new clip replaces the old one on it, which is
  // why the same pointer can be checked throughout.
  AudioSource* s = m->loopingSFXSource.Get();
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_TRUE(s->loop);
  // 0.5 asked for times the base of 0.8 gives 0.4. Without a volume, as in the next call, the base
  // alone applies: 0.8.
  EXPECT_FLOAT_EQ(s->volume, 0.4f);
  EXPECT_EQ(Last()->source, "Looping SFX Source");
  EXPECT_TRUE(Last()->loop);
  m->PlayLoopingSFX(saw);
  EXPECT_EQ(s->clip, saw);
  EXPECT_FLOAT_EQ(s->volume, 0.8f);
  m->PlayLoopingSFX("click", 0.3f);
  EXPECT_FLOAT_EQ(s->volume, 0.3f) << "by name: not scaled by the base volume";
  // Sets the source directly, without the base volume: 0.1 stays 0.1 and does not become 0.08.
  m->SetLoopingSFXVolume(0.1f);
  EXPECT_FLOAT_EQ(s->volume, 0.1f);
  Seconds(3);
  EXPECT_TRUE(s->IsPlaying()) << "it loops";
  m->StopLoopingSFX();
  EXPECT_FALSE(s->IsPlaying());

  // Two one-shots overlap on the same source, so a single StopSFX has to end both.
  m->PlayerAudio(Clip("boom/explosion_01"));
  m->PlayerAudio(Clip("boom/explosion_02"));
  EXPECT_TRUE(m->sfxSources->IsPlaying());
  m->StopSFX();
  EXPECT_FALSE(m->sfxSources->IsPlaying()) << "stopping cuts every one-shot";
}

// Follows a one-second fade of 60 steps. The volume passed to PlayMusic lands in baseVolume, while
// the fade itself runs the new source from 0 to 1 and the old one from 1 to 0.
TEST_F(AudioManagerTest, MusicCrossFadesOverItsDurationInGameTime) {
  SimpleAudioManager* m = Bare();
  auto a = Clip("magic/book_music_loop");
  m->PlayMusic(a, 0.6f, 1.0f);
  EXPECT_EQ(m->activeMusicSourceIndex, 1);
  EXPECT_FLOAT_EQ(m->baseVolume, 0.6f) << "the effects' base volume follows the music's";
  // The active index starts at 0 and flips with each PlayMusic, so the first call plays on source
  // 1.
  AudioSource *now = m->musicSources[1].Get(), *before = m->musicSources[0].Get();
  EXPECT_EQ(now->clip, a);
  EXPECT_TRUE(now->IsPlaying());
  EXPECT_NEAR(now->volume, 1.0f / 60, 1e-4f) << "the first step runs in the calling frame";
  EXPECT_NEAR(before->volume, 1 - 1.0f / 60, 1e-4f);
  // With the step already taken in the calling frame this makes 30 of 60, hence 0.5 on both
  // sources.
  Frames(29);
  EXPECT_NEAR(now->volume, 0.5f, 1e-3f);
  EXPECT_NEAR(before->volume, 0.5f, 1e-3f);

  Time::timeScale = 0;
  // Thirty frames would complete the fade if it counted real time.
  Frames(30);
  EXPECT_NEAR(now->volume, 0.5f, 1e-3f) << "a paused game holds the fade";
  Time::timeScale = 1;
  // Thirty steps remain; five spare frames absorb rounding.
  Frames(35);
  EXPECT_FLOAT_EQ(now->volume, 1.0f);
  EXPECT_FLOAT_EQ(before->volume, 0.0f);

  // A missing clip still switches and fades, playing nothing.
  m->PlayMusic(nullptr, 1, 0.25f);
  // The index flips back to 0, so the names swap roles: "before" is now the source fading in and
  // "now" the one fading out.
  EXPECT_EQ(m->activeMusicSourceIndex, 0);
  EXPECT_EQ(before->clip, nullptr);
  EXPECT_FALSE(before->IsPlaying());
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(before->volume, 1.0f);
  EXPECT_FLOAT_EQ(now->volume, 0.0f);
  EXPECT_TRUE(now->IsPlaying()) << "the faded-out source keeps playing at volume 0";
}

// 0.001 s is shorter than a frame of 1/60 s, so its first step already completes the fade. Zero
// and negative lengths must finish in the call even when no game time passes.
TEST_F(AudioManagerTest, ShortZeroAndNegativeFadesSwitchAtOnce) {
  for (float fade : {0.001f, 0.0f, -1.0f}) {
    SCOPED_TRACE("fade " + std::to_string(fade));
    SimpleAudioManager* m = Bare();
    for (bool paused : {false, true}) {
      Time::timeScale = paused ? 0.0f : 1.0f;
      Frames(1);  // the frame time the call sees: 0 while paused
      m->PlayMusic(Clip("magic/book_music_loop"), 1, fade);
      // Read after the call, when the index already names the new source; with two sources, 1
      // minus the index is the other.
      AudioSource* now = m->musicSources[m->activeMusicSourceIndex].Get();
      AudioSource* before = m->musicSources[1 - m->activeMusicSourceIndex].Get();
      if (paused && fade > 0) {
        // No game time passes while paused, so only a real fade waits.
        EXPECT_FLOAT_EQ(now->volume, 0.0f);
      } else {
        EXPECT_FLOAT_EQ(now->volume, 1.0f);
        EXPECT_FLOAT_EQ(before->volume, 0.0f);
      }
      // While paused, a zero-length fade could divide a frame time of 0 by a duration of 0, and
      // the resulting NaN would stick in the volume.
      EXPECT_TRUE(std::isfinite(now->volume) && std::isfinite(before->volume));
      Time::timeScale = 1;
      // Lets the 0.001 s fade that waited out the pause finish once time runs again.
      Frames(2);
      EXPECT_FLOAT_EQ(now->volume, 1.0f);
      // Nothing is left running: a volume set now stays.
      now->volume = 0.25f;
      Frames(3);
      EXPECT_FLOAT_EQ(now->volume, 0.25f);
    }
    Object::Destroy(m->gameObject());
    Frames(1);
  }
}

// The 2 s fade raises source 1 and lowers source 0; after ten frames a 0.2 s fade asks for the
// opposite. The 2.5 s wait outlasts both, so a first fade left alive would end with source 0
// silent.
TEST_F(AudioManagerTest, ANewFadeTakesOverFromOneStillRunning) {
  SimpleAudioManager* m = Bare();
  m->PlayMusic(Clip("magic/book_music_loop"), 1, 2.0f);
  Frames(10);
  m->PlayMusic(Clip("magic/ghost_music_loop"), 1, 0.2f);
  AudioSource* now = m->musicSources[0].Get();
  Seconds(2.5f);
  EXPECT_FLOAT_EQ(now->volume, 1.0f) << "the slow fade must not pull the new music back down";
  EXPECT_FLOAT_EQ(m->musicSources[1]->volume, 0.0f);
}

TEST_F(AudioManagerTest, AmbienceFadesBothSourcesTowardTheBaseVolume) {
  SimpleAudioManager* m = Bare();
  m->PlayAmbience(Clip("hazard/acid_rain_loop"), 1, 0.5f);
  AudioSource* first = m->ambienceSources[1].Get();
  Seconds(1);
  EXPECT_FLOAT_EQ(first->volume, 1.0f);
  m->PlayAmbience(Clip("magic/tornado_loop"), 1, 0.5f);
  AudioSource* second = m->ambienceSources[0].Get();
  Seconds(0.25f);  // with the step of the calling frame: 16 of 30
  // The fade takes 30 frames, and one step in the calling frame plus 15 more gives 16/30, about
  // 0.533. Unlike music, the older source is not faded out: it is already at the base volume of 1
  // and stays there.
  EXPECT_NEAR(second->volume, 16.0f / 30, 1e-3f);
  EXPECT_FLOAT_EQ(first->volume, 1.0f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(second->volume, 1.0f);
  EXPECT_FLOAT_EQ(first->volume, 1.0f) << "the old ambience stays at the base volume";
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_TRUE(second->IsPlaying());

  // Both sources stand at 1 when the base drops to 0.4, so both have to come down. The third call
  // lands on the first source again.
  m->PlayAmbience(Clip("hazard/acid_rain_loop"), 0.4f, 0.5f);
  Seconds(1);
  EXPECT_FLOAT_EQ(m->baseVolume, 0.4f);
  EXPECT_FLOAT_EQ(first->volume, 0.4f);
  EXPECT_FLOAT_EQ(second->volume, 0.4f);
}

// ---- OnParticleCollideSFX

class ParticleSfxTest : public AudioManagerTest {
 protected:
  void TearDown() override {
    // The query is static and would go on reporting hits to particle systems in later tests.
    ParticleSystem::collisionQuery = nullptr;
    AudioManagerTest::TearDown();
  }
};

TEST_F(ParticleSfxTest, PlaysSometimesAndNeverCloserThanTheInterval) {
  // A fixed seed makes the rolls repeatable, so the count of plays checked below does not vary
  // from run to run.
  Random::InitState(7);
  OnParticleCollideSFX* sfx = nullptr;
  {
    ObjectBuildScope scope;
    auto* g = GameObject::Create("Acid");
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.loop = true;
    ps->main.startLifetime = 5;
    ps->main.startSpeed = 3;
    ps->emission.rateOverTime = 40;
    ps->collision.enabled = true;
    ps->collision.bounce = 1;
    sfx = g->AddComponent<OnParticleCollideSFX>();
    sfx->sfxSource = g->AddComponent<AudioSource>();
    sfx->poisonClip = Clip("fx/particle_sizzle");
  }
  // Every particle that moves touches a floor.
  ParticleSystem::collisionQuery = [](Vector2 from, Vector2, float, int, ParticleHit& hit) {
    hit.point = from;
    hit.normal = {0, 1};
    return true;
  };
  // Gaps must exceed 0.5 s, so ten seconds leave room for at most 20 plays. The lower bound of 8
  // allows for rolls that fail after an interval has passed.
  Seconds(10);
  std::vector<float> times;
  for (auto& r : Audio::Recorded())
    if (r.clip == "sounds/fx/particle_sizzle.ogg") times.push_back(r.time);
  ASSERT_GE(times.size(), 8u) << "hits every frame: a play soon after each interval";
  EXPECT_LE(times.size(), 20u);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], 0.5f);
  EXPECT_FLOAT_EQ(sfx->lastPlaySFXTime, times.back());
  EXPECT_GT(times.front(), 0.5f) << "the first play also waits out the interval from time 0";
}

TEST_F(ParticleSfxTest, RollsOfSeventyOrLessStaySilent) {
  auto* g = GameObject::Create("Acid");
  auto* sfx = g->AddComponent<OnParticleCollideSFX>();
  sfx->sfxSource = g->AddComponent<AudioSource>();
  sfx->poisonClip = Clip("fx/particle_sizzle");
  Seconds(1);
  int plays = 0, rolls = 4000;
  for (int i = 0; i < rolls; ++i) {
    // The value doubles as a marker: a play overwrites it with the current time, so anything other
    // than -10 afterwards counts as a play.
    sfx->lastPlaySFXTime = -10;  // the interval never holds it back
    sfx->OnParticleCollision(nullptr);
    if (sfx->lastPlaySFXTime != -10) ++plays;
  }
  // A share of 0.29 fits whole rolls from 0 to 99, of which 71 to 99 pass. Over 4000 rolls that is
  // about 1160 plays, and the tolerance allows 120 either way.
  EXPECT_NEAR(static_cast<float>(plays) / static_cast<float>(rolls), 0.29f, 0.03f);
  // At 29 in 100, fifty calls are all but certain to include a passing roll, so the missing source
  // really is reached.
  sfx->sfxSource = nullptr;
  sfx->lastPlaySFXTime = -10;
  for (int i = 0; i < 50; ++i) sfx->OnParticleCollision(nullptr);  // no source: nothing, no throw
}

}  // namespace
