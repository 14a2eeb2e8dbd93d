// A host widget. The host owns it; the layer keeps weak references and reads
// or writes its properties by their host names: "caption", "visible",
// "active", "disabled", "texture_name", "image_name", "rect" (x, y, w, h in
// the parent's coordinates), "screen_rect", "tag", "color", "alpha",
// "is_pulse", "cached", and the actions "action", "press_action",
// "release_action", "move_action" (functions). List widgets also take
// "cell_height", "scroll_pos", "margins" and "enable_vertical_scroll".
#pragma once

#include <memory>
#include <string_view>

#include "host/geometry.h"
#include "host/script/value.h"

namespace moravale::host {

class Widget;
class Transform;

// What a list or spinboard asks for its cells. Before it asks, the host
// stores the owning widget with `set_owner`.
class CellDelegate {
 public:
  virtual ~CellDelegate() = default;
  virtual void set_owner(const std::shared_ptr<Widget>& owner) = 0;
  virtual int get_cell_count() = 0;
  // The cell for `index` (from 0) at `rect`, made as a child of the owner.
  virtual std::shared_ptr<Widget> create_cell(int index, const Rect& rect) = 0;
};

class Widget : public script::Object {
 public:
  // The first descendant with `tag` (any depth when `recursive`), or null.
  virtual std::shared_ptr<Widget> find_child(std::string_view tag, bool recursive = true,
                                             bool flag = false) = 0;
  // A property by its host name; nil when the widget has none.
  virtual script::Value get(std::string_view property) const = 0;
  virtual void set(std::string_view property, const script::Value& value) = 0;
  virtual std::shared_ptr<Widget> parent() const = 0;
  // True while the widget is in the host's widget tree: not destroyed, and
  // its chain of parents ends at a desktop. A widget under a destroyed one
  // still has a parent but is no longer attached.
  virtual bool is_attached() const = 0;
  // Moves the widget under `parent`.
  virtual void set_parent(const std::shared_ptr<Widget>& parent) = 0;
  // A new empty child at `rect`.
  virtual std::shared_ptr<Widget> create_child(const Rect& rect) = 0;
  // Takes the widget off its parent; the host destroys it.
  virtual void destroy() = 0;
  // Destroys every child of the widget.
  virtual void remove_all_children() = 0;

  // List widgets: the cell delegate, building the cells, refreshing them.
  virtual void set_delegate(std::shared_ptr<CellDelegate> delegate) = 0;
  virtual void on_create() = 0;
  virtual void update_content() = 0;
  // Images: show a spinner until the image has loaded.
  virtual void set_ready_progress_as_indicator() = 0;
  // Spinboards: shows page `page` (from 0) of the cells.
  virtual void set_active_page(int page) = 0;
  // Moves the widget behind its siblings (drawn first, below them).
  virtual void send_to_back() = 0;
  // Lays the widget's controls out again; an avatar widget then loads the
  // picture of the user in its "item_id".
  virtual void layout_controls() = 0;
  // The widget's drawing transform, which animators drive; null once the
  // host has destroyed the widget.
  virtual std::shared_ptr<Transform> transform() = 0;

  // Brings the widget in front of its siblings (drawn last, above them).
  virtual void raise() = 0;
  // Sends the widget behind its siblings (drawn first, below them).
  virtual void lower() = 0;
  // Tables: shows the first cells; the host's table moves its "scroll_pos"
  // back to {0, 0}.
  virtual void scroll_to_top() { set("scroll_pos", to_value(Point{0, 0})); }
  // Tables: scrolls to `pos` (a "scroll_pos") with the host's animation.
  virtual void animated_scroll(const Point& pos) { set("scroll_pos", to_value(pos)); }
  // Typed shorthands for the common properties.
  std::optional<std::string> tag() const;
  // A host may read and write the rect without a script list between.
  virtual std::optional<Rect> rect() const { return rect_of(get("rect")); }
  virtual void set_rect(const Rect& r) { set("rect", to_value(r)); }
};

}  // namespace moravale::host
