// What the tutorial's guidance kit needs of the host: the cursor widget that
// the layout "tutorial_cursor" builds, and the few framework, game-native and
// scene-view services only the kit uses (arc paths, script dialogs, screen
// rectangles of field objects, room visits and the kit camera's writes).
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/camera.h"
#include "host/dialog.h"
#include "host/geometry.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

// An animation of the cursor's layout, as `play_animation` answers it; the
// kit hands it back to the widget as the downtime action.
class CursorAction : public script::Object {};

// The tutorial cursor: an animated hand on the top desktop. With the queue
// on, every step call below is appended to the widget's queue and the steps
// play in order over host time; with it off, a call acts at once. Steps
// between `begin_cycle` and `end_cycle` repeat (count -1: until `stop`).
// How the hand draws and what the flags mean is the host's. Its `visible`
// property tells whether it is shown; `raise` and `destroy` are a widget's.
class TutorialCursor : public virtual Widget {
 public:
  virtual void show_cursor() = 0;
  // `flag` is passed only where the caller gives one.
  virtual void hide_cursor(std::optional<bool> flag) = 0;
  virtual void queue_mode_on() = 0;
  virtual void queue_mode_off() = 0;
  virtual void begin_cycle(int count) = 0;
  virtual void end_cycle() = 0;
  // Drops the queue and any running cycle.
  virtual void stop() = 0;
  // True while steps are playing.
  virtual bool animating() = 0;
  // Places the hand's tip on a screen point.
  virtual void set_position_on_point(const Point& point) = 0;
  // Moves along the screen points of `path` in `seconds`.
  virtual void move_by_path(const std::vector<Point>& path, double seconds, bool flag1,
                            bool flag2) = 0;
  virtual void move_to_point(const Point& point, double seconds) = 0;
  virtual void press(double seconds) = 0;
  virtual void release(double seconds) = 0;
  // A step that does nothing for `seconds`.
  virtual void wait(double seconds) = 0;
  // Plays the layout's animation `name` and answers its action; between
  // `begin_config` and `end_config` it only answers the action. Null when
  // the layout has no such animation.
  virtual std::shared_ptr<CursorAction> play_animation(std::string_view name) = 0;
  virtual void begin_config() = 0;
  virtual void end_config() = 0;
  // The action the widget plays by itself after `seconds` without steps.
  virtual void set_downtime_action(const std::shared_ptr<CursorAction>& action, double seconds) = 0;
  virtual void unfade_cursor(double seconds) = 0;
  virtual void fade_cursor(double seconds, std::optional<bool> flag) = 0;
  // Draws the trace of a drag between the two, and fades it out.
  virtual void begin_drawing() = 0;
  virtual void end_drawing() = 0;
  virtual void fade_drawing(double seconds, std::optional<bool> flag) = 0;
  // Moves the hand by a vector in `seconds`.
  virtual void offset(const Point& vector, double seconds) = 0;
  // The field `click_offset`: how far the hand moves off after a tap.
  virtual Point click_offset() = 0;
  // Carries a widget with the hand, and lets it go.
  virtual void attach_widget(const std::shared_ptr<Widget>& widget) = 0;
  virtual void release_attached() = 0;
  // `call` (name) is a step that runs the function registered under `name`.
  virtual void register_callback(std::string_view name, script::Function callback) = 0;
  virtual void call(std::string_view name) = 0;
};

// The host services the kit alone uses.
class TutorialKitHost {
 public:
  virtual ~TutorialKitHost() = default;
  // `generate_arc_path` of `framework`: screen points along an arc from
  // `from` to `to`, both included.
  virtual std::vector<Point> generate_arc_path(const Point& from, const Point& to) = 0;
  // `create_script_dialog` (module, flag) of `ui` of `framework`: a dialog
  // made from the dialog module, under the desktop and not yet shown; null
  // when it cannot be made.
  virtual std::shared_ptr<Dialog> create_script_dialog(std::string_view module, bool flag) = 0;
  // `get_screen_rect` of a field object (a record of the field's lists or a
  // host object) with the scene view and `flag` when one is given: its
  // rectangle on the screen, y growing upwards; nothing when it has none.
  virtual std::optional<Rect> get_screen_rect(const script::Value& object,
                                              std::optional<bool> flag) = 0;
  // `visit_room` (room) of `native` of `game`: the view moves to that room
  // of the own farm; the loading screen follows.
  virtual void visit_room(double room) = 0;
  // Whether `get_field` of `game` of `framework` answers a field.
  virtual bool has_field() = 0;
  // The scene view's camera writes: the field `scroll_pos`, its
  // `set_scroll_pos` (position, validate), the field `phi` and `set_zoom`
  // (zoom, flag).
  virtual void set_view_scroll_pos(const FieldPosition& position) = 0;
  virtual void view_set_scroll_pos(const FieldPosition& position, bool validate) = 0;
  virtual void set_view_phi(double phi) = 0;
  virtual void view_set_zoom(double zoom, bool flag) = 0;
};

}  // namespace moravale::host
