// The ranges a machine file's values must keep, beyond their types: times finite and positive,
// counters and counts small enough that the game's 32-bit arithmetic on them never overflows,
// the scatter a symbol code.
#pragma once

#include <toml++/toml.h>

#include <string>

namespace slots::detail {

// The first value of a parsed machine file outside its range, as
// "<path>:<line>: key '<key>' in [<table>] must be ... (found ...)"; empty when every value is
// in range. Keys without a rule and values of the wrong type are left to the reader.
[[nodiscard]] std::string ValueOutOfRange(const toml::table& root, const std::string& path);

}  // namespace slots::detail
