// Full-screen pictures kept on disk between runs.
#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "RenderTest.h"
#include "engine/render/PictureCache.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A picture big enough to be kept at 36 pixels per unit: 2,000 x 2,000 user units.
const char* kBig = "engine/test/backdrop-test.svg";

// Runs the picture cache against a private temporary folder and checks that what is read back
// matches what was rasterised. Each test takes a picture's bytes through PixelsAfterRestart, which
// empties the sprite memory first, so a second call can be served only from disk or by rasterising
// again. The tests then tell those two apart by the folder's entries and the logged warnings.
// SetUp must empty the folder and forget sprites before a test starts, since leftovers of either
// kind would hide a write or a read.
class PictureCacheTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("picture-cache-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    PictureCache::SetDirectory(dir.string());
    Sprite::ForgetAll();
  }
  void TearDown() override {
    PictureCache::SetDirectory("");
    Sprite::ForgetAll();
    fs::remove_all(dir);
    RenderTest::TearDown();
  }
  // Read in binary so the text matches the file byte for byte: the entry's path depends on it, and
  // even one added space gives another path.
  static std::string SvgText() {
    std::ifstream in(Assets::Resolve(kBig), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A folder that does not exist counts as empty, but a plain file at this path would make the
  // iterator throw.
  static std::vector<fs::path> Entries(const fs::path& d) {
    std::vector<fs::path> out;
    if (fs::exists(d))
      for (auto& e : fs::directory_iterator(d)) out.push_back(e.path());
    return out;
  }
  // The picture as a new run would get it: nothing in memory, only what is on disk.
  static std::vector<uint8_t> PixelsAfterRestart(float scale) {
    Sprite::ForgetAll();
    const SpriteTexture* t = Sprite::Load(kBig)->TextureFor(scale);
    EXPECT_NE(t, nullptr);
    // ASSERT_NE cannot be used in a function that returns a value, so a failed load is recorded
    // above and gives an empty vector here.
    if (!t || !t->pixels) return {};
    const auto* p = static_cast<const uint8_t*>(t->pixels->pixels);
    return {p, p + static_cast<size_t>(t->pixels->pitch) * static_cast<size_t>(t->height)};
  }
  fs::path dir;
};

}  // namespace

TEST_F(PictureCacheTest, BigPicturesAreKeptByContentAndSizeAndReadBackTheSame) {
  const std::vector<uint8_t> made = PixelsAfterRestart(0.36f);
  ASSERT_EQ(Entries(dir).size(), 1u) << "rasterised once, kept";
  // 2,000 units at a scale of 0.36 make 720 pixels a side.
  const std::string entry = PictureCache::EntryPath(SvgText(), 720, 720);
  EXPECT_TRUE(fs::exists(entry));
  SDL_Surface* kept = PictureCache::Load(SvgText(), 720, 720);
  ASSERT_NE(kept, nullptr);
  SDL_FreeSurface(kept);
  Log::Clear();
  EXPECT_EQ(PixelsAfterRestart(0.36f), made) << "read back, not rasterised: the same bytes";
  EXPECT_EQ(Entries(dir).size(), 1u);
  EXPECT_FALSE(Log::Contains(LogLevel::Warning, "Picture cache"));

  // Another size is another entry; small pictures are not kept; other text is another key.
  PixelsAfterRestart(0.5f);
  EXPECT_EQ(Entries(dir).size(), 2u);
  Sprite::Load("engine/test/red.svg")->TextureFor(1.0f);
  EXPECT_EQ(Entries(dir).size(), 2u);
  EXPECT_NE(PictureCache::EntryPath(SvgText() + " ", 720, 720), entry);
  EXPECT_EQ(PictureCache::Load(SvgText() + " ", 720, 720), nullptr);
}

TEST_F(PictureCacheTest, ADamagedEntryIsIgnoredAndMadeAgain) {
  const std::vector<uint8_t> made = PixelsAfterRestart(0.36f);
  const std::string entry = PictureCache::EntryPath(SvgText(), 720, 720);
  const auto size = fs::file_size(entry);
  struct Damage {
    const char* name;
    void (*apply)(const std::string& path, uintmax_t size);
  };
  const Damage damages[] = {
      {"cut short", [](const std::string& p, uintmax_t n) { fs::resize_file(p, n / 2); }},
      {"a pixel changed",
       [](const std::string& p, uintmax_t n) {
         // Opening for both reading and writing keeps the file's length and its other bytes, so
         // the size alone cannot reveal this damage.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(n - 100));
         f.put('\x5a');
       }},
      {"a header of another size",
       [](const std::string& p, uintmax_t) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(8);
         f.put('\x01');
       }},
      {"not an entry", [](const std::string& p, uintmax_t) { std::ofstream(p, std::ios::trunc) << "hello"; }},
      {"longer than it should be", [](const std::string& p, uintmax_t) { std::ofstream(p, std::ios::app) << "x"; }},
  };
  // Each round damages the entry that the round before wrote again, so the path and size taken
  // above must still hold.
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    d.apply(entry, size);
    Log::Clear();
    EXPECT_EQ(PixelsAfterRestart(0.36f), made) << "rasterised again";
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Picture cache entry"));
    EXPECT_EQ(fs::file_size(entry), size) << "and written whole again";
    Log::Clear();
    // The second load has to find the rewritten entry good, which the absence of a warning shows.
    EXPECT_EQ(PixelsAfterRestart(0.36f), made);
    EXPECT_FALSE(Log::Contains(LogLevel::Warning, "Picture cache entry"));
  }
  EXPECT_EQ(Entries(dir).size(), 1u) << "no temporary file left behind";
}

TEST_F(PictureCacheTest, AnUnwritableFolderOnlyCostsTheRasterising) {
  std::ofstream(dir.string()) << "a file where the folder would be";
  const std::vector<uint8_t> made = PixelsAfterRestart(0.36f);
  // Without this, two failed loads would compare as equal empty vectors below.
  EXPECT_FALSE(made.empty());
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Picture cache: cannot write"));
  EXPECT_EQ(PixelsAfterRestart(0.36f), made);
  fs::remove(dir);
}
