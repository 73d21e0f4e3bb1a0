/*
 * Replaces a file's content in one step: the bytes go to a temporary file beside it, are synced,
 * and are renamed over the target. System calls go through the FileOps object that g_ops points
 * to, so a test can make a step fail. A failure up to the rename leaves the old file in place.
 */
#include "account/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace slots::detail {
namespace {
FileOps g_real;
FileOps* g_ops = &g_real;

std::string Reason(const char* step, const std::string& path, int err) {
  return std::string(step) + " " + path + ": " + std::strerror(err);
}
}  // namespace

int FileOps::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileOps::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }

// Null restores the real calls, so g_ops is never null.
void SetFileOpsForTests(FileOps* ops) noexcept { g_ops = ops ? ops : &g_real; }

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  FileOps& ops = *g_ops;
  // One fixed temporary name: a crash leaves at most one stale file, which the next write replaces.
  const std::string tmp = path + ".tmp";
  const int fd = ops.Open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Reason("cannot create", tmp, errno);
    return false;
  }
  auto fail = [&](const char* step, int err) {
    // The caller passes errno by value because the cleanup calls below can overwrite it.
    error = Reason(step, tmp, err);
    (void)ops.Close(fd);
    (void)ops.Unlink(tmp.c_str());
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ops.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // Interrupted before anything was written: the same bytes are tried again.
      if (errno == EINTR) continue;
      return fail("cannot write", errno);
    }
    // Zero bytes written would repeat this loop forever, so it is reported as a full disk.
    if (n == 0) return fail("cannot write", ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  // Must come before the rename; otherwise a crash could leave the new name on incomplete data.
  if (ops.Fsync(fd) != 0) return fail("cannot sync", errno);
  if (ops.Close(fd) != 0) {
    // Does not use fail, which would close the descriptor a second time.
    error = Reason("cannot close", tmp, errno);
    (void)ops.Unlink(tmp.c_str());
    return false;
  }
  if (ops.Rename(tmp.c_str(), path.c_str()) != 0) {
    error = Reason("cannot rename over", path, errno);
    (void)ops.Unlink(tmp.c_str());
    return false;
  }
  // The rename is durable only once the folder's entry is on disk.
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string dir = parent.empty() ? std::filesystem::path(".").string() : parent.string();
  const int dfd = ops.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  // From here on a false result comes with the new content already under path.
  if (dfd < 0) {
    error = Reason("cannot open folder", dir, errno);
    return false;
  }
  const bool synced = ops.Fsync(dfd) == 0;
  const int syncErr = errno;
  (void)ops.Close(dfd);
  if (!synced) {
    error = Reason("cannot sync folder", dir, syncErr);
    return false;
  }
  return true;
}

}  // namespace slots::detail
