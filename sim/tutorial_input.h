// Input as a host routes it in tutorial mode, and the scenario's waits for
// what the stages do. A tap meets the newest shown fader first: its
// `block_all` refuses it, a fader whose focus is the field lets it through
// to the field, else the fader's script takes it (consumed) or lets it
// through (inside the hole); then, while the tutorial is active, the gate
// is asked (`is_interactive_object_allowed`, `is_action_allowed`,
// `is_bubble_element_allowed`). A refused tap is journaled ("input refused
// <what>: <reason>") and does nothing.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/enums.h"
#include "host/geometry.h"
#include "host/script/value.h"

namespace moravale::sim {

class SimLayer;

// What `tick_until` waits for.
struct UntilCondition {
  enum class Kind { journal, shown, gone, quest_active, quest_completed, quest_progress };
  Kind kind = Kind::journal;
  std::string text;
  double quest = 0;
  double progress = 0;
};
UntilCondition read_until(const nlohmann::json& v, const std::string& path);
std::string describe_until(const UntilCondition& until);
bool until_holds(SimLayer& sim, const UntilCondition& until);
// Ticks until the condition holds (checked before each tick); after
// `max_ticks` ticks without it the run fails (a ScriptError, as the layer's).
void tick_until(SimLayer& sim, const UntilCondition& until, int max_ticks);

// The fader's verdict on a tap at `point`: true when the tap goes on.
bool fader_lets_through(SimLayer& sim, const host::Point& point, const std::string& what);
// The gate's verdict while the tutorial is active; true when it is not.
bool gate_allows_interactive(SimLayer& sim, const script::Value& object, const std::string& what);
bool gate_allows_action(SimLayer& sim, const script::Value& object, host::kel::kel_action action,
                        const std::string& what);
bool gate_allows_bubble_element(SimLayer& sim, std::string_view tag, std::string_view object_type,
                                const std::string& what);

// The player taps the interactive object named `name` (newest of that
// name): through the fader at its screen point, then the gate; its click
// callback runs when both let it.
void tap_interactive_object(SimLayer& sim, const std::string& name);

}  // namespace moravale::sim
