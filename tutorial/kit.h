// The tutorial's guidance kit: the cursor and its hint sequences, the one
// pointing arrow, scripted characters, the kit camera, the room check and the
// kit's own character dialog. The tutorial processor owns one Kit and hands
// it to its stages; other code reaches it through the processor. The kit
// needs nothing of the processor: its tap waits take a KitContext (the
// processor's permission gate) when the caller gives one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/dialog.h"
#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/task.h"
#include "host/script/value.h"
#include "tutorial/arrow.h"
#include "tutorial/cursor.h"
#include "tutorial/kit_camera.h"
#include "tutorial/kit_npc.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

// What `create_npc` takes.
struct NpcCreateConfig {
  // Required: the character's object type name.
  std::string npc_type;
  // The key the caller keeps the character under; not used by the kit.
  std::optional<std::string> npc_name;
  // The action table.
  script::TableRef data;
};

// What `show_ext_npc_dialog` takes.
struct ExtNpcDialogConfig {
  // The character who speaks; else the visitor of `npc_type` on the farm.
  std::shared_ptr<ScriptedNpc> dlg_npc;
  std::optional<std::string> npc_type;
  // The portrait model when there is no character.
  std::optional<std::string> npc_model;
  std::optional<std::string> title;
  std::optional<std::string> text;
  std::optional<std::string> button_text;
  script::Function close_btn_action;
  bool add_close_btn = false;
  std::optional<std::string> content;
  // false hides the next button.
  std::optional<bool> next_button;
  // The next button's caption.
  std::optional<std::string> button_caption;
};

class Kit {
 public:
  explicit Kit(core::Layer& layer);
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // --- Cursor (see tutorial/cursor.h).
  Cursor& cursor() { return cursor_; }
  CursorRef get_cursor() { return cursor_.get_cursor(); }
  void stop_and_hide_cursor(const CursorRef& cursor) { cursor_.stop_and_hide_cursor(cursor); }
  void destroy_cursor() { cursor_.destroy_cursor(); }
  void animate_cursor_pointing(const host::Point& p) { cursor_.animate_cursor_pointing(p); }
  void animate_tap_and_put(const host::Point& item, const host::Point& field) {
    cursor_.animate_tap_and_put(item, field);
  }
  void make_cursor_animation_on_items(const ItemsAnimation& c) {
    cursor_.make_cursor_animation_on_items(c);
  }
  void make_cursor_animation_on_items1(const ItemsAnimation& c) {
    cursor_.make_cursor_animation_on_items1(c);
  }
  std::optional<Path> generate_arc_path(const std::optional<host::Point>& from,
                                        const std::optional<host::Point>& to) {
    return cursor_.generate_arc_path(from, to);
  }
  host::Point top_right_point_of(const std::optional<host::Point>& p) const {
    return cursor_.top_right_point_of(p);
  }

  // --- Arrow: one record for the whole game.
  // The record, its widget built under `parent` (the top desktop when null)
  // when it has none; a failed build leaves it without a widget.
  Arrow& get_arrow(const std::shared_ptr<host::Widget>& parent = nullptr);
  // The record while it has a widget, else null.
  Arrow* get_arrow_nocreate();
  // The record, built or not.
  Arrow& arrow() { return *arrow_; }
  // The arrow's widget exists; its visibility while it does.
  bool has_arrow() const { return arrow_->widget() != nullptr; }
  void hide_arrow() { arrow_->hide(); }
  void show_arrow() { arrow_->show(); }
  // Points the arrow at the middle of the object's screen rectangle (not
  // shown) and answers the arrow.
  Arrow& point_to_object(const script::Value& field_object);
  // Shows the arrow and slides it from p1 to p2 and back (0.5 s each way),
  // turned by `angle` degrees, while it stays visible. The points are the
  // widget's lower-left corner, not its tip.
  void play_custom_arrow_animation(const host::Point& p1, const host::Point& p2, double angle);
  // Rotation back to 0, shown, pointing at `p`; nothing for no arrow.
  void animate_arrow_pointing(Arrow* arrow, const host::Point& p);
  // Hidden and its motion stopped; nothing for no arrow.
  void stop_and_hide_arrow(Arrow* arrow);
  // The widget in front of its siblings; nothing for no arrow or widget.
  void arrow_raise(Arrow* arrow);
  // The middle of the object's screen rectangle; {0, 0} for no object or
  // rectangle.
  host::Point get_factory_center(const script::Value& field_object);

  // --- Scripted characters.
  // A character placed on the field, or null when the game has no object
  // of the type (logged). Throws ScriptError without `npc_type`.
  std::shared_ptr<ScriptedNpc> create_npc(const NpcCreateConfig& config);
  // A scripted character over an existing character object's record (one a
  // quest character registry hands over), with the config's type and
  // action table; null for no record.
  std::shared_ptr<ScriptedNpc> extend_npc(const script::TableRef& character,
                                          const NpcCreateConfig& config);
  std::shared_ptr<ScriptedNpc> create_npc(std::string_view npc_name, std::string_view npc_type,
                                          const script::TableRef& data) {
    return create_npc({std::string(npc_type), std::string(npc_name), data});
  }
  // A camera record; throws ScriptError without a field.
  KitCamera create_camera();
  // Waits out the loading screen (0.1 s polls); then, when `room` is not
  // shown and the farm on screen is the player's own, visits it, waits out
  // the loading screen again (0.5 s polls) and answers true; else false.
  script::Task<bool> check_room(double room);

  // --- The kit's character dialog.
  // Opens (or refills) the dialog and answers the widget the caller binds
  // its next step to: the next button, else the window button when the
  // layout has "window_button" and "next_label"; null otherwise.
  std::shared_ptr<host::Widget> show_ext_npc_dialog(const ExtNpcDialogConfig& config);
  // Logs "close_ext_npc_dialog"; a kept dialog is destroyed at once with
  // `force`, else ended, and the arrow (if one exists) shown again.
  void close_ext_npc_dialog(bool force);
  // The kept dialog while the host has it; a dialog that its own close
  // button ended counts as none.
  std::shared_ptr<host::Dialog> npc_dialog() const;
  // `npc_configs`: the visitor configuration, loaded with the kit.
  const script::Env& npc_configs() const { return *npc_configs_; }

 private:
  bool loader_shown();
  script::Task<void> wait_loader(double poll_seconds);
  std::optional<std::string> visitor_model(std::string_view npc_type);
  // The environment "npc_base" is loaded into, on first use.
  script::Env& npc_env();

  core::Layer& layer_;
  Cursor cursor_;
  std::shared_ptr<Arrow> arrow_;
  std::weak_ptr<host::Dialog> npc_dialog_;
  script::EnvRef npc_env_;
  script::EnvRef npc_configs_;
};

}  // namespace moravale::tutorial
