// What the tutorial's stage services, guided routines and tool hints need of
// the host beyond the common services: the field as `framework.game` lists
// it, the scene view's rotation, zoom and focus, the scripted camera paths,
// the touch capture, the field tools (the multi tool's bubble and the buy
// tool) and the shop dialog "ui_shop" with its delegate protocol.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

// The object states of `kel_object_state` that the routines name.
namespace kel_object_state {
inline constexpr double state_wait_for_put = 0;
inline constexpr double state_wait_for_complete_build = 2;
}  // namespace kel_object_state

// An item of the shop's list as the shop hands it to its delegate.
class ShopItem : public script::Object {
 public:
  std::string_view class_name() const override { return "shop_item"; }
  // The type name of the object the item sells.
  virtual std::string get_shop_object_type() = 0;
};

// What the shop asks and tells whoever took it over (`set_delegate`). The
// shop calls these between ticks, on the script thread, while it keeps the
// delegate.
class ShopDelegate {
 public:
  virtual ~ShopDelegate() = default;
  // False keeps the tab of `category` from opening.
  virtual bool is_category_allowed(int category) = 0;
  // False keeps the item from being bought.
  virtual bool is_allow_buy_item(ShopItem& item) = 0;
  virtual void on_category_updated() = 0;
  // The player picked the item up (a drag out of the list began).
  virtual void on_item_activated(ShopItem& item) = 0;
  // The player let the item go.
  virtual void on_item_deactivated(ShopItem& item) = 0;
  // The item was bought; the buy tool places it next, the shop has closed.
  virtual void on_buy_item(ShopItem& item) = 0;
  // The shop closed without a purchase.
  virtual void on_closed() = 0;
  // The shop shows the item with its opening animation.
  virtual void open_animation(ShopItem& item) = 0;
};

// The host shop dialog, found on the desktop under the tag "ui_shop".
class ShopDialog : public virtual Widget {
 public:
  // A list's cell delegate stays a widget's own; the shop's is below.
  using Widget::set_delegate;
  virtual bool is_shop_visible() = 0;
  // The `kel_shop_category` value of the tab shown.
  virtual int get_current_category() = 0;
  // The tab widget of a category; null when the shop has none.
  virtual std::shared_ptr<Widget> get_category_tab(int category) = 0;
  // The shop keeps the delegate until it is given another (null: none).
  virtual void set_delegate(std::shared_ptr<ShopDelegate> delegate) = 0;
  virtual void close() = 0;
};

// The multi tool of `framework.tools`: the tool of plain taps on the field.
class MultiTool {
 public:
  virtual ~MultiTool() = default;
  // Opens the tool bubble of a field object (a record of the field's lists)
  // as a tap on it would.
  virtual void show_object_bubble(const script::Value& object) = 0;
  // Closes the open tool bubble, if any.
  virtual void close_bubble() = 0;
};

class TutorialGuideHost {
 public:
  virtual ~TutorialGuideHost() = default;

  // `get_objects_by_type_name` of `get_field` of `framework.game`: the
  // records (`id`, `state`, `type_name`, `position` {x, y} in field cells)
  // of the field's objects of the type, in the field's order; an empty list
  // for none.
  virtual script::TableRef get_field_objects(std::string_view type_name) = 0;
  // `get_just_build_objects` of the same field: the records of the objects
  // just built, of every type.
  virtual script::TableRef get_just_build_objects() = 0;
  // A field object's effects: `disable_fx`, and `show_fx` (name).
  virtual void disable_fx(const script::Value& object) = 0;
  virtual void show_fx(const script::Value& object, std::string_view fx_name) = 0;

  // --- `framework.scene_view`.
  // True while the camera is not scrolling to a focus.
  virtual bool scroll_complete() = 0;
  virtual double phi() = 0;
  // Starts turning the camera to `phi`.
  virtual void set_phi(double phi) = 0;
  // True once the turn that `set_phi` started has ended.
  virtual bool animate_phi_complete() = 0;
  virtual double zoom() = 0;
  virtual void set_zoom(double zoom) = 0;
  virtual double min_zoom() = 0;
  virtual double max_zoom() = 0;
  // `focus_on_object` (object, false): starts scrolling to the object.
  virtual void focus_on_object(const script::Value& object) = 0;
  // `field_to_screen` (point, kel_coord_convert_mode_select, true): the
  // screen point where a field point is seen now.
  virtual Point field_to_screen(const Point& point) = 0;
  // `get_selected_object`: the record of the field object the player last
  // selected (tapped), or null when none is.
  virtual script::TableRef get_selected_object() = 0;

  // `play_camera_animation` of `framework.country_view`: starts the
  // scripted camera path of the file.
  virtual void play_camera_animation(std::string_view camera_name) = 0;

  // `capture_widget` of `framework.windows` is set: a widget holds the touch.
  virtual bool has_capture_widget() = 0;
  // `all_complete` of `framework.windows.animation`: no window animation
  // runs.
  virtual bool animations_all_complete() = 0;

  // --- `framework.tools`.
  // The active tool is the buy tool (`kel.tools.kel_tool_type.buy`).
  virtual bool is_buy_tool_active() = 0;
  // `get_tool` (kel.tools.kel_tool_type.multi); null when there is none.
  virtual MultiTool* multi_tool() = 0;

  // `setup_last_open_category` of `cclasses.base_farm_ui_shop_base`: the
  // shop opens on the category next time.
  virtual void setup_last_open_category(int category) = 0;
};

}  // namespace moravale::host
