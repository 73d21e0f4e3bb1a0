#include "ads/AdManager.h"

#include <string>

#include "account/Game.h"
#include "account/SaveLoad.h"
#include "engine/Culture.h"
#include "engine/Debug.h"

namespace slots {

AdManager::~AdManager() { Withdraw(); }

void AdManager::OnDestroy() { Withdraw(); }

void AdManager::Withdraw() noexcept {
  alive_.reset();
  if (rewardBasedVideo) {
    rewardBasedVideo->OnAdLoaded.Unsubscribe(tokens_[0]);
    rewardBasedVideo->OnAdFailedToLoad.Unsubscribe(tokens_[1]);
    rewardBasedVideo->OnAdOpening.Unsubscribe(tokens_[2]);
    rewardBasedVideo->OnAdStarted.Unsubscribe(tokens_[3]);
    rewardBasedVideo->OnAdRewarded.Unsubscribe(tokens_[4]);
    rewardBasedVideo->OnAdClosed.Unsubscribe(tokens_[5]);
    rewardBasedVideo->OnAdLeavingApplication.Unsubscribe(tokens_[6]);
  }
  rewardBasedVideo = nullptr;
  service_.reset();
}

void AdManager::Start() {
  Withdraw();  // a second set-up replaces the first subscriptions
  service_ = SharedAds();
  service_->Initialize(CurrentAdSettings().appId);
  rewardBasedVideo = &service_->Instance();
  alive_ = std::make_shared<AdManager*>(this);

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
  tokens_[4] = v.OnAdRewarded.Subscribe([self](const RewardBasedVideoAd& s, const Reward& r) {
    if (auto p = self.lock()) (*p)->HandleRewardBasedVideoRewarded(s, r);
  });
  tokens_[5] = v.OnAdClosed.Subscribe([self](const RewardBasedVideoAd& s) {
    if (auto p = self.lock()) (*p)->HandleRewardBasedVideoClosed(s);
  });
  tokens_[6] = v.OnAdLeavingApplication.Subscribe([self](const RewardBasedVideoAd& s) {
    if (auto p = self.lock()) (*p)->HandleRewardBasedVideoLeftApplication(s);
  });

  RequestRewardBasedVideo();
}

void AdManager::Update() { PumpAds(); }

void AdManager::RequestRewardBasedVideo() {
  if (!rewardBasedVideo) return;
  const AdRequest request = service_->BuildRequest();
  rewardBasedVideo->LoadAd(request, CurrentAdSettings().adUnitId);
}

void AdManager::ShowAd() {
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
}

void AdManager::HandleRewardBasedVideoLoaded(const RewardBasedVideoAd&) {
  engine::Debug::Log("HandleRewardBasedVideoLoaded event received");
}

void AdManager::HandleRewardBasedVideoFailedToLoad(const RewardBasedVideoAd&,
                                                   const AdFailedToLoadEventArgs& args) {
  engine::Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
}

void AdManager::HandleRewardBasedVideoOpened(const RewardBasedVideoAd&) {
  engine::Debug::Log("HandleRewardBasedVideoOpened event received");
}

void AdManager::HandleRewardBasedVideoStarted(const RewardBasedVideoAd&) {
  engine::Debug::Log("HandleRewardBasedVideoStarted event received");
}

void AdManager::HandleRewardBasedVideoRewarded(const RewardBasedVideoAd&, const Reward& args) {
  engine::Debug::Log("HandleRewardBasedVideoRewarded event received for " +
                     engine::Culture::Current().General(args.Amount) + " " + args.Type);
  if (args.id != 0) {
    if (args.id == lastCredited_) return;  // another component already credited this reward
    lastCredited_ = args.id;
  }
  Level& lv = Game::current().lv;
  const std::int32_t level = lv.lv_current;
  double shown = 0;
  if (level >= 1) {
    const float credit = static_cast<float>(args.Amount) * static_cast<float>(level);
    lv.balance = credit + lv.balance;
    shown = static_cast<double>(credit);
  } else {
    lv.balance = lv.balance + static_cast<float>(args.Amount);
    shown = args.Amount;
  }
  if (_rewardText) _rewardText->text = "Reward:  " + engine::Culture::Current().N0(shown);
  IsRewarded = true;
  // Stored at once: the reload on entering the next scene would otherwise take the credit back.
  (void)SaveLoad::Save();
}

void AdManager::HandleRewardBasedVideoClosed(const RewardBasedVideoAd&) {
  engine::Debug::Log("HandleRewardBasedVideoClosed event received");
  RequestRewardBasedVideo();
}

void AdManager::HandleRewardBasedVideoLeftApplication(const RewardBasedVideoAd&) {
  engine::Debug::Log("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace slots
