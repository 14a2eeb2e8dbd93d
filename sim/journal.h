// The simulated host's journal: every host call, log line and start-up value,
// one line each, in call order, as stable text. Tests and scenarios assert on
// it; the scenario runner streams it to its output as the run goes, so a run
// of any length keeps no lines in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace moravale::sim {

class Journal {
 public:
  // Takes each line as it is added.
  using Sink = std::function<void(const std::string& line)>;

  void add(std::string line) {
    if (sink_) {
      sink_(line);
    } else {
      lines_.push_back(std::move(line));
    }
  }
  // From now on every line goes to `sink` as it is added and none is kept;
  // the lines kept so far go to it first. An empty sink keeps lines again.
  void stream_to(Sink sink);

  // The lines kept: all of them unless the journal streams.
  const std::vector<std::string>& lines() const { return lines_; }
  // The lines that begin with `prefix`, in order.
  std::vector<std::string> with_prefix(std::string_view prefix) const;
  // True when some line equals `line`.
  bool contains(std::string_view line) const;
  void clear() { lines_.clear(); }

  // One line per entry, each ended by a newline.
  std::string text() const;

 private:
  std::vector<std::string> lines_;
  Sink sink_;
};

enum class JournalFormat { text, jsonl };

// Writes journal lines to a stream one at a time, in `moravale-sim`'s
// formats: text (the line and a newline) or jsonl (one JSON object per line,
// {"line":"...","seq":N}, numbered from 1).
class JournalWriter {
 public:
  JournalWriter(std::ostream& out, JournalFormat format) : out_(out), format_(format) {}
  void write(std::string_view line);
  // Flushes the stream; false when some line could not be written.
  bool finish();
  // The system's error number of the first failed write, when it gave one.
  int error_number() const { return error_number_; }

 private:
  void check();

  std::ostream& out_;
  JournalFormat format_;
  std::size_t seq_ = 0;
  std::string record_;
  bool failed_ = false;
  int error_number_ = 0;
};

}  // namespace moravale::sim
