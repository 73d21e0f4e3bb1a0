#include "platform/headless/Headless.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <thread>

#include "engine/Runtime.h"
#include "platform/Termination.h"
#include "platform/host/GameHost.h"
#include "render/Canvas.h"
#include "scenes/Layout.h"
#include "scenes/Scenes.h"
#include "storage/WriteQueue.h"

namespace slots::platform {
namespace {

// Starts auto-spin with a bet of 1 on the bench's machine scene; its name, or "" (with the
// reason in err) when the scene has no Spin button and Bet field.
std::string StartAutoSpin(GameHost& host, const HeadlessOptions& o, std::ostream& err) {
  const std::vector<std::string> machines = MachineScenes();
  const std::string scene = IsMachineScene(o.scene) || machines.empty() ? o.scene : machines.front();
  engine::Runtime& rt = host.runtime();
  (void)host.Start(scene);
  auto* s = rt.ActiveScene();
  auto* spin = s ? s->Find("Spin") : nullptr;
  auto* bet = s ? s->Find("Bet") : nullptr;
  if (!spin || !bet) {
    err << "the scene \"" << scene << "\" has no Spin button and Bet field\n";
    return {};
  }
  rt.QueueText(*bet, "1");  // a small bet keeps auto-spin going for the whole run
  rt.QueuePointerDown(*spin);
  for (int i = 0; i < 100; ++i) host.Frame(kFrameSeconds);  // hold past 1.5 s: auto-spin
  rt.QueuePointerUp(*spin);
  host.Frame(kFrameSeconds);
  return scene;
}

// Frame time while the reels roll in auto-spin, and the process's peak memory.
int Bench(GameHost& host, const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
  const std::string scene = StartAutoSpin(host, o, err);
  if (scene.empty()) return 2;
  const auto t0 = std::chrono::steady_clock::now();
  for (long i = 0; i < o.benchFrames; ++i) host.Frame(kFrameSeconds);
  const auto t1 = std::chrono::steady_clock::now();
  const double ms =
      std::chrono::duration<double, std::milli>(t1 - t0).count() / static_cast<double>(o.benchFrames);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  out << "bench " << scene << ": " << o.benchFrames << " frames in auto-spin, average frame " << ms
      << " ms, peak memory " << usage.ru_maxrss << " kB\n";
  return 0;
}

// Auto-spin on the real clock, a frame every 1/60 s as a display would ask for them, with the
// game's files written as they are in play (synced to the disk of the data folder). A frame
// waited on a write when the frame's thread ran one or waited for one during it.
int BenchRealTime(GameHost& host, const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
  using Clock = std::chrono::steady_clock;
  using Ms = std::chrono::duration<double, std::milli>;
  const std::string scene = StartAutoSpin(host, o, err);
  if (scene.empty()) return 2;
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
  const auto length =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.benchSeconds));
  const auto spins0 = storage::Writes().Last();
  long frames = 0, waited = 0, late = 0;
  Ms longest{0}, longestWait{0}, waitedTotal{0};
  const auto start = Clock::now();
  auto next = start, last = start;
  for (auto now = start; now - start < length; now = Clock::now()) {
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    const auto w0 = storage::Writes().callerWaited();
    host.Frame(dt);
    const Ms work = Clock::now() - now;
    const Ms wait = storage::Writes().callerWaited() - w0;
    ++frames;
    longest = std::max(longest, work);
    if (work.count() > 1000.0 * kFrameSeconds) ++late;
    if (wait.count() > 0) {
      ++waited;
      waitedTotal += wait;
      longestWait = std::max(longestWait, wait);
    }
    next += period;
    if (next < Clock::now()) next = Clock::now();  // behind: no burst of frames to catch up
    std::this_thread::sleep_until(next);
  }
  out << "bench " << scene << ": " << o.benchSeconds << " s of auto-spin on the real clock, writes "
      << (o.host.writesOnFrame ? "on the frame" : "on the writer's thread") << ": " << frames << " frames, "
      << storage::Writes().Last() - spins0 << " writes handed over; " << waited
      << " frames waited on a write (longest wait " << longestWait.count() << " ms, " << waitedTotal.count()
      << " ms in all); " << late << " frames past " << 1000.0 * kFrameSeconds << " ms; longest frame "
      << longest.count() << " ms\n";
  return 0;
}

// The headless front-end: the software canvas, no sound, no text keyboard.
class HeadlessFrontend final : public Frontend {
 public:
  explicit HeadlessFrontend(const layout::Screen& screen)
      : canvas_(static_cast<int>(screen.w), static_cast<int>(screen.h)) {}
  engine::IRenderBackend& canvas() override { return canvas_; }
  [[nodiscard]] Needs needs() const override {
    Needs n;
    n.sendsText = false;  // a script's keys are all it has: digits type into a focused field
    return n;
  }

 private:
  render::Canvas canvas_;
};

}  // namespace

int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
  Script script;
  if (options.benchFrames <= 0 && options.benchSeconds <= 0) {
    std::error_code ec;
    std::ifstream in(options.scriptFile);
    if (!in || std::filesystem::is_directory(options.scriptFile, ec)) {
      err << "cannot read the script \"" << options.scriptFile << "\"\n";
      return 2;
    }
    script = ParseScript(in);
    if (!script.error.empty()) {
      err << script.error << "\n";
      return 2;
    }
  }
  const layout::Screen screen =
      layout::ScreenFor(static_cast<float>(options.width), static_cast<float>(options.height));
  layout::SetScreen(screen);
  HeadlessFrontend frontend(screen);
  HostOptions hostOptions = options.host;
  // A script's run repeats exactly: no frame ends before its writes are done, so the spins'
  // stops never wait on the disk. The benches measure the game as it plays.
  hostOptions.settleWrites = options.benchFrames <= 0 && options.benchSeconds <= 0;
  GameHost host(frontend, hostOptions);
  if (options.benchSeconds > 0) return BenchRealTime(host, options, out, err);
  if (options.benchFrames > 0) return Bench(host, options, out, err);
  if (!host.Start(options.scene)) {
    err << UnknownSceneMessage(options.scene) << "\n";
    return 2;
  }
  int status = 0;
  {
    const TerminationGuard termination;
    status = PlayScript(host, script.commands, err);
  }
  // Whatever ended the run (the script's end, quit, a bad line, SIGTERM), the game quits.
  host.Quit();
  return status;
}

}  // namespace slots::platform
