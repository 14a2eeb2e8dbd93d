/*
 * Places the boatman's portrait in his dialogs and gives them shared lookups of the character, his
 * record, the desktop and the tutorial state. A dialog first loads the placement module into its
 * own script environment, then has the portrait made, and then places it by calling the function
 * that the module has just put there. The device is asked anew at each placement, so nothing is
 * cached here.
 */
#include "boatman/dialog_support.h"

#include <span>
#include <string>

#include "boatman/npc_boatman.h"
#include "core/layer.h"

namespace moravale::boatman {
namespace {

constexpr double kTutorialQuest = 10200;
constexpr PersonWidgetConfig kTablet{0.29, -0.1, -0.07, 0.0, 2.2};
constexpr PersonWidgetConfig kLargePhone{0.24, 0, 0.05, 1.0, 2};
constexpr PersonWidgetConfig kPhone{0.24, -0.1, 0, 1.2, 2.0};
// The portrait's left edge on large phones and on every other device.
constexpr double kLargePhoneLeft = 70;
constexpr double kLeft = 20;

}  // namespace

bool is_phone_6(core::Layer& layer) {
  const host::Device& device = layer.host().device();
  return device.is_phone_6() || device.is_phone_6plus();
}

const PersonWidgetConfig& person_widget_config(core::Layer& layer) {
  if (layer.host().device().is_tablet()) return kTablet;
  // The tablet test comes first, so a tablet that also reports a large phone class still takes the
  // tablet row.
  return is_phone_6(layer) ? kLargePhone : kPhone;
}

void set_person_widget_configs(core::Layer& layer, const std::shared_ptr<host::Widget>& parent) {
  if (!parent) return;
  auto portrait = parent->find_child("person_image", true, false);
  if (!portrait) return;
  // Only the left edge moves; top, width and height stay as the layout has them. The edge depends
  // on the large phone test alone, so a tablet of that class gets left edge 70 with the tablet's
  // model row.
  if (std::optional<host::Rect> rect = portrait->rect()) {
    rect->x = is_phone_6(layer) ? kLargePhoneLeft : kLeft;
    portrait->set_rect(*rect);
  }
  const PersonWidgetConfig& config = person_widget_config(layer);
  portrait->set("model_zoom", script::Value(config.model_zoom));
  portrait->set("model_angle", script::Value(config.model_angle));
  portrait->set("model_x", script::Value(config.model_x));
  portrait->set("model_y", script::Value(config.model_y));
  portrait->set("model_z", script::Value(config.model_z));
}

void show_boatman_portrait(core::Layer& layer, script::Env& env,
                           const std::shared_ptr<host::Dialog>& dialog) {
  // Loading must come first: it defines `set_person_widget_configs` in `env`, which the last line
  // calls by name.
  layer.load_script("ui_boatman_person_widget_config.lua", env);
  if (!dialog) return;
  // The portrait must exist before it is placed, because placement looks for "person_image" and
  // does nothing when it finds none.
  if (layer.game().create_npc_widget) {
    const std::string anchor[] = {"bg"};
    layer.game().create_npc_widget("boatman_1", dialog, std::span<const std::string>(anchor));
  }
  env.call_with("set_person_widget_configs", script::ObjectRef(dialog));
}

void log_line(core::Layer& layer, std::initializer_list<std::string_view> parts) {
  std::string line;
  for (std::string_view part : parts) line += part;
  layer.print(line);
}

std::shared_ptr<NpcBoatman> npc_boatman(core::Layer& layer) {
  return layer.global_object<NpcBoatman>("npc_boatman");
}

host::TolvBoatman* boatman_record(core::Layer& layer, std::string_view prefix) {
  host::TolvBoatman* record = layer.host().boatman().tolv_boatman();
  if (!record) log_line(layer, {prefix, "no boatman record"});
  return record;
}

std::string flash_time(core::Layer& layer, double seconds) {
  return layer.host().framework().formats().format_time_as_flash(seconds, true, false);
}

bool tutorial_holds(core::Layer& layer) {
  auto& framework = layer.host().framework();
  if (framework.is_tutorial_mode()) return true;
  const std::optional<host::QuestState> quest =
      framework.npc_framework().get_quest_by(kTutorialQuest);
  // A quest without a state holds nothing, and neither does one that is known but inactive.
  return quest && quest->active;
}

std::optional<host::Rect> desktop_rect(core::Layer& layer) {
  auto desktop = layer.host().framework().windows().desktop();
  return desktop ? desktop->rect() : std::nullopt;
}

void register_person_widget_config(core::Layer& layer, script::ModuleTable& table) {
  // Loaded into each boatman dialog's environment.
  table.register_module("ui_boatman_person_widget_config", [&layer](script::ModuleLoad& load) {
    load.env.set(
        "set_person_widget_configs", script::Value(script::Function([&layer](script::Args args) {
          set_person_widget_configs(layer, script::object_as<host::Widget>(script::arg(args, 0)));
          return script::Value();
        })));
    load.env.set("is_phone_6", script::Value(script::Function([&layer](script::Args) {
                   return script::Value(is_phone_6(layer));
                 })));
    return script::Value();
  });
}

}  // namespace moravale::boatman
