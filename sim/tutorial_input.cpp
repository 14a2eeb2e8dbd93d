/*
 * Lets a scenario wait for a condition and decides whether a tap gets past the fader and the
 * tutorial's gate. read_until turns JSON into a condition, and tick_until ticks the layer until
 * until_holds agrees or the limit is reached. The tap checks answer true to go on and journal
 * their own refusals, so a caller has only to stop on false. Nothing is stored here between calls;
 * the state is in the SimLayer handed in.
 */
#include "sim/tutorial_input.h"

#include <memory>

#include "core/services/tutorial.h"
#include "host/script/error.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "sim/field_objects.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_fader.h"
#include "sim/ui.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

std::string num(double d) { return script::number_to_text(d); }

void refuse(SimLayer& sim, const std::string& what, std::string_view reason) {
  sim.journal().add("input refused " + what + ": " + std::string(reason));
}

// The tutorial processor while a run is active; null otherwise.
std::shared_ptr<services::Tutorial> active_tutorial(SimLayer& sim) {
  // Null at any step (no globals, no get_tutorial function, a result of another type, an inactive
  // tutorial) makes the gates below allow the input.
  const script::EnvRef globals = sim.host().scripting().globals();
  if (!globals) return nullptr;
  const script::Function get = globals->get("get_tutorial").as_function();
  if (!get) return nullptr;
  auto tutorial = script::object_as<services::Tutorial>(get());
  return tutorial && tutorial->is_active() ? tutorial : nullptr;
}

bool widget_shown(SimLayer& sim, std::string_view tag) {
  for (const auto& root : {sim.host().ui().desktop(), sim.host().ui().top_desktop()}) {
    if (!root) continue;
    const std::shared_ptr<SimWidget> w = root->find_existing(tag);
    // Only an explicit false hides the widget; a "visible" that is no boolean counts as shown. The
    // flags of its ancestors are not read, and the search makes no widget.
    if (w && !w->destroyed() && w->get("visible").as_bool() != false) return true;
  }
  return false;
}

}  // namespace

UntilCondition read_until(const json& v, const std::string& path) {
  const Fields f(v, path, {"journal", "shown", "gone", "quest", "state", "progress"});
  UntilCondition u;
  // The first key present decides, in the order journal, shown, gone, quest. "state" and
  // "progress" are read only along with "quest".
  if (const json* t = f.find("journal")) {
    u.kind = UntilCondition::Kind::journal;
    u.text = string(*t, f.path("journal"));
  } else if (const json* s = f.find("shown")) {
    u.kind = UntilCondition::Kind::shown;
    u.text = string(*s, f.path("shown"));
  } else if (const json* g = f.find("gone")) {
    u.kind = UntilCondition::Kind::gone;
    u.text = string(*g, f.path("gone"));
  } else if (const json* q = f.find("quest")) {
    u.quest = number(*q, f.path("quest"));
    // A bare {"quest": 12} waits for completion. {"quest": 12, "state": "progress", "progress": 3}
    // waits until the total progress is 3 or more.
    std::string state = "completed";
    f.get("state", state);
    if (state == "active") {
      u.kind = UntilCondition::Kind::quest_active;
    } else if (state == "completed") {
      u.kind = UntilCondition::Kind::quest_completed;
    } else if (state == "progress") {
      u.kind = UntilCondition::Kind::quest_progress;
      f.get("progress", u.progress);
    } else {
      fail(f.path("state") + ": unknown quest state '" + state + "'");
    }
  } else {
    fail(path + " needs 'journal', 'shown', 'gone' or 'quest'");
  }
  return u;
}

std::string describe_until(const UntilCondition& u) {
  switch (u.kind) {
    case UntilCondition::Kind::journal:
      return "journal \"" + u.text + "\"";
    case UntilCondition::Kind::shown:
      return "shown " + u.text;
    case UntilCondition::Kind::gone:
      return "gone " + u.text;
    case UntilCondition::Kind::quest_active:
      return "quest " + num(u.quest) + " active";
    case UntilCondition::Kind::quest_completed:
      return "quest " + num(u.quest) + " completed";
    case UntilCondition::Kind::quest_progress:
      return "quest " + num(u.quest) + " progress " + num(u.progress);
  }
  return {};
}

bool until_holds(SimLayer& sim, const UntilCondition& u) {
  const auto& quests = sim.host().host_config().tutorial.quests;
  const auto quest = quests.find(u.quest);
  switch (u.kind) {
    case UntilCondition::Kind::journal:
      // Does not look at u.text: the journal answers for the text it was told to watch, so whoever
      // calls this directly must set the watch first, as tick_until does.
      return sim.journal().seen();
    case UntilCondition::Kind::shown:
      return widget_shown(sim, u.text);
    case UntilCondition::Kind::gone:
      return !widget_shown(sim, u.text);
    case UntilCondition::Kind::quest_active:
      return quest != quests.end() && quest->second.active;
    case UntilCondition::Kind::quest_completed:
      return quest != quests.end() && quest->second.completed;
    case UntilCondition::Kind::quest_progress:
      // A quest without a total counts as 0, so a wait for progress 0 holds for any known quest.
      // An unknown quest meets none of the three quest conditions.
      return quest != quests.end() && quest->second.total_progress.value_or(0) >= u.progress;
  }
  return false;
}

void tick_until(SimLayer& sim, const UntilCondition& until, int max_ticks) {
  if (until.kind == UntilCondition::Kind::journal) sim.journal().watch(until.text);
  int ticks = 0;
  while (!until_holds(sim, until)) {
    // Tested after the condition, so the last tick still gets its check: max_ticks 3 means up to
    // three ticks and four checks, and max_ticks 0 only the check at the start.
    if (ticks == max_ticks) {
      // Both ways out of the loop make this call, so the watch set above does not outlast the
      // wait.
      sim.journal().watch({});
      // The run fails as a layer error does: the journal ends with it.
      throw script::ScriptError("tick_until " + describe_until(until) + " did not hold within " +
                                num(max_ticks) + " ticks");
    }
    sim.tick();
    ++ticks;
  }
  sim.journal().watch({});
  sim.journal().add("tick_until held after " + num(ticks) + " ticks");
}

bool fader_lets_through(SimLayer& sim, const host::Point& point, const std::string& what) {
  const std::shared_ptr<SimWidget> top = sim.host().ui().top_desktop();
  if (!top) return true;
  std::shared_ptr<SimTutorialFader> fader;
  for (const auto& f : faders_under(*top)) {
    // Each shown fader replaces the one before, so the last in the order of faders_under decides
    // alone.
    if (!f->destroyed() && f->get("visible").as_bool() != false) fader = f;
  }
  if (!fader) return true;
  if (fader->get("block_all").truthy()) {
    refuse(sim, what, "the fader blocks all input");
    return false;
  }
  // Asked after block_all, which wins over a focus on the field, and before tap(), so a fader
  // focused on the field never sees the tap.
  if (fader->focus_on_field()) return true;
  // Not a mere question: the fader handles the tap here, and true means it consumed it. Call this
  // function once per tap.
  if (fader->tap(point)) {
    refuse(sim, what, "the fader took the tap");
    return false;
  }
  return true;
}

// Like the two gates below, allows silently when no tutorial is active and journals only a
// refusal. The tutorial's code runs inside the call, so tap_interactive_object wraps it in
// dispatch.
bool gate_allows_interactive(SimLayer& sim, const script::Value& object, const std::string& what) {
  const auto tutorial = active_tutorial(sim);
  if (!tutorial || tutorial->is_interactive_object_allowed(object)) return true;
  refuse(sim, what, "is_interactive_object_allowed false");
  return false;
}

bool gate_allows_action(SimLayer& sim, const script::Value& object, host::kel::kel_action action,
                        const std::string& what) {
  const auto tutorial = active_tutorial(sim);
  if (!tutorial || tutorial->is_action_allowed(object, action)) return true;
  refuse(sim, what, "is_action_allowed false");
  return false;
}

bool gate_allows_bubble_element(SimLayer& sim, std::string_view tag, std::string_view object_type,
                                const std::string& what) {
  const auto tutorial = active_tutorial(sim);
  if (!tutorial || tutorial->is_bubble_element_allowed(tag, object_type)) return true;
  refuse(sim, what, "is_bubble_element_allowed false");
  return false;
}

void tap_interactive_object(SimLayer& sim, const std::string& name) {
  const std::string what = "tap_object " + name;
  auto object = std::dynamic_pointer_cast<SimInteractiveObject>(
      sim.host().field_native().find_interactive_object(name));
  // A missing object is journaled as a refusal, not thrown, so the scenario goes on.
  if (!object) {
    refuse(sim, what, "no such object on the field");
    return;
  }
  // The fader judges screen points, so the object's world position is converted before it is
  // asked.
  const host::Point at = sim.host().world().scene_view.world_to_screen(
      {object->transform().x(), object->transform().y()}, 1);
  if (!fader_lets_through(sim, at, what)) return;
  // The host asks about an interactive object by its record.
  auto record = script::Table::make();
  record->set("name", script::Value(object->name()));
  const script::Value value{record};
  bool allowed = true;
  sim.host().ui().dispatch([&] { allowed = gate_allows_interactive(sim, value, what); });
  // Runs after the dispatch has returned, so the click callback does not run nested in the gate's
  // question.
  if (allowed) object->click();
}

}  // namespace moravale::sim
