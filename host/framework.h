// The host engine's framework object: bundle files, models, strings and the
// downloadable resource bundles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/commands.h"
#include "host/enums.h"
#include "host/models_mgr.h"
#include "host/strings.h"

namespace moravale::host {

class Framework {
 public:
  virtual ~Framework() = default;
  // The contents of a file of the resource bundle, or nothing when the bundle
  // has no such file.
  virtual std::optional<std::string> open_file_from_bundle(std::string_view file_name) = 0;
  // The name of the best texture compression the device supports; "" for none.
  virtual std::string get_best_supported_compression() = 0;
  virtual ModelsMgr& models_mgr() = 0;
  // Registers a bundle that the host downloads from `url` and keeps as `file`.
  virtual void add_external_bundle(std::string_view url, std::string_view file,
                                   kel::external_bundle_type type) = 0;
  // The text naming the game; part of every bundle name. May be empty.
  virtual std::string game_type() = 0;
  virtual Strings& strings() = 0;
  virtual CmdProcessor& cmd_processor() = 0;
};

}  // namespace moravale::host
