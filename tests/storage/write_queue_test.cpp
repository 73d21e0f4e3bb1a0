// The queue of durable writes: jobs run in the order handed over, off the caller's thread once
// started; what they did comes back on the delivering thread, in order, and only when it
// delivers; drain and stop wait for what is queued.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "storage/AtomicFile.h"
#include "storage/WriteQueue.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using slots::storage::WriteQueue;

// The calls the jobs made, with the thread each ran on.
struct Calls {
  std::mutex mutex;
  std::vector<std::string> seen;
  std::vector<std::thread::id> threads;
  void Note(const std::string& what) {
    const std::lock_guard lock(mutex);
    seen.push_back(what);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> Seen() {
    const std::lock_guard lock(mutex);
    return seen;
  }
};

TEST(WriteQueueTest, WithoutItsThreadAJobRunsAndIsToldBeforeSubmitReturns) {
  WriteQueue q;
  Calls calls;
  const auto t1 = q.Submit([&] { calls.Note("work 1"); }, [&] { calls.Note("done 1"); });
  calls.Note("returned 1");
  const auto t2 = q.Submit([&] { calls.Note("work 2"); });
  EXPECT_EQ(calls.Seen(), (std::vector<std::string>{"work 1", "done 1", "returned 1", "work 2"}));
  EXPECT_EQ(t1, 1u);
  EXPECT_EQ(t2, 2u);
  EXPECT_TRUE(q.Delivered(t2));
  EXPECT_FALSE(q.threaded());
}

TEST(WriteQueueTest, JobsRunInOrderOffTheCallerAndAreToldOnlyWhenDelivered) {
  WriteQueue q;
  q.Start();
  ASSERT_TRUE(q.threaded());
  Calls calls;
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  // The first job holds the writer, so nothing after it may run or be told yet.
  const auto first = q.Submit(
      [&, gate] {
        gate.wait();
        calls.Note("work 1");
      },
      [&] { calls.Note("done 1"); });
  WriteQueue::Ticket last = first;
  for (int i = 2; i <= 4; ++i)
    last = q.Submit([&, i] { calls.Note("work " + std::to_string(i)); },
                    [&, i] { calls.Note("done " + std::to_string(i)); });
  EXPECT_FALSE(q.Delivered(first));
  EXPECT_FALSE(q.Drain(20ms));  // held: the limit passes
  q.Deliver();
  EXPECT_TRUE(calls.Seen().empty());
  release.set_value();
  while (calls.Seen().size() < 4) std::this_thread::yield();
  EXPECT_FALSE(q.Delivered(last)) << "run, but not yet told";
  ASSERT_TRUE(q.Drain(10s));
  EXPECT_TRUE(q.Delivered(last));
  EXPECT_EQ(calls.Seen(), (std::vector<std::string>{"work 1", "work 2", "work 3", "work 4", "done 1",
                                                    "done 2", "done 3", "done 4"}));
  for (std::size_t i = 0; i < calls.threads.size(); ++i)
    EXPECT_EQ(calls.threads[i] == std::this_thread::get_id(), calls.seen[i].starts_with("done"))
        << calls.seen[i];
  ASSERT_TRUE(q.Stop(10s));
}

TEST(WriteQueueTest, AFinishedJobWakesTheDelivererUntilTheHookIsTakenAway) {
  // A frame loop that rests is woken by the hook to deliver, so a failed write is told at once.
  WriteQueue q;
  Calls calls;
  std::promise<void> woken;
  q.SetOnFinished([&] {
    calls.Note("woken");
    woken.set_value();
  });
  q.Start();
  q.Submit([&] { calls.Note("work"); });
  ASSERT_EQ(woken.get_future().wait_for(5s), std::future_status::ready);
  q.SetOnFinished({});
  q.Submit([&] { calls.Note("work 2"); });
  ASSERT_TRUE(q.Drain(5s));
  EXPECT_EQ(calls.Seen(), (std::vector<std::string>{"work", "woken", "work 2"}));
  EXPECT_NE(calls.threads[1], std::this_thread::get_id());
  EXPECT_TRUE(q.Stop(5s));
}

TEST(WriteQueueTest, ADoneMayHandOverAJobOfItsOwn) {
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "at once");
    WriteQueue q;
    if (threaded) q.Start();
    Calls calls;
    q.Submit([&] { calls.Note("save"); },
             [&] {
               calls.Note("saved");
               q.Submit([&] { calls.Note("side"); }, [&] { calls.Note("side written"); });
             });
    ASSERT_TRUE(q.Drain(10s));
    ASSERT_TRUE(q.Drain(10s));  // the job the first done handed over
    EXPECT_EQ(calls.Seen(), (std::vector<std::string>{"save", "saved", "side", "side written"}));
    ASSERT_TRUE(q.Stop(10s));
  }
}

// Stopping waits for every queued write, so a quit right after a spin keeps it; later writes
// run at once.
TEST(WriteQueueTest, StopFinishesTheQueuedWritesAndLaterOnesRunAtOnce) {
  const slots::testing::TempDir dir{"write_queue"};
  WriteQueue q;
  q.Start();
  std::vector<std::string> results;
  constexpr int kFiles = 20;
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = (dir / ("f" + std::to_string(i))).string();
    auto error = std::make_shared<std::string>();
    auto ok = std::make_shared<bool>(false);
    q.Submit(
        [path, error, ok, i] {
          const std::vector<std::uint8_t> bytes(100, static_cast<std::uint8_t>(i));
          *ok = slots::storage::WriteFileAtomically(path, bytes, *error);
        },
        [&results, ok, error] { results.push_back(*ok ? "written" : *error); });
  }
  ASSERT_TRUE(q.Stop(30s));
  EXPECT_FALSE(q.threaded());
  EXPECT_EQ(results, std::vector<std::string>(kFiles, "written"));
  for (int i = 0; i < kFiles; ++i) {
    std::ifstream in(dir / ("f" + std::to_string(i)), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string(100, static_cast<char>(i))) << i;
  }
  bool ranAtOnce = false;
  q.Submit([&] { ranAtOnce = true; });
  EXPECT_TRUE(ranAtOnce);
}

// The figure of frames that waited: time in jobs run at once and in a drain counts, a job run
// by the thread does not.
TEST(WriteQueueTest, OnlyWorkOnTheCallersThreadCountsAsWaiting) {
  WriteQueue q;
  q.Submit([] { std::this_thread::sleep_for(5ms); });
  const auto atOnce = q.callerWaited();
  EXPECT_GE(atOnce, 5ms);
  q.Start();
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  q.Submit([gate] { gate.wait(); });
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(q.callerWaited(), atOnce);
  release.set_value();
  ASSERT_TRUE(q.Stop(10s));
  EXPECT_GE(q.callerWaited(), atOnce);
}

}  // namespace
