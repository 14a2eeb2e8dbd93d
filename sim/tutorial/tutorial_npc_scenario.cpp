/*
 * Turns the tutorial character part of a scenario's JSON into configuration and runnable steps.
 * The read_ functions fill HostConfig::tutorial_npc while the scenario is parsed; the parse_
 * functions check their fields at once but return a Step whose lambda acts later, when given a
 * SimLayer. Three of the four step kinds just overwrite a config value, while the fourth opens a
 * dialog through the tutorial service and journals the outcome.
 */
#include "sim/tutorial/tutorial_npc_scenario.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "core/services/tutorial.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// Walks two levels, rolls and then their items, and extends the path at both, so an error in the
// second item of the first roll is reported with indexes 0 and 1.
void read_rolls(const json& v, const std::string& path, QuestRewardsDecl& decl) {
  if (!v.is_array()) fail(path + " must be a list of rolls");
  std::vector<std::vector<script::TableRef>> rolls;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string rp = element(path, i);
    if (!v[i].is_array()) fail(rp + " must be a list of items");
    std::vector<script::TableRef> items;
    for (std::size_t k = 0; k < v[i].size(); ++k) {
      script::TableRef item = payload(v[i][k], element(rp, k)).as_table();
      if (!item) fail(element(rp, k) + " must be an object");
      items.push_back(std::move(item));
    }
    rolls.push_back(std::move(items));
  }
  // Set only after the whole list has been read. An empty list still engages the optional, which
  // differs from leaving the key out.
  decl.complete = std::move(rolls);
}

constexpr Binding<QuestRewardsDecl> kRewardKeys[] = {
    {"complete", read_rolls},
};

void read_active_block(const json& v, const std::string& path, TutorialNpcConfig& c) {
  c.active_block = payload(v, path);
}

void read_server_block(const json& v, const std::string& path, TutorialNpcConfig& c) {
  c.server_block = payload(v, path);
}

void read_quest_rewards(const json& v, const std::string& path, TutorialNpcConfig& c) {
  require_object(v, path);
  for (const auto& [id, r] : v.items()) {
    const std::string qp = child(path, id);
    // Indexing the map creates the record even when its object is empty, so {"7": {}} gives quest
    // 7 a rewards record without rolls rather than no record.
    read_object(r, qp, kRewardKeys, c.quest_rewards[number_key(id, qp, "a quest id")]);
  }
}

void read_no_command(const json& v, const std::string& path, TutorialNpcConfig& c) {
  if (!v.is_array()) fail(path + " must be a list of quest ids");
  // The ids go into a set, so a repeated one has no further effect.
  for (std::size_t i = 0; i < v.size(); ++i)
    c.no_complete_command.insert(number(v[i], element(path, i)));
}

constexpr Binding<TutorialNpcConfig> kKeys[] = {
    {"active_block", read_active_block},
    {"server_block", read_server_block},
    {"quest_rewards", read_quest_rewards},
    {"no_complete_command", read_no_command},
};

// A quest module asking for the system dialog with its own object.
class ScenarioSubject final : public services::SystemDialogSubject {
 public:
  ScenarioSubject(Journal& journal, std::string orientation)
      : journal_(journal), orientation_(std::move(orientation)) {}
  // The view points into orientation_ and is valid only while this subject lives.
  std::string_view bubble_orintation() const override { return orientation_; }
  // Notes only the tag: "?" for a widget without one, "nothing" for null. The widget itself is not
  // kept.
  void set_npc_bubble(std::shared_ptr<host::Widget> widget) override {
    journal_.add("subject npc_bubble <- " + (widget ? widget->tag().value_or("?") : "nothing"));
  }

 private:
  Journal& journal_;
  std::string orientation_;
};

}  // namespace

void read_tutorial_npc_config(const json& v, const std::string& path, HostConfig& c) {
  read_object(v, path, kKeys, c.tutorial_npc);
}

Step parse_tutorial_block_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tutorial_block"});
  const script::Value block = payload(j.at("tutorial_block"), f.path("tutorial_block"));
  // The lambda holds its own copy of the block because it runs after this function has returned.
  return Step{"tutorial_block", "tutorial_block " + describe(block), [block](SimLayer& sim) {
                sim.host().host_config().tutorial_npc.active_block = block;
              }};
}

Step parse_server_tutorial_block_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"server_tutorial_block"});
  const script::Value block =
      payload(j.at("server_tutorial_block"), f.path("server_tutorial_block"));
  return Step{
      "server_tutorial_block", "server_tutorial_block " + describe(block),
      [block](SimLayer& sim) { sim.host().host_config().tutorial_npc.server_block = block; }};
}

Step parse_set_offline_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"set_offline"});
  const bool offline = boolean(j.at("set_offline"), f.path("set_offline"));
  return Step{"set_offline", std::string("set_offline ") + (offline ? "true" : "false"),
              [offline](SimLayer& sim) { sim.host().host_config().offline = offline; }};
}

Step parse_subject_system_dialog_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"subject_system_dialog", "orientation", "npc_name", "gray", "tap"});
  const std::string text = string(j.at("subject_system_dialog"), f.path("subject_system_dialog"));
  std::string orientation;
  std::optional<std::string> npc_name;
  // gray is on and tap is off unless the step says otherwise.
  bool gray = true, tap = false;
  f.get("orientation", orientation);
  f.get("npc_name", npc_name);
  f.get("gray", gray);
  f.get("tap", tap);
  std::string line = "subject_system_dialog \"" + text + "\" orientation=" + orientation;
  if (npc_name) line += " npc_name=" + *npc_name;
  return Step{"subject_system_dialog", line, [=](SimLayer& sim) {
                // has_game is asked first so that game() is not called without a game; a missing
                // game and a missing tutorial end in the same journal line.
                auto tutorial = sim.layer().has_game() ? sim.layer().game().tutorial : nullptr;
                if (!tutorial) {
                  sim.journal().add("subject_system_dialog -> no tutorial");
                  return;
                }
                ScenarioSubject subject(sim.journal(), orientation);
                std::shared_ptr<services::SystemDialog> dialog;
                // The callback writes to the local dialog, which is read right after, so dispatch
                // has to run it before returning.
                sim.host().ui().dispatch([&] {
                  dialog = tutorial->show_system_dialog(
                      &subject, text,
                      npc_name ? std::optional<std::string_view>(*npc_name) : std::nullopt, gray,
                      tap);
                });
                sim.journal().add(std::string("subject_system_dialog -> ") +
                                  (dialog ? "a dialog" : "nothing"));
              }};
}

}  // namespace moravale::sim
