// The cost the recall adds to a settled spin: encoding the ring of ten spins, and writing it
// atomically (temporary file, sync, rename, folder sync) as the game does after every spin;
// and reading it back as a machine scene does when it is created.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "recall/RecallFile.h"
#include "recall/RecallFormat.h"

namespace {

std::vector<slots::recall::SpinRecord> Ring() {
  std::vector<slots::recall::SpinRecord> v(slots::recall::RecallLog::kKept);
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto& r = v[i];
    r.playedAt = 1'800'000'000 - static_cast<std::int64_t>(i);
    r.bet = 10000;
    r.cells = {17, 19, 13, 11, 19, 23, 13, 19, 17, 23, 7, 11, 7, 13, 23};
    r.lines = 0b110;
    r.hits = 3;
    r.payout = 20000;
    r.balance = 9770000.0f;
  }
  return v;
}

std::string Folder() {
  const auto dir =
      std::filesystem::temp_directory_path() / ("slots-bench-recall-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

void BM_EncodeRing(benchmark::State& state) {
  const auto ring = Ring();
  for (auto _ : state) benchmark::DoNotOptimize(slots::recall::EncodeRecall("Evening", ring));
}
BENCHMARK(BM_EncodeRing);

void BM_WriteRingAtomically(benchmark::State& state) {
  const auto ring = Ring();
  const std::string dir = Folder();
  const std::string path = slots::recall::RecallPath(dir, "Evening");
  std::string error;
  for (auto _ : state)
    if (!slots::recall::WriteRecall(path, "Evening", ring, error)) state.SkipWithError(error.c_str());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteRingAtomically)->Unit(benchmark::kMicrosecond);

void BM_ReadRing(benchmark::State& state) {
  const std::string dir = Folder();
  const std::string path = slots::recall::RecallPath(dir, "Evening");
  std::string error;
  if (!slots::recall::WriteRecall(path, "Evening", Ring(), error)) state.SkipWithError(error.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(slots::recall::ReadRecall(path, "Evening", false));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadRing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
