/*
 * Acts out loads and videos by counting down game time. Loading and showing only set flags and a
 * remaining time; Advance, run first in each Tick, counts both down and posts the resulting
 * events, which that same Tick then delivers. Events posted elsewhere, such as those of Show, wait
 * for the next Tick.
 */
#include "ads/DemoRewardedVideo.h"

#include <algorithm>
#include <utility>

namespace slots {

DemoRewardedVideoService::DemoRewardedVideoService(AdSettings settings) : settings_(std::move(settings)) {}

void DemoRewardedVideoService::Initialize(const std::string& /*appId*/) { initialized_ = true; }

// The outcome is fixed here but told only once the delay is over, failures included. Asking again
// while a load is pending restarts the wait.
void DemoRewardedVideoService::DemoVideo::LoadAd(const AdRequest& /*request*/, const std::string& adUnitId) {
  const AdSettings& s = owner_.settings_;
  if (!owner_.initialized_)
    loadFailure = "Service not initialized";
  else if (adUnitId != s.adUnitId)
    loadFailure = "Unknown ad unit: " + adUnitId;
  else if (s.failLoad)
    loadFailure = s.failMessage;
  else
    loadFailure.clear();
  loading = true;
  loadLeft = s.loadSeconds;
}

void DemoRewardedVideoService::DemoVideo::Show() {
  if (!loaded || playing) return;
  // One load pays for one showing, so another video needs another LoadAd.
  loaded = false;
  playing = true;
  playLeft = owner_.settings_.videoSeconds;
  owner_.Post([this] { OnAdOpening.Invoke(*this); });
  owner_.Post([this] { OnAdStarted.Invoke(*this); });
}

void DemoRewardedVideoService::Advance(float dt) {
  if (video_.loading) {
    // With loadSeconds 1 and frames of 0.25, the fourth frame reaches 0 and posts the event.
    video_.loadLeft -= dt;
    if (video_.loadLeft <= 0) {
      video_.loading = false;
      if (video_.loadFailure.empty()) {
        video_.loaded = true;
        Post([this] { video_.OnAdLoaded.Invoke(video_); });
      } else {
        Post([this, args = AdFailedToLoadEventArgs{video_.loadFailure}] {
          video_.OnAdFailedToLoad.Invoke(video_, args);
        });
      }
    }
  }
  if (video_.playing) {
    video_.playLeft -= dt;
    if (video_.playLeft <= 0) Finish(true);
  }
}

void DemoRewardedVideoService::Finish(bool earned) {
  // Cleared first, so neither Advance nor Close can finish the same video twice.
  video_.playing = false;
  video_.playLeft = 0;
  if (earned) {
    // The reward goes ahead of the closed event because AdDesk forgets the showing component on
    // close; the id is drawn once, when the delivery is made.
    Post([this, reward = Reward{settings_.rewardType, settings_.rewardAmount, NewRewardId()}] {
      video_.OnAdRewarded.Invoke(video_, reward);
    });
  }
  Post([this] { video_.OnAdClosed.Invoke(video_); });
}

VideoState DemoRewardedVideoService::Video() const {
  return {video_.playing, video_.playing ? std::max(video_.playLeft, 0.0f) : 0.0f};
}

void DemoRewardedVideoService::Close() {
  if (video_.playing) Finish(false);
}

void DemoRewardedVideoService::LeaveApplication() {
  if (video_.playing) Post([this] { video_.OnAdLeavingApplication.Invoke(video_); });
}

}  // namespace slots
