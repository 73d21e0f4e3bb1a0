// The system asking the process to end (SIGTERM, SIGINT). The handler only raises a flag; the
// front-end's loop sees it between frames and quits the game there, so the account is saved
// outside the handler.
#pragma once

namespace slots::platform {

// Installs the handlers for as long as the guard lives and clears the flag; the previous
// handlers come back when it goes.
class TerminationGuard {
 public:
  TerminationGuard();
  ~TerminationGuard();
  TerminationGuard(const TerminationGuard&) = delete;
  TerminationGuard& operator=(const TerminationGuard&) = delete;

 private:
  using Handler = void (*)(int);
  Handler term_;
  Handler interrupt_;
};

// True once the system has asked the process to end while a guard was installed.
[[nodiscard]] bool TerminationRequested() noexcept;

}  // namespace slots::platform
