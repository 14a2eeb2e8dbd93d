#include "visitors/person_suggestion_dialog.h"

#include "host/script/env.h"
#include "runtime/layer.h"
#include "ui/dialog_module.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"
#include "visitors/person_order_dialog.h"
#include "visitors/suggestion_manager.h"

namespace moravale::visitors {
namespace {

std::string_view text_key(SuggestionKind kind) {
  switch (kind) {
    case SuggestionKind::production: return "_build_message";
    case SuggestionKind::resource: return "_upgrade_message";
    case SuggestionKind::yard: return "_buy_yard_message";
    case SuggestionKind::animal: return "_animal_yard_message";
    case SuggestionKind::market: return "_market_message";
    case SuggestionKind::orders_board: return "_orders_board_message";
    case SuggestionKind::whale: return "_train_message";
    case SuggestionKind::none: break;
  }
  return "";
}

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
  std::string data_string(std::string_view name) const {
    auto data = param_table("dlg_data");
    return data ? data->get_string(name).value_or("") : "";
  }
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
    ui.load_content("ui_person_suggestion", d);
    const std::string type = data_string("product_type_name");
    auto info = fw.object_factory().get_object_info_by_type_name(type);
    const std::string image = info ? info->get_string("shop_image_path").value_or("unknown") : "unknown";
    const std::string description = info ? info->get_string("description").value_or("unknown") : "unknown";
    const std::string model = data_string("person_model");
    if (layer().game().create_npc_widget) {
      const std::string tags[] = {"bg"};
      layer().game().create_npc_widget(model, d, tags);
    }
    DialogPanel::place_panel(layer(), d, model);
    const std::string_view suffix = info || type == "market" || type == "orders_board" || type == "whale"
                                        ? text_key(MoraNpcSuggestionManager::kind_of(type, info))
                                        : "";
    const std::string key = suffix.empty() ? "" : data_string("npc_type") + std::string(suffix);
    const std::string text = ui::replace_field(fw.get_client_string(key), "0", std::string_view(description)).text;
    if (!text.empty()) ui.set_caption("caption", text, d);
    ui.set_texture_name("product_image", image, d);
    auto desktop = fw.windows().desktop();
    if (desktop && desktop->rect()) ui.set_prop("window_button", "rect", host::to_value(*desktop->rect()), d);
    if (auto img = ui.find_el("product_image", d)) {
      const host::Rect r = img->rect().value_or(host::Rect{});
      if (auto touch = fw.json_ui_manager().create_widget(img, "vexa_touch_widget", {0, 0, r.w, r.h})) {
        std::weak_ptr<host::Widget> weak_img = img;
        runtime::Layer& l = layer();
        touch->set("on_press", script::Value(script::Function([&l, weak_img, type](script::Args) {
                     if (auto i = weak_img.lock()) {
                       l.ui_utils()->show_popup(i, l.host().framework().object_factory().get_object_info_by_type_name(type));
                     }
                     return script::Value();
                   })));
        touch->set("on_release", script::Value(script::Function([&l](script::Args) {
                     l.host().framework().dialogs().hide_popup();
                     return script::Value();
                   })));
      }
    }
  }

  // The shop opens once the dialog has gone.
  void open_shop(const std::string& type) {
    auto d = dialog();
    runtime::Layer& l = layer();
    auto shop = [&l, type] {
      auto& tools = l.host().framework().npc_framework().tools();
      if (tools.is_multi_tool_active()) tools.activate_shop_tool_by_purchased_object_type(type);
    };
    if (!d) {
      shop();
      return;
    }
    d->destroy_callback(script::Function([shop](script::Args) {
      shop();
      return script::Value();
    }));
    d->delay_destroy_dialog();
  }

  void focus_first(const std::string& type) {
    auto objects = layer().host().field_native().get_objects_by_type_name(type);
    auto first = objects && objects->length() > 0 ? objects->get(1).as_table() : nullptr;
    if (first) layer().host().framework().scene_view().focus_on_object_like_as_tap(first, true, 0);
  }

  void on_btn1_action() {
    delegate("on_btn1_action");
    if (auto d = dialog()) d->play_sound("button_click");
    const std::string type = data_string("product_type_name");
    auto info = layer().host().framework().object_factory().get_object_info_by_type_name(type);
    if (!info) {
      layer().print("not found object_info for " + type);
      end();
      return;
    }
    switch (MoraNpcSuggestionManager::kind_of(type, info)) {
      case SuggestionKind::production: open_shop(type + "_buildsite"); return;
      case SuggestionKind::resource:
        focus_first(type + "_buildsite");
        end();
        return;
      case SuggestionKind::animal:
      case SuggestionKind::yard: open_shop(type); return;
      case SuggestionKind::whale: {
        // The camera goes to the whale and taps it once the dialog is closed.
        auto whale = layer().host().field_native().find_interactive_object("train");
        if (!whale) {
          layer().print("not found move_camera_to_interactive_and_click from ui_utils");
          return;
        }
        end();
        layer().print("[mora_utils] move_camera_to_interactive_and_click train");
        return;
      }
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
};

}  // namespace

void register_person_suggestion_dialog(runtime::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<PersonSuggestionDialog>(table, layer, "ui_person_suggestion");
}

}  // namespace moravale::visitors
