/*
 * Answers the tutorial code's calls for its blocks, quests and quest-complete command out of
 * HostConfig. The config is held by reference and read at call time, so a change made by a
 * scenario step shows at the next call. A quest lookup builds a fresh SimQuest with its own copy
 * of the configured rewards. The constructor also registers a script module, whose end_dialog
 * handler passes a quest event to SimTutorial.
 */
#include "sim/tutorial/tutorial_npc_host.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "host/dialog.h"
#include "sim/commands.h"
#include "sim/describe.h"
#include "sim/scripting.h"
#include "sim/tutorial/tutorial_host.h"

namespace moravale::sim {
namespace {

class SimDropRoll final : public host::DropRoll {
 public:
  explicit SimDropRoll(std::vector<script::TableRef> items) : items_(std::move(items)) {}
  std::vector<script::TableRef> get_items() override { return items_; }

 private:
  std::vector<script::TableRef> items_;
};

class SimQuestRewards final : public host::QuestRewards {
 public:
  explicit SimQuestRewards(const QuestRewardsDecl& decl) : decl_(decl) {}
  std::optional<std::vector<std::shared_ptr<host::DropRoll>>> get_drop_action_rolls(
      std::string_view action) override {
    // Two cases give nullopt: another action, or a record without "complete". A configured empty
    // list is a different case and gives an optional that holds zero rolls. With [[a, b], [c]] the
    // result has two rolls, of two items and of one.
    if (action != "complete" || !decl_.complete) return std::nullopt;
    std::vector<std::shared_ptr<host::DropRoll>> rolls;
    for (const auto& items : *decl_.complete) rolls.push_back(std::make_shared<SimDropRoll>(items));
    return rolls;
  }

 private:
  QuestRewardsDecl decl_;
};

class SimQuest final : public host::Quest {
 public:
  // The record behind the pointer is copied here, so it needs to live only as long as this call;
  // null leaves the quest without rewards, and get_rewards then answers null.
  SimQuest(double id, const QuestRewardsDecl* rewards) : id_(id) {
    if (rewards) rewards_ = std::make_shared<SimQuestRewards>(*rewards);
  }
  double id() const override { return id_; }
  std::shared_ptr<host::QuestRewards> get_rewards() override { return rewards_; }

 private:
  double id_;
  std::shared_ptr<host::QuestRewards> rewards_;
};

}  // namespace

SimTutorialNpc::SimTutorialNpc(Journal& journal, HostConfig& config, SimUi& ui,
                               SimScriptingServer& scripting, SimTutorial& tutorial)
    : journal_(journal), config_(config), ui_(ui), tutorial_(tutorial) {
  // The handlers capture this, and the first also its Env by reference, so both must still exist
  // whenever the module's functions run.
  scripting.bundle_modules().register_module(
      "ui_final_tutorial_dlg", [this](script::ModuleLoad& load) {
        script::Env& env = load.env;
        env.set(
            "on_init_dialog", script::Value(script::Function([this, &env](script::Args) {
              auto dialog = script::object_as<host::Dialog>(env.get("dialog"));
              if (!dialog) return script::Value();
              journal_.add("ui_final_tutorial_dlg part_number " + env.get("part_number").to_text());
              dialog->load_content("ui_final_tutorial_dlg");
              if (auto close = dialog->find_child("close_btn", true, false)) {
                // The handler is set on a child of the dialog, so holding the dialog strongly here
                // could make the two keep each other alive.
                const std::weak_ptr<host::Dialog> weak = dialog;
                close->set("action", script::Value(script::Function([weak](script::Args) {
                             if (auto d = weak.lock()) d->end_dialog();
                             return script::Value();
                           })));
              }
              return script::Value();
            })));
        env.set("end_dialog", script::Value(script::Function([this](script::Args) {
                  journal_.add("fire_quest_event tutorial:close_final_dialog 1");
                  tutorial_.on_quest_event("tutorial:close_final_dialog", 1);
                  return script::Value();
                })));
        return script::Value();
      });
}

script::Value SimTutorialNpc::active_tutorial_block() { return config_.tutorial_npc.active_block; }

script::Value SimTutorialNpc::server_active_tutorial_block() {
  journal_.add("native.server_active_tutorial_block -> " +
               describe(config_.tutorial_npc.server_block));
  return config_.tutorial_npc.server_block;
}

void SimTutorialNpc::back_home() {
  journal_.add("native.back_home");
  config_.player.owner_id = config_.player.user_id;
}

// The quest list alone decides whether a quest exists; the rewards map only adds its record. An id
// present just in quest_rewards answers null.
std::shared_ptr<host::Quest> SimTutorialNpc::get_quest_by(double quest_id) {
  if (!config_.tutorial.quests.contains(quest_id)) {
    journal_.add("quests_processor.get_quest_by " + script::number_to_text(quest_id) +
                 " -> nothing");
    return nullptr;
  }
  const auto it = config_.tutorial_npc.quest_rewards.find(quest_id);
  return std::make_shared<SimQuest>(
      quest_id, it == config_.tutorial_npc.quest_rewards.end() ? nullptr : &it->second);
}

// Only the id of the quest counts; it is not looked up among the configured quests again. Callers
// must allow for null, which the ids in no_complete_command get.
std::shared_ptr<host::Command> SimTutorialNpc::create_quest_complete_command(
    const host::Quest& quest) {
  const std::string id = script::number_to_text(quest.id());
  if (config_.tutorial_npc.no_complete_command.contains(quest.id())) {
    journal_.add("quests_processor.create_quest_complete_command " + id + " -> nothing");
    return nullptr;
  }
  journal_.add("quests_processor.create_quest_complete_command " + id);
  return std::make_shared<SimCommand>("tolv_quest_complete_command",
                                      std::vector<script::Value>{script::Value(quest.id())});
}

}  // namespace moravale::sim
