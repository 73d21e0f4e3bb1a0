// The simulator's figures for every machine file, two seeds and two thread counts, against the
// values recorded in tests/fixtures/sim/pinned.txt: any change to the draw, the evaluation, the
// round's order or the tally that alters a result shows here. Timing figures are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/SpinBlock.h"
#include "e2e/Shell.h"

namespace {

namespace fs = std::filesystem;

struct Pinned {
  std::string file;
  std::string seed, threads, spins;
  std::string json;
};

void PrintTo(const Pinned& p, std::ostream* os) {
  *os << p.file << " seed " << p.seed << " threads " << p.threads;
}

std::vector<Pinned> ReadPinned() {
  std::vector<Pinned> rows;
  std::ifstream in(std::string(SLOTS_FIXTURES_DIR) + "/sim/pinned.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Pinned p;
    s >> p.file >> p.seed >> p.threads >> p.spins >> std::ws;
    std::getline(s, p.json);
    rows.push_back(p);
  }
  return rows;
}

// A flat view of a one-line JSON object: "a.b" -> the value's text, for nested objects too.
class Flat {
 public:
  explicit Flat(const std::string& text) : t_(text) {
    Object("");
    Skip();
    if (i_ != t_.size()) Fail("text after the object");
  }
  [[nodiscard]] const std::map<std::string, std::string>& values() const { return values_; }
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at " + std::to_string(i_);
    i_ = t_.size();
  }
  void Skip() {
    while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_]))) ++i_;
  }
  bool Eat(char c) {
    Skip();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  std::string String() {
    if (!Eat('"')) {
      Fail("expected a string");
      return {};
    }
    std::string s;
    while (i_ < t_.size() && t_[i_] != '"') {
      if (t_[i_] == '\\' && i_ + 1 < t_.size()) ++i_;
      s += t_[i_++];
    }
    if (!Eat('"')) Fail("unclosed string");
    return s;
  }
  void Object(const std::string& prefix) {
    if (!Eat('{')) return Fail("expected an object");
    if (Eat('}')) return;
    do {
      const std::string key = prefix + String();
      if (!Eat(':')) return Fail("expected ':'");
      Skip();
      if (i_ < t_.size() && t_[i_] == '{') {
        Object(key + ".");
      } else if (i_ < t_.size() && t_[i_] == '"') {
        values_[key] = "\"" + String() + "\"";
      } else if (i_ < t_.size() && t_[i_] == '[') {
        const std::size_t start = i_;  // an array of numbers, kept as its text
        while (i_ < t_.size() && t_[i_] != ']') ++i_;
        if (!Eat(']')) return Fail("unclosed array");
        values_[key] = t_.substr(start, i_ - start);
      } else {
        const std::size_t start = i_;
        while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '}') ++i_;
        std::string v = t_.substr(start, i_ - start);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.pop_back();
        if (v.empty()) return Fail("expected a value");
        values_[key] = v;
      }
    } while (Eat(','));
    if (!Eat('}')) Fail("expected '}'");
  }

  const std::string& t_;
  std::size_t i_ = 0;
  std::map<std::string, std::string> values_;
  std::string error_;
};

// Figures that say how the run was played (its time, its vector unit), not what it gave.
bool IsTiming(const std::string& key) {
  return key.find("seconds") != std::string::npos || key.find("per_second") != std::string::npos ||
         key == "vector_unit";
}

// Counts must match exactly; fractions computed from them may differ only in the last bits
// (the order of long double arithmetic), so they get a tolerance of a few units in the last place.
bool SameFigure(const std::string& want, const std::string& got) {
  if (want == got) return true;
  const bool integral = want.find_first_of(".eE") == std::string::npos;
  if (integral || want.front() == '"') return false;
  char* end = nullptr;
  const double w = std::strtod(want.c_str(), &end);
  const double g = std::strtod(got.c_str(), nullptr);
  return std::fabs(w - g) <= 1e-15 * std::max(std::fabs(w), 1e-300);
}

std::string RunTool(const std::string& args, int& status) {
  slots::e2e::ShellOptions o;
  o.errIntoOut = true;
  const auto r = slots::e2e::RunShell(std::string(SLOTS_CLI_RUNNER) + " '" + SLOTS_CLI + "' " + args, o);
  status = r.status;
  return r.out;
}

TEST(SimPinned, EveryMachineFileHasItsFiguresRecorded) {
  std::set<std::string> recorded;
  for (const auto& p : ReadPinned()) recorded.insert(p.file);
  const fs::path root(SLOTS_SOURCE_DIR);
  std::vector<std::string> files;
  for (const char* dir : {"machines", "machines/examples"})
    for (const auto& e : fs::directory_iterator(root / dir))
      if (e.path().extension() == ".toml") files.push_back(fs::relative(e.path(), root).generic_string());
  ASSERT_FALSE(files.empty());
  for (const auto& f : files)
    EXPECT_TRUE(recorded.count(f)) << f
                                   << " has no recorded figures: run tests/fixtures/sim/record-pinned.sh";
}

// Every recorded run on every vector unit: the figures are the same whichever unit played them.
class SimPinnedRun : public ::testing::TestWithParam<std::tuple<Pinned, slots::core::VectorUnit>> {};

TEST_P(SimPinnedRun, SimulateGivesTheRecordedFigures) {
  const auto& [p, unit] = GetParam();
  const std::string name = slots::core::VectorUnitName(unit);
  if (!slots::core::HasVectorUnit(unit)) GTEST_SKIP() << name << " is not on this processor";
  int status = 0;
  const std::string out =
      RunTool("simulate --machine " + std::string(SLOTS_SOURCE_DIR) + "/" + p.file + " --spins " + p.spins +
                  " --seed " + p.seed + " --threads " + p.threads + " --vector-unit " + name + " --json",
              status);
  ASSERT_EQ(status, 0) << out;
  const Flat want(p.json), got(out);
  ASSERT_EQ(want.error(), "") << p.json;
  ASSERT_EQ(got.error(), "") << out;
  for (const auto& [key, value] : want.values()) {
    const auto it = got.values().find(key);
    if (it == got.values().end()) {
      ADD_FAILURE() << key << " is missing";
      continue;
    }
    EXPECT_TRUE(SameFigure(value, it->second)) << key << ": recorded " << value << ", now " << it->second;
  }
  EXPECT_EQ(got.values().count("vector_unit") ? got.values().at("vector_unit") : "", "\"" + name + "\"");
  for (const auto& [key, value] : got.values()) {
    if (IsTiming(key)) continue;
    EXPECT_TRUE(want.values().count(key)) << key << " is not recorded: " << value;
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Pinned, slots::core::VectorUnit>>& info) {
  const Pinned& p = std::get<0>(info.param);
  std::string name = fs::path(p.file).replace_extension().generic_string() + "_seed" + p.seed + "_threads" +
                     p.threads + "_" + slots::core::VectorUnitName(std::get<1>(info.param));
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(MachineFiles, SimPinnedRun,
                         ::testing::Combine(::testing::ValuesIn(ReadPinned()),
                                            ::testing::ValuesIn(slots::core::kVectorUnits)),
                         CaseName);

}  // namespace
