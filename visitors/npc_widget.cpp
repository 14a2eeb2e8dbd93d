/*
 * Builds the widget that shows a visitor's model beside other widgets of a window. Placement and
 * camera values start from a default for the device class and are overlaid with the model's row
 * from a table. create_npc_widget uses them to create the portrait and, given tags, centres it
 * together with the tagged widgets. The quest variant calls that method first and then replaces
 * the camera values from its own tables. Two script modules share one factory and install these
 * methods as functions of the game.
 */
#include "visitors/npc_widget.h"

#include <algorithm>
#include <cmath>

#include "core/layer.h"
#include "host/script/env.h"

namespace moravale::visitors {
namespace {

// Marks a value that a row leaves to the device default; apply skips it.
constexpr std::nullopt_t _ = std::nullopt;
// A left edge right of any screen: the first widget of a group replaces it.
constexpr double kBeyondScreen = 10000;

// Rows hold only differences from kPhoneDefault. The fennick_1 row, for example, changes just
// model_z, from 0.64 to 0.94, and keeps the default width of 140 and the "idle_1" animation.
constexpr PortraitRow kPhoneRows[] = {
    {"garrow_NY_1", _, _, 0.45, 1.6, 0, 0.15, 0.83, ""},
    {"garrow_1", _, _, 0.65, 1.6, 0, 0.15, 0.8, ""},
    {"pemble_NY_1", _, _, 0.6, 1.6, 0.6, 0.05, 1.65, ""},
    {"pemble_1", _, _, 0.7, 1.6, 0.6, 0.05, 0.8, ""},
    {"fennick_NY_1", _, _, 0.58, 1.35, _, _, 0.94, ""},
    {"fennick_1", _, _, _, _, _, _, 0.94, ""},
    {"zimba_1", _, _, 0.38, 1.55, 0.8, 0.1, 1.4, ""},
    {"druvo_NY_1", _, _, _, _, _, _, 0.94, ""},
    {"druvo_1", _, _, _, _, _, _, 0.94, ""},
    {"boatman_1", _, _, 0.34, -0.15, 0.1, 1.5, 0.8, ""},
    {"valka_NY_1", _, _, 0.6, 1.35, 0, -0.3, 1.5, ""},
    {"valka_1", _, _, 0.55, 1.35, 0, -0.2, 0.73, ""},
    {"wendo_1", _, 200, 0.8, 1.55, -0.2, -0.225, 0.6, ""},
    {"torvy_1", _, _, 0.6, 1.55, 0.3, 0.15, 0.7, ""},
    {"hamster_1", _, _, 0.8, 1.5, 0, 0.05, 0.1, ""},
    {"hamster1_1", _, _, 0.8, 1.5, 0, 0.05, 0.1, ""},
    {"hamster2_1", _, _, 0.8, 1.5, 0, 0.05, 0.1, ""},
    {"hulgar_1", -60, 250, 0.9, 1.4, 0.9, -0.9, 2.1, ""},
    {"kestrin_1", _, _, 0.49, 1.55, 0.1, 0.2, 0.85, ""},
    {"roswyn_1", -60, 250, 0.9, 1.4, 1, -0.9, 1.9, ""},
    {"ferrik_1", _, 250, 0.52, 1.55, -0.4, 0.15, 1.6, "idle_1,idle_2"},
};

// Lookup never crosses over to the phone table: fennick_NY_1 has no row here, so on a tablet it
// gets the plain tablet default.
constexpr PortraitRow kTabletRows[] = {
    {"garrow_NY_1", _, _, 0.47, 1.6, 0.9, 0.2, 1.1, ""},
    {"garrow_1", _, _, 0.85, 1.6, 0.9, 0, 0.68, ""},
    {"pemble_NY_1", _, _, 0.6, 1.6, 1, 0.1, 1.75, ""},
    {"pemble_1", _, _, 0.7, 1.6, 1, 0.1, 0.85, ""},
    {"zimba_1", _, _, 0.34, 1.55, 0.45, 0.1, 1, ""},
    {"druvo_NY_1", _, _, 0.52, _, _, _, _, ""},
    {"druvo_1", _, _, 0.52, _, _, _, 0.45, ""},
    {"fennick_1", _, _, _, _, _, _, 0.45, ""},
    {"boatman_1", _, _, 0.39, -0.15, -0.1, 0, 1, ""},
    {"valka_NY_1", _, _, 0.62, 1.35, 0, -0.3, 1.5, ""},
    {"valka_1", _, _, 0.65, 1.35, 0, -0.13, 0.2, ""},
    {"wendo_1", _, 440, 0.7, 1.55, -1, -0.15, 0.2, ""},
    {"torvy_1", _, _, 0.6, 1.55, 0.2, 0.15, 0.5, ""},
    {"hamster_1", _, _, 0.8, 1.5, 0, 0.05, 0.05, ""},
    {"hamster1_1", _, _, 0.8, 1.5, 0, 0.05, 0.05, ""},
    {"hamster2_1", _, _, 0.8, 1.5, 0, 0.05, 0.05, ""},
    {"hulgar_1", -50, 460, 0.7, 1.4, 0.9, -0.5, 1.7, ""},
    {"kestrin_1", _, _, 0.52, 1.55, 0.1, -0.02, 0.55, ""},
    {"roswyn_1", -50, 460, 0.8, 1.4, 1, -0.5, 1.6, ""},
    {"ferrik_1", _, 500, 0.52, 1.65, -0.2, 0.25, 1.8, "idle_1,idle_2"},
};

// Quest rows always give the full camera, and only the width is optional; wendo_1 is the one model
// that sets it in each of the three quest tables.
constexpr QuestCameraRow kQuestPhone[] = {
    {"garrow_1", _, 0.75, 1.6, 0, 0.15, 0.56},     {"pemble_1", _, 0.73, 1.6, 0.6, 0.05, 0.95},
    {"fennick_1", _, 0.7, 1.35, 0, 0, 0.45},       {"zimba_1", _, 0.38, 1.55, 0.6, 0.2, 1.28},
    {"druvo_1", _, 0.51, 1.9, 0, 0.09, 0.73},      {"valka_1", _, 0.6, 1.45, 0, 0.05, 0.45},
    {"wendo_1", 300, 1.2, 1.55, -0.2, -0.52, 0.6}, {"torvy_1", _, 0.6, 1.55, 0.3, 0.33, 0.725},
    {"hamster_1", _, 0.7, 1.5, 0, 0.05, 0.25},     {"hamster1_1", _, 0.7, 1.5, 0, 0.05, 0.25},
    {"hamster2_1", _, 0.72, 1.5, 0, 0.05, 0.22},   {"hulgar_1", _, 1, 1.4, 0.9, -1, 2.1},
    {"kestrin_1", _, 0.67, 1.55, 0.1, 0.2, 0.28},  {"roswyn_1", _, 1.15, 1.4, 1, -1, 1.76},
};

// hamster1_1 and hamster2_1 have no rows here, so on these phones they keep their ordinary
// portrait values rather than those of kQuestPhone.
constexpr QuestCameraRow kQuestLargePhone[] = {
    {"garrow_1", _, 0.73, 1.6, 0, 0.15, 0.35},       {"pemble_1", _, 0.67, 1.6, 0.6, 0.05, 0.72},
    {"fennick_1", _, 0.62, 1.35, 0, 0, 0.4},         {"zimba_1", _, 0.29, 1.55, 0, 0, 1.06},
    {"druvo_1", _, 0.47, 1.9, 0, 0.09, 0.58},        {"valka_1", _, 0.5, 1.45, 0, -0.15, 0.5},
    {"wendo_1", 200, 0.76, 1.55, -0.2, -0.13, 0.46}, {"torvy_1", _, 0.55, 1.55, 0.3, 0.15, 0.62},
    {"hamster_1", _, 0.7, 1.5, 0, 0.05, 0.1},        {"hulgar_1", _, 1, 1.4, 0.9, -1, 1.5},
    {"kestrin_1", _, 0.52, 1.55, 0.1, 0, 0.48},      {"roswyn_1", _, 1, 1.4, 1, -1, 1.7},
};

constexpr QuestCameraRow kQuestTablet[] = {
    {"garrow_1", _, 0.9, 1.6, 0.9, 0.1, 0.95},      {"pemble_1", _, 0.85, 1.6, 1, 0.1, 1},
    {"fennick_1", _, 0.75, 1.35, 0, 0, 0.59},       {"zimba_1", _, 0.34, 1.55, 0.45, -0.15, 1.15},
    {"druvo_1", _, 0.56, 1.9, 0, 0, 0.82},          {"valka_1", _, 0.65, 1.45, 1.1, -0.47, 1.1},
    {"wendo_1", 440, 0.85, 1.55, -0.8, -0.35, 0.4}, {"torvy_1", _, 0.66, 1.55, 0.05, 0.05, 0.64},
    {"hamster_1", _, 0.8, 1.5, 0, 0.05, 0.26},      {"hamster1_1", _, 0.83, 1.5, 0.3, 0.05, 0.39},
    {"hamster2_1", _, 0.8, 1.5, 0, 0.05, 0.27},     {"hulgar_1", _, 0.95, 1.4, 0.9, -1, 1.69},
    {"kestrin_1", _, 0.67, 1.55, 0.1, -0.1, 0.55},  {"roswyn_1", _, 1, 1.4, 1, -0.9, 1.55},
};

const Portrait kPhoneDefault{0, 140, 0.48, 0.95, 0, 0, 0.64, "idle_1"};
const Portrait kTabletDefault{0, 310, 0.62, 0.95, 0, 0, 1, "idle_1"};

// The test is for presence, not for a nonzero value: a 0 in a row overrides the default. For the
// animation, an empty string means the default stays.
void apply(Portrait& p, const PortraitRow& row) {
  if (row.x) p.x = *row.x;
  if (row.dx) p.dx = *row.dx;
  if (row.model_zoom) p.model_zoom = *row.model_zoom;
  if (row.model_angle) p.model_angle = *row.model_angle;
  if (row.model_x) p.model_x = *row.model_x;
  if (row.model_y) p.model_y = *row.model_y;
  if (row.model_z) p.model_z = *row.model_z;
  if (!row.animation.empty()) p.animation = std::string(row.animation);
}

// Matches the whole name and returns the first hit, so a later duplicate would have no effect. The
// pointer leads into the caller's table and is null when there is no match.
template <class Row>
const Row* find_row(std::span<const Row> rows, std::string_view model) {
  for (const Row& r : rows) {
    if (r.model == model) return &r;
  }
  return nullptr;
}

}  // namespace

NpcWidgetFactory::NpcWidgetFactory(core::Layer& layer)
    : layer_(layer),
      phone_(kPhoneDefault),
      tablet_(kTabletDefault),
      phone_rows_(kPhoneRows),
      tablet_rows_(kTabletRows) {}

// On a tablet, druvo_1 takes zoom 0.52 and model_z 0.45 from its row, and its width of 310 and
// angle of 0.95 from the default. A model without a row gets the default unchanged.
Portrait NpcWidgetFactory::portrait_for(std::string_view model) const {
  const bool tablet = layer_.host().device().is_tablet();
  Portrait p = tablet ? tablet_ : phone_;
  if (const PortraitRow* row = find_row(tablet ? tablet_rows_ : phone_rows_, model)) apply(p, *row);
  return p;
}

// Reports the default width only; a model whose row sets another one, such as ferrik_1, can be
// wider.
double NpcWidgetFactory::get_default_npc_widget_width() const {
  return layer_.host().device().is_tablet() ? tablet_.dx : phone_.dx;
}

void NpcWidgetFactory::set_default_configs(const Portrait& phone, const Portrait& tablet) {
  phone_ = phone;
  tablet_ = tablet;
}

// The spans are stored, not copied, so the arrays behind them must outlive their use by the
// factory. They replace the built-in tables completely; rows are not merged.
void NpcWidgetFactory::set_configs_override(std::span<const PortraitRow> phone,
                                            std::span<const PortraitRow> tablet) {
  phone_rows_ = phone;
  tablet_rows_ = tablet;
}

std::shared_ptr<host::Widget> NpcWidgetFactory::create_npc_widget(
    std::string_view model, const std::shared_ptr<host::Widget>& parent,
    std::span<const std::string> tags) {
  auto& fw = layer_.host().framework();
  // Logged before the null test so that a call without a parent still leaves a trace, with "nil"
  // as the tag.
  layer_.print({"[create_npc_widget]", model, parent ? parent->tag().value_or("") : "nil"});
  if (!parent) return nullptr;
  auto desktop = fw.windows().desktop();
  // Without a desktop or its rectangle the screen counts as zero-sized, and the widget gets zero
  // height.
  const host::Rect screen = desktop && desktop->rect() ? *desktop->rect() : host::Rect{};
  // The parent is stretched over the screen, since the layout below is calculated from the
  // screen's size.
  parent->set_rect(screen);
  const Portrait p = portrait_for(model);
  auto widget = fw.json_ui_manager().create_widget(parent, "kel_proxy_model_widget",
                                                   {p.x, 0, p.dx, screen.h});
  if (!widget) return nullptr;
  widget->set("tag", script::Value("person_image"));
  widget->set("model", script::Value(model));
  widget->set("model_zoom", script::Value(p.model_zoom));
  widget->set("model_angle", script::Value(p.model_angle));
  widget->set("model_x", script::Value(p.model_x));
  widget->set("model_y", script::Value(p.model_y));
  widget->set("model_z", script::Value(p.model_z));
  widget->set("animation", script::Value(p.animation));
  // Without tags there is nothing to centre with, and the portrait stays at p.x.
  if (tags.empty()) return widget;

  // The first tag names the anchor, the widget that will touch the portrait. If it is missing, the
  // portrait is returned without centring and the other tags are not looked at.
  auto anchor = parent->find_child(tags.front(), true, false);
  if (!anchor || !anchor->rect()) {
    layer_.print({"[create_npc_widget] cant find widget", tags.front()});
    return widget;
  }
  std::vector<std::shared_ptr<host::Widget>> group;
  double x1 = kBeyondScreen;
  double x2 = 0;
  for (const std::string& tag : tags) {
    auto w = parent->find_child(tag, true, false);
    // Other tags that are missing or have no rectangle are left out of the group and do not stop
    // the layout.
    if (!w || !w->rect()) continue;
    group.push_back(w);
    x1 = std::min(x1, w->rect()->x);
    x2 = std::max(x2, w->rect()->x + w->rect()->w);
  }
  const double width = x2 - x1;
  // Centres the portrait and the group as one block, rounded to a whole number. With a screen 1000
  // wide, a group from 300 to 600 and a portrait width of 140, the margin is (1000 - 440) / 2 =
  // 280.
  const double margin = std::floor((screen.w - (width + p.dx)) / 2 + 0.5);
  host::Rect r = *widget->rect();
  // Added to p.x rather than replacing it, so a model with x = -60 sits 60 further left than the
  // centred position.
  r.x += margin;
  widget->set_rect(r);
  // The distance that brings the anchor's left edge to the portrait's right edge. In the same
  // example the portrait spans 280 to 420 and the shift is 120, so the group ends at 720 and
  // leaves 280 on the right. Every widget moves by this amount, which keeps the spacing within the
  // group.
  const double shift = (r.x + r.w) - anchor->rect()->x;
  for (const auto& w : group) {
    host::Rect g = *w->rect();
    g.x += shift;
    // Lifts a widget that hangs below the screen: at y 500 with height 150 on a screen 600 high,
    // it moves up by 50 to 450.
    if (g.y + g.h > screen.h) g.y -= g.y + g.h - screen.h;
    w->set_rect(g);
  }
  return widget;
}

std::shared_ptr<host::Widget> NpcWidgetFactory::create_npc_for_quests_widget(
    std::string_view model, const std::shared_ptr<host::Widget>& parent,
    std::span<const std::string> tags) {
  if (!parent) return nullptr;
  auto widget = create_npc_widget(model, parent, tags);
  if (!widget) return nullptr;
  const auto& device = layer_.host().device();
  // The tablet test comes first, then the larger phones; every other device uses the phone table.
  std::span<const QuestCameraRow> table = device.is_tablet()
                                              ? std::span<const QuestCameraRow>(kQuestTablet)
                                          : (device.is_phone_6() || device.is_phone_6plus())
                                              ? std::span<const QuestCameraRow>(kQuestLargePhone)
                                              : std::span<const QuestCameraRow>(kQuestPhone);
  const QuestCameraRow* row = find_row(table, model);
  // A model without a quest row, such as boatman_1, keeps the camera it got from
  // create_npc_widget.
  if (!row) return widget;
  widget->set("model_zoom", script::Value(row->model_zoom));
  widget->set("model_angle", script::Value(row->model_angle));
  widget->set("model_x", script::Value(row->model_x));
  widget->set("model_y", script::Value(row->model_y));
  widget->set("model_z", script::Value(row->model_z));
  // The width changes after the layout is finished, and the tagged widgets are not moved again. On
  // the plain phone table wendo_1 is laid out at 200 and then widened to 300.
  if (row->dx && widget->rect()) {
    host::Rect r = *widget->rect();
    r.w = *row->dx;
    widget->set_rect(r);
  }
  return widget;
}

void register_npc_widgets(core::Layer& layer, script::ModuleTable& table) {
  // Both modules and the functions they install share ownership of this factory, so it lives as
  // long as any of them and a changed default or table reaches them all.
  auto factory = std::make_shared<NpcWidgetFactory>(layer);
  table.register_module("mora_npc_widget", [&layer, factory](script::ModuleLoad& load) {
    // The game function is set when a script loads the module, not at registration.
    layer.game().create_npc_widget = [factory](std::string_view model,
                                               const std::shared_ptr<host::Widget>& parent,
                                               std::span<const std::string> tags) {
      return factory->create_npc_widget(model, parent, tags);
    };
    load.env.set("get_default_npc_widget_width",
                 script::Value(script::Function([factory](script::Args) {
                   // The width is read at each call, so it follows the device class and later
                   // set_default_configs calls.
                   return script::Value(factory->get_default_npc_widget_width());
                 })));
    return script::Value();
  });
  table.register_module("mora_npc_widget_for_quests", [&layer, factory](script::ModuleLoad&) {
    layer.game().create_npc_for_quests_widget =
        [factory](std::string_view model, const std::shared_ptr<host::Widget>& parent,
                  std::span<const std::string> tags) {
          return factory->create_npc_for_quests_widget(model, parent, tags);
        };
    return script::Value();
  });
}

}  // namespace moravale::visitors
