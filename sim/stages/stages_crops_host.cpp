/*
 * Plays out a dragged crop tool and a put on a building site against the simulated field. Both
 * entry points look the object up by id, turn down a wrong type or state with a journal line, ask
 * the tutorial's gate, look the object up again, write its new state and then fire the quest
 * event. The field list, the silo and the journal are reached through SimLayer, so a call sees
 * what the one before it left.
 */
#include "sim/stages/stages_crops_host.h"

#include <memory>
#include <optional>
#include <string>

#include "host/enums.h"
#include "host/tutorial_guide.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_guide_host.h"
#include "sim/tutorial_input.h"

namespace moravale::sim {
namespace {

using host::kel::kel_action;

constexpr std::string_view kPlotType = "farm_plot";
constexpr std::string_view kBuildsite = "_buildsite";
constexpr std::string_view kToolElement = "multi_button";
constexpr double kRipe = 1;
constexpr double kEmpty = 3;
constexpr double kGrowing = 2;
// The state a building stands in once its site is done.
constexpr double kBuilt = 2;

std::string num(double d) { return script::number_to_text(d); }

// Gives a pointer into the field's own list, so writes through it change the field, and altering
// the list can leave it dangling. Null when no object has the id.
FieldObjectDecl* find_object(SimLayer& sim, double id) {
  for (FieldObjectDecl& o : edit_field_objects(sim.host().host_config().npc.field_objects)) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

// The field's record of the object, as the gate is asked with it.
script::TableRef record_of(SimLayer& sim, const std::string& type, double id) {
  const script::TableRef list = sim.host().guide().get_field_objects(type);
  for (std::int64_t i = 1; list && i <= list->length(); ++i) {
    const script::TableRef r = list->get(i).as_table();
    if (r && r->get_number("id") == id) return r;
  }
  return nullptr;
}

// The gate's verdict, asked as the host asks it.
bool action_allowed(SimLayer& sim, const script::TableRef& record, kel_action action,
                    const std::string& what) {
  // The lambda writes to a local by reference, so dispatch must have run it by the time it
  // returns.
  bool allowed = true;
  sim.host().ui().dispatch(
      [&] { allowed = gate_allows_action(sim, script::Value(record), action, what); });
  return allowed;
}

void fire(SimLayer& sim, const std::string& event) {
  sim.host().ui().dispatch([&] { sim.host().framework().fire_quest_event(event, 1); });
}

}  // namespace

void drag_tool_over_plots(SimLayer& sim, const std::string& tool, const std::vector<double>& ids) {
  Journal& journal = sim.journal();
  SimTutorialGuide& guide = sim.host().guide();
  const std::string what = "drag " + tool;
  if (!sim.host().ui().top_desktop()->find_existing("tool_bubble")) {
    journal.add("input refused " + what + ": no tool bubble");
    return;
  }
  bool element = true;
  sim.host().ui().dispatch(
      [&] { element = gate_allows_bubble_element(sim, kToolElement, tool, what); });
  if (!element) return;
  const bool pick = tool == kSickle;
  const kel_action action = pick ? kel_action::action_pick : kel_action::action_put;
  // Reached only with the bubble open and its element allowed; from here both framing events fire
  // even when no plot gets worked.
  fire(sim, "bubble:move_tool");
  guide.close_bubble();
  // An id listed twice is judged afresh: the sickle over a ripe plot given as {1, 1} harvests it,
  // 1 to 3, then finds nothing to do in state 3.
  for (double id : ids) {
    const FieldObjectDecl* o = find_object(sim, id);
    if (!o || o->type_name != kPlotType) {
      journal.add("drag " + tool + " over " + num(id) + ": no plot");
      continue;
    }
    const double from = o->state;
    if (from != (pick ? kRipe : kEmpty)) {
      journal.add("drag " + tool + " over plot " + num(id) + ": nothing to do in state " +
                  num(from));
      continue;
    }
    if (!action_allowed(sim, record_of(sim, std::string(kPlotType), id), action,
                        what + " over plot " + num(id)))
      continue;
    if (!pick) {
      // A seed is taken only after the gate has agreed, so a refused plot costs nothing. The
      // contains check keeps operator[] from adding an entry for an unknown tool; a missing or
      // non-numeric count reads as 0.
      std::map<std::string, script::Value>& silo = sim.host().host_config().market.silo;
      const double seeds = silo.contains(tool) ? silo[tool].as_number().value_or(0) : 0;
      if (seeds <= 0) {
        journal.add("drag " + tool + " over plot " + num(id) + ": no " + tool + " left");
        continue;
      }
      silo[tool] = script::Value(seeds - 1);
    }
    // Changed after the questions: the pointer above may not outlive them.
    if (FieldObjectDecl* plot = find_object(sim, id)) plot->state = pick ? kEmpty : kGrowing;
    journal.add("drag " + tool + " over plot " + num(id) + ": " + (pick ? "harvested" : "sown") +
                ", state " + num(pick ? kEmpty : kGrowing));
    fire(sim, pick ? "farm_plot:pick" : "farm_plot:put");
  }
  fire(sim, "bubble:move_tool_end");
}

void put_on_site(SimLayer& sim, double id) {
  Journal& journal = sim.journal();
  const FieldObjectDecl* o = find_object(sim, id);
  if (!o || !o->type_name.ends_with(kBuildsite)) {
    journal.add("put on " + num(id) + ": no building site");
    return;
  }
  // A copy, because the type name in the list may be rewritten below while the journal and the
  // event still need the site's name.
  const std::string site = o->type_name;
  if (o->state != host::kel_object_state::state_wait_for_put) {
    journal.add("put on " + site + " " + num(id) + ": nothing to put in state " + num(o->state));
    return;
  }
  if (!action_allowed(sim, record_of(sim, site, id), kel_action::action_put,
                      "put on " + site + " " + num(id)))
    return;
  bool auto_complete = false;
  const auto& infos = sim.host().host_config().object_infos;
  // The info is filed under the site's type, such as barn_buildsite, not the building's. Without a
  // table there the site waits for completion.
  if (auto it = infos.find(site); it != infos.end()) {
    if (const script::TableRef info = it->second.as_table())
      auto_complete = info->get("auto_complete_build").truthy();
  }
  if (FieldObjectDecl* s = find_object(sim, id)) {
    if (auto_complete) {
      // Cuts the suffix off: barn_buildsite has 14 characters, less 10 leaves barn.
      s->type_name = site.substr(0, site.size() - kBuildsite.size());
      s->state = kBuilt;
      journal.add("put on " + site + " " + num(id) + ": becomes " + s->type_name);
    } else {
      s->state = host::kel_object_state::state_wait_for_complete_build;
      journal.add("put on " + site + " " + num(id) + ": waits for completion");
    }
  }
  fire(sim, site + ":put");
}

}  // namespace moravale::sim
