/*
 * Keeps string, int and float preferences in a map and mirrors them to a JSON file, or to a string
 * in memory when there is no data directory. The first access loads the file; setters only change
 * the map and mark it dirty. Flush then writes the whole map, called from an end-of-frame hook,
 * Save, Shutdown or the exit handler. A file that cannot be read is renamed aside, and if that
 * fails, saving is blocked so that it survives. All of this shares one State without a lock, so
 * calls must not overlap between threads.
 */
#include "engine/services/Prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "engine/services/Json.h"

namespace Engine {

namespace {

using Entry = std::variant<std::string, int, float>;

struct State {
  bool loaded = false;
  bool dirty = false;
  bool retryBlocked = false;  // the last write failed; wait for a change before the next
  // A file is at the path that was not read and could not be kept aside: writing would
  // replace the player's data with what little this run knows, so nothing is written.
  bool keepFile = false;
  // Fixed at load time: later flushes go here even if Directory() has come to name another place.
  std::string dir;            // where the loaded copy lives; empty with inMemory
  bool inMemory = false;
  std::map<std::string, Entry> values;
  std::string dirOverride;
  // Set by the first reset and not cleared again. From then on Directory() no longer falls back to
  // the player's own directory.
  bool testRun = false;
  // Survives Shutdown, so an in-memory store that is loaded again finds what it last flushed; a
  // reset drops it.
  std::optional<std::string> memoryFile;  // the "file" of an in-memory store
};

State& S() {
  static State* s = new State();  // still there for the exit flush
  return *s;
}

const char* const kFileName = "prefs.json";

bool Flush();

// Registered when the program starts, so that even the first reset of a test run
// switches the store to memory.
const bool resetRegistered = [] {
  Application::AddResetCallback([] {
    State& s = S();
    // A dirty store is dropped here without a flush, so what a test left unsaved reaches no file.
    s.loaded = s.dirty = s.retryBlocked = s.inMemory = s.keepFile = false;
    s.values.clear();
    s.dir.clear();
    s.dirOverride.clear();
    s.memoryFile.reset();
    s.testRun = true;
  });
  return true;
}();

void InstallHooks() {
  static bool done = false;
  if (done) return;
  done = true;
  (void)resetRegistered;
  Log::Lines();  // built before the exit handler below, so it is destroyed after it
  Application::AddHook(
      FramePhase::EndOfFrame, [] {
        State& s = S();
        // Without the retryBlocked test, a full disk would mean a failed write and an error in the
        // log on every frame.
        if (s.loaded && s.dirty && !s.retryBlocked) Flush();
      },
      1000, true);
  std::atexit([] {
    State& s = S();
    // Ignores retryBlocked: this is the last chance, so a write that failed earlier is tried once
    // more.
    if (s.loaded && s.dirty) Flush();
  });
}

}  // namespace

std::string Prefs::DefaultDirectory() {
  // Relative XDG paths are to be ignored, as the base-directory rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/thumperoo";
  // An unset or relative HOME is replaced by the home directory from the password database. If
  // that is not an absolute path either, the empty result makes Load keep the store in memory.
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] == '/' ? home : "";
  if (h.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') h = pw->pw_dir;
  return h.empty() ? std::string() : h + "/.local/share/thumperoo";
}

namespace {

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// A free name beside `path` for a kept-aside copy: prefs.json.corrupt-STAMP[-N].
std::string AsideName(const std::string& path) {
  std::string base = path + ".corrupt-" + UtcStamp();
  std::string target = base;
  std::error_code ec;
  // symlink_status looks at the name itself, so even a dangling link counts as taken. A second
  // copy within the same second ends in "-2", a third in "-3".
  for (int n = 2; n < 1000 && std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found;
       ++n)
    target = base + "-" + std::to_string(n);
  return target;
}

void MoveAside(const std::string& path, const std::string& reason) {
  std::string target = AsideName(path);
  if (std::rename(path.c_str(), target.c_str()) == 0) {
    Debug::LogError("Prefs: ", path, " could not be read (", reason, "); it is kept as ", target,
                    " and the preferences start empty");
    // The file has gone from its place although nothing was saved, so the listener is told here as
    // well as after a flush.
    if (Prefs::onFileChanged) Prefs::onFileChanged();
  } else {
    S().keepFile = true;
    Debug::LogError("Prefs: ", path, " could not be read (", reason, ") nor moved aside (", std::strerror(errno),
                    "); the preferences start empty and are not saved over it");
  }
}

bool WriteAtomically(const std::string& dir, const std::string& name, const std::string& text, std::string& error);

// The file is read but some of its entries are not kept: a copy of it as it was goes
// aside before the next write leaves them out.
void KeepCopy(const std::string& dir, const std::string& text, int dropped) {
  std::string path = dir + "/" + kFileName;
  std::string target = AsideName(path);
  // Skips the directory and its slash, leaving the bare name that WriteAtomically joins to dir
  // again.
  std::string name = target.substr(dir.size() + 1), error;
  // The original stays as it is for now: dropping entries does not mark the store dirty, so only a
  // later change rewrites it.
  if (WriteAtomically(dir, name, text, error)) {
    Debug::LogWarning("Prefs: ", dropped, " entries of ", path, " are of a kind the store does not hold; the file as it was is kept as ",
                      target);
  } else {
    S().keepFile = true;
    Debug::LogError("Prefs: ", dropped, " entries of ", path, " are of a kind the store does not hold and a copy could not be kept (", error,
                    "); the preferences are not saved over it");
  }
}

// Files a save leaves when the program is killed between writing its temporary file and
// renaming it: ".prefs.json." and the six characters mkostemp picks.
void RemoveStaleTemporaries(const std::string& dir) {
  const std::string prefix = std::string(".") + kFileName + ".";
  std::error_code ec;
  int removed = 0;
  // With the error_code forms, a directory that does not exist yet simply ends the loop, as on a
  // first run.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // The exact length and the alphanumeric test limit the removal to names of the temporary
    // pattern: .prefs.json.a1B2c3 goes, .prefs.json.old stays.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; }))
      continue;
    std::error_code rec;
    if (it->is_regular_file(rec) && std::filesystem::remove(it->path(), rec)) ++removed;
  }
  if (removed) Debug::Log("Prefs: removed ", removed, " temporary files left by an interrupted save in ", dir);
}

// `ok` speaks for the text as a whole, so a result can be ok and still have dropped entries.
struct ParseResult {
  bool ok = false;
  int dropped = 0;
  std::string why;
};

// Not ok when the text is not a JSON object; unsupported entries are dropped.
ParseResult ParseInto(const std::string& text, std::map<std::string, Entry>& out) {
  ParseResult r;
  nlohmann::json j;
  if (!Json::Parse(text, j, &r.why)) return r;
  if (!j.is_object()) {
    r.why = "not a JSON object";
    return r;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    if (v.is_string()) {
      out[it.key()] = v.get<std::string>();
      continue;
    }
    // The parser stores integers without a minus sign as unsigned and negative ones as signed,
    // hence two branches. 3000000000 does not fit an int and is not a float to the library, so it
    // falls through and is dropped.
    if (v.is_number_unsigned() && std::in_range<int>(v.get<uint64_t>())) {
      out[it.key()] = static_cast<int>(v.get<uint64_t>());
      continue;
    }
    if (v.is_number_integer() && !v.is_number_unsigned() && std::in_range<int>(v.get<int64_t>())) {
      out[it.key()] = static_cast<int>(v.get<int64_t>());
      continue;
    }
    if (v.is_number_float() && std::isfinite(static_cast<float>(v.get<double>()))) {
      out[it.key()] = static_cast<float>(v.get<double>());
      continue;
    }
    Debug::LogWarning("Prefs: dropped \"", it.key(), "\", a value of a kind the store does not hold");
    ++r.dropped;
  }
  r.ok = true;
  return r;
}

void ReadFile(const std::string& dir) {
  State& s = S();
  std::string path = dir + "/" + kFileName;
  std::string text, reason;
  switch (Files::ReadRegularFile(path, text, &reason)) {
    case Files::ReadStatus::Missing:
      return;
    case Files::ReadStatus::NotRegular:
    case Files::ReadStatus::Failed:
      MoveAside(path, reason);
      return;
    case Files::ReadStatus::Ok:
      break;
  }
  ParseResult r = ParseInto(text, s.values);
  if (!r.ok) {
    s.values.clear();
    MoveAside(path, r.why);
  } else if (r.dropped) {
    KeepCopy(dir, text, r.dropped);
  }
}

void Load() {
  State& s = S();
  if (s.loaded) return;
  InstallHooks();
  // Set before the work below, so that a listener reading a preference while the file is moved
  // aside does not start a second load.
  s.loaded = true;
  s.dirty = s.retryBlocked = s.keepFile = false;
  s.values.clear();
  s.dir = Prefs::Directory();
  s.inMemory = s.dir.empty();
  if (s.inMemory) {
    if (!s.testRun) Debug::LogWarning("Prefs: no data directory (HOME is not set); preferences are not kept");
    if (s.memoryFile) ParseInto(*s.memoryFile, s.values);
    return;
  }
  try {
    RemoveStaleTemporaries(s.dir);
    ReadFile(s.dir);
  } catch (const std::exception& e) {
    // Out of memory halfway, say: what was read is not the file, so it goes aside as an
    // unreadable one would, and nothing is ever written over it unread.
    s.values.clear();
    std::string path = s.dir + "/" + kFileName;
    try {
      MoveAside(path, dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what());
    } catch (const std::exception&) {
      // MoveAside failed as well, so the unread file may still be in place; saving stays blocked
      // until the next load.
      s.keepFile = true;
    }
  }
}

// The type of an entry survives the round trip because the library writes a whole double as 2.0,
// not 2, and ParseInto takes that as a float again.
std::string Serialise() {
  nlohmann::json j = nlohmann::json::object();  // sorted keys: the same store gives the same file
  for (const auto& [key, value] : S().values) {
    if (auto* str = std::get_if<std::string>(&value))
      j[key] = *str;
    else if (auto* i = std::get_if<int>(&value))
      j[key] = *i;
    else
      j[key] = Json::FloatForText(std::get<float>(value));
  }
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// write may accept only part of the text, so the rest is offered again from `done`. After false,
// errno still holds the reason for the caller.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The text goes to a temporary file that is then renamed over the target, so the target holds
// either the old content or all of the new. The temporary is in the same directory because rename
// cannot cross file systems.
bool WriteAtomically(const std::string& dir, const std::string& name, const std::string& text, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  std::string path = dir + "/" + name;
  // Named after kFileName even when `name` is a kept-aside copy, so RemoveStaleTemporaries
  // recognises it. mkostemp replaces the X's in place, which leaves the real name in tmp for
  // rename and unlink.
  std::string tmp = dir + "/." + kFileName + ".XXXXXX";
  int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // The data must be on disk before the rename; otherwise a power loss could leave the new name on
  // an empty or partial file.
  bool ok = WriteAll(fd, text) && fsync(fd) == 0;
  if (!ok) error = std::strerror(errno);
  // close can report a write error that was delayed until now. An earlier error is kept, being the
  // first cause.
  if (close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) {
    unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk once the directory is synced.
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

bool Flush() {
  State& s = S();
  std::string text = Serialise();
  if (s.inMemory) {
    s.memoryFile = std::move(text);
  } else if (s.keepFile) {
    Debug::LogError("Prefs: not saved: ", s.dir, "/", kFileName, " could not be read and is left as it is");
    s.retryBlocked = true;
    return false;
  } else {
    std::string error;
    if (!WriteAtomically(s.dir, kFileName, text, error)) {
      Debug::LogError("Prefs: could not write ", s.dir, "/", kFileName, ": ", error);
      // dirty stays set, so Save, Shutdown and the exit handler still try again, while the frame
      // hook waits for the next change.
      s.retryBlocked = true;
      return false;
    }
  }
  // Cleared before the callback, so a preference the listener sets marks the store dirty again and
  // is written later.
  s.dirty = s.retryBlocked = false;
  if (!s.inMemory && Prefs::onFileChanged) Prefs::onFileChanged();
  return true;
}

template <class T>
void Set(const std::string& key, T value) {
  Load();
  State& s = S();
  auto it = s.values.find(key);
  if (it != s.values.end()) {
    // The type counts too: setting the float 1.0 over a stored int 1 is a change, since get_if
    // finds no float there.
    if (auto* cur = std::get_if<T>(&it->second); cur && *cur == value) return;  // nothing to write
    it->second = std::move(value);
  } else {
    s.values.emplace(key, std::move(value));
  }
  s.dirty = true;
  // A new change gives a failed write another try at the end of the frame.
  s.retryBlocked = false;
}

template <class T>
T Get(const std::string& key, const T& defaultValue) {
  Load();
  auto it = S().values.find(key);
  if (it == S().values.end()) return defaultValue;
  // Types are not converted: after SetInt("a", 3), GetFloat("a", 1) returns 1.
  auto* v = std::get_if<T>(&it->second);
  return v ? *v : defaultValue;
}

}  // namespace

void Prefs::SetString(const std::string& key, const std::string& value) { Set<std::string>(key, value); }
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get<std::string>(key, defaultValue);
}
void Prefs::SetInt(const std::string& key, int value) { Set<int>(key, value); }
int Prefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }

void Prefs::SetFloat(const std::string& key, float value) {
  // JSON has no NaN or infinity; the library would write null, which ParseInto drops at the next
  // load.
  if (!std::isfinite(value)) {
    Debug::LogWarning("Prefs: SetFloat(\"", key, "\") with a value that is not a finite number ignored");
    return;
  }
  Set<float>(key, value);
}
float Prefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }

bool Prefs::HasKey(const std::string& key) {
  Load();
  return S().values.count(key) != 0;
}

void Prefs::DeleteKey(const std::string& key) {
  Load();
  if (S().values.erase(key)) {
    S().dirty = true;
    S().retryBlocked = false;
  }
}

void Prefs::DeleteAll() {
  Load();
  if (S().values.empty()) return;
  S().values.clear();
  S().dirty = true;
  S().retryBlocked = false;
}

bool Prefs::Save() {
  State& s = S();
  // Setters load first, so a store that is not loaded has nothing to save.
  if (!s.loaded || !s.dirty) return true;
  return Flush();
}

void Prefs::Shutdown() {
  State& s = S();
  if (!s.loaded) return;
  if (s.dirty) Flush();
  // The next access loads afresh, from whatever Directory() names by then.
  s.loaded = s.dirty = s.retryBlocked = false;
  s.values.clear();
}

void Prefs::SetDirectory(const std::string& dir) {
  // Flushes pending changes to the old directory before the new one takes effect; an empty `dir`
  // removes the override.
  Shutdown();
  S().dirOverride = dir;
}

// The override comes first, then the application's option, then the default, which a test run
// skips. An empty result means a store in memory.
std::string Prefs::Directory() {
  const State& s = S();
  if (!s.dirOverride.empty()) return s.dirOverride;
  if (!Application::options.dataDir.empty()) return Application::options.dataDir;
  if (s.testRun) return {};
  return Prefs::DefaultDirectory();
}

std::string Prefs::FilePath() {
  std::string dir = Directory();
  return dir.empty() ? dir : dir + "/" + kFileName;
}

}  // namespace Engine
