// The host on the game's real scenes, through a front-end that records what it is handed: the
// export reaches the download hook, the bet field and the controls are reported, the data
// folder's changes are signalled, the first scene hears the front-end's sound, and the game
// quits once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "account/Game.h"
#include "ads/AdManager.h"
#include "ads/RewardedVideoService.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Runtime.h"
#include "platform/host/GameHost.h"
#include "render/Canvas.h"
#include "storage/AtomicFile.h"
#include "storage/WriteQueue.h"
#include "support/SlowDisk.h"
#include "support/TempDir.h"

namespace slots::platform {
namespace {

namespace fs = std::filesystem;

// Keeps the clip names in the order they are played, so a test can tell whether a scene's sound
// came through this front-end.
class Speaker final : public engine::IAudioBackend {
 public:
  std::vector<std::string> played;
  void Play(const std::string& clip, bool, int) override { played.push_back(clip); }
  void Stop(int) override {}
  void SetMasterVolume(float) override {}
};

struct Offered {
  std::string file, type, bytes;
};

// Asks for everything a front-end can be told and keeps it.
class Recorder final : public Frontend {
 public:
  engine::IRenderBackend& canvas() override { return canvas_; }
  engine::IAudioBackend* audio() override { return &speaker; }
  [[nodiscard]] Needs needs() const override {
    Needs n;
    n.textField = n.narration = n.storage = true;
    return n;
  }
  void PlaceTextField(const TextFieldView& f) override { field = f; }
  void Download(const std::string& file, const std::string& type, const std::string& bytes) override {
    downloads.push_back({file, type, bytes});
  }
  void Say(const std::string& text) override { said.push_back(text); }
  void Controls(const std::vector<SpokenControl>& c) override {
    controls = c;
    // Counts hand-overs as well as keeping the latest list, since a repeat of an equal list would
    // otherwise go unnoticed.
    ++controlLists;
  }
  void StorageChanged() override { ++storageChanges; }

  Speaker speaker;
  TextFieldView field;
  std::vector<Offered> downloads;
  std::vector<std::string> said;
  std::vector<SpokenControl> controls;
  int controlLists = 0, storageChanges = 0;

 private:
  render::Canvas canvas_;
};

class Host : public ::testing::Test {
 protected:
  // Runs before each test, and is called again by the tests that loop over cases, so that each
  // case starts from an emptied folder and a reset account.
  void SetUp() override {
    dir_.Clear();
    detail::ResetAccountForTests();
    AdManager::IsRewarded = false;
    InstallAds(nullptr);
    options_.dataDir = dir_.string();
    options_.seed = 7;
    options_.locale = "en_US";
    options_.machinesDir = SLOTS_MACHINES_DIR;
  }
  void TearDown() override { engine::Application::SetDataDir(""); }
  // Steps the host by hand at a fixed 1/60 s, so scene time doesn't depend on how fast the test
  // runs.
  static void Frames(GameHost& host, int n) {
    for (int i = 0; i < n; ++i) host.Frame(1.0f / 60.0f);
  }
  // Press and release each get a frame of their own, so the scene steps once with the control held
  // and once after it is let go.
  static void Tap(GameHost& host, const char* name) {
    ASSERT_TRUE(host.input().PressObject(name)) << name;
    Frames(host, 1);
    ASSERT_TRUE(host.input().ReleaseObject(name)) << name;
    Frames(host, 1);
  }

  slots::testing::TempDir dir_{"host"};
  HostOptions options_;
  // Fixture members outlive a host made in a test body, which holds on to this front-end until it
  // is destroyed.
  Recorder page_;
};

TEST_F(Host, AnExportThatWroteTheLogIsOfferedAsADownloadAndOneThatFailedIsNot) {
  struct Case {
    const char* name;
    bool blocked;  // a folder stands where the log goes, so the export cannot write it
    std::size_t downloads;
  };
  for (const Case c : {Case{"written", false, 1}, Case{"not written", true, 0}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    // A directory under the log's own name makes the write fail without touching permissions or
    // the disk hooks.
    if (c.blocked) fs::create_directories(dir_ / "Saved_CSV.csv");
    // A recorder for each case, so the download of the first isn't counted in the second. It is
    // declared before the host and so destroyed after it.
    Recorder page;
    GameHost host(page, options_);
    ASSERT_TRUE(host.Start("Evening"));
    Frames(host, 2);
    Tap(host, "Export");
    // The log is offered once the writer has it on disk: a frame after the write is done.
    ASSERT_TRUE(slots::storage::Writes().Drain(std::chrono::seconds(10)));
    // Drain only waits for the writer; the host hands the file over during a frame, so one more is
    // needed before counting.
    Frames(host, 1);
    // Must stop the test on a mismatch, because the checks below read the first download.
    ASSERT_EQ(page.downloads.size(), c.downloads);
    if (c.downloads == 0) continue;
    EXPECT_EQ(page.downloads[0].file, "Saved_CSV.csv");
    EXPECT_EQ(page.downloads[0].type, "text/csv");
    EXPECT_FALSE(page.downloads[0].bytes.empty());
    EXPECT_GT(page.storageChanges, 0) << "the written log was not signalled";
  }
}

TEST_F(Host, TheBetFieldAndTheControlsReachTheFrontEndAsTheScenesChange) {
  GameHost host(page_, options_);
  ASSERT_TRUE(host.Start("Start"));
  Frames(host, 2);
  EXPECT_FALSE(page_.field.shown) << "the title has no field";
  // Baseline for the repeat check: two more frames with nothing changed must leave this count as
  // it is.
  const int lists = page_.controlLists;
  EXPECT_GT(lists, 0);
  Frames(host, 2);
  EXPECT_EQ(page_.controlLists, lists) << "an unchanged list was handed over again";

  ASSERT_TRUE(host.runtime().LoadScene("Evening"));
  Frames(host, 2);
  ASSERT_TRUE(page_.field.shown);
  EXPECT_GT(page_.field.rect.w, 0);
  EXPECT_FALSE(page_.field.text.empty());
  bool spin = false;
  // The name alone isn't enough: the control must also carry words to be spoken.
  for (const auto& c : page_.controls) spin = spin || (c.name == "Spin" && !c.spoken.empty());
  EXPECT_TRUE(spin) << "the machine's controls were not handed over";
  EXPECT_FALSE(page_.said.empty()) << "the arrival on the machine was not said";

  // A layer over the machine covers the field: the page must not let a tap focus it.
  Tap(host, "Settings");
  ASSERT_NE(host.runtime().Modal(), nullptr);
  EXPECT_FALSE(page_.field.shown) << "the field stays open beneath the settings";
  Tap(host, "SettingsDone");
  ASSERT_EQ(host.runtime().Modal(), nullptr);
  EXPECT_TRUE(page_.field.shown);
}

TEST_F(Host, TheFirstScenePlaysThroughTheFrontEndsSoundWhichGoesWithTheHost) {
  // Compared against whatever was installed before, so the test doesn't assume that there was no
  // backend.
  engine::IAudioBackend* before = engine::AudioListener::backend();
  {
    // The inner scope ends the host's life, letting the last check see what its destructor puts
    // back.
    GameHost host(page_, options_);
    // The same host is started again below, so a refused start must also leave it able to start.
    EXPECT_FALSE(host.Start("Nowhere"));
    EXPECT_EQ(engine::AudioListener::backend(), before) << "a refused start took the sound";
    ASSERT_TRUE(host.Start("Start"));
    EXPECT_EQ(engine::AudioListener::backend(), &page_.speaker);
    EXPECT_FALSE(page_.speaker.played.empty()) << "the first scene's music went nowhere";
  }
  EXPECT_EQ(engine::AudioListener::backend(), before);
}

TEST_F(Host, TheGameQuitsOnceWhateverEndsIt) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*end)(GameHost&);
  };
  const Case cases[] = {
      {"Quit, then the host goes", [](GameHost& h) { h.Quit(); }},
      {"the front-end's quit twice",
       [](GameHost& h) { h.OnLifecycle(Lifecycle::Quit), h.OnLifecycle(Lifecycle::Quit); }},
      {"only the host going", [](GameHost&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives outside the host's scope because the subscriber writes to it by reference, possibly
    // while the host is being destroyed.
    int quits = 0;
    {
      GameHost host(page_, options_);
      host.runtime().applicationQuitting.Subscribe([&quits] { ++quits; });
      ASSERT_TRUE(host.Start("Start"));
      Frames(host, 1);
      c.end(host);
    }
    // Read after the host is gone, so a quit raised by its destructor counts too. An explicit quit
    // followed by a second one from the destructor would give 2, and a destructor that raised none
    // would give 0 in the last case.
    EXPECT_EQ(quits, 1);
  }
}

TEST_F(Host, AStallIsSteppedAsOneShortFrameAndAnUnknownFirstSceneIsRefused) {
  GameHost host(page_, options_);
  EXPECT_FALSE(host.Start("Nowhere"));
  EXPECT_NE(UnknownSceneMessage("Nowhere").find("\"Nowhere\""), std::string::npos);
  ASSERT_TRUE(host.Start("Start"));
  const double t0 = host.runtime().time();
  host.Frame(5.0f);
  // Five seconds in one call advance the game by kMaxFrameSeconds only.
  EXPECT_FLOAT_EQ(static_cast<float>(host.runtime().time() - t0), GameHost::kMaxFrameSeconds);
  host.Frame(-1.0f);
  // Still measured from t0, so the same total shows that a negative step moved time neither
  // forward nor back.
  EXPECT_FLOAT_EQ(static_cast<float>(host.runtime().time() - t0), GameHost::kMaxFrameSeconds);
}

// Going to the background and quitting save the account and return only once it is on disk,
// however slow the disk is.
TEST_F(Host, BackgroundAndQuitWaitForTheWritesQueued) {
  for (const Lifecycle event : {Lifecycle::Background, Lifecycle::Quit}) {
    SCOPED_TRACE(event == Lifecycle::Quit ? "quit" : "background");
    SetUp();
    slots::testing::SlowDisk disk;
    storage::SetFileOpsForTests(&disk);
    {
      GameHost host(page_, options_);
      ASSERT_TRUE(host.Start("Evening"));
      Frames(host, 2);
      // Lets the writes from starting the scene finish before the log is cleared, so that those
      // recorded afterwards belong to the lifecycle event.
      ASSERT_TRUE(storage::Writes().Drain(std::chrono::seconds(10)));
      disk.Forget();
      disk.Hold(true);
      // The disk has to be released from another thread, since OnLifecycle is expected to block
      // this one until the writes are done.
      std::thread slow([&disk] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Noted before the hold is lifted, otherwise a write could get into the log ahead of it.
        disk.Note("released");
        disk.Hold(false);
      });
      host.OnLifecycle(event);
      // If the call came back without waiting, this would be noted during the 50 ms hold, ahead of
      // "released", and the order checked below would differ.
      disk.Note("returned");
      slow.join();
      ASSERT_TRUE(storage::Writes().Drain(std::chrono::seconds(10)));
      EXPECT_EQ(disk.Seen(), (std::vector<std::string>{"released", "written savedGame.gd",
                                                       "written savedGame.side", "returned"}));
    }
    // Done after the host's scope, so anything it writes while closing still goes through this
    // disk, and before the disk itself is destroyed at the end of the iteration.
    storage::SetFileOpsForTests(nullptr);
  }
}

}  // namespace
}  // namespace slots::platform
