/*
 * Checks table parsing, the round trip through a script table and the main screen's default tables
 * by turning typed tables into text lines and comparing them. Small helpers build script values
 * and records, `texts` flattens a typed table, and the tests compare the lines with literals or
 * with a second flattened table. Widgets and tracks are sorted on the way because a script record
 * gives no key order, while entries keep theirs. The tests stop at the typed table: no animator is
 * built.
 */
#include "ui/animation_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/main_animators_configs.h"

namespace moravale::ui {
namespace {

using V = script::Value;

V n(double d) { return V(d); }
V pt(double x, double y) { return host::to_value(host::Point{x, y}); }
// The index moves on for nil items too, so {a, nil, b} puts b at [3] and leaves [2] absent. The
// tests on missing entries and fields depend on this.
V list(std::initializer_list<V> items) {
  auto t = script::Table::make();
  std::int64_t i = 1;
  for (const V& v : items) t->set(i++, v);
  return V(t);
}
script::TableRef record(std::initializer_list<std::pair<std::string_view, V>> fields) {
  auto t = script::Table::make();
  for (const auto& [k, v] : fields) t->set(k, v);
  return t;
}

// One entry as text, for comparing parsed tables.
std::string text(AnimationKey key, const AnimationEntry& e) {
  // An absent end is written as "nil", so it can't be mistaken for 0: a begin of 0.5 without an
  // end gives "0.5>nil".
  std::string out = std::string(animation_key_name(key)) + " " + script::number_to_text(e.begin) +
                    ">" + (e.end ? script::number_to_text(*e.end) : "nil");
  // One overload per alternative of the entry's value: `std::visit` does not compile if a newly
  // added alternative has no overload here.
  struct Writer {
    std::string& out;
    void operator()(const VisibleValue& v) const {
      out += " " + (v.visible ? std::string(*v.visible ? "true" : "false") : "nil");
    }
    void operator()(const PositionValue& p) const {
      // The four offsets come out in the order of the script entry, so swapped phone and tablet
      // fields show up as a text difference.
      for (host::Point q : {p.phone_from, p.phone_to, p.tablet_from, p.tablet_to}) {
        out += " " + script::number_to_text(q.x) + "," + script::number_to_text(q.y);
      }
    }
    void operator()(const TweenValue& t) const {
      out += " " + script::number_to_text(t.from) + ">" + script::number_to_text(t.to);
    }
    void operator()(const EventValue& ev) const {
      // Functions have no text to compare, so only the presence of one is written. Equal lines do
      // not prove that two entries hold the same function.
      out += ev.fn ? " fn" : " no fn";
      for (const V& a : ev.args) out += " " + a.to_text();
    }
  };
  std::visit(Writer{out}, e.value);
  return out;
}

// The table as text, widgets by tag and tracks by key name (the order of a
// table's keys carries no meaning).
std::vector<std::string> texts(const AnimationTable& table) {
  // Pointers are sorted instead of the widgets, which leaves the const table untouched. They are
  // used only inside this call; the returned strings own their text.
  std::vector<const WidgetAnimation*> widgets;
  for (const WidgetAnimation& wa : table.widgets) widgets.push_back(&wa);
  std::stable_sort(widgets.begin(), widgets.end(),
                   [](const auto* a, const auto* b) { return a->tag < b->tag; });
  std::vector<std::string> out;
  for (const WidgetAnimation* wa : widgets) {
    // The suffix keeps a widget animation that named no key apart from one whose keys merely gave
    // no entries; both would otherwise be a bare tag.
    out.push_back(wa->tag + (wa->has_keys ? "" : " (no keys)"));
    std::vector<const AnimationTrack*> tracks;
    for (const AnimationTrack& t : wa->tracks) tracks.push_back(&t);
    std::stable_sort(tracks.begin(), tracks.end(), [](const auto* a, const auto* b) {
      return animation_key_name(a->key) < animation_key_name(b->key);
    });
    for (const AnimationTrack* t : tracks) {
      // Entries are not sorted, since their order within a track is part of what is compared. The
      // indent tells them from tag lines.
      for (const AnimationEntry& e : t->entries) out.push_back("  " + text(t->key, e));
    }
  }
  return out;
}

TEST(AnimationTableTest, EachKeyReadsItsOwnFieldsAndSkipsEntriesThatLackThem) {
  const V f(script::Function([](script::Args) { return V(); }));
  struct Row {
    const char* name;
    std::string_view key;
    V entry;
    std::vector<std::string> parsed;  // the entry as text; empty when skipped
  };
  // The "visible" and "event" rows parse without an end, while a "position" row with a nil end is
  // dropped. A number given as visibility, here 1, reads as true.
  const Row rows[] = {
      {"visible without end",
       "visible",
       list({n(0.5), V(), V(false)}),
       {"  visible 0.5>nil false"}},
      {"visible without value", "visible", list({n(0.1), n(0.2)}), {"  visible 0.1>0.2 nil"}},
      {"visible with a non-boolean value",
       "visible",
       list({n(0.1), V(), n(1)}),
       {"  visible 0.1>nil true"}},
      {"position",
       "position",
       list({n(0), n(0.3), pt(0, 35), pt(0, 0), pt(0, 80), pt(0, 0)}),
       {"  position 0>0.3 0,35 0,0 0,80 0,0"}},
      {"position without tablet offsets",
       "position",
       list({n(0), n(0.3), pt(0, 35), pt(0, 0)}),
       {}},
      {"position without end",
       "position",
       list({n(0), V(), pt(0, 35), pt(0, 0), pt(0, 80), pt(0, 0)}),
       {}},
      {"rotation",
       "rotation",
       list({n(0.3), n(0.95), n(0), n(-360)}),
       {"  rotation 0.3>0.95 0>-360"}},
      {"scale without end value", "scale", list({n(0), n(0.3), n(0.01)}), {}},
      {"opacity", "opacity", list({n(0), n(1), n(1), n(0)}), {"  opacity 0>1 1>0"}},
      {"a begin that is no number", "opacity", list({V("soon"), n(1), n(1), n(0)}), {}},
      {"event with arguments",
       "event",
       list({n(1.2), V(), f, n(7), V("x")}),
       {"  event 1.2>nil fn 7 x"}},
      {"event without a function", "event", list({n(1.2)}), {"  event 1.2>nil no fn"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto table = record({{"w", V(record({{row.key, list({row.entry})}}))}});
    // A skipped entry leaves the plain line "w", without " (no keys)", because the record did name
    // a key.
    std::vector<std::string> expected{"w"};
    expected.insert(expected.end(), row.parsed.begin(), row.parsed.end());
    EXPECT_EQ(texts(parse_animation_table(*table)), expected);
  }
}

TEST(AnimationTableTest, FalseEntriesAreSkippedAndTheFirstMissingOneEndsTheTrack) {
  // The two entries differ in every field, so the text shows which of them survived.
  const V a = list({n(0), n(1), n(0), n(1)});
  const V b = list({n(1), n(2), n(1), n(0)});
  // In "skip", both false and the stray number 3 are passed over and b at [4] is still read. In
  // "stop", nothing is at [2], so b at [3] is never reached.
  auto table = record({{"skip", V(record({{"opacity", list({a, V(false), n(3), b})}}))},
                       {"stop", V(record({{"opacity", list({a, V(), b})}}))}});
  EXPECT_EQ(texts(parse_animation_table(*table)),
            (std::vector<std::string>{"skip", "  opacity 0>1 0>1", "  opacity 1>2 1>0", "stop",
                                      "  opacity 0>1 0>1"}));
}

TEST(AnimationTableTest, KeysWithoutABuilderAndValuesThatAreNoTablesAreLeftOut) {
  const V a = list({n(0), n(1), n(0), n(1)});
  auto table = record({{"a", V(record({{"color", list({a})}, {"wobble", list({a})}}))},
                       {"b", V(record({}))},
                       {"c", V(false)},
                       {"d", V(record({{"opacity", n(5)}}))}});
  const AnimationTable parsed = parse_animation_table(*table);
  // "c" vanishes because its value is no table. "d" stays and counts as naming a key, although the
  // value of that key is only a number.
  EXPECT_EQ(texts(parsed), (std::vector<std::string>{"a", "b (no keys)", "d"}));
  // A track without entries adds no line to `texts`, so the absence of tracks needs a check of its
  // own.
  EXPECT_TRUE(parsed.widgets[0].tracks.empty()) << "a names keys, so it still gets a group";
}

TEST(AnimationTableTest, AScriptTableMadeFromATypedOneParsesBackTheSame) {
  for (AnimationDirection d : {AnimationDirection::in, AnimationDirection::out}) {
    const AnimationTable typed = main_animations(d);
    EXPECT_EQ(texts(parse_animation_table(*to_script(typed))), texts(typed));
  }
  // The default tables hold no "event" entry, so one is made by hand. The nil between the
  // arguments 1 and 3 shows that a gap does not cut off the arguments behind it.
  AnimationTable with_event;
  with_event.widgets.push_back(WidgetAnimation{
      "w",
      true,
      {AnimationTrack{AnimationKey::event,
                      {AnimationEntry{0.5, std::nullopt,
                                      EventValue{script::Function([](script::Args) { return V(); }),
                                                 {n(1), V(), n(3)}}}}}}});
  EXPECT_EQ(texts(parse_animation_table(*to_script(with_event))), texts(with_event));
}

TEST(AnimationTableTest, TheDefaultTablesHoldTheMainScreensEntries) {
  // The zero-length position entry 0>0 shifts "exp_icon" by 45 on phones before it becomes visible
  // at 0.01; the entry 0.3>0.8 then brings it back to its place.
  EXPECT_EQ(texts(main_animations(AnimationDirection::in)),
            (std::vector<std::string>{
                "exp_blur",
                "  scale_width 0.3>1 0.01>1",
                "  visible 0.3>nil true",
                "exp_icon",
                "  position 0>0 0,0 45,0 0,0 100,0",
                "  position 0.3>0.8 45,0 0,0 100,0 0,0",
                "  rotation 0.3>0.95 0>-360",
                "  scale 0>0.3 0.01>1",
                "  visible 0.01>nil true",
                "exp_label",
                "  visible 0.95>nil true",
                "exp_shadow",
                "  scale_width 0.3>1 0.01>1",
                "  visible 0.3>nil true",
                "market_button_sign",
                "  position 0>0 0,0 0,35 0,0 0,80",
                "  position 0>0.3 0,35 0,0 0,80 0,0",
                "  visible 0>nil true",
            }));
  // Each widget is hidden at the moment its last tween ends, such as "exp_icon" at 0.95, so a
  // shorter hide time would cut the movement off.
  EXPECT_EQ(texts(main_animations(AnimationDirection::out)),
            (std::vector<std::string>{
                "exp_blur",
                "  scale_width 0>0.65 1>0.01",
                "  visible 0.65>nil false",
                "exp_icon",
                "  position 0>0.6 0,0 50,0 0,0 120,0",
                "  rotation 0>0.65 0>360",
                "  scale 0.65>0.95 1>0.1",
                "  visible 0.95>nil false",
                "exp_shadow",
                "  scale_width 0>0.65 1>0.01",
                "  visible 0.65>nil false",
                "market_button_sign",
                "  position 0>0.3 0,0 0,35 0,0 0,80",
                "  visible 0.3>nil false",
            }));
}

}  // namespace
}  // namespace moravale::ui
