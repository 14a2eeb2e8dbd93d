// Script threads as C++20 coroutines.
//
// A coroutine returning Task<T> is lazy: it runs when it is awaited or, as the
// root of a Thread, when the host first resumes the thread. Inside one,
// `co_await next_tick()` waits for the next tick and `co_await
// wait_seconds(s)` for `s` host seconds; a helper that waits is itself a
// Task<T> and is awaited. A Task owns its frame: destroying an unfinished
// Task destroys the whole chain of frames it awaits and runs their
// destructors, so an owner that goes away cancels its threads cleanly.
//
// A started thread has one owner on the layer's side, its ThreadHandle; the
// host resumes it through a ThreadRef, which does not keep it alive.
#pragma once

#include <cassert>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace moravale::script {

// What a thread is waiting for; shared by every frame of one thread.
struct ThreadState {
  enum class Wait { start, tick, seconds };
  Wait wait = Wait::start;
  double wake_at = 0.0;
  // The host time of the resume that is running now.
  double now = 0.0;
  // The innermost suspended frame, resumed when the wait is over.
  std::coroutine_handle<> resume_point;
};

namespace detail {

struct PromiseBase {
  ThreadState* thread = nullptr;
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  // Used only when this frame is the root of a Thread.
  ThreadState own_state;

  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      std::coroutine_handle<> next = h.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

}  // namespace detail

template <class T = void>
class Task;

namespace detail {

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
  T take() {
    if (error) std::rethrow_exception(error);
    assert(value.has_value());
    return std::move(*value);
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void take() {
    if (error) std::rethrow_exception(error);
  }
};

}  // namespace detail

namespace detail {
template <class T>
struct TaskAwaiter {
  std::coroutine_handle<Promise<T>> h;
  bool await_ready() const noexcept { return !h || h.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    h.promise().continuation = parent;
    h.promise().thread = parent.promise().thread;
    return h;
  }
  T await_resume() { return h.promise().take(); }
};
}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }

  // Awaiting a Task runs it inside the awaiting thread and gives its result.
  auto operator co_await() && noexcept { return detail::TaskAwaiter<T>{h_}; }

 private:
  friend class Thread;
  void reset() {
    if (h_) {
      h_.destroy();
      h_ = {};
    }
  }
  Handle h_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// Waits until the thread's next resume (the next tick).
struct NextTick {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const noexcept {
    ThreadState* st = h.promise().thread;
    assert(st != nullptr && "next_tick awaited outside a thread");
    st->wait = ThreadState::Wait::tick;
    st->resume_point = h;
  }
  void await_resume() const noexcept {}
};
inline NextTick next_tick() { return {}; }

// Waits until `seconds` of host time have passed; at least one tick.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const noexcept {
    ThreadState* st = h.promise().thread;
    assert(st != nullptr && "wait_seconds awaited outside a thread");
    st->wait = ThreadState::Wait::seconds;
    st->wake_at = st->now + seconds;
    st->resume_point = h;
  }
  void await_resume() const noexcept {}
};
inline WaitSeconds wait_seconds(double seconds) { return {seconds}; }

// A running script thread: the root Task and what it waits for, resumed
// once per tick.
class Thread {
 public:
  explicit Thread(Task<void> task) : task_(std::move(task)) {
    if (task_.h_) {
      auto& p = task_.h_.promise();
      p.thread = &p.own_state;
      // The first resume starts the root frame.
      p.own_state.resume_point = task_.h_;
    }
  }

  // Resumes the thread when its wait is over. Answers true once the thread
  // has finished. An error that escaped the thread is rethrown here, once.
  bool resume(double now);
  bool done() const { return task_.done(); }
  // The host time until which the thread waits, while it waits seconds; a
  // host may leave it alone until then. Nothing while it wants the next
  // resume (it has not started or waits a tick) and once it is done.
  std::optional<double> sleeps_until() const {
    if (task_.done()) return std::nullopt;
    const ThreadState& st = task_.h_.promise().own_state;
    if (st.wait != ThreadState::Wait::seconds) return std::nullopt;
    return st.wake_at;
  }

 private:
  Task<void> task_;
};

inline bool Thread::resume(double now) {
  if (task_.done()) return true;
  ThreadState& st = task_.h_.promise().own_state;
  // Not started and waiting a tick are alike: the wait is over.
  if (st.wait == ThreadState::Wait::seconds && now < st.wake_at) return false;
  st.now = now;
  st.resume_point.resume();
  if (!task_.h_.done()) return false;
  if (auto error = std::exchange(task_.h_.promise().error, nullptr)) std::rethrow_exception(error);
  return true;
}

class ThreadRef;

// The layer's side of a started thread, and its only owner. Dropping the
// handle (or `reset`) cancels the thread: its frames are freed, their
// destructors run and the host no longer resumes it. That happens at once
// when the thread is waiting; a thread that drops its own handle runs on
// until it next waits. An empty or finished handle is harmless to drop.
class [[nodiscard]] ThreadHandle {
 public:
  ThreadHandle() = default;
  explicit ThreadHandle(Task<void> task) : thread_(std::make_shared<Thread>(std::move(task))) {}
  ThreadHandle(ThreadHandle&&) noexcept = default;
  ThreadHandle& operator=(ThreadHandle&&) noexcept = default;
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;

  // True once the thread has ended, and for an empty handle.
  bool done() const { return !thread_ || thread_->done(); }
  void reset() { thread_.reset(); }

  // What the host keeps to resume the thread.
  ThreadRef host_ref() const;

 private:
  std::shared_ptr<Thread> thread_;
};

// The host's side of a started thread: resumes it while its owner keeps it.
// The host may drop a ThreadRef at any time; the owner's handle stays valid.
class ThreadRef {
 public:
  ThreadRef() = default;

  // Resumes the thread as `Thread::resume` does. Answers true once the
  // thread has ended or its owner has dropped it: the host forgets it then.
  // The thread lives until the resume returns, even when it drops its own
  // handle (or another thread's code drops it) meanwhile.
  bool resume(double now) {
    const std::shared_ptr<Thread> thread = thread_.lock();
    return !thread || thread->resume(now);
  }
  bool done() const {
    const std::shared_ptr<Thread> thread = thread_.lock();
    return !thread || thread->done();
  }
  // As `Thread::sleeps_until`; nothing once the owner has dropped it.
  std::optional<double> sleeps_until() const {
    const std::shared_ptr<Thread> thread = thread_.lock();
    return thread ? thread->sleeps_until() : std::nullopt;
  }
  // The thread while its owner keeps it, null after: one look for a host
  // that asks several things of it in a row.
  std::shared_ptr<const Thread> lock() const { return thread_.lock(); }

  // What a thread waits for once a resume has returned.
  enum class Next { gone, tick, seconds };
  // Resumes as `resume` does and answers, from the same look at the thread,
  // what it waits for now: `gone` once it has ended or its owner has dropped
  // it, `seconds` with `wake_at` set while it waits seconds, else `tick`. An
  // error that escaped the thread is rethrown; the thread has ended then.
  Next resume_and_next(double now, double& wake_at) {
    const std::shared_ptr<Thread> thread = thread_.lock();
    if (!thread || thread->resume(now)) return Next::gone;
    if (const std::optional<double> until = thread->sleeps_until()) {
      wake_at = *until;
      return Next::seconds;
    }
    return Next::tick;
  }

 private:
  friend class ThreadHandle;
  explicit ThreadRef(std::weak_ptr<Thread> thread) : thread_(std::move(thread)) {}
  std::weak_ptr<Thread> thread_;
};

inline ThreadRef ThreadHandle::host_ref() const { return ThreadRef(thread_); }

}  // namespace moravale::script
