// The simulated host's side of the order board: the board model
// `board_orders` over the nine slots of the set-up (ids, items, rewards,
// names, pictures, presets, pending and started flags, cancel cooldowns,
// speed-up prices), the levels that unlock slots, the send process, the
// bonuses, the remembered slot and `need_update_board_model`; the dodo
// carrier `dodo_orders`, which `send_order` takes away for the set time;
// `save_game` and `run_wagon_out`. It plays the server's part too: a
// cancel request is carried out after the set ticks and starts the slot's
// cooldown; a speed-up after the set ticks spends the price and puts the
// slot's next order in. Every call is journalled ("board_orders.<call>",
// "dodo_orders.<call>").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/board_orders.h"
#include "sim/journal.h"
#include "sim/quests/board_tutorial.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimDodoOrders final : public host::DodoOrders {
 public:
  SimDodoOrders(Journal& journal, HostConfig& config, SimBoardTutorial& tutorial)
      : journal_(journal), config_(config), tutorial_(tutorial) {}
  bool is_wagon_on_station() override { return config_.board.wagon_on_station.value_or(true); }
  bool has_remaining_delivery_time() override { return config_.board.remaining_time; }
  double get_remaining_delivery_time() override;
  void send_order() override;
  std::shared_ptr<host::CarrierObject> object() override { return tutorial_.carrier_object(); }

  // The carrier is sent away (for no set time) or comes back, as a step says.
  void set_at_station(bool at_station);
  // Host time moves on to `now_ms`; the carrier comes back when due.
  void advance(std::int64_t now_ms) {
    now_ms_ = now_ms;
    if (back_at_ms_ && now_ms_ >= *back_at_ms_) come_back();
  }

 private:
  void come_back();
  Journal& journal_;
  HostConfig& config_;
  SimBoardTutorial& tutorial_;
  std::int64_t now_ms_ = 0;
  // When the carrier is due back; nothing while it is home or away for no
  // set time.
  std::optional<std::int64_t> back_at_ms_;
};

class SimBoard final : public host::BoardServices, public host::BoardOrders {
 public:
  SimBoard(Journal& journal, HostConfig& config, SimUi& ui);

  // --- host::BoardServices
  host::BoardOrders* board_orders() override { return this; }
  double exp() override { return config_.board.exp; }
  double next_level_exp() override { return config_.board.next_level_exp; }
  script::TableRef get_object_info_by_type_id(double type_id) override;
  std::string format_thousands_separator(double number) override;
  void save_game() override;
  void run_wagon_out() override;
  // Journals "dialogs.show_orders_dialog <slot>" and opens the board on it.
  void show_orders_dialog(double slot) override;

  // --- host::BoardOrders
  double get_id_order_by_index(double slot) override;
  script::TableRef get_order(double order_id) override;
  script::TableRef get_order_rewards(double order_id) override;
  std::string get_order_name(double order_id) override;
  bool is_order_exists(double order_id) override;
  bool is_order_cancelled(double order_id) override;
  bool is_order_started(double order_id) override;
  bool is_order_pending(double order_id) override;
  double get_order_preset_id(double order_id) override;
  std::optional<std::string> get_order_customer_image(double order_id) override;
  double get_need_level_by_orders_count(double count) override;
  double get_orders_cancel_process_end(double order_id) override;
  double get_orders_send_process_end() override { return config_.board.send_process_end; }
  double get_orders_process_end() override;
  std::string get_orders_process_end_string() override;
  std::optional<double> get_orders_count() override;
  void set_start_select_idx(double slot) override;
  bool was_dlg_opened_before() override { return config_.board.opened_before; }
  void indicate_that_dlg_was_opened_before() override;
  bool is_order_bonuses_collected() override { return config_.board.bonuses_collected; }
  void collect_completed_order_from_board() override;
  void start_order_by_order_id(double order_id) override;
  void cancel_order_by_order_id(double order_id, script::Function on_complete) override;
  void accelerate_cancel_order(double order_id, script::Function on_complete) override;
  double get_accelerate_costs(double order_id) override;
  bool need_update_board_model() override { return need_update_; }
  void set_need_update_board_model(bool value) override;
  void set_in_tutor(bool value) override { tutorial_.set_in_tutor(value); }

  // --- Simulation side.
  SimDodoOrders& dodo() { return *dodo_; }
  // The board's tutorial side: its mode, the dodo's reward and object.
  SimBoardTutorial& tutorial() { return tutorial_; }
  // The carrier as the field holds it; null when the set-up has none.
  std::shared_ptr<host::DodoOrders> carrier();
  // The server puts `slot` into slot `index` (0 to 8).
  void set_slot(int index, BoardSlotConfig slot);
  // Host time moves on by `ms`: due answers arrive, the carrier comes back.
  void advance(int ms) {
    now_ms_ += ms;
    dodo_->advance(now_ms_);
    if (!answers_.empty()) answer_due();
  }
  bool has_due() const { return !answers_.empty(); }
  // The host opens the board as a tap does: the dialog "ui_orders" tagged
  // "ui_orders", with the call source and the remembered slot (or
  // `start_select_idx` when given) written into its environment.
  void open_board(const script::Value& call_source,
                  const std::optional<script::Value>& start_select_idx);

 private:
  void answer_due();
  struct Answer {
    std::int64_t due_ms;
    double order_id;
    bool speedup;
    script::Function on_complete;
  };
  // The slot holding `order_id`; null for none (negative ids name none).
  BoardSlotConfig* slot_of(double order_id);
  int index_of(double order_id) const;
  void answer(Answer& a);

  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  SimBoardTutorial tutorial_;
  std::shared_ptr<SimDodoOrders> dodo_;
  std::int64_t now_ms_ = 0;
  bool need_update_ = false;
  // When each slot's cancel cooldown ends, by slot number.
  std::vector<std::optional<std::int64_t>> cooldown_until_ms_;
  std::vector<Answer> answers_;
};

}  // namespace moravale::sim
