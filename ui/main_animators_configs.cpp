/*
 * Describes how a few main-screen widgets animate in and out, as flat constant rows, and turns
 * those rows into the nested tables that the scripts receive. Each row becomes one timed entry,
 * grouped first by widget tag and then by animation key. The order of the rows carries through to
 * the widgets, tracks and entries, so moving a row can change the result. Both tables are built on
 * first use and kept for the rest of the program, and the script module converts them into one
 * record with a table for each direction.
 */
#include "ui/main_animators_configs.h"

#include <algorithm>

#include "core/layer.h"

namespace moravale::ui {
namespace {

using K = AnimationKey;

// The experience icon appears at 0.01 s and grows from 1 % in 0.3 s while
// standing displaced along x, then slides home until 0.8 s while turning one
// full turn backwards until 0.95 s; the label appears at 0.95 s; the market
// sign drops in from above in 0.3 s.
constexpr MainAnimationRow kIn[] = {
    {.tag = "exp_label", .key = K::visible, .begin = 0.95, .end = std::nullopt, .visible = true},
    {.tag = "exp_icon", .key = K::visible, .begin = 0.01, .end = std::nullopt, .visible = true},
    {.tag = "exp_icon",
     .key = K::position,
     .begin = 0.0,
     .end = 0.0,
     .phone_from = {0, 0},
     .phone_to = {45, 0},
     .tablet_from = {0, 0},
     .tablet_to = {100, 0}},
    {.tag = "exp_icon",
     .key = K::position,
     .begin = 0.3,
     .end = 0.8,
     .phone_from = {45, 0},
     .phone_to = {0, 0},
     .tablet_from = {100, 0},
     .tablet_to = {0, 0}},
    {.tag = "exp_icon", .key = K::rotation, .begin = 0.3, .end = 0.95, .from = 0, .to = -360},
    {.tag = "exp_icon", .key = K::scale, .begin = 0.0, .end = 0.3, .from = 0.01, .to = 1.0},
    {.tag = "exp_blur", .key = K::scale_width, .begin = 0.3, .end = 1, .from = 0.01, .to = 1.0},
    {.tag = "exp_blur", .key = K::visible, .begin = 0.3, .end = std::nullopt, .visible = true},
    {.tag = "exp_shadow", .key = K::scale_width, .begin = 0.3, .end = 1, .from = 0.01, .to = 1.0},
    {.tag = "exp_shadow", .key = K::visible, .begin = 0.3, .end = std::nullopt, .visible = true},
    {.tag = "market_button_sign",
     .key = K::position,
     .begin = 0.0,
     .end = 0.0,
     .phone_from = {0, 0},
     .phone_to = {0, 35},
     .tablet_from = {0, 0},
     .tablet_to = {0, 80}},
    {.tag = "market_button_sign",
     .key = K::position,
     .begin = 0.0,
     .end = 0.3,
     .phone_from = {0, 35},
     .phone_to = {0, 0},
     .tablet_from = {0, 80},
     .tablet_to = {0, 0}},
    {.tag = "market_button_sign",
     .key = K::visible,
     .begin = 0,
     .end = std::nullopt,
     .visible = true},
};

// The icon slides out turning one full turn and shrinks; the blur and the
// shadow narrow and hide; the sign rises and hides. The label stays.
constexpr MainAnimationRow kOut[] = {
    {.tag = "exp_icon", .key = K::visible, .begin = 0.95, .end = std::nullopt, .visible = false},
    {.tag = "exp_icon",
     .key = K::position,
     .begin = 0.0,
     .end = 0.60,
     .phone_from = {0, 0},
     .phone_to = {50, 0},
     .tablet_from = {0, 0},
     .tablet_to = {120, 0}},
    {.tag = "exp_icon", .key = K::rotation, .begin = 0.0, .end = 0.65, .from = 0, .to = 360},
    {.tag = "exp_icon", .key = K::scale, .begin = 0.65, .end = 0.95, .from = 1.0, .to = 0.1},
    {.tag = "exp_blur", .key = K::scale_width, .begin = 0.0, .end = 0.65, .from = 1.0, .to = 0.01},
    {.tag = "exp_blur", .key = K::visible, .begin = 0.65, .end = std::nullopt, .visible = false},
    {.tag = "exp_shadow",
     .key = K::scale_width,
     .begin = 0.0,
     .end = 0.65,
     .from = 1.0,
     .to = 0.01},
    {.tag = "exp_shadow", .key = K::visible, .begin = 0.65, .end = std::nullopt, .visible = false},
    {.tag = "market_button_sign",
     .key = K::position,
     .begin = 0.0,
     .end = 0.3,
     .phone_from = {0, 0},
     .phone_to = {0, 35},
     .tablet_from = {0, 0},
     .tablet_to = {0, 80}},
    {.tag = "market_button_sign",
     .key = K::visible,
     .begin = 0.3,
     .end = std::nullopt,
     .visible = false},
};

// The key decides which fields of the row are read, and values set for another kind are ignored
// without notice. A scale row with `.from = 0.01, .to = 1.0` becomes a TweenValue, and its unused
// positions are dropped. The VisibleValue given at first merely fills the entry until the switch
// replaces it.
AnimationEntry entry_of(const MainAnimationRow& row) {
  AnimationEntry e{row.begin, row.end, VisibleValue{}};
  // There is no default branch, so a compiler that warns about unhandled enumerators can point
  // here when a key is added.
  switch (row.key) {
    case K::visible:
      e.value = VisibleValue{row.visible};
      break;
    case K::position:
      e.value = PositionValue{row.phone_from, row.phone_to, row.tablet_from, row.tablet_to};
      break;
    case K::event:
      e.value = EventValue{};
      break;
    // These four kinds change a single number over time and share the plain `from` and `to`.
    case K::rotation:
    case K::scale:
    case K::scale_width:
    case K::opacity:
      e.value = TweenValue{row.from, row.to};
      break;
  }
  return e;
}

// The rows as an animation table: tags in order of first appearance.
AnimationTable table_of(std::span<const MainAnimationRow> rows) {
  // Rows of one widget needn't stand together, since tag and key are looked up again for each row.
  // In `kIn` the five `exp_icon` rows become one widget with four tracks: visible, position,
  // rotation and scale, the position track holding two entries. The searches are linear, which is
  // fine for tables this short.
  AnimationTable table;
  for (const MainAnimationRow& row : rows) {
    auto wa = std::find_if(table.widgets.begin(), table.widgets.end(),
                           [&](const WidgetAnimation& w) { return w.tag == row.tag; });
    if (wa == table.widgets.end()) {
      table.widgets.push_back(WidgetAnimation{std::string(row.tag), true, {}});
      // push_back may move the elements and invalidate iterators, so the new one is taken from the
      // vector again. The same holds for the track below.
      wa = table.widgets.end() - 1;
    }
    auto track = std::find_if(wa->tracks.begin(), wa->tracks.end(),
                              [&](const AnimationTrack& t) { return t.key == row.key; });
    if (track == wa->tracks.end()) {
      wa->tracks.push_back(AnimationTrack{row.key, {}});
      track = wa->tracks.end() - 1;
    }
    // Entries keep the order of the rows. The market sign depends on this: its jump to the
    // displaced place and its slide home both begin at 0.0, so only their order tells which comes
    // first.
    track->entries.push_back(entry_of(row));
  }
  return table;
}

}  // namespace

// The span points at arrays that last for the whole program, so callers may keep it. A direction
// other than `in` yields the rows for going out.
std::span<const MainAnimationRow> main_animation_rows(AnimationDirection direction) {
  if (direction == AnimationDirection::in) return kIn;
  return kOut;
}

const AnimationTable& main_animations(AnimationDirection direction) {
  // The first call builds both tables, whichever direction it asks for. Initialisation of local
  // statics runs once even with several threads, and the returned reference stays valid until the
  // program ends.
  static const AnimationTable kTableIn = table_of(main_animation_rows(AnimationDirection::in));
  static const AnimationTable kTableOut = table_of(main_animation_rows(AnimationDirection::out));
  return direction == AnimationDirection::in ? kTableIn : kTableOut;
}

void register_main_animators_configs(core::Layer&, script::ModuleTable& table) {
  // The layer and the load argument go unused, since the record depends on neither of them.
  table.register_module("ui_main_animators_configs", [](script::ModuleLoad&) {
    // Built at the first request and shared by every layer after it: the
    // tables are constant and nothing writes them.
    static const script::Value kRecord = [] {
      // Both directions are converted together, so a script finds them in the same record under
      // "animations_in" and "animations_out".
      auto record = script::Table::make();
      record->set("animations_in",
                  script::Value(to_script(main_animations(AnimationDirection::in))));
      record->set("animations_out",
                  script::Value(to_script(main_animations(AnimationDirection::out))));
      return script::Value(record);
    }();
    return kRecord;
  });
}

}  // namespace moravale::ui
