// The runtime's lifecycle order, scene switching, routines and input delivery.
#include "engine/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/UI.h"

namespace {

using engine::Component;
using engine::Runtime;
using engine::Scene;

// Steps a Runtime by hand and compares what its components and handlers log with the exact order
// expected. A scene is registered as a function that builds it, LoadScene runs that function, and
// Step then runs one frame of the given length. The lifecycle tests share this one log, which the
// fixture empties before a test, while the routine and button tests keep a log of their own. The
// last test feeds text to an input field and compares the text held and the refusals counted.
std::vector<std::string> g_calls;

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag_ + ".Start"); }
  void Update() override { g_calls.push_back(tag_ + ".Update"); }
  void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }

 private:
  std::string tag_;
};

// A component that starts a routine logging before and after a wait.
class Waiter : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  // Runs the routine up to its wait before returning, so the "before" entry is in the log at once.
  // A call made while an earlier wait is pending adds another routine under the same name and does
  // not replace it. The log pointer must be set first, as the routine writes through it without a
  // check.
  void Begin(const std::string& tag, float seconds) { StartCoroutine("Wait", Wait(tag, seconds)); }

 private:
  // The tag is taken by value because the coroutine keeps its own copy across the wait; a
  // reference would outlive the temporary string that a call such as Begin("first", 1.0f) passes.
  engine::Routine Wait(std::string tag, float seconds) {
    log->push_back(tag + ".before");
    co_await engine::WaitForSeconds{seconds};
    log->push_back(tag + ".after@" + std::to_string(engine::Time::frameCount()));
  }
};

void TwoRecorders(Scene& s) {
  s.CreateObject("a").AddComponent<Recorder>("A");
  s.CreateObject("b").AddComponent<Recorder>("B");
}

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  Runtime rt;
};

TEST_F(RuntimeTest, LoadRunsAwakeAndEnableForAllThenNotifiesThenStartBeforeFirstUpdate) {
  rt.RegisterScene("One", TwoRecorders);
  rt.sceneLoaded.Subscribe([](const Scene& s, engine::LoadSceneMode m) {
    g_calls.push_back("loaded:" + s.name() + ":" + engine::ToString(m));
  });
  ASSERT_TRUE(rt.LoadScene("One"));
  rt.Step(1.0f / 60);
  rt.Step(1.0f / 60);
  // Awake and OnEnable run as a pair for one component before the next gets its turn, whereas
  // Start runs for both before either gets Update. The second Step adds updates alone, as Start
  // runs once.
  const std::vector<std::string> expected{"A.Awake",           "A.OnEnable", "B.Awake", "B.OnEnable",
                                          "loaded:One:Single", "A.Start",    "B.Start", "A.Update",
                                          "B.Update",          "A.Update",   "B.Update"};
  EXPECT_EQ(g_calls, expected);
}

TEST_F(RuntimeTest, SwitchDisablesThenDestroysOldSceneBeforeBuildingNew) {
  rt.RegisterScene("One", TwoRecorders);
  rt.RegisterScene("Two", [](Scene& s) { s.CreateObject("c").AddComponent<Recorder>("C"); });
  rt.LoadScene("One");
  rt.Step(0.1f);
  g_calls.clear();
  rt.LoadScene("Two");
  // Both components are disabled before either is destroyed, and C has no Start because no frame
  // follows the load.
  const std::vector<std::string> expected{"A.OnDisable", "B.OnDisable", "A.OnDestroy",
                                          "B.OnDestroy", "C.Awake",     "C.OnEnable"};
  EXPECT_EQ(g_calls, expected);
  EXPECT_EQ(rt.ActiveScene()->name(), "Two");
}

class Loader : public Component {
 public:
  void Update() override {
    g_calls.push_back("Loader.Update");
    // Inside a frame this records a request and returns, so the other component still gets its
    // Update. It is asked for once, as the switch after the frame destroys this component.
    engine::SceneManager::LoadScene("Two");
  }
};

TEST_F(RuntimeTest, LoadRequestedDuringFrameHappensAfterTheFrame) {
  rt.RegisterScene("One", [](Scene& s) {
    s.CreateObject("l").AddComponent<Loader>();
    s.CreateObject("a").AddComponent<Recorder>("A");
  });
  rt.RegisterScene("Two", [](Scene& s) { s.CreateObject("c").AddComponent<Recorder>("C"); });
  rt.LoadScene("One");
  g_calls.clear();
  rt.Step(0.1f);
  // No Step ran before the log was cleared, so A.Start opens the list. A.Update follows
  // Loader.Update although the load was already requested, and C gets no Start until the next
  // frame.
  const std::vector<std::string> expected{"A.Start",     "Loader.Update", "A.Update",  "A.OnDisable",
                                          "A.OnDestroy", "C.Awake",       "C.OnEnable"};
  EXPECT_EQ(g_calls, expected);
  EXPECT_EQ(rt.sceneFrames(), 0) << "the new scene has not started: it shows nothing of its own yet";
  rt.Step(0.1f);
  EXPECT_EQ(rt.sceneFrames(), 1);
}

TEST_F(RuntimeTest, GameCodeLoadBetweenFramesWaitsForTheNextStep) {
  rt.RegisterScene("One", TwoRecorders);
  rt.RegisterScene("Two", [](Scene& s) { s.CreateObject("c").AddComponent<Recorder>("C"); });
  rt.LoadScene("One");
  // Unlike rt.LoadScene, which switches at once, this returns true for a request that is still
  // pending.
  ASSERT_TRUE(engine::SceneManager::LoadScene("Two"));
  EXPECT_EQ(rt.ActiveScene()->name(), "One");  // its caller may still be running
  rt.Step(0.1f);
  EXPECT_EQ(rt.ActiveScene()->name(), "Two");
  EXPECT_EQ(g_calls.back(), "C.Update");
  EXPECT_EQ(rt.sceneFrames(), 1) << "loaded at the start of the frame, started and updated in it";
}

TEST_F(RuntimeTest, UnknownSceneIsRefused) {
  EXPECT_FALSE(rt.LoadScene("Nowhere"));
  EXPECT_EQ(rt.ActiveScene(), nullptr);
}

TEST_F(RuntimeTest, RoutineResumesAfterItsWaitAndTwoStartsRunIndependently) {
  std::vector<std::string> log;
  Waiter* w = nullptr;
  rt.RegisterScene("One", [&](Scene& s) {
    w = &s.CreateObject("w").AddComponent<Waiter>();
    w->log = &log;
  });
  rt.LoadScene("One");
  rt.Step(0.25f);  // frame 1
  w->Begin("first", 1.0f);
  rt.Step(0.25f);  // frame 2
  w->Begin("second", 0.5f);
  for (int i = 0; i < 6; ++i) rt.Step(0.25f);  // frames 3..8
  // The first waits 1.0 s from after frame 1: frames 2 to 5 give 4 x 0.25 s, so it resumes in
  // frame 5. The second waits 0.5 s from after frame 2: frames 3 and 4 are enough, so it resumes
  // in frame 4, ahead of the first. Quarter seconds are exact in binary, so no rounding can shift
  // the frame.
  const std::vector<std::string> expected{"first.before", "second.before", "second.after@4", "first.after@5"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(w->RunningRoutines(), 0u);
}

TEST_F(RuntimeTest, RoutineOfDestroyedComponentNeverResumes) {
  std::vector<std::string> log;
  Waiter* w = nullptr;
  rt.RegisterScene("One", [&](Scene& s) {
    w = &s.CreateObject("w").AddComponent<Waiter>();
    w->log = &log;
  });
  rt.RegisterScene("Two", [](Scene&) {});
  rt.LoadScene("One");
  rt.Step(0.1f);
  w->Begin("r", 0.5f);
  // Destroys the component while its routine is waiting; w dangles from here on and must not be
  // used again.
  rt.LoadScene("Two");
  // Twenty frames of 0.1 s make 2 s, well beyond the 0.5 s wait, so a routine still alive would
  // have logged its second entry.
  for (int i = 0; i < 20; ++i) rt.Step(0.1f);
  EXPECT_EQ(log, std::vector<std::string>{"r.before"});
}

TEST_F(RuntimeTest, RoutineStartedInAFrameFirstCountsTheNextFrame) {
  std::vector<std::string> log;
  class Starter : public Waiter {
   public:
    void Update() override {
      // The check of the frame number starts the routine once; without it each Update would start
      // another.
      if (engine::Time::frameCount() == 1) Begin("u", 0.1f);
    }
  };
  rt.RegisterScene("One", [&](Scene& s) { s.CreateObject("w").AddComponent<Starter>().log = &log; });
  rt.LoadScene("One");
  rt.Step(0.1f);  // frame 1 starts the routine: its own frame does not count
  EXPECT_EQ(log, std::vector<std::string>{"u.before"});
  rt.Step(0.1f);  // frame 2: 0.1 s elapsed
  EXPECT_EQ(log.back(), "u.after@2");
}

TEST_F(RuntimeTest, PointerEventsReachButtonsAtTheNextFrameAndClickNeedsDownThenUp) {
  std::vector<std::string> log;
  engine::GameObject* obj = nullptr;
  rt.RegisterScene("One", [&](Scene& s) {
    obj = &s.CreateObject("Spin");
    obj->rect = {10, 10, 100, 50};
    auto& b = obj->AddComponent<engine::Button>();
    b.onPointerDown.push_back([&] { log.push_back("down"); });
    b.onPointerUp.push_back([&] { log.push_back("up"); });
    b.onClick.push_back([&] { log.push_back("click"); });
  });
  rt.LoadScene("One");
  rt.QueuePointerUp(*obj);  // an up without a down is neither a release nor a click
  rt.QueuePointerDown(*obj);
  EXPECT_TRUE(log.empty());
  rt.Step(0.1f);
  rt.QueuePointerUp(*obj);
  rt.Step(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
  // Both points have y 20, inside the rect, so x decides: 20 is within it and 200 is past its
  // right edge.
  EXPECT_EQ(rt.HitTest({20, 20}), obj);
  EXPECT_EQ(rt.HitTest({200, 20}), nullptr);
}

// Wants every frame, as an animation does.
class Spinner : public Component {
 public:
  [[nodiscard]] double NextFrameIn() const override { return 0.0; }
};

TEST_F(RuntimeTest, SmoothedDeltaEqualsAFixedDeltaAndFollowsChanges) {
  rt.RegisterScene("One", [](Scene& s) { s.CreateObject("spinner").AddComponent<Spinner>(); });
  rt.LoadScene("One");
  for (int i = 0; i < 5; ++i) rt.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(rt.smoothDeltaTime(), 1.0f / 60);
  // A single long frame pulls the smoothed value part of the way, so it lies strictly between 1/60
  // and 0.5, while deltaTime reports the raw 0.5.
  rt.Step(0.5f);
  EXPECT_GT(rt.smoothDeltaTime(), 1.0f / 60);
  EXPECT_LT(rt.smoothDeltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(rt.deltaTime(), 0.5f);
}

TEST_F(RuntimeTest, ComponentAddedToALiveSceneIsAwakenedAtOnce) {
  rt.RegisterScene("One", [](Scene&) {});
  rt.LoadScene("One");
  // The scene is already live, so Awake and OnEnable run within AddComponent; Start and Update
  // wait for the Step.
  rt.ActiveScene()->CreateObject("late").AddComponent<Recorder>("L");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"L.Awake", "L.OnEnable"}));
  rt.Step(0.1f);
  EXPECT_EQ(g_calls.back(), "L.Update");
}

// An integer field holds what was typed only when it is a whole number as written: anything
// else is refused whole and the field keeps its text (never "1.5" -> "15"); digits of any
// script are the digits they are.
TEST(InputFieldTest, IntegerFieldTakesDigitsOfAnyScriptAndRefusesAnythingElseWhole) {
  engine::Runtime rt;
  engine::InputField* f = nullptr;
  int refusals = 0;
  rt.RegisterScene("One", [&](Scene& s) {
    f = &s.CreateObject("Bet").AddComponent<engine::InputField>();
    f->contentType = engine::InputField::ContentType::IntegerNumber;
    f->characterLimit = 9;
    f->onRefused.push_back([&] { ++refusals; });
  });
  rt.LoadScene("One");
  struct Case {
    const char* typed;
    const char* held;  // the field's text afterwards, starting from "77"
    bool refused;
  };
  const Case kCases[] = {
      {"10000", "10000", false},
      {"", "", false},
      {"-5", "77", true},
      {"1.5", "77", true},
      {"5e3", "77", true},
      {" 12a3 ", "77", true},
      {"1234567890123", "77", true},  // longer than the limit: not cut to its first digits
      {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", "123", false},  // full-width
      {"\xD9\xA2\xD9\xA5\xD9\xA0", "250", false},              // Arabic-Indic
      {"\xDB\xB4\xE0\xA5\xAA", "44", false},                   // extended Arabic-Indic, Devanagari
      {"\xE2\x85\xA0", "77", true},                            // Roman numeral one: a number, no digit
      {"\xC2\xB2", "77", true},                                // superscript two: no decimal digit
      {"\xFF", "77", true},                                    // not UTF-8
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    (void)f->SetText("77");
    // Reset after the starting text is set, so the count covers the case's own SetText alone.
    refusals = 0;
    EXPECT_EQ(f->SetText(c.typed), !c.refused);
    EXPECT_EQ(f->text(), c.held);
    EXPECT_EQ(refusals, c.refused ? 1 : 0);
  }
  // A check of its own (a bet in range) refuses the same way.
  f->accepts = [](const std::string& t) { return t != "0"; };
  (void)f->SetText("12");
  // Zero is a whole number and passes the content type; the accepts check is what refuses it, and
  // 12 stays.
  EXPECT_FALSE(f->SetText("0"));
  EXPECT_EQ(f->text(), "12");
  // Escape's way back: the text as it was when the editing began.
  f->BeginEdit();
  (void)f->SetText("345");
  // BeginEdit remembered 12 and 345 was taken, so cancelling has a real change to undo and brings
  // 12 back.
  f->CancelEdit();
  EXPECT_EQ(f->text(), "12");
}

}  // namespace
