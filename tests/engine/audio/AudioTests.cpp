/*
 * Checks clip loading, volume, playback timing and the log of plays, mostly on a silent device
 * that advances with the frames. Sources are driven through Play, PlayOneShot, Pause and Stop; the
 * tests then read the source's state or Audio::Recorded(), which notes a play at the moment it
 * starts. The last two tests shut the silent setup down and reinstall audio with headless off, and
 * skip themselves when no device opens.
 */
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {
class AudioTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Must be set before Install, which then opens no device; the ASSERT below stops the test if
    // one was opened after all.
    Application::options.headless = true;
    Audio::Install();
    ASSERT_FALSE(Audio::HasDevice());
    Audio::ClearRecorded();
  }
  static AudioSource* Source(const char* name = "Speaker") {
    return GameObject::Create(name)->AddComponent<AudioSource>();
  }
  // Frames of 1/60 s until the source falls silent (at most `limit`).
  static int FramesUntilSilent(AudioSource* s, int limit = 1000) {
    // A source that never ends returns the limit, so the comparison fails instead of the test
    // hanging.
    int n = 0;
    while (s->IsPlaying() && n < limit) Frames(1), ++n;
    return n;
  }
  static std::string TempFile(const char* name, const std::string& bytes) {
    std::string path = ::testing::TempDir() + name;
    // The stream is a temporary: it closes at the end of this statement, so the bytes are on disk
    // before the path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

// A mono 16-bit WAV of `seconds` of silence.
std::string Wav(int rate, float seconds) {
  // Least significant byte first, as WAV wants it: 8000 is 0x1F40 and becomes 40 1F 00 00.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // Samples are cut to a whole number before doubling, so the data never ends in half a sample:
  // 8000 Hz for 0.5 s is 4000 samples, 8000 bytes.
  const uint32_t data = static_cast<uint32_t>(rate * seconds) * 2;
  // The 36 counts what follows the size field before the samples: 4 for "WAVE", 24 for the format
  // chunk with its header, 8 for the data chunk's header.
  return "RIFF" + u32(36 + data) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) +
         u16(16) + "data" + u32(data) + std::string(data, '\0');
}
}  // namespace

TEST_F(AudioTest, ClipLengthsMatchTheSoundManifest) {
  std::ifstream in(Audio::ResolveAsset("sounds/manifest.json"));
  ASSERT_TRUE(in) << Audio::ResolveAsset("sounds/manifest.json");
  auto manifest = nlohmann::json::parse(in);
  int checked = 0;
  for (auto& s : manifest["sounds"]) {
    auto clip = AudioClip::Load("sounds/" + s["file"].get<std::string>());
    ASSERT_TRUE(clip->IsValid()) << clip->Path();
    EXPECT_NEAR(clip->Length(), s["length"].get<float>(), 0.002f) << clip->Path();
    ++checked;
  }
  // An empty manifest would skip the loop and pass without checking anything.
  EXPECT_GT(checked, 0);
  // Compares pointers, not contents: both loads must hand out the same clip.
  EXPECT_EQ(AudioClip::Load("sounds/ui/click.ogg"), AudioClip::Load("sounds/ui/click.ogg"));  // cached
  EXPECT_EQ(AudioClip::Load("sounds/ui/click.ogg")->Name(), "click");

  const std::string wav = TempFile("thumperoo_tone.wav", Wav(8000, 0.5f));
  EXPECT_NEAR(AudioClip::Load(wav)->Length(), 0.5f, 1e-4f);
  std::remove(wav.c_str());
}

TEST_F(AudioTest, MissingOrBrokenClipsAreLoggedOnceAndSilent) {
  // Starts with the marker of a real Ogg file, so the loader has to cope with a file that fails
  // further in.
  const std::string junk = TempFile("thumperoo_junk.ogg", "OggS but not really");
  for (const std::string& path : {std::string("sounds/nope/missing.ogg"), junk}) {
    auto a = AudioClip::Load(path);
    auto b = AudioClip::Load(path);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->IsValid());
    EXPECT_EQ(a->Length(), 0.0f);
    // Two loads of the same path leave one entry in the log.
    EXPECT_EQ(Log::Count("audio clip '" + path + "' cannot be played"), 1) << path;
    AudioSource* s = Source();
    s->clip = a;
    s->Play();
    s->PlayOneShot(b);
    EXPECT_FALSE(s->IsPlaying());
  }
  // Plays of an invalid clip are not recorded, neither by Play nor as one-shots.
  EXPECT_TRUE(Audio::Recorded().empty());
  std::remove(junk.c_str());
}

TEST_F(AudioTest, RecordsEveryPlayWithWhatReachedTheMix) {
  auto click = AudioClip::Load("sounds/ui/click.ogg");
  auto laser = AudioClip::Load("sounds/gun/laser_loop.ogg");
  AudioSource* sfx = Source("SFX Source");
  sfx->volume = 0.5f;
  Frames(3);
  sfx->PlayOneShot(click, 0.6f);
  // 0.5 times 3.0 is 1.5, recorded as 1.0. The play before gives 0.5 times 0.6, or 0.3.
  sfx->PlayOneShot(click, 3.0f);  // the mix tops out at full volume
  AudioSource* looping = Source("Looping SFX Source");
  looping->clip = laser;
  looping->loop = true;
  looping->Play();
  // Muting after Play leaves the loop's record at 1.0, since it holds the volume at the start of
  // the play. The one-shot that follows is recorded, at 0.
  looping->mute = true;
  looping->PlayOneShot(click);
  looping->PlayOneShot(nullptr);  // nothing

  const auto& r = Audio::Recorded();
  // Four records from five calls: the null one-shot leaves none.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].clip, "sounds/ui/click.ogg");
  EXPECT_FLOAT_EQ(r[0].volume, 0.3f);
  EXPECT_EQ(r[0].source, "SFX Source");
  EXPECT_TRUE(r[0].oneShot);
  EXPECT_FALSE(r[0].loop);
  EXPECT_EQ(r[0].frame, 3);
  EXPECT_NEAR(r[0].time, 3.0f / 60, 1e-6f);
  EXPECT_FLOAT_EQ(r[1].volume, 1.0f);
  EXPECT_EQ(r[2].clip, "sounds/gun/laser_loop.ogg");
  EXPECT_FALSE(r[2].oneShot);
  EXPECT_TRUE(r[2].loop);
  EXPECT_FLOAT_EQ(r[2].volume, 1.0f);
  EXPECT_FLOAT_EQ(r[3].volume, 0.0f);  // muted
  Audio::ClearRecorded();
  EXPECT_TRUE(Audio::Recorded().empty());
}

TEST_F(AudioTest, MasterVolumeIsDecibels) {
  auto group = AudioMixerGroup::Create();
  struct Case {
    // The gain is 10 to the power dB/20, so -20 gives 0.1 and 20 gives 10. Levels are held between
    // -80 and 20 when stored: -200 reads back as -80, and 30 as 20.
    float dB, storedDb, gain;
  } cases[] = {{0, 0, 1}, {-6.0206f, -6.0206f, 0.5f}, {-20, -20, 0.1f}, {-80, -80, 0}, {-200, -80, 0}, {30, 20, 10}};
  AudioSource* s = Source();
  s->outputAudioMixerGroup = group;
  s->volume = 0.8f;
  auto click = AudioClip::Load("sounds/ui/click.ogg");
  for (const Case& c : cases) {
    ASSERT_TRUE(group->SetFloat("MasterVolume", c.dB));
    float back = 1;
    ASSERT_TRUE(group->GetFloat("MasterVolume", back));
    EXPECT_FLOAT_EQ(back, c.storedDb);
    EXPECT_NEAR(group->Gain(), c.gain, 1e-4f) << c.dB;
    s->PlayOneShot(click);
    // The group's gain multiplies the source's volume before the cap: at -6.0206 dB 0.8 becomes
    // 0.4, at 20 dB it would be 8 and is cut to 1.
    EXPECT_NEAR(Audio::Recorded().back().volume, std::min(0.8f * c.gain, 1.0f), 1e-4f) << c.dB;
  }
  float v = 0;
  // Other parameter names are refused for both writing and reading, and so is a level that is not
  // a number.
  EXPECT_FALSE(group->SetFloat("Volume", -10));
  EXPECT_FALSE(group->GetFloat("Volume", v));
  EXPECT_FALSE(group->SetFloat("MasterVolume", std::nanf("")));
}

TEST_F(AudioTest, SourcesPlayForTheirClipLengthOnTheSilentDevice) {
  auto boom = AudioClip::Load("sounds/boom/explosion_01.ogg");
  AudioSource* s = Source();
  s->clip = boom;
  EXPECT_FLOAT_EQ(s->ClipLength(), boom->Length());
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  Frames(30);
  EXPECT_NEAR(s->PlaybackTime(), 0.5f, 1e-4f);
  const int rest = FramesUntilSilent(s);
  // A part frame at the end still takes a whole one: a clip of 2.069 s is 124.14 frames long and
  // falls silent after 125.
  EXPECT_EQ(30 + rest, static_cast<int>(std::ceil(boom->Length() * 60)));
  // Reaching the end rewinds the position.
  EXPECT_EQ(s->PlaybackTime(), 0.0f);

  // Sound runs on the unscaled clock: pausing the game does not pause it.
  Time::timeScale = 0;
  s->Play();
  Frames(30);
  EXPECT_NEAR(s->PlaybackTime(), 0.5f, 1e-4f);
  Time::timeScale = 1;

  // Pitch 2 plays in half the time; pitch 0 stands still.
  s->pitch = 2;
  // The previous play is still at 0.5 s. Play starts over from zero, so the count below covers the
  // whole clip.
  s->Play();
  EXPECT_EQ(FramesUntilSilent(s), static_cast<int>(std::ceil(boom->Length() * 30)));
  s->pitch = 0;
  s->Play();
  Frames(600);
  // Standing still is not the end: the source counts as playing for as long as the pitch is 0.
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->PlaybackTime(), 0.0f);
}

TEST_F(AudioTest, LoopingPauseStopAndDisable) {
  auto loop = AudioClip::Load("sounds/gun/laser_loop.ogg");  // 2 s
  auto click = AudioClip::Load("sounds/ui/click.ogg");
  AudioSource* s = Source();
  s->clip = loop;
  s->loop = true;
  s->Play();
  Frames(150);  // 2.5 s
  EXPECT_TRUE(s->IsPlaying());
  // The position wraps with each pass: 2.5 s into a 2 s loop reads 0.5 s.
  EXPECT_NEAR(s->PlaybackTime(), 0.5f, 1e-3f);

  // Looping turned off mid-pass: the pass plays out (1.5 s more), then the sound ends.
  s->loop = false;
  // One frame of slack, because 150 added frame times need not land exactly on 2.5 s.
  EXPECT_NEAR(FramesUntilSilent(s), 90, 1);
  s->loop = true;
  s->Play();
  Frames(150);

  s->Pause();
  EXPECT_FALSE(s->IsPlaying());
  // Paused frames do not count, so the position is still 0.5 s after UnPause.
  Frames(60);
  s->UnPause();
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->PlaybackTime(), 0.5f, 1e-3f);

  // One-shots outlive the main clip's Play but not Stop.
  s->PlayOneShot(click);
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  s->loop = false;
  s->clip = click;
  // The source's own clip is not started here. The one-shot lasts 2 s and so outlives the 10
  // frames, which the short click would not.
  s->PlayOneShot(loop);
  Frames(10);
  EXPECT_TRUE(s->IsPlaying());  // a one-shot alone keeps the source playing

  s->SetEnabled(false);
  EXPECT_FALSE(s->IsPlaying());
  // Enabling a source with this set starts its clip, which the last record shows: the click, not
  // the one-shot played before.
  s->playOnAwake = true;
  s->SetEnabled(true);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(Audio::Recorded().back().clip, "sounds/ui/click.ogg");
}

TEST_F(AudioTest, SuspendedStandsStill) {
  AudioSource* s = Source();
  s->clip = AudioClip::Load("sounds/ui/click.ogg");  // 0.05 s: three frames
  s->Play();
  Application::suspended = true;
  Frames(30);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->PlaybackTime(), 0.0f);
  s->PlayOneShot(s->clip);  // starts paused
  Frames(5);
  EXPECT_TRUE(s->IsPlaying());
  Application::suspended = false;
  // Neither the clip nor the one-shot moved while suspended, so both still have their full three
  // frames to go.
  EXPECT_EQ(FramesUntilSilent(s), 3);
}

TEST_F(AudioTest, RealDeviceWhenOneCanBeOpened) {
  // The fixture installed the silent setup, and the headless option is read at Install, so audio
  // is closed, switched and installed again.
  Audio::Shutdown();
  Application::options.headless = false;
  Audio::Install();  // SDL_AUDIODRIVER=dummy in tests
  if (!Audio::HasDevice()) GTEST_SKIP() << "no audio device here";
  auto boom = AudioClip::Load("sounds/boom/explosion_01.ogg");
  EXPECT_NEAR(boom->Length(), 2.069f, 0.01f);  // from its header, as on the silent device
  AudioSource* s = Source();
  s->clip = boom;
  s->loop = true;
  s->Play();
  s->PlayOneShot(AudioClip::Load("sounds/boom/explosion_02.ogg"), 0.5f);  // long enough not to end here
  // The loop and the one-shot hold a channel each.
  EXPECT_EQ(Audio::DeviceChannelsPlaying(), 2);
  Frames(2);
  s->pitch = 1.5f;  // restarts the loop at the new pitch from where it was
  Frames(1);
  EXPECT_GE(Audio::DeviceChannelsPlaying(), 1);
  Application::suspended = true;
  Frames(1);
  // With -1 SDL_mixer counts the paused channels, so this says that all the playing ones are
  // paused.
  EXPECT_EQ(Mix_Paused(-1), Audio::DeviceChannelsPlaying());
  Application::suspended = false;
  Frames(1);
  EXPECT_EQ(Mix_Paused(-1), 0);
  s->Stop();
  EXPECT_EQ(Audio::DeviceChannelsPlaying(), 0);
  EXPECT_EQ(Audio::Recorded().size(), 2u);  // recorded with a device too
  Object::DestroyImmediate(s->gameObject());
  Audio::Shutdown();
  EXPECT_FALSE(Audio::HasDevice());
}

TEST_F(AudioTest, ClipsLoadWithoutDecodingAndTheirFirstPlayTakesTheSound) {
  Audio::Shutdown();
  Application::options.headless = false;
  Audio::Install();
  if (!Audio::HasDevice()) GTEST_SKIP() << "no audio device here";
  // A scene's worth of clips: loading reads headers; the sounds are decoded behind.
  namespace fs = std::filesystem;
  std::vector<std::shared_ptr<AudioClip>> clips;
  std::vector<float> lengths;
  for (auto& e : fs::directory_iterator(Audio::ResolveAsset("sounds/boom")))
    if (e.path().extension() == ".ogg") {
      clips.push_back(AudioClip::Load("sounds/boom/" + e.path().filename().string()));
      lengths.push_back(clips.back()->Length());
    }
  // Three clips are played, the fourth is dropped, and the last must be one that has not played
  // yet when the device is replaced.
  ASSERT_GE(clips.size(), 6u);
  // Played at once: taken from the worker, waited for, or decoded right here.
  AudioSource* s = Source();
  for (size_t i = 0; i < 3; ++i) s->PlayOneShot(clips[i]);
  EXPECT_EQ(Audio::DeviceChannelsPlaying(), 3);
  // Dropped before ever playing, decoded or not: nothing left behind (the sanitizer build
  // checks the freeing).
  const std::string dropped = clips[3]->Path();
  clips.erase(clips.begin() + 3);
  // Erased in step with the clips, so that the same index still means the same sound.
  lengths.erase(lengths.begin() + 3);
  AudioClip::ClearCache();
  // Decoding must not replace the length read at loading, or clips that have played would differ
  // from those that have not.
  for (size_t i = 0; i < clips.size(); ++i) EXPECT_EQ(clips[i]->Length(), lengths[i]) << "the header's, played or not";
  // A device closed with decoding under way, and a new one: clips decode for it.
  Object::DestroyImmediate(s->gameObject());
  Audio::Shutdown();
  Audio::Install();
  ASSERT_TRUE(Audio::HasDevice());
  s = Source();
  s->PlayOneShot(clips.back());
  // The handle is gone, so the clip is loaded again by its path, this time for the new device.
  s->PlayOneShot(AudioClip::Load(dropped));
  EXPECT_EQ(Audio::DeviceChannelsPlaying(), 2);
  EXPECT_FALSE(Log::Contains(LogLevel::Warning, "cannot be decoded"));
  Object::DestroyImmediate(s->gameObject());
  clips.clear();
  Audio::Shutdown();
}
