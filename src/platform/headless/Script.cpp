/*
 * Turns a text script into timed commands and plays them against the game. Parsing stops at the
 * first bad line and reports it in the script's error; otherwise the commands come out sorted by
 * time. The player then repeats one cycle: lift what the last frame tapped, run the commands now
 * due, step one fixed frame, and check the screenshots asked for. Time is counted in frames, so a
 * slow computer does not shift a command to another frame.
 */
#include "platform/headless/Script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

#include "engine/Runtime.h"
#include "engine/UI.h"
#include "platform/Termination.h"
#include "platform/host/GameHost.h"
#include "platform/input/Input.h"

namespace slots::platform {
namespace {

// The carriage return is trimmed too, so scripts with Windows line ends parse alike.
std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

struct Verb {
  std::string_view word;
  ScriptCommand::Kind kind;
  int args;  // 0 none, 1 one word, 2 a word and the rest of the line, 3 a canvas point (x y) or a word
};
constexpr Verb kVerbs[] = {
    {"press", ScriptCommand::Kind::Press, 1},   {"release", ScriptCommand::Kind::Release, 1},
    {"tap", ScriptCommand::Kind::Tap, 1},       {"type", ScriptCommand::Kind::Type, 2},
    {"key", ScriptCommand::Kind::Key, 1},       {"keydown", ScriptCommand::Kind::KeyDown, 1},
    {"keyup", ScriptCommand::Kind::KeyUp, 1},   {"down", ScriptCommand::Kind::Down, 3},
    {"move", ScriptCommand::Kind::Move, 3},     {"up", ScriptCommand::Kind::Up, 3},
    {"cancel", ScriptCommand::Kind::Cancel, 0}, {"screenshot", ScriptCommand::Kind::Screenshot, 1},
    {"quit", ScriptCommand::Kind::Quit, 0},
};

// A canvas point "x y": two finite numbers and nothing more.
bool ReadPoint(const std::string& rest, float& x, float& y) {
  std::istringstream r(rest);
  double a = 0, b = 0;
  std::string more;
  // The read of a further word has to fail: "10 20" passes, "10 20 5" is refused. On failure x and
  // y stay untouched.
  if (!(r >> a >> b) || (r >> more) || !std::isfinite(a) || !std::isfinite(b)) return false;
  x = static_cast<float>(a);
  y = static_cast<float>(b);
  return true;
}

std::string LineError(int line, const std::string& text, const std::string& why) {
  return "script line " + std::to_string(line) + " (\"" + text + "\"): " + why;
}

}  // namespace

Script ParseScript(std::istream& in) {
  Script s;
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so that messages give the line's place
    // in the file.
    ++lineNo;
    const std::string line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    std::istringstream words(line);
    std::string timeWord, verbWord;
    words >> timeWord >> verbWord;
    ScriptCommand c;
    c.line = lineNo;
    // stod stops at the first character it cannot use, so the whole word must have been consumed:
    // "1.5s" reads as 1.5 with used at 3 of 4 characters and is refused. Words such as "inf" and
    // "nan" are consumed in full and fall to the finite test instead.
    std::size_t used = 0;
    try {
      c.time = std::stod(timeWord, &used);
    } catch (...) {
      used = 0;
    }
    if (used != timeWord.size() || !std::isfinite(c.time) || c.time < 0) {
      s.error = LineError(lineNo, line, "the time \"" + timeWord + "\" is not a number of seconds >= 0");
      return s;
    }
    const auto* verb =
        std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verb& v) { return v.word == verbWord; });
    if (verb == std::end(kVerbs)) {
      s.error = LineError(lineNo, line,
                          verbWord.empty()
                              ? "a command is missing"
                              : "unknown command \"" + verbWord +
                                    "\" (press, release, tap, type, key, keydown, keyup, down, move, up, "
                                    "cancel, screenshot, quit)");
      return s;
    }
    c.kind = verb->kind;
    std::string rest;
    // Reading goes on right behind the verb, so blanks inside the argument survive.
    std::getline(words, rest);
    rest = Trim(rest);
    if (verb->args == 0 && !rest.empty()) {
      s.error = LineError(lineNo, line, "\"" + verbWord + "\" takes no argument");
      return s;
    }
    if (verb->args == 3) {
      // A single word starting with neither a digit nor a minus is an object name; the rest must
      // read as a point. "Spin" is a name, "120 640" a point, and "120" alone is an error.
      const bool word = !rest.empty() && rest.find_first_of(" \t") == std::string::npos &&
                        !std::isdigit(static_cast<unsigned char>(rest.front())) && rest.front() != '-';
      if (word) {
        c.name = rest;
      } else if (!ReadPoint(rest, c.x, c.y)) {
        s.error =
            LineError(lineNo, line, "\"" + verbWord + "\" needs a canvas point (x y) or an object name");
        return s;
      }
    } else if (verb->args >= 1) {
      // The first word becomes the name and the remainder the text: "type Bet 25" gives "Bet" and
      // "25". A type command without text is accepted and carries an empty one.
      std::istringstream r(rest);
      r >> c.name;
      std::getline(r, c.text);
      c.text = Trim(c.text);
      if (c.name.empty()) {
        s.error = LineError(
            lineNo, line,
            "\"" + verbWord + "\" needs " +
                (verb->kind == ScriptCommand::Kind::Screenshot ? "a file"
                 : verb->kind == ScriptCommand::Kind::Key || verb->kind == ScriptCommand::Kind::KeyDown ||
                         verb->kind == ScriptCommand::Kind::KeyUp
                     ? "a key"
                     : "an object name"));
        return s;
      }
      if (verb->args == 1 && !c.text.empty()) {
        if (verb->kind != ScriptCommand::Kind::Screenshot) {
          s.error = LineError(lineNo, line, "\"" + verbWord + "\" takes one argument");
          return s;
        }
        // Undoes the split above: "my shot.png" had been parted into "my" and "shot.png".
        c.name = rest;  // a file name may hold blanks
        c.text.clear();
      }
    }
    s.commands.push_back(std::move(c));
  }
  // Stable, so commands with equal times keep their written order, such as a press and a release
  // both at 1.0. Play depends on the sorting because it looks only at the next command.
  std::stable_sort(s.commands.begin(), s.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
  return s;
}

namespace {

// Why a screenshot cannot go to this path, or "" when it can be tried: the folders on the way
// are made, and the system's own reason (a name too long, a link loop) is reported.
std::string ScreenshotPathProblem(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(name);
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) return ec.message();
  }
  const fs::file_status st = fs::status(file, ec);
  if (fs::is_directory(st)) return "it is a folder";
  // A file that does not exist yet is no obstacle, so that one error is let through.
  if (ec && ec != std::errc::no_such_file_or_directory) return ec.message();
  return {};
}

// The one finger of a script's down, move, up and cancel.
constexpr PointerId kFinger = 1;

// Plays a script against the game through the input layer, one fixed frame at a time.
class ScriptPlayer {
 public:
  ScriptPlayer(GameHost& host, std::ostream& err)
      : host_(host), rt_(host.runtime()), input_(host.input()), err_(err) {}

  // Returns 0 at the script's end, on quit and on a termination request, and 2 when a command or a
  // screenshot fails.
  int Play(const std::vector<ScriptCommand>& commands) {
    std::size_t next = 0;
    bool quit = false;
    // Goes on past the last command while a tap or key is still to be lifted; the lift then gets a
    // frame of its own for the game to react to.
    while (!quit && (next < commands.size() || !releases_.empty() || !keyUps_.empty() || !shots_.empty())) {
      if (TerminationRequested()) break;  // the system ends the process: quit as the game would
      // Lifts come before this frame's commands, so a tap is held for exactly one frame and the
      // same object can be tapped again at once.
      for (auto& name : std::exchange(releases_, {})) (void)input_.ReleaseObject(name);
      for (Key k : std::exchange(keyUps_, {})) (void)input_.OnKey({k, {}, false, false});
      // Multiplying the frame number, rather than adding up frame lengths, keeps rounding errors
      // from piling up. At 60 frames a second a command at 0.5 runs when frame_ is 30, one at 0.51
      // when it is 31.
      const double clock = static_cast<double>(frame_) * kFrameSeconds;
      // The small margin lets a command written for exactly a frame's time run in that frame
      // despite rounding.
      while (next < commands.size() && commands[next].time <= clock + 1e-9) {
        const auto& c = commands[next++];
        // Commands behind quit are not run, even when due now, and this frame is not stepped.
        if (c.kind == ScriptCommand::Kind::Quit) {
          quit = true;
          break;
        }
        if (!Run(c)) return 2;
      }
      if (quit) break;
      host_.Frame(kFrameSeconds);
      ++frame_;
      // A failed capture is recognised by the file string it was requested with; the stored line
      // number tells which command asked for it.
      const std::vector<std::string> failed = rt_.TakeFailedCaptures();
      for (const auto& [line, file] : std::exchange(shots_, {})) {
        if (std::find(failed.begin(), failed.end(), file) != failed.end()) {
          err_ << "script line " << line << ": the screenshot \"" << file << "\" could not be written\n";
          return 2;
        }
      }
    }
    return 0;
  }

 private:
  engine::GameObject* Find(const std::string& name) const {
    auto* scene = rt_.ActiveScene();
    return scene ? scene->Find(name) : nullptr;
  }

  // Returns false so that a caller can report and give up in one statement.
  bool Fail(const ScriptCommand& c, const std::string& why) {
    err_ << "script line " << c.line << ": " << why << "\n";
    return false;
  }

  std::string SceneName() const {
    return rt_.ActiveScene() ? rt_.ActiveScene()->name() : std::string("(none)");
  }

  // Finds the object and checks that it has the component the command needs: an input field if
  // input is true, else a button. On null the reason is already written, so callers simply return
  // false.
  engine::GameObject* Control(const ScriptCommand& c, const std::string& name, bool input) {
    auto* o = Find(name);
    if (!o) {
      Fail(c, "the scene \"" + SceneName() + "\" holds no object \"" + name + "\"");
      return nullptr;
    }
    if (input ? o->GetComponent<engine::InputField>() == nullptr
              : o->GetComponent<engine::Button>() == nullptr) {
      Fail(c, "\"" + name + "\" in scene \"" + SceneName() + "\" is not " +
                  (input ? "an input field" : "a button"));
      return nullptr;
    }
    return o;
  }

  bool RunKey(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const Key key = KeyNamed(c.name);
    if (key == Key::Unknown) return Fail(c, "unknown key \"" + c.name + "\"");
    const bool down = c.kind != K::KeyUp;
    // A key nobody takes is an error only on its way down; an unused key-up passes quietly.
    if (!input_.OnKey({key, {}, down, false}) && down)
      return Fail(c, "the key \"" + c.name + "\" does nothing in scene \"" + SceneName() + "\"");
    // Only the key command is lifted automatically; after keydown the script has to send its own
    // keyup.
    if (c.kind == K::Key) keyUps_.push_back(key);
    return true;
  }

  bool Run(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
      case K::Press:
      case K::Release:
      case K::Tap: {
        auto* o = Control(c, c.name, false);
        if (!o) return false;
        if (c.kind == K::Release) {
          (void)input_.ReleaseObject(c.name);
        } else {
          (void)input_.PressObject(c.name);
          // A tap is a press whose release waits for the start of the next frame; a plain press is
          // left for the script to release.
          if (c.kind == K::Tap) releases_.push_back(c.name);
        }
        return true;
      }
      case K::Key:
      case K::KeyDown:
      case K::KeyUp:
        return RunKey(c);
      case K::Down:
      case K::Move:
      case K::Up: {
        engine::Vec2 p{c.x, c.y};
        // A name is turned into the object's centre when the command runs, not when it is parsed,
        // so it follows where the object is at that moment.
        if (!c.name.empty()) {
          const engine::GameObject* o = Find(c.name);
          if (!o) return Fail(c, "the scene \"" + SceneName() + "\" holds no object \"" + c.name + "\"");
          p = o->rect.Center();
        }
        if (c.kind == K::Down) input_.OnPointerDown(kFinger, p);
        if (c.kind == K::Move) input_.OnPointerMove(kFinger, p);
        if (c.kind == K::Up) input_.OnPointerUp(kFinger, p);
        return true;
      }
      case K::Cancel:
        input_.OnPointerCancel(kFinger);
        return true;
      case K::Type: {
        auto* o = Control(c, c.name, true);
        if (!o) return false;
        // Text goes straight to the runtime's queue for this field, so the field need not be
        // focused first.
        rt_.QueueText(*o, c.text);
        return true;
      }
      case K::Screenshot: {
        // Problems visible beforehand end the run here; a write that fails later is found by Play
        // after the frame.
        if (const std::string why = ScreenshotPathProblem(c.name); !why.empty())
          return Fail(c, "the screenshot \"" + c.name + "\" cannot be written: " + why);
        rt_.RequestCapture(c.name);
        shots_.emplace_back(c.line, c.name);
        return true;
      }
      // Play handles quit before it calls Run, so nothing is left to do here.
      case K::Quit:
        return true;
    }
    return true;
  }

  GameHost& host_;
  engine::Runtime& rt_;
  Input& input_;
  std::ostream& err_;
  long frame_ = 0;
  // Objects and keys to lift at the start of the next frame.
  std::vector<std::string> releases_;
  std::vector<Key> keyUps_;
  // Script line and file of each capture requested, kept until the coming frame has been stepped.
  std::vector<std::pair<int, std::string>> shots_;
};

}  // namespace

int PlayScript(GameHost& host, const std::vector<ScriptCommand>& commands, std::ostream& err) {
  return ScriptPlayer(host, err).Play(commands);
}

}  // namespace slots::platform
