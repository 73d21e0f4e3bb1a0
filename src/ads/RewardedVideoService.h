// The rewarded-video advertising service the game talks to: one process-wide rewarded-video
// object with its seven events, load requests and showing. Events reach their handlers on the
// main thread only: a service posts them to a queue that the frame drains (Tick).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace engine {
class Runtime;
}

namespace slots {

// A load request; the game only ever builds the default one.
struct AdRequest {};

struct AdFailedToLoadEventArgs {
  std::string Message;
};

struct Reward {
  std::string Type;
  double Amount = 0;
  std::uint64_t id = 0;  // unique per earned reward (0: unknown); lets receivers credit it once
};

// The rewarded-video object: the same one for the whole process.
class RewardBasedVideoAd {
 public:
  RewardBasedVideoAd() = default;
  RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
  RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;
  virtual ~RewardBasedVideoAd() = default;

  engine::Event<const RewardBasedVideoAd&> OnAdLoaded;
  engine::Event<const RewardBasedVideoAd&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  engine::Event<const RewardBasedVideoAd&> OnAdOpening;
  engine::Event<const RewardBasedVideoAd&> OnAdStarted;
  engine::Event<const RewardBasedVideoAd&, const Reward&> OnAdRewarded;
  engine::Event<const RewardBasedVideoAd&> OnAdClosed;
  engine::Event<const RewardBasedVideoAd&> OnAdLeavingApplication;

  // Returns at once; later raises loaded or failed-to-load.
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  [[nodiscard]] virtual bool IsLoaded() const = 0;
  // Shows the loaded video: opening, started, rewarded (if earned), closed.
  virtual void Show() = 0;
};

// What a full-screen video overlay needs to draw itself.
struct VideoState {
  bool playing = false;
  float secondsLeft = 0;
};

class RewardedVideoService {
 public:
  RewardedVideoService() = default;
  RewardedVideoService(const RewardedVideoService&) = delete;
  RewardedVideoService& operator=(const RewardedVideoService&) = delete;
  virtual ~RewardedVideoService() = default;

  virtual void Initialize(const std::string& appId) = 0;
  [[nodiscard]] virtual RewardBasedVideoAd& Instance() = 0;
  [[nodiscard]] virtual AdRequest BuildRequest() const { return AdRequest{}; }

  // The video being shown, for the overlay; a service that draws its own reports none.
  [[nodiscard]] virtual VideoState Video() const { return {}; }
  // The player closes the video (before its end: no reward).
  virtual void Close() {}

  // One frame on the main thread: advances the service by dt seconds of game time, then
  // delivers the events posted so far, in order.
  void Tick(float dt);
  // Hands an event delivery over to the main thread; safe from any thread.
  void Post(std::function<void()> delivery);
  // Whether the service wants frames: it counts a load or a video of its own, or holds events
  // for the main thread.
  [[nodiscard]] bool Busy() const;
  // A process-wide unique reward id (never 0), so a reward is told apart from every other.
  [[nodiscard]] static std::uint64_t NewRewardId() noexcept;

 protected:
  virtual void Advance(float /*dt*/) {}
  // Whether Advance has time of its own to count now (a load, a video).
  [[nodiscard]] virtual bool Counting() const { return false; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

// Settings of the advertising account and of the built-in demo service.
struct AdSettings {
  std::string appId = "demo-app-id";
  std::string adUnitId = "demo-rewarded-unit";
  std::string rewardType = "chips";
  double rewardAmount = 50000;
  bool failLoad = false;  // the demo's loads fail with failMessage
  std::string failMessage = "No fill";
  float loadSeconds = 1.0f;   // game time until a demo load completes
  float videoSeconds = 5.0f;  // length of a demo video

  // The defaults with the SLOTS_AD_* environment variables applied (SLOTS_AD_FAIL=1,
  // SLOTS_AD_APP_ID, SLOTS_AD_UNIT_ID, SLOTS_AD_REWARD_TYPE, SLOTS_AD_REWARD_AMOUNT,
  // SLOTS_AD_LOAD_SECONDS, SLOTS_AD_VIDEO_SECONDS); an unreadable value is logged and ignored.
  [[nodiscard]] static AdSettings FromEnvironment();
};

// The settings in force for the process (from the environment until set).
[[nodiscard]] const AdSettings& CurrentAdSettings();
void SetAdSettings(AdSettings settings);

// The process-wide service: it outlives scenes. The built-in demo service unless another was
// installed. Holders of the shared pointer keep a replaced service alive until they let go.
[[nodiscard]] RewardedVideoService& Ads();
[[nodiscard]] std::shared_ptr<RewardedVideoService> SharedAds();
void InstallAds(std::shared_ptr<RewardedVideoService> service);
// Runs the installed service on this runtime's clock: one tick per frame, whatever the scene,
// so a video, a load and their events go on while the player is anywhere in the game.
void RunAdsEveryFrame(engine::Runtime& runtime);

}  // namespace slots
