#include "sim/journal.h"

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <utility>

namespace moravale::sim {
namespace {

// Appends `line` as one jsonl record numbered `seq`, keys in name order. A
// byte that is no UTF-8 becomes U+FFFD rather than ending the run.
void append_record(std::string& out, std::string_view line, std::size_t seq) {
  out += "{\"line\":";
  out += nlohmann::json(line).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out += ",\"seq\":";
  out += std::to_string(seq);
  out += "}\n";
}

}  // namespace

void Journal::stream_to(Sink sink) {
  if (sink) {
    for (const std::string& line : lines_) sink(line);
    lines_.clear();
    lines_.shrink_to_fit();
  }
  sink_ = std::move(sink);
}

// Enough for the lines of a dialog built with its rows between two clears;
// more are dropped with their storage.
constexpr std::size_t kSpareLines = 4096;
// Room every spare line gets, so that any one of them takes most lines.
constexpr std::size_t kSpareCapacity = 128;

void Journal::clear() {
  spare_.reserve(std::min(kSpareLines, spare_.size() + lines_.size()));
  for (std::string& line : lines_) {
    if (spare_.size() == kSpareLines) break;
    line.reserve(kSpareCapacity);
    spare_.push_back(std::move(line));
  }
  lines_.clear();
}

std::string& Journal::start_line() {
  // A kept line took the buffer along; a streamed one left it here.
  if (!sink_ && !spare_.empty()) {
    building_ = std::move(spare_.back());
    spare_.pop_back();
  }
  building_.clear();
  // Room for a common line at once, rather than a regrowth part by part.
  constexpr std::size_t kLineRoom = 64;
  if (building_.capacity() < kLineRoom) building_.reserve(kLineRoom);
  return building_;
}

void Journal::finish_line() {
  if (!watch_.empty()) note(building_);
  if (sink_) {
    // Streamed: the buffer stays for the next line.
    sink_(building_);
    return;
  }
  lines_.push_back(std::move(building_));
  building_ = std::string();
}

std::vector<std::string> Journal::with_prefix(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const auto& l : lines_) {
    if (std::string_view(l).starts_with(prefix)) out.push_back(l);
  }
  return out;
}

bool Journal::contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::string Journal::text() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l;
    out += '\n';
  }
  return out;
}

void JournalWriter::write(std::string_view line) {
  if (failed_) return;
  errno = 0;
  if (format_ == JournalFormat::text) {
    out_ << line << '\n';
  } else {
    record_.clear();
    append_record(record_, line, ++seq_);
    out_ << record_;
  }
  check();
}

bool JournalWriter::finish() {
  if (!failed_) {
    errno = 0;
    out_.flush();
    check();
  }
  return !failed_;
}

void JournalWriter::check() {
  if (out_) return;
  failed_ = true;
  error_number_ = errno;
}

}  // namespace moravale::sim
