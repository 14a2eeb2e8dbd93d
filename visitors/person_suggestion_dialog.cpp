/*
 * Shows a visitor's suggestion and carries out the player's answer. On opening, the parameters are
 * copied into `data_`, and the kind found from the product type and its object info picks the
 * caption text. On agreement the kind is worked out again and decides between opening the shop,
 * focusing an object on the field and handing over to the camera helper. Both answer buttons tell
 * the delegate before anything else happens, while the window button just closes the dialog.
 */
#include "visitors/person_suggestion_dialog.h"

#include "core/layer.h"
#include "host/script/env.h"
#include "ui/dialog_module.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"
#include "visitors/person_order_dialog.h"
#include "visitors/suggestion_manager.h"

namespace moravale::visitors {
namespace {

// Gives the ending of a client text key, which the caller puts after the visitor's type: "druvo"
// and "_build_message" make "druvo_build_message". An empty result means the kind has no text of
// its own.
std::string_view text_key(SuggestionKind kind) {
  switch (kind) {
    case SuggestionKind::production:
      return "_build_message";
    case SuggestionKind::resource:
      return "_upgrade_message";
    case SuggestionKind::yard:
      return "_buy_yard_message";
    case SuggestionKind::animal:
      return "_animal_yard_message";
    case SuggestionKind::market:
      return "_market_message";
    case SuggestionKind::orders_board:
      return "_orders_board_message";
    case SuggestionKind::whale:
      return "_train_message";
    case SuggestionKind::none:
      break;
  }
  return "";
}

// The opener's `dlg_data`, read once when the dialog opens; a missing text
// is "".
struct SuggestionDialogData {
  std::string npc_type;
  std::string person_model;
  std::string product_type_name;

  // A null table gives three empty strings. The values are listed in the order the members are
  // declared; as all three are strings, reordering the members would swap them without a compile
  // error.
  static SuggestionDialogData from(const script::TableRef& data) {
    if (!data) return {};
    auto text = [&](std::string_view name) { return data->get_string(name).value_or(""); };
    return {text("npc_type"), text("person_model"), text("product_type_name")};
  }
};

class PersonSuggestionDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &PersonSuggestionDialog::on_init_dialog);
    bind("on_btn1_action", &PersonSuggestionDialog::on_btn1_action);
    bind("on_btn2_action", &PersonSuggestionDialog::on_btn2_action);
    bind("on_window_button_action", &PersonSuggestionDialog::on_window_button_action);
  }

 private:
  // The delegate and each of its callbacks are optional: a missing table or function leaves `fn`
  // empty and the call is skipped.
  void delegate(std::string_view name) {
    auto d = param_table("delegate");
    if (auto fn = d ? d->get_function(name) : script::Function()) fn();
  }
  void end() {
    if (auto d = dialog()) d->end_dialog();
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    auto& ui = *layer().ui_utils();
    auto& fw = layer().host().framework();
    data_ = SuggestionDialogData::from(param_table("dlg_data"));
    // The content is loaded before the steps below, which look up the panel, caption and image
    // inside the dialog.
    ui.load_content("ui_person_suggestion", d);
    const std::string& type = data_.product_type_name;
    auto info = fw.object_factory().get_object_info_by_type_name(type);
    const std::string image =
        info ? info->get_string("shop_image_path").value_or("unknown") : "unknown";
    const std::string description =
        info ? info->get_string("description").value_or("unknown") : "unknown";
    DialogPanel::show_person(layer(), d, data_.person_model);
    const std::string_view suffix = text_key(MoraNpcSuggestionManager::kind_of(type, info));
    // Without a suffix the key stays empty; otherwise the bare visitor type would be looked up as
    // a text key.
    const std::string key = suffix.empty() ? "" : data_.npc_type + std::string(suffix);
    // The description replaces {0}: "druvo_build_message: {0}?" with "Fresh bread" becomes
    // "druvo_build_message: Fresh bread?". An empty text leaves the layout's caption alone.
    const std::string text =
        ui::replace_field(fw.get_client_string(key), "0", std::string_view(description)).text;
    if (!text.empty()) ui.set_caption("caption", text, d);
    ui.set_texture_name("product_image", image, d);
    // Stretches the window button over the whole desktop, so that a tap anywhere it is not covered
    // reaches `on_window_button_action`.
    auto desktop = fw.windows().desktop();
    if (desktop && desktop->rect())
      ui.set_prop("window_button", "rect", host::to_value(*desktop->rect()), d);
    if (auto img = ui.find_el("product_image", d))
      DialogPanel::bind_product_popup(layer(), img, type);
  }

  // The shop opens once the dialog has gone.
  void open_shop(const std::string& type) {
    auto d = dialog();
    // The lambda runs while the dialog is being destroyed, so it captures the layer and a copy of
    // the type instead of `this`. The active tool is checked at that moment, not when the button
    // is pressed.
    core::Layer& l = layer();
    auto shop = [&l, type] {
      auto& tools = l.host().framework().npc_framework().tools();
      if (tools.is_multi_tool_active()) tools.activate_shop_tool_by_purchased_object_type(type);
    };
    if (!d) {
      shop();
      return;
    }
    // Registered before the destruction is requested, so the callback cannot be missed.
    d->destroy_callback(script::Function([shop](script::Args) {
      shop();
      return script::Value();
    }));
    d->delay_destroy_dialog();
  }

  // Script tables count from 1, so `get(1)` is the first object. With no object of the type
  // nothing is focused.
  void focus_first(const std::string& type) {
    auto objects = layer().host().field_native().get_objects_by_type_name(type);
    auto first = objects && objects->length() > 0 ? objects->get(1).as_table() : nullptr;
    if (first) layer().host().framework().scene_view().focus_on_object_like_as_tap(first, true, 0);
  }

  void on_btn1_action() {
    delegate("on_btn1_action");
    if (auto d = dialog()) d->play_sound("button_click");
    const std::string type = data_.product_type_name;
    auto info = layer().host().framework().object_factory().get_object_info_by_type_name(type);
    if (!info) {
      layer().print("not found object_info for " + type);
      end();
      return;
    }
    switch (MoraNpcSuggestionManager::kind_of(type, info)) {
      case SuggestionKind::production:
        open_shop(type + "_buildsite");
        return;
      case SuggestionKind::resource:
        focus_first(type + "_buildsite");
        end();
        return;
      case SuggestionKind::animal:
      case SuggestionKind::yard:
        open_shop(type);
        return;
      case SuggestionKind::whale: {
        // The host's camera helper closes the dialog, brings the camera to
        // the whale and taps it.
        auto utils = param_table("mora_utils");
        const script::Function move =
            utils ? utils->get_function("move_camera_to_interactive_and_click")
                  : script::Function();
        // The helper is what closes the dialog in this branch, so without it the dialog stays
        // open.
        if (!move) {
          layer().print("not found move_camera_to_interactive_and_click from ui_utils");
          return;
        }
        auto whale = layer().host().field_native().find_interactive_object("train");
        auto d = dialog();
        // A missing whale is passed on as nil instead of skipping the call, since the helper still
        // has to close the dialog.
        script::call(move, d ? script::Value(script::ObjectRef(d)) : script::Value(),
                     whale ? script::Value(script::ObjectRef(whale)) : script::Value());
        return;
      }
      // Market, orders board and unlisted types end here and focus the object itself, without the
      // "_buildsite" ending.
      default:
        focus_first(type);
        end();
        return;
    }
  }

  void on_btn2_action() {
    delegate("on_btn2_action");
    end();
  }

  void on_window_button_action() { end(); }

  SuggestionDialogData data_;
};

}  // namespace

void register_person_suggestion_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<PersonSuggestionDialog>(table, layer, "ui_person_suggestion");
}

}  // namespace moravale::visitors
