// A scope guard: runs its clean-up on every way out of the scope that holds
// it (a return, an error, or the destruction of the coroutine frame it lives
// in when an unfinished thread is dropped). The layer's clean-up is written
// with it rather than with catch-and-rethrow, so that a cancelled coroutine
// cleans up too.
#pragma once

#include <utility>

namespace moravale::script {

template <class F>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(F fn) : fn_(std::move(fn)) {}
  ~ScopeExit() {
    if (armed_) fn_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

  // The clean-up will not run: for one that only a failure needs, released
  // once the work it guards has succeeded.
  void release() noexcept { armed_ = false; }

 private:
  F fn_;
  bool armed_ = true;
};

}  // namespace moravale::script
