/*
 * Queues looping hand hints on the cursor widget of the top desktop and works out the points they
 * run along. The pointing and tap sequences fetch the hand through get_cursor, show it when hidden
 * and record their steps between begin_cycle and end_cycle, so the widget repeats them until
 * stopped; the two item drags use the hand in their config instead. No cursor is kept here: it is
 * looked up in the widget tree each time, so a destroyed hand is simply built again. An endless
 * cycle does not end by itself, so a caller ends a hint with stop_and_hide_cursor or
 * destroy_cursor.
 */
#include "tutorial/cursor.h"

#include <memory>

#include "core/layer.h"
#include "host/framework.h"

namespace moravale::tutorial {
namespace {

// An endless cycle.
constexpr int kForever = -1;
constexpr double kTapSeconds = 0.05;
constexpr double kUnfadeSeconds = 0.375;
constexpr double kPathSeconds = 0.6;
constexpr double kDefaultItemsDragSeconds = 1.5;

// Phone and tablet corner offsets.
constexpr host::Point kCornerPhone{200, 100};
constexpr host::Point kCornerTablet{400, 200};

// Anything but an explicit false counts as shown.
bool visible(const host::TutorialCursor& cursor) {
  return cursor.get("visible").as_bool() != false;
}

// Shows the hand when the widget hides it.
void show_unless_visible(host::TutorialCursor& cursor) {
  // Visibility is read while the sequence is being built, not when it plays. Callers do this
  // before begin_cycle, so the showing is not repeated in later rounds.
  if (!visible(cursor)) cursor.show_cursor();
}

}  // namespace

CursorRef Cursor::find_cursor() {
  auto top = layer_.host().framework().windows().top_desktop();
  if (!top) return nullptr;
  // A child with the right tag but another type casts to null and counts as no cursor.
  return std::dynamic_pointer_cast<host::TutorialCursor>(top->find_child(kCursorTag, true, false));
}

// Looks for a hand first, so repeated calls, even within one sequence, share the same widget and
// its queue.
CursorRef Cursor::get_cursor() {
  if (CursorRef found = find_cursor()) return found;
  host::Framework& fw = layer_.host().framework();
  auto top = fw.windows().top_desktop();
  if (!top) return nullptr;
  auto built = fw.json_ui_manager().create_from_resource(kCursorTag, top);
  auto cursor = std::dynamic_pointer_cast<host::TutorialCursor>(built);
  if (!cursor) {
    // A layout that builds something other than a cursor is no cursor.
    if (built) built->destroy();
    return nullptr;
  }
  // The touch played between begin_config and end_config is kept as an action and handed over as
  // the idle tap. Queue mode goes on last, once this setup is done.
  cursor->begin_config();
  std::shared_ptr<host::CursorAction> touch = cursor->play_animation("touch");
  cursor->end_config();
  cursor->set_downtime_action(touch, kCursorIdleSeconds);
  cursor->queue_mode_on();
  return cursor;
}

void Cursor::stop_and_hide_cursor(const CursorRef& cursor) {
  if (!cursor) return;
  cursor->hide_cursor(true);
  cursor->stop();
  cursor->fade_cursor(0.0, true);
}

// Uses find_cursor, since get_cursor would build a hand only to destroy it.
void Cursor::destroy_cursor() {
  if (CursorRef cursor = find_cursor()) cursor->destroy();
}

void Cursor::animate_cursor_move_out(const CursorRef& cursor, bool hide_drawing) {
  if (!cursor) return;
  if (hide_drawing) cursor->fade_drawing(0.375, true);
  cursor->fade_cursor(0.75, std::nullopt);
  // The shift is the hand's own click offset, read when the step is queued. It leaves the hand
  // away from the target, so a looping caller has to bring it back at the start of a round.
  cursor->offset(cursor->click_offset(), 1.125);
}

// One tap at the hand's present position, without a cycle of its own; animate_cursor_pointing
// wraps it in one.
void Cursor::animate_cursor_pointing_single() {
  CursorRef cursor = get_cursor();
  if (!cursor) return;
  cursor->raise();
  cursor->press(kTapSeconds);
  cursor->play_animation("touch");
  cursor->release(kTapSeconds);
  animate_cursor_move_out(cursor, false);
}

void Cursor::animate_cursor_pointing(const host::Point& point) {
  CursorRef cursor = get_cursor();
  if (!cursor) return;
  show_unless_visible(*cursor);
  cursor->begin_cycle(kForever);
  // Inside the cycle on purpose: the move-out ends each round beside the point, and without this
  // the taps would drift further away round by round.
  cursor->set_position_on_point(point);
  animate_cursor_pointing_single();
  cursor->end_cycle();
}

// The hand comes in from the item's upper right, taps the item, then drags to the field. On a
// phone an item at {100, 100} is approached from {300, 200}.
void Cursor::animate_tap_and_put(const host::Point& item, const host::Point& field) {
  CursorRef cursor = get_cursor();
  if (!cursor) return;
  show_unless_visible(*cursor);
  const Path path1 = generate_arc_path(top_right_point_of(item), item).value_or(Path{});
  const Path path2 = generate_arc_path(item, field).value_or(Path{});
  cursor->begin_cycle(kForever);
  cursor->unfade_cursor(kUnfadeSeconds);
  cursor->move_by_path(path1, kPathSeconds, false, true);
  cursor->press(kTapSeconds);
  cursor->wait(0.375);
  // The trail covers only the way from item to field, not the approach. It is faded by the
  // move-out below, so the next round starts without it.
  cursor->begin_drawing();
  cursor->move_by_path(path2, kPathSeconds, false, true);
  cursor->end_drawing();
  cursor->release(kTapSeconds);
  animate_cursor_move_out(cursor, true);
  cursor->end_cycle();
}

// The drag half of animate_tap_and_put: no approach and no pause after the press.
void Cursor::animate_put(const host::Point& item, const host::Point& field) {
  CursorRef cursor = get_cursor();
  if (!cursor) return;
  show_unless_visible(*cursor);
  const Path path = generate_arc_path(item, field).value_or(Path{});
  cursor->begin_cycle(kForever);
  cursor->press(kTapSeconds);
  cursor->begin_drawing();
  cursor->unfade_cursor(kUnfadeSeconds);
  cursor->move_by_path(path, kPathSeconds, false, true);
  cursor->end_drawing();
  cursor->release(kTapSeconds);
  animate_cursor_move_out(cursor, true);
  cursor->end_cycle();
}

void Cursor::animate_tap_and_hold(const host::Point& from, const host::Point& item) {
  CursorRef cursor = get_cursor();
  if (!cursor) return;
  // Queued ahead of the cycle, so it happens once; later rounds begin with the path from `from`.
  cursor->set_position_on_point({0, 0});
  const Path path = generate_arc_path(from, item).value_or(Path{});
  show_unless_visible(*cursor);
  cursor->begin_cycle(kForever);
  cursor->unfade_cursor(kUnfadeSeconds);
  cursor->move_by_path(path, kPathSeconds, false, true);
  cursor->press(kTapSeconds);
  // press_long and unpress_long bracket the three-second hold in each round and must stay paired,
  // or a round would begin with the long press still on.
  cursor->call("press_long");
  cursor->play_animation("long_touch");
  cursor->wait(3);
  cursor->release(0.1);
  cursor->call("unpress_long");
  cursor->end_cycle();
}

// Carries the item widget along the second path. The hand comes from the config, so none is built
// here, and it is shown inside the cycle whether or not it was hidden.
void Cursor::make_cursor_animation_on_items(const ItemsAnimation& config) {
  const CursorRef& cursor = config.cursor;
  if (!cursor) return;
  cursor->begin_cycle(kForever);
  cursor->show_cursor();
  cursor->unfade_cursor(kUnfadeSeconds);
  cursor->move_by_path(config.cursor_path1, 0.75, false, true);
  cursor->attach_widget(config.item_widget);
  cursor->call("catch_tool");
  cursor->begin_drawing();
  // Two or more points are followed as a path over `time`; a single point is a straight move of
  // 0.525 s that ignores `time`; with none the item is picked up and let go on the spot.
  if (config.cursor_path2.size() > 1) {
    cursor->move_by_path(config.cursor_path2, config.time.value_or(kDefaultItemsDragSeconds), true,
                         true);
  } else if (!config.cursor_path2.empty()) {
    cursor->move_to_point(config.cursor_path2.front(), 0.525);
  }
  cursor->end_drawing();
  cursor->fade_drawing(0.375, std::nullopt);
  cursor->call("release_tool");
  cursor->release_attached();
  cursor->fade_cursor(0.75, std::nullopt);
  cursor->wait(2.25);
  cursor->end_cycle();
}

// Drags straight between the first points of the two paths; further points and `time` are ignored.
// Paths starting at {10, 20} and {300, 40} give one drag from {10, 20} to {300, 40} in 1 s.
void Cursor::make_cursor_animation_on_items1(const ItemsAnimation& config) {
  const CursorRef& cursor = config.cursor;
  // Both paths must give their first point; without them there is no drag.
  if (!cursor || config.cursor_path1.empty() || config.cursor_path2.empty()) return;
  const host::Point start = config.cursor_path1.front();
  const host::Point end = config.cursor_path2.front();
  cursor->begin_cycle(kForever);
  cursor->set_position_on_point(start);
  cursor->show_cursor();
  cursor->unfade_cursor(kUnfadeSeconds);
  cursor->move_to_point(start, 0.75);
  cursor->attach_widget(config.item_widget);
  cursor->call("catch_tool");
  cursor->begin_drawing();
  cursor->move_by_path({start, end}, 1.0, true, true);
  cursor->end_drawing();
  cursor->fade_drawing(0.375, std::nullopt);
  cursor->call("release_tool");
  cursor->release_attached();
  cursor->fade_cursor(0.75, std::nullopt);
  cursor->wait(2.25);
  // Hidden at the end of the round, so the jump back to the start is not seen; show_cursor near
  // the top of the cycle brings the hand back.
  cursor->hide_cursor(std::nullopt);
  cursor->end_cycle();
}

// `from` is checked first, so with both points missing only its message is printed.
std::optional<Path> Cursor::generate_arc_path(const std::optional<host::Point>& from,
                                              const std::optional<host::Point>& to) {
  if (!from) {
    layer_.print("function utils:generate_arc_path point_from is nil");
    return std::nullopt;
  }
  if (!to) {
    layer_.print("function utils:generate_arc_path point_to is nil");
    return std::nullopt;
  }
  return layer_.host().tutorial_kit().generate_arc_path(*from, *to);
}

// The signs choose the corner and the device the distance; nothing is clamped to the screen. On a
// phone {100, 100} with signs -1 and 1 gives {-100, 200}.
host::Point Cursor::corner(const std::optional<host::Point>& p, double sx, double sy) const {
  if (!p) return {0, 0};
  const host::Point& d = layer_.layout_value(kCornerPhone, kCornerTablet);
  return {p->x + sx * d.x, p->y + sy * d.y};
}

host::Point Cursor::top_right_point_of(const std::optional<host::Point>& p) const {
  return corner(p, 1, 1);
}
host::Point Cursor::top_left_point_of(const std::optional<host::Point>& p) const {
  return corner(p, -1, 1);
}
host::Point Cursor::bottom_right_point_of(const std::optional<host::Point>& p) const {
  return corner(p, 1, -1);
}
host::Point Cursor::bottom_left_point_of(const std::optional<host::Point>& p) const {
  return corner(p, -1, -1);
}

// Takes the size of the plain desktop, not the top one that holds the hand, and ignores the rect's
// origin. An empty rect stands in when there is no desktop or it has no rect.
host::Point Cursor::screen_top_right_point() {
  auto desktop = layer_.host().framework().windows().desktop();
  const host::Rect r = desktop ? desktop->rect().value_or(host::Rect{}) : host::Rect{};
  return {r.w, r.h};
}

host::Point Cursor::screen_center_point() {
  const host::Point p = screen_top_right_point();
  return {p.x / 2, p.y / 2};
}

}  // namespace moravale::tutorial
