/*
 * Reads a whole regular file into a string and reports failure as a status rather than an
 * exception. The path is opened first and its type is then checked on the open descriptor, so what
 * was checked is also what is read. Every exit after a successful open closes that descriptor.
 */
#include "engine/services/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace Engine::Files {

const char* KindOf(unsigned mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISREG(mode)) return "a regular file";
  return "not a regular file";
}

ReadStatus ReadRegularFile(const std::string& path, std::string& text, std::string* error) {
  auto fail = [&](ReadStatus status, std::string why) {
    if (error) *error = std::move(why);
    return status;
  };
  text.clear();
  // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; regular files
  // read as usual.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;  // nothing there, or no such directory
    return fail(ReadStatus::Failed, std::strerror(errno));
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    // The message is taken before close, which may change errno.
    std::string why = std::strerror(errno);
    close(fd);
    return fail(ReadStatus::Failed, why);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return fail(ReadStatus::NotRegular, std::string(KindOf(st.st_mode)) + ", not a regular file");
  }
  try {
    // The size only guides the allocation. The loop runs until read returns 0, so a file that
    // grows meanwhile, or one that reports size 0, is still read to its end.
    if (st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    for (;;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        text.append(buf, static_cast<size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        std::string why = std::strerror(errno);
        close(fd);
        text.clear();
        return fail(ReadStatus::Failed, why);
      }
    }
  } catch (const std::exception&) {  // bad_alloc, or a length past what a string holds
    close(fd);
    // Unlike clear(), the swap gives the buffer back.
    std::string().swap(text);
    return fail(ReadStatus::Failed, "out of memory");
  }
  close(fd);
  return ReadStatus::Ok;
}

}  // namespace Engine::Files
