/*
 * Reads script tables of timed widget animations into typed structures, writes such structures
 * back to script, and builds host animators from them. Parsing goes from widget to track to entry,
 * and a malformed part is dropped without failing the rest. Entries carry begin and end times
 * measured on their track's own timeline; `build_widget_animator` turns these into pauses and
 * durations, with one sequence per track inside a common group. The field positions used for
 * reading and writing an entry have to stay in step.
 */
#include "ui/animation_table.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/layer.h"

namespace moravale::ui {
namespace {

// Serves both directions, name to key when parsing and key to name when writing. A key left out
// here would have its tracks ignored by the parser and written under an empty name.
constexpr std::pair<std::string_view, AnimationKey> kKeys[] = {
    {"visible", AnimationKey::visible},
    {"position", AnimationKey::position},
    {"rotation", AnimationKey::rotation},
    {"scale", AnimationKey::scale},
    {"scale_width", AnimationKey::scale_width},
    {"opacity", AnimationKey::opacity},
    {"event", AnimationKey::event},
};

// The largest positive integer key: the length of an entry written with
// holes ({1.2, nothing, f, 7} has four fields).
std::int64_t last_index(const script::Table& t) {
  // Text keys and integers below 1 leave this at 0, so an empty entry has length 0.
  std::int64_t last = 0;
  t.for_each([&](const script::Key& k, const script::Value&) {
    if (const auto* i = std::get_if<std::int64_t>(&k)) last = std::max(last, *i);
  });
  return last;
}

std::optional<AnimationEntry> parse_entry(AnimationKey key, const script::Table& e) {
  AnimationEntry entry;
  const auto begin = e.get(1).as_number();
  // The begin time is required for every kind of entry. The end is optional here, and the cases
  // that need a duration reject an entry without one.
  if (!begin) return std::nullopt;
  entry.begin = *begin;
  entry.end = e.get(2).as_number();
  switch (key) {
    case AnimationKey::visible: {
      const script::Value v = e.get(3);
      // Nil and false are kept apart: nil means no visibility was given, while false means hide.
      entry.value = VisibleValue{v.is_nil() ? std::nullopt : std::optional<bool>(v.truthy())};
      return entry;
    }
    case AnimationKey::event: {
      EventValue ev{e.get(3).as_function(), {}};
      // Arguments start at field 4. For {1.2, nothing, f, 7} the last index is 4, so the count is
      // 1 and `args` becomes {7}. Nil arguments between others are kept, so the later ones hold
      // their places.
      const std::int64_t count = last_index(e) - 3;
      if (count >= 1 && count <= 3) {
        for (std::int64_t i = 4; i < 4 + count; ++i) ev.args.push_back(e.get(i));
      }
      entry.value = std::move(ev);
      return entry;
    }
    case AnimationKey::position: {
      // Fields 3 and 4 are the phone's start and end points, 5 and 6 the tablet's. All four must
      // be valid, even though a build uses just one pair.
      const auto pf = host::point_of(e.get(3)), pt = host::point_of(e.get(4));
      const auto tf = host::point_of(e.get(5)), tt = host::point_of(e.get(6));
      if (!entry.end || !pf || !pt || !tf || !tt) return std::nullopt;
      entry.value = PositionValue{*pf, *pt, *tf, *tt};
      return entry;
    }
    case AnimationKey::rotation:
    case AnimationKey::scale:
    case AnimationKey::scale_width:
    case AnimationKey::opacity: {
      const auto from = e.get(3).as_number(), to = e.get(4).as_number();
      if (!entry.end || !from || !to) return std::nullopt;
      entry.value = TweenValue{*from, *to};
      return entry;
    }
  }
  return std::nullopt;
}

AnimationTrack parse_track(AnimationKey key, const script::Table& list) {
  AnimationTrack track{key, {}};
  for (std::int64_t i = 1;; ++i) {
    const script::Value v = list.get(i);
    // The first nil ends the list, whereas an element that is not a table, or that `parse_entry`
    // rejects, is skipped and reading goes on. The track may end up with no entries.
    if (v.is_nil()) break;
    const script::TableRef e = v.as_table();
    if (!e) continue;
    if (auto entry = parse_entry(key, *e)) track.entries.push_back(std::move(*entry));
  }
  return track;
}

script::Value entry_to_script(const AnimationEntry& entry) {
  auto t = script::Table::make();
  t->set(1, script::Value(entry.begin));
  // Without an end, field 2 stays a hole so that the later fields keep their positions.
  // `last_index` copes with such holes when the entry is read again.
  if (entry.end) t->set(2, script::Value(*entry.end));
  // One overload for each kind of value, using the same field numbers as `parse_entry`. A change
  // to one side needs the same change in the other.
  struct Writer {
    script::Table& t;
    void operator()(const VisibleValue& v) const {
      if (v.visible) t.set(3, script::Value(*v.visible));
    }
    void operator()(const PositionValue& v) const {
      t.set(3, host::to_value(v.phone_from));
      t.set(4, host::to_value(v.phone_to));
      t.set(5, host::to_value(v.tablet_from));
      t.set(6, host::to_value(v.tablet_to));
    }
    void operator()(const TweenValue& v) const {
      t.set(3, script::Value(v.from));
      t.set(4, script::Value(v.to));
    }
    void operator()(const EventValue& v) const {
      if (v.fn) t.set(3, script::Value(v.fn));
      for (std::size_t i = 0; i < v.args.size(); ++i) {
        t.set(static_cast<std::int64_t>(4 + i), v.args[i]);
      }
    }
  };
  std::visit(Writer{*t}, entry.value);
  return script::Value(t);
}

// Sets `widget`'s visibility if it still exists and is attached.
script::Function set_visible_later(const std::shared_ptr<host::Widget>& widget, bool visible) {
  // The weak pointer keeps a pending animation from prolonging the widget's life. The check
  // happens when the event fires, not when the animator is built.
  std::weak_ptr<host::Widget> weak = widget;
  return script::Function([weak, visible](script::Args) {
    if (auto w = weak.lock(); w && w->get("attached").truthy()) {
      w->set("visible", script::Value(visible));
    }
    return script::Value();
  });
}

void add_entry_animators(Animators& make, const AnimatorRef& sequence, AnimationKey key,
                         const AnimationEntry& entry, bool phone,
                         const std::shared_ptr<host::Widget>& widget) {
  // An entry from 1.5 to 2.25 lasts 0.75; one without an end lasts 0.
  const double seconds = entry.end.value_or(entry.begin) - entry.begin;
  switch (key) {
    case AnimationKey::visible: {
      const auto& v = std::get<VisibleValue>(entry.value);
      if (v.visible) {
        Animators::add(sequence, make.event(set_visible_later(widget, *v.visible)));
      } else {
        Animators::add(sequence,
                       make.event(script::Function([](script::Args) { return script::Value(); })));
      }
      if (entry.end) {
        Animators::add(sequence, make.pause(seconds));
        // At the end the opposite value is set: {1, 3, false} hides the widget at 1 and shows it
        // at 3. With no value given, the first event does nothing and the end shows the widget.
        Animators::add(sequence, make.event(set_visible_later(widget, !v.visible.value_or(false))));
      }
      return;
    }
    case AnimationKey::position: {
      const auto& p = std::get<PositionValue>(entry.value);
      // The pair is chosen while building, so a finished animator stays with the phone or tablet
      // points it was given.
      Animators::add(sequence, phone ? make.translate(p.phone_from, p.phone_to, seconds)
                                     : make.translate(p.tablet_from, p.tablet_to, seconds));
      return;
    }
    case AnimationKey::rotation:
    case AnimationKey::scale:
    case AnimationKey::scale_width:
    case AnimationKey::opacity: {
      const auto& t = std::get<TweenValue>(entry.value);
      // Only the four keys of these case labels get here, so the last branch stands for opacity.
      const Tween kind = key == AnimationKey::rotation      ? Tween::rotate
                         : key == AnimationKey::scale       ? Tween::scale
                         : key == AnimationKey::scale_width ? Tween::scale_width
                                                            : Tween::alpha;
      Animators::add(sequence, make.tween(kind, t.from, t.to, seconds));
      return;
    }
    case AnimationKey::event: {
      const auto& ev = std::get<EventValue>(entry.value);
      if (!ev.fn) return;
      Animators::add(sequence,
                     make.event(script::Function([fn = ev.fn, args = ev.args](script::Args) {
                       return fn(script::Args(args));
                     })));
      return;
    }
  }
}

}  // namespace

std::string_view animation_key_name(AnimationKey key) {
  for (const auto& [name, k] : kKeys) {
    if (k == key) return name;
  }
  return "";
}

std::optional<AnimationKey> animation_key_of(std::string_view name) {
  for (const auto& [n, k] : kKeys) {
    if (n == name) return k;
  }
  return std::nullopt;
}

AnimationTable parse_animation_table(const script::Table& table) {
  AnimationTable out;
  table.for_each([&](const script::Key& tag, const script::Value& value) {
    const auto* tag_text = std::get_if<std::string>(&tag);
    const script::TableRef widget_table = value.as_table();
    // Entries whose tag is not text or whose value is not a table are left out. A widget with an
    // empty table is kept, with `has_keys` false.
    if (!tag_text || !widget_table) return;
    WidgetAnimation wa{*tag_text, widget_table->size() > 0, {}};
    widget_table->for_each([&](const script::Key& k, const script::Value& list) {
      const auto* name = std::get_if<std::string>(&k);
      const auto key = name ? animation_key_of(*name) : std::nullopt;
      const script::TableRef entries = list.as_table();
      if (key && entries) wa.tracks.push_back(parse_track(*key, *entries));
    });
    out.widgets.push_back(std::move(wa));
  });
  return out;
}

// Writes what the parser kept: dropped entries do not come back, and the remaining ones are
// numbered without gaps.
script::TableRef to_script(const AnimationTable& table) {
  auto out = script::Table::make();
  for (const WidgetAnimation& wa : table.widgets) {
    auto widget_table = script::Table::make();
    for (const AnimationTrack& track : wa.tracks) {
      auto list = script::Table::make();
      for (const AnimationEntry& e : track.entries) list->push(entry_to_script(e));
      widget_table->set(animation_key_name(track.key), script::Value(list));
    }
    out->set(wa.tag, script::Value(widget_table));
  }
  return out;
}

AnimatorRef build_widget_animator(core::Layer& layer, Animators& make,
                                  const WidgetAnimation& animation, bool phone,
                                  const std::shared_ptr<host::Widget>& widget) {
  // Callers must expect null for a widget without keys. With keys but no usable entries, the
  // result is an empty group instead.
  if (!animation.has_keys) return nullptr;
  AnimatorRef group = make.group(false);
  for (const AnimationTrack& track : animation.tracks) {
    if (track.entries.empty()) continue;
    AnimatorRef sequence = make.sequence(false);
    const AnimationEntry* previous = nullptr;
    for (const AnimationEntry& entry : track.entries) {
      if (!previous) {
        // The first begin time is counted from the start of the sequence. Entries 1 to 2 and 3 to
        // 5 give a pause of 1, an animation of 1, a pause of 3 - 2 = 1 and an animation of 2.
        if (entry.begin >= 0) Animators::add(sequence, make.pause(entry.begin));
      } else if (!previous->end) {
        layer.print("invalid timing");
      } else if (*previous->end >= 0 && entry.begin > 0) {
        Animators::add(sequence, make.pause(entry.begin - *previous->end));
      }
      add_entry_animators(make, sequence, track.key, entry, phone, widget);
      // Points into `track.entries`, which must not change while the loop runs.
      previous = &entry;
    }
    Animators::add(group, sequence);
  }
  return group;
}

}  // namespace moravale::ui
