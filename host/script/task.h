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
// host resumes it through a ThreadRef, which does not keep it running.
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
  // The handle is cleared before the frames go, so that code their
  // destructors run finds the task done, not half destroyed.
  void reset() {
    if (Handle h = std::exchange(h_, {})) h.destroy();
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
  // has finished or was cancelled. An error that escaped the thread is
  // rethrown here, once.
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
  // Ends the thread: its frames are freed and their destructors run, at once
  // while it waits, or as soon as the resume that is running it (it cancels
  // itself) returns. Afterwards the thread is done.
  void cancel() {
    if (resuming_) {
      cancelled_ = true;
    } else {
      task_.reset();
    }
  }

 private:
  friend class ThreadRef;
  // What the thread waits for; only while it is not done.
  const ThreadState& state() const { return task_.h_.promise().own_state; }
  // The end of a resume during which the thread was cancelled: its frames go.
  bool end_cancelled();

  Task<void> task_;
  // Set while a resume runs the thread's code, whose frames must not be
  // freed under it; `cancelled_` then holds a cancel for the end of it.
  bool resuming_ = false;
  bool cancelled_ = false;
};

inline bool Thread::resume(double now) {
  if (task_.done()) return true;
  ThreadState& st = task_.h_.promise().own_state;
  // Not started and waiting a tick are alike: the wait is over.
  if (st.wait == ThreadState::Wait::seconds && now < st.wake_at) return false;
  st.now = now;
  resuming_ = true;
  st.resume_point.resume();
  resuming_ = false;
  if (cancelled_) [[unlikely]]
    return end_cancelled();
  if (!task_.h_.done()) return false;
  if (auto error = std::exchange(task_.h_.promise().error, nullptr)) std::rethrow_exception(error);
  return true;
}

inline bool Thread::end_cancelled() {
  cancelled_ = false;
  // An error with which the thread ended in that resume still reaches the host.
  std::exception_ptr error;
  if (task_.h_.done()) error = std::exchange(task_.h_.promise().error, nullptr);
  task_.reset();
  if (error) std::rethrow_exception(error);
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
  ThreadHandle& operator=(ThreadHandle&& other) noexcept {
    if (this != &other) {
      reset();
      thread_ = std::move(other.thread_);
    }
    return *this;
  }
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;
  ~ThreadHandle() { reset(); }

  // True once the thread has ended, and for an empty handle.
  bool done() const { return !thread_ || thread_->done(); }
  void reset() {
    // Emptied first: the frames' destructors may reach this handle again.
    if (const std::shared_ptr<Thread> thread = std::move(thread_)) thread->cancel();
  }

  // What the host keeps to resume the thread.
  ThreadRef host_ref() const;

 private:
  std::shared_ptr<Thread> thread_;
};

// The host's side of a started thread: resumes it until it ends or its owner
// drops it. It shares the thread's small record with the owner, not its
// frames, so a resume asks no lock of the record: a dropped thread is one
// that is done. The host may drop a ThreadRef at any time; the owner's
// handle stays valid. Handles and references of one thread are used on the
// host's script thread only, as the threads themselves are.
class ThreadRef {
 public:
  ThreadRef() = default;

  // Resumes the thread as `Thread::resume` does. Answers true once the
  // thread has ended or its owner has dropped it: the host forgets it then.
  // The thread's frames live until the resume returns, even when it drops
  // its own handle (or another thread's code drops it) meanwhile.
  bool resume(double now) { return !thread_ || thread_->resume(now); }
  bool done() const { return !thread_ || thread_->done(); }
  // As `Thread::sleeps_until`; nothing once the owner has dropped it.
  std::optional<double> sleeps_until() const {
    return thread_ ? thread_->sleeps_until() : std::nullopt;
  }

  // What a thread waits for once a resume has returned.
  enum class Next { gone, tick, seconds };
  // Resumes as `resume` does and answers what the thread waits for now:
  // `gone` once it has ended or its owner has dropped it, `seconds` with
  // `wake_at` set while it waits seconds, else `tick`. An error that escaped
  // the thread is rethrown; the thread has ended then.
  Next resume_and_next(double now, double& wake_at) {
    if (!thread_ || thread_->resume(now)) return Next::gone;
    // Not done, so the wait is read without asking that again.
    const ThreadState& st = thread_->state();
    if (st.wait != ThreadState::Wait::seconds) return Next::tick;
    wake_at = st.wake_at;
    return Next::seconds;
  }

 private:
  friend class ThreadHandle;
  explicit ThreadRef(std::shared_ptr<Thread> thread) : thread_(std::move(thread)) {}
  std::shared_ptr<Thread> thread_;
};

inline ThreadRef ThreadHandle::host_ref() const { return ThreadRef(thread_); }

}  // namespace moravale::script
