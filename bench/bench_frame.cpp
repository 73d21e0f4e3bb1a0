// The game's frame on the software canvas, as the headless runner and the window draw it: a
// machine in auto-spin while its reels roll (retained: only what changed is drawn; whole: every
// frame drawn whole, as SLOTS_FULL_REDRAW=1 does), and a still title screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/Runtime.h"
#include "engine/UI.h"
#include "platform/host/GameHost.h"
#include "render/Canvas.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CanvasOnly final : public slots::platform::Frontend {
 public:
  engine::IRenderBackend& canvas() override { return canvas_; }

 private:
  slots::render::Canvas canvas_;
};

struct Game {
  explicit Game(const std::string& scene, bool retained) {
    dir = std::filesystem::temp_directory_path() / ("slots-bench-frame-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    slots::platform::HostOptions o;
    o.dataDir = dir.string();
    o.seed = 3;
    o.locale = "en_US";
    o.machinesDir = SLOTS_MACHINES_DIR;
    o.echo = false;
    host.emplace(frontend, o);
    host->runtime().retained = retained;
    (void)host->Start(scene);
  }
  ~Game() {
    host.reset();
    std::filesystem::remove_all(dir);
  }
  // A bet of 1 and Spin held past 1.5 s: auto-spin for the rest of the run.
  void AutoSpin() {
    engine::Runtime& rt = host->runtime();
    engine::Scene* s = rt.ActiveScene();
    rt.QueueText(*s->Find("Bet"), "1");
    rt.QueuePointerDown(*s->Find("Spin"));
    for (int i = 0; i < 100; ++i) host->Frame(kFrame);
    rt.QueuePointerUp(*s->Find("Spin"));
    host->Frame(kFrame);
  }
  std::filesystem::path dir;
  CanvasOnly frontend;
  std::optional<slots::platform::GameHost> host;
};

void BM_ReelsRolling(benchmark::State& state) {
  Game g("Evening", state.range(0) != 0);
  g.AutoSpin();
  const long drawn = g.host->runtime().framesDrawn();
  for (auto _ : state) g.host->Frame(kFrame);
  state.counters["drawn"] = benchmark::Counter(static_cast<double>(g.host->runtime().framesDrawn() - drawn),
                                               benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReelsRolling)->ArgName("retained")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_StillTitle(benchmark::State& state) {
  Game g("Start", true);
  for (int i = 0; i < 120; ++i) g.host->Frame(kFrame);  // past the title's slide
  const long drawn = g.host->runtime().framesDrawn();
  for (auto _ : state) g.host->Frame(kFrame);
  state.counters["drawn"] = benchmark::Counter(static_cast<double>(g.host->runtime().framesDrawn() - drawn),
                                               benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StillTitle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
