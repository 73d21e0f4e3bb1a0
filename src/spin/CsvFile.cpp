#include "spin/CsvFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Debug.h"
#include "storage/AtomicFile.h"

namespace slots::detail {

bool WriteTextFileAtomically(const std::string& target, const std::function<bool(std::FILE*)>& body) {
  const auto fail = [&](int err) {
    engine::Debug::Log("Spin log not written to " + target + ": " + std::strerror(err));
    return false;
  };
  const storage::WriteTarget resolved = storage::ResolveWriteTarget(target);
  const std::string& path = resolved.path;
  if (resolved.inPlace) {
    // A device or pipe (/dev/stdout on a terminal) takes the text as it comes.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return fail(errno);
    errno = 0;
    const bool written = body(out) && std::fflush(out) == 0;
    const int err = errno != 0 ? errno : EIO;
    return std::fclose(out) == 0 && written ? true : fail(err);
  }
  // A temporary file of this write alone ("x": created exclusively), as for the save file.
  std::string tmp;
  std::FILE* f = nullptr;
  for (int attempt = 0; attempt < 16 && !f; ++attempt) {
    tmp = storage::TemporaryNameFor(path);
    f = std::fopen(tmp.c_str(), "wbx");
    if (!f && errno != EEXIST) break;
  }
  if (!f) return fail(errno);
  errno = 0;
  bool ok = body(f) && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
  int err = errno != 0 ? errno : EIO;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (ok) {
    storage::RemoveStaleTemporaries(path);
    return true;
  }
  std::remove(tmp.c_str());
  return fail(err);
}

}  // namespace slots::detail
