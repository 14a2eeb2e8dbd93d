// What the task dialogs and the advisor need of the host beyond the common
// services: the carousel's horizontal scroll list, the widget toolkit's
// child walk and item pop-up, the window service's clocks, and the
// advisor's own field object (`mora_advisor_interactive_object`).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/field_native.h"
#include "host/geometry.h"
#include "host/matrix4x4.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

// The delegate of a scroll list: its cells, and its call while the list moves.
class ScrollListDelegate : public CellDelegate {
 public:
  virtual void on_scroll() = 0;
};

// The host's horizontal scroll list behind a list widget. Cells are indexed
// from 0; positions are in the list's own coordinates.
class ScrollList {
 public:
  virtual ~ScrollList() = default;
  virtual void set_delegate(std::shared_ptr<ScrollListDelegate> delegate) = 0;
  // Builds the cells the delegate gives.
  virtual void on_create() = 0;
  // Builds the cells again (the old ones go).
  virtual void update_content() = 0;
  // Scrolls so that cell `index` stands in the middle of the list.
  virtual void center_on_cell(int index) = 0;
  // The host's own reset of the list's motion.
  virtual void reset_scroll() = 0;
  // The cell widgets in cell order.
  virtual std::vector<std::shared_ptr<Widget>> get_cells() = 0;
  // The rect of the cell of `index`; nothing without such a cell.
  virtual std::optional<Rect> get_item_rect(int index) = 0;
  virtual Point scroll_pos() = 0;
  virtual void set_scroll_pos(const Point& pos, bool animated) = 0;
  // The largest scroll position.
  virtual void set_scroll_limit(const Point& limit) = 0;
  // False while the list still moves.
  virtual bool scroll_complete() = 0;
  // True when the last move came from the player's finger.
  virtual bool is_manual_scroll() = 0;
};

// A model of the advisor's object.
class AdvisorModel {
 public:
  virtual ~AdvisorModel() = default;
  virtual bool has_animation(std::string_view name) = 0;
  // Plays `name`; `callback` (may be empty) runs when a non-looping
  // animation ends.
  virtual void set_animation(std::string_view name, bool loop, script::Function callback) = 0;
};

// `mora_advisor_interactive_object`: the advisor on the farm.
class AdvisorObject : public FieldObject {
 public:
  virtual void set_name(std::string_view name) = 0;
  // `scripting`: the table the host's object reports to.
  virtual void set_scripting(const script::Value& scripting) = 0;
  virtual Matrix4x4 get_transform() = 0;
  virtual void set_transform(const Matrix4x4& transform) = 0;
  // Runs, with no arguments, on each tap.
  virtual void set_click_callback(script::Function callback) = 0;
  // While true the host's object does not walk by itself.
  virtual void set_walk_pause(bool pause) = 0;
  virtual bool walk_pause() = 0;
  // The model of that name ("main" exists from creation); null when none.
  virtual std::shared_ptr<AdvisorModel> get_model(std::string_view name) = 0;
  virtual void show_fx(std::string_view fx_name) = 0;
  virtual void hide_fx() = 0;
  // Skins the effect's mesh with an image.
  virtual void set_fx_mesh_skin(std::string_view mesh, std::string_view image) = 0;
  virtual std::array<double, 3> get_world_position() = 0;
};

class QuestsGuideHost {
 public:
  virtual ~QuestsGuideHost() = default;
  // The scroll list behind a list widget; null for a widget that is none.
  virtual std::shared_ptr<ScrollList> scroll_list(const std::shared_ptr<Widget>& widget) = 0;
  // `iterate_childs`: calls `fn` for each direct child of `widget`.
  virtual void iterate_childs(const std::shared_ptr<Widget>& widget,
                              const std::function<void(const std::shared_ptr<Widget>&)>& fn) = 0;
  // `mora_ui_utils.set_widget_popup`: a press on the widget shows the item
  // pop-up of `params` (`type_name`, `posture`, `alert_level`, `alert_text`).
  virtual void set_widget_popup(const std::shared_ptr<Widget>& widget,
                                const script::TableRef& params) = 0;
  // The window service's `tick_count` and `last_touch_tick` (the time of the
  // player's last press or tap), in milliseconds.
  virtual double tick_count() = 0;
  virtual double last_touch_tick() = 0;
  // A new advisor object of `cclasses`; null when the host has no such class.
  virtual std::shared_ptr<AdvisorObject> new_advisor_object(std::string_view npc_name,
                                                            std::string_view type) = 0;
};

}  // namespace moravale::host
