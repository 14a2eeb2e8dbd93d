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
#include "host/friends.h"
#include "host/game_native.h"
#include "host/geometry.h"
#include "host/json_ui_manager.h"
#include "host/message_queue.h"
#include "host/models_mgr.h"
#include "host/networks.h"
#include "host/notify_center.h"
#include "host/npc_framework.h"
#include "host/object_factory.h"
#include "host/preferences.h"
#include "host/resource_preloader.h"
#include "host/resources_mgr.h"
#include "host/scene_view.h"
#include "host/script/table.h"
#include "host/sound.h"
#include "host/strings.h"
#include "host/windows.h"

namespace moravale::host {

// The arguments after the point that some callers give `show_tooltip`.
struct TooltipArgs {
  double number = 0;
  bool flag = false;
};

class Framework {
 public:
  virtual ~Framework() = default;
  // The contents of a file of the resource bundle, or nothing when the bundle
  // has no such file.
  virtual std::optional<std::string> open_file_from_bundle(std::string_view file_name) = 0;
  // The same into `data`, whose storage is reused, for files read again and
  // again (tracks); false, `data` left as it was, when there is no such file.
  virtual bool open_file_from_bundle(std::string_view file_name, std::string& data) = 0;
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
  // `show_tooltip(text, point, number, flag)`: shows the text as a tooltip
  // at the screen point. `further` holds the two arguments that some callers
  // pass after the point (0 and true, 0 and false), as they pass them; absent
  // when a caller passes only the text and the point.
  virtual void show_tooltip(std::string_view text, const Point& point,
                            std::optional<TooltipArgs> further) = 0;
  virtual bool is_tutorial_mode() = 0;
  virtual Sound& sound() = 0;
  virtual NotifyCenter& notify_center() = 0;
  virtual Friends& friends() = 0;
  // The social network service; null when the host has none.
  virtual Networks* networks() = 0;
  // A text of the client's own string table, looked up by a name built at
  // run time (no "*"); "" when the table lacks it.
  virtual std::string get_client_string(std::string_view key) = 0;
  // Publishes the social action `action_name` ("level:earn") about the item
  // `item_id` with its parameter record; nothing comes back.
  virtual void fire_tolv_social_action(std::string_view action_name, std::string_view item_id,
                                       const script::TableRef& params) = 0;
  // Counts the quest event `event` ("fader:click") `count` times.
  virtual void fire_quest_event(std::string_view event, double count) = 0;
  // The services the farm visitors use beyond the common ones.
  virtual NpcFramework& npc_framework() = 0;
  // Preferences, the message queue, resources and the downloadable bundles.
  virtual Preferences& preferences() = 0;
  virtual MessageQueue& message_queue() = 0;
  virtual SceneView& scene_view() = 0;
  virtual ResourcesMgr& resources_mgr() = 0;
  // The host's own preloading service; null when the host has none.
  virtual ResourcePreloader* resource_preloader() = 0;
  // Whether the bundle kept as `file` is present on the device.
  virtual bool bundle_exists(std::string_view file) = 0;
  // Starts downloading every registered bundle that is not present (the
  // layer passes true). A failed download the host starts again itself.
  virtual void download_external_bundles(bool flag) = 0;
  // The share of the running downloads done, from 0 to 1.
  virtual double download_progress() = 0;
  // True once every download started has finished.
  virtual bool is_external_bundles_completed() = 0;
  // Unpacks the downloaded bundles; they are present from then on.
  virtual void unpack_loaded_bundles_with_revisions() = 0;
  // Whether the downloaded bundle file at `path` (a documents path of
  // `file_api`) exists.
  virtual bool check_external_bundle_file_exist(std::string_view path,
                                                kel::external_bundle_type type) = 0;
  // The localised text of `key` in the form for `gender`, or `default_text`.
  virtual std::string get_gender_str(double gender, std::string_view key,
                                     std::string_view default_text) = 0;
  // The host's processing of a localised text before it is shown (its
  // markup and line breaks).
  virtual std::string process_description_string(std::string_view text) = 0;
};

}  // namespace moravale::host
