// The boatman `npc_boatman`: the wolf at his berth on the farm whom the
// player hires to search other players' markets for a product. The eighth
// listener on the hub; on every fifth tick he keeps his object on the farm
// (room 0, same social network as at the last processed tick), computes his
// display state from the host's boatman and search records and runs the
// state's entry effect when it changes. He walks in once his model has
// loaded and the host allows him to start, walks away after a successful
// search and straight back, and answers taps: another farm, a locked berth
// or an away boatman get a hint; a standing one collects a ready reward or
// opens the dialog of his state. The three boatman server commands go out
// from here.
//
// One reward collection is in flight at a time: a tap that arrives while
// the product-obtained command waits for its answer (a tap delivered both
// through the click callback and `on_object_clicked`, a fast second tap,
// `on_item_bought`) fires "boatman:clicked" but registers and sends nothing.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/listener.h"
#include "core/services/boatman.h"
#include "host/boatman.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::boatman {

// The display states.
inline constexpr int fisher_state_none = 0;
inline constexpr int fisher_state_ready_to_go = 1;
inline constexpr int fisher_state_no_hire = 2;
inline constexpr int fisher_state_product_ready = 3;
inline constexpr int fisher_state_reward_ready = 4;
inline constexpr int fisher_state_rest = 5;

// The module names and the tags of the four dialogs.
inline constexpr std::string_view kHireDialog = "ui_boatman_hire_dialog";
inline constexpr std::string_view kRestDialog = "ui_boatman_rest_dialog";
inline constexpr std::string_view kNpcDialog = "ui_boatman_npc_dialog";
inline constexpr std::string_view kSearchDialog = "ui_boatman_search_dialog";

// The completion and error callbacks of a server command (either may be
// empty), and the reward list the command stands for: registered with the
// reward display once the command has been made, just before it is sent,
// so no list is registered for a command that never goes out.
struct CommandCallbacks {
  std::function<void()> success;
  std::function<void()> error;
  script::TableRef rewards;
};

class NpcBoatman final : public core::Listener,
                         public services::Boatman,
                         public host::BoatmanScripting,
                         public std::enable_shared_from_this<NpcBoatman> {
 public:
  explicit NpcBoatman(core::Layer& layer) : layer_(layer) {}

  std::string_view class_name() const override { return "npc_boatman"; }
  core::Callbacks callbacks() const override {
    return {core::Callback::process, core::Callback::on_object_clicked,
            core::Callback::on_field_reset};
  }

  // --- Listener -----------------------------------------------------------------
  void process() override;
  // Runs the tap handling for an object (or record) whose `type` is "boatman".
  void on_object_clicked(const script::Value& object) override;
  void on_field_reset() override { reset_boatman(); }

  // --- services::Boatman ------------------------------------------------------------
  int cur_state() const override { return cur_state_; }
  std::optional<host::Rect> object_screen_rect() override;
  // Nothing in tutorial mode unless forced, nothing after a successful
  // search until the found product has been shown, nothing while the
  // dialog is open.
  void show_search_dialog(bool force) override;

  // --- For the dialogs --------------------------------------------------------------
  void show_ready_dialog();
  void show_hire_dialog();
  void show_rest_dialog();
  void hire_command(double days, CommandCallbacks callbacks);
  // `group_number` 1 to 3.
  void buy_command(double group_number, CommandCallbacks callbacks);
  void product_obtained_command(CommandCallbacks callbacks);
  // Flies the rewards from the boatman, or cancels them without an object.
  void drop_rewards(const script::TableRef& rewards);
  // Hides the bubble and handles a tap, as if the boatman had been tapped.
  void on_item_bought();
  // The walk-out and straight back.
  void move_out();
  void on_search_success() { can_show_search_bubble_ = false; }
  // The field reset: the sound source and the object go.
  void reset_boatman();
  // The tap handling.
  void on_clicked();

  // --- For the host, through the object's `scripting` link ----------------------------
  std::optional<std::array<double, 3>> get_world_position() override;
  std::optional<std::array<double, 3>> get_camera_position() override;

  // --- State, for inspection ----------------------------------------------------------
  const std::shared_ptr<host::BoatmanObject>& object() const { return object_; }
  bool is_stay() const { return is_stay_; }
  bool is_moving_in() const { return is_moving_in_; }
  bool is_moving_out() const { return is_moving_out_; }
  bool can_show_search_bubble() const { return can_show_search_bubble_; }
  bool collecting_reward() const { return collecting_reward_; }
  double current_network() const { return current_network_; }

 private:
  // The delegate made at each arrival: it takes the taps while he stands.
  struct Delegate {
    int generation = 0;
  };

  host::BoatmanHost& boatman_host();
  // The fifth call's work: the network and the room checked, the boatman
  // placed when he may be, and his state updated.
  void act();
  void create_model();
  // Takes the object off the field; the state drops to 0 without effects.
  void destroy();
  int compute_state();
  void on_state_changed(int state);
  void move_in();
  void on_moved_in();
  void on_delegate_click();
  void collect_reward(host::TolvBoatman& record);
  void show_announcing_dialog(double level);
  void show_tooltip(std::string_view text);
  void open_once(std::string_view tag);
  // The record's numbers, logged when they are no numbers.
  double required_level(host::TolvBoatman& record);
  double rest_time(host::TolvBoatman& record);
  double product_id(host::BoatmanInfo* info);

  // Marks and animations on the model "main"; nothing without an object.
  void show_attention_bubble();
  void show_no_hire();
  void show_product_bubble();
  void show_reward_fx();
  void hide_marks();
  void set_animation(std::string_view name, bool loop, std::function<void()> done = {});
  void append_animation(std::string_view name, bool loop, std::function<void()> done = {});
  void set_is_out(bool out);
  // A callback that runs `fn` only while the object it was made for is
  // still the boatman's.
  script::Function while_current(std::function<void()> fn);
  void run_npc_command(std::string_view name, std::optional<double> parameter,
                       CommandCallbacks callbacks);

  core::Layer& layer_;
  std::shared_ptr<host::BoatmanObject> object_;
  std::optional<Delegate> delegate_;
  int delegates_made_ = 0;
  int cur_state_ = fisher_state_none;
  double current_network_ = -1;
  int processed_calls_ = 0;
  bool inited_ = false;
  bool is_stay_ = false;
  bool is_moving_in_ = false;
  bool is_moving_out_ = false;
  bool can_show_search_bubble_ = true;
  bool allow_start_ = true;
  bool collecting_reward_ = false;
  // Bad numbers of the records are logged when they turn bad, not on every tick.
  bool bad_rest_time_ = false;
  bool bad_product_id_ = false;
};

// Registers the module "npc_boatman", which defines the global `npc_boatman`.
void register_npc_boatman(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::boatman
