// The simulated field and farm visitors: characters with a task queue that
// advances with the clock (walks along tracks of the bundle, jumps, waits,
// animation waits, fades), their taps, bubbles and effects; the field's
// objects; the visitor orders the server holds, which the visitor commands
// change as they complete; the event manager, quests, stores, tools and the
// order-board wagon. Everything it does is journalled.
//
// Track files hold points in the host's spline form, any number per file:
//   <spline><point pos='0;0;0' /><point pos='4;0;0' /></spline>
// A walk lasts the track's length divided by `walk_speed` (at least one tick).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/field_native.h"
#include "host/npc_framework.h"
#include "host/npc_object.h"
#include "host/npc_orders.h"
#include "sim/commands.h"
#include "sim/journal.h"
#include "sim/scripting.h"
#include "sim/sim_config.h"

namespace moravale::sim {

using Point3 = std::array<double, 3>;

// The points of a spline document or track file; nothing when it holds none.
std::optional<std::vector<Point3>> parse_track(std::string_view text);
// The same, appended to `points`; false (and `points` as it was) when the
// text holds no track.
bool parse_track_into(std::string_view text, std::vector<Point3>& points);

class SimSpline final : public host::Spline {
 public:
  void append_data(std::string_view text) override;
  bool append_data_stream(std::string_view data) override;
  void reverse() override;
  bool bake() override;
  // Back to a new spline's state, keeping the storage.
  void clear();
  const std::vector<Point3>& points() const { return points_; }
  bool baked() const { return baked_; }

 private:
  std::vector<Point3> points_;
  bool baked_ = false;
};

class SimNpcObject;

class SimNpcModel final : public host::NpcModel {
 public:
  SimNpcModel(SimNpcObject& owner) : owner_(owner) {}
  void set_animation(std::string_view name, bool loop, bool flag,
                     script::Function callback) override;
  void append_animation(std::string_view name, bool loop, bool flag,
                        script::Function callback) override;
  void reset_animation(bool hard) override;
  const std::string& animation() const { return animation_; }
  bool loop() const { return loop_; }
  // Moves the animation clock on; runs an ended animation's callback.
  void advance(double ms);

 private:
  SimNpcObject& owner_;
  std::string animation_;
  bool loop_ = false;
  double elapsed_ = 0;
  script::Function on_end_;
  struct Queued {
    std::string name;
    bool loop;
    script::Function callback;
  };
  std::vector<Queued> queued_;
};

class SimNpcWorld;

class SimNpcObject final : public host::NpcInteractiveObject,
                           public std::enable_shared_from_this<SimNpcObject> {
 public:
  SimNpcObject(SimNpcWorld& world, std::string model, std::string npc_type);
  std::string_view class_name() const override { return "tolv_npc_interactive_object"; }

  void set_name(std::string_view name) override;
  std::shared_ptr<host::NpcModel> get_model(std::string_view name) override;
  bool is_model_visible(std::string_view name) override;
  // Journals "npc <name>: set_model_visible <part> <flag>".
  void set_model_visible(std::string_view name, bool visible) override;
  void show_bubble(std::string_view image) override;
  void hide_bubble() override;
  // Journaled "attach_widget <tag> <offset> left=<flag>".
  void attach_widget(const std::shared_ptr<host::Widget>& widget,
                     const std::array<double, 3>& offset, bool left) override;
  bool is_bubble_show() override { return bubble_.has_value() || text_bubble_.has_value(); }
  void show_fx(std::string_view name) override;
  void hide_fx() override;
  void fade_in(double ms) override;
  void fade_out(double ms) override;
  void add_spline_task(const std::shared_ptr<host::Spline>& spline) override;
  void got_to_spline_end(const std::shared_ptr<host::Spline>& spline) override;
  void go_to_spline_start(std::string_view file_name) override;
  void add_animation_wait_task(std::string_view model, const host::Matrix4x4& transform) override;
  void add_wait_time_task(double ms, const host::Matrix4x4& transform) override;
  host::Matrix4x4 get_transform() override;
  void set_complete_callback(script::Function callback) override {
    on_complete_ = std::move(callback);
  }
  void set_precomplete_callback(script::Function callback) override {
    on_precomplete_ = std::move(callback);
  }
  void start() override;
  void force(int mode) override;
  void reset() override;
  std::array<double, 3> get_world_position() override { return position_; }
  double current_action_progress() override;
  void set_click_callback(script::Function callback) override;
  void load_sound(std::string_view name) override;
  std::string npc_type_name() override { return npc_type_; }
  script::Function get_click_callback() override { return on_click_; }
  // Journaled; taps reach the tap callback either way here.
  void set_click_behavior_bypass() override;
  void reset_click_behavior() override;
  // Journaled; the bubble texts, effect skins and flags are kept for tests.
  void add_text_bubble_model() override;
  void show_text_bubble(std::string_view text, std::string_view font, double size,
                        const std::array<double, 4>& colour) override;
  void set_fx_mesh_skin(std::string_view mesh, std::string_view image) override;
  void set_fx_clickable(bool clickable) override;
  bool is_main_model_in_animation(std::string_view name) override;
  const std::optional<std::string>& text_bubble() const { return text_bubble_; }
  // The mesh and image of the last skin, "mesh image"; reset with the effect.
  const std::optional<std::string>& fx_skin() const { return fx_skin_; }
  bool fx_clickable() const { return fx_clickable_; }

  // Runs the queued tasks for `ms` more milliseconds.
  void advance(double ms);
  // A tap: runs the click callback; false when there is none.
  bool tap();
  const std::string& name() const { return name_; }
  const std::string& npc_type() const { return npc_type_; }
  bool clickable() const { return static_cast<bool>(on_click_); }
  const std::optional<std::string>& bubble() const { return bubble_; }
  const std::optional<std::string>& fx() const { return fx_; }
  std::size_t queued_tasks() const { return tasks_.size(); }
  bool running() const { return running_; }
  const SimNpcModel& main_model() const { return *main_; }
  void set_model_visible(bool visible) { model_visible_ = visible; }
  void say(const std::string& what);
  // "npc <name>: " and the parts, without allocating (Journal::add_parts).
  template <class... Parts>
  void say_parts(const Parts&... parts);
  double animation_length(const std::string& name) const;

 private:
  struct Task {
    double duration_ms;
    double elapsed_ms = 0;
    Point3 end;
    bool animation_wait = false;
  };
  // Queues the task, journaled as "queue " + `what` parts + its length.
  template <class... Parts>
  void queue(Task task, const Parts&... what);
  SimNpcWorld& world_;
  std::string model_;
  std::string npc_type_;
  std::string name_;
  std::shared_ptr<SimNpcModel> main_;
  Point3 position_{0, 0, 0};
  // Oldest first; a vector keeps its storage across the idle walks.
  std::vector<Task> tasks_;
  bool running_ = false;
  bool precomplete_done_ = false;
  // Started with nothing queued (a character only put at a track's end):
  // its tasks are done on the next advance.
  bool done_without_tasks_ = false;
  bool model_visible_ = true;
  bool placed_ = false;
  script::Function on_complete_;
  script::Function on_precomplete_;
  script::Function on_click_;
  std::optional<std::string> bubble_;
  std::optional<std::string> fx_;
  std::optional<std::string> text_bubble_;
  std::optional<std::string> fx_skin_;
  bool fx_clickable_ = false;
};

class SimFieldNative final : public host::FieldNative {
 public:
  SimFieldNative(SimNpcWorld& world) : world_(world) {}
  void add_interactive_object(const std::shared_ptr<host::FieldObject>& object) override;
  void remove_interactive_object(const std::shared_ptr<host::FieldObject>& object) override;
  script::TableRef get_objects_by_type_name(std::string_view type_name) override;
  script::TableRef get_objects_by_crafting_group(std::string_view group) override;
  double get_objects_count_by_type_name(std::string_view type_name, double state) override;
  double get_object_count_in_all_stages_by_type_name(std::string_view type_name,
                                                     double flag) override;
  double get_count_seed_growing(double type_id) override;
  std::shared_ptr<host::FieldObject> find_interactive_object(std::string_view name) override;
  // Journals "field.tap_interactive_object <name>" and runs the object's
  // tap callback, as the player's tap does.
  void tap_interactive_object(const std::shared_ptr<host::FieldObject>& object) override;
  // The declared objects' revision plus the count of objects added and
  // removed: both only grow.
  std::uint64_t objects_revision() override;

  const std::vector<std::shared_ptr<host::FieldObject>>& objects() const { return objects_; }
  // The characters among `objects()`, in the same order.
  const std::vector<SimNpcObject*>& npcs() const { return npcs_; }

 private:
  SimNpcWorld& world_;
  std::vector<std::shared_ptr<host::FieldObject>> objects_;
  // Kept beside `objects_` as objects come and go, so that the tick finds
  // the characters without looking at every object.
  std::vector<SimNpcObject*> npcs_;
  std::uint64_t placed_revision_ = 0;
};

class SimEventManager final : public host::EventManager {
 public:
  explicit SimEventManager(const NpcEventDecl& decl) : decl_(decl) {}
  std::optional<std::string> get_event_name_to_order_resources_by_npc() override {
    return decl_.name;
  }
  script::TableRef get_npc_banned_for_event(std::string_view event) override;
  script::TableRef get_npc_for_event(std::string_view event) override;
  bool is_order_resource_npc_exists() override { return decl_.resource_npc_exists; }

 private:
  const NpcEventDecl& decl_;
};

class SimNpcStatistics final : public host::NpcStatistics {
 public:
  explicit SimNpcStatistics(Journal& journal) : journal_(journal) {}
  void send_vertica_scripting_error(std::string_view text) override;
  void send_statistics_coins_obtaining(std::string_view source, double coins,
                                       std::string_view type_name) override;
  void send_statistics_exp_obtaining(std::string_view source, std::string_view detail,
                                     double exp) override;
  void send_statistics_consumables_canceled(std::string_view source, std::string_view type_name,
                                            double count, double coins) override;
  void send_statisticts_buy_for_gold(const script::TableRef& items, std::string_view place,
                                     std::string_view detail) override;

 private:
  Journal& journal_;
};

class SimNpcOrders final : public host::NpcOrders {
 public:
  explicit SimNpcOrders(SimNpcWorld& world);
  script::TableRef get_rewards_for_npc() override;
  script::TableRef get_items_for_npc() override;
  script::TableRef get_declains_for_npc() override;
  script::TableRef get_end_time_for_npc() override;
  script::TableRef get_npc() override;
  std::string get_npc_dlg_caption(std::string_view type) override;
  bool allow_start_new_npc() override;
  host::EventManager* get_tolv_event_manager() override;
  bool farm_rename_complete() override;
  bool is_gameplay_changed() override;
  std::string new_referral_id() override;
  void set_new_referral_id(std::string_view id) override;
  std::optional<double> invitee_count() override;
  std::optional<double> max_invitees() override;
  double get_gold() override;
  double get_coins() override;
  double get_barn_items_count_by_type_id(double type_id) override;
  double get_barn_quantity_by_shed_department(std::string_view department) override;
  double get_barn_capacity_by_shed_department(std::string_view department) override;
  double market_min_level() override;
  host::NpcStatistics& statistics() override { return statistics_; }

 private:
  // One order as the server holds it, with its reward list and wanted goods
  // converted to tables.
  struct ConvertedOrder {
    NpcOrderDecl order;
    script::Value rewards;
    script::Value items;
  };
  // Brings the tables up to the orders the server holds now, converting
  // again only the orders that changed. A table once handed out is never
  // written again: a change makes new ones.
  void convert_orders();

  SimNpcWorld& world_;
  SimNpcStatistics statistics_;
  std::optional<SimEventManager> events_;
  std::map<std::string, ConvertedOrder, std::less<>> converted_;
  bool converted_once_ = false;
  script::TableRef rewards_;
  script::TableRef items_;
  script::TableRef declains_;
  script::TableRef end_times_;
  script::TableRef types_;
};

class SimTools final : public host::Tools {
 public:
  explicit SimTools(SimNpcWorld& world) : world_(world) {}
  bool is_multi_tool_active() override;
  void activate_shop_tool_by_purchased_object_type(std::string_view type) override;
  // Defined in sim/runtime/navigation.cpp.
  bool has_restore_dialog() override;
  void show_restore_dialog(const script::TableRef& buildsite, script::Function callback) override;
  // The restore dialog shown last, while it is open.
  script::Function restore_dialog_callback;
  // Set by a host whose multi tool opens the shop at the type.
  std::function<void(std::string_view)> open_shop;

 private:
  SimNpcWorld& world_;
};

class SimNpcFramework final : public host::NpcFramework {
 public:
  explicit SimNpcFramework(SimNpcWorld& world) : world_(world), tools_(world) {}
  bool is_user_xml() override;
  std::optional<host::QuestState> get_quest_by(double id) override;
  void debug_message(std::string_view text) override;
  void show_shed_overfill_dialog(std::string_view department) override;
  host::Tools& tools() override { return tools_; }
  SimTools& sim_tools() { return tools_; }
  // The departments of the storage-full dialogs asked for since the last
  // call, for the host to open.
  std::vector<std::string> take_overfill_requests() {
    return std::exchange(overfill_requests_, {});
  }
  bool has_overfill_requests() const { return !overfill_requests_.empty(); }
  bool is_crop(double type_id) override;
  script::TableRef get_object_info_by_inventory_item_type(std::string_view kind) override;

 private:
  SimNpcWorld& world_;
  SimTools tools_;
  std::vector<std::string> overfill_requests_;
};

class SimClock;

class SimNpcWorld final : public SimCommandServer {
 public:
  SimNpcWorld(Journal& journal, HostConfig& config, const SimClock& clock, SimBundle& bundle);

  // The server's side of the visitor commands: a completed create gives the
  // type its new order, a completed ranch accept starts the order (its end
  // time is the server time plus its duration), a completed deal, decline or
  // completion removes it.
  void on_command_answer(const SimCommand& command, bool ok) override;
  // Moves every character on the field on by `ms`.
  void advance(double ms) {
    if (!field_.npcs().empty()) advance_npcs(ms);
  }
  // Taps the character named `name` (or of that type); false when none has
  // a tap callback.
  bool tap(std::string_view name);
  SimNpcObject* find_npc(std::string_view name);

  std::shared_ptr<host::NpcInteractiveObject> new_npc(std::string_view model,
                                                      std::string_view npc_type);

  Journal& journal() { return journal_; }
  HostConfig& config() { return config_; }
  NpcConfig& npc() { return config_.npc; }
  SimBundle& bundle() { return bundle_; }
  // A new spline: one no longer held by anybody is cleared and handed out
  // again, so the idle walks make none.
  std::shared_ptr<SimSpline> new_spline();
  // Storage for a track parsed on the way (a walk's start).
  std::vector<Point3>& scratch_points() { return scratch_points_; }
  SimFieldNative& field() { return field_; }
  SimNpcOrders& orders() { return orders_; }
  SimNpcFramework& framework() { return framework_; }

 private:
  void advance_npcs(double ms);
  Journal& journal_;
  HostConfig& config_;
  const SimClock& clock_;
  SimBundle& bundle_;
  std::vector<std::shared_ptr<SimSpline>> splines_;
  std::vector<Point3> scratch_points_;
  SimFieldNative field_;
  SimNpcOrders orders_;
  SimNpcFramework framework_;
};

}  // namespace moravale::sim
