/*
 * Fills and opens modal dialogs along three paths. Short notices hand a constant Message to
 * message_box, which writes its strings into the script environment of a generic Lua dialog. The
 * purchase offer builds its own dialog and settles, from price and gold, what its button will do;
 * a purchase runs a command whose completion leads on to the caller's load. The send confirmation
 * is a dialog module whose handlers are bound by name and reached from the buttons. Several
 * callbacks hold the layer by reference, so the layer has to outlive them.
 */
#include "whale/platform_messages.h"

#include <optional>
#include <string>

#include "core/layer.h"
#include "core/missing_purchase.h"
#include "ui/dialog_module.h"

namespace moravale::whale {
namespace {

constexpr std::string_view kPrefix = "[ui_platform_messages] ";

// The views point at string literals, which live as long as the program. Text built at run time
// must not be stored here, because nothing would own it.
struct MessageText {
  std::string_view key;
  std::string_view text;
};

struct Message {
  MessageText title;
  MessageText body;
  MessageText button;
};

constexpr Message kCantSendTrain{{"*MoraWhaleSendErrorTitle", "Sending whale failed"},
                                 {"*MoraWhaleSendErrorText", "Sending whale failed! Try later!"},
                                 {"*MoraWhaleSendErrorButton", "Ok"}};
constexpr Message kFriendHelped{
    {"*MoraWhaleCompleteSlotErrorTitle", "Friend help you to fill box"},
    {"*MoraWhaleCompleteSlotErrorText", "You need to apply help on this box!"},
    {"*MoraWhaleCompleteSlotErrorButton", "Ok"}};
constexpr Message kBoxFull{
    {"*MoraWhalehelpCompleteSlotAlreadyFilledTitle", "Box is already full"},
    {"*MoraWhalehelpCompleteSlotAlreadyFilledText", "This box is already full, try other"},
    {"*MoraWhalehelpCompleteSlotAlreadyFilledButton", "Okey"}};
constexpr Message kNetworkError{
    {"*Error", "Error!"},
    {"*NAM_AlertBody", "To load a box, you need an Internet connection."},
    {"*OK", "Okay"}};

// `refused` takes effect only when a tag is passed too, since an open box is recognised by its
// tag.
enum class Twice { allowed, refused };

// Without a desktop window the answer is false, the same as when no child carries the tag.
bool on_desktop(core::Layer& layer, std::string_view tag) {
  auto desktop = layer.host().framework().windows().desktop();
  return desktop && desktop->find_child(tag);
}

// Loads the three strings, passes them to the Lua dialog through its environment and then runs it
// modal. The environment must be filled before do_modal, and a dialog that cannot be created ends
// the call silently.
void message_box(core::Layer& layer, const Message& m, std::optional<std::string_view> tag,
                 Twice twice) {
  if (twice == Twice::refused && tag && on_desktop(layer, *tag)) return;
  auto& fw = layer.host().framework();
  auto dialog = layer.host().cclasses().create_scriptable_dialog(fw.windows().desktop(),
                                                                 "ui_message_box.lua");
  if (!dialog) return;
  auto& s = fw.strings();
  script::Env& env = dialog->scripting_object();
  env.set("dlg_title", script::Value(s.load(m.title.key, m.title.text)));
  env.set("dlg_text", script::Value(s.load(m.body.key, m.body.text)));
  env.set("btn1_text", script::Value(s.load(m.button.key, m.button.text)));
  env.set("btn1_ok_type", script::Value(true));
  // This tag is what on_desktop searches for later; without it a second box for the same event
  // could not be held back.
  if (tag) dialog->set("tag", script::Value(*tag));
  dialog->do_modal();
}

// Builds a script list in the order given. Lists nest, so the purchase dialog can pass one item as
// a list holding an {image, name} pair.
script::Value list_of(std::initializer_list<script::Value> values) {
  auto t = script::Table::make();
  for (const script::Value& v : values) t->push(v);
  return script::Value(t);
}

// "ui_send_whale_empty": asks before the whale leaves without load.
class SendWhaleEmptyDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  // The names bound here must match the strings given to call_later, or the buttons would not
  // reach their handlers.
  void install() override {
    bind("on_init_dialog", &SendWhaleEmptyDialog::on_init_dialog);
    bind("on_post_init_dialog", &SendWhaleEmptyDialog::on_post_init_dialog);
    bind("on_send_button_action", &SendWhaleEmptyDialog::on_send_button_action);
    bind("on_cancel_button_action", &SendWhaleEmptyDialog::on_cancel_button_action);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    // The layout is loaded first because the title and the buttons are looked up among its
    // children below. A child that is absent is skipped.
    d->load_content("ui_send_whale_empty");
    d->set("caption", script::Value(layer().host().framework().strings().load(
                          "*MoraWhaleSendEmptyTitle", "SEND THE WHALE?")));
    // The whale dialog gives no caption of its own: the title then stays
    // as the layout has it.
    if (auto caption = param_string("dlg_caption")) {
      if (auto title = d->find_child("title")) title->set("caption", script::Value(*caption));
    }
    if (auto send = d->find_child("send_button"))
      send->set("action", script::Value(call_later("on_send_button_action")));
    if (auto cancel = d->find_child("cancel_button")) {
      cancel->set("action", script::Value(call_later("on_cancel_button_action")));
    }
  }

  void on_post_init_dialog() {
    if (auto d = dialog()) {
      if (auto cover = d->find_child("theme_frame_cover_background"))
        cover->set("visible", script::Value(false));
    }
  }

  void on_send_button_action() {
    if (answered_) return;
    // Set before the callback runs, so a second press during the callback, on either button, does
    // nothing.
    answered_ = true;
    if (auto callback = param_function("send_button_callback")) callback();
    // The dialog is fetched after the callback and tested, since the callback may already have
    // brought it down.
    if (auto d = dialog()) d->end_dialog();
  }

  void on_cancel_button_action() {
    if (answered_) return;
    answered_ = true;
    if (auto d = dialog()) d->end_dialog();
  }

  bool answered_ = false;
};

}  // namespace

void cant_send_train_dialog(core::Layer& layer) {
  message_box(layer, kCantSendTrain, "cant_send_train", Twice::refused);
}

void friend_helped_you_dialog(core::Layer& layer, std::optional<std::string_view> tag) {
  message_box(layer, kFriendHelped, tag, Twice::allowed);
}

void cant_close_box_dialog(core::Layer& layer) {
  message_box(layer, kBoxFull, "unable_close_box", Twice::allowed);
}

void network_error_msg(core::Layer& layer) {
  message_box(layer, kNetworkError, "network_connection_error", Twice::allowed);
}

// Slot "7" gives the tag "cant_complete_slot_7", so messages for different slots can stand side by
// side. The tag is tested here because friend_helped_you_dialog lets its box open twice.
void cant_complete_slot_dialog(core::Layer& layer, std::string_view slot_id,
                               const script::TableRef& responses) {
  const std::string tag = "cant_complete_slot_" + std::string(slot_id);
  if (on_desktop(layer, tag)) return;
  // Script lists count from 1, and the first response alone decides the message. An empty list, or
  // an entry without `data`, shows nothing.
  const script::TableRef first = responses ? responses->get(1).as_table() : nullptr;
  const script::TableRef data = first ? first->get_table("data") : nullptr;
  if (!data) return;
  const script::Value reason = data->get("reason");
  if (reason.as_string() == "slot_have_help") {
    friend_helped_you_dialog(layer, tag);
  } else {
    layer.print(std::string(kPrefix) + "err_reason = " + reason.to_text());
  }
}

void not_enough_money_dialog(core::Layer& layer, const BoxRecord& record, double available,
                             std::function<void()> load_action) {
  auto& host = layer.host();
  // With a count of 10 and 7 available, 3 are missing; at 2 gold per unit the price below comes to
  // 6.
  const double missing = record.count - available;
  // A record without a cargo id yields null info and returns just below, which is what permits the
  // plain dereference of cargo_id in the missing_units call.
  const script::TableRef info =
      record.cargo_id ? host.whale_framework().get_object_info_by_type_id(*record.cargo_id)
                      : nullptr;
  if (!info) return;
  // The purchase names the cargo once per missing unit: a count that is no
  // whole number up to the limit is refused before anything is shown.
  const std::optional<int> units =
      core::missing_units(host.log(), kPrefix, missing, *record.cargo_id);
  if (!units) return;
  const double price = missing * host.whale_framework().get_price_in_gold(info);
  const double gold = host.native().npc_orders().get_gold();
  auto& fw = host.framework();
  auto dialog = host.cclasses().create_scriptable_dialog(fw.windows().desktop(),
                                                         "ui_not_enough_resources.lua");
  if (!dialog) return;
  dialog->set("tag", script::Value("buy_for_gold"));
  script::Env& env = dialog->scripting_object();
  env.set("tag", script::Value("buy_for_gold"));
  // One text and one image pair: the dialog takes lists, but this offer concerns a single cargo.
  env.set("items_list_text", list_of({script::Value(script::number_to_text(missing))}));
  env.set("list_images_and_name",
          list_of({list_of({info->get("shop_image_path"), info->get("type_name")})}));
  env.set("btn1_big_text", script::Value(script::number_to_text(price)));
  env.set("btn1_with_bucks", script::Value(true));
  script::Function buy;
  // Gold equal to the price is enough. The comparison is made once, and the button keeps the
  // action chosen here while the dialog stands.
  if (gold >= price) {
    // The button may be pressed after the caller's record is gone, so the callback carries its own
    // copy.
    const BoxRecord kept = record;
    buy = script::Function([&layer, kept, units, price, load_action](script::Args) {
      // A friend's box whose item the player cannot make is paid in the
      // help load itself.
      if (kept.type == BoxType::help_unable) {
        if (load_action) load_action();
        return script::Value();
      }
      std::string items;
      core::append_unit_ids(items, kept.cargo_id.value_or(0), *units);
      auto& h = layer.host();
      const script::Value args[] = {script::Value(items), script::Value(h.native().room_id()),
                                    script::Value(h.native().user_id())};
      auto command = new_command(layer, "tolv_create_items_command", args);
      // The load waits for the create command to complete, because the missing items have to exist
      // first. The statistics entry needs the object info, but the load goes ahead without it.
      command->append_complete_callback(
          script::Function([&layer, kept, price, load_action](script::Args) {
            auto& hh = layer.host();
            if (auto again =
                    hh.whale_framework().get_object_info_by_type_id(kept.cargo_id.value_or(0))) {
              auto bought = script::Table::make();
              bought->set(again->get_string("type_name").value_or(""), script::Value(price));
              hh.native().npc_orders().statistics().send_statisticts_buy_for_gold(
                  bought, "train", box_type_name(kept.type));
            }
            if (load_action) load_action();
            return script::Value();
          }));
      // On failure the player sees the network message and load_action is not called, so no load
      // starts without its items.
      command->append_error_callback(script::Function([&layer](script::Args) {
        network_error_msg(layer);
        return script::Value();
      }));
      // Scheduled last, once both callbacks are attached, so that neither outcome can be missed.
      h.framework().cmd_processor().schedule(command, 0);
      return script::Value();
    });
  } else {
    // With too little gold the button leads to the gold dialog for the full price, and load_action
    // is dropped.
    buy = script::Function([&layer, price](script::Args) {
      layer.host().framework().dialogs().show_not_enought_gold_dialog(price);
      return script::Value();
    });
  }
  env.set("btn1_callback", script::Value(buy));
  dialog->do_modal();
}

void register_platform_messages(core::Layer& layer, script::ModuleTable& table) {
  // Compiled in: the whale dialog calls the routines directly.
  table.register_module("ui_platform_messages", [&layer](script::ModuleLoad& load) {
    layer.load_script("ui_mora_platform_utils.lua", load.env);
    return script::Value();
  });
  ui::register_dialog_module<SendWhaleEmptyDialog>(table, layer, "ui_send_whale_empty");
}

}  // namespace moravale::whale
