// The visitor controller: brings order-carrying characters onto the
// player's farm (room 0) and ranch (room 1). On every fifth tick it checks
// its locks, takes over event bans, holds visitors before the crossing while
// the order-board wagon is away, shows the townsman, the referral visitor and
// the visitors the server already holds, and asks the server for a new
// visitor when the host allows one and a place is free. Taps on visitors and
// the order actions (deal, decline, complete) send the server commands and
// move the visitors.
//
// One object: the base `NpcLogic` (module "npc_logic", global `npc_logic`)
// and the game's `MoraNpcLogic` (module "mora_npc_logic", global
// `mora_npc_logic`) are the same instance, so the tutorial always sees the
// live tables.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/listener.h"
#include "core/services/visitors.h"
#include "core/services/whale.h"
#include "host/commands.h"
#include "host/dialog.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "visitors/npc_configs.h"
#include "visitors/npc_visual.h"

namespace moravale::core {
class Layer;
}

namespace moravale::visitors {

// A friend record's `gender`: female, male, or not given (taken as male).
inline constexpr double kGenderNotGiven = 0;
inline constexpr double kGenderFemale = 1;
inline constexpr double kGenderMale = 2;

// The referral friend the referral visitor brings.
struct RefFriend {
  std::string id;
  std::optional<std::string> sex;
  std::string avatar;
  std::string name;
  bool is_GC_friend = false;
};

struct RequiredNpc {
  std::string name;
  double priority = 0;
  bool flag = false;
};

// The callbacks a caller of the server commands may give.
struct CommandCallbacks {
  std::function<void()> success;
  std::function<void()> error;
};

// Wanted goods and reward item of an order.
struct OrderItem {
  std::string type_name;
  double count = 0;
};

// One entry of a visitor's reward list.
struct OrderReward {
  // "" when the entry names none.
  std::string type_name;
  std::optional<double> min_quantity;

  // Experience, not an item.
  bool is_exp() const { return type_name == "exp"; }
};

// A visitor's reward list, read once where it comes from the host. `list` is
// the host's table itself, kept only to hand back to the host (registering,
// dropping or cancelling the artifacts); never null.
struct OrderRewards {
  std::vector<OrderReward> entries;
  script::TableRef list;

  // The entries of the list 1..n in order; entries that are no records are
  // left out. A null list reads as an empty one.
  static OrderRewards from(script::TableRef list);
};

class NpcLogic : public core::Listener,
                 public services::Visitors,
                 public std::enable_shared_from_this<NpcLogic> {
 public:
  explicit NpcLogic(core::Layer& layer);
  ~NpcLogic() override = default;
  std::string_view class_name() const override { return "npc_logic"; }
  core::Callbacks callbacks() const override {
    return {core::Callback::process, core::Callback::on_field_reset};
  }

  // The tick; acts on every fifth call.
  void process() override;
  void on_field_reset() override { reset(); }
  // services::Visitors.
  std::optional<std::string> active_visitor_model(std::string_view npc_type) override;
  void hide_visitor_for_tutorial(std::string_view npc_type) override;
  void add_leaving_character(std::string_view name,
                             std::shared_ptr<services::Character> character) override;
  void remove_leaving_character(std::string_view name,
                                const services::Character& character) override;

  // Visitor creation and display.
  void create_new_npc(std::optional<std::string> type = {}, CommandCallbacks callbacks = {});
  void show_npc(const std::string& type, bool immediate);
  std::optional<std::string> select_new_npc_type(bool check_sex,
                                                 const std::optional<std::string>& sex);
  // "" for none; nothing when the list route gives nothing.
  std::optional<std::string> select_new_event_npc_type(const std::string& event);
  std::optional<std::string> check_npc_available(std::string_view type) const;
  void set_npc_unavailable_list(const std::string& event, std::vector<std::string> list);
  void remove_npc_unavailable_list(const std::string& event);
  bool is_npc_supported(std::string_view type) const;

  // Locks.
  void lock() { locked_ = true; }
  void unlock() { locked_ = false; }
  bool is_locked() const { return locked_; }
  void lock_by_time(double ms);
  bool is_locked_by_time();
  void lock_buyer() { buyer_locked_ = true; }
  void unlock_buyer() { buyer_locked_ = false; }
  bool is_buyer_locked() const { return buyer_locked_; }

  // Required arrivals.
  void add_required_npc(const std::string& name, double priority);
  void remove_required_npc(std::string_view name);
  void process_npc_required();
  bool is_requiring_npc_created() const;
  bool allow_create_required_npc(std::string_view name) const;
  bool allow_show_additional_npc(const std::string& name);

  // Queries.
  bool has_npc(const std::string& type) const { return npc_visual_.contains(type); }
  bool is_any_npc_walk() const;
  bool have_free_spline() const;
  std::shared_ptr<NpcVisual> is_any_npc_ready();
  std::shared_ptr<NpcVisual> is_any_npc_move_in_last_part();
  bool farm_rename_complete();
  double get_server_time_sec();

  // Removal.
  void reset();
  void reset_buyer();
  void hide_and_destroy_npc(const std::string& type);
  void move_out_npc(const std::string& type, bool success);

  // Order data.
  OrderRewards get_active_order_rewards(const std::string& type);
  script::TableRef get_active_order_items(const std::string& type);
  bool can_declain(const std::string& type);
  double get_active_order_end_times(const std::string& type);
  OrderItem get_require_items(const std::string& type);
  // The reward item: the last entry other than experience that has a
  // quantity. Logs every entry.
  std::optional<OrderItem> get_order_rewards(const OrderRewards& rewards);
  // The quantity of the first experience entry, or of the first other entry,
  // that has one; 0 when none has.
  static double get_reward_amount_from_reward_list(const OrderRewards& rewards, bool search_exp);

  // Server commands; each throws ScriptError "not found command class ..."
  // when the host lacks the class.
  // The create command carries the event name ("" for a visitor of no
  // event); made without it only when `event` is nothing.
  void run_create_npc_with_order_command(const std::string& type, CommandCallbacks cb,
                                         const std::optional<std::string>& event);
  void run_remove_npc_with_order_command(const std::string& type, CommandCallbacks cb);
  void run_to_deal_with_npc_command(const std::string& type, CommandCallbacks cb);
  void run_ranch_npc_create_command(const std::string& type, CommandCallbacks cb);
  void run_ranch_npc_remove_command(const std::string& type, CommandCallbacks cb);
  void ranch_npc_accept_command(const std::string& type, CommandCallbacks cb,
                                const std::vector<double>& ids);
  void ranch_npc_complete_command(const std::string& type, CommandCallbacks cb);

  // Taps and order actions.
  void on_click(const std::string& type);
  void show_dialog(const std::string& type);
  void ask_rename_dialog();
  void referral_dialog(const std::string& type);
  void accept_current_order(const std::string& type);
  void remove_current_order(const std::string& type);
  void complete_current_order(const std::string& type);
  // Drops the host's reward list at the visitor, or cancels it when the
  // visitor is gone.
  void drop_rewards(const std::string& type, const script::TableRef& rewards);
  std::vector<double> find_required_objects(const std::string& type_name, double count);

  // The game's variants.
  virtual std::string get_in_barn_text(std::string_view shed_department);
  virtual std::string get_track_prefix(const std::string& type) { return type + "_"; }
  virtual std::string get_default_avatar() { return "default_avatar"; }
  virtual bool is_collission() { return false; }
  virtual std::optional<std::string> get_object_offer() { return std::nullopt; }
  virtual bool on_offer_npc_click(const std::string& /*type*/) { return false; }
  virtual int check_and_correct_place_by_farm_rename(int place) { return place; }

  // The tables the tutorial reads and writes.
  std::map<std::string, std::shared_ptr<NpcVisual>>& npc_visual() { return npc_visual_; }
  std::map<std::string, std::shared_ptr<NpcVisual>>& move_out_visual() { return move_out_visual_; }
  std::map<std::string, std::shared_ptr<services::Character>, std::less<>>& npc_base_visual() {
    return npc_base_visual_;
  }
  const std::vector<RequiredNpc>& npc_required() const { return npc_required_; }
  const NpcConfigs& configs() const { return *configs_; }
  const std::string& npc_referral() const { return npc_referral_; }
  const RefFriend& ref_friend() const { return ref_friend_; }
  double room() const { return room_; }

  // Module loading: the helpers, the configuration, the visitor maker and
  // the friend directory, loaded into `env`.
  void load_base_modules(script::Env& env);

 protected:
  core::Layer& layer() { return layer_; }
  // Opens a dialog module on the desktop under `tag` with `params` written
  // into its environment, without showing it; null when it cannot be made.
  std::shared_ptr<host::Dialog> create_dialog(std::string_view module, std::string_view tag);
  // Plays one of the visitor's voice sounds on the dialog.
  void play_voice(host::Dialog& dialog, const NpcVisual& npc);
  // The visitor's voice sounds: loaded when it arrives, one played when its
  // dialog opens.
  static std::span<const std::string_view> voices(const NpcVisual& npc);
  std::shared_ptr<NpcVisual> active(const std::string& type) const;
  script::Function delegate_fn(std::function<void()> fn);
  std::string txt_default_unavailable_tutor = "Action not available in tutorial mode";
  std::string txt_default_unavailable_event = "You don't need these goods anymore";

 private:
  class Delegate;
  void tick();
  void crossing_control();
  // The whale of `game.field.train`; null when none is there.
  services::Whale* whale();
  bool process_townsman();
  bool process_referral();
  void process_server_npc();
  // True when the server holds an order for a supported type that is not
  // on the field.
  bool holds_order_to_show();
  void run_command(std::string_view name, const std::string& type, CommandCallbacks cb,
                   std::optional<script::Value> extra);
  // The command of the class "tolv_" + `name` + "_command", made with the
  // type, `extra` when given, and the room. Throws ScriptError "not found
  // command class ..." when the host lacks the class, so an order action
  // makes its command before it changes anything.
  std::shared_ptr<host::Command> make_command(std::string_view name, const std::string& type,
                                              std::optional<script::Value> extra);
  std::shared_ptr<host::Command> make_ranch_npc_accept_command(const std::string& type,
                                                               const std::vector<double>& ids);
  // Appends the given callbacks and schedules the command at once.
  void send_command(const std::shared_ptr<host::Command>& command, CommandCallbacks cb);
  // The text as a tooltip at the centre of the dialog's `button`, when the
  // button is there.
  void show_refusal_tooltip(host::Widget& dialog, std::string_view button, const std::string& text);
  bool tutorial_admits(const std::string& type);
  bool quest_active(double id);

  core::Layer& layer_;
  const NpcConfigs* configs_;
  std::map<std::string, std::shared_ptr<NpcVisual>> npc_visual_;
  std::map<std::string, std::shared_ptr<NpcVisual>> move_out_visual_;
  // Types whose missing object info was logged: a visitor that cannot be
  // shown is tried again after the time lock, without a second line.
  std::set<std::string> no_info_logged_;
  std::map<std::string, std::shared_ptr<services::Character>, std::less<>> npc_base_visual_;
  std::vector<RequiredNpc> npc_required_;
  std::map<std::string, std::vector<std::string>> npc_unavailable_list_;
  // Kept for their storage: the candidates of a new visitor's type, and a
  // log line built on a path that the tutorial may repeat every few seconds.
  std::vector<std::string_view> candidates_;
  std::string log_line_;
  std::map<std::string, bool> npc_unavailable_list_flags_;
  std::shared_ptr<NpcVisualMaker> create_npc_visual_;
  double room_ = -1;
  double current_framework_ = -1;
  int tick_counter_ = 0;
  bool initialized_ = false;
  bool locked_ = false;
  double time_lock_ = 0;
  bool buyer_locked_ = false;
  double last_referral_check_ = 0;
  double last_max_invitees_ = -1;
  std::string npc_referral_;
  RefFriend ref_friend_;
  bool dialog_tutorial_mode_ = false;
};

// Registers "npc_logic" (the base module).
void register_npc_logic(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::visitors
