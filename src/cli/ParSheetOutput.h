// What simulate and merge print and write of a par sheet.
#pragma once

#include <string>

#include "sim/Report.h"

namespace slots::cli {

// Writes text to path through a file beside it renamed over it; false with the reason.
[[nodiscard]] bool WriteReportFile(const std::string& path, const std::string& text, std::string& error);

// Writes the table (parSheet) and the page (html) where named, then prints the text or JSON
// form; the exit status (2 when a file cannot be written).
[[nodiscard]] int PrintParSheet(const sim::SimReport& report, bool json, const std::string& parSheet,
                                const std::string& html, const char* command);

}  // namespace slots::cli
