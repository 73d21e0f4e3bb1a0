// Replacing a file so that a crash or a failed write never leaves it torn: write a temporary
// file in the same folder, flush and sync it, rename it over the target, sync the folder.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace slots::storage {

// The system calls the writer makes; tests replace them to make any step fail.
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* data, std::size_t size);
  virtual ssize_t Write(int fd, const void* data, std::size_t size);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
};

// The operations in use; nullptr restores the real ones.
void SetFileOpsForTests(FileOps* ops) noexcept;
[[nodiscard]] FileOps& CurrentFileOps() noexcept;

// A temporary name next to path that no other write uses: the process's id and a count within
// the process. Two games sharing a data folder then never write through each other's temporary
// file. A crash can leave one such file behind; it is never mistaken for the target.
[[nodiscard]] std::string TemporaryNameFor(const std::string& path);

// What a write does when the path is not a plain file.
enum class Links : std::uint8_t {
  // The game's own files: a symbolic link, pipe or device at the path is set aside (renamed to
  // path.damaged-<UTC time>) and a plain file written in its place, so no write lands on a file
  // the link names and none waits on a pipe.
  SetAside,
  // A path a user named on a command line: a link is followed, a device or a pipe (/dev/stdout,
  // /dev/null) written in place.
  Follow,
};

// Where a following write of path goes: a symbolic link is followed, so that the link stays and
// the file it names is replaced; a device or a pipe (/dev/null, a terminal) is written in place,
// never replaced by a file.
struct WriteTarget {
  std::string path;
  bool inPlace = false;
};
[[nodiscard]] WriteTarget ResolveWriteTarget(const std::string& path);

// Removes the temporary files next to path that processes no longer running left behind (a crash
// between create and rename). A running process's file, such as another game's write, stays.
void RemoveStaleTemporaries(const std::string& path);

// Writes bytes to path atomically. A file replaced keeps its permission bits; a new one is made
// 0644 narrowed by the umask. On failure returns false with a message naming the step, the path
// and the system's reason in error, and removes the temporary file; the target is then untouched
// unless only the final folder sync failed (the new content is in place but may not survive a
// power loss, which is still reported as a failure).
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                       std::string& error, Links links = Links::SetAside);

// The same, for content made while it is written (a long log): body appends bytes through the
// function it is given, which returns false once a write failed; body returns false to give up.
// Either way the write fails as above ("cannot write", with the system's reason, or EIO when
// body gave up by itself) and path is untouched.
using Append = std::function<bool(std::span<const std::uint8_t>)>;
[[nodiscard]] bool WriteStreamAtomically(const std::string& path,
                                         const std::function<bool(const Append&)>& body, std::string& error,
                                         Links links = Links::SetAside);

// What may be read at a path.
enum class Readable : std::uint8_t {
  RegularOnly,  // the game's own files: a pipe, device or folder in their place is refused at once
  StreamsToo,   // a tool's input: pipes and devices are read as well (`audit <(zcat log.gz)`)
};

struct FileRead {
  bool missing = false;   // nothing at the path (and no error)
  bool tooLarge = false;  // more than the limit: bytes holds only limit + 1 of them
  std::vector<std::uint8_t> bytes;
  std::string error;  // "cannot open PATH: reason" and the like; empty when read
  int err = 0;        // the system's error number behind error; 0 for a file of the wrong kind
  [[nodiscard]] bool ok() const noexcept { return error.empty() && !missing; }
};
// Reads at most limit + 1 bytes of path through the operations in use, so an oversized file is
// seen without reading it whole, and a test can make the open or a read fail.
[[nodiscard]] FileRead ReadFileBounded(const std::string& path, std::size_t limit,
                                       Readable what = Readable::RegularOnly);

}  // namespace slots::storage
