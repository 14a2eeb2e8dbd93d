// A simulated 3D model's animations: the one playing and those appended
// after it, each ending once its length has passed.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "host/script/value.h"

namespace moravale::sim {

class AnimationQueue {
 public:
  const std::string& current() const { return animation_; }

  // Plays `name` at once, dropping what was appended.
  void set(std::string_view name, bool loop, script::Function callback) {
    queued_.clear();
    play(std::string(name), loop, std::move(callback));
  }

  // After a looping animation (or none) the appended one starts at once.
  void append(std::string_view name, bool loop, script::Function callback) {
    if (animation_.empty() || loop_) {
      play(std::string(name), loop, std::move(callback));
    } else {
      queued_.push_back({std::string(name), loop, std::move(callback)});
    }
  }

  // Moves the clock on by `ms`. An animation that has lasted
  // `length_of(name)` ms ends: `ended(name)` is told, the next appended one
  // starts, then the ended one's callback runs. Looping ones never end.
  template <class LengthOf, class Ended>
  void advance(double ms, LengthOf&& length_of, Ended&& ended) {
    if (animation_.empty() || loop_) return;
    elapsed_ += ms;
    if (elapsed_ < length_of(animation_)) return;
    ended(animation_);
    script::Function done = std::move(on_end_);
    on_end_ = script::Function();
    if (!queued_.empty()) {
      Queued next = std::move(queued_.front());
      queued_.pop_front();
      play(std::move(next.name), next.loop, std::move(next.callback));
    } else {
      animation_.clear();
    }
    if (done) done();
  }

 private:
  void play(std::string name, bool loop, script::Function callback) {
    animation_ = std::move(name);
    loop_ = loop;
    elapsed_ = 0;
    on_end_ = std::move(callback);
  }

  std::string animation_;
  bool loop_ = false;
  double elapsed_ = 0;
  script::Function on_end_;
  struct Queued {
    std::string name;
    bool loop;
    script::Function callback;
  };
  std::deque<Queued> queued_;
};

}  // namespace moravale::sim
