// `Queue`: a first-in-first-out queue whose values sit under consecutive,
// ever-growing indices from `first()` to `last()`. A new queue has first 0
// and last -1; a push stores at last + 1; a pop takes the value under first
// and moves first up by one. Nothing is renumbered, so an index names the
// same value for as long as it is held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace moravale::ui {

template <class T>
class Queue {
 public:
  // Stores the value at the back, under index last() + 1.
  void push(T value) {
    items_.push_back(std::move(value));
    ++last_;
  }

  // Takes out the front value; nothing when empty, and then first() and
  // last() stay as they are.
  std::optional<T> pop() {
    if (items_.empty()) return std::nullopt;
    std::optional<T> front(std::move(items_.front()));
    items_.pop_front();
    ++first_;
    return front;
  }

  bool empty() const { return items_.empty(); }
  // The number of values held: last() - first() + 1.
  std::int64_t len() const { return last_ - first_ + 1; }

  std::int64_t first() const { return first_; }
  std::int64_t last() const { return last_; }

  // The value held under `index`; null outside first()..last().
  const T* get(std::int64_t index) const {
    if (index < first_ || index > last_) return nullptr;
    return &items_[static_cast<std::size_t>(index - first_)];
  }

 private:
  std::int64_t first_ = 0;
  std::int64_t last_ = -1;
  std::deque<T> items_;  // items_[i] is held under first_ + i
};

}  // namespace moravale::ui
