// The game without a window: frames stepped at a fixed 60 per second of game time into the
// software canvas, driven by a script of timed input commands fed to the shared input layer,
// with PNG screenshots. The script's end, `quit` and SIGTERM all quit the game (it saves).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/host/GameHost.h"

namespace slots::platform {

// One script line: `<seconds> <command> [arguments]`.
struct ScriptCommand {
  // Key: down now, up on the next frame; KeyDown and KeyUp: one each, for holds.
  enum class Kind { Press, Release, Tap, Type, Key, KeyDown, KeyUp, Screenshot, Quit };
  double time = 0;
  Kind kind = Kind::Quit;
  std::string name;  // object name, key name or file
  std::string text;  // the text of `type`
  int line = 0;      // line number in the script, for messages
};

struct Script {
  std::vector<ScriptCommand> commands;  // in order of time, then of lines
  std::string error;                    // empty when the whole script was read
};

// Reads a script; blank lines and lines starting with '#' are skipped. The first malformed line
// stops the reading with an error naming it.
[[nodiscard]] Script ParseScript(std::istream& in);

struct HeadlessOptions {
  HostOptions host;
  std::string scene = "Start";
  std::string scriptFile;
  long benchFrames = 0;  // > 0: measure frame time while auto-spin runs instead of a script
};

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// Runs the script to its end (or to `quit`); 0 on success, 2 on a bad script, with the reason
// written to err.
int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

}  // namespace slots::platform
