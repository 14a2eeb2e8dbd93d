/*
 * Plays the host and the server's answer for obstacles that block a cluster: a tap opens the
 * unlock dialog, and the answer to the unlock command either counts a refusal down or takes the
 * obstacles off the field. All of it works on the shared HostConfig, whose obstacle list, refusal
 * counter and command outcomes change as the scenario runs. arm_unlock_answer must have run before
 * the first unlock, because on_command_answer arms again only after a counted refusal.
 */
#include "sim/stages/stages_territory_host.h"

#include <optional>
#include <utility>
#include <vector>

#include "host/script/module_table.h"
#include "host/script/value.h"

namespace moravale::sim {
namespace {

constexpr std::string_view kUnlockDialogFile = "ui_unlock_cluster.lua";
constexpr std::string_view kRemovedPrefix = "remove_cluster_obstacle:";

std::string num(double d) { return script::number_to_text(d); }

// The cluster an obstacle's object info says it unlocks.
std::optional<double> cluster_of(const HostConfig& config, std::string_view name) {
  // Empty in three cases: no object info under that name, an info that is not a table, or no
  // number in `cluster_unlock`.
  const auto info = config.object_infos.find(std::string(name));
  if (info == config.object_infos.end()) return std::nullopt;
  const script::TableRef t = info->second.as_table();
  return t ? t->get_number("cluster_unlock") : std::nullopt;
}

}  // namespace

void arm_unlock_answer(HostConfig& config) {
  const StagesTerritoryConfig& c = config.stages_territory;
  CommandOutcome outcome;
  // With unlock_failures at 2 the answers run fail, fail, complete: each refusal lowers the
  // counter and arms again, and at 0 this picks complete.
  outcome.result =
      c.unlock_failures > 0 ? CommandOutcome::Result::fail : CommandOutcome::Result::complete;
  outcome.ticks = c.unlock_ticks;
  // The outcome is a snapshot: later changes to the counter or the ticks count only after another
  // call.
  config.commands[std::string(kUnlockClusterCommand)] = outcome;
}

SimTerritoryStages::SimTerritoryStages(Journal& journal, HostConfig& config, SimUi& ui,
                                       std::function<host::Framework&()> framework)
    : journal_(journal), config_(config), ui_(ui), framework_(std::move(framework)) {}

script::TableRef SimTerritoryStages::obstacle(std::string_view name) const {
  const auto it = config_.territory.interactive_objects.find(std::string(name));
  return it == config_.territory.interactive_objects.end() ? nullptr : it->second.as_table();
}

host::Point SimTerritoryStages::screen_point(const script::TableRef& record) const {
  if (!record) return {0, 0};
  // The rects are keyed by text, so an `id` that is a number is turned into text for the lookup. A
  // rect wins over `click_point` when both exist.
  if (const std::optional<std::string> id = script::text_or_number(record->get("id"))) {
    const auto rect = config_.tutorial_kit.screen_rects.find(*id);
    if (rect != config_.tutorial_kit.screen_rects.end()) return rect->second.center();
  }
  return host::point_of(record->get("click_point")).value_or(host::Point{});
}

bool SimTerritoryStages::open_unlock_dialog(std::string_view name) {
  const std::string line = "cluster obstacle " + std::string(name);
  const std::optional<double> cluster = cluster_of(config_, name);
  // An obstacle needs both its field record and a cluster in its object info; when both are
  // missing, the journal reports the missing record.
  if (!obstacle(name) || !cluster) {
    journal_.add(line + (obstacle(name) ? " unlocks no cluster" : " is not on the field"));
    return false;
  }
  journal_.add(line + " opens the unlock dialog of cluster " + num(*cluster));
  std::shared_ptr<SimDialog> dialog = ui_.create_dialog(ui_.desktop(), kUnlockDialogFile);
  if (!dialog) return false;
  script::Env& env = dialog->scripting_object();
  // The script's variables are set before do_modal, so they are in place when the dialog is shown.
  env.set("cluster_id", script::Value(*cluster));
  env.set("is_unlock_cluster", script::Value(true));
  env.set("open_object_type_name", script::Value(name));
  ui_.dispatch([&] { dialog->do_modal(); });
  return true;
}

void SimTerritoryStages::on_command_answer(const SimCommand& command, bool ok) {
  if (command.class_name() != kUnlockClusterCommand) return;
  StagesTerritoryConfig& c = config_.stages_territory;
  if (!ok) {
    if (c.unlock_failures > 0) {
      --c.unlock_failures;
      journal_.add("cluster unlock refused, " + std::to_string(c.unlock_failures) +
                   " more to refuse");
      // Arming comes after the decrement: at 1 the counter drops to 0 and the next unlock
      // completes, whereas the reverse order would refuse once more.
      arm_unlock_answer(config_);
    }
    return;
  }
  const auto& args = command.args();
  // The cluster is the command's second argument; without a number there, nothing is removed.
  const std::optional<double> cluster = args.size() > 1 ? args[1].as_number() : std::nullopt;
  if (!cluster) return;
  // Names are copied out first, since erasing inside the range-for would invalidate its iterator.
  std::vector<std::string> gone;
  for (const auto& [name, record] : config_.territory.interactive_objects) {
    // An obstacle without a cluster yields an empty optional, which never equals the set one, so
    // it stays.
    if (cluster_of(config_, name) == cluster) gone.push_back(name);
  }
  for (const std::string& name : gone) {
    // Erased before the event fires, so whatever reacts to the event finds the obstacle already
    // gone. Each obstacle of the cluster gets its own event.
    config_.territory.interactive_objects.erase(name);
    journal_.add("cluster obstacle " + name + " removed");
    const std::string event = std::string(kRemovedPrefix) + name;
    ui_.dispatch([&] { framework_().fire_quest_event(event, 1); });
  }
}

}  // namespace moravale::sim
