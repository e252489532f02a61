/*
 * Stores large RGBA32 pictures as files, a header followed by tightly packed rows, and reads them
 * back as SDL surfaces. Load and Store both ask Keeps first and build the same path from a hash of
 * the SVG text and the size, so neither does anything until SetDirectory has named a folder. Store
 * puts a hash of the text and one of the pixels in the header, and Load accepts a file only if
 * both still match.
 */
#include "engine/render/PictureCache.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>


namespace Engine::PictureCache {

namespace {

namespace fs = std::filesystem;

std::string& Dir() {
  static std::string dir;
  return dir;
}

constexpr char kMagic[4] = {'T', 'P', 'I', 'C'};
constexpr uint32_t kVersion = 1;

// Written and read as raw bytes, so the fields must leave no padding: 4 + 3 * 4 + 2 * 8 = 32.
// Changing the layout needs a new kVersion, or old files would be read as the new layout.
struct Header {
  char magic[4];
  uint32_t version, width, height;
  uint64_t contentHash, pixelHash;
};
static_assert(sizeof(Header) == 32);

// FNV-1a over bytes: for the SVG text (a few kilobytes).
uint64_t HashText(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Over the pixels a word at a time (megabytes): enough to tell a damaged entry.
uint64_t HashPixels(const uint8_t* p, size_t n) {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 29;
  }
  // An odd pixel count leaves 4 bytes over, mixed in one at a time.
  for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace

void SetDirectory(const std::string& dir) { Dir() = dir; }
const std::string& Directory() { return Dir(); }

bool Keeps(int width, int height) {
  // Widened before multiplying, since 65536 x 65536 would overflow an int. 512 x 512 is 262144 and
  // just qualifies; 511 x 512 does not.
  return !Dir().empty() && width > 0 && height > 0 && static_cast<int64_t>(width) * height >= kMinPixels;
}

std::string EntryPath(std::string_view svgText, int width, int height) {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.rgba", static_cast<unsigned long long>(HashText(svgText)), width,
                height);
  return (fs::path(Dir()) / name).string();
}

SDL_Surface* Load(std::string_view svgText, int width, int height, bool* damaged) {
  if (damaged) *damaged = false;
  if (!Keeps(width, height)) return nullptr;
  const std::string path = EntryPath(svgText, width, height);
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;  // not made yet
  Header h{};
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  bool whole = static_cast<bool>(in.read(reinterpret_cast<char*>(&h), sizeof h)) &&
               std::memcmp(h.magic, kMagic, 4) == 0 && h.version == kVersion &&
               h.width == static_cast<uint32_t>(width) && h.height == static_cast<uint32_t>(height) &&
               h.contentHash == HashText(svgText);
  // If SDL cannot make the surface, `whole` stays true, so the caller gets null without the entry
  // being reported as damaged.
  SDL_Surface* s = whole ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (s) {
    std::vector<uint8_t> pixels(bytes);
    // The peek rejects a file with extra bytes after the pixels.
    whole = static_cast<bool>(in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(bytes))) &&
            in.peek() == std::char_traits<char>::eof() && HashPixels(pixels.data(), bytes) == h.pixelHash;
    // Copied by row because the surface's pitch may exceed width * 4, while the file holds no row
    // padding.
    if (whole)
      for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                    pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4,
                    static_cast<size_t>(width) * 4);
  }
  if (!whole) {
    if (s) SDL_FreeSurface(s);
    if (damaged) *damaged = true;
    return nullptr;
  }
  return s;
}

bool Store(std::string_view svgText, int width, int height, const SDL_Surface* rgba) {
  if (!Keeps(width, height) || !rgba || rgba->w != width || rgba->h != height ||
      rgba->format->format != SDL_PIXELFORMAT_RGBA32)
    return false;
  const std::string path = EntryPath(svgText, width, height);
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * row,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                row);
  Header h{};
  std::memcpy(h.magic, kMagic, 4);
  h.version = kVersion;
  h.width = static_cast<uint32_t>(width);
  h.height = static_cast<uint32_t>(height);
  h.contentHash = HashText(svgText);
  h.pixelHash = HashPixels(pixels.data(), pixels.size());
  std::error_code ec;
  // The error is not checked here: without the folder the temporary file cannot be opened, and
  // `ok` becomes false below.
  fs::create_directories(Dir(), ec);
  // Written beside the entry and renamed over it: a reader never sees half an entry.
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  bool ok;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    ok = static_cast<bool>(out.write(reinterpret_cast<const char*>(&h), sizeof h)) &&
         static_cast<bool>(out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size())));
    // Closing flushes buffered bytes, so a full disk may only show now; it must happen before the
    // rename publishes the file.
    out.close();
    ok = ok && !out.fail();
  }
  if (ok) {
    fs::rename(tmp, path, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(tmp, ec);
  return ok;
}

}  // namespace Engine::PictureCache
