// The default "in" and "out" animations of the main screen's experience
// counter and market button (module "ui_main_animators_configs", whose record
// {animations_in, animations_out} `generic_animators` publishes as the
// global `ui_main_configs`). `animate_widget` plays them when it is given a
// direction and no table.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "host/geometry.h"
#include "host/script/module_table.h"
#include "ui/animation_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

enum class AnimationDirection { in, out };

// One entry of a default table; rows of one tag and key form its track, in
// row order. Only the fields of the row's key are read.
struct MainAnimationRow {
  std::string_view tag;
  AnimationKey key;
  double begin = 0;
  std::optional<double> end;
  bool visible = false;
  host::Point phone_from{};
  host::Point phone_to{};
  host::Point tablet_from{};
  host::Point tablet_to{};
  double from = 0;
  double to = 0;
};

std::span<const MainAnimationRow> main_animation_rows(AnimationDirection direction);
// The rows as an animation table: tags in order of first appearance. Built
// once, at the first call.
const AnimationTable& main_animations(AnimationDirection direction);

// Registers "ui_main_animators_configs": its value is the record
// {animations_in, animations_out} of script tables, built once and the same
// for every layer.
void register_main_animators_configs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
