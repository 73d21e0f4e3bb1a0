// The window front-end on SDL's offscreen driver: input from mouse, touch and keys reaches the
// scene's controls, through the letterbox, and the loop ends when the window closes.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "platform/host/GameHost.h"
#include "platform/input/Input.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlPlatform.h"
#include "render/Canvas.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

namespace slots::platform {
namespace {

// Pushes scripted SDL events at chosen frames, from inside the running loop.
class Driver : public engine::Component {
 public:
  std::vector<std::pair<long, SDL_Event>> script;
  long frames = 0;
  long raiseAt = -1;  // the frame at which the process signals itself
  int signal = 0;
  bool still = false;  // wants no frame of its own: the window sleeps until an event
  // It plays its script on every frame, as an animation runs on its own clock.
  [[nodiscard]] double NextFrameIn() const override { return still ? engine::kNoFrame : 0.0; }
  void Update() override {
    if (frames == raiseAt) std::raise(signal);
    for (auto [at, e] : script)
      if (at == frames) {
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) e.button.windowID = WindowId();
        if (e.type == SDL_MOUSEMOTION) e.motion.windowID = WindowId();
        SDL_PushEvent(&e);
      }
    ++frames;
  }
  static Uint32 WindowId() {
    for (Uint32 id = 1; id < 1000; ++id)
      if (SDL_GetWindowFromID(id)) return id;
    return 0;
  }
};

SDL_Event SdlKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  return e;
}
SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event MouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
SDL_Event Finger(Uint32 type, float nx, float ny) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 7;
  e.tfinger.x = nx;
  e.tfinger.y = ny;
  return e;
}
SDL_Event Text(const char* t) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, t, sizeof e.text.text);
  return e;
}
SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}
SDL_Event Of(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}
SDL_Event WindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

struct Counts {
  int spinDown = 0, spinUp = 0, back = 0, sound = 0, other = 0, screenshots = 0;
};

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (!DisplayAvailable()) GTEST_SKIP() << "no SDL video driver";
  }

  // The usual controls, and the driver that plays the script.
  void BuildTestScene(engine::Scene& s, std::vector<std::pair<long, SDL_Event>>& script, long raiseAt,
                      int signal) {
    auto button = [&](const char* name, engine::Rect r, int* down, int* up, int* click) {
      auto& o = s.CreateObject(name);
      o.rect = r;
      auto& b = o.AddComponent<engine::Button>();
      if (down) b.onPointerDown.push_back([down] { ++*down; });
      if (up) b.onPointerUp.push_back([up] { ++*up; });
      if (click) b.onClick.push_back([click] { ++*click; });
    };
    button("Spin", {500, 1100, 200, 150}, &counts.spinDown, &counts.spinUp, nullptr);
    button("Back", {0, 0, 100, 80}, nullptr, nullptr, &counts.back);
    button("Sound", {600, 0, 100, 80}, nullptr, nullptr, &counts.sound);
    button("Other", {100, 100, 200, 100}, nullptr, nullptr, &counts.other);
    auto& bet = s.CreateObject("Bet");
    bet.rect = {100, 600, 300, 80};
    bet_ = &bet.AddComponent<engine::InputField>();
    bet_->contentType = engine::InputField::ContentType::IntegerNumber;
    bet_->SetText("5");
    auto& d = s.CreateObject("Driver");
    driver_ = &d.AddComponent<Driver>();
    driver_->script = std::move(script);
    driver_->raiseAt = raiseAt;
    driver_->signal = signal;
    driver_->still = stillDriver_;
  }

  // Runs a scene with the usual controls in the window over a host; returns the driver's frame
  // count.
  long Run(std::vector<std::pair<long, SDL_Event>> script, int w = 720, int h = 1280, long maxFrames = 12,
           long raiseAt = -1, int signal = 0) {
    lifecycle.clear();
    HostOptions host;
    host.dataDir = dataDir_.string();
    host.seed = 1;
    host.screenshot = [this] { ++counts.screenshots; };
    host.scenes = [&](engine::Runtime& rt) {
      rt.applicationPaused.Subscribe(
          [this](bool paused) { lifecycle.push_back(paused ? "pause" : "resume"); });
      rt.applicationQuitting.Subscribe([this] { lifecycle.push_back("quit"); });
      rt.RegisterScene("Test", [&](engine::Scene& s) { BuildTestScene(s, script, raiseAt, signal); });
    };
    WindowOptions opt;
    opt.width = w;
    opt.height = h;
    opt.sound = false;
    opt.maxFrames = maxFrames;
    opt.keepInsideDisplay = false;  // the dummy display is smaller than some windows here
    SdlWindow window(opt);
    GameHost game(window, host);
    EXPECT_TRUE(game.Start("Test"));
    EXPECT_EQ(window.Run(game), 0);
    EXPECT_FALSE(window.pixels().Blank()) << "frames were rendered into the canvas";
    canvasW = window.pixels().width();
    canvasH = window.pixels().height();
    betText = bet_->text();
    betFocused = bet_->focused;
    return driver_->frames;
  }

  Counts counts;
  std::vector<std::string> lifecycle;  // what the runtime was told of the application's life
  std::string betText;
  bool betFocused = false;
  int canvasW = 0, canvasH = 0;
  engine::InputField* bet_ = nullptr;
  Driver* driver_ = nullptr;
  bool stillDriver_ = false;
  slots::testing::TempDir dataDir_{"sdl-platform"};
};

TEST_F(Window, KeysPressSpinEditTheBetAndTapButtons) {
  Run({{0, SdlKey(SDL_KEYDOWN, SDLK_SPACE)},
       {2, SdlKey(SDL_KEYUP, SDLK_SPACE)},
       {2, SdlKey(SDL_KEYDOWN, SDLK_1)},
       {2, SdlKey(SDL_KEYDOWN, SDLK_KP_2)},
       {3, SdlKey(SDL_KEYDOWN, SDLK_0)},
       {3, SdlKey(SDL_KEYDOWN, SDLK_BACKSPACE)},
       {4, SdlKey(SDL_KEYDOWN, SDLK_ESCAPE)},
       {4, SdlKey(SDL_KEYDOWN, SDLK_m)},
       {5, SdlKey(SDL_KEYUP, SDLK_ESCAPE)},
       {5, SdlKey(SDL_KEYUP, SDLK_m)},
       {5, SdlKey(SDL_KEYDOWN, SDLK_F12)},
       {5, SdlKey(SDL_KEYDOWN, SDLK_a)}});
  EXPECT_EQ(counts.spinDown, 1);
  EXPECT_EQ(counts.spinUp, 1);
  EXPECT_EQ(betText, "512");
  EXPECT_EQ(counts.back, 1);
  EXPECT_EQ(counts.sound, 1);
  EXPECT_EQ(counts.screenshots, 1);
  EXPECT_EQ(counts.other, 0);
}

TEST_F(Window, PointerReachesButtonsOnACanvasOfTheWindowsShape) {
  struct Case {
    const char* name;
    int w, h;
    int x, y;  // window point over "Other" (canvas 150, 150)
    int canvasW, canvasH;
  };
  // A window wider than tall gets the landscape canvas, of its own shape: no bars anywhere.
  for (const Case& k :
       {Case{"same size", 720, 1280, 150, 150, 720, 1280}, Case{"half size", 360, 640, 75, 75, 720, 1280},
        Case{"wider than tall", 1440, 1280, 169, 169, 1280, 1138}}) {
    SCOPED_TRACE(k.name);
    counts = {};
    Run({{0, Mouse(SDL_MOUSEBUTTONDOWN, k.x, k.y)},
         {1, Mouse(SDL_MOUSEBUTTONUP, k.x, k.y)},
         {2, Mouse(SDL_MOUSEBUTTONDOWN, 5, 5)},  // on "Back", or in the bar of the wide window
         {3, Mouse(SDL_MOUSEBUTTONUP, 5, 5)},
         {4, Finger(SDL_FINGERDOWN, static_cast<float>(k.x) / static_cast<float>(k.w),
                    static_cast<float>(k.y) / static_cast<float>(k.h))},
         {5, Finger(SDL_FINGERUP, static_cast<float>(k.x) / static_cast<float>(k.w),
                    static_cast<float>(k.y) / static_cast<float>(k.h))}},
        k.w, k.h);
    EXPECT_EQ(counts.other, 2) << "a click and a tap";
    EXPECT_EQ(counts.back, 1) << "a corner click is on Back";
    EXPECT_EQ(canvasW, k.canvasW);
    EXPECT_EQ(canvasH, k.canvasH);
  }
}

TEST(WindowPlace, TheWindowOpensInsideTheUsableAreaWithItsShape) {
  struct Case {
    const char* name;
    int w, h;
    WindowBox usable;
    WindowBox expected;
  };
  const std::vector<Case> cases{
      // The default portrait window on a 1280x720 screen with a 27-point panel at the top: shrunk
      // to fit under its 32-point title bar, never above the screen's top.
      {"tall window, short screen", 450, 800, {0, 27, 1280, 693}, {455, 59, 369, 657}},
      {"fits as it is", 450, 800, {0, 0, 1920, 1080}, {735, 154, 450, 800}},
      {"wide window, narrow screen", 2000, 1000, {100, 0, 1024, 768}, {104, 144, 1016, 508}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowBox b = PlaceWindow(c.w, c.h, c.usable, 32, 4);
    EXPECT_EQ(b.x, c.expected.x);
    EXPECT_EQ(b.y, c.expected.y);
    EXPECT_EQ(b.w, c.expected.w);
    EXPECT_EQ(b.h, c.expected.h);
    EXPECT_GE(b.y - 32, c.usable.y) << "the title bar is on the screen";
    EXPECT_LE(b.y + b.h, c.usable.y + c.usable.h);
    EXPECT_NEAR(static_cast<double>(b.w) / b.h, static_cast<double>(c.w) / c.h, 0.01);
  }
}

// A press acts only if it comes up over the button it began on: released elsewhere, or slid
// off on the way, it reaches no button at all; the mouse and a finger alike.
TEST_F(Window, APressActsOnlyWhenReleasedOverTheButtonItBeganOn) {
  struct Case {
    const char* name;
    std::vector<std::pair<long, SDL_Event>> events;
    int spinUp, other;
  };
  const Case kCases[] = {
      {"mouse down and up on spin",
       {{0, Mouse(SDL_MOUSEBUTTONDOWN, 600, 1150)}, {3, Mouse(SDL_MOUSEBUTTONUP, 610, 1160)}},
       1,
       0},
      {"mouse released over another button",
       {{0, Mouse(SDL_MOUSEBUTTONDOWN, 600, 1150)}, {3, Mouse(SDL_MOUSEBUTTONUP, 150, 150)}},
       0,
       0},
      {"mouse slid off and back",
       {{0, Mouse(SDL_MOUSEBUTTONDOWN, 600, 1150)},
        {1, MouseMotion(300, 900)},
        {2, MouseMotion(600, 1150)},
        {3, Mouse(SDL_MOUSEBUTTONUP, 600, 1150)}},
       0,
       0},
      {"finger slid off spin",
       {{0, Finger(SDL_FINGERDOWN, 600.0f / 720, 1150.0f / 1280)},
        {1, Finger(SDL_FINGERMOTION, 600.0f / 720, 900.0f / 1280)},
        {3, Finger(SDL_FINGERUP, 600.0f / 720, 900.0f / 1280)}},
       0,
       0},
      {"finger moved within spin",
       {{0, Finger(SDL_FINGERDOWN, 600.0f / 720, 1150.0f / 1280)},
        {1, Finger(SDL_FINGERMOTION, 650.0f / 720, 1200.0f / 1280)},
        {3, Finger(SDL_FINGERUP, 650.0f / 720, 1200.0f / 1280)}},
       1,
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    counts = {};
    Run(c.events);
    EXPECT_EQ(counts.spinDown, 1);
    EXPECT_EQ(counts.spinUp, c.spinUp);
    EXPECT_EQ(counts.other, c.other);
  }
}

TEST_F(Window, TappingTheFieldFocusesItForTyping) {
  Run({{0, Mouse(SDL_MOUSEBUTTONDOWN, 200, 640)},
       {0, Mouse(SDL_MOUSEBUTTONUP, 200, 640)},
       {1, Text("3")},
       {1, Text("x")},
       {2, SdlKey(SDL_KEYDOWN, SDLK_4)},  // arrives as text input while typing, so not twice
       {2, Text("4")}});
  EXPECT_TRUE(betFocused);
  EXPECT_EQ(betText, "34") << "the tap selected the whole bet; the letter was refused";

  Run({{0, Mouse(SDL_MOUSEBUTTONDOWN, 200, 640)}, {1, Mouse(SDL_MOUSEBUTTONDOWN, 400, 400)}, {2, Text("9")}});
  EXPECT_FALSE(betFocused) << "a tap elsewhere ends typing";
  EXPECT_EQ(betText, "5");
}

// The window opens at the size the player gave it (kept in the settings), not the default: a
// window left wider than tall opens in landscape.
TEST_F(Window, OpensAtTheSizeThePlayerLeftIt) {
  Settings kept;
  kept.windowWidth = 844;
  kept.windowHeight = 390;
  std::string error;
  ASSERT_TRUE(WriteSettings((dataDir_.path() / "settings.cfg").string(), kept, error)) << error;
  Run({}, 720, 1280, 3);
  EXPECT_EQ(canvasW, 1558);
  EXPECT_EQ(canvasH, 720);
  PlayerSettings::ResetForTests();
}

TEST_F(Window, ClosingTheWindowEndsTheLoop) {
  const long frames = Run({{2, Quit()}}, 720, 1280, 1000);
  EXPECT_LE(frames, 4);
}

// A scene where nothing moves is not stepped while no event comes: a close pushed from another
// thread a third of a second later finds the loop asleep after its first frames.
TEST_F(Window, AStillSceneSleepsUntilAnEventComes) {
  stillDriver_ = true;
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SDL_Event e = Quit();
    SDL_PushEvent(&e);
  });
  const long frames = Run({}, 720, 1280, 1000);
  closer.join();
  EXPECT_LE(frames, 3) << "a still scene is stepped only for its first frames";
}

TEST_F(Window, TheGameHearsOfTheBackgroundAndOfEveryWayTheWindowEnds) {
  struct Case {
    const char* name;
    std::vector<std::pair<long, SDL_Event>> events;
    int signal;  // raised at frame 6, 0: none
    std::vector<std::string> lifecycle;
  };
  const std::vector<std::string> kThereAndBack{"pause", "resume", "quit"};
  const Case kCases[] = {
      {"sent to the background and back, then quit",
       {{1, Of(SDL_APP_WILLENTERBACKGROUND)},
        {2, Of(SDL_APP_DIDENTERBACKGROUND)},
        {3, Of(SDL_APP_WILLENTERFOREGROUND)},
        {3, Of(SDL_APP_DIDENTERFOREGROUND)},
        {4, Quit()}},
       0,
       kThereAndBack},
      {"minimised and restored, then closed",
       {{1, WindowEvent(SDL_WINDOWEVENT_MINIMIZED)},
        {2, WindowEvent(SDL_WINDOWEVENT_RESTORED)},
        {4, WindowEvent(SDL_WINDOWEVENT_CLOSE)}},
       0,
       kThereAndBack},
      {"the app terminating", {{2, Of(SDL_APP_TERMINATING)}}, 0, {"quit"}},
      {"SIGTERM", {}, SIGTERM, {"quit"}},
      {"SIGINT", {}, SIGINT, {"quit"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const long frames = Run(c.events, 720, 1280, 1000, c.signal ? 6 : -1, c.signal);
    EXPECT_LE(frames, 8) << "the loop ended";
    EXPECT_EQ(lifecycle, c.lifecycle);
  }
  EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL) << "the window put the process's handler back";
}

// Scripts name keys as SDL does, and each name means the key the window gets for it, so the
// headless `key` command and the window accept the same keys.
TEST(SdlKeys, EveryKeyOfTheGameIsTheKeySdlNamesTheSame) {
  for (int i = 1; i <= static_cast<int>(Key::F12); ++i) {
    const Key k = static_cast<Key>(i);
    const std::string name(KeyName(k));
    const SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
    ASSERT_NE(code, SDLK_UNKNOWN) << name;
    EXPECT_EQ(KeyFromSdl(code), k) << name;
  }
  const std::pair<SDL_Keycode, Key> kPad[] = {{SDLK_KP_0, Key::Digit0},
                                              {SDLK_KP_5, Key::Digit5},
                                              {SDLK_KP_9, Key::Digit9},
                                              {SDLK_KP_ENTER, Key::Return}};
  for (const auto& [code, key] : kPad) EXPECT_EQ(KeyFromSdl(code), key) << SDL_GetKeyName(code);
  for (SDL_Keycode other : {SDLK_F13, SDLK_LSHIFT, SDLK_CAPSLOCK, SDLK_KP_PLUS})
    EXPECT_EQ(KeyFromSdl(other), Key::Unknown) << SDL_GetKeyName(other);
}

TEST(SdlAudio, PlaysClipsOnTheHintedChannelsAndMuteSilencesAll) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  engine::Debug::Clear();
  SdlAudio audio;
  if (!audio.open()) GTEST_SKIP() << "no audio driver, not even the dummy one";
  audio.Play("bgm_menu", true, 8);
  audio.Play("spin", false, 3 + SdlAudio::kChannels);  // hints wrap onto the channels
  EXPECT_TRUE(Mix_Playing(8));
  EXPECT_TRUE(Mix_Playing(3));
  EXPECT_EQ(Mix_Volume(8, -1), MIX_MAX_VOLUME);

  audio.SetMasterVolume(0.0f);
  EXPECT_EQ(Mix_Volume(8, -1), 0) << "mute silences the music too";
  EXPECT_EQ(Mix_Volume(3, -1), 0);
  audio.Play("win", false, 5);
  EXPECT_EQ(Mix_Volume(5, -1), 0) << "a sound started while muted stays silent";
  audio.SetMasterVolume(0.5f);
  EXPECT_EQ(Mix_Volume(8, -1), MIX_MAX_VOLUME / 2);

  audio.Stop(3);
  EXPECT_FALSE(Mix_Playing(3));
  EXPECT_TRUE(Mix_Playing(8));

  audio.Play("no such clip", false, 11);
  EXPECT_FALSE(Mix_Playing(11));
  EXPECT_TRUE(engine::Debug::Contains("no sound named no such clip"));
}

}  // namespace
}  // namespace slots::platform
