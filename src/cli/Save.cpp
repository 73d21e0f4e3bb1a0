// slots-cli save: print a save file's account record as JSON, or write a save file.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "account/AccountSide.h"
#include "account/Level.h"
#include "account/Nrbf.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "json/Json.h"
#include "storage/AtomicFile.h"
#include "storage/FileNames.h"
#include "storage/FolderLock.h"

namespace slots::cli {
namespace {

// The game's side file beside a save it would read: the exact values of what was written, one
// generation past the side file there, so the written save is the newest account a start sees.
int WriteSideFor(const std::string& dir, const detail::StoredLevel* written) {
  // Null means the file written is not one the game would read, so the side file stays as it is.
  if (!written) return 0;
  const std::string path = files::In(dir, files::kSideFile);
  const storage::FileRead read = storage::ReadFileBounded(path, 256);
  std::string error;
  // A side file that is missing or cannot be decoded counts as none; the error text it leaves is
  // not reported.
  const std::optional<SideFile> old = read.ok() ? DecodeSide(read.bytes, error) : std::nullopt;
  // With a side file of generation 7 the new one gets 8; with none it starts at 1.
  const std::uint64_t generation = (old ? old->account.generation : 0) + 1;
  // The account values come from the record just written, while `shown` is carried over from the
  // old side file, or is 0 without one.
  const SideFile side{ExactOf(detail::FromStored(*written), generation), old ? old->shown : 0};
  if (!storage::WriteFileAtomically(path, EncodeSide(side), error)) {
    return Complain("save write", "the save was written, its side file not: " + error);
  }
  return 0;
}

constexpr std::size_t kMaxFileSize = 1 << 16;  // a save file is under a kilobyte

int Show(const std::string& file) {
  // Any file the user names, a pipe too (`save show <(cat savedGame.gd)`); never a folder.
  const storage::FileRead read = storage::ReadFileBounded(file, kMaxFileSize, storage::Readable::StreamsToo);
  if (read.missing) return Complain("save show", "cannot open " + file + ": " + std::strerror(ENOENT));
  if (!read.error.empty()) return Complain("save show", read.error);
  if (read.tooLarge)
    return Complain("save show", file + ": more than " + std::to_string(kMaxFileSize) +
                                     " bytes is too large for a save file");
  const std::vector<std::uint8_t>& bytes = read.bytes;
  // DecodeSave gives either a level or an error, so the level must be tested before it is used.
  const auto r = detail::DecodeSave(bytes);
  if (!r.level) return Complain("save show", file + ": " + r.error);
  const auto& s = *r.level;
  json::Object o;
  // The first six keys are spelled as `save write` takes them; exp_limit, totalWon_limit and mul
  // are printed but cannot be set there.
  o.Add("lv_current", s.lv_current)
      .Add("exp_current", s.exp_current)
      .Add("balance", s.balance)
      .Add("totalWon", s.totalWon)
      .Add("betsCount", s.betsCount)
      .Add("exp_percent", s.exp_percent)
      .Add("exp_limit", std::span<const std::int32_t>(s.exp_limit))
      .Add("totalWon_limit", std::span<const float>(s.totalWon_limit))
      .Add("mul", s.mul);
  Print(o.str() + "\n");
  return 0;
}

// "Whole" means the entire text, not a whole number: "12.5" is accepted for a float, while for an
// int the parse stops at the '.' and is refused.
template <class T>
bool ParseWhole(const std::string& text, T& v) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  return r.ec == std::errc() && r.ptr == end;
}

// Only the values a player's progress changes can be set; the level tables and mul are the
// game's constants, and a file with other tables would not be one the game writes.
int Write(const std::string& file, const std::vector<std::string>& assignments) {
  // Starts from a new account, not from the file's present contents: a field that is not given
  // gets its starting value, even if the file already exists.
  detail::StoredLevel s = detail::ToStored(Level());
  std::set<std::string> seen;
  for (const auto& a : assignments) {
    const auto eq = a.find('=');
    if (eq == std::string::npos) {
      return Complain("save write", "'" + a + "' is not KEY=VALUE");
    }
    // Split at the first '=', so "balance=1=2" has the value "1=2", which ParseWhole refuses.
    const std::string key = a.substr(0, eq), value = a.substr(eq + 1);
    // A repeated key is an error; otherwise the last value would silently win.
    if (!seen.insert(key).second) {
      return Complain("save write", key + " is given twice");
    }
    // At most one of the two pointers is set. It picks both the field to fill and the type to
    // parse as, and when both are null the key is unknown.
    std::int32_t* intField = key == "lv_current"    ? &s.lv_current
                             : key == "exp_current" ? &s.exp_current
                                                    : nullptr;
    float* floatField = key == "balance"       ? &s.balance
                        : key == "totalWon"    ? &s.totalWon
                        : key == "betsCount"   ? &s.betsCount
                        : key == "exp_percent" ? &s.exp_percent
                                               : nullptr;
    bool ok = false;
    if (intField) {
      ok = ParseWhole(value, *intField);
    } else if (floatField) {
      // from_chars reads "inf" and "nan" as floats, so a finite value has to be asked for
      // separately.
      ok = ParseWhole(value, *floatField) && std::isfinite(*floatField);
    } else {
      return Complain("save write", "unknown key " + key +
                                        " (keys: lv_current, exp_current, balance, totalWon, betsCount, "
                                        "exp_percent)");
    }
    if (!ok) {
      return Complain("save write", key + ": '" + value + "' is not a " +
                                        (intField ? "32-bit whole number" : "finite number"));
    }
  }
  // Runs after all assignments, because it judges the finished record and not one field at a time.
  // Nothing has been written yet, so a refusal leaves the disk as it was.
  if (auto why = detail::ValidateStored(s)) {
    return Complain("save write", *why);
  }
  const std::filesystem::path target(file);
  // A bare file name has an empty parent path; "." makes the lock check and the side file use the
  // current folder.
  const std::string dir = target.parent_path().empty() ? "." : target.parent_path().string();
  if (storage::FolderHeld(dir))
    return Complain("save write", "a running game holds " + dir + "; close it first");
  std::string error;
  if (!storage::WriteFileAtomically(file, detail::EncodeSave(s), error, storage::Links::Follow)) {
    return Complain("save write", error);
  }
  // The side file follows the save, so a failed save leaves it alone. If the side file is what
  // fails, the new save stays and the status is still kTrouble. A file of any other name gets no
  // side file.
  return WriteSideFor(dir, target.filename() == files::kSaveFile ? &s : nullptr);
}

const Registration registration([](CLI::App& app) -> Runner {
  auto* save = app.add_subcommand("save", "Read or write a save file");
  // Exactly one of show and write must be given, which is why the runner can take "not show" to
  // mean write.
  save->require_subcommand(1);
  auto* show = save->add_subcommand("show", "Print a save file's account record as one JSON object");
  auto showFile = std::make_shared<std::string>();
  show->add_option("FILE", *showFile, "save file")->required();
  auto* write = save->add_subcommand("write", "Write a save file: a new record with the given fields set");
  auto writeFile = std::make_shared<std::string>();
  auto assignments = std::make_shared<std::vector<std::string>>();
  write->add_option("FILE", *writeFile, "save file to write")->required();
  // Not required: with no fields at all, write stores a new account as it is.
  write->add_option(
      "FIELDS", *assignments,
      "KEY=VALUE with KEY one of lv_current, exp_current, balance, totalWon, betsCount, exp_percent");
  return [show, showFile, writeFile, assignments]() {
    return show->parsed() ? Show(*showFile) : Write(*writeFile, *assignments);
  };
});

}  // namespace
}  // namespace slots::cli
