#include "storage/WriteQueue.h"

#include <utility>

namespace slots::storage {
namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

WriteQueue::~WriteQueue() {
  if (thread_.joinable()) (void)Stop(std::chrono::hours(1));
}

void WriteQueue::Start() {
#ifndef __EMSCRIPTEN__
  const std::lock_guard lock(mutex_);
  if (threaded_) return;
  if (thread_.joinable()) thread_.detach();  // one left writing by a Stop that gave up
  stopping_ = false;
  threaded_ = true;
  thread_ = std::thread([this] { Run(); });
#endif
}

bool WriteQueue::threaded() const noexcept {
  const std::lock_guard lock(mutex_);
  return threaded_;
}

void WriteQueue::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing is left
    Job job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    if (job.work) job.work();
    lock.lock();
    finished_ticket_ = job.ticket;
    ran_.push_back(std::move(job));
    finished_.notify_all();
    // Under the lock, so once SetOnFinished has returned the old hook is never called again.
    if (onFinished_) onFinished_();
  }
}

void WriteQueue::SetOnFinished(Work wake) {
  std::lock_guard lock(mutex_);
  onFinished_ = std::move(wake);
}

WriteQueue::Ticket WriteQueue::Submit(Work work, Work done) {
  std::unique_lock lock(mutex_);
  const Ticket ticket = ++last_;
  if (threaded_) {
    queue_.push_back({ticket, std::move(work), std::move(done)});
    lock.unlock();
    wake_.notify_one();
    return ticket;
  }
  lock.unlock();
  const auto t0 = Clock::now();
  if (work) work();
  const auto spent = Clock::now() - t0;
  lock.lock();
  waited_ += std::chrono::duration_cast<std::chrono::nanoseconds>(spent);
  finished_ticket_ = ticket;
  lock.unlock();
  Deliver();  // any earlier job first
  if (done) done();
  lock.lock();
  delivered_ = ticket;
  return ticket;
}

bool WriteQueue::Delivered(Ticket t) const {
  const std::lock_guard lock(mutex_);
  return t <= delivered_;
}

WriteQueue::Ticket WriteQueue::Last() const {
  const std::lock_guard lock(mutex_);
  return last_;
}

void WriteQueue::Deliver() {
  std::deque<Job> ran;
  {
    const std::lock_guard lock(mutex_);
    ran.swap(ran_);
  }
  // Outside the lock: a done may hand over a job of its own.
  for (Job& job : ran) {
    if (job.done) job.done();
    const std::lock_guard lock(mutex_);
    delivered_ = job.ticket;
  }
}

bool WriteQueue::Drain(std::chrono::milliseconds limit) {
  bool all = true;
  {
    std::unique_lock lock(mutex_);
    const auto t0 = Clock::now();
    const Ticket target = last_;
    all = finished_.wait_for(lock, limit, [&] { return finished_ticket_ >= target; });
    waited_ += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0);
  }
  Deliver();
  return all;
}

bool WriteQueue::Stop(std::chrono::milliseconds limit) {
  const bool all = Drain(limit);
  {
    const std::lock_guard lock(mutex_);
    if (!threaded_) return all;
    threaded_ = false;
    stopping_ = true;
  }
  wake_.notify_one();
  if (!all) {
    thread_.detach();  // a write that hangs (a dead network disk) must not hold the exit
    return false;
  }
  thread_.join();
  Deliver();
  return true;
}

std::chrono::nanoseconds WriteQueue::callerWaited() const {
  const std::lock_guard lock(mutex_);
  return waited_;
}

WriteQueue& Writes() {
  static auto* queue = new WriteQueue;  // never destroyed: see the header
  return *queue;
}

}  // namespace slots::storage
