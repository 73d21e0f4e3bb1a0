/*
 * Turns a TOML machine file into a MachineConfig, or into an error text. LoadMachineFile reads the
 * bytes under a size limit and hands them to ParseMachineFile, which guards, parses, reads key by
 * key and checks ranges in that order, stopping at the first problem. Each known table has a map
 * from key name to a Key, whose reader checks the type and stores the value in the config. The
 * GameManager and Payout maps are generated from the core's field tables, and the SpinBtn map is
 * written by hand. The Apply overloads later copy the fields that were set onto live objects.
 */
#include "machine/Machine.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "machine/TomlGuard.h"
#include "machine/ValueRanges.h"

namespace slots {
namespace {

// Reads one value into its field, or says what type the key needs.
using Reader = std::function<bool(const toml::node&, MachineConfig&)>;
// The text is held as a bare pointer, so it has to outlive the Key: the makers below pass literals
// or the text of static strings.
struct Key {
  const char* type;  // for the error text
  Reader read;
};
using Keys = std::map<std::string, Key, std::less<>>;

// Takes TOML integers only, so 3.0 is refused. On failure out keeps its value.
bool ReadInt(const toml::node& n, std::int32_t& out) {
  const auto* v = n.as_integer();
  if (!v) return false;
  const std::int64_t x = v->get();
  // Tested while still 64 bits wide: 3000000000 would otherwise be cut to a different number
  // without an error.
  if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(x);
  return true;
}
// Also takes an integer, so a file may say 4 where 4.0 is meant.
bool ReadFloat(const toml::node& n, float& out) {
  if (const auto* f = n.as_floating_point()) {
    out = static_cast<float>(f->get());
    return true;
  }
  if (const auto* i = n.as_integer()) {
    out = static_cast<float>(i->get());
    return true;
  }
  return false;
}
// The array must have exactly N entries. They are written one by one, so a bad third entry leaves
// the first two already stored in out; callers must drop out on failure.
template <std::size_t N>
bool ReadInts(const toml::node& n, std::array<std::int32_t, N>& out) {
  const auto* a = n.as_array();
  if (!a || a->size() != N) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (!ReadInt((*a)[i], out[i])) return false;
  return true;
}

template <class Section>
Key Int(Section MachineConfig::*section, std::optional<std::int32_t> Section::*field) {
  // The member pointers are captured by value and the config comes in with each call, so one Key
  // serves every load. The value is read into a local first, which leaves the optional empty if
  // the type is wrong.
  return {"a 32-bit integer", [=](const toml::node& n, MachineConfig& c) {
            std::int32_t v = 0;
            if (!ReadInt(n, v)) return false;
            (c.*section).*field = v;
            return true;
          }};
}
// F is a parameter because the fields are of two kinds, plain float with a default and optional
// float; the assignment fits both.
template <class Section, class F>
Key Float(Section MachineConfig::*section, F Section::*field) {
  return {"a number", [=](const toml::node& n, MachineConfig& c) {
            float v = 0;
            if (!ReadFloat(n, v)) return false;
            (c.*section).*field = v;
            return true;
          }};
}
template <class Section, std::size_t N>
Key Ints(Section MachineConfig::*section, std::optional<std::array<std::int32_t, N>> Section::*field) {
  // Static because the Key keeps only the c_str() pointer. There is one string per instantiation,
  // so different lengths N do not share a text.
  static const std::string type = "an array of " + std::to_string(N) + " integers";
  return {type.c_str(), [=](const toml::node& n, MachineConfig& c) {
            std::array<std::int32_t, N> v{};
            if (!ReadInts(n, v)) return false;
            (c.*section).*field = v;
            return true;
          }};
}

// What a field of the core's tables needs, for the error text.
template <class S>
struct TypeName {
  const char* operator()(bool S::*) const { return "a boolean"; }
  const char* operator()(std::int32_t S::*) const { return "a 32-bit integer"; }
  const char* operator()(float S::*) const { return "a number"; }
  const char* operator()(core::Jackpot S::*) const {
    return "a jackpot name (Mini, Mega, Monster or Collosal) or empty";
  }
  template <std::size_t N>
  const char* operator()(std::array<std::int32_t, N> S::*) const {
    static const std::string type = "an array of " + std::to_string(N) + " integers";
    return type.c_str();
  }
};

// Reads a value into a field of the core's tables.
template <class S>
struct ReadInto {
  // Both members are references, so a ReadInto is made for a single visit and not kept.
  const toml::node& n;
  S& to;
  bool operator()(bool S::*f) const {
    const auto* v = n.as_boolean();
    if (!v) return false;
    to.*f = v->get();
    return true;
  }
  bool operator()(std::int32_t S::*f) const { return ReadInt(n, to.*f); }
  bool operator()(float S::*f) const { return ReadFloat(n, to.*f); }
  bool operator()(core::Jackpot S::*f) const {
    const auto* v = n.as_string();
    return v && core::ParseJackpot(v->get(), to.*f);
  }
  template <std::size_t N>
  bool operator()(std::array<std::int32_t, N> S::*f) const {
    return ReadInts(n, to.*f);
  }
};

// Makes one Key for each row of a core field table. A row's ref is a variant of member pointers:
// TypeName visits it now for the error text, ReadInto visits it at each load to read the matching
// type.
template <class S, std::size_t N>
Keys TableKeys(const std::array<core::Field<S>, N>& table, core::FieldPatch<S, N> MachineConfig::*patch) {
  Keys keys;
  for (std::size_t i = 0; i < N; ++i) {
    const auto ref = table[i].ref;
    keys.emplace(std::string(table[i].name),
                 Key{std::visit(TypeName<S>{}, ref), [=](const toml::node& n, MachineConfig& c) {
                       auto& p = c.*patch;
                       if (!std::visit(ReadInto<S>{n, p.values}, ref)) return false;
                       // Bit i belongs to table row i, so the patch must be applied with the same
                       // table it was built from, as Apply does. The bit is set only after a
                       // successful read.
                       p.set.set(i);
                       return true;
                     }});
  }
  return keys;
}

// Built on the first call and shared by all later loads. The sections map in ParseMachineFile
// points at this object, so it has to be static.
const Keys& HubKeys() {
  static const Keys keys = TableKeys(core::kFlagFields, &MachineConfig::hub);
  return keys;
}

const Keys& PayoutKeys() {
  static const Keys keys = TableKeys(core::kStateFields, &MachineConfig::payout);
  return keys;
}

const Keys& SpinBtnKeys() {
  using B = MachineConfig::SpinBtnFields;
  constexpr auto s = &MachineConfig::spinBtn;
  static const Keys keys{
      {"_spinTime", Float(s, &B::_spinTime)},         {"_reelStopInterval", Float(s, &B::_reelStopInterval)},
      {"_totalBalance", Float(s, &B::_totalBalance)}, {"_freespinCount", Int(s, &B::_freespinCount)},
      {"_betTimes", Int(s, &B::_betTimes)},           {"_winCount", Ints(s, &B::_winCount)},
  };
  return keys;
}

std::string Where(const std::string& path, const toml::source_region& src) {
  return path + ":" + std::to_string(src.begin.line);
}

}  // namespace

MachineLoad LoadMachineFile(const std::string& path) {
  MachineLoad result;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // False for a missing path and for a failed status call as well, so this one test covers every
  // path that is not worth opening.
  if (!std::filesystem::is_regular_file(status)) {
    const bool absent = !ec || ec == std::errc::no_such_file_or_directory;
    result.error = path + ": " +
                   (std::filesystem::is_directory(status) ? std::string("is a folder, not a machine file")
                    : absent                              ? std::string("no such machine file")
                                                          : "cannot read the machine file: " + ec.message());
    return result;
  }
  // A machine file is a few hundred bytes; one far larger is no machine file and is not read whole.
  constexpr std::size_t kMaxMachineFile = 1 << 20;
  // Streams need not set errno. Clearing it keeps an older error out of the message, and EIO
  // stands in if it is still 0.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  // One byte more than the limit tells a file that just fits from one that is too large: 1048576
  // bytes pass, while 1048577 fill the buffer and are refused below.
  std::string text(kMaxMachineFile + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends with both eofbit and failbit set, which is the normal
  // case. Failure without end of file means that the open or the read went wrong.
  if (in.bad() || (!in && !in.eof())) {
    result.error = path + ": cannot read the machine file: " + std::strerror(errno != 0 ? errno : EIO);
    return result;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxMachineFile) {
    result.error =
        path + ": larger than the " + std::to_string(kMaxMachineFile) + " bytes a machine file may be";
    return result;
  }
  return ParseMachineFile(text, path);
}

MachineLoad ParseMachineFile(std::string_view source, const std::string& path) {
  MachineLoad result;
  // Has to come before any toml::parse call, since the parser must not meet such a character
  // outside strings and comments.
  if (std::string where = detail::NonAsciiOutsideStrings(source); !where.empty()) {
    result.error = path + ": " + where;
    return result;
  }
  toml::table root;
  try {
    // toml++ also reaches its undefined code on such a character while it reports a broken
    // document (a string right after "0.", say): the document's shape is first checked with every
    // byte outside ASCII made an 'x', and only a sound one is read as it is, its strings and
    // comments then being where the scan above found them.
    if (std::any_of(source.begin(), source.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      // Swapping byte for byte keeps every line break in place, so an error thrown from this copy
      // names the right line. The parsed result is dropped; only the exception matters.
      std::string ascii(source);
      for (char& c : ascii)
        if (static_cast<unsigned char>(c) >= 0x80) c = 'x';
      (void)toml::parse(ascii, path);
    }
    root = toml::parse(source, path);
  } catch (const toml::parse_error& e) {
    std::ostringstream msg;
    msg << path << ":" << e.source().begin.line << ": " << e.description();
    result.error = msg.str();
    return result;
  }

  MachineConfig config;
  config.name = std::filesystem::path(path).stem().string();
  bool themeSet = false, titleSet = false, spokenSet = false;
  const std::map<std::string, const Keys*, std::less<>> sections{
      {"GameManager", &HubKeys()}, {"Payout", &PayoutKeys()}, {"SpinBtn", &SpinBtnKeys()}};
  // The top-level keys: the machine's name and how it is presented.
  const std::map<std::string, std::string*, std::less<>> texts{{"name", &config.name},
                                                               {"theme", &config.theme},
                                                               {"title", &config.title},
                                                               {"tagline", &config.tagline},
                                                               {"spoken", &config.spoken}};

  // Each root key is tried as a text, then as order, then rtp, then as a table. Whatever is left
  // is an error, so a misspelt key is reported rather than ignored.
  for (const auto& [key, node] : root) {
    const std::string name(key.str());
    if (const auto text = texts.find(name); text != texts.end()) {
      const auto* s = node.as_string();
      if (!s) {
        result.error = Where(path, key.source()) + ": key '" + name + "' must be a string";
        return result;
      }
      *text->second = s->get();
      // The flags record that a key was present, not that it has text: theme = "" stays empty
      // instead of falling back to the name.
      themeSet |= name == "theme";
      titleSet |= name == "title";
      spokenSet |= name == "spoken";
      continue;
    }
    if (name == "order") {
      std::int32_t order = 0;
      if (!ReadInt(node, order)) {
        result.error = Where(path, key.source()) + ": key 'order' must be a 32-bit integer";
        return result;
      }
      config.order = order;
      continue;
    }
    if (name == "rtp") {
      const auto* f = node.as_floating_point();
      // TOML can write inf and nan as floats, hence the finite test. An integer is no
      // floating-point node, so rtp = 1 is refused and 1.0 is accepted.
      if (!f || !std::isfinite(f->get()) || f->get() < 0) {
        result.error = Where(path, key.source()) + ": key 'rtp' must be a return to player (0.95 is 95%)";
        return result;
      }
      config.rtp = f->get();
      continue;
    }
    const auto section = sections.find(name);
    // A known table name used as a plain key, as in Payout = 3, also ends here and is reported as
    // an unknown key.
    if (section == sections.end() || !node.is_table()) {
      result.error = Where(path, key.source()) +
                     (node.is_table() ? ": unknown table [" + name + "]" : ": unknown key '" + name + "'");
      return result;
    }
    for (const auto& [field, value] : *node.as_table()) {
      const std::string fieldName(field.str());
      const auto k = section->second->find(fieldName);
      if (k == section->second->end()) {
        result.error = Where(path, field.source()) + ": unknown key '" + fieldName + "' in [" + name + "]";
        return result;
      }
      // The reader writes straight into config. A failure may leave it half filled, but it is a
      // local that is then discarded.
      if (!k->second.read(value, config)) {
        result.error = Where(path, field.source()) + ": key '" + fieldName + "' in [" + name + "] must be " +
                       k->second.type;
        return result;
      }
    }
  }
  // Runs after the loop because it looks at the TOML nodes again and relies on their types having
  // been checked: its number rules treat a node that is no number as 0.
  if (std::string range = detail::ValueOutOfRange(root, path); !range.empty()) {
    result.error = std::move(range);
    return result;
  }
  // The fallbacks wait until all keys are read, so they use the final name whatever the order of
  // the keys.
  if (!themeSet) config.theme = config.name;
  if (!titleSet) config.title = config.name;
  if (!spokenSet) config.spoken = config.name;
  // The only place that fills result.config, so ok() is false on every earlier return.
  result.config = std::move(config);
  return result;
}

// Flags the file did not set keep the value they have in hub.
void Apply(const MachineConfig& config, core::MachineFlags& hub) {
  config.hub.ApplyTo(core::kFlagFields, hub);
}

void Apply(const MachineConfig& config, core::FeatureState& payout) {
  config.payout.ApplyTo(core::kStateFields, payout);
}

}  // namespace slots
