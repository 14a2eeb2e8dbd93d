// The tutorial character dialog, module "ui_tutorial_npc_dialog" with the
// layout of the same name: a character portrait beside a speech bubble
// holding a text and an optional title, or a layout named by the opener in
// place of the text; a next button, a window button over the whole screen,
// an optional close button at the bubble's corner, an optional reward image
// and the slot of the skip-tutorial button. Openers write the dialog record
// as `config` into its environment before `do_modal` and refill an open
// dialog through its `set_content` (record). The dialog never closes itself
// on next: its opener ends it.
#pragma once

#include <optional>
#include <string>

#include "host/geometry.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

inline constexpr std::string_view kNpcDialogModule = "ui_tutorial_npc_dialog";
// The text label's least height after sizing to its text.
inline constexpr double kLabelMinHeightPhone = 20;
inline constexpr double kLabelMinHeightTablet = 40;

// The dialog record (`config`), read once per fill: the entries the dialog
// reads and no others.
struct NpcDialogRecord {
  std::optional<std::string> text;
  std::optional<std::string> title;
  std::optional<std::string> content;
  std::optional<std::string> model;
  std::optional<std::string> button_text;
  std::optional<bool> next_button;
  bool hide_arrow = false;
  std::optional<std::string> reward_image;
  bool add_close_btn = false;
  script::Function close_btn_action;
  script::Function on_close;
  script::Function additional_button_callback;
  script::Function close_button_callback;
  script::Function destroy_callback;

  static NpcDialogRecord from(const script::TableRef& record);
};

// The label's new height for a text of `text_size` (strictly smaller area
// shrinks it, never below `min_height`); nothing when it keeps its size.
std::optional<double> fitted_label_height(const host::Size& text_size, const host::Rect& label,
                                          double min_height);

// Registers "ui_tutorial_npc_dialog". The skip slot calls the global
// `cerate_skip_tutorial_button` (slot widget) when one is defined, and logs
// its absence otherwise.
void register_npc_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::tutorial
