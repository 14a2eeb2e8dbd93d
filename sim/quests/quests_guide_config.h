// What the simulated host is set up with for the task guide's carousel and
// the advisor: the carousel's cell size, and the advisor's object (whether
// its class exists, which animations its model has, how long one plays).
#pragma once

#include <string>
#include <vector>

namespace moravale::sim {

struct QuestsGuideConfig {
  // The width of one carousel cell and the gap the list keeps between two.
  double cell_width = 200;
  double cell_spacing = 5;
  // Set by the scenario's `host.advisor` section: without it the host has
  // no advisor class, so runs without it see nothing of him.
  bool advisor_class = false;
  // The animations the advisor's "main" model has.
  std::vector<std::string> advisor_animations = {"idle_2", "knock",         "done",  "attention",
                                                 "fun",    "hack_n_slaqsh", "dance", "coconut"};
  // How long a non-looping animation plays, in ms.
  double animation_ms = 1000;
  // Where the advisor's object is seen on the field.
  std::vector<double> world_position = {-2.15, 9.1, 0};
};

}  // namespace moravale::sim
