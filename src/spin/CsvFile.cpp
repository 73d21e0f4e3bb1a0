/*
 * Lets a body that prints to a stdio stream fill a file that is replaced atomically. What the
 * stream flushes goes through AppendToWriter to the storage writer's append, and a failure there,
 * in the body or on closing makes the whole write fail.
 */
#include "spin/CsvFile.h"

#include <cerrno>
#include <cstdint>
#include <span>

#include "engine/Debug.h"
#include "storage/AtomicFile.h"

namespace slots::detail {
namespace {

// A stdio stream over the storage writer's append, so the log's rows go through the one writer.
ssize_t AppendToWriter(void* cookie, const char* data, std::size_t size) {
  const auto& append = *static_cast<const storage::Append*>(cookie);
  if (!append(std::span(reinterpret_cast<const std::uint8_t*>(data), size))) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(size);
}

}  // namespace

bool WriteTextFileAtomically(const std::string& target, const std::function<bool(std::FILE*)>& body) {
  std::string error;
  const bool written = storage::WriteStreamAtomically(
      target,
      [&body](const storage::Append& append) {
        const cookie_io_functions_t io{nullptr, AppendToWriter, nullptr, nullptr};
        std::FILE* f = fopencookie(const_cast<storage::Append*>(&append), "w", io);
        if (!f) return false;
        const bool made = body(f);
        // Closing flushes what is still buffered, so a write can fail only here; it comes first so
        // that the stream is closed even when the body failed.
        return std::fclose(f) == 0 && made;
      },
      error);
  if (!written) engine::Debug::Log("Spin log not written to " + target + ": " + error);
  return written;
}

}  // namespace slots::detail
