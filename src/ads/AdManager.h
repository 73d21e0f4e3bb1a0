// Rewarded-video chips: keeps one video loaded from the advertising service, shows it when the
// player asks, and credits the earned reward to the player's balance, which is saved at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ads/RewardedVideoService.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace slots {

class AdManager : public engine::Component {
 public:
  // Raised by each credited reward; cleared by the spin controller once the shown balance caught up.
  static inline bool IsRewarded = false;

  engine::Text* _rewardText = nullptr;  // shows the credited amount

  AdManager() = default;
  ~AdManager() override;

  void Start() override;   // set-up: initialise, fetch the video object, subscribe, request
  void Update() override;  // drives the service's frame (once per frame)
  void OnDestroy() override;

  // Shows the loaded video; without one, nothing happens.
  void ShowAd();

  void HandleRewardBasedVideoLoaded(const RewardBasedVideoAd& sender);
  void HandleRewardBasedVideoFailedToLoad(const RewardBasedVideoAd& sender,
                                          const AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened(const RewardBasedVideoAd& sender);
  void HandleRewardBasedVideoStarted(const RewardBasedVideoAd& sender);
  void HandleRewardBasedVideoRewarded(const RewardBasedVideoAd& sender, const Reward& args);
  void HandleRewardBasedVideoClosed(const RewardBasedVideoAd& sender);
  void HandleRewardBasedVideoLeftApplication(const RewardBasedVideoAd& sender);

 private:
  void RequestRewardBasedVideo();
  void Withdraw() noexcept;

  std::shared_ptr<RewardedVideoService> service_;  // kept alive while subscribed
  RewardBasedVideoAd* rewardBasedVideo = nullptr;
  std::array<int, 7> tokens_{};
  // Cleared when this component goes away; a delivery already in flight checks it.
  std::shared_ptr<AdManager*> alive_;
  // The last reward credited by any AdManager, so a reward reaching two components counts once.
  static inline std::uint64_t lastCredited_ = 0;
};

}  // namespace slots
