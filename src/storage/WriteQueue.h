// The game's durable writes, one after another on a thread of their own, so a frame never waits
// on a disk. The frame hands over a job that owns what it writes (the bytes, or a copy of the
// values to write) and goes on; what became of the write comes back to the frame's thread,
// in the order the jobs were handed over, when it delivers.
//
//   auto bytes = Encode(account);                        // on the frame: a snapshot
//   Writes().Submit([bytes, &r = *result] { r.ok = WriteFileAtomically(path, bytes, r.error); },
//                   [result] { if (!result->ok) Tell(...); });
//   per frame: Writes().Deliver();  at the end: Writes().Drain(limit); Writes().Stop(limit);
//
// Until Start (the tools, the tests, the browser, which has no threads) a job runs at once on the
// caller's thread and is delivered before Submit returns: the same order, the same results.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace slots::storage {

class WriteQueue {
 public:
  // Jobs are numbered from 1 in the order they were handed over; 0 is "no job".
  using Ticket = std::uint64_t;
  using Work = std::function<void()>;

  WriteQueue() = default;
  ~WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // Starts the writer's thread (once; where threads are missing jobs keep running at once).
  void Start();
  // Waits up to limit for the jobs handed over, delivers them and ends the thread; later jobs
  // run at once again. False when jobs were still unfinished at the limit: the thread is then
  // left to finish them by itself and nothing more is delivered from them.
  bool Stop(std::chrono::milliseconds limit);
  [[nodiscard]] bool threaded() const noexcept;

  // Hands over a job: work runs on the writer's thread and may touch only what it owns; done
  // (may be empty) runs afterwards on the thread that delivers.
  Ticket Submit(Work work, Work done = {});
  // Whether the done of the job with ticket t (and so of every job before it) has run.
  [[nodiscard]] bool Delivered(Ticket t) const;
  // The ticket of the newest job handed over; 0 before any.
  [[nodiscard]] Ticket Last() const;
  // Runs, in order, the done of every finished job not yet delivered.
  void Deliver();
  // Waits up to limit until every job handed over has run, then delivers; false at the limit.
  bool Drain(std::chrono::milliseconds limit);

  // Called on the writer's thread after each job has run, so a frame loop that sleeps can wake
  // to deliver it (empty: nobody is woken). It runs under the queue's lock: it must not call the
  // queue. Once SetOnFinished returns, the hook it replaced is not called again.
  void SetOnFinished(Work wake);

  // Time the delivering thread spent on writes: running jobs at once and waiting in Drain. A
  // frame that adds to it waited on a write.
  [[nodiscard]] std::chrono::nanoseconds callerWaited() const;

 private:
  struct Job {
    Ticket ticket = 0;
    Work work;
    Work done;
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;      // the writer: a job or the stop
  std::condition_variable finished_;  // Drain: a job has run
  std::deque<Job> queue_;             // handed over, not yet run
  std::deque<Job> ran_;               // run, their done not yet delivered
  Ticket last_ = 0;
  Ticket finished_ticket_ = 0;
  Ticket delivered_ = 0;
  bool stopping_ = false;
  bool threaded_ = false;
  std::thread thread_;
  Work onFinished_;
  std::chrono::nanoseconds waited_{0};
};

// The one queue of the process. Never destroyed, so a thread left writing at exit still has it.
[[nodiscard]] WriteQueue& Writes();

}  // namespace slots::storage
