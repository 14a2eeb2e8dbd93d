/*
 * Turns scenario JSON into steps that drive one tutorial kit, and reads the kit's host settings.
 * Parsing checks the input and copies plain values into closures; the closures find the kit, its
 * characters and its widgets only when a step runs. The steps share one `ScenarioKit` stored among
 * the layer's globals, so a character made by one step can be used by later ones under the same
 * name. Calls that touch widgets go through the UI's dispatch, while waits become script threads
 * that journal their result when they end.
 */
#include "sim/tutorial/tutorial_kit_scenario.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/script/table.h"
#include "sim/json_fields.h"
#include "sim/npc_world.h"
#include "sim/sim_layer.h"
#include "tutorial/kit.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

constexpr std::string_view kDriverGlobal = "scenario_tutorial_kit";

std::string num(double d) { return script::number_to_text(d); }

// The scenario's kit, as a stage holds it: its characters by name, the
// threads of its waits, and a permission gate that journals its writes.
class ScenarioKit final : public script::Object, public tutorial::KitContext {
 public:
  // The journal is kept by reference and has to outlive this object.
  ScenarioKit(core::Layer& layer, Journal& journal) : kit(layer), journal_(journal) {}
  std::string_view class_name() const override { return "scenario_tutorial_kit"; }
  // The permission is written to the journal and not stored, so nothing in this class can be asked
  // later what was allowed.
  void set_allowed_npc(std::string_view type, bool allowed) override {
    journal_.add("kit gate allowed_npc " + std::string(type) + " = " +
                 (allowed ? "true" : "false"));
  }

  // Declared before the characters and threads, so it is destroyed after them.
  tutorial::Kit kit;
  // A value can be null: a create step stores its result even when the kit made nothing.
  std::map<std::string, std::shared_ptr<tutorial::ScriptedNpc>> npcs;
  // Handles are added by `start_wait` and stay here for the life of the object, also after their
  // wait has ended.
  std::vector<script::ThreadHandle> threads;

 private:
  Journal& journal_;
};

// Finds the shared kit or makes it on first use. Steps call this when they run, because parsing
// has no layer to look in. The global set here is what lets the next step find the same object
// instead of starting with an empty one.
ScenarioKit& scenario_kit(SimLayer& sim) {
  core::Layer& layer = sim.layer();
  if (auto found = layer.global_object<ScenarioKit>(kDriverGlobal)) return *found;
  auto made = layer.adopt(std::make_shared<ScenarioKit>(layer, sim.journal()));
  layer.globals().set(kDriverGlobal, script::Value(script::ObjectRef(made)));
  return *made;
}

// The kit's character named `name`, or null (journaled).
std::shared_ptr<tutorial::ScriptedNpc> npc_named(SimLayer& sim, const std::string& name) {
  ScenarioKit& k = scenario_kit(sim);
  auto it = k.npcs.find(name);
  // A name whose creation failed is treated like a name never used.
  if (it == k.npcs.end() || !it->second) {
    sim.journal().add("kit -> no character " + name);
    return nullptr;
  }
  return it->second;
}

// Runs a kit wait as a thread of the scenario's kit; its end is journaled.
void start_wait(SimLayer& sim, script::Task<bool> wait, std::string what) {
  Journal& journal = sim.journal();
  // The lambda captures nothing on purpose: a coroutine keeps its parameters in its own frame, but
  // captures would live in `root`, which is gone once `start_wait` returns. The task and the name
  // are therefore passed by value. The journal stays a reference and must outlive the thread.
  auto root = [](script::Task<bool> t, Journal& j, std::string name) -> script::Task<> {
    const bool result = co_await std::move(t);
    j.add("kit " + name + " -> " + (result ? "true" : "false"));
  };
  scenario_kit(sim).threads.push_back(
      sim.host().scripting_server().start_thread(root(std::move(wait), journal, std::move(what))));
}

// An empty array is accepted and gives an empty path. A bad point is reported under its own index,
// not under the whole array.
std::vector<host::Point> points(const json& v, const std::string& path) {
  if (!v.is_array()) fail(path + " must be an array of points");
  std::vector<host::Point> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(point_of_json(v[i], element(path, i)));
  return out;
}

std::string point_text(const host::Point& p) { return num(p.x) + "," + num(p.y); }

// Returns a reference into the scenario's JSON, so callers convert it while parsing and do not
// keep it in a step. A missing key gives a message such as "steps[0].point is required".
const json& required(const Fields& f, std::string_view key) {
  const json* v = f.find(key);
  if (!v) fail(f.path(key) + " is required");
  return *v;
}

// The operation is the value of the step's own key, as in "kit_cursor": "pointing". The key must
// be present, because `at` throws the JSON library's own exception and not a scenario error.
std::string op_of(const json& j, const std::string& path, std::string_view kind) {
  return string(j.at(std::string(kind)), child(path, kind));
}

// --- host.tutorial_kit

void read_rect(const json& v, const std::string& path, TutorialKitConfig& c) {
  c.arrow_rect = rect_of_json(v, path);
}

void read_click_offset(const json& v, const std::string& path, TutorialKitConfig& c) {
  c.cursor_click_offset = point_of_json(v, path);
}

// Each entry overwrites a rect already held under the same key and leaves the other keys alone.
// The keys are what `get_screen_rect` looks up: a record's id, a character's type or an object's
// name.
void read_screen_rects(const json& v, const std::string& path, TutorialKitConfig& c) {
  require_object(v, path);
  for (const auto& [key, r] : v.items()) {
    c.screen_rects[key] = rect_of_json(r, child(path, key));
  }
}

// Names are added to those already in the set; nothing is removed.
void read_unbuildable(const json& v, const std::string& path, TutorialKitConfig& c) {
  for (const std::string& s : string_set(v, path)) c.unbuildable_layouts.insert(s);
}

// A key outside this table is an error. The two durations may be zero but not negative, and a
// `visit_room_loader_ms` of 0 means that a room visit shows no loading screen.
constexpr Binding<TutorialKitConfig> kKitKeys[] = {
    {"unbuildable_layouts", read_unbuildable},
    {"arrow_rect", read_rect},
    {"cursor_click_offset", read_click_offset},
    {"cursor_animation_seconds", not_negative<&TutorialKitConfig::cursor_animation_seconds>},
    {"screen_rects", read_screen_rects},
    {"field", member<&TutorialKitConfig::field>},
    {"visit_room_loader_ms", at_least<0, &TutorialKitConfig::visit_room_loader_ms>},
};

constexpr HostKey kHostKeys[] = {
    {"tutorial_kit", section<kKitKeys, &HostConfig::tutorial_kit>},
};

// --- The steps.

Step parse_kit_cursor(const json& j, const std::string& path) {
  const std::string op = op_of(j, path, "kit_cursor");
  // The list joins the keys of all cursor operations, so `time` on a `get` step passes the check
  // and is ignored. Only a key that no operation uses is refused.
  const Fields f(j, path, {"kit_cursor", "point", "item", "field", "path1", "path2", "time"});
  const std::string text = "kit_cursor " + op;
  if (op == "get" || op == "stop_and_hide" || op == "destroy") {
    return Step{
        "kit_cursor", text, [op](SimLayer& sim) {
          tutorial::Kit& kit = scenario_kit(sim).kit;
          // The inner closure captures locals by reference, so it relies on dispatch running it
          // before the step returns. The other dispatched steps rely on this too.
          sim.host().ui().dispatch([&] {
            if (op == "get") {
              sim.journal().add(kit.get_cursor() ? "kit cursor -> built" : "kit cursor -> nothing");
            } else if (op == "stop_and_hide") {
              kit.stop_and_hide_cursor(kit.cursor().find_cursor());
            } else {
              kit.destroy_cursor();
            }
          });
        }};
  }
  if (op == "pointing") {
    const host::Point p = point_of_json(required(f, "point"), f.path("point"));
    return Step{
        "kit_cursor", text + " " + point_text(p), [p](SimLayer& sim) {
          sim.host().ui().dispatch([&] { scenario_kit(sim).kit.animate_cursor_pointing(p); });
        }};
  }
  if (op == "tap_and_put") {
    const host::Point item = point_of_json(required(f, "item"), f.path("item"));
    const host::Point field = point_of_json(required(f, "field"), f.path("field"));
    return Step{
        "kit_cursor", text + " " + point_text(item) + " " + point_text(field),
        [item, field](SimLayer& sim) {
          sim.host().ui().dispatch([&] { scenario_kit(sim).kit.animate_tap_and_put(item, field); });
        }};
  }
  if (op == "items") {
    tutorial::ItemsAnimation base;
    base.cursor_path1 = points(required(f, "path1"), f.path("path1"));
    base.cursor_path2 = points(required(f, "path2"), f.path("path2"));
    // Without `time` the default from `ItemsAnimation` stays in force.
    if (const json* t = f.find("time")) base.time = number(*t, f.path("time"));
    return Step{"kit_cursor", text, [base](SimLayer& sim) {
                  tutorial::Kit& kit = scenario_kit(sim).kit;
                  sim.host().ui().dispatch([&] {
                    // The parsed animation is copied on each run and the cursor filled in then,
                    // since no widget exists while parsing. The captured base stays unchanged, so
                    // the step can run again.
                    tutorial::ItemsAnimation config = base;
                    config.cursor = kit.get_cursor();
                    kit.make_cursor_animation_on_items(config);
                  });
                }};
  }
  fail(child(path, "kit_cursor") +
       " must be get, pointing, tap_and_put, items, stop_and_hide or destroy");
}

Step parse_kit_arrow(const json& j, const std::string& path) {
  const std::string op = op_of(j, path, "kit_arrow");
  const Fields f(j, path, {"kit_arrow", "point", "p1", "p2", "angle", "object"});
  const std::string text = "kit_arrow " + op;
  if (op == "point_to" || op == "animate_pointing") {
    const host::Point p = point_of_json(required(f, "point"), f.path("point"));
    return Step{"kit_arrow", text + " " + point_text(p), [op, p](SimLayer& sim) {
                  tutorial::Kit& kit = scenario_kit(sim).kit;
                  sim.host().ui().dispatch([&] {
                    if (op == "point_to") {
                      kit.get_arrow().point_to(p);
                    } else {
                      kit.animate_arrow_pointing(&kit.get_arrow(), p);
                    }
                  });
                }};
  }
  // The fields are read in order, so the first one missing is the one reported: with both points
  // given and no angle, the error names `angle`.
  if (op == "custom") {
    const host::Point p1 = point_of_json(required(f, "p1"), f.path("p1"));
    const host::Point p2 = point_of_json(required(f, "p2"), f.path("p2"));
    const double angle = number(required(f, "angle"), f.path("angle"));
    return Step{"kit_arrow", text + " " + point_text(p1) + " " + point_text(p2) + " " + num(angle),
                [p1, p2, angle](SimLayer& sim) {
                  sim.host().ui().dispatch(
                      [&] { scenario_kit(sim).kit.play_custom_arrow_animation(p1, p2, angle); });
                }};
  }
  if (op == "point_to_object") {
    const std::string id = string(required(f, "object"), f.path("object"));
    return Step{"kit_arrow", text + " " + id, [id](SimLayer& sim) {
                  // A table holding just an `id` is enough, because the host's `get_screen_rect`
                  // keys tables by that field. The id "barn_1" thus matches a rect configured
                  // under "barn_1".
                  auto record = script::Table::make();
                  record->set("id", script::Value(id));
                  sim.host().ui().dispatch(
                      [&] { scenario_kit(sim).kit.point_to_object(script::Value(record)); });
                }};
  }
  if (op == "stop_and_hide" || op == "raise" || op == "hide" || op == "show" || op == "destroy") {
    return Step{"kit_arrow", text, [op](SimLayer& sim) {
                  tutorial::Kit& kit = scenario_kit(sim).kit;
                  // This can be null when there is no arrow. Hide, show and destroy then do
                  // nothing, while the other two hand the pointer to the kit as it is.
                  tutorial::Arrow* arrow = kit.get_arrow_nocreate();
                  sim.host().ui().dispatch([&] {
                    if (op == "stop_and_hide") kit.stop_and_hide_arrow(arrow);
                    if (op == "raise") kit.arrow_raise(arrow);
                    if (op == "hide" && arrow) arrow->hide();
                    if (op == "show" && arrow) arrow->show();
                    if (op == "destroy" && arrow) arrow->destroy();
                  });
                }};
  }
  fail(child(path, "kit_arrow") +
       " must be point_to, animate_pointing, custom, point_to_object, stop_and_hide, raise, hide, "
       "show or destroy");
}

Step parse_kit_npc(const json& j, const std::string& path) {
  const std::string op = op_of(j, path, "kit_npc");
  const Fields f(j, path,
                 {"kit_npc", "name", "type", "actions", "action", "gate", "count", "image"});
  // Every character operation needs a name, and it is read before the operation is checked, so a
  // missing name is reported ahead of an unknown operation.
  const std::string name = string(required(f, "name"), f.path("name"));
  const std::string text = "kit_npc " + op + " " + name;
  if (op == "create") {
    const std::string type = string(required(f, "type"), f.path("type"));
    const json& actions = required(f, "actions");
    // An empty object is accepted, but an empty array is refused at parse time, before any step
    // runs.
    if (!actions.is_object()) fail(f.path("actions") + " must be an object");
    const script::Value data = payload(actions, f.path("actions"));
    return Step{
        "kit_npc", text + " " + type, [name, type, data](SimLayer& sim) {
          ScenarioKit& k = scenario_kit(sim);
          sim.host().ui().dispatch([&] {
            auto npc = k.kit.create_npc({type, name, data.as_table()});
            sim.journal().add("kit create_npc " + type + (npc ? " -> made" : " -> nothing"));
            // The result is stored even when null, replacing what the name held before. An earlier
            // character is only released from the map here; `destroy` is not called on it.
            k.npcs[name] = npc;
          });
        }};
  }
  if (op == "action") {
    const std::string action = string(required(f, "action"), f.path("action"));
    return Step{"kit_npc", text + " " + action, [name, action](SimLayer& sim) {
                  auto npc = npc_named(sim, name);
                  if (!npc) return;
                  Journal& journal = sim.journal();
                  sim.host().ui().dispatch([&] {
                    // The callback may run after this step has ended, so it owns copies of the
                    // name and the action and refers only to the journal.
                    npc->do_action(action, [&journal, name, action] {
                      journal.add("kit " + name + " " + action + " done");
                    });
                  });
                }};
  }
  if (op == "wait_click" || op == "wait_click_with_bubble") {
    bool gate = false;
    f.get("gate", gate);
    return Step{"kit_npc", text + (gate ? " gate" : ""), [op, name, gate](SimLayer& sim) {
                  auto npc = npc_named(sim, name);
                  if (!npc) return;
                  // With the gate on, the wait is given the scenario's kit as its context, so its
                  // permission writes show up in the journal. Otherwise it gets null.
                  tutorial::KitContext* ctx = gate ? &scenario_kit(sim) : nullptr;
                  // The step only starts the wait and returns. The result comes later as a line
                  // such as "kit wait_click g -> true".
                  start_wait(sim,
                             op == "wait_click" ? npc->wait_click(ctx)
                                                : npc->wait_click_with_bubble(ctx, {}),
                             op + " " + name);
                }};
  }
  if (op == "moving_for_wait") {
    int count = 1;
    // The last argument is the lower bound: 0 is refused at parse time, and a missing count means
    // 1.
    f.get("count", count, 1);
    std::string image;
    f.get("image", image);
    return Step{"kit_npc", text + " " + std::to_string(count), [name, count, image](SimLayer& sim) {
                  auto npc = npc_named(sim, name);
                  if (!npc) return;
                  sim.host().ui().dispatch([&] { npc->moving_for_wait(count, image); });
                }};
  }
  if (op == "destroy") {
    return Step{"kit_npc", text, [name](SimLayer& sim) {
                  auto npc = npc_named(sim, name);
                  if (!npc) return;
                  sim.host().ui().dispatch([&] { npc->destroy(); });
                  // The name is erased after the character is destroyed, so later steps report it
                  // as unknown. The local pointer keeps the character alive until the step ends.
                  scenario_kit(sim).npcs.erase(name);
                }};
  }
  fail(child(path, "kit_npc") +
       " must be create, action, wait_click, wait_click_with_bubble, moving_for_wait or destroy");
}

Step parse_kit_dialog(const json& j, const std::string& path) {
  const std::string op = op_of(j, path, "kit_dialog");
  // Close has its own key list, so a key meant for show, such as `title`, is an error here.
  if (op == "close") {
    const Fields f(j, path, {"kit_dialog", "force"});
    bool force = false;
    f.get("force", force);
    return Step{
        "kit_dialog", std::string("kit_dialog close") + (force ? " force" : ""),
        [force](SimLayer& sim) {
          sim.host().ui().dispatch([&] { scenario_kit(sim).kit.close_ext_npc_dialog(force); });
        }};
  }
  // The operation is checked before the keys, so a misspelt operation is reported as such and not
  // as an unknown key.
  if (op != "show") fail(child(path, "kit_dialog") + " must be show or close");
  const Fields f(j, path,
                 {"kit_dialog", "npc", "npc_type", "npc_model", "title", "text", "button_text",
                  "content", "next_button", "button_caption", "add_close_btn"});
  tutorial::ExtNpcDialogConfig base;
  std::optional<std::string> npc;
  f.get("npc", npc);
  f.get("npc_type", base.npc_type);
  f.get("npc_model", base.npc_model);
  f.get("title", base.title);
  f.get("text", base.text);
  f.get("button_text", base.button_text);
  f.get("content", base.content);
  f.get("next_button", base.next_button);
  f.get("button_caption", base.button_caption);
  f.get("add_close_btn", base.add_close_btn);
  std::string text = "kit_dialog show";
  if (base.text) text += " \"" + *base.text + "\"";
  return Step{"kit_dialog", text, [base, npc](SimLayer& sim) {
                tutorial::ExtNpcDialogConfig config = base;
                // A name that is not known is journaled and leaves the character null, but the
                // dialog is still requested.
                if (npc) config.dlg_npc = npc_named(sim, *npc);
                Journal& journal = sim.journal();
                sim.host().ui().dispatch([&] {
                  auto widget = scenario_kit(sim).kit.show_ext_npc_dialog(config);
                  // "nothing" stands for no widget at all; a widget without a tag gives an empty
                  // tag.
                  const std::string tag = widget ? widget->tag().value_or("") : "nothing";
                  journal.add("kit show_ext_npc_dialog -> " + tag);
                  // The stage's next step, bound to the widget the dialog answers.
                  if (widget) {
                    widget->set("action",
                                script::Value(script::Function([&journal, tag](script::Args) {
                                  journal.add("kit next on " + tag);
                                  return script::Value();
                                })));
                  }
                });
              }};
}

Step parse_kit_camera(const json& j, const std::string& path) {
  const std::string op = op_of(j, path, "kit_camera");
  const Fields f(j, path, {"kit_camera", "position", "validate", "phi", "zoom_ratio"});
  if (op == "set_target" || op == "set_target2") {
    const json& v = required(f, "position");
    const std::string p = f.path("position");
    // The size is checked before indexing, because reading past the end of a constant JSON array
    // is undefined. Two or four numbers are refused alike.
    if (!v.is_array() || v.size() != 3) fail(p + " must be an array of three numbers");
    const host::FieldPosition position{number(v[0], element(p, 0)), number(v[1], element(p, 1)),
                                       number(v[2], element(p, 2))};
    bool validate = false;
    f.get("validate", validate);
    return Step{"kit_camera", "kit_camera " + op, [op, position, validate](SimLayer& sim) {
                  // A camera is made anew on each run, and the call goes to it directly instead of
                  // through the UI's dispatch.
                  tutorial::KitCamera camera = scenario_kit(sim).kit.create_camera();
                  if (op == "set_target") {
                    camera.set_target(position);
                  } else {
                    camera.set_target2(position, validate);
                  }
                }};
  }
  if (op == "set_args") {
    const double phi = number(required(f, "phi"), f.path("phi"));
    const double ratio = number(required(f, "zoom_ratio"), f.path("zoom_ratio"));
    return Step{"kit_camera", "kit_camera set_args " + num(phi) + " " + num(ratio),
                [phi, ratio](SimLayer& sim) {
                  scenario_kit(sim).kit.create_camera().set_args(phi, ratio);
                }};
  }
  fail(child(path, "kit_camera") + " must be set_target, set_target2 or set_args");
}

Step parse_kit_check_room(const json& j, const std::string& path) {
  const Fields f(j, path, {"kit_check_room"});
  const double room = number(j.at("kit_check_room"), f.path("kit_check_room"));
  return Step{"kit_check_room", "kit_check_room " + num(room), [room](SimLayer& sim) {
                // The check runs as a thread like the click waits, so its answer may be journaled
                // after later steps have started.
                start_wait(sim, scenario_kit(sim).kit.check_room(room), "check_room " + num(room));
              }};
}

Step parse_tap_kit_npc(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_kit_npc"});
  const std::string name = string(j.at("tap_kit_npc"), f.path("tap_kit_npc"));
  return Step{
      "tap_kit_npc", "tap_kit_npc " + name, [name](SimLayer& sim) {
        auto npc = npc_named(sim, name);
        // Two cases end in "nothing to tap": no such character, which `npc_named` has already
        // journaled in a line of its own, and a character whose object is not a `SimNpcObject`.
        auto object = npc ? std::dynamic_pointer_cast<SimNpcObject>(npc->object()) : nullptr;
        if (!object) {
          sim.journal().add("tap_kit_npc " + name + " -> nothing to tap");
          return;
        }
        bool tapped = false;
        // `tapped` is set inside the dispatched call and read right after it. If the call were put
        // off, the step would report a missing callback although the tap still came.
        sim.host().ui().dispatch([&] { tapped = object->tap(); });
        sim.journal().add("tap_kit_npc " + name + (tapped ? " -> tapped" : " -> no tap callback"));
      }};
}

// Ties each step key to its parser. A parser reads its operation or value from the key it is
// listed under, so the two names must agree.
constexpr StepKind kSteps[] = {
    {"kit_cursor", parse_kit_cursor},   {"kit_arrow", parse_kit_arrow},
    {"kit_npc", parse_kit_npc},         {"kit_dialog", parse_kit_dialog},
    {"kit_camera", parse_kit_camera},   {"kit_check_room", parse_kit_check_room},
    {"tap_kit_npc", parse_tap_kit_npc},
};

}  // namespace

// Both tables have static storage, so the result may go on referring to them after the return.
ScenarioKinds tutorial_kit_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
