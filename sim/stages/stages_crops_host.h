// The simulated host's consequences of the player's crop tools and site
// puts: a tool dragged out of the open tool bubble over plots works each plot
// the tutorial's gate lets it work and fires the plot's quest event; a put on
// a building site fires "<site>:put" and moves the site on. The gate is
// asked as in tutorial mode (sim/tutorial_input.h); a refusal is journaled and
// changes nothing. The fader does not stop them: a drag starts in the tool
// bubble, above it, and a put is the buy tool's.
#pragma once

#include <string>
#include <vector>

namespace moravale::sim {

class SimLayer;

// The tool that harvests; every other tool is a seed that sows.
inline constexpr std::string_view kSickle = "sickle";

// The player drags `tool` out of the open tool bubble over the plots `ids`
// in order. The host asks the gate for the bubble's element
// "multi_button#<tool>" once and, for each plot, for `action_pick` (the
// sickle, ripe plots: state 1 becomes 3, "farm_plot:pick") or `action_put`
// (a seed, empty plots: state 3 becomes 2, one seed less in the silo,
// "farm_plot:put"). "bubble:move_tool" and "bubble:move_tool_end" frame the
// drag; the bubble closes as the tool leaves it.
void drag_tool_over_plots(SimLayer& sim, const std::string& tool, const std::vector<double>& ids);

// The player puts the building material on the site `id` (state 0): with
// the gate's `action_put` the site fires "<site type>:put" and then waits for
// its completion (state 2), or becomes its building when its object info
// has `auto_complete_build`.
void put_on_site(SimLayer& sim, double id);

}  // namespace moravale::sim
