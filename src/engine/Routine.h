// Timed routines: C++20 coroutines that wait in game time, owned by the component that
// started them. A routine runs synchronously up to its first wait; the runtime resumes it
// between frames once its wait has elapsed, and destroys it unresumed with its owner.
#pragma once

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/Coroutine.h"

namespace engine {

class Routine {
 public:
  struct promise_type {
    float wait = 0.0f;
    Routine get_return_object() noexcept {
      return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
    }
    coro::suspend_never initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };

  Routine() noexcept = default;
  explicit Routine(coro::coroutine_handle<promise_type> h) noexcept : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})), name_(std::move(o.name_)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
      name_ = std::move(o.name_);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  [[nodiscard]] bool Done() const noexcept { return !handle_ || handle_.done(); }
  [[nodiscard]] const std::string& Name() const noexcept { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Game time left of the wait it is suspended in (0 once it may resume).
  [[nodiscard]] float Remaining() const noexcept {
    return Done() ? 0.0f : std::max(0.0f, handle_.promise().wait);
  }

  // Advances the wait by dt of game time; resumes the body when the wait is over.
  // Returns true once the routine has finished.
  bool Tick(float dt) {
    if (Done()) return true;
    auto& p = handle_.promise();
    p.wait -= dt;
    if (p.wait <= 0.0f) handle_.resume();
    return Done();
  }

 private:
  void Reset() noexcept {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  coro::coroutine_handle<promise_type> handle_{};
  std::string name_;
};

// co_await WaitForSeconds{1.5f} suspends the routine for that much scaled game time.
struct WaitForSeconds {
  float seconds;
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().wait = seconds;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
