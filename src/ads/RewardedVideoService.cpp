/*
 * Carries the service's events to the main thread and holds the process-wide settings and service.
 * Any thread may Post; Tick advances the service, takes the whole queue and runs it. Both slots
 * fill on first use, the settings from the environment and the service with the demo, unless
 * something was set before.
 */
#include "ads/RewardedVideoService.h"

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "ads/DemoRewardedVideo.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/Runtime.h"

namespace slots {

void RewardedVideoService::Tick(float dt) {
  Advance(dt);
  std::vector<std::function<void()>> batch;
  {
    // Only the swap is locked: a handler may call Post, which takes this same non-recursive mutex
    // and would deadlock if it were held during delivery.
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  // Events posted by these deliveries (a close that requests a load) wait for the next frame.
  for (auto& deliver : batch) deliver();
}

void RewardedVideoService::Post(std::function<void()> delivery) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(delivery));
}

bool RewardedVideoService::Busy() const {
  if (Counting()) return true;
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

std::uint64_t RewardedVideoService::NewRewardId() noexcept {
  static std::atomic<std::uint64_t> next{0};
  // The first id is 1, which leaves 0 to mean unknown; AdManager skips its duplicate check for 0.
  return ++next;
}

namespace {

// A variable set to an empty text counts as unset.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

template <class T>
std::optional<T> Number(const char* name, std::string_view text) {
  T value{};
  // Zero is accepted; "-1" is logged and the caller keeps its default.
  if (!engine::ParseNumber(text, value) || value < T{}) {
    engine::Debug::Log(std::string("Ignoring ") + name + "=" + std::string(text) +
                       ": not a non-negative number");
    return std::nullopt;
  }
  return value;
}

std::optional<AdSettings>& SettingsSlot() {
  static std::optional<AdSettings> settings;
  return settings;
}

std::shared_ptr<RewardedVideoService>& ServiceSlot() {
  static std::shared_ptr<RewardedVideoService> service;
  return service;
}

}  // namespace

AdSettings AdSettings::FromEnvironment() {
  AdSettings s;
  // Any non-empty value but exactly "0" turns failing on.
  if (const char* v = Env("SLOTS_AD_FAIL")) s.failLoad = std::string_view(v) != "0";
  if (const char* v = Env("SLOTS_AD_APP_ID")) s.appId = v;
  if (const char* v = Env("SLOTS_AD_UNIT_ID")) s.adUnitId = v;
  if (const char* v = Env("SLOTS_AD_REWARD_TYPE")) s.rewardType = v;
  if (const char* v = Env("SLOTS_AD_REWARD_AMOUNT"))
    if (auto n = Number<double>("SLOTS_AD_REWARD_AMOUNT", v)) s.rewardAmount = *n;
  if (const char* v = Env("SLOTS_AD_LOAD_SECONDS"))
    if (auto n = Number<float>("SLOTS_AD_LOAD_SECONDS", v)) s.loadSeconds = *n;
  if (const char* v = Env("SLOTS_AD_VIDEO_SECONDS"))
    if (auto n = Number<float>("SLOTS_AD_VIDEO_SECONDS", v)) s.videoSeconds = *n;
  return s;
}

const AdSettings& CurrentAdSettings() {
  auto& slot = SettingsSlot();
  // The environment is read once at most, and not at all if SetAdSettings came first.
  if (!slot) slot = AdSettings::FromEnvironment();
  return *slot;
}

// A demo service already built keeps the copy of the settings it was made with.
void SetAdSettings(AdSettings settings) { SettingsSlot() = std::move(settings); }

std::shared_ptr<RewardedVideoService> SharedAds() {
  auto& slot = ServiceSlot();
  // Installing a null pointer empties the slot, so the next call here builds a new demo.
  if (!slot) slot = std::make_shared<DemoRewardedVideoService>();
  return slot;
}

RewardedVideoService& Ads() { return *SharedAds(); }

void InstallAds(std::shared_ptr<RewardedVideoService> service) { ServiceSlot() = std::move(service); }

// The service is looked up on each call, so a newly installed one is ticked from then on and a
// replaced one no longer is. The clock asks for frames only while there is something to count or
// deliver.
void RunAdsEveryFrame(engine::Runtime& runtime) {
  runtime.frameStarted.Subscribe([] { Ads().Tick(engine::Time::deltaTime()); });
  (void)runtime.AddClock([] { return Ads().Busy() ? 0.0 : engine::kNoFrame; });
}

}  // namespace slots
