#pragma once
// Reading files that come from outside the program (saved data, overrides, downloads):
// only regular files are read, and opening never waits. An ordinary open of a FIFO
// blocks until something writes to it, so a FIFO where a saved file belongs would hang
// the game at start.
#include <string>

namespace Engine::Files {

enum class ReadStatus {
  Ok,          // `text` holds the whole file
  Missing,     // nothing at the path
  NotRegular,  // a directory, FIFO, socket or device; `error` says which
  Failed,      // it could not be read (`error` says why), out of memory included
};

// Replaces `text` with the file's bytes. Never throws.
ReadStatus ReadRegularFile(const std::string& path, std::string& text, std::string* error = nullptr);

// "a directory", "a FIFO", ... for the file type in a stat mode.
const char* KindOf(unsigned mode);

}  // namespace Engine::Files
