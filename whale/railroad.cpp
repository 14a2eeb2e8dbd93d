/*
 * Lays the railroad's scenery on the field, in a broken or a repaired form chosen by an object's
 * type name. parse_game_state and on_object_added both lead to check_railroad, which does the
 * laying. Repeated pieces share one field tag and single pieces are known by their model, so a
 * change of form clears the old one by tag and by model before the new one is laid.
 */
#include "whale/railroad.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <span>

#include "core/layer.h"
#include "host/matrix4x4.h"

namespace moravale::whale {
namespace {

constexpr std::string_view kFieldTag = "railroad_fragments";
constexpr double kHeight = -0.14;
// Must match the step of the runs with a gap, as the end pieces are placed by it and not by
// Run::step.
constexpr double kDirtGapStep = 6;
// The repeated piece made with a gap: the 9th stays out, two end pieces
// stand half a step on either side of its place.
constexpr int kGapPiece = 9;

struct UniquePiece {
  std::string_view model;
  double x;
  double y;
};

// Place i of count is at x + (i - 1) * step; with a gap, count still includes the place left out.
struct Run {
  std::string_view model;
  int count;
  double x;
  double y;
  double step;
  bool gap;
};

constexpr UniquePiece kBrokenUniques[] = {{"rr_broken_bridge", 56.9, -10.5},
                                          {"rr_end_of_line", 47.6, -10.6},
                                          {"rr_end_of_line_dirt.v2", 49.4, -10.6},
                                          {"rr_broken_end_of_line.v2", 63.3, -10.5}};
// The first run goes from -4 to 44, the dirt from -10 to 44 with place 9, at 38, left out, and the
// last from 76.97 to 220.97.
constexpr Run kBrokenRuns[] = {{"rr_fragment", 9, -4, -10.6, 6, false},
                               {"rr_fragment_dirt.v2", 10, -10, -10.6, 6, true},
                               {"rr_broken_fragment.v2", 7, 76.97, -10.5, 24, false}};
constexpr UniquePiece kRepairedUnique{"rr_bridge", 56.9, -10.5};
// The dirt comes in two runs, -10 to 50 and 66.5 to 228.5, which leaves the stretch around the
// bridge at 56.9 without it, while the rail pieces go on through from -4 to 224.
constexpr Run kRepairedRuns[] = {{"rr_fragment", 39, -4, -10.6, 6, false},
                                 {"rr_fragment_dirt.v2", 11, -10, -10.6, 6, true},
                                 {"rr_fragment_dirt.v2", 28, 66.5, -10.6, 6, false}};

// The translation to (x, y, 0) times a rotation of `angle` about z.
host::Matrix4x4 placed_turned(double x, double y, double angle) {
  host::Matrix4x4 m = host::Matrix4x4::translate(x, y, 0);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  m.m[0] = c;
  m.m[1] = -s;
  m.m[4] = s;
  m.m[5] = c;
  return m;
}

}  // namespace

void TolvRailroad::parse_game_state(const script::Value& /*state*/) {
  auto& host = layer_.host();
  auto& fw = host.framework();
  // A host that knows the type gets no track here; it is laid when such an object is added.
  if (fw.object_factory().get_object_info_by_type_name("platform_buildsite")) return;
  layer_.print("platform_buildsite is not supported, add fake platform_buildsite_1");
  if (auto site = host.cclasses().new_interactive_object()) {
    site->add_model("main", "platform_buildsite_1");
    site->set_transform(placed_turned(16, -6, 3 * std::numbers::pi / 2));
    site->set_name("platform");
    // The callback holds the layer and not this object, so the layer must still be alive at a
    // click.
    core::Layer& layer = layer_;
    site->set_click_callback(script::Function([&layer](script::Args) {
      auto& f = layer.host().framework();
      // The tooltip's place repeats the 16, -6 of the transform above; change both together.
      f.show_tooltip(f.strings().load("*TolvComingSoon", "Coming soon"),
                     f.scene_view().world_to_screen({16, -6}, 0), std::nullopt);
      return script::Value();
    }));
    host.field_native().add_interactive_object(site);
  }
  // Runs even when no object could be made, so the broken track does not depend on it.
  check_railroad("platform_buildsite");
}

void TolvRailroad::on_object_added(const script::Value& object) {
  const script::TableRef record = object.as_table();
  if (auto type = record ? record->get_string("type") : std::nullopt) check_railroad(*type);
}

// Does nothing outside room 0, and a type name other than the two below leaves the track as it is.
void TolvRailroad::check_railroad(std::string_view type_name) {
  auto& host = layer_.host();
  if (host.native().room_id() != 0) return;
  host::FieldScenery& field = host.field_scenery();
  auto lay_runs = [&](std::span<const Run> runs) {
    for (const Run& r : runs) {
      for (int i = 1; i <= r.count; ++i) {
        const double x = r.x + (i - 1) * r.step;
        if (r.gap && i == kGapPiece) {
          const double half = kDirtGapStep / 2;
          field.add_static_object_with_tag("rr_end_of_line_dirt.v2", {x - half, r.y, kHeight},
                                           false, false, false, 0, kFieldTag);
          field.add_static_object_with_tag("rr_end_of_line_dirt.v2", {x + half, r.y + 0.2, kHeight},
                                           false, false, false, std::numbers::pi, kFieldTag);
          continue;
        }
        field.add_static_object_with_tag(r.model, {x, r.y, kHeight}, false, false, false, 0,
                                         kFieldTag);
      }
    }
  };
  if (type_name == "platform_buildsite") {
    layer_.print("add broken railroad");
    field.remove_static_objects_by_field_tag(kFieldTag);
    field.remove_unique_static_object(kRepairedUnique.model);
    for (const UniquePiece& p : kBrokenUniques)
      field.add_unique_static_object(p.model, p.x, p.y, kHeight, true, false);
    lay_runs(kBrokenRuns);
  } else if (type_name == "platform") {
    layer_.print("add railroad");
    field.remove_static_objects_by_field_tag(kFieldTag);
    for (const UniquePiece& p : kBrokenUniques) field.remove_unique_static_object(p.model);
    field.add_unique_static_object(kRepairedUnique.model, kRepairedUnique.x, kRepairedUnique.y,
                                   kHeight, true, false);
    lay_runs(kRepairedRuns);
  }
}

void register_railroad(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("tolv_railroad", [&layer](script::ModuleLoad& load) {
    auto railroad = layer.adopt(std::make_shared<TolvRailroad>(layer));
    load.env.set("tolv_railroad", script::Value(script::ObjectRef(railroad)));
    // Without a game controller at load time the object is still made and set in the environment,
    // but is not added as a listener.
    if (layer.has_game_controller()) layer.game_controller().add_listener(railroad);
    return script::Value();
  });
}

}  // namespace moravale::whale
