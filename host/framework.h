// The host engine's framework object: bundle files, models, strings, the
// downloadable resource bundles, windows, dialogs and the other services.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/commands.h"
#include "host/country_view.h"
#include "host/dialogs.h"
#include "host/enums.h"
#include "host/formats.h"
#include "host/game_native.h"
#include "host/geometry.h"
#include "host/json_ui_manager.h"
#include "host/models_mgr.h"
#include "host/object_factory.h"
#include "host/strings.h"
#include "host/windows.h"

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
  virtual Windows& windows() = 0;
  virtual Dialogs& dialogs() = 0;
  virtual JsonUiManager& json_ui_manager() = 0;
  virtual ObjectFactory& object_factory() = 0;
  virtual Formats& formats() = 0;
  virtual CountryView& country_view() = 0;
  // The running game's host object; null when there is none.
  virtual FrameworkGame* game() = 0;
  virtual void show_tooltip(std::string_view text, const Point& point) = 0;
  virtual bool is_tutorial_mode() = 0;
};

}  // namespace moravale::host
