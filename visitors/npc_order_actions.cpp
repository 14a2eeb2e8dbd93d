// The visitor controller's taps and order actions.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "core/layer.h"
#include "core/services/friends.h"
#include "host/dialog.h"
#include "host/script/env.h"
#include "visitors/npc_logic.h"

namespace moravale::visitors {
namespace {

// Up to this level a tap on the townsman before the farm is renamed asks for
// the farm's name.
constexpr double kRenameAskLevel = 7;
// While one of these tutorial quests runs, a refused answer is explained as
// not available in the tutorial.
constexpr double kTutorialQuests[] = {10046, 10017};

// Wraps a plain callback as a script value. The script's arguments are ignored and an empty value
// is returned, so a callback gets its context from its captures alone.
script::Value fn_value(std::function<void()> fn) {
  return script::Value(script::Function([fn = std::move(fn)](script::Args) {
    fn();
    return script::Value();
  }));
}

}  // namespace

// Goes through fn_value and unwraps the result, so a delegate made here behaves exactly like the
// ones the dialogs below put in their tables.
script::Function NpcLogic::delegate_fn(std::function<void()> fn) {
  return fn_value(std::move(fn)).as_function();
}

// A quest the framework does not know counts as not active, so callers may ask for an id without
// checking that it exists.
bool NpcLogic::quest_active(double id) {
  auto quest = layer_.host().framework().npc_framework().get_quest_by(id);
  return quest && quest->active;
}

// Only "silo" selects the storerooms text. Every other department, including the empty one passed
// when the item info names none, reads as the tent.
std::string NpcLogic::get_in_barn_text(std::string_view shed_department) {
  auto& strings = layer_.host().framework().strings();
  return shed_department == "silo"
             ? strings.load("*MoraPersonOrderInStorerooms", "In the storerooms:")
             : strings.load("*MoraPersonOrderInTent", "In the tent:");
}

// Order items are keyed by type name and hold negative counts, the change the deal makes to the
// stock, so the sign is flipped: wheat = -3 becomes wheat, 3. Entries without a string key are
// skipped, and with several entries the last one visited wins. An order with no usable entry gives
// an empty type_name, which show_dialog checks for.
OrderItem NpcLogic::get_require_items(const std::string& type) {
  OrderItem item;
  get_active_order_items(type)->for_each([&](const script::Key& key, const script::Value& count) {
    if (auto name = script::key_value(key).as_string()) {
      item.type_name = std::string(*name);
      item.count = -count.as_number().value_or(0);
    }
  });
  return item;
}

// Picks the item reward to show and to check against storage. Experience is skipped, and so is an
// entry without a quantity, which reads as -1. The loop does not stop at a match, so the last
// fitting entry wins; nullopt means the order has no item reward at all.
std::optional<OrderItem> NpcLogic::get_order_rewards(const OrderRewards& rewards) {
  std::optional<OrderItem> reward;
  for (const OrderReward& r : rewards.entries) {
    const double quantity = r.min_quantity.value_or(-1);
    // Logged ahead of both filters, so the log also lists the entries that are passed over, with
    // -1 for a missing quantity.
    layer_.print("found drop: " + r.type_name + ": " + script::number_to_text(quantity));
    if (r.is_exp()) continue;
    if (quantity >= 0) reward = OrderItem{r.type_name, quantity};
  }
  return reward;
}

// Returns the first entry of the wanted kind that has a quantity, unlike get_order_rewards, which
// keeps the last. For coins 50 and exp 5 it gives 5 with search_exp and 50 without; with no match
// it gives 0, so callers cannot tell a missing reward from a zero one.
double NpcLogic::get_reward_amount_from_reward_list(const OrderRewards& rewards, bool search_exp) {
  for (const OrderReward& r : rewards.entries) {
    const double quantity = r.min_quantity.value_or(-1);
    if (quantity >= 0 && r.is_exp() == search_exp) return quantity;
  }
  return 0;
}

// Returns null after logging when the host cannot create the dialog, so each caller checks the
// result before filling the environment. An empty tag leaves the dialog's tag property untouched.
std::shared_ptr<host::Dialog> NpcLogic::create_dialog(std::string_view module,
                                                      std::string_view tag) {
  auto& fw = layer_.host().framework();
  auto dialog = layer_.host().cclasses().create_scriptable_dialog(fw.windows().desktop(),
                                                                  script::module_file_name(module));
  if (!dialog) {
    layer_.print("npc_logic: cannot create " + std::string(module));
    return nullptr;
  }
  if (!tag.empty()) dialog->set("tag", script::Value(tag));
  return dialog;
}

// The random number runs from 1 to n and is shifted down by one to index the span: with three
// voices a draw of 3 plays sounds[2]. The voice list must not be empty, since the result is used
// as an index without a further check.
void NpcLogic::play_voice(host::Dialog& dialog, const NpcVisual& npc) {
  const std::span<const std::string_view> sounds = voices(npc);
  const auto n = static_cast<std::int64_t>(sounds.size());
  dialog.play_sound(sounds[static_cast<std::size_t>(layer_.host().random().random_int(1, n) - 1)]);
}

// --- Tap routing

void NpcLogic::on_click(const std::string& type) {
  // The order of the checks below is the priority of the dialogs: the rename prompt, then the
  // referral, then a suggestion, and the order last. Each earlier step returns, so one tap opens
  // at most one of them.
  layer_.print("NPC clicked - " + type);
  if (!farm_rename_complete() && type == "townsman" &&
      layer_.host().native().level() <= kRenameAskLevel) {
    ask_rename_dialog();
    return;
  }
  if (!npc_referral_.empty() && type == npc_referral_) {
    referral_dialog(type);
    return;
  }
  // A true result means the suggestion took the tap. The order stays as it is and is reached by a
  // later tap, once the suggestion is gone.
  if (on_offer_npc_click(type)) return;
  // The end time tells the order's stage. Zero or less means there is no running deal and the
  // offer is shown; a time that has been reached, equality included, completes the order; a time
  // still ahead only leaves a log line.
  const double end = get_active_order_end_times(type);
  if (end <= 0) {
    show_dialog(type);
  } else if (get_server_time_sec() >= end) {
    complete_current_order(type);
  } else {
    layer_.print("bad npc order state");
  }
}

// Opens the order dialog in two stages: first everything it needs is looked up and checked, then
// the data and the button callbacks are handed to the dialog's script environment. Any failed
// lookup returns before a dialog exists, so a half-filled one is not shown.
void NpcLogic::show_dialog(const std::string& type) {
  auto npc = active(type);
  if (!npc) return;
  const OrderRewards rewards = get_active_order_rewards(type);
  const std::optional<OrderItem> reward = get_order_rewards(rewards);
  const OrderItem wanted = get_require_items(type);
  auto& stats = layer_.host().native().npc_orders().statistics();
  // A missing reward or missing goods is a fault of the order's data and goes to the statistics as
  // a scripting error; the missing type infos further down are only logged. The reward is tested
  // first, so an order lacking both reports the reward.
  if (!reward) {
    layer_.print("npc_logic:show_dialog no npc reward for " + type);
    stats.send_vertica_scripting_error("npc_logic:show_dialog: not found npc reward for " + type);
    return;
  }
  if (wanted.type_name.empty()) {
    stats.send_vertica_scripting_error("npc_logic:show_dialog: not found npc items for " + type);
    return;
  }
  auto& factory = layer_.host().framework().object_factory();
  script::TableRef reward_info = factory.get_object_info_by_type_name(reward->type_name);
  if (!reward_info) {
    layer_.print("not found order reward type info for " + reward->type_name);
    return;
  }
  script::TableRef wanted_info = factory.get_object_info_by_type_name(wanted.type_name);
  if (!wanted_info) {
    layer_.print("not found order required type info for " + wanted.type_name);
    return;
  }
  auto dialog = create_dialog("ui_person_order", "ui_person_order");
  if (!dialog) return;
  layer_.print("show npc dialog for " + type);
  auto data = script::Table::make();
  data->set("person_model", script::Value(npc->model()));
  data->set("person_animation", script::Value(configs_->dialog_animation));
  // A visitor without a known sex passes an empty value, so the script sees the field as unset.
  data->set("person_sex", npc->sex() ? script::Value(*npc->sex()) : script::Value());
  data->set("product_type_name", script::Value(wanted.type_name));
  data->set("product_count", script::Value(wanted.count));
  data->set(
      "product_count_text",
      script::Value(get_in_barn_text(wanted_info->get_string("shed_department").value_or(""))));
  // The amount and the icon both come from the one item get_order_rewards chose, so they match
  // each other. Experience is looked up separately and shows as 0 when the order gives none.
  data->set("money_count", script::Value(reward->count));
  data->set("money_icon", script::Value(reward_info->get_string("shop_image_path").value_or("")));
  data->set("exp_count", script::Value(get_reward_amount_from_reward_list(rewards, true)));
  data->set("caption",
            script::Value(layer_.host().native().npc_orders().get_npc_dlg_caption(type)));
  data->set("cannt_declain", script::Value(can_declain(type)));

  // The callbacks live in a table that the dialog's own environment holds, so they capture weak
  // pointers. A strong dialog pointer would tie the dialog to itself, and a strong controller
  // pointer would keep the controller alive as long as the dialog. Each callback does nothing once
  // its target is gone.
  std::weak_ptr<NpcLogic> weak = weak_from_this();
  std::weak_ptr<host::Dialog> weak_dialog = dialog;
  auto delegate = script::Table::make();
  delegate->set("on_btn1_action", fn_value([weak, type] {
                  if (auto s = weak.lock()) s->accept_current_order(type);
                }));
  delegate->set("on_btn1_unactive_action", fn_value([] {}));
  delegate->set("on_btn2_action", fn_value([weak, type] {
                  if (auto s = weak.lock()) s->remove_current_order(type);
                }));
  // Runs when the inactive decline button is pressed and explains the refusal. Either one of the
  // tutorial quests or the tutorial mode noted at opening selects the tutorial text; otherwise the
  // player is told that the goods must be sold.
  delegate->set("on_btn2_unactive_action", fn_value([weak, weak_dialog] {
                  auto s = weak.lock();
                  auto d = weak_dialog.lock();
                  if (!s || !d) return;
                  const bool tutor =
                      std::any_of(std::begin(kTutorialQuests), std::end(kTutorialQuests),
                                  [&s](double id) { return s->quest_active(id); }) ||
                      s->dialog_tutorial_mode_;
                  auto& strings = s->layer_.host().framework().strings();
                  const std::string text = tutor ? strings.load("*TolvActionNotAvailableInTutorial",
                                                                s->txt_default_unavailable_tutor)
                                                 : strings.load("*TolvYouMustSellTheseGoods",
                                                                s->txt_default_unavailable_event);
                  s->show_refusal_tooltip(*d, "btn2", text);
                }));
  delegate->set("on_btn3_action", fn_value([weak, type] {
                  if (auto s = weak.lock()) {
                    if (auto n = s->active(type)) n->touch();
                  }
                }));
  // Unlike the decline button, this one looks only at the tutorial mode and not at the quests, and
  // shows nothing outside that mode.
  delegate->set("on_btn3_unactive_action", fn_value([weak, weak_dialog] {
                  auto s = weak.lock();
                  auto d = weak_dialog.lock();
                  if (!s || !d || !s->dialog_tutorial_mode_) return;
                  const std::string text = s->layer_.host().framework().strings().load(
                      "*TolvActionNotAvailableInTutorial", s->txt_default_unavailable_tutor);
                  s->show_refusal_tooltip(*d, "btn3", text);
                }));
  script::Env& env = dialog->scripting_object();
  env.set("dlg_data", script::Value(data));
  env.set("delegate", script::Value(delegate));
  // Sampled once per opening and read later by the inactive-button callbacks, so it has to be set
  // before do_modal. A change of mode while the dialog is open does not alter their answers.
  dialog_tutorial_mode_ = layer_.host().framework().is_tutorial_mode();
  play_voice(*dialog, *npc);
  dialog->do_modal();
}

// Places the tooltip at the centre of the named button: x 100 with width 40 gives 120. When the
// dialog has no such child, or the child has no rectangle yet, there is nothing to point at and no
// tooltip appears.
void NpcLogic::show_refusal_tooltip(host::Widget& dialog, std::string_view button,
                                    const std::string& text) {
  auto btn = dialog.find_child(button, true, false);
  if (!btn || !btn->rect()) return;
  const host::Rect r = *btn->rect();
  layer_.host().framework().show_tooltip(text, {r.x + r.w / 2, r.y + r.h / 2}, std::nullopt);
}

// The prompt gets no delegate, only an empty close callback and a flag that keeps it from being
// closed with an empty name.
void NpcLogic::ask_rename_dialog() {
  auto dialog = create_dialog("ui_ask_farm_rename_dlg", "");
  if (!dialog) return;
  script::Env& env = dialog->scripting_object();
  env.set("close_callback", fn_value([] {}));
  env.set("allow_close_empty", script::Value(false));
  dialog->do_modal();
}

// Shows the visitor sent on behalf of the friend in ref_friend_. Both buttons share one callback
// that sends the visitor off without thanks, so no order is accepted or declined here.
void NpcLogic::referral_dialog(const std::string& type) {
  auto npc = active(type);
  if (!npc) return;
  auto dialog = create_dialog("ui_referral_npc_dlg", "");
  if (!dialog) return;
  std::weak_ptr<NpcLogic> weak = weak_from_this();
  script::Env& env = dialog->scripting_object();
  env.set("close_callback", fn_value([] {}));
  env.set("friend_id", script::Value(ref_friend_.id));
  env.set("person_model", script::Value(npc->model()));
  env.set("person_animation", script::Value(configs_->dialog_animation));
  env.set("friend_name", script::Value(ref_friend_.name));
  env.set("is_GC_friend", script::Value(ref_friend_.is_GC_friend));
  auto delegate = script::Table::make();
  auto away = [weak, type] {
    if (auto s = weak.lock()) s->move_out_npc(type, false);
  };
  delegate->set("on_btn1_action", fn_value(away));
  delegate->set("on_btn2_action", fn_value(away));
  env.set("delegate", script::Value(delegate));
  // The button text depends on the friend's gender. The directory, the friend's record and its
  // gender field may each be absent, and the feminine form is used then. A dialog without this
  // label keeps its layout and still opens.
  if (auto caption = dialog->find_child("btn1_text", true, false)) {
    auto users = services::friend_directory_of(layer_.globals());
    script::TableRef user = users ? users->get_user_info(ref_friend_.id) : nullptr;
    const double gender = user ? user->get_number("gender").value_or(kGenderFemale) : kGenderFemale;
    caption->set("caption", script::Value(layer_.host().framework().get_gender_str(
                                gender, "*TolvRefferalNpcInvite", "Invite friend")));
  }
  dialog->do_modal();
}

// --- Order actions

// Each order action makes its command before it changes anything: a host
// without the command class raises, and the visitor stays parked and
// tappable with nothing registered, instead of waiting inactive for a
// command that was never sent.

void NpcLogic::accept_current_order(const std::string& type) {
  // Rewards and goods are read now and copied into the callbacks. The answer comes later, when the
  // visitor or the order may already have been removed, for instance by a field reset.
  const OrderRewards order_rewards = get_active_order_rewards(type);
  const script::TableRef& rewards = order_rewards.list;
  const OrderItem wanted = get_require_items(type);
  const double room = layer_.host().native().room_id();
  std::shared_ptr<host::Command> command;
  if (room == kFarmRoom) {
    command = make_command("to_deal_with_npc", type, std::nullopt);
  } else if (room == kRanchRoom) {
    // The ranch command names the individual objects to hand over, so they are picked before it is
    // built. The farm command carries only the visitor's type.
    command =
        make_ranch_npc_accept_command(type, find_required_objects(wanted.type_name, wanted.count));
  }
  // Deactivated before sending, so that the visitor is no longer an active one while the answer is
  // pending.
  if (auto npc = active(type)) npc->set_active(false);
  if (!command) return;
  auto& view = layer_.host().framework().country_view();
  // The farm deal drops its rewards; the ranch's come with the completion,
  // so only the farm registers them here.
  const bool registered = room == kFarmRoom;
  if (registered) view.register_artifacts_list(rewards);
  std::weak_ptr<NpcLogic> weak = weak_from_this();
  CommandCallbacks cb;
  // The room is captured with the rest, so the answer is handled for the room where the deal was
  // made, even if the player has moved on.
  cb.success = [weak, type, order_rewards, wanted, room] {
    auto s = weak.lock();
    if (!s) return;
    if (room == kFarmRoom) {
      // Comes before move_out_npc because the drop appears at the visitor's position, which
      // drop_rewards takes from the active visitor.
      s->drop_rewards(type, order_rewards.list);
      auto& fw = s->layer_.host().framework();
      fw.fire_quest_event(":npc_order_complete", 1);
      auto& stats = s->layer_.host().native().npc_orders().statistics();
      stats.send_statistics_coins_obtaining(
          "order_npc", get_reward_amount_from_reward_list(order_rewards, false), wanted.type_name);
      stats.send_statistics_exp_obtaining("order_npc", "order_npc",
                                          get_reward_amount_from_reward_list(order_rewards, true));
      auto params = script::Table::make();
      params->set("npc", script::Value(type));
      fw.fire_tolv_social_action("og_order:deal", "og_order", params);
    }
    s->move_out_npc(type, true);
  };
  // A failed deal still sends the visitor off with thanks, as a successful one does. The cancel is
  // tied to the registration above, so the ranch, which registered nothing, cancels nothing.
  cb.error = [weak, type, rewards, registered] {
    auto s = weak.lock();
    if (!s) return;
    s->layer_.print("accept_current_order error");
    s->move_out_npc(type, true);
    if (registered) s->layer_.host().framework().country_view().cancel_artifacts_list(rewards);
  };
  send_command(command, std::move(cb));
}

// Declines the order. No rewards are registered on this path, so neither answer has anything to
// cancel, and both send the visitor off without thanks.
void NpcLogic::remove_current_order(const std::string& type) {
  layer_.print("remove_current_order for " + type);
  const OrderRewards rewards = get_active_order_rewards(type);
  const double room = layer_.host().native().room_id();
  std::shared_ptr<host::Command> command;
  if (room == kFarmRoom) {
    command = make_command("remove_npc_with_order", type, std::nullopt);
  } else if (room == kRanchRoom) {
    command = make_command("ranch_npc_remove", type, std::nullopt);
  }
  if (auto npc = active(type)) npc->set_active(false);
  if (!command) return;
  std::weak_ptr<NpcLogic> weak = weak_from_this();
  CommandCallbacks cb;
  cb.success = [weak, type, rewards] {
    auto s = weak.lock();
    if (!s) return;
    // The same coin amount goes with every line of the report. An order giving coins 50 and exp 5
    // sends two lines, "coins 50 50" and "exp 5 50".
    const double coins = get_reward_amount_from_reward_list(rewards, false);
    auto& stats = s->layer_.host().native().npc_orders().statistics();
    for (const OrderReward& r : rewards.entries) {
      stats.send_statistics_consumables_canceled("cancel_npc_content", r.type_name,
                                                 r.min_quantity.value_or(0), coins);
    }
    s->move_out_npc(type, false);
  };
  cb.error = [weak, type] {
    if (auto s = weak.lock()) s->move_out_npc(type, false);
  };
  send_command(command, std::move(cb));
}

void NpcLogic::complete_current_order(const std::string& type) {
  layer_.print("complete_current_order for " + type);
  const OrderRewards order_rewards = get_active_order_rewards(type);
  const script::TableRef& rewards = order_rewards.list;
  const OrderItem wanted = get_require_items(type);
  // The farm has no completion command; nothing is registered there.
  if (layer_.host().native().room_id() != kRanchRoom) return;
  // Only the item reward takes up storage. Without one, or without its type info, the department
  // is unknown, so the method returns before it sends or changes anything.
  const std::optional<OrderItem> reward = get_order_rewards(order_rewards);
  auto& fw = layer_.host().framework();
  script::TableRef info =
      reward ? fw.object_factory().get_object_info_by_type_name(reward->type_name) : nullptr;
  if (!reward || !info) return;
  const std::string department = info->get_string("shed_department").value_or("");
  auto& orders = layer_.host().native().npc_orders();
  // Filling the storage exactly is allowed: 50 stored plus 50 against a capacity of 100 goes
  // through, while 51 plus 50 is refused. The refusal comes before the visitor is deactivated, so
  // he can be tapped again once there is room.
  if (orders.get_barn_quantity_by_shed_department(department) + reward->count >
      orders.get_barn_capacity_by_shed_department(department)) {
    fw.npc_framework().show_shed_overfill_dialog(department);
    return;
  }
  const std::shared_ptr<host::Command> command =
      make_command("ranch_npc_complete", type, std::nullopt);
  if (auto npc = active(type)) npc->set_active(false);
  // Registered before the command is sent, because either answer settles this list: success
  // through drop_rewards, an error through cancel_artifacts_list.
  fw.country_view().register_artifacts_list(rewards);
  std::weak_ptr<NpcLogic> weak = weak_from_this();
  CommandCallbacks cb;
  cb.success = [weak, type, order_rewards, wanted] {
    auto s = weak.lock();
    if (!s) return;
    s->drop_rewards(type, order_rewards.list);
    auto& stats = s->layer_.host().native().npc_orders().statistics();
    stats.send_statistics_coins_obtaining(
        "order_npc", get_reward_amount_from_reward_list(order_rewards, false), wanted.type_name);
    stats.send_statistics_exp_obtaining("order_npc", wanted.type_name,
                                        get_reward_amount_from_reward_list(order_rewards, true));
    auto params = script::Table::make();
    params->set("npc", script::Value(type));
    s->layer_.host().framework().fire_tolv_social_action("og_order:deal", "og_order", params);
    s->move_out_npc(type, true);
  };
  cb.error = [weak, type, rewards] {
    auto s = weak.lock();
    if (!s) return;
    s->layer_.print("complete_current_order error");
    s->move_out_npc(type, true);
    s->layer_.host().framework().country_view().cancel_artifacts_list(rewards);
  };
  send_command(command, std::move(cb));
}

// Settles a registered list in one of two ways. With the visitor still there, the rewards drop at
// his place; if he has gone in the meantime, the list is cancelled so that it does not stay
// registered.
void NpcLogic::drop_rewards(const std::string& type, const script::TableRef& rewards) {
  auto& view = layer_.host().framework().country_view();
  if (auto npc = active(type)) {
    view.show_artifacts_drop(rewards, npc->get_world_position());
  } else {
    view.cancel_artifacts_list(rewards);
  }
}

// Collects the ids of up to `count` objects that are ready to hand over, in list order. With three
// wanted and objects 1 to 5, of which 2 is not ready, the result is 1, 3, 4. It may hold fewer
// than asked, or none, and the caller sends it as it is.
std::vector<double> NpcLogic::find_required_objects(const std::string& type_name, double count) {
  std::vector<double> ids;
  script::TableRef objects = layer_.host().field_native().get_objects_by_type_name(type_name);
  if (!objects) return ids;
  // Script tables count from 1, hence the start and the inclusive end. The size test stops the
  // scan as soon as enough objects are found.
  for (std::int64_t i = 1; i <= objects->length() && static_cast<double>(ids.size()) < count; ++i) {
    auto o = objects->get(i).as_table();
    if (!o) continue;
    const double id = o->get_number("id").value_or(0);
    // A record without a state reads as -1 and so does not match the hand-over state.
    const double state = o->get_number("state").value_or(-1);
    layer_.print("found object " + script::number_to_text(id) + " state " +
                 script::number_to_text(state));
    if (state == kHandOverState) ids.push_back(id);
  }
  return ids;
}

}  // namespace moravale::visitors
