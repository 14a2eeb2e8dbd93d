/*
 * Fills the hand-in dialog of a finished task from the tables in its environment and tells the
 * opener how it ended. Initialisation registers the not-taken callback, loads the layout, sets the
 * captions and the button's action, then draws the portrait and the rewards. The take button and
 * the destroy callback share one flag: a press sets it before ending the dialog, so the callback
 * stays silent and the take action runs instead.
 */
#include "quests/task_reward_dialog.h"

#include <string>
#include <vector>

#include "core/layer.h"
#include "quests/task_view.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::quests {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[ui_npc_task_reward_dialog]";

// The taken flag is never reset, so an instance runs the take action at most once.
class TaskRewardDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &TaskRewardDialog::on_init_dialog);
    bind("on_timer", &TaskRewardDialog::on_timer);
    // Despite its name this handles the take button; the frame's close button is reported through
    // the destroy callback.
    bind("on_close_button_pressed", &TaskRewardDialog::on_close_button_pressed);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    layer().print(std::string(kPrefix) + " on_init_dialog");
    // A dialog that goes without its take button leaves the task handed in
    // nowhere: the opener hears of it and offers the hand-in again.
    if (const script::Function not_taken = param_function("reward_not_taken_action")) {
      // Registered before `info` is checked, so that the early end below is reported too. The
      // lambda holds the flag and the function by value and does not touch `this`.
      d->destroy_callback(script::Function([taken = taken_, not_taken](script::Args) {
        if (!*taken) not_taken();
        return Value();
      }));
    }
    const script::TableRef info = param_table("info");
    if (!info) {
      layer().print(std::string(kPrefix) + " error: got no dialog info");
      d->end_dialog();
      return;
    }
    auto& ui = *layer().ui_utils();
    // The captions and child look-ups below need the widgets of this layout, so it is loaded
    // first.
    d->load_content("ui_npc_task_reward_dialog");
    ui.set_caption("task_title", info->get("title"), d);
    ui.set_caption("task_text", info->get("description"), d);
    if (WidgetRef button = d->find_child("btn_take_reward")) {
      button->set("action", Value(call_later("on_close_button_pressed")));
    }
    // A portrait that cannot be built returns early from its own method, so the rewards are still
    // shown.
    show_portrait(*info, d);
    show_presents(reward_views_of(info->get_table("presents")), d);
  }

  void show_portrait(const script::Table& info, const std::shared_ptr<host::Dialog>& d) {
    WidgetRef container = d->find_child("npc_container");
    if (!container) return;
    const std::string npc_type = info.get_string("npc_type").value_or(std::string());
    const script::TableRef type_info =
        layer().host().framework().object_factory().get_object_info_by_type_name(npc_type);
    if (!type_info) return;
    const std::string model = type_info->get_string("model_path").value_or(std::string());
    auto& factory = layer().game().create_npc_for_quests_widget;
    if (!factory) return;
    WidgetRef portrait = factory(model, container, {});
    if (!portrait) return;
    // The portrait factory sizes its parent to the whole desktop; the
    // portrait moves back into the dialog's frame.
    const host::Rect dialog_rect = d->rect().value_or(host::Rect{});
    const WidgetRef desktop = layer().host().framework().windows().desktop();
    const host::Rect desktop_rect = desktop ? desktop->rect().value_or(host::Rect{}) : host::Rect{};
    host::Rect rect = portrait->rect().value_or(host::Rect{});
    // Moves the portrait up by half the height difference: with a desktop 800 high and a dialog
    // 600 high, by 100. Its x is then replaced by the container's, while width and height stay as
    // the factory set them.
    rect.y -= (desktop_rect.h - dialog_rect.h) / 2;
    rect.x = container->rect().value_or(host::Rect{}).x;
    portrait->set_rect(rect);
  }

  void show_presents(const std::vector<RewardView>& presents,
                     const std::shared_ptr<host::Dialog>& d) {
    WidgetRef icons = d->find_child("reward_icons");
    if (!icons) return;
    auto& fw = layer().host().framework();
    // The number of rewards picks the preset, so three load `ui_npc_task_reward_icons_3_preset`.
    // It is built before the loop, which looks for its icons by name.
    fw.json_ui_manager().build_from_resource(
        "ui_npc_task_reward_icons_" + std::to_string(presents.size()) + "_preset", icons);
    auto& ui = *layer().ui_utils();
    for (std::size_t k = 0; k < presents.size(); ++k) {
      const RewardView& present = presents[k];
      // Widget names count from 1 and the vector from 0: `presents[0]` fills `reward_icon_1`.
      WidgetRef icon = icons->find_child("reward_icon_" + std::to_string(k + 1));
      if (!icon) continue;
      ui.show("new_indicator", present.is_new, icon);
      const script::TableRef type_info =
          fw.object_factory().get_object_info_by_type_name(present.reward_type);
      WidgetRef picture = icon->find_child("present_icon");
      // An unknown type hides its own icon and gets no pop-up; the later rewards keep their
      // places.
      if (type_info && picture) {
        picture->set("texture_name", type_info->get("shop_image_path"));
        if (WidgetRef touch = icon->find_child("icon_touch_widget")) {
          auto params = script::Table::make();
          params->set("type_name", type_info->get("type_name"));
          params->set("posture", Value(0));
          params->set("alert_level", Value(1));
          params->set("alert_text", type_info->get("product_name"));
          layer().host().quests_guide().set_widget_popup(touch, params);
        }
      } else {
        icon->set("visible", Value(false));
      }
      ui.set_caption("reward_count", present.count, icon);
    }
  }

  Value on_timer(script::Args) { return Value(); }

  void on_close_button_pressed() {
    // Taken once: a second tap before the dialog has gone runs nothing.
    if (*taken_) return;
    *taken_ = true;
    // The flag is already set here, so the destroy callback finds it true however soon the dialog
    // goes. The action runs after the dialog was told to end, and a missing action is skipped.
    if (auto d = dialog()) d->end_dialog();
    if (const script::Function action = param_function("take_reward_btn_action")) action();
  }

  // Shared with the destroy callback, which outlives the module.
  std::shared_ptr<bool> taken_ = std::make_shared<bool>(false);
};

}  // namespace

void register_task_reward_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<TaskRewardDialog>(table, layer, kTaskRewardDialog);
}

}  // namespace moravale::quests
