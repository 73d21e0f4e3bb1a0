/*
 * Keeps one process-wide flag: constructing a guard clears it, a signal raises it, and it stays up
 * after the guard has gone.
 */
#include "platform/Termination.h"

#include <csignal>

namespace slots::platform {
namespace {

volatile std::sig_atomic_t g_requested = 0;

extern "C" void OnTerminate(int) { g_requested = 1; }

}  // namespace

TerminationGuard::TerminationGuard() {
  // Cleared before the handlers go in, so a signal arriving during the set-up is not wiped out.
  g_requested = 0;
  term_ = std::signal(SIGTERM, OnTerminate);
  interrupt_ = std::signal(SIGINT, OnTerminate);
}

TerminationGuard::~TerminationGuard() {
  std::signal(SIGTERM, term_ == SIG_ERR ? SIG_DFL : term_);
  std::signal(SIGINT, interrupt_ == SIG_ERR ? SIG_DFL : interrupt_);
}

bool TerminationRequested() noexcept { return g_requested != 0; }

}  // namespace slots::platform
