/*
 * Lists the machines of a folder. FilesIn finds the files, ReadFile loads each into an entry with
 * its sort order, and MachineRegistry::Read sorts them and sorts out the names that cannot be
 * used. A file that fails to load still yields an entry carrying its error, whereas a rejected
 * name yields only a line in problems_. ToolMachines does this for a folder and its examples and
 * joins the results.
 */
#include "machine/Registry.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>

#include "core/MachineName.h"
#include "machine/Machine.h"

namespace slots {
namespace {

namespace fs = std::filesystem;

// The scenes that are no machine: a machine of one of these names could never be reached.
constexpr std::array<std::string_view, 3> kMenuScenes{"Start", "GameSelect", "About"};

struct Read {
  MachineEntry entry;
  // The largest value puts a file without an order, or one that failed to load, behind those with
  // a smaller one.
  std::int32_t order = std::numeric_limits<std::int32_t>::max();
};

Read ReadFile(const fs::path& file) {
  Read r;
  r.entry.file = file.string();
  const MachineLoad load = LoadMachineFile(r.entry.file);
  if (!load.ok()) {
    r.entry.name = r.entry.theme = r.entry.title = r.entry.spoken = file.stem().string();
    r.entry.error = load.error;
    return r;
  }
  const MachineConfig& c = *load.config;
  r.entry.name = c.name;
  r.entry.theme = c.theme;
  r.entry.title = c.title;
  r.entry.tagline = c.tagline;
  r.entry.spoken = c.spoken;
  r.entry.rtp = c.rtp;
  if (c.order) r.order = *c.order;
  return r;
}

// The .toml files directly in folder, by name.
std::vector<fs::path> FilesIn(const std::string& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  // The error_code forms do not throw: a missing folder simply gives an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".toml" && !it->is_directory(ec)) files.push_back(it->path());
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

MachineRegistry MachineRegistry::Read(const std::string& folder) {
  // Inside this class plain Read means the member function, so the struct needs its keyword.
  std::vector<struct Read> found;
  for (const fs::path& file : FilesIn(folder)) found.push_back(ReadFile(file));
  // Stability keeps equal orders in file order: a without an order, b with 2 and c with 1 come out
  // as c, b, a.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.order < b.order; });
  MachineRegistry registry;
  for (auto& r : found) {
    const std::string& name = r.entry.name;
    if (std::find(kMenuScenes.begin(), kMenuScenes.end(), name) != kMenuScenes.end()) {
      registry.problems_.push_back(r.entry.file + ": the machine cannot be named \"" + name +
                                   "\", a menu scene has that name");
    } else if (!core::ValidMachineName(name)) {
      registry.problems_.push_back(r.entry.file + ": the machine's name \"" + name + "\" is not 1 to " +
                                   std::to_string(core::kMaxMachineName) + " letters, digits, '_' or '-'");
    } else if (const MachineEntry* first = registry.Find(name)) {
      // Files are taken in sorted order, so the earlier one keeps the name.
      registry.problems_.push_back(r.entry.file + ": the machine \"" + name + "\" is already " + first->file);
    } else {
      // `name` refers into r.entry, so it must not be used after this move.
      registry.machines_.push_back(std::move(r.entry));
    }
  }
  return registry;
}

// The pointer leads into machines_ and is good only while the registry lives and its list is
// unchanged.
const MachineEntry* MachineRegistry::Find(std::string_view name) const noexcept {
  for (const auto& m : machines_)
    if (m.name == name) return &m;
  return nullptr;
}

// Each folder gets a registry of its own, so a name found in both appears twice, the folder's own
// machine first.
std::vector<MachineEntry> ToolMachines(const std::string& folder) {
  std::vector<MachineEntry> out;
  for (const std::string& dir : {folder, ExamplesFolder(folder)}) {
    std::vector<MachineEntry> here = MachineRegistry::Read(dir).machines();  // moved out
    std::sort(here.begin(), here.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    out.insert(out.end(), here.begin(), here.end());
  }
  return out;
}

std::string ExamplesFolder(const std::string& folder) { return (fs::path(folder) / "examples").string(); }

}  // namespace slots
