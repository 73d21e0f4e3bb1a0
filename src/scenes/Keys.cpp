/*
 * Maps a key press in a named scene to the name of the object it works, using one small table per
 * scene. KeyTargetIn picks the table by the scene's name and Lookup searches it without regard to
 * case. Machine scenes share one table, and are recognised by being in the registry. Nothing is
 * pressed here; the caller gets a name, or an empty string for no action.
 */
#include "scenes/Keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "machine/Registry.h"
#include "scenes/Scenes.h"

namespace slots {
namespace {

// The casts matter: tolower is undefined for a negative char other than EOF, which a byte of
// non-ASCII text can be.
bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

using Binding = std::pair<std::string_view, std::string_view>;  // key, object
constexpr std::array kStart{Binding{"Return", "Play"}, Binding{"Space", "Play"}, Binding{"A", "About"}};
// The selection's digits pick the machine of that place (its card, where it is on the page shown).
constexpr std::array kSelect{Binding{"Escape", "Back"},    Binding{"Backspace", "Back"},
                             Binding{"Left", "PrevPage"},  Binding{"PageUp", "PrevPage"},
                             Binding{"Right", "NextPage"}, Binding{"PageDown", "NextPage"}};
constexpr std::array kAbout{Binding{"Escape", "Back"}, Binding{"Backspace", "Back"},
                            Binding{"Return", "Back"}};
// Digits and Backspace edit the bet in a machine, so neither is bound here.
constexpr std::array kMachine{Binding{"Space", "Spin"}, Binding{"Return", "Spin"}, Binding{"Escape", "Back"},
                              Binding{"S", "Sound"},    Binding{"M", "Sound"},     Binding{"V", "Video"},
                              Binding{"P", "Paytable"}, Binding{"E", "Export"},    Binding{"C", "ClearLog"},
                              Binding{"H", "History"}};

// The first match wins, so a key listed twice in a table would work only its earlier object.
template <std::size_t N>
std::string Lookup(const std::array<Binding, N>& table, std::string_view key) {
  for (const auto& [k, object] : table)
    if (SameKey(k, key)) return std::string(object);
  return {};
}

}  // namespace

std::string KeyTarget(std::string_view scene, std::string_view key) {
  return KeyTargetIn(scene, key, RegisteredMachines());
}

std::string KeyTargetIn(std::string_view scene, std::string_view key, const MachineRegistry& registry) {
  if (scene == "Start") return Lookup(kStart, key);
  if (scene == "GameSelect") {
    const auto& machines = registry.machines();
    // Digits are settled before the table: "1" gives the first machine, and a digit past the last
    // one gives nothing. "0" falls through to the table, which has no entry for it.
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') {
      const auto place = static_cast<std::size_t>(key[0] - '1');
      return place < machines.size() ? machines[place].name : std::string();
    }
    return Lookup(kSelect, key);
  }
  if (scene == "About") return Lookup(kAbout, key);
  // The fixed scene names are tested first, so a machine registered under one of them would not
  // get the machine keys.
  if (registry.Find(scene)) return Lookup(kMachine, key);
  return {};
}

}  // namespace slots
