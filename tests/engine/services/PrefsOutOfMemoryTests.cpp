// The preference store running out of memory while it reads its file. A test program of
// its own, because it replaces the global allocator: allocations of a megabyte or more
// fail while `failLarge` is set.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "engine/services/Prefs.h"
#include "support/EngineTest.h"

namespace {
bool failLarge = false;
constexpr std::size_t kLarge = 1 << 20;

void* Allocate(std::size_t n) {
  if (failLarge && n >= kLarge) return nullptr;
  return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
// The replaced operator new allocates with malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace Engine;
namespace fs = std::filesystem;

TEST(PrefsOutOfMemoryTest, AFileThatCouldNotBeReadIsKeptAsideAndNeverWrittenOver) {
  std::string tmpl = (fs::temp_directory_path() / "thumperoo-prefs-oom-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl;
  Application::ResetForTests();
  Prefs::SetDirectory(dir);
  // A record a few megabytes long: reading it needs large blocks.
  const std::string text = R"({"GameData":")" + std::string(3 << 20, 'x') + R"(","n":7})";
  std::ofstream(dir + "/prefs.json", std::ios::binary) << text;

  failLarge = true;
  bool threw = false;
  try {
    Prefs::GetInt("n");
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  failLarge = false;
  EXPECT_FALSE(threw) << "the store reports a failed read; it does not throw to its caller";
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "could not be read"));

  Prefs::SetInt("fresh", 1);
  Prefs::Save();
  Prefs::Shutdown();
  bool keptAside = false;
  for (auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) != 0) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    keptAside = ss.str() == text;
  }
  EXPECT_TRUE(keptAside) << "the player's file is kept as it was";
  EXPECT_EQ(Prefs::GetInt("fresh"), 1);
  Prefs::SetDirectory("");
  Application::ResetForTests();
  fs::remove_all(dir);
}
