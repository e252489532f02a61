#pragma once
// Big rasterised pictures (full-screen backgrounds) kept on disk between runs, so a start
// does not rasterise them again. Each entry is keyed by the SVG's text and the size it was
// rasterised at; an entry that does not read back whole and unchanged is ignored and made
// again. Entries are written atomically (a temporary file renamed over the entry).
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace Engine::PictureCache {

// Pictures of at least this many pixels are kept: backgrounds, not sprites.
inline constexpr int kMinPixels = 256 * 1024;

// The folder entries live in; empty (the default) keeps nothing.
void SetDirectory(const std::string& dir);
const std::string& Directory();

// Whether a picture of this size would be kept.
bool Keeps(int width, int height);
// The kept RGBA32 picture of this SVG text at this size, or null (the caller frees it);
// `damaged` tells an entry that was there but did not read back whole. Safe on any thread
// (nothing is logged here).
SDL_Surface* Load(std::string_view svgText, int width, int height, bool* damaged = nullptr);
// Keeps an RGBA32 picture; false when it could not be written.
bool Store(std::string_view svgText, int width, int height, const SDL_Surface* rgba);
// The entry's file for this SVG text and size.
std::string EntryPath(std::string_view svgText, int width, int height);

}  // namespace Engine::PictureCache
