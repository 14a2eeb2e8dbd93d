// The order board lessons' shared steps: the board, dodo and send-button
// points, the board lock, and the board, send and collect steps. The four
// board stages run them with the differences each config names; a stage
// keeps its own `BoardSteps` for its run.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/script/env.h"
#include "host/script/task.h"
#include "stages/idioms.h"

namespace moravale::host {
class Widget;
}

namespace moravale::stages {

inline constexpr std::string_view kBoardDialogTag = "ui_orders";
inline constexpr std::string_view kSendButton = "send_btn";
inline constexpr std::string_view kBoardObject = "orders_board";
inline constexpr std::string_view kDodoObject = "dodo_orders";
inline constexpr std::string_view kBoardShown = "orders_board:board_order_show_event";
inline constexpr std::string_view kOrderSent = "orders_board:send_order";
inline constexpr std::string_view kRewardCollected = ":board_order_complete";
// The slot every board lesson works on.
inline constexpr double kLessonSlot = 0;

// The board step: the guide shown first (stage 5) and the arrow pointed
// before the gate opens (stage 5) or after it (stage 10).
struct BoardStepConfig {
  std::string_view invitation_key;
  bool show_guide = false;
  bool arrow_after_gate = false;
};

// The send step: after the player opened the board (5, 10) or opened by the
// stage after a line (13).
struct SendStepConfig {
  // The line tapped through before the stage opens the board itself; none:
  // the player opened it in the board step.
  std::optional<std::string_view> opening_line_key{};
  std::optional<std::string_view> opening_funnel_step{};
  // The funnel step once the send button is pointed at (5, 10), or once the
  // board is marked (13).
  std::optional<std::string_view> pointed_funnel_step{};
  std::optional<std::string_view> marked_funnel_step{};
  // Fired right after the order went (stage 10).
  std::optional<std::string_view> sent_event{};
  // The processor's pause lifted at the end (the board step paused it).
  bool unpause = true;
};

// The collect step, one row of the four stages' differences.
struct CollectStepConfig {
  // The funnel step when the step begins (5: step 3, 13: step 1).
  std::optional<std::string_view> opening_funnel_step{};
  // The line before the dodo is back: tapped through (5) or left up until
  // the reward is taken (13).
  std::optional<std::string_view> early_line_key{};
  bool early_line_tapped = false;
  // The gate opens once the dodo stands at its station, before the wait for
  // its delivery time (5) or after the pointing line (13, 20).
  bool gate_before_delivery_wait = false;
  bool wait_delivery_time = false;
  bool wait_model_ready = false;
  // The line while the arrow points (5: "*bubble_dodo", 20: "*dialog").
  std::optional<std::string_view> pointing_line_key{};
  bool pointing_line_gray = false;
  std::optional<std::string_view> pointing_funnel_step{};
  bool hide_cursor = false;
};

class BoardSteps {
 public:
  // `name` is the stage's module name, the prefix of its log lines;
  // `funnel` its funnel quest key ("tutorial_quest1005").
  BoardSteps(Ctx& ctx, const script::Env& sandbox, std::string_view name, std::string_view funnel);
  BoardSteps(const BoardSteps&) = delete;
  BoardSteps& operator=(const BoardSteps&) = delete;
  ~BoardSteps();

  // --- Screen points; {0, 0} (logged) when the object or its rectangle is
  // missing.
  // (x + 0.4 w, y + 0.6 h) of the first "orders_board" object.
  host::Point calculate_order_center();
  // The screen point of the "arrow" placeholder of the dodo's model.
  host::Point calculate_wagon_point();
  // The middle of the top edge of the send button.
  static host::Point send_button_point(const host::Widget& button);

  // The board lock over the dialog's send button: the fader veiled, the
  // HUD's slide-out locked for good, the hole on the button, "ui_orders"
  // and `action_click` allowed, taps elsewhere firing nothing.
  void block_field();

  script::Task<> board_step(BoardStepConfig config);
  script::Task<> send_step(SendStepConfig config);
  script::Task<> collect_step(CollectStepConfig config);

  // One tick at a time while the view holds its messages back or a modal
  // dialog is open.
  script::Task<> wait_messages_released();

  // The board's tutorial mode; a run that ends with it on puts it back.
  void set_in_tutor(bool on);
  bool in_tutor() const { return in_tutor_; }
  // The reward of a delivered order is still on the dodo.
  bool reward_waiting();
  // The preset of the board model's own slot-0 order; nothing without a
  // board model.
  std::optional<double> slot_preset();

  // The slot-0 order id of the order strategy, read once (in the send step,
  // or when first asked); -1 without a strategy.
  double order_id();
  // ("order_board", "complete_preset", "0", the order id, 0).
  void send_complete_preset();
  void funnel(std::string_view step);
  void generic(std::string_view category, std::string_view action, std::string_view text,
               std::string_view label, double number);
  void fire(std::string_view event);

  // A line of the guide, its dialog returned (null when it cannot be made),
  // and a line tapped through.
  enum class Gray { off, on };
  enum class TapHint { off, on };
  DialogRef line(std::string_view key, Gray gray, TapHint tap_hint);
  script::Task<> say_line(std::string_view key, Gray gray);

  // The guide of the board lessons, shown in the background; null when it
  // cannot be made.
  script::Task<NpcRef> show_guide();
  // The stage's localised text under the short key; "" (logged) for none.
  std::string text(std::string_view key);

 private:
  void log(std::string_view line);
  script::Task<> wait_dodo_at_station();
  std::shared_ptr<host::Widget> find_board_dialog();

  Ctx& ctx_;
  core::Layer& layer_;
  const script::Env& sandbox_;
  std::string name_;
  std::string funnel_;
  std::optional<double> order_id_;
  std::weak_ptr<host::Widget> send_button_;
  bool in_tutor_ = false;
  // The dialog a step shows and the gate it opens, kept here so that a run
  // dropped mid-step leaves neither behind.
  DialogRef dialog_;
};

}  // namespace moravale::stages
