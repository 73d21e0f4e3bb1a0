#include "storage/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "storage/SetAside.h"

namespace slots::storage {
namespace {
constexpr int kNameAttempts = 16;
FileOps g_real;
FileOps* g_ops = &g_real;

std::string Reason(const char* step, const std::string& path, int err) {
  return std::string(step) + " " + path + ": " + std::strerror(err);
}

// SLOTS_CRASH_AT=NAME:N:STEP kills the process, as a power loss would, at the N-th replacing
// write of a file named NAME: before it starts (STEP "begin") or with the temporary file written
// and synced but not renamed ("rename"). Tests of recovery end a real game at a chosen step.
void CrashPoint(const std::string& path, std::string_view step) {
  static const char* setting = std::getenv("SLOTS_CRASH_AT");
  if (!setting) return;
  static std::atomic<long> seen{0};
  const std::string_view s(setting);
  const auto a = s.find(':'), b = s.rfind(':');
  if (a == std::string_view::npos || b == a) return;
  if (std::filesystem::path(path).filename().string() != s.substr(0, a) || s.substr(b + 1) != step) return;
  long n = 0;
  (void)std::from_chars(s.data() + a + 1, s.data() + b, n);
  if (++seen == n) ::raise(SIGKILL);
}
}  // namespace

int FileOps::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileOps::Read(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }
ssize_t FileOps::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }

void SetFileOpsForTests(FileOps* ops) noexcept { g_ops = ops ? ops : &g_real; }
FileOps& CurrentFileOps() noexcept { return *g_ops; }

void RemoveStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".tmp.";
  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    pid_t pid = 0;
    const auto [p, err] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (err != std::errc() || p == rest.data() || *p != '.' || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(it->path());
  }
  for (const auto& file : stale) (void)g_ops->Unlink(file.c_str());
}

std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<std::uint64_t> count{0};
  return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(count++);
}

WriteTarget ResolveWriteTarget(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);  // through any links
  if (!ec && (fs::is_character_file(st) || fs::is_block_file(st) || fs::is_fifo(st))) return {path, true};
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    const fs::path real = fs::canonical(path, ec);
    if (!ec) return {real.string(), false};
  }
  return {path, false};
}

namespace {
// Appends to a file through the hooks, a buffer at a time; remembers the first write's failure.
class Sink {
 public:
  Sink(FileOps& ops, int fd) : ops_(ops), fd_(fd) { buffer_.reserve(kBuffer); }
  bool Append(std::span<const std::uint8_t> bytes) {
    if (err_ != 0) return false;
    if (buffer_.size() + bytes.size() > kBuffer && !Flush()) return false;
    if (bytes.size() >= kBuffer) return WriteAll(bytes);
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
  }
  bool Flush() {
    if (err_ != 0) return false;
    const bool ok = WriteAll(buffer_);
    buffer_.clear();
    return ok;
  }
  [[nodiscard]] int error() const noexcept { return err_; }

 private:
  static constexpr std::size_t kBuffer = 64 * 1024;
  bool WriteAll(std::span<const std::uint8_t> bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ops_.Write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        err_ = n < 0 ? errno : ENOSPC;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  FileOps& ops_;
  int fd_;
  std::vector<std::uint8_t> buffer_;
  int err_ = 0;
};

// Runs body on the sink and flushes it; the reason a write failed, or EIO when body itself gave
// up with no write failing; 0 when all was written.
int Produce(Sink& sink, const std::function<bool(const Append&)>& body) {
  const Append append = [&sink](std::span<const std::uint8_t> bytes) { return sink.Append(bytes); };
  const bool produced = body(append);
  const bool flushed = sink.Flush();
  if (produced && flushed) return 0;
  return sink.error() != 0 ? sink.error() : EIO;
}

// A device or pipe takes the bytes as they come; there is nothing to replace atomically.
bool WriteInPlace(const std::string& path, const std::function<bool(const Append&)>& body,
                  std::string& error) {
  FileOps& ops = *g_ops;
  const int fd = ops.Open(path.c_str(), O_WRONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    error = Reason("cannot open", path, errno);
    return false;
  }
  Sink sink(ops, fd);
  if (const int err = Produce(sink, body); err != 0) {
    error = Reason("cannot write", path, err);
    (void)ops.Close(fd);
    return false;
  }
  if (ops.Close(fd) != 0) {
    error = Reason("cannot close", path, errno);
    return false;
  }
  return true;
}

// A link, pipe, device or socket where one of the game's files belongs goes aside, as a damaged
// file does; a folder stays, and the rename over it fails with the system's reason.
bool SetAsideUnlessPlain(const std::string& path, std::string& error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    error = Reason("cannot look at", path, errno);
    return false;
  }
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return true;
  std::string why;
  if (SetAside(path, why)) return true;
  error = "cannot set aside " + path + ", which is not a plain file: " + why;
  return false;
}
}  // namespace

bool WriteStreamAtomically(const std::string& target, const std::function<bool(const Append&)>& body,
                           std::string& error, Links links) {
  std::string path = target;
  if (links == Links::Follow) {
    WriteTarget resolved = ResolveWriteTarget(target);
    if (resolved.inPlace) return WriteInPlace(resolved.path, body, error);
    path = std::move(resolved.path);
  } else if (!SetAsideUnlessPlain(target, error)) {
    return false;
  }
  CrashPoint(path, "begin");
  // A replaced file keeps its permission bits (a player's 0600 stays 0600).
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  FileOps& ops = *g_ops;
  // A name of this write alone, created exclusively: a file left by a crashed process of the same
  // id is stepped over, never written through.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    tmp = TemporaryNameFor(path);
    fd = ops.Open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = Reason("cannot create", tmp, errno);
    return false;
  }
  auto fail = [&](const char* step, int err) {
    error = Reason(step, tmp, err);
    (void)ops.Close(fd);
    (void)ops.Unlink(tmp.c_str());
    return false;
  };
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) return fail("cannot set the mode of", errno);
  Sink sink(ops, fd);
  if (const int err = Produce(sink, body); err != 0) return fail("cannot write", err);
  if (ops.Fsync(fd) != 0) return fail("cannot sync", errno);
  if (ops.Close(fd) != 0) {
    error = Reason("cannot close", tmp, errno);
    (void)ops.Unlink(tmp.c_str());
    return false;
  }
  CrashPoint(path, "rename");
  if (ops.Rename(tmp.c_str(), path.c_str()) != 0) {
    error = Reason("cannot rename over", path, errno);
    (void)ops.Unlink(tmp.c_str());
    return false;
  }
  // The rename is durable only once the folder's entry is on disk.
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string dir = parent.empty() ? std::filesystem::path(".").string() : parent.string();
  const int dfd = ops.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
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
  RemoveStaleTemporaries(path);
  return true;
}

bool WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes, std::string& error,
                         Links links) {
  return WriteStreamAtomically(
      target, [bytes](const Append& append) { return append(bytes); }, error, links);
}

FileRead ReadFileBounded(const std::string& path, std::size_t limit, Readable what) {
  FileRead out;
  // Without O_NONBLOCK opening a pipe waits for a writer; a regular file reads the same either way.
  const int flags = O_RDONLY | O_CLOEXEC | (what == Readable::RegularOnly ? O_NONBLOCK : 0);
  FileOps& ops = *g_ops;
  const int fd = ops.Open(path.c_str(), flags, 0);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {  // as std::filesystem: nothing is there
      out.missing = true;
    } else {
      out.err = errno;
      out.error = Reason("cannot open", path, errno);
    }
    return out;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.err = errno;
    out.error = Reason("cannot read", path, errno);
  } else if (S_ISDIR(st.st_mode)) {
    out.err = EISDIR;
    out.error = Reason("cannot read", path, EISDIR);
  } else if (what == Readable::RegularOnly && !S_ISREG(st.st_mode)) {
    out.error = "cannot read " + path + ": it is not a regular file";
  }
  if (!out.error.empty()) {
    (void)ops.Close(fd);
    return out;
  }
  out.bytes.resize(limit + 1);
  std::size_t done = 0;
  while (done < out.bytes.size()) {
    const ssize_t n = ops.Read(fd, out.bytes.data() + done, out.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.err = errno;
      out.error = Reason("cannot read", path, errno);
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  (void)ops.Close(fd);
  out.bytes.resize(done);
  out.tooLarge = done > limit;
  return out;
}

}  // namespace slots::storage
