// The simulated host's tutorial side of the order board: the board model's
// tutorial mode (`set_in_tutor`), the reward a sent order brings back on the
// dodo (`is_order_bonuses_collected` false from the send until it is taken),
// the tap on the dodo that takes it and fires ":board_order_complete", the
// dodo's field object with its placeholder "arrow" and its model
// "dodo_orders" (`is_ready`). The country view's `show_message_locked` and
// the message queue's `force_execute_queue_item_by_name` are defined here
// too. Journal: "board_orders.set_in_tutor <flag>", "dodo_orders carries a
// reward", "tap dodo_orders -> reward collected" (or "-> away", "-> no
// reward"), "dodo_orders.object.get_world_3dposition_for_placeholder
// <model> <placeholder> -> x,y,z" (or "-> none"),
// "message_queue.force_execute_queue_item_by_name <name> -> level up"
// (or "-> not queued").
#pragma once

#include <memory>

#include "host/board_orders.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimBoardTutorial {
 public:
  SimBoardTutorial(Journal& journal, HostConfig& config);

  void set_in_tutor(bool value);
  bool in_tutor() const { return in_tutor_; }
  // The carrier's field object; null when the set-up gives it none.
  std::shared_ptr<host::CarrierObject> carrier_object();
  // The dodo set off with a started order: its reward will wait on it.
  void on_order_sent();
  // The player's tap on the dodo (once the fader and the gate let it
  // through): true when it took the waiting reward.
  bool tap_dodo();

 private:
  class Object;
  class Model;

  Journal& journal_;
  HostConfig& config_;
  bool in_tutor_ = false;
  std::shared_ptr<Object> object_;
};

}  // namespace moravale::sim
