// slots-cli merge: the parts of a run played on many hosts (simulate --shard I/N --json) added
// up into the run's par sheet.
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string_view>

#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/ParSheetOutput.h"
#include "sim/Report.h"
#include "storage/AtomicFile.h"

namespace slots::cli {
namespace {

struct Options {
  std::vector<std::string> parts;
  bool json = false;
  std::string parSheet, report;
};

int RunMerge(const Options& opt) {
  std::vector<sim::Part> parts;
  for (const auto& file : opt.parts) {
    // A part's file is a few kilobytes; a pipe or device is read too, a folder refused with its reason.
    const storage::FileRead read = storage::ReadFileBounded(file, 1 << 24, storage::Readable::StreamsToo);
    if (read.missing) return Complain("merge", "cannot open " + file + ": " + std::strerror(ENOENT));
    if (!read.error.empty()) return Complain("merge", read.error);
    if (read.tooLarge) return Complain("merge", file + ": too large for a part of a run");
    std::ostringstream text;
    text << std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
    sim::Part p;
    std::string error;
    if (!sim::ParsePart(text.str(), p, error)) {
      return Complain("merge", file + ": " + error);
    }
    parts.push_back(std::move(p));
  }
  sim::Part merged;
  std::string error;
  if (!sim::MergeParts(parts, merged, error)) {
    return Complain("merge", error);
  }
  const sim::Stats stats(merged.bet * 25, merged.tally);
  const sim::SimReport report{merged.machine, merged.bet, 0, &stats, {}, &merged.table, merged.run};
  return PrintParSheet(report, opt.json, opt.parSheet, opt.report, "merge");
}

const Registration reg([](CLI::App& app) -> Runner {
  auto opt = std::make_shared<Options>();
  auto* sub = app.add_subcommand(
      "merge", "Add up the parts of a run (simulate --shard I/N --json) into its par sheet");
  sub->add_option("parts", opt->parts, "the parts' JSON files, one per shard")->required();
  sub->add_flag("--json", opt->json, "print one JSON object");
  sub->add_option("--par-sheet", opt->parSheet, "write the return by source as a table (CSV)");
  sub->add_option("--report", opt->report, "write the par sheet as one HTML page with its plots");
  return [opt] { return RunMerge(*opt); };
});

}  // namespace
}  // namespace slots::cli
