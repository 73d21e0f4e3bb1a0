#include "platform/headless/Headless.h"

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/Runtime.h"
#include "platform/Termination.h"
#include "platform/host/GameHost.h"
#include "render/Canvas.h"
#include "scenes/Layout.h"
#include "scenes/Scenes.h"

namespace slots::platform {
namespace {

// Frame time while the reels roll in auto-spin, and the process's peak memory.
int Bench(GameHost& host, const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
  const std::vector<std::string> machines = MachineScenes();
  const std::string scene = IsMachineScene(o.scene) || machines.empty() ? o.scene : machines.front();
  engine::Runtime& rt = host.runtime();
  (void)host.Start(scene);
  auto* s = rt.ActiveScene();
  auto* spin = s ? s->Find("Spin") : nullptr;
  auto* bet = s ? s->Find("Bet") : nullptr;
  if (!spin || !bet) {
    err << "the scene \"" << scene << "\" has no Spin button and Bet field\n";
    return 2;
  }
  rt.QueueText(*bet, "1");  // a small bet keeps auto-spin going for the whole run
  rt.QueuePointerDown(*spin);
  for (int i = 0; i < 100; ++i) host.Frame(kFrameSeconds);  // hold past 1.5 s: auto-spin
  rt.QueuePointerUp(*spin);
  host.Frame(kFrameSeconds);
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
  if (options.benchFrames <= 0) {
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
  GameHost host(frontend, options.host);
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
