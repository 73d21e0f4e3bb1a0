// Rewarded videos through the demo service: set-up and loading, the credit rule and its label,
// early close, failed loads, and handlers of components that are gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "account/Game.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "ads/DemoRewardedVideo.h"
#include "engine/Application.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "support/TempDir.h"

namespace slots {
namespace {

// Steps a simulated engine runtime with ad managers in it and checks the balance, labels and log
// lines they leave behind. One process-wide service supplies the videos, a scene builds the
// managers and their labels, and each step moves both on by a quarter second, so no test waits in
// real time. Install the wanted service before the scene takes its first step, because that is
// when a manager sets itself up. A quarter second is exact in binary, so summed times do not
// drift. The last two tests use the settings and the demo service without a scene.
constexpr float kDt = 0.25f;

const char* const kLoaded = "HandleRewardBasedVideoLoaded event received";
const char* const kOpened = "HandleRewardBasedVideoOpened event received";
const char* const kStarted = "HandleRewardBasedVideoStarted event received";
const char* const kClosed = "HandleRewardBasedVideoClosed event received";
const char* const kLeft = "HandleRewardBasedVideoLeftApplication event received";

// Matches only at the start of a line, so a handler's name alone counts its lines whatever amount
// or message follows. Each comparison adds 0 or 1.
int Count(const std::string& prefix) {
  int n = 0;
  for (const auto& l : engine::Debug::Lines()) n += l.rfind(prefix, 0) == 0;
  return n;
}

class Ads : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is set before anything touches the account, so the saves made by credits land in
    // this test's own directory.
    engine::Application::SetDataDir(dir_.string());
    RunAdsEveryFrame(rt_);
    Begin(AdSettings{});
  }
  void TearDown() override {
    // The service is process-wide and would otherwise stay installed for the next test.
    InstallAds(nullptr);
    engine::Application::SetDataDir("");
  }

  // A fresh process: account, flag, log, culture, and a demo service with these settings.
  void Begin(AdSettings settings) {
    detail::ResetAccountForTests();
    AdManager::IsRewarded = false;
    engine::Debug::Clear();
    // The labels are expected with US grouping, as in 2,468, so the culture is pinned rather than
    // taken from the machine.
    engine::Culture::SetCurrent("en_US");
    // The process-wide settings and the demo service get the same values, so a test changes both
    // through one call.
    SetAdSettings(settings);
    demo_ = std::make_shared<DemoRewardedVideoService>(settings);
    InstallAds(demo_);
  }
  // A scene holding `managers` AdManagers, each with its own label.
  void Register(const std::string& name, int managers = 1) {
    rt_.RegisterScene(name, [this, managers](engine::Scene& s) {
      // This runs when the scene is built, not when it is registered. The old pointers belong to
      // the scene being left, so they are dropped before new ones are added.
      managers_.clear();
      labels_.clear();
      for (int i = 0; i < managers; ++i) {
        auto& o = s.CreateObject("Ads" + std::to_string(i));
        labels_.push_back(&o.AddComponent<engine::Text>());
        managers_.push_back(&o.AddComponent<AdManager>());
        managers_.back()->_rewardText = labels_.back();
      }
    });
  }
  void Enter(const std::string& name, int managers = 1) {
    Register(name, managers);
    rt_.LoadScene(name);
  }
  void Seconds(float s) {
    // Time passes in whole frames and is rounded up: 1.5 takes six steps, 0.3 would take two.
    for (float t = 0; t < s; t += kDt) rt_.Step(kDt);
  }
  // Shows the loaded video and plays it to its end.
  void Watch() {
    managers_[0]->ShowAd();
    // The extra frame leaves room for the closing events: with the default five seconds this makes
    // 21 steps.
    Seconds(demo_->settings().videoSeconds + kDt);
  }

  engine::Runtime rt_;
  slots::testing::TempDir dir_{"ads"};
  std::shared_ptr<DemoRewardedVideoService> demo_;
  // Neither list owns its objects; they point into the scene entered last, index for index.
  std::vector<AdManager*> managers_;
  std::vector<engine::Text*> labels_;
};

TEST_F(Ads, SetUpInitialisesAndLoadsAVideoAfterTheDelay) {
  Enter("Evening");
  EXPECT_FALSE(demo_->initialized());  // set-up runs before the first frame, not on creation
  rt_.Step(kDt);
  EXPECT_TRUE(demo_->initialized());
  EXPECT_TRUE(demo_->loading());
  // The load began in the first step. It is still running half a second later and done after a
  // full second, so the two checks enclose the delay.
  Seconds(0.5f);
  EXPECT_FALSE(demo_->Instance().IsLoaded());
  EXPECT_EQ(Count(kLoaded), 0);
  Seconds(0.5f);
  EXPECT_TRUE(demo_->Instance().IsLoaded());
  EXPECT_EQ(Count(kLoaded), 1);
}

TEST_F(Ads, AWatchedVideoRaisesItsEventsInOrderAndLoadsTheNext) {
  Enter("Evening");
  Seconds(1.5f);
  // Drops the line about the loaded video, so the list compared below holds only what this showing
  // raised.
  engine::Debug::Clear();
  managers_[0]->ShowAd();
  EXPECT_EQ(Count(kOpened), 0);  // events reach the handlers in the frame, not inside Show
  rt_.Step(kDt);
  EXPECT_EQ(demo_->Video().playing, true);
  // The frame that opens the video also plays its first quarter second: 5 - 0.25 = 4.75.
  EXPECT_FLOAT_EQ(demo_->Video().secondsLeft, 4.75f);
  Seconds(5.0f);
  EXPECT_FALSE(demo_->Video().playing);
  // Comparing the whole log checks the order and also rules out repeated or unexpected lines.
  EXPECT_EQ(
      engine::Debug::Lines(),
      (std::vector<std::string>{kOpened, kStarted,
                                "HandleRewardBasedVideoRewarded event received for 50000 chips", kClosed}));
  EXPECT_TRUE(demo_->loading());  // the close asked for a fresh video
  Seconds(1.25f);
  EXPECT_TRUE(demo_->Instance().IsLoaded());
}

// The gain is the amount times the level, with levels below 1 counting as 1, rounded to whole
// chips. The label shows that gain, while the logged text keeps the amount as the service sent it:
// 2.5 at level 3 gives 7.5, so 8 is credited and "2.5 chips" is logged.
struct CreditCase {
  const char* name;
  std::int32_t level;
  double amount;
  float gain;
  const char* label;
  const char* logged;
};

class Credit : public Ads, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(Credit, ScalesByLevelFromOneAndShowsTheCredit) {
  const CreditCase& c = GetParam();
  AdSettings s;
  s.rewardAmount = c.amount;
  // Begin resets the account, so it has to come before the level and balance are set.
  Begin(s);
  Level& lv = Game::current().lv;
  lv.lv_current = c.level;
  lv.balance = 1000.0f;
  const float totalWon = lv.totalWon, bets = lv.betsCount;
  const std::int32_t exp = lv.exp_current;
  Enter("Evening");
  Seconds(1.5f);
  Watch();
  // Exact comparison works here because these sums are small whole numbers, which a float holds
  // without rounding.
  EXPECT_EQ(lv.balance, 1000.0f + c.gain);
  EXPECT_EQ(labels_[0]->text, c.label);
  EXPECT_TRUE(
      engine::Debug::Contains(std::string("HandleRewardBasedVideoRewarded event received for ") + c.logged));
  EXPECT_TRUE(AdManager::IsRewarded);
  EXPECT_EQ(lv.lv_current, c.level);  // only the balance changes
  EXPECT_EQ(lv.exp_current, exp);
  EXPECT_EQ(lv.totalWon, totalWon);
  EXPECT_EQ(lv.betsCount, bets);
}

INSTANTIATE_TEST_SUITE_P(
    Rewards, Credit,
    ::testing::Values(CreditCase{"level_0_counts_as_one", 0, 50, 50.0f, "Reward:  50", "50 chips"},
                      CreditCase{"level_4_gives_four_times", 4, 50, 200.0f, "Reward:  200", "50 chips"},
                      CreditCase{"grouped_thousands", 2, 1234, 2468.0f, "Reward:  2,468", "1234 chips"},
                      // The balance takes whole chips: the credit its label shows.
                      CreditCase{"half_rounds_away_from_zero", 0, 12.5, 13.0f, "Reward:  13", "12.5 chips"},
                      CreditCase{"negative_level_counts_as_one", -1, 10, 10.0f, "Reward:  10", "10 chips"},
                      CreditCase{"fractional_amount", 3, 2.5, 8.0f, "Reward:  8", "2.5 chips"}),
    [](const auto& p) { return std::string(p.param.name); });

// A reward the float balance cannot hold is refused, so the account stays one every save takes.
TEST_F(Ads, ARewardTooLargeForTheBalanceIsNotCredited) {
  // Each amount fails differently: 1e300 is beyond a float by itself, 3e38 fits until level 50
  // makes it 1.5e40, and NaN is no amount at all.
  for (const double amount : {1e300, 3e38, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(amount);
    AdSettings s;
    s.rewardAmount = amount;
    Begin(s);
    Game::current().lv.lv_current = 50;
    Game::current().lv.balance = 1000.0f;
    Enter("Evening");
    // A marker text, so that a refused reward that still wrote to the label would show.
    labels_[0]->text = "before";
    Seconds(1.5f);
    Watch();
    EXPECT_EQ(Game::current().lv.balance, 1000.0f);
    EXPECT_EQ(labels_[0]->text, "before");
    EXPECT_FALSE(AdManager::IsRewarded);
    EXPECT_EQ(Count("AdManager: a reward of "), 1);
    EXPECT_TRUE(SaveLoad::Save());
  }
}

TEST_F(Ads, ACreditSurvivesTheReloadOnEnteringTheNextScene) {
  Game::current().lv.balance = 1000.0f;
  Enter("Evening");
  Seconds(1.5f);
  Watch();
  ASSERT_EQ(Game::current().lv.balance, 51000.0f);
  // Load replaces the account in memory with the saved one, so the credit is still there only if
  // it was saved when it was given.
  SaveLoad::Load();  // what arriving in the selection or a machine does
  EXPECT_TRUE(SaveLoad::loaded);
  EXPECT_EQ(Game::current().lv.balance, 51000.0f);
}

TEST_F(Ads, TwoRewardsBothReachTheBalance) {
  Game::current().lv.lv_current = 1;
  Game::current().lv.balance = 0;
  Enter("Night");
  Seconds(1.5f);
  Watch();
  // The close of the first video asked for another one; this gives it time to load before it is
  // shown.
  Seconds(1.25f);
  Watch();
  EXPECT_EQ(Game::current().lv.balance, 100000.0f);
  EXPECT_EQ(Count("HandleRewardBasedVideoRewarded"), 2);
  EXPECT_TRUE(AdManager::IsRewarded);
}

TEST_F(Ads, ShowBeforeAVideoHasLoadedDoesNothing) {
  Enter("Evening");
  rt_.Step(kDt);
  // Called while the first load is still under way. The request must not be remembered either, or
  // the video would open once loading ends.
  managers_[0]->ShowAd();
  Seconds(1.0f);
  EXPECT_FALSE(demo_->Video().playing);
  EXPECT_EQ(Count(kOpened), 0);
  EXPECT_TRUE(demo_->Instance().IsLoaded());  // the pending load was left alone
}

TEST_F(Ads, ClosingEarlyGivesNoRewardAndLoadsAgain) {
  Game::current().lv.balance = 1000.0f;
  Enter("Evening");
  labels_[0]->text = "before";
  Seconds(1.5f);
  managers_[0]->ShowAd();
  // Two of the five seconds are played before the close, so the reward is not yet due.
  Seconds(2.0f);
  demo_->Close();
  Seconds(0.5f);
  EXPECT_FALSE(demo_->Video().playing);
  EXPECT_EQ(Count(kClosed), 1);
  EXPECT_EQ(Count("HandleRewardBasedVideoRewarded"), 0);
  EXPECT_EQ(Game::current().lv.balance, 1000.0f);
  EXPECT_EQ(labels_[0]->text, "before");
  EXPECT_FALSE(AdManager::IsRewarded);
  // Longer than the three seconds that were left, so a reward still scheduled would have turned up
  // by now.
  Seconds(5.0f);  // nothing more comes from the closed video
  EXPECT_EQ(Count("HandleRewardBasedVideoRewarded"), 0);
  EXPECT_TRUE(demo_->Instance().IsLoaded());
}

TEST_F(Ads, LeavingThroughTheVideoIsReported) {
  Enter("Evening");
  Seconds(1.5f);
  managers_[0]->ShowAd();
  rt_.Step(kDt);
  // Like the other events, this one reaches the handler in the next frame, hence the step after
  // it.
  demo_->LeaveApplication();
  rt_.Step(kDt);
  EXPECT_EQ(Count(kLeft), 1);
}

TEST_F(Ads, AFailedLoadIsToldOnTheLabelAndTriedAgainAfterAWhile) {
  AdSettings s;
  s.failLoad = true;
  s.failMessage = "Network unreachable";
  Begin(s);
  Enter("Evening");
  labels_[0]->text = "Watch a video for chips";
  Seconds(1.5f);
  EXPECT_EQ(engine::Debug::Lines(),
            std::vector<std::string>{
                "HandleRewardBasedVideoFailedToLoad event received with message: Network unreachable"});
  EXPECT_EQ(labels_[0]->text, "No video available now");
  managers_[0]->ShowAd();
  rt_.Step(kDt);
  EXPECT_EQ(Count(kOpened), 0);
  // No new load until the wait is over, then one.
  Seconds(AdManager::kRetrySeconds - 1.0f);
  // The two checks sit on either side of the end of the wait: the time since the failure is still
  // short of kRetrySeconds here and past it 0.75 seconds later.
  EXPECT_FALSE(demo_->loading());
  Seconds(0.75f);
  EXPECT_TRUE(demo_->loading());
  Seconds(1.25f);
  EXPECT_EQ(Count("HandleRewardBasedVideoFailedToLoad"), 2);
  EXPECT_EQ(labels_[0]->text, "No video available now");
}

// A service that fails its first loads, then serves videos that pay.
class FlakyService final : public RewardedVideoService {
 public:
  // The video is handed a reference to a service still being constructed. That works because its
  // constructor only stores the reference.
  explicit FlakyService(int failures) : video_(*this, failures) {}
  void Initialize(const std::string&) override {}
  [[nodiscard]] RewardBasedVideoAd& Instance() override { return video_; }

 private:
  class Video final : public RewardBasedVideoAd {
   public:
    Video(FlakyService& owner, int failures) : owner_(owner), failures_(failures) {}
    void LoadAd(const AdRequest&, const std::string&) override {
      if (failures_ > 0) {
        --failures_;
        // Posting puts the event off until the service delivers it, so a manager's handler does
        // not run inside its own call to LoadAd.
        owner_.Post([this] { OnAdFailedToLoad.Invoke(*this, AdFailedToLoadEventArgs{"No fill"}); });
        return;
      }
      // Set at once while the event follows later, so IsLoaded can be true before the handlers
      // hear of it.
      loaded_ = true;
      owner_.Post([this] { OnAdLoaded.Invoke(*this); });
    }
    [[nodiscard]] bool IsLoaded() const override { return loaded_; }
    void Show() override {
      // A showing uses up the video, so another load is needed before the next. The reward is
      // posted ahead of the close, so it is credited before the close handler runs.
      loaded_ = false;
      owner_.Post([this] { OnAdRewarded.Invoke(*this, Reward{"chips", 10, NewRewardId()}); });
      owner_.Post([this] { OnAdClosed.Invoke(*this); });
    }

   private:
    FlakyService& owner_;
    int failures_;
    bool loaded_ = false;
  };
  Video video_;
};

TEST_F(Ads, AServiceThatRecoversServesVideosAgainAndTheLabelSaysSo) {
  // Takes the place of the demo service installed by SetUp, and does so before the scene exists,
  // so the manager deals only with this one.
  InstallAds(std::make_shared<FlakyService>(2));
  Game::current().lv.balance = 0;
  Enter("Evening");
  labels_[0]->text = "Watch a video for chips";
  // This service has no loading delay, so the first failure is on the label within a few frames.
  Seconds(0.5f);
  EXPECT_EQ(labels_[0]->text, "No video available now");
  Seconds(AdManager::kRetrySeconds);  // the second load fails too
  EXPECT_EQ(labels_[0]->text, "No video available now");
  EXPECT_EQ(Count("HandleRewardBasedVideoFailedToLoad"), 2);
  Seconds(AdManager::kRetrySeconds);  // the third one loads
  EXPECT_EQ(Count(kLoaded), 1);
  // The text from before the first failure returns. Two failures in a row must not make the
  // manager remember its own "No video available now" as the text to restore.
  EXPECT_EQ(labels_[0]->text, "Watch a video for chips");
  managers_[0]->ShowAd();
  Seconds(0.5f);
  EXPECT_EQ(Game::current().lv.balance, 10.0f);
  EXPECT_EQ(labels_[0]->text, "Reward:  10");
}

TEST_F(Ads, HandlersOfALeftSceneNeverRunAndARewardCountsOnce) {
  Game::current().lv.balance = 0;
  Enter("Evening");
  Seconds(1.5f);
  Enter("Night");  // a second manager subscribes to the same process-wide video
  Seconds(1.5f);
  // One subscriber means that the manager of the scene just left has taken its handler off the
  // shared video; two would credit the reward twice.
  EXPECT_EQ(demo_->Instance().OnAdRewarded.size(), 1u);
  Watch();
  EXPECT_EQ(Count("HandleRewardBasedVideoRewarded"), 1);
  EXPECT_EQ(Count(kClosed), 1);
  EXPECT_EQ(Game::current().lv.balance, 50000.0f);
  EXPECT_EQ(labels_[0]->text, "Reward:  50,000");
}

TEST_F(Ads, TwoManagersInOneSceneCreditOnceAndTickTheServiceOnce) {
  Game::current().lv.balance = 0;
  Enter("DayRPG", 2);
  Seconds(1.5f);
  managers_[1]->ShowAd();
  Seconds(1.0f);
  // One second has been taken off the five. If each of the two managers ticked the service, only
  // three would be left.
  EXPECT_FLOAT_EQ(demo_->Video().secondsLeft, 4.0f);
  Seconds(4.25f);
  EXPECT_EQ(Game::current().lv.balance, 50000.0f);
  EXPECT_EQ(Count("HandleRewardBasedVideoRewarded"), 1);  // one receiver handles each reward
  EXPECT_EQ(labels_[1]->text, "Reward:  50,000");         // shown by the one that asked
  EXPECT_NE(labels_[0]->text, "Reward:  50,000");
}

TEST_F(Ads, ServiceOutlivesScenesAndAnAdPlayingAcrossAChangeStillPays) {
  Game::current().lv.balance = 0;
  Enter("Evening");
  Seconds(1.5f);
  managers_[0]->ShowAd();
  Seconds(1.0f);
  // The new scene has a manager of its own, and the video opened by the old one goes on playing.
  // After one second here and five more there it has ended, and the reward reaches the new
  // manager.
  Enter("GameSelect");
  Seconds(5.0f);
  EXPECT_EQ(Game::current().lv.balance, 50000.0f);
  EXPECT_EQ(Count("HandleRewardBasedVideoRewarded"), 1);
}

TEST(AdSettingsTest, DefaultsAndEnvironmentOverrides) {
  const AdSettings d;
  EXPECT_EQ(d.appId, "demo-app-id");
  EXPECT_EQ(d.adUnitId, "demo-rewarded-unit");
  EXPECT_FALSE(d.failLoad);

  engine::Debug::Clear();
  ::setenv("SLOTS_AD_FAIL", "1", 1);
  ::setenv("SLOTS_AD_REWARD_AMOUNT", "250.5", 1);
  ::setenv("SLOTS_AD_VIDEO_SECONDS", "soon", 1);
  ::setenv("SLOTS_AD_LOAD_SECONDS", "-2", 1);
  // The values are copied into e by this call, so the variables can be removed before the checks
  // and do not reach other tests.
  const AdSettings e = AdSettings::FromEnvironment();
  ::unsetenv("SLOTS_AD_FAIL");
  ::unsetenv("SLOTS_AD_REWARD_AMOUNT");
  ::unsetenv("SLOTS_AD_VIDEO_SECONDS");
  ::unsetenv("SLOTS_AD_LOAD_SECONDS");
  EXPECT_TRUE(e.failLoad);
  EXPECT_EQ(e.rewardAmount, 250.5);
  // Two kinds of bad value are covered: "soon" is not a number, and -2 is a number but no usable
  // duration.
  EXPECT_EQ(e.videoSeconds, d.videoSeconds);  // unreadable values keep the default, with a line
  EXPECT_EQ(e.loadSeconds, d.loadSeconds);
  EXPECT_EQ(Count("Ignoring SLOTS_AD_VIDEO_SECONDS=soon"), 1);
  EXPECT_EQ(Count("Ignoring SLOTS_AD_LOAD_SECONDS=-2"), 1);
}

TEST(DemoService, LoadsOnlyWhenInitialisedAndForItsUnit) {
  engine::Debug::Clear();
  DemoRewardedVideoService demo{AdSettings{}};
  std::vector<std::string> failures;
  // Without a runtime the test ticks the service by hand and collects the failure messages itself.
  demo.Instance().OnAdFailedToLoad.Subscribe(
      [&](const RewardBasedVideoAd&, const AdFailedToLoadEventArgs& a) { failures.push_back(a.Message); });
  // Neither the load before Initialize nor the one for another unit throws; each is answered by a
  // failure event, in the order of the calls.
  demo.Instance().LoadAd(demo.BuildRequest(), "demo-rewarded-unit");
  demo.Tick(1.0f);
  demo.Initialize("demo-app-id");
  demo.Instance().LoadAd(demo.BuildRequest(), "other-unit");
  demo.Tick(1.0f);
  EXPECT_EQ(failures, (std::vector<std::string>{"Service not initialized", "Unknown ad unit: other-unit"}));
  EXPECT_FALSE(demo.Instance().IsLoaded());
  // The earlier refusals do not block the service: once it is initialised, its own unit loads
  // within the same one-second tick.
  demo.Instance().LoadAd(demo.BuildRequest(), "demo-rewarded-unit");
  demo.Tick(1.0f);
  EXPECT_TRUE(demo.Instance().IsLoaded());
}

}  // namespace
}  // namespace slots
