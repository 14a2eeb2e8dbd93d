// The whale loading dialog's server side (`platform_notifier`): it reads
// the offer from the host and turns it into box records, asks friends for
// help with a box, loads a box (on the own farm, or on a friend's farm as
// help), applies help that a friend gave, and matches the server's named
// responses to the loads that wait for them (`notify_callback`).
//
// A load that waits for a response (an own box for which help was asked,
// and every load on a friend's farm) is queued under its key until its
// response is handled, and ends in exactly one of its two callbacks; a
// direct own-farm load ends in its success callback when its command
// completes and otherwise in its network-error callback alone. A response
// list equal to the one seen last is not handled again.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "whale/locomotive_data.h"
#include "whale/platform_scope.h"

namespace moravale::whale {

class PlatformDialog;

struct LoadCallbacks {
  std::function<void()> success;
  // The flag asks for the box-already-full message.
  std::function<void(bool)> failure;
  // A direct own-farm load whose command failed.
  std::function<void()> network_error;
};

class PlatformNotifier {
 public:
  PlatformNotifier(PlatformScope& scope, PlatformDialog& dlg) : scope_(scope), dlg_(dlg) {}

  // The help map of the host's help data.
  HelpMap get_help_data();
  // Fresh box records, also handed to the vehicle's cargo boxes; nothing
  // (logged, and the dialog closes) without orders or state.
  std::optional<WagonBoxes> get_orders();
  void update_train();
  // The whole offer's simple rewards; nothing (logged, the dialog closes)
  // when they cannot be made.
  std::optional<SimpleRewards> get_rewards();
  // The request "complete_locomotive_slot"; `callback` runs once the host
  // reports it as accepted.
  void send_help_request(std::string_view slot_id, std::function<void()> callback,
                         bool neighborhood);
  void send_load_request(std::string_view slot_id, LoadCallbacks callbacks, bool help_asked,
                         bool help_unable);
  void send_apply_help(std::string_view slot_id, const std::optional<std::string>& helper_id);
  // True while a queued load of the record's slot waits for its response.
  bool is_order_in_progress(const BoxRecord& record) const;
  // The host reports notification-centre events while the dialog is open.
  void notify_callback();

 private:
  void callback_success(const std::string& key);
  void callback_fail(const std::string& key, bool message);
  void callback_net_error(const std::string& key);
  // Takes back the goods that the slot paid out, once per load of it.
  void take_back(const std::string& slot_id);
  void invalid_data();

  PlatformScope& scope_;
  PlatformDialog& dlg_;
  std::map<std::string, LoadCallbacks, std::less<>> queue_;
  std::string responses_;
};

}  // namespace moravale::whale
