/*
 * Simulates bundle downloads as a single queue worked off tick by tick. Registered files enter the
 * queue when a download is requested, move to the downloaded set when an attempt succeeds, and
 * count as present only once unpacked. The attempt and batch counters are shared by queueing,
 * ticking and the progress figure, so they must change together with the queue.
 */
#include "sim/runtime/downloads.h"

#include <algorithm>

namespace moravale::sim {

SimDownloads::SimDownloads(Journal& journal, const HostConfig& config)
    : journal_(journal),
      config_(config),
      present_(config.runtime.bundles_present.begin(), config.runtime.bundles_present.end()) {}

void SimDownloads::register_bundle(std::string url, std::string file) {
  registered_.emplace_back(std::move(url), std::move(file));
}

bool SimDownloads::bundle_exists(std::string_view file) const { return present_.contains(file); }

void SimDownloads::download_external_bundles(bool flag) {
  journal_.add(std::string("download_external_bundles ") + (flag ? "true" : "false"));
  for (const auto& [url, file] : registered_) {
    // A file on hand or already queued is skipped, so repeated calls and double registrations add
    // it once.
    if (present_.contains(file) || downloaded_.contains(file)) continue;
    if (std::find(queue_.begin(), queue_.end(), file) != queue_.end()) continue;
    // Only an idle queue starts a new batch; files added to a running one enlarge it and leave the
    // current attempt untouched.
    if (queue_.empty()) {
      elapsed_ = 0;
      failures_left_ = config_.runtime.bundle_download.failures;
      batch_ = 0;
    }
    queue_.push_back(file);
    ++batch_;
  }
}

double SimDownloads::download_progress() const {
  if (queue_.empty() || batch_ == 0) return 1;
  const double ticks = std::max(1, config_.runtime.bundle_download.ticks);
  // With two files in the batch, one finished and the other at tick 1 of 4, progress is (1 + 0.25)
  // / 2 = 0.625.
  const double done = static_cast<double>(batch_ - queue_.size()) + elapsed_ / ticks;
  return done / static_cast<double>(batch_);
}

void SimDownloads::unpack_loaded_bundles_with_revisions() {
  std::string files;
  for (const std::string& f : downloaded_) files += " " + f;
  journal_.add("unpack_loaded_bundles_with_revisions" + files);
  present_.insert(downloaded_.begin(), downloaded_.end());
  downloaded_.clear();
}

bool SimDownloads::check_external_bundle_file_exist(std::string_view path) const {
  for (const auto* files : {&present_, &downloaded_}) {
    for (const std::string& f : *files) {
      if ("documents/" + f + ".zip" == path) return true;
    }
  }
  return false;
}

std::string SimDownloads::get_documents_path(std::string_view file, std::string_view extension) {
  return "documents/" + std::string(file) + "." + std::string(extension);
}

void SimDownloads::download_on() {
  // Needs a non-empty queue, which tick() checks. With ticks 3 and failures 2 a file takes 9
  // ticks: two failed attempts and a good one.
  if (++elapsed_ < std::max(1, config_.runtime.bundle_download.ticks)) return;
  elapsed_ = 0;
  const std::string file = queue_.front();
  if (failures_left_ > 0) {
    --failures_left_;
    journal_.add("bundle_download " + file + " failed, retrying");
    return;
  }
  journal_.add("bundle_download " + file + " complete");
  queue_.pop_front();
  downloaded_.insert(file);
  // Failures count per file, so the next one starts with the full number again.
  failures_left_ = config_.runtime.bundle_download.failures;
}

}  // namespace moravale::sim
