// The kit's guided routines: restore a ruined building from its site, buy
// objects in the shop and place them on the field, build a factory and
// finish its construction, and block the screen but one widget. Each runs
// in the stage thread from its call until its lesson is done; dropping the
// thread (a reset, a skip) ends it, and its scope guards leave nothing
// half-done: the shop loses its delegate, the hold flag is cleared, and a
// grab thread, a delegate call or a command answer of the ended routine
// changes nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/task.h"
#include "tutorial/cursor.h"
#include "ui/fader.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

class Arrow;
class Ctx;
class Processor;

// The portrait of the guide in the routines' system dialogs.
inline constexpr std::string_view kGuidePortrait = "garrow_1";
// The shop's item drag waits this long before the field opens.
inline constexpr double kMoveToFieldDelay = 0.7;

struct RestoreConfig {
  // The stage's character record; made when it does not exist yet.
  script::TableRef npc_config;
  // "silo_buildsite"
  std::string buildsite;
  // "silo"
  std::string object_type;
  std::string text_first;
  std::optional<std::string> text_second;
};

struct BuyConfig {
  // True while more purchases are needed; required.
  std::function<bool()> is_not_complete_func;
  // The quest progress at which one visit of the shop counts as done.
  double need_objects_count = 0;
  // The `kel_shop_category` value of the tab to open.
  int shop_category = 0;
  std::string object_type;
  // The bubble while the player must open the shop; none for no bubble.
  std::optional<std::string> pre_action_text;
  // The field object that takes the bought object: the hole follows it.
  std::optional<std::string> container_object;
  double move_to_field_delay = kMoveToFieldDelay;
  // (cursor, item point, first): the stage's hint from the shop item to
  // the field; `first` is true when the shop has just shown the item,
  // absent when the hint restarts.
  std::function<void(const CursorRef&, const host::Point&, std::optional<bool>)>
      tap_and_put_animation;
  std::function<void(Arrow&, const host::Point&)> arrow_animation;
  // A bubble text after a purchase, or nothing.
  std::function<std::optional<std::string>()> on_buy_text_generator;
};

struct BuildConfig {
  script::TableRef npc_config;
  std::string buildsite;
  std::string object_type;
  std::string text_first;
  std::string text_second;
  // Called each time the routine points at the speed-up item.
  std::function<void()> on_show_speed_up_cb;
  // The character dialog before the completion step; none: no dialog.
  std::optional<std::string> dialog_text;
};

// Returns when the building stands and the touch is released.
script::Task<> do_restore_building(core::Layer& layer, Processor& ctx, RestoreConfig config);
// Returns when `is_not_complete_func` answers false.
script::Task<> do_buy_objects(core::Layer& layer, Processor& ctx, BuyConfig config);
// Returns when the factory stands and the touch is released.
script::Task<> do_factory_building(core::Layer& layer, Processor& ctx, BuildConfig config);
// The construction's optional character dialog, waited until it closes.
script::Task<> show_additional_build_factory_dlg(Processor& ctx, const BuildConfig& config);
// Blocks every tap but those on the widget at `path`; returns at once.
void block_field(Ctx& ctx, std::string_view allowed_tag, const ui::WidgetPath& path);

}  // namespace moravale::tutorial
