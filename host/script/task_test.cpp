/*
 * Drives script threads by hand with made-up host times and checks what ran and in which order.
 * The coroutines write lines into a shared Trace, and Guard adds one when its frame's locals are
 * destroyed, so a single list shows both progress and clean-up. The first group of tests uses
 * Thread directly; the second goes through ThreadHandle, the owner, and ThreadRef, the host's
 * side. In each test the Trace is declared before the threads, because their frames refer to it
 * and may still write to it while being destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/script/error.h"
#include "host/script/task.h"

namespace moravale::script {
namespace {

struct Trace {
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
};

// Marks its destruction, to see a cancelled frame run its destructors.
struct Guard {
  Trace* trace;
  std::string name;
  ~Guard() { trace->add("~" + name); }
};

Task<int> add_after_tick(Trace& t, int a, int b) {
  t.add("child start");
  co_await next_tick();
  t.add("child resumed");
  co_return a + b;
}

Task<> parent(Trace& t) {
  t.add("parent start");
  // The child gets the parent's thread state when awaited, so its tick wait suspends the whole
  // chain and the next resume enters the child directly.
  int sum = co_await add_after_tick(t, 2, 3);
  t.add("sum " + std::to_string(sum));
  co_await wait_seconds(1.5);
  t.add("after wait");
}

TEST(TaskTest, ThreadRunsFromFirstResumeAndWaitsForTicksAndSeconds) {
  Trace t;
  Thread thread(parent(t));
  EXPECT_TRUE(t.lines.empty()) << "a task is lazy";
  EXPECT_EQ(thread.sleeps_until(), std::nullopt) << "an unstarted thread wants its first resume";
  EXPECT_FALSE(thread.resume(0.0));
  EXPECT_EQ(t.lines, (std::vector<std::string>{"parent start", "child start"}));
  EXPECT_EQ(thread.sleeps_until(), std::nullopt) << "a tick wait wants the next resume";
  // One resume finishes the child, hands 5 to the parent and runs on to the parent's own wait,
  // which ends at 0.1 + 1.5 = 1.6.
  EXPECT_FALSE(thread.resume(0.1));
  EXPECT_EQ(t.lines.back(), "sum 5");
  EXPECT_EQ(thread.sleeps_until(), 1.6) << "the wait counts from the resume that began it";
  EXPECT_FALSE(thread.resume(1.0));
  EXPECT_FALSE(thread.resume(1.5999));
  EXPECT_EQ(t.lines.back(), "sum 5");
  EXPECT_EQ(thread.sleeps_until(), 1.6) << "an early resume leaves the wait as it was";
  // A wait is over when the time equals wake_at, not only when it is past it.
  EXPECT_TRUE(thread.resume(1.6));
  EXPECT_EQ(t.lines.back(), "after wait");
  EXPECT_TRUE(thread.done());
  EXPECT_EQ(thread.sleeps_until(), std::nullopt);
  EXPECT_TRUE(thread.resume(2.0));
}

TEST(TaskTest, ZeroSecondWaitLastsOneTick) {
  Trace t;
  auto body = [](Trace& tr) -> Task<> {
    co_await wait_seconds(0);
    tr.add("woke");
  };
  Thread thread(body(t));
  EXPECT_FALSE(thread.resume(5.0));
  EXPECT_TRUE(t.lines.empty());
  // The wake time is 5.0 + 0 = 5.0, so a second resume at the same time is already due. The first
  // could not go further because the awaiter suspends whatever the duration.
  EXPECT_TRUE(thread.resume(5.0));
  EXPECT_EQ(t.lines.size(), 1u);
}

Task<> guarded_child(Trace& t) {
  Guard g{&t, "child"};
  for (;;) co_await next_tick();
}

Task<> guarded_parent(Trace& t) {
  Guard g{&t, "parent"};
  // The child's Task is a temporary of this expression, living in the parent's frame. When that
  // frame is destroyed here, the temporary goes before the local g, which is why the child's line
  // comes first.
  co_await guarded_child(t);
  t.add("never");
}

TEST(TaskTest, DestroyingASuspendedThreadFreesEveryFrame) {
  Trace t;
  {
    Thread thread(guarded_parent(t));
    thread.resume(0);
    thread.resume(1);
    EXPECT_TRUE(t.lines.empty());
  }
  EXPECT_EQ(t.lines, (std::vector<std::string>{"~child", "~parent"}));
}

TEST(TaskTest, AnUnstartedTaskIsDestroyedCleanly) {
  Trace t;
  { Task<> task = guarded_parent(t); }
  EXPECT_TRUE(t.lines.empty()) << "a never-started frame holds no locals yet";
}

Task<int> failing(Trace& t) {
  co_await next_tick();
  t.add("throwing");
  // The promise keeps the exception, and it is thrown again where the awaiting coroutine takes the
  // result.
  throw ScriptError("failed opening script x.lua");
}

Task<> catching(Trace& t) {
  try {
    co_await failing(t);
  } catch (const ScriptError& e) {
    t.add(std::string("caught ") + e.what());
  }
}

Task<> not_catching(Trace& t) { co_await failing(t); }

TEST(TaskTest, ErrorsReachTheAwaiterAndThenTheHost) {
  Trace t;
  Thread caught(catching(t));
  caught.resume(0);
  // The first resume only reaches the tick wait; this one throws, catches and finishes within a
  // single call, so the host sees a normal end.
  EXPECT_TRUE(caught.resume(0));
  EXPECT_EQ(t.lines.back(), "caught failed opening script x.lua");

  Thread uncaught(not_catching(t));
  uncaught.resume(0);
  EXPECT_THROW(uncaught.resume(0), ScriptError);
  EXPECT_TRUE(uncaught.done());
  EXPECT_TRUE(uncaught.resume(0)) << "the error is reported once";
}

TEST(TaskTest, MovedThreadKeepsWaiting) {
  Trace t;
  // Growing the vector moves the Thread objects but not their coroutine frames. The wait state
  // lives in the root frame's promise, so the pointers to it stay valid.
  std::vector<Thread> threads;
  threads.emplace_back(parent(t));
  threads.front().resume(0);
  for (int i = 0; i < 8; ++i) threads.emplace_back(parent(t));  // reallocates
  EXPECT_FALSE(threads.front().resume(0.1));
  EXPECT_EQ(t.lines.back(), "sum 5");
}

Task<> self_dropping(Trace& t, ThreadHandle& own) {
  Guard g{&t, "self"};
  co_await next_tick();
  // The thread is inside a resume here, so its frames cannot be freed yet. The cancel is only
  // noted, and carried out when the next wait returns control to resume.
  own.reset();
  t.add("runs on until it waits");
  co_await next_tick();
  t.add("never");
}

TEST(ThreadHandleTest, DroppingTheHandleCancelsAWaitingThreadAndTheHostForgetsIt) {
  Trace t;
  ThreadHandle handle(guarded_parent(t));
  ThreadRef ref = handle.host_ref();
  EXPECT_FALSE(ref.resume(0));
  EXPECT_FALSE(ref.resume(1));
  EXPECT_FALSE(handle.done());
  handle.reset();
  EXPECT_EQ(t.lines, (std::vector<std::string>{"~child", "~parent"}))
      << "at once, frames innermost first";
  EXPECT_TRUE(handle.done());
  EXPECT_TRUE(ref.done());
  EXPECT_TRUE(ref.resume(2)) << "the host learns that the thread is gone";
  EXPECT_EQ(t.lines.size(), 2u);
}

TEST(ThreadHandleTest, AThreadThatDropsItsOwnHandleEndsWhenItNextWaits) {
  Trace t;
  ThreadHandle handle;
  // The coroutine takes the handle by reference before the thread is stored in it. That works
  // because the body does not run until the first resume, after the assignment.
  handle = ThreadHandle(self_dropping(t, handle));
  ThreadRef ref = handle.host_ref();
  ref.resume(0);
  EXPECT_TRUE(t.lines.empty());
  ref.resume(1);
  EXPECT_EQ(t.lines, (std::vector<std::string>{"runs on until it waits", "~self"}));
  EXPECT_TRUE(ref.done());
  EXPECT_TRUE(ref.resume(2));
  EXPECT_EQ(t.lines.size(), 2u);
}

Task<> dropping_then_failing(Trace& t, ThreadHandle& own) {
  Guard g{&t, "failing"};
  co_await next_tick();
  own.reset();
  t.add("throwing after the drop");
  // The thread now has both a pending cancel and an error. The error is taken from the promise
  // before the frames are freed, then rethrown to the host.
  throw ScriptError("failed loading script y.lua");
}

// Drops its thread's handle from a destructor, as an owner freed with the
// thread's frames does.
struct DropsOnDestruction {
  Trace* trace;
  ThreadHandle* handle;
  ~DropsOnDestruction() {
    // The handle was emptied before the frames were destroyed, so this inner reset finds nothing
    // to cancel and the destruction is not entered twice.
    handle->reset();
    trace->add("~dropper");
  }
};

Task<> dropping_from_a_destructor(Trace& t, ThreadHandle& own) {
  DropsOnDestruction d{&t, &own};
  for (;;) co_await next_tick();
}

// Ends that meet a cancel: the error of a thread that fails in the resume
// in which it dropped its own handle, and a handle dropped again by the
// destructors that its own drop runs.
TEST(ThreadHandleTest, ACancelledThreadStillReportsItsErrorAndSurvivesADropFromItsFrames) {
  Trace t;
  ThreadHandle failing;
  failing = ThreadHandle(dropping_then_failing(t, failing));
  ThreadRef failing_ref = failing.host_ref();
  EXPECT_FALSE(failing_ref.resume(0));
  EXPECT_THROW(failing_ref.resume(1), ScriptError) << "the error of the resume reaches the host";
  EXPECT_EQ(t.lines, (std::vector<std::string>{"throwing after the drop", "~failing"}));
  EXPECT_TRUE(failing_ref.done());
  EXPECT_TRUE(failing_ref.resume(2)) << "once";

  t.lines.clear();
  ThreadHandle dropper;
  dropper = ThreadHandle(dropping_from_a_destructor(t, dropper));
  ThreadRef dropper_ref = dropper.host_ref();
  EXPECT_FALSE(dropper_ref.resume(0));
  dropper.reset();
  EXPECT_EQ(t.lines, (std::vector<std::string>{"~dropper"}));
  EXPECT_TRUE(dropper.done());
  EXPECT_TRUE(dropper_ref.resume(1));
  EXPECT_EQ(t.lines.size(), 1u);
}

TEST(ThreadHandleTest, FinishedAndEmptyHandlesAreHarmless) {
  Trace t;
  ThreadHandle empty;
  EXPECT_TRUE(empty.done());
  // A reference made from an empty handle holds no thread and reports the end at once.
  EXPECT_TRUE(empty.host_ref().resume(0));
  empty.reset();

  ThreadHandle handle(parent(t));
  ThreadRef ref = handle.host_ref();
  // The loop takes five resumes: 0 starts the thread, 0.5 begins the wait until 2.0, 1.0 and 1.5
  // come too early, and 2.0 ends it.
  double now = 0;
  while (!ref.resume(now)) now += 0.5;
  EXPECT_EQ(t.lines.back(), "after wait");
  EXPECT_TRUE(handle.done());
  EXPECT_TRUE(ref.resume(now + 1));
  const std::size_t lines = t.lines.size();
  // Frees the finished root frame, whose locals were destroyed when the body ended, so no line is
  // added.
  handle.reset();
  EXPECT_EQ(t.lines.size(), lines);
}

TEST(ThreadHandleTest, TheHostDroppingItsSideFirstLeavesTheOwnerInCharge) {
  Trace t;
  ThreadHandle handle(guarded_parent(t));
  {
    ThreadRef ref = handle.host_ref();
    ref.resume(0);
  }
  EXPECT_FALSE(handle.done()) << "the thread waits, owned by the handle alone";
  EXPECT_TRUE(t.lines.empty());
  // The frames are freed although no host reference remains: cancelling needs only the handle.
  handle.reset();
  EXPECT_EQ(t.lines, (std::vector<std::string>{"~child", "~parent"}));
}

TEST(ThreadHandleTest, AnErrorReachesTheHostOnceThroughItsReference) {
  Trace t;
  ThreadHandle handle(not_catching(t));
  ThreadRef ref = handle.host_ref();
  ref.resume(0);
  EXPECT_THROW(ref.resume(0), ScriptError);
  EXPECT_TRUE(handle.done());
  EXPECT_TRUE(ref.resume(0));
}

// What the host learns from one resume: the thread's next wait, read with
// the same look at it, through to its end.
TEST(ThreadHandleTest, AResumeTellsTheHostWhatTheThreadWaitsForNext) {
  Trace t;
  ThreadHandle handle(parent(t));
  ThreadRef ref = handle.host_ref();
  using Next = ThreadRef::Next;
  struct Row {
    double now;
    Next next;
    double wake_at;  // read only when the thread waits seconds
    const char* last_line;
  };
  const Row rows[] = {
      {0, Next::tick, 0, "child start"},  {0.05, Next::seconds, 1.55, "sum 5"},
      {1, Next::seconds, 1.55, "sum 5"},  // not due: not resumed
      {1.6, Next::gone, 0, "after wait"}, {2, Next::gone, 0, "after wait"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.now);
    // Reset for every row, so a value left from the previous row cannot satisfy the check.
    double wake_at = -1;
    EXPECT_EQ(ref.resume_and_next(row.now, wake_at), row.next);
    if (row.next == Next::seconds) {
      // Allows for rounding between the computed 0.05 + 1.5 and the literal 1.55.
      EXPECT_DOUBLE_EQ(wake_at, row.wake_at);
    }
    EXPECT_EQ(t.lines.back(), row.last_line);
  }

  ThreadHandle dropped(guarded_parent(t));
  ThreadRef dropped_ref = dropped.host_ref();
  double wake_at = -1;
  EXPECT_EQ(dropped_ref.resume_and_next(0, wake_at), Next::tick);
  dropped.reset();
  EXPECT_EQ(dropped_ref.resume_and_next(0.05, wake_at), Next::gone)
      << "a thread its owner dropped is gone";

  ThreadHandle failing(not_catching(t));
  ThreadRef failing_ref = failing.host_ref();
  failing_ref.resume_and_next(0, wake_at);
  EXPECT_THROW(failing_ref.resume_and_next(0, wake_at), ScriptError);
  // The failed resume left the thread done, so this call returns before running any of its code.
  EXPECT_EQ(failing_ref.resume_and_next(0, wake_at), Next::gone) << "the error came once";
}

}  // namespace
}  // namespace moravale::script
