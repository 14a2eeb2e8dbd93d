// The character portrait: a host 3D model view ("kel_proxy_model_widget",
// tag "person_image") showing one character model, turned and zoomed for it
// on the device class, with the dialog's speech widgets laid out beside it.
// Modules "mora_npc_widget" (`create_npc_widget` of `game`, the global
// `get_default_npc_widget_width`) and "mora_npc_widget_for_quests"
// (`create_npc_for_quests_widget` of `game`, the quest dialogs' camera).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/script/module_table.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::visitors {

struct Portrait {
  double x = 0;
  double dx = 0;
  double model_zoom = 0;
  double model_angle = 0;
  double model_x = 0;
  double model_y = 0;
  double model_z = 0;
  std::string animation;
};

// A row of a per-model table: the fields it gives.
struct PortraitRow {
  std::string_view model;
  std::optional<double> x, dx, model_zoom, model_angle, model_x, model_y, model_z;
  std::string_view animation;
};

// A row of the quest camera table; camera values it does not give are 0.
struct QuestCameraRow {
  std::string_view model;
  std::optional<double> dx;
  double model_zoom, model_angle, model_x, model_y, model_z;
};

class NpcWidgetFactory {
 public:
  explicit NpcWidgetFactory(core::Layer& layer);
  // The general portrait under `parent`; the tags' widgets are laid out
  // beside it (the first is the anchor).
  std::shared_ptr<host::Widget> create_npc_widget(std::string_view model,
                                                  const std::shared_ptr<host::Widget>& parent,
                                                  std::span<const std::string> tags);
  // The general portrait with the quest camera; null without a parent.
  std::shared_ptr<host::Widget> create_npc_for_quests_widget(
      std::string_view model, const std::shared_ptr<host::Widget>& parent,
      std::span<const std::string> tags);
  double get_default_npc_widget_width() const;
  void set_default_configs(const Portrait& phone, const Portrait& tablet);
  void set_configs_override(std::span<const PortraitRow> phone,
                            std::span<const PortraitRow> tablet);
  // The record a model gets on the current device class.
  Portrait portrait_for(std::string_view model) const;

 private:
  core::Layer& layer_;
  Portrait phone_;
  Portrait tablet_;
  std::span<const PortraitRow> phone_rows_;
  std::span<const PortraitRow> tablet_rows_;
};

void register_npc_widgets(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::visitors
