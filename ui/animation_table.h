// The animation table that `animate_widget` plays: a map from widget tag to
// a widget animation, which maps a property key to a track, a list of
// entries in time order. Times are seconds from the call.
//
//   key            entry fields
//   "visible"      begin, end or nothing, the visibility to set at begin
//   "position"     begin, end, phone start and end offsets {dx, dy}, tablet
//                  start and end offsets
//   "rotation"     begin, end, start and end angle (degrees)
//   "scale"        begin, end, start and end factor
//   "scale_width"  begin, end, start and end width factor
//   "opacity"      begin, end, start and end alpha
//   "event"        begin, ignored, a function, up to three arguments
//   "color"        accepted, builds nothing (as does any other key)
//
// A script table is parsed once into the typed form below, which the builder
// turns into one host animator group per widget.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"
#include "ui/animators.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

enum class AnimationKey { visible, position, rotation, scale, scale_width, opacity, event };

// The key's name in a table ("scale_width").
std::string_view animation_key_name(AnimationKey key);
// The key of a name that builds animators; nothing for "color" and others.
std::optional<AnimationKey> animation_key_of(std::string_view name);

// "visible": the visibility set at begin (absent: none is set then).
struct VisibleValue {
  std::optional<bool> visible;
};
// "position": offsets from the laid-out place, by device class.
struct PositionValue {
  host::Point phone_from;
  host::Point phone_to;
  host::Point tablet_from;
  host::Point tablet_to;
};
// "rotation", "scale", "scale_width", "opacity".
struct TweenValue {
  double from = 0;
  double to = 0;
};
// "event": the function (may be empty: nothing is called) and its arguments.
struct EventValue {
  script::Function fn;
  std::vector<script::Value> args;
};

struct AnimationEntry {
  double begin = 0;
  // Every key but "visible" and "event" has one.
  std::optional<double> end;
  std::variant<VisibleValue, PositionValue, TweenValue, EventValue> value;
};

struct AnimationTrack {
  AnimationKey key;
  std::vector<AnimationEntry> entries;
};

struct WidgetAnimation {
  std::string tag;
  // The widget animation named at least one key, even one that builds
  // nothing; one that names none gives no animator at all.
  bool has_keys = false;
  std::vector<AnimationTrack> tracks;
};

struct AnimationTable {
  std::vector<WidgetAnimation> widgets;
};

// Parses a script animation table. Entries are read from [1] on; a false
// entry is skipped, the first missing one ends the track. An entry that
// lacks a field its key needs (a numeric begin; for "position", "rotation",
// "scale", "scale_width" and "opacity" a numeric end and both values, for
// "position" all four offsets) is skipped like a false one. Keys without a
// builder and values that are no tables are left out.
AnimationTable parse_animation_table(const script::Table& table);

// The same table as a script table, in the layout above.
script::TableRef to_script(const AnimationTable& table);

// Builds one widget's animator: a group (loop false) holding one sequence
// (loop false) per non-empty track, or null when the widget animation names
// no key. `phone` picks the phone offsets of "position" entries, else the
// tablet ones. Timing inside a track: the first entry waits for its begin
// (when not negative); a later entry waits from the previous entry's end to
// its begin (when that end is not negative and the begin is above 0); after
// an entry without an end the next gets no wait and the log line "invalid
// timing". "visible" events touch `widget` only while it exists and is
// attached.
AnimatorRef build_widget_animator(core::Layer& layer, Animators& animators,
                                  const WidgetAnimation& animation, bool phone,
                                  const std::shared_ptr<host::Widget>& widget);

}  // namespace moravale::ui
