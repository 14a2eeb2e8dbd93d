// The simulated downloadable bundles: which bundles are present, the
// registered ones, and their download, which takes a number of ticks per
// attempt and may fail a number of times before it succeeds (the host then
// starts it again by itself). Also the documents folder (`kel.file_api`).
#pragma once

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/enums.h"
#include "host/file_api.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimDownloads final : public host::FileApi {
 public:
  SimDownloads(Journal& journal, const HostConfig& config);

  // `add_external_bundle`, after the framework journaled it.
  void register_bundle(std::string url, std::string file);
  bool bundle_exists(std::string_view file) const;
  // Journals "download_external_bundles <flag>", then downloads every
  // registered bundle that is neither present nor downloaded, one after
  // another.
  void download_external_bundles(bool flag);
  // The share of the running downloads done, 0 to 1 (1 when none runs).
  double download_progress() const;
  bool is_external_bundles_completed() const { return queue_.empty(); }
  // Journals "unpack_loaded_bundles_with_revisions <files>"; the downloaded
  // bundles are present from then on.
  void unpack_loaded_bundles_with_revisions();
  // True for the documents path of a downloaded or present bundle's file
  // with the extension "zip".
  bool check_external_bundle_file_exist(std::string_view path) const;

  // "documents/<file>.<extension>".
  std::string get_documents_path(std::string_view file, std::string_view extension) override;

  // One tick of the running download: "bundle_download <file> failed,
  // retrying" or "bundle_download <file> complete" at the end of an attempt.
  void tick() {
    if (!queue_.empty()) download_on();
  }

 private:
  void download_on();
  Journal& journal_;
  const HostConfig& config_;
  std::vector<std::pair<std::string, std::string>> registered_;  // url, file
  std::set<std::string, std::less<>> present_;
  std::set<std::string, std::less<>> downloaded_;
  std::deque<std::string> queue_;
  std::size_t batch_ = 0;  // files of the running batch
  int elapsed_ = 0;        // ticks of the running attempt
  int failures_left_ = 0;
};

}  // namespace moravale::sim
