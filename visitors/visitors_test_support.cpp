/*
 * Fills the simulated host with data for the visitor tests: spline files in the bundle, object
 * info tables and the order dialog's widgets. The add and declare functions write into the config
 * they are given and keep no state of their own. SetUp combines them into a common farm, and a
 * test can put the townsman or the earning suggestion on top. The remaining methods work on the
 * running layer: they look up the controller, tick the simulation up to a condition and find a
 * visitor by type.
 */
#include "visitors/visitors_test_support.h"

#include <cstdio>
#include <cstdlib>

#include "host/script/env.h"
#include "host/script/table.h"

namespace moravale::visitors::testing {
namespace {

// Both points lie on the x axis, so the leg is x1 - x0 long: track(2, 4) runs from 2 to 4.
std::string track(double x0, double x1) {
  return "<spline><point pos='" + script::number_to_text(x0) + ";0;0' /><point pos='" +
         script::number_to_text(x1) + ";0;0' /></spline>";
}

script::Value info(std::initializer_list<std::pair<const char*, script::Value>> fields) {
  auto t = script::Table::make();
  for (const auto& [k, v] : fields) t->set(k, v);
  return script::Value(t);
}

}  // namespace

// The legs join end to end, as x grows by `length` per name. With length 2, npc_track_in_1 covers
// 0 to 2, npc_track_in_2 covers 2 to 4, and npc_track_parking_out ends at 16.
void add_tracks(sim::SimConfig& config, std::string_view type, double length) {
  const std::string prefix = std::string(type) + "_";
  const char* names[] = {"npc_track_in_1",    "npc_track_in_2",       "npc_track_in_3",
                         "npc_track_out_1",   "npc_track_out_2",      "npc_track_out_3",
                         "npc_track_parking", "npc_track_parking_out"};
  double x = 0;
  for (const char* n : names) {
    for (const char* suffix : {"_2.xml", ".xml"}) {
      std::string file = prefix + n + suffix;
      // The parking legs number both of their files, so ".xml" becomes "_1.xml" here: type "druvo"
      // gets druvo_npc_track_parking_1.xml and druvo_npc_track_parking_2.xml.
      if (std::string(n) == "npc_track_parking" || std::string(n) == "npc_track_parking_out") {
        file = prefix + n + (std::string(suffix) == ".xml" ? "_1.xml" : "_2.xml");
      }
      config.bundle.files[file] = track(x, x + length);
    }
    x += length;
  }
  // x stays at the end of the last leg from here on, so the walk tracks all cover the same
  // stretch, 16 to 18 for length 2.
  for (const char* walk :
       {"npc_track_walk_1_1.xml", "npc_track_walk_1_2.xml", "npc_track_walk_1_3.xml",
        "npc_track_walk_2_1.xml", "npc_track_walk_2_2.xml", "npc_track_walk_2_3.xml"}) {
    config.bundle.files[prefix + walk] = track(x, x + length);
  }
}

void add_types(sim::HostConfig& host) {
  host.object_infos["fennick"] =
      info({{"model_path", script::Value("fennick_1")}, {"sex", script::Value("male")}});
  host.object_infos["druvo"] =
      info({{"model_path", script::Value("druvo_1")}, {"sex", script::Value("male")}});
  host.object_infos["valka"] =
      info({{"model_path", script::Value("valka_1")}, {"sex", script::Value("female")}});
  host.object_infos["coins"] = info(
      {{"type_name", script::Value("coins")}, {"shop_image_path", script::Value("coins_icon")}});
  host.object_infos["exp"] = info({{"type_name", script::Value("exp")}});
  host.object_infos["wheat"] = info({{"type_name", script::Value("wheat")},
                                     {"type_id", script::Value(57)},
                                     {"shed_department", script::Value("silo")},
                                     {"shop_image_path", script::Value("wheat_icon")},
                                     {"price_in_gold", script::Value(2)}});
}

void declare_order_layout(sim::HostConfig& host) {
  sim::LayoutDecl layout;
  for (const char* tag : {"caption", "product_image", "product_count_text", "in_barn_text",
                          "in_barn_product_count_text", "money_image", "coins_count_text",
                          "exp_count_text", "exp_image"}) {
    layout.widgets.push_back({tag, std::vector<double>{0, 0, 40, 40}, {}, {}});
  }
  layout.widgets.push_back({"bg", std::vector<double>{300, 0, 400, 200}, {}, {}});
  layout.widgets.push_back(
      {"window_button", {}, {{"action", script::Value("on_window_button_action")}}, {}});
  for (int i = 1; i <= 3; ++i) {
    const std::string b = "btn" + std::to_string(i);
    sim::WidgetDecl button{b,
                           std::vector<double>{100.0 * i, 300, 80, 40},
                           {{"action", script::Value("on_" + b + "_action")},
                            {"unactive_action", script::Value("on_" + b + "_unactive_action")}},
                           {}};
    // The child must be added before the push_back below, which stores a copy of the button.
    if (i == 1) button.children.push_back({"btn1_text", {}, {}, {}});
    layout.widgets.push_back(button);
  }
  host.layouts["ui_person_order"] = layout;
}

// SetUp leaves this type out, so a test that needs it calls this itself.
void add_townsman(sim::SimConfig& config) {
  config.host.object_infos["townsman"] =
      info({{"model_path", script::Value("townsman_1")}, {"sex", script::Value("male")}});
  add_tracks(config, "townsman");
}

void add_earning_suggestion(sim::HostConfig& host) {
  host.npc.coins = 0;
  host.object_infos["market"] = info({{"type_name", script::Value("market")}});
  host.object_infos["orders_board"] = info({{"type_name", script::Value("orders_board")}});
  auto kinds = script::Table::make();
  kinds->push(script::Value("crafting_factory"));
  host.object_infos["mill"] = info({{"type_name", script::Value("mill")},
                                    {"inventory_item_types", script::Value(kinds)},
                                    {"crafting_group", script::Value("mills")}});
  // Builds require.create[1].coins = 100, which the 0 coins set above can't pay.
  auto first = script::Table::make();
  first->set("coins", script::Value(100));
  auto create = script::Table::make();
  create->push(script::Value(first));
  auto require = script::Table::make();
  require->set("create", script::Value(create));
  host.object_infos["mill_buildsite"] = info({{"require", script::Value(require)}});
}

void VisitorsTest::SetUp() {
  add_types(config.host);
  for (const char* type : {"fennick", "druvo", "valka"}) add_tracks(config, type);
  declare_order_layout(config.host);
  config.host.player.level = 10;
  // The stock is keyed by wheat's type_id 57 written as text, so the two must change together.
  config.host.npc.barn_items["57"] = 10;
}

void VisitorsTest::TearDown() {
  // The journal is printed for a failed test when the variable exists; its value isn't looked at.
  if (HasFailure() && std::getenv("VISITORS_DUMP")) {
    for (const auto& line : journal().lines()) std::fprintf(stderr, "  | %s\n", line.c_str());
  }
}

// Looks the global up on each call and dereferences it at once, so it must already hold a
// MoraNpcLogic.
MoraNpcLogic& VisitorsTest::logic() {
  return *script::object_as<MoraNpcLogic>(layer().globals().get("mora_npc_logic"));
}

// Tests `done` before each tick and once more after the last, so a condition met by the final tick
// still counts. Limit 3 means up to four tests and three ticks.
bool VisitorsTest::tick_until(const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    sim().tick();
  }
  return done();
}

// Searches the active visitors first, then those moving out; null means the type is in neither
// map.
std::shared_ptr<NpcVisual> VisitorsTest::visitor(const std::string& type) {
  auto& active = logic().npc_visual();
  auto it = active.find(type);
  if (it != active.end()) return it->second;
  auto out = logic().move_out_visual().find(type);
  return out != logic().move_out_visual().end() ? out->second : nullptr;
}

}  // namespace moravale::visitors::testing
