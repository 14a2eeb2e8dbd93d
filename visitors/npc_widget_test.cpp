/*
 * Pins down which portrait record a model gets on a device class, what the created widget then
 * shows, and where it and the dialog's tagged widgets end up. The tests fill in the device flags
 * of the shared config, start the simulated host, create a portrait through the game functions or
 * ask a factory for its record, and read the outcome back from the widgets and the journal. The
 * flags have to be set before the host starts. Expected numbers are literals tied to the model
 * tables and the desktop size, so changing either means changing them here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/script/env.h"
#include "visitors/npc_widget.h"
#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

// The two large phones are phones with one extra flag. They share the phone's general portrait and
// differ only in the quest camera.
enum class Device { phone, large_phone, large_phone_plus, tablet };

// Holds the helpers shared by the tests below. Those that reach the host or the layer, such as
// screen, make_parent and portrait, need a started host, so start or start_on comes first.
class NpcWidgetTest : public VisitorsTest {
 protected:
  // Resets the whole config first, so a flag from the previous table row cannot leak into this
  // one. large_phone, for example, gives is_tablet false, is_phone true and is_phone_6 true.
  void start_on(Device device) {
    config = {};
    config.device.is_tablet = device == Device::tablet;
    config.device.is_phone = device != Device::tablet;
    config.device.is_phone_6 = device == Device::large_phone;
    config.device.is_phone_6plus = device == Device::large_phone_plus;
    start();
  }
  // Dereferences the desktop and its rect without a check, so it is usable only once the host
  // runs.
  host::Rect screen() { return *host().framework().windows().desktop()->rect(); }
  // A container under the desktop, as a dialog would hand it over.
  std::shared_ptr<host::Widget> make_parent() {
    // The small rect differs from the desktop's on all four values, so a later comparison with
    // screen() proves that creating the portrait resized the parent.
    return host().framework().windows().desktop()->create_child({5, 5, 10, 10});
  }
  static std::shared_ptr<host::Widget> add(const std::shared_ptr<host::Widget>& parent,
                                           const std::string& tag, const host::Rect& rect) {
    // The tag is the name by which the layout finds this widget, so it must be set before the
    // portrait is created.
    auto w = parent->create_child(rect);
    w->set("tag", script::Value(tag));
    return w;
  }
  std::shared_ptr<host::Widget> portrait(std::string_view model,
                                         const std::shared_ptr<host::Widget>& parent,
                                         std::span<const std::string> tags = {}) {
    // Goes through the layer's game function instead of a factory, so the registration is
    // exercised too. With the default empty span there is no anchor and nothing is laid out beside
    // the portrait.
    return layer().game().create_npc_widget(model, parent, tags);
  }
  std::shared_ptr<host::Widget> quest_portrait(std::string_view model,
                                               const std::shared_ptr<host::Widget>& parent,
                                               std::span<const std::string> tags = {}) {
    return layer().game().create_npc_for_quests_widget(model, parent, tags);
  }
  // What the widget shows, in the form of a portrait record.
  static Portrait shown(const host::Widget& w) {
    Portrait p;
    // Position and width come from the rect, so x already includes any layout shift. It equals the
    // record's offset only when no anchor was found.
    p.x = w.rect()->x;
    p.dx = w.rect()->w;
    // NaN compares unequal to every number, so a property that is missing or not numeric fails the
    // comparison instead of passing as 0.
    p.model_zoom = w.get("model_zoom").as_number().value_or(NAN);
    p.model_angle = w.get("model_angle").as_number().value_or(NAN);
    p.model_x = w.get("model_x").as_number().value_or(NAN);
    p.model_y = w.get("model_y").as_number().value_or(NAN);
    p.model_z = w.get("model_z").as_number().value_or(NAN);
    p.animation = std::string(w.get("animation").as_string().value_or("<none>"));
    return p;
  }
  static void expect_portrait(const Portrait& got, const Portrait& want) {
    // Exact comparison of doubles is intended: table values should reach the widget without
    // arithmetic, so the same literal gives the same bits.
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.dx, want.dx);
    EXPECT_EQ(got.model_zoom, want.model_zoom);
    EXPECT_EQ(got.model_angle, want.model_angle);
    EXPECT_EQ(got.model_x, want.model_x);
    EXPECT_EQ(got.model_y, want.model_y);
    EXPECT_EQ(got.model_z, want.model_z);
    EXPECT_EQ(got.animation, want.animation);
  }
  static void expect_rect(const host::Widget& w, const host::Rect& want) {
    // A failed ASSERT leaves only this helper, not the calling test. It keeps the lines below from
    // reading an empty rect.
    ASSERT_TRUE(w.rect());
    EXPECT_EQ(w.rect()->x, want.x);
    EXPECT_EQ(w.rect()->y, want.y);
    EXPECT_EQ(w.rect()->w, want.w);
    EXPECT_EQ(w.rect()->h, want.h);
  }
};

// Asks the factory for records directly, without creating a widget, so a failure here points at
// the tables or the merging and not at the layout.
TEST_F(NpcWidgetTest, RecordsFollowTheDeviceClassAndTheModelRow) {
  struct Row {
    const char* name;
    bool tablet;
    const char* model;
    double x, dx, zoom;
    const char* animation;
  };
  for (const Row& row :
       {Row{"phone default", false, "nobody_1", 0, 140, 0.48, "idle_1"},
        Row{"tablet default", true, "nobody_1", 0, 310, 0.62, "idle_1"},
        Row{"phone hulgar", false, "hulgar_1", -60, 250, 0.9, "idle_1"},
        Row{"tablet roswyn", true, "roswyn_1", -50, 460, 0.8, "idle_1"},
        Row{"phone ferrik", false, "ferrik_1", 0, 250, 0.52, "idle_1,idle_2"},
        Row{"phone fennick keeps the default zoom", false, "fennick_1", 0, 140, 0.48, "idle_1"}}) {
    SCOPED_TRACE(row.name);
    // Clearing the config for each row drops the previous row's tablet flag. The phone rows set no
    // phone flag at all: not being a tablet is enough to get the phone record.
    config = {};
    config.device.is_tablet = row.tablet;
    start();
    NpcWidgetFactory factory(layer());
    const Portrait p = factory.portrait_for(row.model);
    EXPECT_EQ(p.x, row.x);
    EXPECT_EQ(p.dx, row.dx);
    EXPECT_EQ(p.model_zoom, row.zoom);
    EXPECT_EQ(p.animation, row.animation);
    // The default width ignores the model: for hulgar_1 on a phone the record is 250 wide, yet
    // this stays 140.
    EXPECT_EQ(factory.get_default_npc_widget_width(), row.tablet ? 310 : 140);
  }
}

TEST_F(NpcWidgetTest, WithoutTagsThePortraitStandsAtItsOffsetFullHeight) {
  start();
  auto parent = host().framework().windows().desktop()->create_child({0, 0, 10, 10});
  // A null pointer with a count of 0 is a valid empty span, so this also covers a caller that has
  // no tag array at all.
  const std::string* none = nullptr;
  auto w =
      layer().game().create_npc_widget("hulgar_1", parent, std::span<const std::string>(none, 0));
  ASSERT_TRUE(w);
  const host::Rect desktop = *host().framework().windows().desktop()->rect();
  // Without an anchor no centring takes place, so the record's offset is used as it stands, even
  // though it puts the left edge off screen.
  EXPECT_EQ(w->rect()->x, -60);
  EXPECT_EQ(w->rect()->h, desktop.h);
  // The parent started 10 wide, so this shows that it was stretched to the desktop.
  EXPECT_EQ(parent->rect()->w, desktop.w);
  EXPECT_EQ(w->tag(), "person_image");
  EXPECT_EQ(w->get("model").as_string(), "hulgar_1");
}

TEST_F(NpcWidgetTest, TheAnchorEndsBesideTheCentredPortrait) {
  start();
  auto desktop = host().framework().windows().desktop();
  const host::Rect screen = *desktop->rect();
  auto parent = desktop->create_child({0, 0, 10, 10});
  auto bubble = parent->create_child({0, 0, 301, 50});
  bubble->set("tag", script::Value("bubble"));
  const std::string tags[] = {"bubble"};
  auto w = layer().game().create_npc_widget("nobody_1", parent, tags);
  ASSERT_TRUE(w);
  // Adding 0.5 and taking the floor rounds halves up. On a desktop 1024 wide, (1024 - 441) / 2 =
  // 291.5 becomes 292.
  const double margin = std::floor((screen.w - (301 + 140)) / 2 + 0.5);
  EXPECT_EQ(w->rect()->x, margin);
  // The bubble begins exactly where the portrait ends, with no gap: 292 + 140 = 432.
  EXPECT_EQ(bubble->rect()->x, w->rect()->x + w->rect()->w);
  // An anchor that is not found is reported in the journal, with a tab between the message and the
  // tag.
  const std::string missing[] = {"nothing"};
  layer().game().create_npc_widget("nobody_1", parent, missing);
  EXPECT_TRUE(journal().contains("print [create_npc_widget] cant find widget\tnothing"));
}

TEST_F(NpcWidgetTest, QuestPortraitsWidenByDeviceClass) {
  struct Row {
    const char* name;
    bool tablet, large;
    double dx;
  };
  // wendo_1 has a general width of 200 on phones and 440 on tablets. The quest row widens it to
  // 300 on an ordinary phone only, so the large phone shows 200 again.
  for (const Row& row : {Row{"phone", false, false, 300}, Row{"large phone", false, true, 200},
                         Row{"tablet", true, false, 440}}) {
    SCOPED_TRACE(row.name);
    config = {};
    config.device.is_tablet = row.tablet;
    config.device.is_phone_6 = row.large;
    start();
    auto parent = host().framework().windows().desktop()->create_child({0, 0, 10, 10});
    const std::string* none = nullptr;
    auto w = layer().game().create_npc_for_quests_widget("wendo_1", parent,
                                                         std::span<const std::string>(none, 0));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->rect()->w, row.dx);
    // Without a parent the call gives back null instead of a portrait, so a caller has to check
    // the result.
    EXPECT_EQ(layer().game().create_npc_for_quests_widget("wendo_1", nullptr,
                                                          std::span<const std::string>(none, 0)),
              nullptr);
  }
}

// One device and model, and the portrait it must show.
struct ShownRow {
  const char* name;
  Device device;
  const char* model;
  // The braces fill this by position: x, dx, zoom, angle, model_x, model_y, model_z, animation.
  // Reordering the fields of Portrait would silently change the meaning of the rows.
  Portrait want;
};

TEST_F(NpcWidgetTest, EachDeviceClassTakesItsDefaultsAndTheModelRowsFields) {
  using Row = ShownRow;
  // The wanted portraits are complete, so a row shows both what the model replaces and what it
  // leaves alone. fennick_1 on a phone changes only the depth, 0.64 to 0.94, and keeps the
  // default's other seven fields.
  const Row rows[] = {
      {"phone, model without a row",
       Device::phone,
       "nobody_1",
       {0, 140, 0.48, 0.95, 0, 0, 0.64, "idle_1"}},
      {"large phone, model without a row",
       Device::large_phone,
       "nobody_1",
       {0, 140, 0.48, 0.95, 0, 0, 0.64, "idle_1"}},
      {"tablet, model without a row",
       Device::tablet,
       "nobody_1",
       {0, 310, 0.62, 0.95, 0, 0, 1, "idle_1"}},
      {"phone fennick_1 gives only the depth",
       Device::phone,
       "fennick_1",
       {0, 140, 0.48, 0.95, 0, 0, 0.94, "idle_1"}},
      {"phone fennick_NY_1 has a row of its own",
       Device::phone,
       "fennick_NY_1",
       {0, 140, 0.58, 1.35, 0, 0, 0.94, "idle_1"}},
      {"tablet has no fennick_NY_1 row",
       Device::tablet,
       "fennick_NY_1",
       {0, 310, 0.62, 0.95, 0, 0, 1, "idle_1"}},
      {"tablet druvo_NY_1 gives only the zoom",
       Device::tablet,
       "druvo_NY_1",
       {0, 310, 0.52, 0.95, 0, 0, 1, "idle_1"}},
      {"phone garrow_NY_1 differs from garrow_1",
       Device::phone,
       "garrow_NY_1",
       {0, 140, 0.45, 1.6, 0, 0.15, 0.83, "idle_1"}},
      {"tablet garrow_1", Device::tablet, "garrow_1", {0, 310, 0.85, 1.6, 0.9, 0, 0.68, "idle_1"}},
      {"phone boatman_1 turns the other way",
       Device::phone,
       "boatman_1",
       {0, 140, 0.34, -0.15, 0.1, 1.5, 0.8, "idle_1"}},
      {"tablet boatman_1",
       Device::tablet,
       "boatman_1",
       {0, 310, 0.39, -0.15, -0.1, 0, 1, "idle_1"}},
      {"phone wendo_1 is wider",
       Device::phone,
       "wendo_1",
       {0, 200, 0.8, 1.55, -0.2, -0.225, 0.6, "idle_1"}},
      {"tablet wendo_1 is wider",
       Device::tablet,
       "wendo_1",
       {0, 440, 0.7, 1.55, -1, -0.15, 0.2, "idle_1"}},
      {"phone hulgar_1 stands to the left",
       Device::phone,
       "hulgar_1",
       {-60, 250, 0.9, 1.4, 0.9, -0.9, 2.1, "idle_1"}},
      {"tablet roswyn_1 stands to the left",
       Device::tablet,
       "roswyn_1",
       {-50, 460, 0.8, 1.4, 1, -0.5, 1.6, "idle_1"}},
      {"phone ferrik_1 plays two idles",
       Device::phone,
       "ferrik_1",
       {0, 250, 0.52, 1.55, -0.4, 0.15, 1.6, "idle_1,idle_2"}},
      {"tablet ferrik_1 plays two idles",
       Device::tablet,
       "ferrik_1",
       {0, 500, 0.52, 1.65, -0.2, 0.25, 1.8, "idle_1,idle_2"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start_on(row.device);
    auto w = portrait(row.model, make_parent());
    ASSERT_TRUE(w);
    expect_portrait(shown(*w), row.want);
    // Full desktop height, at the top; the name reaches the widget unchanged.
    EXPECT_EQ(w->rect()->y, 0);
    EXPECT_EQ(w->rect()->h, screen().h);
    EXPECT_EQ(w->get("model").as_string(), row.model);
    EXPECT_EQ(w->tag(), "person_image");
    // Fetches the width function from the script globals, as a script would, so this fails if the
    // global is not registered or is not a function.
    auto width = layer().globals().get("get_default_npc_widget_width").as_function();
    ASSERT_TRUE(width);
    EXPECT_EQ(width().as_number(), row.device == Device::tablet ? 310 : 140);
  }
}

// Building a record must work on a copy of the defaults. hulgar_1 replaces x and width, ferrik_1
// width and animation; if either were written into the shared default, nobody_1 would come out 250
// wide.
TEST_F(NpcWidgetTest, APortraitLeavesTheTablesAsTheyWere) {
  start_on(Device::phone);
  auto parent = make_parent();
  ASSERT_TRUE(portrait("hulgar_1", parent));
  ASSERT_TRUE(portrait("ferrik_1", parent));
  auto plain = portrait("nobody_1", parent);
  ASSERT_TRUE(plain);
  expect_portrait(shown(*plain), {0, 140, 0.48, 0.95, 0, 0, 0.64, "idle_1"});
  // A second portrait of the same model must match the first. An offset added up in the table
  // would show here as -120 instead of -60.
  auto again = portrait("hulgar_1", parent);
  ASSERT_TRUE(again);
  expect_portrait(shown(*again), {-60, 250, 0.9, 1.4, 0.9, -0.9, 2.1, "idle_1"});
}

TEST_F(NpcWidgetTest, ReplacedDefaultsUnderlieTheRowsAndAGivenZeroStillReplaces) {
  start_on(Device::phone);
  NpcWidgetFactory factory(layer());
  // The phone record comes first, the tablet record second. The two differ in every field, so
  // taking the wrong one cannot pass unnoticed.
  factory.set_default_configs({7, 120, 0.5, 0.5, 5, 5, 5, "wave"},
                              {9, 330, 0.7, 0.7, 6, 6, 6, "nod"});
  EXPECT_EQ(factory.get_default_npc_widget_width(), 120);
  // garrow_1 gives model_x 0 on phones: the 0 replaces the default 5.
  expect_portrait(factory.portrait_for("garrow_1"), {7, 120, 0.65, 1.6, 0, 0.15, 0.8, "wave"});
  expect_portrait(factory.portrait_for("fennick_1"), {7, 120, 0.5, 0.5, 5, 5, 0.94, "wave"});
  // nullopt keeps the default while a given 0 replaces it: the angle becomes 0, the zoom stays
  // 0.5. For the animation the empty string plays the part of nullopt, so "wave" stays.
  constexpr PortraitRow kPhone[] = {{"nobody_1", std::nullopt, 99, std::nullopt, 0, std::nullopt,
                                     std::nullopt, std::nullopt, ""}};
  // This row is for tablets and the device is a phone, so its zoom of 1.5 must not appear for
  // garrow_1 below.
  constexpr PortraitRow kTablet[] = {{"garrow_1", std::nullopt, std::nullopt, 1.5, std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt, "wave"}};
  // The factory keeps its rows as spans, which own nothing, so both arrays have to outlive its use
  // of them.
  factory.set_configs_override(kPhone, kTablet);
  expect_portrait(factory.portrait_for("nobody_1"), {7, 99, 0.5, 0, 5, 5, 5, "wave"});
  // The old rows are gone.
  expect_portrait(factory.portrait_for("garrow_1"), {7, 120, 0.5, 0.5, 5, 5, 5, "wave"});

  // A second factory on a tablet, given the same defaults but no replacement rows, shows that the
  // other record and the built-in tablet rows are picked.
  start_on(Device::tablet);
  NpcWidgetFactory tablet(layer());
  tablet.set_default_configs({7, 120, 0.5, 0.5, 5, 5, 5, "wave"},
                             {9, 330, 0.7, 0.7, 6, 6, 6, "nod"});
  EXPECT_EQ(tablet.get_default_npc_widget_width(), 330);
  // garrow_1 gives model_y 0 on tablets.
  expect_portrait(tablet.portrait_for("garrow_1"), {9, 330, 0.85, 1.6, 0.9, 0, 0.68, "nod"});
}

// The desktop of the simulated host is 1024 x 768; the numbers below follow
// from it and from the phone's default width 140 (250 for hulgar_1).
TEST_F(NpcWidgetTest, TheGroupAndThePortraitAreCentredTogetherAndKeptOnScreen) {
  // One tagged widget with its rect before and after the portrait is created. Width and height are
  // the same in both, since the layout only moves widgets.
  struct Placed {
    const char* tag;
    host::Rect before;
    host::Rect after;
  };
  struct Row {
    const char* name;
    const char* model;
    std::vector<std::string> tags;
    std::vector<Placed> widgets;
    // The left edge wanted for the portrait, the record's offset included: hulgar_1 gives -60 +
    // 237 = 177.
    double portrait_x;
  };
  // The first tag is the anchor and the whole group moves by one horizontal shift. In the last row
  // that shift is 292 + 140 + 300 = 732, because the group's left edge is -300, which takes the
  // bubble to 432.
  const Row rows[] = {
      // (1024 - (301 + 140)) / 2 = 291.5 rounds up to 292; the anchor moves by 292 + 140 - 0.
      {"anchor only, half a pixel rounds up",
       "nobody_1",
       {"bubble"},
       {{"bubble", {0, 10, 301, 50}, {432, 10, 301, 50}}},
       292},
      // (1024 - (909 + 140)) / 2 = -12.5 rounds up to -12.
      {"a group wider than the screen, half a pixel rounds up",
       "nobody_1",
       {"bubble"},
       {{"bubble", {0, 10, 909, 50}, {128, 10, 909, 50}}},
       -12},
      // The group spans 100 to 420: (1024 - (320 + 140)) / 2 = 282; shift 282 + 140 - 100 = 322.
      {"tail, bubble and text keep their arrangement",
       "nobody_1",
       {"tail", "bg", "text"},
       {{"tail", {100, 500, 20, 20}, {422, 500, 20, 20}},
        {"bg", {120, 400, 300, 200}, {442, 400, 300, 200}},
        {"text", {130, 420, 280, 100}, {452, 420, 280, 100}}},
       282},
      // Anything reaching below the desktop moves up to its lower edge, even
      // above the top; (1024 - (100 + 140)) / 2 = 392, shift 392 + 140 - 0.
      {"widgets below the screen move up",
       "nobody_1",
       {"tail", "bg", "text"},
       {{"tail", {0, 100, 100, 900}, {532, -132, 100, 900}},
        {"bg", {0, 700, 100, 100}, {532, 668, 100, 100}},
        {"text", {0, 668, 100, 100}, {532, 668, 100, 100}}},
       392},
      {"a tag naming no widget is skipped",
       "nobody_1",
       {"bubble", "ghost"},
       {{"bubble", {0, 10, 301, 50}, {432, 10, 301, 50}}},
       292},
      {"without the anchor nothing moves",
       "nobody_1",
       {"ghost", "bubble"},
       {{"bubble", {0, 10, 301, 50}, {0, 10, 301, 50}}},
       0},
      // (1024 - (301 + 250)) / 2 = 236.5 rounds up to 237; the portrait starts at -60 + 237.
      {"the record's offset moves portrait and group together",
       "hulgar_1",
       {"bubble"},
       {{"bubble", {0, 10, 301, 50}, {427, 10, 301, 50}}},
       177},
      // The right edge is measured from 0: the group spans -300 to 0.
      {"a group left of the screen is measured from 0",
       "nobody_1",
       {"bubble"},
       {{"bubble", {-300, 10, 100, 50}, {432, 10, 100, 50}}},
       292},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start_on(Device::phone);
    // The literals hold for this desktop size only. Stopping here gives one clear failure instead
    // of many wrong positions.
    ASSERT_EQ(screen().w, 1024);
    ASSERT_EQ(screen().h, 768);
    auto parent = make_parent();
    std::vector<std::shared_ptr<host::Widget>> made;
    // Widgets are added in the row's order, so made[i] belongs to row.widgets[i] in the loop
    // below.
    for (const Placed& p : row.widgets) made.push_back(add(parent, p.tag, p.before));
    auto w = portrait(row.model, parent, row.tags);
    ASSERT_TRUE(w);
    // The width is taken from the widget itself, so this checks only the position and the height.
    expect_rect(*w, {row.portrait_x, 0, w->rect()->w, 768});
    for (std::size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(row.widgets[i].tag);
      expect_rect(*made[i], row.widgets[i].after);
    }
    expect_rect(*parent, screen());
    // Checked both ways: a missing anchor must be reported, while a missing later tag, as in
    // bubble then ghost, must not be. The rows after the reporting one expect no such line, so
    // each start has to begin with a fresh journal.
    EXPECT_EQ(journal().contains("print [create_npc_widget] cant find widget\tghost"),
              row.tags.front() == "ghost");
  }
}

TEST_F(NpcWidgetTest, QuestPortraitsTakeTheCameraOfTheirDeviceClass) {
  using Row = ShownRow;
  // A quest row replaces all five camera values at once, unlike a general row, which replaces only
  // those it gives. Offset, animation and, unless the row gives one, width come from the general
  // portrait.
  const Row rows[] = {
      {"phone garrow_1", Device::phone, "garrow_1", {0, 140, 0.75, 1.6, 0, 0.15, 0.56, "idle_1"}},
      {"large phone garrow_1",
       Device::large_phone,
       "garrow_1",
       {0, 140, 0.73, 1.6, 0, 0.15, 0.35, "idle_1"}},
      {"large phone plus pemble_1",
       Device::large_phone_plus,
       "pemble_1",
       {0, 140, 0.67, 1.6, 0.6, 0.05, 0.72, "idle_1"}},
      {"tablet garrow_1", Device::tablet, "garrow_1", {0, 310, 0.9, 1.6, 0.9, 0.1, 0.95, "idle_1"}},
      // Camera values a row does not give become 0.
      {"phone fennick_1", Device::phone, "fennick_1", {0, 140, 0.7, 1.35, 0, 0, 0.45, "idle_1"}},
      {"tablet druvo_1", Device::tablet, "druvo_1", {0, 310, 0.56, 1.9, 0, 0, 0.82, "idle_1"}},
      {"phone hamster1_1",
       Device::phone,
       "hamster1_1",
       {0, 140, 0.7, 1.5, 0, 0.05, 0.25, "idle_1"}},
      // No quest row on large phones: the general portrait stays.
      {"large phone hamster1_1",
       Device::large_phone,
       "hamster1_1",
       {0, 140, 0.8, 1.5, 0, 0.05, 0.1, "idle_1"}},
      {"large phone hamster2_1",
       Device::large_phone_plus,
       "hamster2_1",
       {0, 140, 0.8, 1.5, 0, 0.05, 0.1, "idle_1"}},
      {"phone garrow_NY_1 has no quest row",
       Device::phone,
       "garrow_NY_1",
       {0, 140, 0.45, 1.6, 0, 0.15, 0.83, "idle_1"}},
      {"tablet model without any row",
       Device::tablet,
       "nobody_1",
       {0, 310, 0.62, 0.95, 0, 0, 1, "idle_1"}},
      // The quest row keeps the general offset and animation.
      {"phone roswyn_1", Device::phone, "roswyn_1", {-60, 250, 1.15, 1.4, 1, -1, 1.76, "idle_1"}},
      {"phone wendo_1 widens",
       Device::phone,
       "wendo_1",
       {0, 300, 1.2, 1.55, -0.2, -0.52, 0.6, "idle_1"}},
      {"large phone wendo_1",
       Device::large_phone,
       "wendo_1",
       {0, 200, 0.76, 1.55, -0.2, -0.13, 0.46, "idle_1"}},
      {"tablet wendo_1",
       Device::tablet,
       "wendo_1",
       {0, 440, 0.85, 1.55, -0.8, -0.35, 0.4, "idle_1"}},
      {"phone ferrik_1 has no quest row",
       Device::phone,
       "ferrik_1",
       {0, 250, 0.52, 1.55, -0.4, 0.15, 1.6, "idle_1,idle_2"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start_on(row.device);
    // No tags are passed, so nothing is centred and x remains the record's own offset, -60 for
    // roswyn_1.
    auto w = quest_portrait(row.model, make_parent());
    ASSERT_TRUE(w);
    expect_portrait(shown(*w), row.want);
    EXPECT_EQ(w->rect()->h, screen().h);
  }
}

TEST_F(NpcWidgetTest, ATabletThatCallsItselfALargePhoneStaysATablet) {
  // Set by hand because start_on cannot produce this pair: it derives both flags from one device.
  config.device.is_tablet = true;
  config.device.is_phone_6 = true;
  start();
  auto w = quest_portrait("garrow_1", make_parent());
  ASSERT_TRUE(w);
  // The tablet flag wins for record and camera alike. Taken as a large phone, garrow_1 would be
  // 140 wide with a zoom of 0.73.
  expect_portrait(shown(*w), {0, 310, 0.9, 1.6, 0.9, 0.1, 0.95, "idle_1"});
}

TEST_F(NpcWidgetTest, TheQuestWidthComesAfterTheLayoutShift) {
  start_on(Device::phone);
  auto parent = make_parent();
  // The bubble is the anchor, which is what makes the layout run at all. Only then does it matter
  // whether the portrait widens before or after it.
  auto bubble = add(parent, "bubble", {0, 10, 301, 50});
  const std::string tags[] = {"bubble"};
  auto w = quest_portrait("wendo_1", parent, tags);
  ASSERT_TRUE(w);
  // Laid out with the general width 200: (1024 - 501) / 2 = 261.5 rounds to 262,
  // the bubble at 262 + 200; then the portrait widens to 300 where it stands.
  expect_rect(*w, {262, 0, 300, 768});
  expect_rect(*bubble, {462, 10, 301, 50});
}

}  // namespace
}  // namespace moravale::visitors::testing
