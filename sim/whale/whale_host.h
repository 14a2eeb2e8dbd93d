// The simulated host's side of the delivery whale: the whale part of
// `game.native` (offer, help records, named responses, barn changes,
// analytics), the framework services the whale uses beyond the common ones
// (platform dialog, last-crop proposal, reward display, request channel,
// players and neighbourhoods, the platform object, object infos by type
// id), the whale's 3D object and the field's static scenery. It also plays
// the server: a completed load marks its slot, an accepted help request
// adds its help record, an applied help turns the slot into a friend's load.
//
// The whale's object journals as "whale_object": its models load after the
// configured number of ticks, animations end after their configured length
// and swims last the track's length at the characters' walking pace.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/field_scenery.h"
#include "host/host.h"
#include "host/whale_framework.h"
#include "host/whale_native.h"
#include "sim/animation_queue.h"
#include "sim/commands.h"
#include "sim/due.h"
#include "sim/journal.h"
#include "sim/reward_display.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimWhale;
class SimWhaleObject;

class SimWhaleModel final : public host::WhaleModel {
 public:
  SimWhaleModel(SimWhaleObject& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  bool is_ready(bool flag) override;
  void set_animation(std::string_view name, bool loop, bool flag,
                     script::Function callback) override;
  void append_animation(std::string_view name, bool loop, bool flag,
                        script::Function callback) override;
  void advance(double ms);
  const std::string& animation() const { return animations_.current(); }
  bool visible = true;

 private:
  SimWhaleObject& owner_;
  std::string name_;
  AnimationQueue animations_;
};

class SimWhaleObject final : public host::WhaleObject,
                             public std::enable_shared_from_this<SimWhaleObject> {
 public:
  SimWhaleObject(SimWhale& whale, std::int64_t ready_at);
  std::string_view class_name() const override { return "tolv3d_interactive_object"; }
  void set_name(std::string_view name) override;
  void add_model(std::string_view model_name, std::string_view model) override;
  std::shared_ptr<host::WhaleModel> get_model(std::string_view model_name) override;
  void set_transform(const host::Matrix4x4& transform) override;
  void register_to_status_manager(double id, double x, double y, double a, double b,
                                  std::string_view name, std::string_view place) override;
  void set_click_callback(script::Function callback) override;
  void set_visible(bool visible) override;
  void add_spline_task(const std::shared_ptr<host::Spline>& spline) override;
  void set_complete_callback(script::Function callback) override {
    on_complete_ = std::move(callback);
  }
  void start() override;
  bool is_model_visible(std::string_view model_name) override;
  void set_model_visible(std::string_view model_name, bool visible) override;
  void set_model_placeholder(std::string_view model_name, std::string_view parent_model,
                             std::string_view placeholder) override;
  std::optional<std::array<double, 3>> get_world_position_for_placeholder(
      std::string_view model_name, std::string_view placeholder) override;

  void advance(double ms);
  // The player taps it: false when it takes no tap.
  bool click();
  const std::string& name() const { return name_; }
  bool visible() const { return visible_; }
  bool running() const { return running_; }
  SimWhaleModel* model(std::string_view name);
  SimWhale& whale() { return whale_; }
  std::int64_t ready_at() const { return ready_at_; }

 private:
  struct Task {
    double duration_ms;
    double elapsed_ms = 0;
    std::array<double, 3> end;
  };
  SimWhale& whale_;
  std::int64_t ready_at_;
  std::string name_;
  std::map<std::string, std::shared_ptr<SimWhaleModel>, std::less<>> models_;
  std::deque<Task> tasks_;
  std::array<double, 3> position_{0, 0, 0};
  bool running_ = false;
  bool visible_ = true;
  script::Function on_complete_;
  script::Function on_click_;
};

class SimWhale final : public host::WhaleNative,
                       public host::WhaleStatistics,
                       public host::WhaleFramework,
                       public host::FieldScenery,
                       public SimCommandServer {
 public:
  // `others` is the server of every other command; it learns each answer
  // first.
  SimWhale(Journal& journal, HostConfig& config, SimUi& ui, SimCommandServer& others,
           SimRewardDisplay& rewards);
  ~SimWhale() override;

  // The server's state follows the answers of the whale's commands.
  void on_command_answer(const SimCommand& command, bool ok) override;

  // --- host::WhaleNative
  script::TableRef get_locomotive_data() override { return config_.whale.locomotive.as_table(); }
  script::TableRef get_help_data() override { return config_.whale.help_data.as_table(); }
  script::Value get_responses() override;
  script::TableRef get_responses_for(std::string_view name) override;
  void clear_responses_for(std::string_view name) override;
  void add_to_barn(std::string_view type_name, double amount) override;
  double get_cost_accelerate(double milliseconds) override;
  double get_coins_by_bucks_amount_for_current_level(double amount) override;
  host::WhaleStatistics& whale_statistics() override { return *this; }

  // --- host::WhaleStatistics
  void send_statistics_consumables_spend(std::string_view place, std::string_view type_name,
                                         double count) override;
  void send_statistics_horseshoes_obtaining_from_reward_item_list(
      std::string_view source, const script::Value& artifacts) override;
  void send_statisticts_accelerate(std::string_view place, std::string_view detail,
                                   double price) override;

  // --- host::WhaleFramework
  bool is_playing_in_autotest_mode() override { return config_.whale.autotest; }
  void show_platform_dialog() override;
  void platform_register_artifacts() override;
  void cancel_artifacts_list(const script::Value& artifacts) override;
  double get_price_in_gold(const script::TableRef& object_info) override;
  script::Value get_last_crops(double type_id, double count) override;
  bool propose_use_last_resources(const script::Value& last_crops,
                                  script::Function action) override;
  bool is_own_field() override { return config_.player.owner_id == config_.player.user_id; }
  bool is_fly_artifacts_finished() override { return !rewards_.flying(); }
  std::string format_thousands_separator(double amount) override;
  std::shared_ptr<host::Request> create_request(std::string_view name,
                                                const script::TableRef& params) override;
  void send_tolv_request(const std::shared_ptr<host::Request>& request,
                         script::Function callback) override;
  std::string get_gender_formatted_string(std::string_view text, double gender) override;
  host::PlayerInfoManager* player_info_manager() override;
  host::NeighborhoodManager* neighborhood_manager() override;
  std::shared_ptr<host::PlatformObject> get_platform() override;
  script::TableRef get_object_info_by_type_id(double type_id) override;
  void set_remote_texture(const std::shared_ptr<host::Widget>& widget, std::string_view path,
                          bool flag) override;
  bool has_property(const std::shared_ptr<host::Widget>& widget,
                    std::string_view property) override;
  std::shared_ptr<host::WhaleObject> new_whale_object() override;

  // --- host::FieldScenery
  void add_static_object_with_tag(std::string_view model, const std::array<double, 3>& point,
                                  bool flag1, bool flag2, bool flag3, double angle,
                                  std::string_view field_tag) override;
  void add_unique_static_object(std::string_view model, double x, double y, double z, bool flag1,
                                bool flag2) override;
  void remove_static_objects_by_field_tag(std::string_view field_tag) override;
  void remove_unique_static_object(std::string_view model) override;

  // --- The simulation side
  // One host tick of `ms`: answers that are due, then the whale's object.
  // A tick with neither costs no call.
  void advance(double ms) {
    ++tick_;
    if (!due_.empty() || !objects_.empty()) advance_due(ms);
  }
  // The player taps the whale; false when there is none to tap.
  bool tap();
  // The server's response of `name` with `data` joins the host's list and
  // the server's state follows it; `deliver_response` then notifies every
  // open dialog, `queue_response` leaves that to a later `notify`.
  void deliver_response(std::string_view name, const script::Value& data);
  void queue_response(std::string_view name, const script::Value& data);
  // The host notifies the open dialogs (`notify_callback`).
  void notify();
  // The player agrees to use the last crops: the proposed action runs.
  bool agree_last_crops();
  // Every reward flight lands now.
  void land_flights() { rewards_.land_all(); }
  // The newest whale object made; null before.
  std::shared_ptr<SimWhaleObject> object() const { return object_.lock(); }
  // The static pieces on the field, by model, for inspection.
  const std::multimap<std::string, std::string>& static_pieces() const { return static_pieces_; }

  Journal& journal() { return journal_; }
  HostConfig& config() { return config_; }
  SimUi& ui() { return ui_; }
  std::int64_t tick() const { return tick_; }
  double animation_length(std::string_view name) const;

 private:
  // The due answers and the object moves of one tick.
  void advance_due(double ms);
  class Players;
  class Neighborhoods;
  class Platform;
  void later(int ticks, std::function<void()> fn);
  script::TableRef slot_record(std::string_view slot_id);
  script::TableRef help_records();

  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  SimCommandServer& others_;
  SimRewardDisplay& rewards_;
  std::int64_t tick_ = 0;
  std::vector<script::TableRef> responses_;
  std::vector<DueCall> due_;
  std::weak_ptr<SimWhaleObject> object_;
  std::vector<std::shared_ptr<SimWhaleObject>> objects_;
  script::Function proposed_action_;
  bool artifacts_registered_ = false;
  std::multimap<std::string, std::string> static_pieces_;
  std::unique_ptr<Players> players_;
  std::unique_ptr<Neighborhoods> neighborhoods_;
  std::shared_ptr<Platform> platform_;
};

}  // namespace moravale::sim
