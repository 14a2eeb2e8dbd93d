#include "engine_calls.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "core/game.h"
#include "core/services/client_objects.h"
#include "core/services/loading.h"
#include "core/services/registries.h"
#include "core/services/top_ratings.h"
#include "core/services/tutorial.h"
#include "core/services/whale.h"
#include "host/boatman.h"
#include "host/enums.h"
#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::consumer {
namespace {

class Calls {
 public:
  void check(std::string call, bool ok, std::string fault) {
    results_.push_back({std::move(call), ok ? std::string() : std::move(fault)});
  }
  std::vector<CallResult> take() { return std::move(results_); }

 private:
  std::vector<CallResult> results_;
};

// Loading: the go-home task has work and, on the player's own farm,
// finishes at its first `process`, with its text on the progress record.
void loading_task(core::Layer& layer, Calls& calls) {
  const std::shared_ptr<services::PreloadFactory> factory = layer.game().preload_factory;
  if (!factory) return calls.check("preload_factory", false, "no preload_factory");
  std::unique_ptr<services::LoadingTask> task = factory->create_user_field_loading_task();
  const bool started = task && task->start();
  const bool done = started && task->process();
  calls.check("create_user_field_loading_task start, process", started && done,
              "the go-home task did not finish on the own farm");
  calls.check("create_user_field_loading_task native.progress_text_key",
              task && task->native.progress_text_key == "*TolvGoHome",
              "the go-home task set no key \"*TolvGoHome\"");
  calls.check("room_need_load_bundle 0", !factory->room_need_load_bundle(0),
              "the farm asked for a bundle");
}

// Registries: a local command no handler takes is not processed; the
// development factory answers its own name.
void registries(core::Layer& layer, host::GameState& state, Calls& calls) {
  const auto commands =
      script::object_as<services::ScriptableCommands>(layer.globals().get("scriptable_commands"));
  if (!commands) return calls.check("scriptable_commands", false, "no scriptable_commands");
  script::Table params;
  params.set("command", script::Value("no_such_command"));
  calls.check("scriptable_commands.local_proc no_such_command",
              commands->local_proc(params, state) ==
                  host::kel::processor::kel_cmd_local_status::cmd_local_not_processed,
              "a command without a handler was processed");

  const auto factory =
      script::object_as<services::ScriptableFactory>(layer.globals().get("scriptable_factory"));
  if (!factory) return calls.check("scriptable_factory", false, "no scriptable_factory");
  const script::Value made =
      factory->create_script_instance(script::Value("local_components_factory"));
  calls.check("scriptable_factory.create_script_instance local_components_factory",
              made.as_object().has_value(), "the development factory did not answer");
  calls.check("scriptable_factory.create_script_instance other",
              factory->create_script_instance(script::Value("other")).is_nil(),
              "a factory answered an unknown native object");
}

// The host loads the client field objects itself and drives them; the
// factory fader handles no tap.
void field_objects(core::Layer& layer, Calls& calls) {
  if (!layer.globals().get("client_objects").as_object()) {
    layer.load_script("tolv_client_objects.lua");
  }
  const auto objects =
      script::object_as<services::ClientObjects>(layer.globals().get("client_objects"));
  calls.check("client_objects", objects != nullptr, "no client_objects");
  if (objects) {
    objects->process();
    objects->reset();
    objects->on_field_reset();
  }
  const std::shared_ptr<services::FactoryFader> fader = layer.game().factory_fader;
  calls.check("factory_fader.on_click true", fader && !fader->on_click(true),
              "the factory fader is missing or handled a tap");
}

// The whale swims in: it stands at the platform at once or once its swim
// has ended; either way it has an object to stand with.
void whale(core::Layer& layer, Calls& calls) {
  const auto vehicle = script::object_as<services::WhaleVehicle>(layer.globals().get("whale"));
  const std::shared_ptr<services::Whale> station = layer.game().field.train;
  if (!vehicle || !station) return calls.check("whale", false, "no whale");
  vehicle->run_train_in(script::Function());
  calls.check("whale.run_train_in", station->is_train_on_station().has_value(),
              "the swim-in made no whale object");
}

// The boatman's position, through the scripting link his object was given.
void boatman(const std::shared_ptr<host::BoatmanScripting>& link, Calls& calls) {
  if (!link) return calls.check("boatman scripting", false, "no scripting link");
  calls.check("boatman get_world_position", link->get_world_position().has_value(),
              "the boatman on the field has no position");
}

// A top-ratings wait is set, read and cleared.
void top_ratings(core::Layer& layer, Calls& calls) {
  const std::shared_ptr<services::TopRatings> tops = layer.game().top_logic;
  if (!tops) return calls.check("top_logic", false, "no top_logic");
  tops->wait_for_reward("consumer_top");
  const bool waiting = tops->is_wait_for_reward("consumer_top");
  tops->reset_wait_reward("consumer_top");
  calls.check("top_logic.wait_for_reward", waiting && !tops->is_wait_for_reward("consumer_top"),
              "the wait for the reward was not kept");
}

// No guided purchase holds the shop while no stage runs.
void tutorial(core::Layer& layer, Calls& calls) {
  const std::shared_ptr<services::Tutorial> t = layer.game().tutorial;
  calls.check("tutorial.need_hold", t && !t->need_hold(),
              "the tutorial is missing or holds the shop without a stage");
}

// A dialog by name: the host runs the dialog module into the dialog's
// environment, which then holds the callbacks it calls.
void dialog_by_name(core::Layer& layer, Calls& calls) {
  const script::ModuleFn* module = layer.modules().find("ui_message_box");
  if (!module) return calls.check("ui_message_box", false, "no module ui_message_box");
  script::Env env;
  script::ModuleLoad load{env};
  (*module)(load);
  calls.check("ui_message_box on_init_dialog", env.has_own("on_init_dialog"),
              "the dialog bound no on_init_dialog");
}

}  // namespace

std::vector<CallResult> make_engine_calls(
    core::Layer& layer, host::GameState& state,
    const std::shared_ptr<host::BoatmanScripting>& boatman_link) {
  Calls calls;
  loading_task(layer, calls);
  registries(layer, state, calls);
  field_objects(layer, calls);
  whale(layer, calls);
  boatman(boatman_link, calls);
  top_ratings(layer, calls);
  tutorial(layer, calls);
  dialog_by_name(layer, calls);
  return calls.take();
}

}  // namespace moravale::consumer
