#pragma once
// Key-value preference store: strings, ints and floats under arbitrary string keys,
// kept in one JSON file, prefs.json, in
//   Prefs::SetDirectory(dir), else --data-dir (Application::options.dataDir), else
//   $XDG_DATA_HOME/thumperoo (an absolute XDG_DATA_HOME only), else
//   ~/.local/share/thumperoo.
//
// When it reads and writes:
// - The file is read on the first access (any call below).
// - Every change marks the store dirty; a dirty store is written at the end of that
//   frame (a frame hook), on Save(), on Shutdown() and when the process exits
//   normally. A frame's changes therefore reach the disk together, once.
// - Writes are atomic: a temporary file in the same directory is written, flushed,
//   synced and renamed over prefs.json, so a crash leaves the old or the new file,
//   never half of one.
// - A failed write is logged as an error and tried again on the next change, Save()
//   or Shutdown().
// - A file that cannot be read (not a regular file, a read that failed or ran out of
//   memory, text nested deeper than Json::kMaxDepth) or is not a JSON object is moved
//   aside as prefs.json.corrupt-YYYYMMDD-HHMMSS (UTC), reported with an error line, and
//   the store starts empty. Only regular files are opened, and without waiting, so a
//   FIFO there is reported instead of hanging the game.
// - Entries of a type the store does not hold are dropped with a warning, and a copy of
//   the file as it was is kept under the same kind of name before anything is written
//   over it.
// - A file that was not read and could not be kept aside is never written over: the
//   store then keeps its changes in memory for the run and reports each save.
// - Temporary files left by a save that was killed halfway are removed when the store
//   first reads its directory.
//
// Reading a key as another type than it was stored as gives the default.
//
// onFileChanged runs after each change that reached the directory: a completed write,
// or a corrupt file moved aside. Storage that must be flushed beyond the file system
// (the browser's IndexedDB) hooks in there.
//
// Tests: after Application::ResetForTests the store is empty and, unless a directory
// is set (SetDirectory or options.dataDir), it keeps its "file" in memory, so a test
// never writes into the real data directory; Shutdown() followed by any access still
// behaves like a restart.
#include <functional>
#include <string>

namespace Engine {

class Prefs {
 public:
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  // Infinities and NaN cannot be stored: a warning, and the key is left as it was.
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes pending changes now. False when the write failed.
  static bool Save();
  // Writes pending changes and forgets the loaded copy: the next access reads the
  // file again, as after a restart.
  static void Shutdown();

  // "" returns to the default directory. Pending changes go to the old file first.
  static void SetDirectory(const std::string& dir);
  // Where the file lives; "" when the store is kept in memory (tests).
  static std::string Directory();
  // $XDG_DATA_HOME/thumperoo or ~/.local/share/thumperoo; "" without a home.
  static std::string DefaultDirectory();
  static std::string FilePath();

  static inline std::function<void()> onFileChanged;
};

}  // namespace Engine
