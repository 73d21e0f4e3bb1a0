// The game without a window: frames stepped at a fixed 60 per second of game time into the
// software canvas, driven by a script of timed input commands fed to the shared input layer,
// with PNG screenshots. The script's end, `quit` and SIGTERM all quit the game (it saves).
#pragma once

#include <iosfwd>
#include <string>

#include "platform/headless/Script.h"
#include "platform/host/GameHost.h"

namespace slots::platform {

struct HeadlessOptions {
  HostOptions host;
  std::string scene = "Start";
  std::string scriptFile;
  long benchFrames = 0;  // > 0: measure frame time while auto-spin runs instead of a script
  // The screen the game is shown on, in pixels: the canvas covers it, in the arrangement of its
  // shape (wider than tall: landscape). 0 x 0: the portrait canvas of 720 x 1280.
  int width = 0, height = 0;
  // > 0: instead of a script, auto-spin for this long on the real clock at 60 frames a second,
  // and tell how many frames waited on a durable write and the longest frame.
  double benchSeconds = 0;
};

// Runs the script to its end (or to `quit`); 0 on success, 2 on a bad script, with the reason
// written to err.
int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

}  // namespace slots::platform
