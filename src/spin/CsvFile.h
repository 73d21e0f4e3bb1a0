// Writing the spin log file: the header line, and replacing the file atomically through the
// storage writer (a temporary file in the same folder, synced, renamed over the target, the
// folder synced).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace slots::detail {

inline constexpr std::string_view kCsvHeader = "No,Bet,Payout,RTP(Till now)";

// Runs body on a stream into a temporary file next to path and renames it over path. When
// opening, any write, the sync or the rename fails, the temporary file is removed, path is left
// as it was, a debug line names the path and the reason, and the result is false.
bool WriteTextFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& body);

}  // namespace slots::detail
