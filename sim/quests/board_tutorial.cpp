/*
 * Plays the tutorial side of the order board: the dodo's field object and model, the reward it
 * carries, the message lock and the forced level-up. Settings are read from the shared HostConfig
 * at each call, so a scenario step that changes them takes effect on the next call. The reward is
 * one flag, `bonuses_collected`: `on_order_sent` clears it and `tap_dodo` sets it again.
 */
#include "sim/quests/board_tutorial.h"

#include <string>

#include "host/script/value.h"
#include "sim/checkers.h"
#include "sim/services.h"

namespace moravale::sim {
namespace {

constexpr std::string_view kDodoModel = "dodo_orders";
constexpr std::string_view kLevelChecker = "m_next_level_checker";

std::string num(double d) { return script::number_to_text(d); }

}  // namespace

class SimBoardTutorial::Model final : public host::CarrierModel {
 public:
  explicit Model(HostConfig& config) : config_(config) {}
  // The argument has no effect; the answer is the current setting.
  bool is_ready(bool /*flag*/) override { return config_.board.tutorial.model_ready; }

 private:
  HostConfig& config_;
};

// The model is made once and handed out again on each successful `get_model`. Position lookups are
// journalled whether they succeed or not, while `get_model` writes nothing.
class SimBoardTutorial::Object final : public host::CarrierObject {
 public:
  Object(Journal& journal, HostConfig& config)
      : journal_(journal), config_(config), model_(std::make_shared<Model>(config)) {}

  std::optional<std::array<double, 3>> get_world_3dposition_for_placeholder(
      std::string_view model, std::string_view placeholder) override {
    const StagesBoardConfig& c = config_.board.tutorial;
    // The last condition also guards the dereference of `dodo_arrow` below, so it has to stay part
    // of `found`.
    const bool found =
        c.dodo_model && model == kDodoModel && placeholder == "arrow" && c.dodo_arrow.has_value();
    std::string line = "dodo_orders.object.get_world_3dposition_for_placeholder " +
                       std::string(model) + " " + std::string(placeholder) + " -> ";
    if (!found) {
      journal_.add(line + "none");
      return std::nullopt;
    }
    const std::array<double, 3>& p = *c.dodo_arrow;
    journal_.add(line + num(p[0]) + "," + num(p[1]) + "," + num(p[2]));
    return p;
  }

  std::shared_ptr<host::CarrierModel> get_model(std::string_view name) override {
    if (!config_.board.tutorial.dodo_model || name != kDodoModel) return nullptr;
    return model_;
  }

 private:
  Journal& journal_;
  HostConfig& config_;
  std::shared_ptr<Model> model_;
};

SimBoardTutorial::SimBoardTutorial(Journal& journal, HostConfig& config)
    : journal_(journal), config_(config), object_(std::make_shared<Object>(journal, config)) {}

void SimBoardTutorial::set_in_tutor(bool value) {
  in_tutor_ = value;
  journal_.add(std::string("board_orders.set_in_tutor ") + (value ? "true" : "false"));
}

// The setting only decides whether the object is handed out. The object itself lives on, so
// switching the setting off and on again yields the same one, and pointers given out earlier stay
// valid.
std::shared_ptr<host::CarrierObject> SimBoardTutorial::carrier_object() {
  if (!config_.board.tutorial.dodo_object) return nullptr;
  return object_;
}

// With `rewards` off the flag keeps its value, so a sent order does not make a new reward wait.
void SimBoardTutorial::on_order_sent() {
  if (!config_.board.tutorial.rewards) return;
  config_.board.bonuses_collected = false;
  journal_.add("dodo_orders carries a reward");
}

bool SimBoardTutorial::tap_dodo() {
  BoardConfig& board = config_.board;
  // Tested before the reward, so a tap while the dodo is away leaves a waiting reward in place for
  // a later tap. A `wagon_on_station` that is not set counts as at the station.
  if (!board.wagon_on_station.value_or(true)) {
    journal_.add("tap dodo_orders -> away");
    return false;
  }
  if (board.bonuses_collected) {
    journal_.add("tap dodo_orders -> no reward");
    return false;
  }
  board.bonuses_collected = true;
  journal_.add("tap dodo_orders -> reward collected");
  return true;
}

// --- The country view's and the message queue's parts.

bool SimCountryView::show_message_locked() { return config_.board.tutorial.message_locked; }

void SimCheckers::force_execute_queue_item_by_name(std::string_view name) {
  std::string line = "message_queue.force_execute_queue_item_by_name " + std::string(name) + " -> ";
  // The level-up comes up at most once per SimCheckers: a second forcing answers "not queued" even
  // while `level_up_queued` is still true. A refused call leaves the latch alone, so queuing the
  // level-up later still works.
  if (name == kLevelChecker && !level_up_shown_ && config_.board.tutorial.level_up_queued) {
    level_up_shown_ = true;
    journal_.add(line + "level up");
    return;
  }
  journal_.add(line + "not queued");
}

}  // namespace moravale::sim
