// The tutorial cursor: the one animated hand on the top desktop (the child
// tagged "tutorial_cursor", built from the layout of that name when missing)
// and the standard hint sequences the kit queues on it, with the screen
// points they run along. The sequences return at once; the widget plays the
// queued steps over the following ticks.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/tutorial_kit.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

using CursorRef = std::shared_ptr<host::TutorialCursor>;
using Path = std::vector<host::Point>;

// The tag and layout of the cursor, and its idle tap.
inline constexpr std::string_view kCursorTag = "tutorial_cursor";
inline constexpr double kCursorIdleSeconds = 3.0;

// What the item drags take.
struct ItemsAnimation {
  CursorRef cursor;
  Path cursor_path1;
  Path cursor_path2;
  // The image carried with the hand.
  std::shared_ptr<host::Widget> item_widget;
  // The drag's duration of the first form; 1.5 s when not given.
  std::optional<double> time;
};

class Cursor {
 public:
  explicit Cursor(core::Layer& layer) : layer_(layer) {}

  // The cursor, built when missing (with the idle "touch" after 3.0 s and
  // the queue on); null when the layout cannot be built.
  CursorRef get_cursor();
  // The cursor when one exists, without building it.
  CursorRef find_cursor();
  // hide (true), stop, fade (0, true); nothing for no cursor.
  void stop_and_hide_cursor(const CursorRef& cursor);
  // Destroys the cursor when there is one; the next `get_cursor` builds anew.
  void destroy_cursor();

  // The sequences: each appends to the queue of the cursor from
  // `get_cursor` (or of the one given) and is skipped without a cursor.
  void animate_cursor_pointing(const host::Point& point);
  void animate_cursor_pointing_single();
  void animate_cursor_move_out(const CursorRef& cursor, bool hide_drawing);
  void animate_tap_and_put(const host::Point& item, const host::Point& field);
  void animate_put(const host::Point& item, const host::Point& field);
  void animate_tap_and_hold(const host::Point& from, const host::Point& item);
  void make_cursor_animation_on_items(const ItemsAnimation& config);
  void make_cursor_animation_on_items1(const ItemsAnimation& config);

  // The host's arc between two points; a missing point is logged
  // ("function utils:generate_arc_path point_from is nil", "... point_to
  // is nil") and answers nothing.
  std::optional<Path> generate_arc_path(const std::optional<host::Point>& from,
                                        const std::optional<host::Point>& to);

  // A tap move's start beside its target: 200 by 100 away on phones, 400
  // by 200 on tablets; {0, 0} for no point. Screen y grows upwards.
  host::Point top_right_point_of(const std::optional<host::Point>& p) const;
  host::Point top_left_point_of(const std::optional<host::Point>& p) const;
  host::Point bottom_right_point_of(const std::optional<host::Point>& p) const;
  host::Point bottom_left_point_of(const std::optional<host::Point>& p) const;
  // {w, h} and {w/2, h/2} of the desktop's rect.
  host::Point screen_top_right_point();
  host::Point screen_center_point();

 private:
  host::Point corner(const std::optional<host::Point>& p, double sx, double sy) const;
  core::Layer& layer_;
};

}  // namespace moravale::tutorial
