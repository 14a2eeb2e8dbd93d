/*
 * Sends box loads, help requests and applied help, and matches later responses to whoever asked.
 * send_load_request files callbacks in queue_ under a slot id or a help key; notify_callback reads
 * the host's response list and settles entries by that key, while a network error settles them as
 * failures. A load on the player's own field without help bypasses the queue and is answered by
 * its command's callbacks. A failed slot may also have rewards taken out of the barn before the
 * dialog is updated and the message shown. Unusable locomotive data closes the dialog.
 */
#include "whale/platform_notifier.h"

#include <utility>
#include <vector>

#include "core/layer.h"
#include "ui/print_table.h"
#include "whale/platform_dialog.h"
#include "whale/platform_messages.h"

namespace moravale::whale {
namespace {

constexpr std::string_view kPrefix = "[ui_platform_dlg]";
constexpr std::string_view kSlotDone = "complete_locomotive_slot";
constexpr std::string_view kSlotError = "complete_locomotive_slot_error";
constexpr std::string_view kHelpOk = "help_ok";
constexpr std::string_view kHelpError = "help_error";

// An empty `fn` is accepted and gives a script function that does nothing, so callers can pass
// optional callbacks on without testing them.
script::Function function_of(std::function<void()> fn) {
  return script::Function([fn = std::move(fn)](script::Args) {
    if (fn) fn();
    return script::Value();
  });
}

// The responses of `name` whose slot is `slot_id`, in the host's order.
script::TableRef responses_of_slot(const script::TableRef& all, std::string_view slot_id) {
  // A missing list gives an empty table, not null.
  auto out = script::Table::make();
  if (!all) return out;
  for (std::int64_t i = 1; i <= all->length(); ++i) {
    const script::TableRef entry = all->get(i).as_table();
    const script::TableRef data = entry ? entry->get_table("data") : nullptr;
    if (!data) continue;
    // The slot is taken from `slot_id` and otherwise from `item_id`, the same order as in
    // notify_callback, so both agree on which slot an entry belongs to. An entry with neither
    // compares unequal and is left out.
    std::optional<std::string> slot = id_text(data->get("slot_id"));
    if (!slot) slot = id_text(data->get("item_id"));
    if (slot == slot_id) out->push(script::Value(entry));
  }
  return out;
}

}  // namespace

// Closes the dialog as well as logging, so callers go no further with the data they failed to
// read.
void PlatformNotifier::invalid_data() {
  scope_.layer.print(std::string(kPrefix) + " invalid locomotive_data");
  dlg_.force_close();
}

HelpMap PlatformNotifier::get_help_data() {
  return help_map_of(scope_.layer, scope_.layer.host().whale_native().get_help_data(), kPrefix);
}

std::optional<WagonBoxes> PlatformNotifier::get_orders() {
  const script::TableRef data = scope_.layer.host().whale_native().get_locomotive_data();
  const script::TableRef orders = data ? data->get_table("orders") : nullptr;
  // A table without `state` counts as invalid even when it has orders. The help data is read only
  // after this test has passed.
  if (!orders || data->get("state").is_nil()) {
    invalid_data();
    return std::nullopt;
  }
  const HelpMap help = get_help_data();
  std::optional<WagonBoxes> records = scope_.offer.process_orders(orders, &help);
  // The train is held weakly and may be gone. When the orders cannot be processed it receives null
  // instead of keeping its previous cargos from here.
  if (auto train = scope_.train.lock()) train->update_cargos(records ? &*records : nullptr);
  return records;
}

void PlatformNotifier::update_train() {
  std::optional<WagonBoxes> records = get_orders();
  if (auto train = scope_.train.lock()) train->update_cargos(records ? &*records : nullptr);
}

std::optional<SimpleRewards> PlatformNotifier::get_rewards() {
  const script::TableRef data = scope_.layer.host().whale_native().get_locomotive_data();
  std::optional<SimpleRewards> rewards =
      data ? scope_.offer.make_rewards_simplified(data->get_table("rewards")) : std::nullopt;
  if (!rewards) invalid_data();
  return rewards;
}

void PlatformNotifier::send_help_request(std::string_view slot_id, std::function<void()> callback,
                                         bool neighborhood) {
  auto& fw = scope_.layer.host().whale_framework();
  auto params = script::Table::make();
  params->set("item_id", script::Value(help_key(slot_id)));
  // The flag travels as the text "true" or "false", not as a script boolean.
  params->set("neighborhood", script::Value(neighborhood ? "true" : "false"));
  auto request = fw.create_request("complete_locomotive_slot", params);
  if (!request) {
    scope_.layer.print({std::string(kPrefix) + " no help request for", slot_id});
    return;
  }
  // The flag is shared because the lambda's own captures are const, and copies of the function
  // must see the same state. It is set before the callback runs, so a repeated answer, even one
  // arriving inside the callback, is ignored.
  auto done = std::make_shared<bool>(false);
  fw.send_tolv_request(request, function_of([done, callback = std::move(callback)] {
                         if (*done) return;
                         *done = true;
                         if (callback) callback();
                       }));
}

// There are three routes. An own box with help asked is queued under its slot id, an own box
// without help is answered directly by its command, and a box on a friend's field is queued under
// its help key.
void PlatformNotifier::send_load_request(std::string_view slot_id, LoadCallbacks callbacks,
                                         bool help_asked, bool help_unable) {
  core::Layer& layer = scope_.layer;
  auto& native = layer.host().native();
  const std::string slot(slot_id);
  scope_.offer.load_sent(slot);
  // The error callbacks reach the queue only while this notifier lives.
  std::weak_ptr<PlatformDialog> weak = dlg_.weak_from_this();
  // Shows the network message and fails the queued entry for `key`, then runs `direct`. A load
  // that was not queued has no entry to fail, so `direct` is how its caller learns of the error.
  // Once the dialog is gone or no longer alive, neither happens.
  auto net_error = [weak](std::string key, std::function<void()> direct) {
    return function_of([weak, key = std::move(key), direct = std::move(direct)] {
      auto d = weak.lock();
      if (!d || !d->alive()) return;
      d->notifier().callback_net_error(key);
      if (direct) direct();
    });
  };
  std::shared_ptr<host::Command> command;
  if (is_own_field(layer)) {
    const script::Value args[] = {script::Value(slot), script::Value(native.room_id())};
    if (help_asked) {
      command = new_command(layer, "tolv_locomotive_delayed_complete_slot_command", args);
      command->append_error_callback(net_error(slot, {}));
      // No complete callback is attached: the outcome arrives as a response and is picked up by
      // notify_callback. A second load for the same slot replaces the callbacks filed before.
      queue_.insert_or_assign(slot, std::move(callbacks));
    } else {
      command = new_command(layer, "tolv_locomotive_complete_slot_command", args);
      command->append_complete_callback(function_of(std::move(callbacks.success)));
      command->append_error_callback(net_error(slot, std::move(callbacks.network_error)));
    }
  } else {
    // The same key goes into the command and the queue, so a response has to name this key, not
    // the bare slot id, to settle the load.
    const std::string key = help_key(slot);
    const script::Value args[] = {script::Value(key), script::Value(native.owner_id()),
                                  script::Value(native.room_id()), script::Value(help_unable)};
    command = new_command(layer, "tolv_help_friend_command_locomotive", args);
    command->append_error_callback(net_error(key, {}));
    LoadCallbacks queued;
    // The quest events belong to the queued success, so they fire when the help is confirmed and
    // not when it is sent, and after the caller's own callback.
    queued.success = [&layer, success = std::move(callbacks.success)] {
      if (success) success();
      layer.host().framework().fire_quest_event("locomotive_slot:help", 1);
      layer.host().framework().fire_quest_event("friend:help", 1);
    };
    queued.failure = std::move(callbacks.failure);
    queue_.insert_or_assign(key, std::move(queued));
  }
  // Scheduling comes after the callbacks and any queue entry are in place, so an early answer
  // still finds them.
  layer.host().framework().cmd_processor().schedule(command, 0);
}

void PlatformNotifier::send_apply_help(std::string_view slot_id,
                                       const std::optional<std::string>& helper_id) {
  core::Layer& layer = scope_.layer;
  const script::Value args[] = {script::Value(help_key(slot_id)),
                                script::Value(helper_id.value_or("")),
                                script::Value(layer.host().native().room_id())};
  layer.host().framework().cmd_processor().schedule(
      new_command(layer, "tolv_apply_help_command", args), 0);
}

bool PlatformNotifier::is_order_in_progress(const BoxRecord& record) const {
  if (!record.slot_id) return false;
  // Both forms are looked up, since a queued load is filed under either the slot id or its help
  // key.
  return queue_.contains(*record.slot_id) || queue_.contains(help_key(*record.slot_id));
}

void PlatformNotifier::callback_success(const std::string& key) {
  auto it = queue_.find(key);
  if (it == queue_.end()) return;
  LoadCallbacks callbacks = std::move(it->second);
  // The entry is moved out and erased before the callback runs. The callback may then send a load
  // for the same key, or change the queue in other ways, without touching a used iterator; an
  // unknown key does nothing.
  queue_.erase(it);
  if (callbacks.success) callbacks.success();
}

// `message` is handed to the failure callback unchanged; the entry is removed first, as in
// callback_success.
void PlatformNotifier::callback_fail(const std::string& key, bool message) {
  auto it = queue_.find(key);
  if (it == queue_.end()) return;
  LoadCallbacks callbacks = std::move(it->second);
  queue_.erase(it);
  if (callbacks.failure) callbacks.failure(message);
}

void PlatformNotifier::callback_net_error(const std::string& key) {
  network_error_msg(scope_.layer);
  // Passes false because the network message has just been shown.
  callback_fail(key, false);
}

// Removes from the barn the rewards of the order that holds the failed slot, provided the offer
// says this is due.
void PlatformNotifier::take_back(const std::string& slot_id) {
  LocomotiveData& offer = scope_.offer;
  if (!offer.take_back_due(slot_id)) return;
  const script::TableRef data = scope_.layer.host().whale_native().get_locomotive_data();
  const script::TableRef orders = data ? data->get_table("orders") : nullptr;
  if (!orders) {
    invalid_data();
    return;
  }
  // Marked before the owner is searched for, so a slot that no order holds is not tried again
  // through this mark.
  offer.mark_taken_back(slot_id);
  // The order whose slots hold the slot: wagons ask for the same item, so
  // the item id in the slot id does not tell them apart.
  script::TableRef owner;
  orders->for_each([&](const script::Key&, const script::Value& v) {
    const script::TableRef order = v.as_table();
    const script::TableRef slots = order ? order->get_table("slots") : nullptr;
    // for_each runs on after a match, so this test turns the remaining visits into no-ops and
    // keeps the first owner found.
    if (owner || !slots) return;
    for (std::int64_t i = 1; i <= slots->length(); ++i) {
      const script::TableRef s = slots->get(i).as_table();
      if (s && id_text(s->get("id")) == slot_id) {
        owner = order;
        return;
      }
    }
  });
  if (!owner) {
    scope_.layer.print({std::string(kPrefix) + " no order holds slot", slot_id});
    return;
  }
  const std::optional<SimpleRewards> rewards =
      offer.make_rewards_simplified(owner->get_table("rewards"));
  if (!rewards) return;
  for (const auto& [type, amount] : rewards->entries()) {
    // Experience and coins are left alone; the other rewards are subtracted by adding a negative
    // amount, so a reward of 5 calls add_to_barn with -5.
    if (type == "exp" || type == "coins") continue;
    scope_.layer.host().whale_native().add_to_barn(type, -amount);
  }
}

void PlatformNotifier::notify_callback() {
  core::Layer& layer = scope_.layer;
  auto& native = layer.host().whale_native();
  const script::Value list = native.get_responses();
  std::string text = ui::serializeTable(list);
  // The serialized list stands for its content: equal text means nothing has changed, and the
  // responses are not handled a second time.
  if (text == responses_) return;
  responses_ = std::move(text);
  const script::TableRef entries = list.as_table();
  if (!entries) return;
  // Errors are collected during the loop and shown after it, so the list is worked through before
  // a message box opens. The slot's responses are fetched now, ahead of the clearing below.
  struct SlotError {
    std::string slot;
    script::TableRef responses;
  };
  std::vector<SlotError> errors;
  for (std::int64_t i = 1; i <= entries->length(); ++i) {
    const script::TableRef entry = entries->get(i).as_table();
    const std::optional<std::string> name = entry ? entry->get_string("name") : std::nullopt;
    const script::TableRef data = entry ? entry->get_table("data") : nullptr;
    if (!name || !data) {
      layer.print({std::string(kPrefix) + " response without name or data", std::to_string(i)});
      continue;
    }
    std::optional<std::string> slot = id_text(data->get("slot_id"));
    if (!slot) slot = id_text(data->get("item_id"));
    if (!slot) {
      layer.print({std::string(kPrefix) + " response without slot", *name});
      continue;
    }
    if (*name == kSlotDone || *name == kHelpOk) {
      callback_success(*slot);
    } else if (*name == kSlotError || *name == kHelpError) {
      // A "help_error" passes true. A slot error passes false, because its message comes from
      // cant_complete_slot_dialog further down.
      callback_fail(*slot, *name != kSlotError);
      if (*name == kSlotError) {
        take_back(*slot);
        errors.push_back({*slot, responses_of_slot(native.get_responses_for(kSlotError), *slot)});
      }
    }
  }
  if (errors.empty()) return;
  // The dialog is updated before the messages, so they open over boxes that already reflect the
  // failure.
  if (dlg_.alive()) dlg_.update();
  for (const SlotError& e : errors) cant_complete_slot_dialog(layer, e.slot, e.responses);
  // Cleared only after the messages have used their responses. The list is then read again,
  // because the text stored above still contained the cleared errors.
  native.clear_responses_for(kSlotError);
  // The list the host holds now is the one seen last: an error that later
  // comes again is a new one.
  responses_ = ui::serializeTable(native.get_responses());
}

}  // namespace moravale::whale
