/*
 * Carries a tutorial tap to the boatman through three stages in order: his object must exist, the
 * fader must pass the point, and the gate must allow him; only then does his tap handler run.
 */
#include "sim/boatman/boatman_tutorial_tap.h"

#include <memory>

#include "host/script/table.h"
#include "host/script/value.h"
#include "sim/boatman/boatman_host.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_input.h"

namespace moravale::sim {

namespace {
constexpr std::string_view kWhat = "tutorial_tap_boatman";
}

void tutorial_tap_boatman(SimLayer& sim) {
  const std::string what(kWhat);
  const std::shared_ptr<SimBoatmanObject> boatman = sim.host().sim_boatman().object();
  if (!boatman) {
    sim.journal().add("input refused " + what + ": no boatman on the field");
    return;
  }
  const host::Rect r = boatman->get_screen_rect();
  // The tested point is the middle of the rect: x 100 with width 40 gives 120.
  if (!fader_lets_through(sim, {r.x + r.w / 2, r.y + r.h / 2}, what)) return;
  auto record = script::Table::make();
  record->set("name", script::Value(boatman->name()));
  const script::Value value{record};
  bool allowed = true;
  // allowed is set through a reference and read right after, so dispatch has to run the lambda
  // before it returns.
  sim.host().ui().dispatch([&] { allowed = gate_allows_interactive(sim, value, what); });
  if (allowed) sim.host().sim_boatman().tap();
}

Step parse_tutorial_tap_boatman_step(const nlohmann::json& j, const std::string& path) {
  const json_fields::Fields f(j, path, {"tutorial_tap_boatman"});
  json_fields::boolean(j.at("tutorial_tap_boatman"), f.path("tutorial_tap_boatman"));
  return Step{"tutorial_tap_boatman", std::string(kWhat),
              [](SimLayer& sim) { tutorial_tap_boatman(sim); }};
}

}  // namespace moravale::sim
