// The headless runner's scripts: one timed input command a line, read and played against the
// game through the shared input layer at a fixed 60 frames per second of game time.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace slots::platform {

class GameHost;

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// One script line: `<seconds> <command> [arguments]`.
struct ScriptCommand {
  // Key: down now, up on the next frame; KeyDown and KeyUp: one each, for holds.
  // Down, Move, Up: a finger at canvas point (x, y), or at the centre of the named object, as a
  // touch screen reports it; Cancel: the platform takes that finger's gesture away.
  enum class Kind {
    Press,
    Release,
    Tap,
    Type,
    Key,
    KeyDown,
    KeyUp,
    Down,
    Move,
    Up,
    Cancel,
    Screenshot,
    Quit
  };
  double time = 0;
  Kind kind = Kind::Quit;
  float x = 0, y = 0;  // the point of Down, Move and Up when `name` is empty
  std::string name;    // object name, key name or file
  std::string text;    // the text of `type`
  int line = 0;        // line number in the script, for messages
};

struct Script {
  std::vector<ScriptCommand> commands;  // in order of time, then of lines
  std::string error;                    // empty when the whole script was read
};

// Reads a script; blank lines and lines starting with '#' are skipped. The first malformed line
// stops the reading with an error naming it.
[[nodiscard]] Script ParseScript(std::istream& in);

// Plays the commands to their end (or to `quit`, or a SIGTERM between frames); 0, or 2 with
// the reason on err when a command names what the scene does not hold or a screenshot fails.
int PlayScript(GameHost& host, const std::vector<ScriptCommand>& commands, std::ostream& err);

}  // namespace slots::platform
