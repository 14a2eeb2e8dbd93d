/*
 * Turns a scenario's JSON into host configuration and runnable steps. The readers of the host keys
 * check a value and store it in the configuration. The step parsers check a step while the
 * scenario is read and return its kind, a describing text and a function. That function holds
 * copies of the parsed values and looks up the layer's objects only when it runs, so a step can
 * use what an earlier one loaded. Tables bind the key names to readers and parsers, and
 * runtime_scenario() hands them over together with the camera's part.
 */
#include "sim/runtime/runtime_scenario.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layer.h"
#include "core/services/client_objects.h"
#include "core/services/registries.h"
#include "sim/describe.h"
#include "sim/json_value.h"
#include "sim/runtime/camera_scenario.h"
#include "sim/runtime/loading_runner.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using nlohmann::json;
using namespace json_fields;

// --- The host keys.

void read_remote_resources_version(const json& v, const std::string& path, HostConfig& c) {
  // The version is kept as text: the number 12 and the string "12" give the same result, while 1.5
  // or true is refused.
  if (v.is_string()) {
    c.remote_resources_version = v.get<std::string>();
  } else if (v.is_number_integer()) {
    c.remote_resources_version = v.dump();
  } else {
    fail(path + " must be a string or an integer");
  }
}

void read_resource_types(const json& v, const std::string& path, RuntimeHostConfig& c) {
  require_object(v, path);
  for (const auto& [name, type] : v.items()) {
    const std::string t = string(type, child(path, name));
    // Checked here because type_named() takes any unknown name for a model, which would hide a
    // misspelling.
    if (t != "model" && t != "texture" && t != "sound") {
      fail(child(path, name) + " must be \"model\", \"texture\" or \"sound\"");
    }
    c.resource_types[name] = t;
  }
}

void read_sound_start_failures(const json& v, const std::string& path, RuntimeHostConfig& c) {
  require_object(v, path);
  for (const auto& [name, n] : v.items()) {
    // The value is held between 0 and kIntMax before it is narrowed to int.
    c.sound_start_failures[name] = static_cast<int>(integer(n, child(path, name), 0, kIntMax));
  }
}

void read_barn(const json& v, const std::string& path, RuntimeHostConfig& c) {
  require_object(v, path);
  // The minimum is 1 because the barn treats any entry as an item it has, whatever the count; an
  // item the barn lacks is left out, not listed as 0.
  for (const auto& [name, n] : v.items()) c.barn[name] = integer(n, child(path, name), 1, kIntMax);
}

// An attempt lasts at least one tick, while failures may be 0, in which case the first attempt
// succeeds.
constexpr Binding<BundleDownloadConfig> kBundleDownloadKeys[] = {
    {"ticks", at_least<1, &BundleDownloadConfig::ticks>},
    {"failures", at_least<0, &BundleDownloadConfig::failures>},
};

// Each row binds a key to the function that checks and stores its value: member for a plain field,
// at_least for a bounded integer, section for a nested object, and a reader from above where a
// value has rules of its own.
constexpr Binding<RuntimeHostConfig> kRuntimeKeys[] = {
    {"installed", member<&RuntimeHostConfig::installed>},
    {"textures_version", member<&RuntimeHostConfig::textures_version>},
    {"resource_preloader", member<&RuntimeHostConfig::resource_preloader>},
    {"resource_types", read_resource_types},
    {"missing_resources", member<&RuntimeHostConfig::missing_resources>},
    {"bundles_present", member<&RuntimeHostConfig::bundles_present>},
    {"bundle_download", section<kBundleDownloadKeys, &RuntimeHostConfig::bundle_download>},
    {"sound_start_failures", read_sound_start_failures},
    {"sounds_without_answer", member<&RuntimeHostConfig::sounds_without_answer>},
    {"missing_classes", member<&RuntimeHostConfig::missing_classes>},
    {"ranch_milestone_controller", member<&RuntimeHostConfig::ranch_milestone_controller>},
    {"host_messages", at_least<0, &RuntimeHostConfig::host_messages>},
    {"country_attrs", member<&RuntimeHostConfig::country_attrs>},
    {"barn", read_barn},
};

constexpr HostKey kHostKeys[] = {
    {"game_type", member<&HostConfig::game_type>},
    {"remote_resources_version", read_remote_resources_version},
    {"best_compression", member<&HostConfig::best_compression>},
    {"runtime", section<kRuntimeKeys, &HostConfig::runtime>},
};

// --- The steps: the host's calls into the layer's registries, loading and field objects.

Step parse_load_script(const json& j, const std::string& path) {
  // Fields gets every key the step may have. The step's own key is dereferenced without a test,
  // here and in most parsers below, which relies on a parser being called only for a step that
  // holds its key.
  const Fields f(j, path, {"load_script"});
  const std::string file = string(*f.find("load_script"), f.path("load_script"));
  return Step{"load_script", "load_script " + file, [file](SimLayer& sim) {
                sim.host().ui().dispatch([&] { sim.layer().load_script(file); });
              }};
}

// Every status other than processed reads as not processed.
std::string_view status_name(host::kel::processor::kel_cmd_local_status s) {
  return s == host::kel::processor::kel_cmd_local_status::cmd_local_processed
             ? "cmd_local_processed"
             : "cmd_local_not_processed";
}

Step parse_local_proc(const json& j, const std::string& path) {
  const Fields f(j, path, {"local_proc"});
  const json& params = *f.find("local_proc");
  if (!params.is_object()) fail(f.path("local_proc") + " must be an object");
  // This value serves only the step's text. The function keeps the JSON and builds a new table on
  // each run, so changes a command makes to its table cannot carry over to another run.
  const script::Value value = payload(params, f.path("local_proc"));
  return Step{"local_proc", "local_proc " + describe(value), [params](SimLayer& sim) {
                auto commands =
                    sim.layer().global_object<services::ScriptableCommands>("scriptable_commands");
                if (!commands) {
                  sim.journal().add("local_proc -> no scriptable_commands");
                  return;
                }
                // Dereferenced below without a test, which holds because the parser refused
                // anything but an object.
                const script::TableRef t = from_json(params).as_table();
                const host::kel::processor::kel_cmd_local_status status =
                    commands->local_proc(*t, sim.host().world().game_state);
                sim.journal().add("local_proc -> " + std::string(status_name(status)));
              }};
}

Step parse_run_checkers(const json& j, const std::string& path) {
  const Fields f(j, path, {"run_checkers"});
  // The bounds are those of an unsigned 32-bit mask, 0 to 4294967295, so the cast loses nothing
  // and -1 is refused.
  const auto mask =
      static_cast<std::uint32_t>(integer(*f.find("run_checkers"), f.path("run_checkers"), 0,
                                         std::numeric_limits<std::uint32_t>::max()));
  return Step{"run_checkers", "run_checkers " + std::to_string(mask),
              [mask](SimLayer& sim) { sim.host().world().checkers.run(mask); }};
}

// Reads one operation in either of two forms: a bare string for those without an argument, or an
// object whose single key is the operation and whose value is its argument.
// {"create_room_bundle_task": 7} gives that op with room_id 7.
LoadingOp parse_loading_op(const json& v, const std::string& path) {
  LoadingOp op;
  if (v.is_string()) {
    op.op = v.get<std::string>();
  } else if (v.is_object() && v.size() == 1) {
    op.op = v.begin().key();
    const json& arg = v.begin().value();
    const std::string arg_path = child(path, op.op);
    if (op.op == "create_preloader_for_list") {
      if (!arg.is_array()) fail(arg_path + " must be an array of strings");
      for (std::size_t i = 0; i < arg.size(); ++i)
        op.names.push_back(string(arg[i], element(arg_path, i)));
    } else if (op.op == "create_room_bundle_task" || op.op == "room_need_load_bundle") {
      op.room_id = number(arg, arg_path);
    } else if (is_loading_op(op.op)) {
      // A known operation that takes no argument is refused in the object form; an unknown one
      // falls through to the check below.
      fail(arg_path + " takes no argument; write it as a string");
    }
  } else {
    fail(path + " must be a string or an object with one key");
  }
  // Stands after both forms, so an unknown name gets the same message whether it came as a string
  // or as a key.
  if (!is_loading_op(op.op)) fail(path + ": unknown loading operation '" + op.op + "'");
  const bool needs_arg = op.op == "create_preloader_for_list" ||
                         op.op == "create_room_bundle_task" || op.op == "room_need_load_bundle";
  // Without this check a bare "create_room_bundle_task" would run with the default room 0, and a
  // bare list operation with no names.
  if (needs_arg && v.is_string())
    fail(path + ": '" + op.op + "' needs its argument: {\"" + op.op + "\": ...}");
  return op;
}

Step parse_loading(const json& j, const std::string& path) {
  const Fields f(j, path, {"loading", "max_ticks"});
  const json& list = *f.find("loading");
  if (!list.is_array()) fail(f.path("loading") + " must be an array");
  std::vector<LoadingOp> ops;
  std::string text = "loading";
  for (std::size_t i = 0; i < list.size(); ++i) {
    ops.push_back(parse_loading_op(list[i], element(f.path("loading"), i)));
    text += " " + ops.back().op;
  }
  // The default matches that of run_loading(). 0 is allowed and gives a task a single process
  // call.
  int max_ticks = 10000;
  f.get("max_ticks", max_ticks, 0);
  return Step{"loading", text,
              [ops, max_ticks](SimLayer& sim) { run_loading(sim, ops, max_ticks); }};
}

Step parse_client_objects(const json& j, const std::string& path) {
  const Fields f(j, path, {"client_objects"});
  const std::string op = string(*f.find("client_objects"), f.path("client_objects"));
  if (op != "process" && op != "reset" && op != "on_field_reset") {
    fail(f.path("client_objects") + " must be \"process\", \"reset\" or \"on_field_reset\"");
  }
  return Step{"client_objects", "client_objects " + op, [op](SimLayer& sim) {
                // If the object is absent when the step runs, that is journaled and the step ends;
                // it is no parse error, since loading may depend on earlier steps.
                auto objects = sim.layer().global_object<services::ClientObjects>("client_objects");
                if (!objects) {
                  sim.journal().add("client_objects -> not loaded");
                  return;
                }
                sim.host().ui().dispatch([&] {
                  if (op == "process") {
                    objects->process();
                  } else if (op == "reset") {
                    objects->reset();
                  } else {
                    // Only on_field_reset can get here, as the parser let no other name through. A
                    // new operation needs both that check and a branch here.
                    objects->on_field_reset();
                  }
                });
              }};
}

Step parse_click(const json& j, const std::string& path) {
  const Fields f(j, path, {"click"});
  const std::string name = string(*f.find("click"), f.path("click"));
  return Step{"click", "click " + name, [name](SimLayer& sim) {
                auto object = sim.host().world().objects.find(name);
                if (!object) {
                  // Whether the name exists can be known only at run time, so a miss becomes a
                  // journal line and the scenario goes on.
                  sim.journal().add("click " + name + " -> no such object");
                  return;
                }
                object->click();
              }};
}

Step parse_send_reward_statistics(const json& j, const std::string& path) {
  const Fields f(j, path, {"send_reward_statistics", "type"});
  const script::Value reward =
      payload(*f.find("send_reward_statistics"), f.path("send_reward_statistics"));
  // Stays empty when the step gives no type; the script function then gets an empty string as its
  // second argument, not nil.
  std::string type;
  f.get("type", type);
  return Step{"send_reward_statistics",
              "send_reward_statistics " + describe(reward) + " type=" + type,
              [reward, type](SimLayer& sim) {
                sim.layer().globals().call_with("send_reward_statistics", reward, type);
              }};
}

Step parse_factory_fader(const json& j, const std::string& path) {
  const Fields f(j, path, {"factory_fader"});
  const bool in_hole = boolean(*f.find("factory_fader"), f.path("factory_fader"));
  return Step{"factory_fader",
              std::string("factory_fader on_click ") + (in_hole ? "true" : "false"),
              [in_hole](SimLayer& sim) {
                const auto& fader = sim.layer().game().factory_fader;
                // The fader is asked only if there is one, so the journal tells a missing fader
                // from one that answered false.
                sim.journal().add(std::string("factory_fader.on_click -> ") +
                                  (!fader                     ? "no fader"
                                   : fader->on_click(in_hole) ? "true"
                                                              : "false"));
              }};
}

Step parse_create_script_instance(const json& j, const std::string& path) {
  const Fields f(j, path, {"create_script_instance"});
  const script::Value native =
      payload(*f.find("create_script_instance"), f.path("create_script_instance"));
  // Args views the single value as a list of one, so it is described the way a call's argument
  // list is.
  return Step{
      "create_script_instance", "create_script_instance " + describe(script::Args(&native, 1)),
      [native](SimLayer& sim) {
        auto factory = sim.layer().global_object<services::ScriptableFactory>("scriptable_factory");
        if (!factory) {
          sim.journal().add("create_script_instance -> no scriptable_factory");
          return;
        }
        const script::Value made = factory->create_script_instance(native);
        // Stays "nil" for any answer that is not an object reference. A reference whose object is
        // already gone fails to lock and is journaled as destroyed, so the class name is read only
        // from a live object.
        std::string answer = "nil";
        if (auto ref = made.as_object()) {
          auto object = ref->lock();
          answer = object ? std::string(object->class_name()) : "a destroyed object";
        }
        sim.journal().add("create_script_instance -> " + answer);
      }};
}

Step parse_request_module(const json& j, const std::string& path) {
  const Fields f(j, path, {"request_module"});
  const std::string name = string(*f.find("request_module"), f.path("request_module"));
  return Step{"request_module", "request_module " + name, [name](SimLayer& sim) {
                script::Value value;
                // The result is written through a captured reference and read right after, which
                // relies on dispatch() running the function before it returns.
                sim.host().ui().dispatch([&] { value = sim.layer().request_module(name); });
                // A module may be a plain value, which is described as it is; an object is named
                // by its class instead.
                std::string answer = describe(value);
                if (auto ref = value.as_object()) {
                  auto object = ref->lock();
                  answer = object ? std::string(object->class_name()) : "a destroyed object";
                }
                sim.journal().add("module " + name + " -> " + answer);
              }};
}

// The global environment's friend directory (loaded at start-up) as the
// journal shows it after a step: its collections and its count.
void journal_friends(SimLayer& sim) {
  // Reads the collections straight from the environment but asks the script for the count, so the
  // journal shows whether the two agree after a step. The all_friends keys are joined by commas in
  // the table's own order, such as 7,9, and stay empty when it is not a table.
  const script::Env& env = sim.layer().globals();
  std::string ids;
  if (const script::TableRef all = env.get("all_friends").as_table()) {
    all->for_each([&](const script::Key& k, const script::Value&) {
      if (!ids.empty()) ids += ',';
      ids += script::key_value(k).to_text();
    });
  }
  // No answer from the call is journaled like a nil value, so the step works without the function
  // too.
  const std::optional<script::Value> count = env.call("get_friends_count");
  sim.journal().add("users friends_list=" + describe(env.get("friends_list")) +
                    " friends_not_in_game=" + describe(env.get("friends_not_in_game")) +
                    " all_friends=" + ids + " count=" + describe(count.value_or(script::Value())));
}

Step parse_users(const json& j, const std::string& path) {
  // The three operations share one key list, so a key that an operation does not use is accepted
  // and ignored. Which keys are required is checked per operation below.
  const Fields f(j, path, {"users", "user_id", "widget", "after_destroying"});
  const std::string op = string(*f.find("users"), f.path("users"));
  std::string user_id, widget, after_destroying;
  f.get("user_id", user_id);
  f.get("widget", widget);
  f.get("after_destroying", after_destroying);
  if (op == "cache_friends") {
    return Step{"users", "users cache_friends", [](SimLayer& sim) {
                  sim.host().ui().dispatch([&] { sim.layer().globals().call("cache_friends"); });
                  // Runs after the dispatch, so the line shows the collections as cache_friends
                  // left them.
                  journal_friends(sim);
                }};
  }
  if (op == "append_friend") {
    // Tests for the key, not for its text, so an empty user_id passes.
    if (!f.find("user_id")) fail(path + ": append_friend needs user_id");
    return Step{"users", "users append_friend " + user_id, [user_id](SimLayer& sim) {
                  // What a caller does with the list, as the market adds the
                  // player's own id.
                  if (auto list = sim.layer().globals().get("friends_list").as_table()) {
                    // Only friends_list is changed here; the journal line that follows shows
                    // whether all_friends and the count follow it. If friends_list is not a table,
                    // nothing is added and the line is still written.
                    list->push(script::Value(user_id));
                  }
                  journal_friends(sim);
                }};
  }
  if (op == "set_user_info") {
    if (!f.find("user_id") || !f.find("widget")) {
      fail(path + ": set_user_info needs user_id and widget");
    }
    std::string text = "users set_user_info " + user_id + " " + widget;
    if (!after_destroying.empty()) text += " after_destroying=" + after_destroying;
    return Step{"users", text, [user_id, widget, after_destroying](SimLayer& sim) {
                  // This shared pointer keeps the widget alive through the destruction of its
                  // ancestor below, so the fill still has an object to work on. A widget that
                  // cannot be found ends the step before anything is destroyed.
                  std::shared_ptr<host::Widget> w = sim.host().ui().find(widget);
                  if (!w) {
                    sim.journal().add("users set_user_info: no widget " + widget);
                    return;
                  }
                  // The host destroys an ancestor between the look-up and the
                  // fill: the widget keeps its parent but leaves the tree.
                  if (!after_destroying.empty()) {
                    // An ancestor that cannot be found is passed over silently and the fill goes
                    // ahead.
                    if (auto gone = sim.host().ui().find(after_destroying)) gone->destroy();
                  }
                  sim.host().ui().dispatch([&] {
                    sim.layer().globals().call_with("set_user_info", user_id, script::ObjectRef(w),
                                                    true);
                  });
                }};
  }
  // No return follows because fail() does not come back; the parsers rely on this wherever they go
  // on after a check.
  fail(f.path("users") + " must be \"cache_friends\", \"append_friend\" or \"set_user_info\"");
}

// The friend directory's operations, as the host's dialogs call them by name
// in the global environment (the copy the visitor controller loaded), with no
// argument, a user id or a place in a list (from 1).
enum class DirectoryArg { none, user_id, index };

// The name serves twice: as the value of the step's key and as the global function that is called.
struct DirectoryOp {
  std::string_view name;
  DirectoryArg arg;
};

// A new operation needs only a row here; the parser takes the required key, the call and the error
// message from the table.
constexpr DirectoryOp kDirectoryOps[] = {
    {"cache_friends", DirectoryArg::none},
    {"get_friends_count", DirectoryArg::none},
    {"get_friends_not_in_game", DirectoryArg::none},
    {"get_friend_id_by_index", DirectoryArg::index},
    {"get_friends_not_in_game_id_by_index", DirectoryArg::index},
    {"get_real_friend_info", DirectoryArg::user_id},
    {"get_player_profile", DirectoryArg::none},
    {"get_user_info", DirectoryArg::user_id},
    {"get_friend_info", DirectoryArg::user_id},
    {"get_user_or_farm_name", DirectoryArg::user_id},
};

std::string directory_op_list() {
  std::string out;
  for (const DirectoryOp& op : kDirectoryOps) {
    out += (out.empty() ? "" : ", ") + std::string(op.name);
  }
  return out;
}

Step parse_friend_directory(const json& j, const std::string& path) {
  // Read before Fields is built, because the allowed keys depend on the operation. It uses at() on
  // the raw object for that reason.
  const std::string name = string(j.at("friend_directory"), child(path, "friend_directory"));
  const DirectoryOp* op = nullptr;
  for (const DirectoryOp& o : kDirectoryOps) {
    if (o.name == name) op = &o;
  }
  if (!op) {
    fail(child(path, "friend_directory") + ": unknown operation '" + name +
         "'; one of: " + directory_op_list());
  }
  // Stays empty for an operation without an argument, which then accepts no second key:
  // get_friends_count with a user_id is refused.
  std::string_view key;
  if (op->arg == DirectoryArg::user_id) key = "user_id";
  if (op->arg == DirectoryArg::index) key = "index";
  const Fields f = key.empty() ? Fields(j, path, {"friend_directory"})
                               : Fields(j, path, {"friend_directory", key});
  std::optional<script::Value> arg;
  if (!key.empty()) {
    const json* v = f.find(key);
    if (!v) fail(f.path(key) + " is required");
    // A user id goes to the script as text. An index must be at least 1 and is passed as a double,
    // the script's number type, so 2 becomes 2.0.
    arg = op->arg == DirectoryArg::user_id
              ? script::Value(string(*v, f.path(key)))
              : script::Value(static_cast<double>(integer(*v, f.path(key), 1, kIntMax)));
  }
  // The argument appears with its key, so a user id and an index cannot be confused in the step's
  // text.
  const std::string text =
      "friend_directory " + name +
      (arg ? " " + std::string(key) + "=" + describe(script::Args(&*arg, 1)) : "");
  return Step{"friend_directory", text, [name, arg](SimLayer& sim) {
                // Empty means that the call found nothing to run, journaled as "not loaded"; a
                // function that ran and returned nil is an answer and is described as such.
                std::optional<script::Value> answer;
                sim.host().ui().dispatch([&] {
                  answer = arg ? sim.layer().globals().call(name, script::Args(&*arg, 1))
                               : sim.layer().globals().call(name);
                });
                sim.journal().add("friend_directory " + name + " -> " +
                                  (answer ? describe(script::Args(&*answer, 1)) : "not loaded"));
              }};
}

// The first column is the key that marks a step as being of this kind; each parser names the same
// key in its own list, so the two must be changed together.
constexpr StepKind kSteps[] = {
    {"load_script", parse_load_script},
    {"local_proc", parse_local_proc},
    {"run_checkers", parse_run_checkers},
    {"loading", parse_loading},
    {"client_objects", parse_client_objects},
    {"click", parse_click},
    {"send_reward_statistics", parse_send_reward_statistics},
    {"factory_fader", parse_factory_fader},
    {"create_script_instance", parse_create_script_instance},
    {"request_module", parse_request_module},
    {"users", parse_users},
    {"friend_directory", parse_friend_directory},
};

// The folder's other parts, after this file's rows.
constexpr ScenarioPart kParts[] = {camera_scenario};

}  // namespace

// The tables are constants with static storage, so they stay valid after the call. The camera's
// part is listed as a function and not called here.
ScenarioKinds runtime_scenario() { return {kSteps, kHostKeys, {}, kParts}; }

}  // namespace moravale::sim
