// Answers the simulated host gives after a number of ticks.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace moravale::sim {

// A call the simulated host makes once its tick has come.
struct DueCall {
  std::int64_t due;
  std::function<void()> call;
};

// Moves every entry of `pending` whose `due` tick has come out, in the
// order they were asked, and returns them. Answering may ask again, so
// callers answer from the returned list, never while walking `pending`.
template <class T>
std::vector<T> take_due(std::vector<T>& pending, std::int64_t tick) {
  std::vector<T> due;
  std::size_t kept = 0;
  for (T& entry : pending) {
    if (entry.due <= tick) {
      due.push_back(std::move(entry));
    } else {
      if (&pending[kept] != &entry) pending[kept] = std::move(entry);
      ++kept;
    }
  }
  pending.resize(kept);
  return due;
}

}  // namespace moravale::sim
