// Rewarded-video chips: keeps one video loaded from the advertising service, shows it when the
// player asks, and credits the earned reward to the player's balance, which is saved at once.
// A reward is credited exactly once, in whatever scene it arrives; only the component that
// showed the video shows it. A failed load is told on the reward label and tried again later.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/RewardedVideoService.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace slots {

class AdManager : public engine::Component {
 public:
  // Raised by each credited reward; cleared by the spin controller once the shown balance caught up.
  static inline bool IsRewarded = false;
  // Game time after a failed load until the next one is asked for.
  static constexpr float kRetrySeconds = 10.0f;

  engine::Text* _rewardText = nullptr;  // shows the credited amount

  AdManager() = default;
  ~AdManager() override;

  void Start() override;   // set-up: initialise, fetch the video object, subscribe, request
  void Update() override;  // retries a failed load once its wait is over
  [[nodiscard]] double NextFrameIn() const override {
    return retryLeft_ < 0.0f ? engine::kNoFrame : static_cast<double>(retryLeft_);
  }
  void OnDestroy() override;

  // Shows the loaded video; without one, nothing happens.
  void ShowAd();
  // The component whose video is playing; null when none plays or its scene was left.
  [[nodiscard]] static AdManager* Showing() noexcept { return showing_; }

  void HandleRewardBasedVideoLoaded(const RewardBasedVideoAd& sender);
  void HandleRewardBasedVideoFailedToLoad(const RewardBasedVideoAd& sender,
                                          const AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened(const RewardBasedVideoAd& sender);
  void HandleRewardBasedVideoStarted(const RewardBasedVideoAd& sender);
  void HandleRewardBasedVideoRewarded(const RewardBasedVideoAd& sender, const Reward& args);
  void HandleRewardBasedVideoClosed(const RewardBasedVideoAd& sender);
  void HandleRewardBasedVideoLeftApplication(const RewardBasedVideoAd& sender);

 private:
  friend struct AdDesk;
  void RequestRewardBasedVideo();
  void Withdraw() noexcept;
  // Logs and credits a reward unless it was credited already; the amount to show, or none for
  // a reward already counted.
  static std::optional<double> Credit(const Reward& args);

  std::shared_ptr<RewardedVideoService> service_;  // kept alive while subscribed
  RewardBasedVideoAd* rewardBasedVideo = nullptr;
  std::array<int, 6> tokens_{};
  // Cleared when this component goes away; a delivery already in flight checks it.
  std::shared_ptr<AdManager*> alive_;
  std::string idleText_;     // the reward label's text while a video can be watched
  float retryLeft_ = -1.0f;  // counting down to the next load after a failure; < 0: none due
  static inline AdManager* showing_ = nullptr;
  // The last reward credited, so a reward reaching the game twice counts once.
  static inline std::uint64_t lastCredited_ = 0;
};

}  // namespace slots
