/*
 * Runs the dialog in which a character asks for a product: it shows the order and its reward and
 * carries out the player's answer. on_init_dialog copies the opener's data into members that the
 * later steps read, so it has to run before them. Accepting goes through accept_checks, which
 * hands the product over, asks about using up the last of a crop, or offers to buy what is missing
 * for gold. While a question or offer is open the order is only hidden, and each way back must
 * show it or end it. The opener learns of button presses through functions in its delegate table.
 */
#include "visitors/person_order_dialog.h"

#include <cmath>

#include "core/layer.h"
#include "core/missing_purchase.h"
#include "host/script/env.h"
#include "host/script/error.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"
#include "visitors/npc_configs.h"

namespace moravale::visitors {
namespace {

constexpr std::string_view kPrefix = "[ui_person_order] ";
// While this quest is active, the window button does not close the dialog and accept_checks
// reports to the quest system.
constexpr double kTutorialQuest = 10017;

// Models whose panel stands off centre: moved sideways by these points.
struct PanelShift {
  std::string_view model;
  double tablet;
  double phone;
};
// Negative values move left: hulgar_1 goes 20 to the left on tablets and 4 to the right on phones.
// A model not listed stays where it is.
constexpr PanelShift kPanelShifts[] = {{"hulgar_1", -20, 4}, {"roswyn_1", -20, -7}};
// The accept label's colour (red, green, blue, alpha): opaque white.
constexpr double kAcceptLabelColour[] = {1, 1, 1, 1};

// The opener's `dlg_data`, read once when the dialog opens; a missing text
// is "", a missing number 0.
struct OrderDialogData {
  std::string person_model;
  std::string product_type_name;
  double product_count = 0;
  std::string product_count_text;
  double money_count = 0;
  double exp_count = 0;
  std::string caption;

  // Without a table the result is the default record, so the dialog opens with empty texts and
  // zero counts instead of failing.
  static OrderDialogData from(const script::TableRef& data) {
    if (!data) return {};
    auto text = [&](std::string_view name) { return data->get_string(name).value_or(""); };
    auto number = [&](std::string_view name) { return data->get_number(name).value_or(0); };
    OrderDialogData out;
    out.person_model = text("person_model");
    out.product_type_name = text("product_type_name");
    out.product_count = number("product_count");
    out.product_count_text = text("product_count_text");
    out.money_count = number("money_count");
    out.exp_count = number("exp_count");
    out.caption = text("caption");
    return out;
  }
};

// The members hold one order for as long as the dialog lives. dialog() can be null by the time a
// callback runs, which is why the handlers test it at each use.
class PersonOrderDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  // Handlers are bound under their string names, so a new handler has no effect until it is listed
  // here.
  void install() override {
    bind("on_init_dialog", &PersonOrderDialog::on_init_dialog);
    bind("on_btn1_action", &PersonOrderDialog::on_btn1_action);
    bind("on_btn2_action", &PersonOrderDialog::on_btn2_action);
    bind("on_btn3_action", &PersonOrderDialog::on_btn3_action);
    bind("on_btn1_unactive_action", &PersonOrderDialog::on_btn1_unactive_action);
    bind("on_btn2_unactive_action", &PersonOrderDialog::on_btn2_unactive_action);
    bind("on_btn3_unactive_action", &PersonOrderDialog::on_btn3_unactive_action);
    bind("on_window_button_action", &PersonOrderDialog::on_window_button_action);
  }

 private:
  // The opener may leave out the table or any function in it; a press it does not handle is then
  // simply not passed on.
  void delegate(std::string_view name) {
    auto d = param_table("delegate");
    if (auto fn = d ? d->get_function(name) : script::Function()) fn();
  }
  // A quest that cannot be found counts as not active.
  bool tutorial_quest_active() {
    auto q = layer().host().framework().npc_framework().get_quest_by(kTutorialQuest);
    return q && q->active;
  }
  // Hiding keeps the dialog and its members alive, so the callbacks of a question or offer can
  // carry on with the same order.
  void show_self(bool visible) {
    if (auto d = dialog()) d->set("visible", script::Value(visible));
  }

  // Chooses where the product is counted. One with a non-empty shed_department is counted in the
  // barn by type id; others, unknown products included, are counted as field objects by type name
  // in the hand-over state. It relies on product_ and type_id_ being set.
  double in_storage() {
    auto info = layer().host().framework().object_factory().get_object_info_by_type_name(product_);
    if (info && !info->get_string("shed_department").value_or("").empty()) {
      return layer().host().native().npc_orders().get_barn_items_count_by_type_id(type_id_);
    }
    return layer().host().field_native().get_objects_count_by_type_name(product_, kHandOverState);
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    const OrderDialogData data = OrderDialogData::from(param_table("dlg_data"));
    auto& ui = *layer().ui_utils();
    auto& fw = layer().host().framework();
    // The content comes first, since everything below looks up its elements by name inside the
    // dialog.
    ui.load_content("ui_person_order", d);
    product_ = data.product_type_name;
    required_ = data.product_count;
    auto info = fw.object_factory().get_object_info_by_type_name(product_);
    // An unknown product leaves the type id at 0 and the picture at "unknown", and the dialog
    // still opens.
    type_id_ = info ? info->get_number("type_id").value_or(0) : 0;
    image_ = info ? info->get_string("shop_image_path").value_or("unknown") : "unknown";
    // This needs the loaded content too, because it positions the "bg" panel.
    DialogPanel::show_person(layer(), d, data.person_model);
    ui.set_texture_name("product_image", image_, d);
    // A required count of 3 reads "3x".
    ui.set_caption("product_count_text", script::number_to_text(required_) + "x", d);
    ui.set_caption("in_barn_text", data.product_count_text, d);
    ui.set_texture_name("money_image", "coins_icon", d);
    ui.set_caption("coins_count_text", script::number_to_text(data.money_count), d);
    // The window button is stretched to the desktop's rect. Without one it keeps the size it was
    // loaded with.
    auto desktop = fw.windows().desktop();
    if (desktop && desktop->rect())
      ui.set_prop("window_button", "rect", host::to_value(*desktop->rect()), d);
    // An order with no experience reward leaves both the text and the icon as they were loaded.
    if (data.exp_count > 0) {
      ui.set_caption("exp_count_text", script::number_to_text(data.exp_count), d);
      // The icon needs both a known "exp" type and an image element in the layout; the text above
      // is set regardless.
      if (fw.object_factory().get_object_info_by_type_name("exp") &&
          d->find_child("exp_image", true, false)) {
        ui.set_texture_name("exp_image", "exp_icon", d);
        ui.show("exp_image", true, d);
      }
    }
    if (auto image = ui.find_el("product_image", d))
      DialogPanel::bind_product_popup(layer(), image, product_);
    const double stored = in_storage();
    ui.set_caption("in_barn_product_count_text", script::number_to_text(stored), d);
    const bool ranch = layer().host().native().room_id() == kRanchRoom;
    // Accept is switched off only in the ranch room and only when stock is short. With 2 of 5
    // stored it is off there, while in another room it stays on and leads to the purchase offer.
    ui.activate("btn1", !(ranch && stored < required_), d);
    if (auto text = ui.find_el("btn1_text", d)) {
      // The components are pushed one by one so that the script table is a list in the order red,
      // green, blue, alpha.
      auto colour = script::Table::make();
      for (double c : kAcceptLabelColour) colour->push(script::Value(c));
      text->set("color", script::Value(colour));
    }
    if (fw.is_tutorial_mode()) {
      ui.set_caption("caption",
                     fw.strings().load("*tutorial_stage_talk_to_country_girl_girl_message",
                                       "Hi! I need on the farm one thing ..."),
                     d);
      // In tutorial mode the second and third buttons are off, which leaves accepting as the
      // button to press.
      ui.activate("btn2", false, d);
      ui.activate("btn3", false, d);
    }
    // Once enough of an event product is in stock, btn2 is switched off. With 5 required, 5 stored
    // does this and 4 does not.
    if (info && !info->get_string("event").value_or("").empty() && stored >= required_)
      ui.activate("btn2", false, d);
    ui.set_caption("caption", data.caption, d);
  }

  void on_btn1_action() {
    // After the order has been accepted or declined, a further press does nothing, not even the
    // sound.
    if (ended_) return;
    if (auto d = dialog()) d->play_sound("button_click");
    accept_checks(true);
  }

  // The flag is set before the opener is called, so a press that arrives during its function is
  // already ignored. The dialog is fetched afresh afterwards because that function may have closed
  // it.
  void carry_out_accept() {
    ended_ = true;
    delegate("on_btn1_action");
    if (auto d = dialog()) d->end_dialog();
  }

  // True when handing over would use up a crop: the barn holds exactly the required count and none
  // is growing. With 5 required, 5 stored and none growing it is true; with 6 stored, one remains
  // and it is false.
  bool last_of_crop() {
    auto& fw = layer().host().framework();
    return fw.npc_framework().is_crop(type_id_) &&
           required_ ==
               layer().host().native().npc_orders().get_barn_items_count_by_type_id(type_id_) &&
           layer().host().field_native().get_count_seed_growing(type_id_) == 0;
  }

  // The argument says whether the last-crop question may still be asked. The Yes button passes
  // false, as otherwise the same question would come up again and the order could not go on. Stock
  // is counted anew on each call.
  void accept_checks(bool last_crop_test) {
    if (last_crop_test && last_of_crop()) {
      ask_last_crop();
    } else if (in_storage() < required_) {
      offer_purchase();
    } else {
      carry_out_accept();
    }
    if (tutorial_quest_active())
      layer().host().framework().fire_quest_event("tutorial:end_npc_dialog", 1);
  }

  // Returns a list of picture and name pairs and hands the plain picture list back through the
  // argument, replacing whatever it held. For an unknown product both are empty tables, not null,
  // so callers can pass them on unchecked.
  script::TableRef image_lists(script::TableRef& images) {
    auto pairs = script::Table::make();
    images = script::Table::make();
    if (!layer().host().framework().object_factory().get_object_info_by_type_name(product_)) {
      layer().print("not found object info for type " + script::number_to_text(type_id_));
      return pairs;
    }
    images->push(script::Value(image_));
    auto pair = script::Table::make();
    pair->push(script::Value(image_));
    pair->push(script::Value(product_));
    pairs->push(script::Value(pair));
    return pairs;
  }

  // Creates the dialog but does not show it: the caller first fills its script environment and
  // then calls do_modal. Null means it could not be created, and the caller must then bring the
  // order back.
  std::shared_ptr<host::Dialog> open(std::string_view module, std::string_view tag) {
    auto& fw = layer().host().framework();
    auto sub = layer().host().cclasses().create_scriptable_dialog(fw.windows().desktop(),
                                                                  script::module_file_name(module));
    if (sub) sub->set("tag", script::Value(tag));
    return sub;
  }

  void ask_last_crop() {
    show_self(false);
    auto question = open("ui_yes_no_dlg", "ui_yes_no_dlg");
    if (!question) {
      // The order is already hidden here, so without this the player would be left with neither
      // dialog.
      show_self(true);
      return;
    }
    auto& s = layer().host().framework().strings();
    script::Env& env = question->scripting_object();
    env.set("dlg_title", script::Value(s.load("*TolvCraftAttention", "ATTENTION!")));
    env.set("dlg_text", script::Value(s.load("*TolvCraftLastResources",
                                             "Are you going to use the latter plant. Continue?")));
    env.set("btn1_text", script::Value(s.load("*TolvYes", "Yes")));
    env.set("btn2_text", script::Value(s.load("*TolvNo", "No")));
    env.set("with_close", script::Value(true));
    env.set("on_blur", script::Value(false));
    script::TableRef images;
    script::TableRef pairs = image_lists(images);
    env.set("items_list_image", script::Value(images));
    env.set("list_images_and_name", script::Value(pairs));
    // Yes leaves the order hidden and goes on with the checks, which end it or open the purchase
    // offer.
    env.set("btn1_callback",
            script::Value(weak_action<PersonOrderDialog>([](PersonOrderDialog& self) {
              if (self.dialog()) self.accept_checks(false);
            })));
    // No and the close button share this action: the order comes back unchanged and can be
    // answered again.
    const script::Value back(
        weak_action<PersonOrderDialog>([](PersonOrderDialog& self) { self.show_self(true); }));
    env.set("btn2_callback", back);
    env.set("close_button_callback", back);
    question->do_modal();
  }

  void offer_purchase() {
    auto& native = layer().host().native();
    const double shortfall =
        required_ - native.npc_orders().get_barn_items_count_by_type_id(type_id_);
    // The purchase names the product once per missing item: a shortfall that
    // is no whole number up to the limit is refused, the order stays as it is.
    const std::optional<int> units =
        core::missing_units(layer().host().log(), kPrefix, shortfall, type_id_);
    // Leaving before the order is hidden means there is nothing to restore.
    if (!units) return;
    show_self(false);
    auto info = layer().host().framework().object_factory().get_object_info_by_type_name(product_);
    // The price covers the missing units only: 3 missing at 2 gold each cost 6.
    const double price = (info ? info->get_number("price_in_gold").value_or(0) : 0) * shortfall;
    auto offer = open("ui_not_enough_resources", "buy_for_gold");
    if (!offer) {
      show_self(true);
      return;
    }
    script::Env& env = offer->scripting_object();
    script::TableRef images;
    env.set("list_images_and_name", script::Value(image_lists(images)));
    auto counts = script::Table::make();
    counts->push(script::Value(script::number_to_text(shortfall)));
    env.set("items_list_text", script::Value(counts));
    env.set("btn1_big_text", script::Value(script::number_to_text(price)));
    env.set("btn1_with_bucks", script::Value(true));
    env.set("close_button_callback", script::Value(weak_action<PersonOrderDialog>(
                                         [](PersonOrderDialog& self) { self.show_self(true); })));
    // Price and units are captured by value, so the player pays the amount shown and gets that
    // many units even if the stock changes while the offer is open.
    env.set("btn1_callback",
            script::Value(weak_action<PersonOrderDialog>(
                [price, units](PersonOrderDialog& self) { self.buy(price, *units); })));
    offer->do_modal();
  }

  void buy(double price, int units) {
    auto& host = layer().host();
    // Having exactly the price is enough: 6 gold buys an offer of 6. With less, the order is ended
    // and the dialog about missing gold takes its place.
    if (price > host.native().npc_orders().get_gold()) {
      if (auto d = dialog()) d->end_dialog();
      host.framework().dialogs().show_not_enought_gold_dialog(price);
      return;
    }
    // Collects the type id once per unit, so 3 units put it into the string three times.
    std::string ids;
    core::append_unit_ids(ids, type_id_, units);
    const script::Value args[] = {script::Value(ids), script::Value(host.native().room_id())};
    auto command = host.cclasses().new_command("tolv_create_items_command", script::Args(args));
    if (!command) throw script::ScriptError("not found command class tolv_create_items_command");
    // A copy for the callback below, which runs after this method has returned.
    const std::string product = product_;
    // The order is handed over only when the command reports success. If the dialog has gone by
    // then, neither the statistics nor the hand-over follow.
    command->append_complete_callback(
        weak_action<PersonOrderDialog>([product, price](PersonOrderDialog& self) {
          if (!self.dialog()) return;
          auto items = script::Table::make();
          items->set(product, script::Value(price));
          self.layer().host().native().npc_orders().statistics().send_statisticts_buy_for_gold(
              items, "npc", "");
          self.carry_out_accept();
        }));
    // A failed purchase shows the order again and tells the player.
    command->append_error_callback(weak_action<PersonOrderDialog>([](PersonOrderDialog& self) {
      if (!self.dialog()) return;
      self.show_self(true);
      auto& l = self.layer();
      l.ui_utils()->show_message_box(l.host().framework().strings().load(
          "*MoraPersonOrderPurchaseFailed", "The purchase failed. Please try again."));
    }));
    // Scheduled last, with both callbacks already attached, so neither outcome can be missed.
    host.framework().cmd_processor().schedule(command, 0);
  }

  // Shares the ended_ flag with accepting, so an order gets one of the two answers and not both.
  void on_btn2_action() {
    if (ended_) return;
    ended_ = true;
    if (auto d = dialog()) d->play_sound("button_click");
    delegate("on_btn2_action");
    if (auto d = dialog()) d->end_dialog();
  }

  void on_btn3_action() {
    if (auto d = dialog()) d->play_sound("button_click");
    // The opener's function runs before the dialog ends, so it still finds it open.
    delegate("on_btn3_action");
    if (auto d = dialog()) d->end_dialog();
  }

  // These three only pass the press on to the opener; the order stays open.
  void on_btn1_unactive_action() { delegate("on_btn1_unactive_action"); }
  void on_btn2_unactive_action() { delegate("on_btn2_unactive_action"); }
  void on_btn3_unactive_action() { delegate("on_btn3_unactive_action"); }

  // Closes the order without calling the delegate, so the opener is not told of an answer. During
  // the tutorial quest the press is ignored.
  void on_window_button_action() {
    if (tutorial_quest_active()) return;
    if (auto d = dialog()) d->end_dialog();
  }

  std::string product_;
  std::string image_ = "unknown";
  double required_ = 0;
  // 0 until the product has been found among the object types. Barn counts and the purchase go by
  // this id, field counts by product_.
  double type_id_ = 0;
  bool ended_ = false;
};

}  // namespace

void DialogPanel::place_panel(core::Layer& layer, const std::shared_ptr<host::Widget>& dialog,
                              std::string_view model) {
  // The panel must already be loaded. Without it, or without its rect, a line is printed and
  // nothing moves.
  auto bg = dialog ? dialog->find_child("bg", true, false) : nullptr;
  if (!bg || !bg->rect()) {
    layer.print("not found bg");
    return;
  }
  auto desktop = layer.host().framework().windows().desktop();
  const double height = desktop && desktop->rect() ? desktop->rect()->h : 0;
  host::Rect r = *bg->rect();
  // Centres the panel vertically, halves rounded up: 301 high on a desktop of 768 gives 233.5, so
  // 234.
  r.y = std::floor((height - r.h) / 2 + 0.5);
  const bool tablet = layer.host().device().is_tablet();
  for (const PanelShift& shift : kPanelShifts) {
    // The shift is added to the current x, so calling this again for the same dialog would move
    // the panel a second time.
    if (model == shift.model) r.x += tablet ? shift.tablet : shift.phone;
  }
  bg->set_rect(r);
}

void DialogPanel::show_person(core::Layer& layer, const std::shared_ptr<host::Widget>& dialog,
                              const std::string& model) {
  // The portrait function may be unset; the panel is then still placed, only without a character
  // beside it.
  if (layer.game().create_npc_widget) {
    // As the only tag, "bg" is the anchor, so creating the portrait moves the panel beside it.
    // place_panel has to follow, since it corrects that position.
    const std::string tags[] = {"bg"};
    layer.game().create_npc_widget(model, dialog, tags);
  }
  place_panel(layer, dialog, model);
}

void DialogPanel::bind_product_popup(core::Layer& layer, const std::shared_ptr<host::Widget>& image,
                                     const std::string& type_name) {
  const host::Rect r = image->rect().value_or(host::Rect{});
  // The touch area lies inside the image at 0, 0 with the image's own size, so it covers the
  // picture exactly.
  auto touch = layer.host().framework().json_ui_manager().create_widget(image, "vexa_touch_widget",
                                                                        {0, 0, r.w, r.h});
  if (!touch) return;
  // The handler belongs to a widget inside the image. A shared pointer here would make the image
  // keep itself alive, so the handler holds a weak one and does nothing once the image is gone.
  std::weak_ptr<host::Widget> weak_image = image;
  touch->set("on_press",
             script::Value(script::Function([&layer, weak_image, type_name](script::Args) {
               if (auto img = weak_image.lock()) {
                 // The object info is looked up at each press and not stored, so only the type
                 // name is copied into the handler. The layer is held by reference and must
                 // outlive the widget.
                 auto& factory = layer.host().framework().object_factory();
                 layer.ui_utils()->show_popup(img, factory.get_object_info_by_type_name(type_name));
               }
               return script::Value();
             })));
  // Releasing hides the popup, so it shows only while the picture is held.
  touch->set("on_release", script::Value(ui::hide_popup_action(layer)));
}

// Registers the dialog under the same name that on_init_dialog uses to load its content.
void register_person_order_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<PersonOrderDialog>(table, layer, "ui_person_order");
}

}  // namespace moravale::visitors
