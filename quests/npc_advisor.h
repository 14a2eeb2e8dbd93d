// The advisor `npc_advisor`: the story character garrow, who stands on the
// player's own farm for the whole run and mirrors the first task of the
// sorted task list. The ninth listener on the hub (none in a marketing
// build); he works on every fifth call, on the own farm only, once the
// host's quest 102001 is present with its prerequisites met. An effect on
// him shows whether that task is finished, offered or in progress and
// whether it is his own or another character's; a tap hands in, takes or
// shows it. Once any task quest has started he plays an action animation
// every 22 s, and after a minute without a touch he plays "idle_2" and, when
// nothing else is on screen, shows up as a large knocking portrait.
//
// One tap per working tick: a second tap before his next working tick, or
// while state 4's camera flight runs, starts nothing.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/listener.h"
#include "core/services/task_quests.h"
#include "host/quests_guide.h"
#include "host/script/module_table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

inline constexpr double kRequireAdvisorQuestId = 102001;
inline constexpr double kActionAnimationsIntervalMs = 22000;
inline constexpr double kAfkTimeForKnockKnockMs = 60000;
inline constexpr std::array<std::string_view, 6> kAllActionAnimations = {
    "done", "attention", "fun", "hack_n_slaqsh", "dance", "coconut"};

class NpcAdvisor final : public core::Listener, public std::enable_shared_from_this<NpcAdvisor> {
 public:
  explicit NpcAdvisor(core::Layer& layer) : layer_(layer) {}

  std::string_view class_name() const override { return "npc_advisor"; }
  core::Callbacks callbacks() const override {
    return {core::Callback::process, core::Callback::on_field_reset,
            core::Callback::on_notification_received};
  }

  void process() override;
  void on_field_reset() override { reset_advisor(); }
  void on_notification_received(const script::Value& provider_id, const script::Value& event_id,
                                const script::Value& value) override;
  // The field object's tap callback: the tap of the current state.
  void on_clicked();

  // --- State, for inspection.
  // 1 to 7; 0 before the first state, -1 after a field reset.
  int cur_state() const { return cur_state_; }
  std::optional<double> cur_quest_id() const { return cur_quest_id_; }
  const std::shared_ptr<host::AdvisorObject>& object() const { return object_; }
  bool can_walk() const { return can_walk_flag_; }
  int afk_animation_played_times() const { return afk_animation_played_times_; }
  bool inited() const { return inited_; }

 private:
  struct State {
    bool (services::TaskQuests::*check)();
    // States 1 to 5 record the first task's quest id.
    bool records_quest;
    // Empty: one of `kAllActionAnimations`, drawn at random.
    std::string_view action_animation;
  };
  static const std::array<State, 7> kStates;

  // The fifth call's work: on the player's own farm, the advisor placed or
  // updated by its quest states.
  void act();
  void create_model();
  void enter_state(int state);
  bool can_start_walk(services::TaskQuests& quests);
  void process_animation_logic();
  void set_animation(std::string_view name);
  bool can_show_afk_animation();
  void show_knock_knock_animation();
  void update_quest_bubble_icon();
  void take_after_flight(double quest_id);
  void reset_advisor();
  // Runs `fn` only while the object it was made for is still his.
  script::Function while_current(std::function<void()> fn);

  core::Layer& layer_;
  std::shared_ptr<host::AdvisorObject> object_;
  int cur_state_ = 0;
  std::optional<double> cur_quest_id_ = 0;
  int calls_ = 0;
  double last_action_animation_time_ = 0;
  int afk_animation_played_times_ = 0;
  bool can_walk_flag_ = false;
  bool inited_ = false;
  // A tap was handled since the last working tick.
  bool tapped_ = false;
  bool flying_ = false;
};

// Registers the module "npc_advisor", which defines the global `npc_advisor`.
void register_npc_advisor(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
