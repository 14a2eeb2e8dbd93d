// The simulated host's journal: every host call, log line and start-up value,
// one line each, in call order, as stable text. Tests and scenarios assert on
// it; the scenario runner streams it to its output as the run goes, so a run
// of any length keeps no lines in memory.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/script/value.h"

namespace moravale::sim {

// A number in a journal line, written as the script world writes it.
struct Num {
  double value;
};

class Journal {
 public:
  // Takes each line as it is added.
  using Sink = std::function<void(const std::string& line)>;

  void add(std::string line) {
    if (!watch_.empty()) note(line);
    if (sink_) {
      sink_(line);
    } else {
      lines_.push_back(std::move(line));
    }
  }
  // Adds the line made of `parts` (texts, characters and `Num`s) in a
  // buffer the journal reuses, so a line on a hot path allocates nothing
  // once the journal has seen as long a line.
  template <class... Parts>
  void add_parts(const Parts&... parts) {
    std::string& line = start_line();
    (append_part(line, parts), ...);
    finish_line();
  }
  // Adds the line that `write` appends to the empty text it is handed, in
  // the buffer `add_parts` uses.
  template <class Write>
  void add_written(Write&& write) {
    std::string& line = start_line();
    std::forward<Write>(write)(line);
    finish_line();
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
  // Drops the lines kept; their storage serves the next lines.
  void clear();
  // From now on, notes whether a line added contains `text` (streamed or
  // kept); an empty text stops watching.
  void watch(std::string text) {
    watch_ = std::move(text);
    seen_ = false;
  }
  bool seen() const { return seen_; }

  // One line per entry, each ended by a newline.
  std::string text() const;

 private:
  static void append_part(std::string& line, std::string_view text) { line += text; }
  static void append_part(std::string& line, char c) { line += c; }
  static void append_part(std::string& line, Num n) { script::append_number_text(line, n.value); }
  template <class T>
  requires std::convertible_to<const T&, std::string_view>
  static void append_part(std::string& line, const T& text) { line += std::string_view(text); }
  // A whole number in decimal digits, as std::to_string writes it.
  template <std::integral T>
  requires(!std::same_as<T, char> &&
           !std::same_as<T, bool>) static void append_part(std::string& line, T n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    line.append(digits, end);
  }
  // An empty line to fill: a spare one with its storage, or a new one.
  std::string& start_line();
  void finish_line();
  void note(std::string_view line) {
    if (line.find(watch_) != std::string_view::npos) seen_ = true;
  }

  std::vector<std::string> lines_;
  // Storage of dropped lines, and the line being made.
  std::vector<std::string> spare_;
  std::string building_;
  Sink sink_;
  std::string watch_;
  bool seen_ = false;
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
