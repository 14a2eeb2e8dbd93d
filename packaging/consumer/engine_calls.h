// One call an engine makes into the layer per subsystem, written against the
// installed package alone, each answer checked. scripts/check-package builds
// it against a fresh install (so a call that drops out of the installed
// surface fails there); the simulated host's tests run it on a started
// layer (sim/engine_calls_test.cpp), where each answer is known.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/boatman.h"
#include "host/game_state.h"

namespace moravale::consumer {

// One call and what came of it: "" when the answer was the expected one,
// otherwise what was wrong.
struct CallResult {
  std::string call;
  std::string fault;
};

// The calls, in this order: a loading task (the go-home task on the own
// farm), the local command registry (a command no handler takes), the
// script factory registry (the development factory), the client field
// objects and the factory fader, the whale's swim-in, the boatman's position
// through his scripting link, a top-ratings wait, the tutorial's
// `need_hold`, and a dialog by name. `layer` has been started (`init`,
// `vedurira_zirizev`) on the player's own farm; `state` is the host's game
// state for local commands; `boatman_link` what the layer handed to the
// boatman's object with `set_scripting` (he stands on the field).
std::vector<CallResult> make_engine_calls(
    core::Layer& layer, host::GameState& state,
    const std::shared_ptr<host::BoatmanScripting>& boatman_link);

}  // namespace moravale::consumer
