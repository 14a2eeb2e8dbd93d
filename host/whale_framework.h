// The framework services the delivery whale uses beyond the common ones:
// the dialogs service's platform dialog, prices and last-crop proposal, the
// reward display's own-farm test, conversion and screen drops, the request
// processor, the player and neighbourhood services, the platform object,
// object infos by type id, two widget members, the gender forms of
// `mora_utils` and the whale's interactive object class.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/platform_object.h"
#include "host/player_info.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/whale_object.h"
#include "host/widget.h"

namespace moravale::host {

// A request of `requests_processor`, made by `create_request`.
class Request {
 public:
  virtual ~Request() = default;
};

class WhaleFramework {
 public:
  virtual ~WhaleFramework() = default;
  // `is_playing_in_autotest_mode` of `framework`: no animation or track is
  // played, every sequence ends at once.
  virtual bool is_playing_in_autotest_mode() = 0;

  // --- `framework.dialogs` ---------------------------------------------------
  // `show_platform_dialog`: the host opens the whale's loading dialog
  // ("ui_platform_dlg.lua").
  virtual void show_platform_dialog() = 0;
  // `platform_register_artifacts`: registers the platform's reward
  // artifacts with the reward display (read back with the platform's
  // `get_registered_artifacts`).
  virtual void platform_register_artifacts() = 0;
  // `cancel_artifacts_list` of the dialogs service: drops what
  // `platform_register_artifacts` registered.
  virtual void cancel_artifacts_list(const script::Value& artifacts) = 0;
  // `get_price_in_gold`: the gold price of one item of the object info.
  virtual double get_price_in_gold(const script::TableRef& object_info) = 0;
  // `get_last_crops`: what a load of `count` items of `type_id` would take
  // of the player's last crops, in the host's form.
  virtual script::Value get_last_crops(double type_id, double count) = 0;
  // `propose_use_last_resources`: when the last crops warrant it, asks the
  // player and runs `action` later if the player agrees, and answers true;
  // false when it asks nothing (the caller then runs `action` itself).
  virtual bool propose_use_last_resources(const script::Value& last_crops,
                                          script::Function action) = 0;

  // --- `framework.country_view` ----------------------------------------------
  // `is_own_field`: true on the player's own farm, false on a friend's.
  virtual bool is_own_field() = 0;
  // `is_fly_artifacts_finished`: no reward is flying any more.
  virtual bool is_fly_artifacts_finished() = 0;

  // --- `framework.formats` ---------------------------------------------------
  // `format_thousands_separator`: an amount with the locale's separators.
  virtual std::string format_thousands_separator(double amount) = 0;

  // --- `framework.requests_processor` and `send_tolv_request` ----------------
  // `create_request(name, params)`: a request, or null when it cannot be made.
  virtual std::shared_ptr<Request> create_request(std::string_view name,
                                                  const script::TableRef& params) = 0;
  // `send_tolv_request`: sends it; `callback` runs once, when the host
  // reports the request as accepted.
  virtual void send_tolv_request(const std::shared_ptr<Request>& request,
                                 script::Function callback) = 0;

  // --- `mora_utils` ----------------------------------------------------------
  // `get_gender_formatted_string(text, gender)`: the text's form for the
  // gender (a `kel_gender` value).
  virtual std::string get_gender_formatted_string(std::string_view text, double gender) = 0;

  // --- services that may be absent (null) ------------------------------------
  virtual PlayerInfoManager* player_info_manager() = 0;
  virtual NeighborhoodManager* neighborhood_manager() = 0;

  // The first field object of type "platform"; null when the field has none.
  virtual std::shared_ptr<PlatformObject> get_platform() = 0;
  // `get_object_info_by_type_id` of the object factory; null for an
  // unknown type id.
  virtual script::TableRef get_object_info_by_type_id(double type_id) = 0;

  // --- widget members --------------------------------------------------------
  // `set_remote_texture(path, flag)` of an image widget: loads the image
  // from `path` as given.
  virtual void set_remote_texture(const std::shared_ptr<Widget>& widget, std::string_view path,
                                  bool flag) = 0;
  // `__get_property_type`: whether the widget has a property of that name.
  virtual bool has_property(const std::shared_ptr<Widget>& widget, std::string_view property) = 0;

  // `tolv3d_interactive_object.new()` of `cclasses`, as the whale drives
  // it: an object with no model, not on the field; null when it cannot be
  // made.
  virtual std::shared_ptr<WhaleObject> new_whale_object() = 0;
};

}  // namespace moravale::host
