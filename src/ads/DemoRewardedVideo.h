// The built-in stand-in for an advertising network: loads complete after a short delay of game
// time (or fail, if the settings say so), and a shown "video" runs for a few seconds of game
// time, then earns its reward and closes, unless the player closes it early.
#pragma once

#include "ads/RewardedVideoService.h"

namespace slots {

class DemoRewardedVideoService final : public RewardedVideoService {
 public:
  explicit DemoRewardedVideoService(AdSettings settings = CurrentAdSettings());

  void Initialize(const std::string& appId) override;
  [[nodiscard]] RewardBasedVideoAd& Instance() override { return video_; }
  [[nodiscard]] VideoState Video() const override;
  void Close() override;
  // The player follows the video's link out of the game.
  void LeaveApplication();

  [[nodiscard]] const AdSettings& settings() const noexcept { return settings_; }
  [[nodiscard]] bool initialized() const noexcept { return initialized_; }
  [[nodiscard]] bool loading() const noexcept { return video_.loading; }

 protected:
  void Advance(float dt) override;
  [[nodiscard]] bool Counting() const override { return video_.loading || video_.playing; }

 private:
  class DemoVideo final : public RewardBasedVideoAd {
   public:
    explicit DemoVideo(DemoRewardedVideoService& owner) : owner_(owner) {}
    void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
    [[nodiscard]] bool IsLoaded() const override { return loaded; }
    void Show() override;

    DemoRewardedVideoService& owner_;
    bool loading = false;
    float loadLeft = 0;
    std::string loadFailure;  // decided when the load was asked for
    bool loaded = false;
    bool playing = false;
    float playLeft = 0;
  };

  void Finish(bool earned);

  AdSettings settings_;
  bool initialized_ = false;
  DemoVideo video_{*this};
};

}  // namespace slots
