// The one list of machines: every machine file of a machines folder (machines/*.toml; the
// examples/ folder beneath it stays out), in the order the files give. The game's selection,
// its machine scenes, the tools' --machine and the tests take their machines from here, so a
// new machine is one new file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace slots {

struct MachineEntry {
  std::string name;           // its scene's name (the file's `name`, else the file's stem)
  std::string theme;          // its artwork and music
  std::string title;          // shown on its card and in its top bar
  std::string tagline;        // what it offers, on its card
  std::string spoken;         // the title as a screen reader says it
  std::optional<double> rtp;  // its long-run return to player, where the file gives it
  std::string file;           // the machine file
  std::string error;          // why the file cannot be played (its scene says so); empty if it can
};

class MachineRegistry {
 public:
  MachineRegistry() = default;
  // The machine files directly in `folder`, by their `order` (those without one after, by name).
  // A file that cannot be read is listed under its stem, with the error; a name given twice, one
  // of a menu scene ("Start", "GameSelect", "About") or one that cannot name a file
  // (core/MachineName.h) is left out and named in problems().
  [[nodiscard]] static MachineRegistry Read(const std::string& folder);

  // Of a temporary registry the list is moved out, so `for (m : Read(dir).machines())` is safe.
  [[nodiscard]] const std::vector<MachineEntry>& machines() const& noexcept { return machines_; }
  [[nodiscard]] std::vector<MachineEntry> machines() && noexcept { return std::move(machines_); }
  [[nodiscard]] const MachineEntry* Find(std::string_view name) const noexcept;
  [[nodiscard]] const std::vector<std::string>& problems() const noexcept { return problems_; }

 private:
  std::vector<MachineEntry> machines_;
  std::vector<std::string> problems_;
};

// The machines a tool can be given by name: the folder's, then those of its examples/, each
// group by name.
[[nodiscard]] std::vector<MachineEntry> ToolMachines(const std::string& folder);

// The folder of the example machines beneath a machines folder.
[[nodiscard]] std::string ExamplesFolder(const std::string& folder);

}  // namespace slots
