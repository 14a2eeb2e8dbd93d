// The simulated host's side of the boatman: his object of
// `mora_boatman_interactive_object` (journaled as "boatman_object"; its
// model loads after the configured ticks, animations end after their
// configured length, a tap runs its click callback), the boatman and
// search records of `game.native` as the scenario sets them, the
// storages' item lists, his analytics, and the announcement, coin and
// currency offers, field tooltip and top counters. It also plays the
// server's part of the records: a speed-up ends the rest and spends the
// gold, a cancelled product is gone, a search answers after the
// configured ticks and then names its product.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/boatman.h"
#include "sim/animation_queue.h"
#include "sim/due.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimBoatman;
class SimBoatmanObject;

class SimBoatmanModel final : public host::BoatmanModel {
 public:
  SimBoatmanModel(SimBoatmanObject& owner, std::string name)
      : owner_(owner), name_(std::move(name)) {}
  void set_animation(std::string_view name, bool loop, bool flag,
                     script::Function callback) override;
  void append_animation(std::string_view name, bool loop, bool flag,
                        script::Function callback) override;
  void advance(double ms);
  const std::string& animation() const { return animations_.current(); }

 private:
  SimBoatmanObject& owner_;
  std::string name_;
  AnimationQueue animations_;
};

class SimBoatmanObject final : public host::BoatmanObject,
                               public std::enable_shared_from_this<SimBoatmanObject> {
 public:
  SimBoatmanObject(SimBoatman& boatman, std::string type, std::int64_t ready_at);
  std::string_view class_name() const override { return "mora_boatman_interactive_object"; }
  std::string_view type() const override { return type_; }
  void set_name(std::string_view name) override;
  void set_object_info_type_name(std::string_view type_name) override;
  void set_scripting(const script::Value& scripting) override;
  // The scripting link the layer handed over; null before it did or once
  // its owner has gone.
  std::shared_ptr<host::BoatmanScripting> scripting() const {
    return script::object_as<host::BoatmanScripting>(scripting_);
  }
  void set_transform(const host::Matrix4x4& transform) override;
  void add_timer_bubble_model() override;
  void add_model(std::string_view model_name, std::string_view model) override;
  void set_model_visible(std::string_view model_name, bool visible) override;
  std::shared_ptr<host::BoatmanModel> get_model(std::string_view model_name) override;
  void set_click_callback(script::Function callback) override;
  void set_loaded_callback(script::Function callback) override;
  void hide_bubble() override;
  void show_bubble(std::string_view image_path) override;
  void hide_fx() override;
  void show_fx(std::string_view fx_name) override;
  void play_sound(std::string_view sound_name) override;
  void remove_sound_source() override;
  std::array<double, 3> get_world_position() override { return position_; }
  std::optional<std::array<double, 3>> get_world_position_for_placeholder(
      std::string_view model_name, std::string_view placeholder) override;
  host::Rect get_screen_rect() override;
  host::Rect rect() override;
  bool available() override;

  // One host tick of `ms`: the model loads when due, animations run on.
  void advance(double ms);
  // The player taps it; false when it takes no tap.
  bool click();
  SimBoatman& boatman() { return boatman_; }
  const std::string& name() const { return name_; }
  // What the object shows now, for inspection.
  const std::string& bubble() const { return bubble_; }
  const std::string& fx() const { return fx_; }
  const std::string& animation() const;
  bool loaded() const;

 private:
  script::Value scripting_;
  SimBoatman& boatman_;
  std::string type_;
  std::int64_t ready_at_;
  std::string name_;
  std::array<double, 3> position_{0, 0, 0};
  std::map<std::string, std::shared_ptr<SimBoatmanModel>, std::less<>> models_;
  script::Function on_click_;
  script::Function on_loaded_;
  std::string bubble_;
  std::string fx_;
};

class SimBoatman final : public host::BoatmanHost,
                         public host::TolvBoatman,
                         public host::BoatmanInfo,
                         public host::BoatmanStatistics {
 public:
  SimBoatman(Journal& journal, HostConfig& config, SimUi& ui);

  // --- host::BoatmanHost
  host::TolvBoatman* tolv_boatman() override { return record() ? this : nullptr; }
  host::BoatmanInfo* boatman_info() override { return info() ? this : nullptr; }
  bool allow_start_boatman_npc() override { return config_.boatman.allow_start; }
  std::shared_ptr<host::BoatmanObject> new_boatman_object(std::string_view model,
                                                          std::string_view object_type) override;
  script::TableRef barn_items() override { return items(config_.boatman.barn_items); }
  script::TableRef silo_items() override { return items(config_.boatman.silo_items); }
  script::TableRef get_object_info_by_type_id(double type_id) override;
  host::BoatmanStatistics& boatman_statistics() override { return *this; }
  void show_content_announcing_dialog(std::string_view type_name, std::string_view description,
                                      double level) override;
  void show_add_bucks_dialog(script::Function after) override;
  void show_buy_coins_for_gold(double price, bool flag) override;
  void show_field_tooltip(std::string_view text, double x, double y,
                          const std::array<double, 4>& color) override;
  void update_top_gui() override;
  void release_capture(const std::shared_ptr<host::Widget>& widget) override;

  // --- host::TolvBoatman
  std::optional<double> level() override { return record()->get_number("level"); }
  bool reward_ready() override { return hot_.reward_ready; }
  std::optional<double> time_to_free_search() override { return hot_.time_to_free_search; }
  bool is_hire() override { return hot_.is_hire; }
  bool is_product_found() override { return hot_.is_product_found; }
  bool check_empty_slot_for_reward() override {
    return record()->get_bool("check_empty_slot_for_reward").value_or(true);
  }
  script::TableRef get_product_obtained_rewards() override {
    return record()->get_table("product_obtained_rewards");
  }
  bool is_out() override { return hot_.is_out; }
  void set_is_out(bool out) override;
  std::optional<double> hire_days(int package) override { return entry("hire_days", package); }
  std::optional<double> hire_price(int package) override { return entry("hire_price", package); }
  std::optional<double> promotion(int package) override { return entry("promotion", package); }
  script::TableRef get_hire_cost(int package) override { return list("hire_cost", package); }
  std::optional<double> get_speedup_cost() override { return record()->get_number("speedup_cost"); }
  void boatman_speed_up() override;
  std::optional<double> hire_time() override { return record()->get_number("hire_time"); }
  script::TableRef get_buy_cost(int group) override { return list("buy_cost", group); }
  void cancel_product(double product_type_id) override;
  void search_product(double product_type_id, script::Function completion) override;

  // --- host::BoatmanInfo
  std::optional<double> search_product_id() override { return hot_.search_product_id; }
  script::TableRef get_group(int group) override;

  // --- host::BoatmanStatistics
  void send_statistics_spent_gold(std::string_view place, std::string_view event, double price,
                                  std::string_view detail) override;
  void send_statistics_gold_spend_st3(std::string_view place, double price,
                                      std::string_view type_name) override;

  // --- The simulation side
  // One host tick of `ms`: searches that are due answer, then the objects.
  // A tick with neither costs no call.
  void advance(double ms) {
    ++tick_;
    if (!due_.empty() || !objects_.empty()) advance_due(ms);
  }
  // The player taps the boatman; false when there is none to tap.
  bool tap();
  // The scenario changes a record as the server would: each field of
  // `fields` replaces the record's and each of `removed` goes; a nil
  // `fields` removes the whole record.
  void update_record(const script::Value& fields, const std::vector<std::string>& removed = {});
  void update_info(const script::Value& fields, const std::vector<std::string>& removed = {});
  // The newest object made; null before.
  std::shared_ptr<SimBoatmanObject> object() const { return object_.lock(); }

  Journal& journal() { return journal_; }
  HostConfig& config() { return config_; }
  SimUi& ui() { return ui_; }
  std::int64_t tick() const { return tick_; }
  double animation_length(std::string_view name) const;

 private:
  // The due searches and the object moves of one tick.
  void advance_due(double ms);
  // The records as the config holds them, kept at hand so that the
  // boatman's tick reads them without copying a reference each time.
  script::Table* record() const { return record_.get(); }
  script::Table* info() const { return info_.get(); }
  std::optional<double> entry(std::string_view list_name, int index);
  script::TableRef list(std::string_view list_name, int index);
  script::TableRef items(const std::optional<std::vector<std::string>>& names);

  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  std::int64_t tick_ = 0;
  std::vector<DueCall> due_;
  std::weak_ptr<SimBoatmanObject> object_;
  std::vector<std::shared_ptr<SimBoatmanObject>> objects_;
  // The fields the boatman reads on every processed tick, as a host keeps
  // them natively; read again from the records after every change.
  struct HotFields {
    bool reward_ready = false;
    std::optional<double> time_to_free_search;
    bool is_hire = false;
    bool is_product_found = false;
    bool is_out = false;
    std::optional<double> search_product_id;
  };
  void refresh();

  script::TableRef record_;
  script::TableRef info_;
  HotFields hot_;
};

}  // namespace moravale::sim
