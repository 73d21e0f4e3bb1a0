#include "ads/AdManager.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "account/Game.h"
#include "account/SaveLoad.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"

namespace slots {
namespace {
const char* const kNoVideo = "No video available now";
}  // namespace

// The one receiver of the service's rewarded and closed events for the whole run: a reward is
// credited exactly once whichever scene is up when it arrives, and shown only by the component
// that showed its video, if that one is still there.
struct AdDesk {
  static void Attend(const std::shared_ptr<RewardedVideoService>& service) {
    static std::weak_ptr<RewardedVideoService> attended;
    static int rewardedToken = 0, closedToken = 0;
    const auto old = attended.lock();
    if (old == service) return;
    if (old) {
      old->Instance().OnAdRewarded.Unsubscribe(rewardedToken);
      old->Instance().OnAdClosed.Unsubscribe(closedToken);
    }
    attended = service;
    auto& v = service->Instance();
    rewardedToken = v.OnAdRewarded.Subscribe([](const RewardBasedVideoAd& sender, const Reward& r) {
      if (AdManager* m = AdManager::showing_)
        m->HandleRewardBasedVideoRewarded(sender, r);
      else
        (void)AdManager::Credit(r);  // its scene was left: credited all the same, shown nowhere
    });
    closedToken = v.OnAdClosed.Subscribe([](const RewardBasedVideoAd&) { AdManager::showing_ = nullptr; });
  }
};

AdManager::~AdManager() { Withdraw(); }

void AdManager::OnDestroy() { Withdraw(); }

void AdManager::Withdraw() noexcept {
  alive_.reset();
  if (showing_ == this) showing_ = nullptr;
  if (rewardBasedVideo) {
    rewardBasedVideo->OnAdLoaded.Unsubscribe(tokens_[0]);
    rewardBasedVideo->OnAdFailedToLoad.Unsubscribe(tokens_[1]);
    rewardBasedVideo->OnAdOpening.Unsubscribe(tokens_[2]);
    rewardBasedVideo->OnAdStarted.Unsubscribe(tokens_[3]);
    rewardBasedVideo->OnAdClosed.Unsubscribe(tokens_[4]);
    rewardBasedVideo->OnAdLeavingApplication.Unsubscribe(tokens_[5]);
  }
  rewardBasedVideo = nullptr;
  service_.reset();
}

void AdManager::Start() {
  Withdraw();  // a second set-up replaces the first subscriptions
  service_ = SharedAds();
  service_->Initialize(CurrentAdSettings().appId);
  rewardBasedVideo = &service_->Instance();
  AdDesk::Attend(service_);  // rewards go through the desk, whatever the scene
  alive_ = std::make_shared<AdManager*>(this);
  retryLeft_ = -1.0f;
  if (_rewardText) idleText_ = _rewardText->text;

  // Each handler runs only while this component exists.
  const std::weak_ptr<AdManager*> self = alive_;
  auto& v = *rewardBasedVideo;
  tokens_[0] = v.OnAdLoaded.Subscribe([self](const RewardBasedVideoAd& s) {
    if (auto p = self.lock()) (*p)->HandleRewardBasedVideoLoaded(s);
  });
  tokens_[1] =
      v.OnAdFailedToLoad.Subscribe([self](const RewardBasedVideoAd& s, const AdFailedToLoadEventArgs& a) {
        if (auto p = self.lock()) (*p)->HandleRewardBasedVideoFailedToLoad(s, a);
      });
  tokens_[2] = v.OnAdOpening.Subscribe([self](const RewardBasedVideoAd& s) {
    if (auto p = self.lock()) (*p)->HandleRewardBasedVideoOpened(s);
  });
  tokens_[3] = v.OnAdStarted.Subscribe([self](const RewardBasedVideoAd& s) {
    if (auto p = self.lock()) (*p)->HandleRewardBasedVideoStarted(s);
  });
  tokens_[4] = v.OnAdClosed.Subscribe([self](const RewardBasedVideoAd& s) {
    if (auto p = self.lock()) (*p)->HandleRewardBasedVideoClosed(s);
  });
  tokens_[5] = v.OnAdLeavingApplication.Subscribe([self](const RewardBasedVideoAd& s) {
    if (auto p = self.lock()) (*p)->HandleRewardBasedVideoLeftApplication(s);
  });

  RequestRewardBasedVideo();
}

void AdManager::Update() {
  if (retryLeft_ < 0.0f) return;
  retryLeft_ -= engine::Time::deltaTime();
  if (retryLeft_ > 0.0f) return;
  retryLeft_ = -1.0f;
  RequestRewardBasedVideo();
}

void AdManager::RequestRewardBasedVideo() {
  if (!rewardBasedVideo) return;
  const AdRequest request = service_->BuildRequest();
  rewardBasedVideo->LoadAd(request, CurrentAdSettings().adUnitId);
}

void AdManager::ShowAd() {
  if (!rewardBasedVideo || !rewardBasedVideo->IsLoaded()) return;
  if (service_->Video().playing) return;  // one asked for in a scene that was left still runs
  showing_ = this;                        // this scene asked for the video: it shows it and its reward
  rewardBasedVideo->Show();
}

void AdManager::HandleRewardBasedVideoLoaded(const RewardBasedVideoAd&) {
  engine::Debug::Log("HandleRewardBasedVideoLoaded event received");
  retryLeft_ = -1.0f;
  if (_rewardText && _rewardText->text == kNoVideo) _rewardText->text = idleText_;
}

void AdManager::HandleRewardBasedVideoFailedToLoad(const RewardBasedVideoAd&,
                                                   const AdFailedToLoadEventArgs& args) {
  engine::Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
  // The player sees that there is nothing to watch now; a new load is asked for after a while.
  if (_rewardText) _rewardText->text = kNoVideo;
  retryLeft_ = kRetrySeconds;
}

void AdManager::HandleRewardBasedVideoOpened(const RewardBasedVideoAd&) {
  engine::Debug::Log("HandleRewardBasedVideoOpened event received");
}

void AdManager::HandleRewardBasedVideoStarted(const RewardBasedVideoAd&) {
  engine::Debug::Log("HandleRewardBasedVideoStarted event received");
}

void AdManager::HandleRewardBasedVideoRewarded(const RewardBasedVideoAd&, const Reward& args) {
  const std::optional<double> shown = Credit(args);
  if (shown && _rewardText) _rewardText->text = "Reward:  " + engine::Culture::Current().N0(*shown);
}

std::optional<double> AdManager::Credit(const Reward& args) {
  engine::Debug::Log("HandleRewardBasedVideoRewarded event received for " +
                     engine::Culture::Current().General(args.Amount) + " " + args.Type);
  if (args.id != 0) {
    if (args.id == lastCredited_) return std::nullopt;  // this reward was credited already
    lastCredited_ = args.id;
  }
  Level& lv = Game::current().lv;
  const std::int32_t level = lv.lv_current;
  // An amount a float balance cannot take would leave an account that no save accepts.
  const bool fits = std::fabs(args.Amount) <= static_cast<double>(std::numeric_limits<float>::max());
  const float amount = fits ? static_cast<float>(args.Amount) : 0.0f;
  const float credit = level >= 1 ? amount * static_cast<float>(level) : amount;
  // The balance takes whole chips, exactly: the credit as its label shows it ("{0:N0}", a half
  // away from zero). One a save's float could not hold is refused.
  const std::int64_t chips = Level::WholeChips(level >= 1 ? credit : amount);
  if (!fits || !std::isfinite(credit) || !std::isfinite(static_cast<float>(lv.Balance()) + credit) ||
      std::fabs(static_cast<double>(credit)) >= 1e18) {
    engine::Debug::Log("AdManager: a reward of " + engine::Culture::Current().General(args.Amount) +
                       " is more than the balance can hold and was not credited");
    return std::nullopt;
  }
  lv.AddToBalance(chips);
  const double shown = level >= 1 ? static_cast<double>(credit) : args.Amount;
  IsRewarded = true;
  // Stored at once: the reload on entering the next scene would otherwise take the credit back.
  (void)SaveLoad::Save();
  return shown;
}

void AdManager::HandleRewardBasedVideoClosed(const RewardBasedVideoAd&) {
  engine::Debug::Log("HandleRewardBasedVideoClosed event received");
  RequestRewardBasedVideo();
}

void AdManager::HandleRewardBasedVideoLeftApplication(const RewardBasedVideoAd&) {
  engine::Debug::Log("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace slots
