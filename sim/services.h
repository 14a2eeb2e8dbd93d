// The simulated framework services that dialogs use: the host's pop-ups and
// message box, the widget factory, object infos, formats, the reward display,
// the game-state facade and the language controller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/country_view.h"
#include "host/dialogs.h"
#include "host/formats.h"
#include "host/game_native.h"
#include "host/json_ui_manager.h"
#include "host/language_controller.h"
#include "host/object_factory.h"
#include "host/windows.h"
#include "sim/friends.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

// Used only by reference in this header, so the declaration is enough; code that calls the clock
// needs its full definition.
class SimClock;

// The server's time in seconds: the configured start plus the whole seconds
// of host time gone by.
double server_time_sec(const HostConfig& config, const SimClock& clock);

// Holds no window state of its own: desktops, modal dialogs and animations are answered by the
// SimUi, so two objects over one SimUi agree.
class SimWindows final : public host::Windows {
 public:
  explicit SimWindows(SimUi& ui) : ui_(ui) {}
  std::shared_ptr<host::Widget> desktop() override { return ui_.desktop(); }
  std::shared_ptr<host::Widget> top_desktop() override { return ui_.top_desktop(); }
  bool active_dialog_animation_complete() override {
    return ui_.active_dialog_animation_complete();
  }
  void set_focused(const std::shared_ptr<host::Widget>& widget) override;
  host::Animation& animation() override { return ui_.animation(); }
  // The newest modal dialog that is open and not closing.
  std::shared_ptr<host::Widget> get_active_modal_dialog() override;
  // Asks the SimUi directly instead of testing `get_active_modal_dialog` for null; a change to
  // what counts as open must keep the two in step.
  bool has_active_modal_dialog() override { return ui_.has_open_modal(); }

 private:
  // Held by reference, so the SimUi must outlive this object.
  SimUi& ui_;
};

// Dialog calls that journal themselves and keep just enough state for a driver to act on: the
// boxes awaiting an answer and whether a pop-up is up. It takes the config as non-const because
// purchases change gold and barn in it.
class SimDialogs final : public host::Dialogs {
 public:
  SimDialogs(Journal& journal, SimUi& ui, HostConfig& config)
      : journal_(journal), ui_(ui), config_(config) {}
  // The record is described in the journal at the time of the call; later changes to the table do
  // not alter that line.
  void show_popup(const std::shared_ptr<host::Widget>& widget,
                  const script::TableRef& record) override;
  void hide_popup() override;
  void show_message_box(const script::TableRef& record) override;
  void show_not_enought_gold_dialog(double amount) override;
  // Measures with a fixed-width font, so results depend only on the text and the label's width. A
  // null label, or one without a rect, counts as 100 wide.
  host::Size calc_text_size(std::string_view text,
                            const std::shared_ptr<host::Widget>& label) override;
  // `on_success` is called only when the gold covers `total`; gold equal to `total` is enough. On
  // a shortage the caller is told nothing, and only the journal shows it.
  void check_gold_and_buy_resources(double total, const script::TableRef& shopping_list,
                                    std::string_view text, script::Function on_success,
                                    const script::Value& extra) override;
  // Null while the config switches the friends manager off, so callers must check. The config is
  // read on each call, and the object itself exists either way.
  host::FriendsManager* friends_manager() override;
  // Defined in sim/runtime/navigation.cpp.
  void show_episodes_goal_dlg() override;

  // The host message boxes shown so far, newest last.
  const std::vector<script::TableRef>& message_boxes() const { return message_boxes_; }
  // Presses OK (or closes) the newest host message box: runs its callback.
  bool answer_message_box(bool ok);
  bool popup_shown() const { return popup_shown_; }

 private:
  Journal& journal_;
  SimUi& ui_;
  HostConfig& config_;
  // Built from `config_`, so it must stay declared below it: members are initialised in the order
  // of declaration, and above it the reference would not be bound yet.
  SimFriendsManager friends_manager_{config_};
  // Holds the boxes not answered yet: `show_message_box` pushes at the back and
  // `answer_message_box` takes from the back.
  std::vector<script::TableRef> message_boxes_;
  bool popup_shown_ = false;
};

// Creates widgets and builds layouts through the SimUi. The config is only read, and is handed on
// to the kit resources.
class SimJsonUiManager final : public host::JsonUiManager {
 public:
  SimJsonUiManager(Journal& journal, SimUi& ui, const HostConfig& config)
      : journal_(journal), ui_(ui), config_(config) {}
  void build_from_resource(std::string_view layout,
                           const std::shared_ptr<host::Widget>& widget) override;
  // Returns null when the parent is null or no SimWidget; the attempt is journaled all the same.
  // Two class names get special handling: one becomes a dialog, the other is also added to the
  // portraits. Other names end up only in the "class" property.
  std::shared_ptr<host::Widget> create_widget(const std::shared_ptr<host::Widget>& parent,
                                              std::string_view class_name,
                                              const host::Rect& rect) override;
  // A new child of `parent` tagged with the layout's name, the layout built into it.
  std::shared_ptr<host::Widget> create_from_resource(
      std::string_view layout, const std::shared_ptr<host::Widget>& parent) override;
  // A new child of `parent` tagged `name`, of the description's "type" and
  // "rect"; journals "create_from_string <name> under <tag> <description>".
  std::shared_ptr<host::Widget> create_from_string(
      std::string_view description, std::string_view name,
      const std::shared_ptr<host::Widget>& parent) override;

 private:
  Journal& journal_;
  SimUi& ui_;
  const HostConfig& config_;
};

// Looks type names up in the config's object infos and returns null for those not listed, so
// callers need a check before reading fields.
class SimObjectFactory final : public host::ObjectFactory {
 public:
  explicit SimObjectFactory(const HostConfig& config) : config_(config) {}
  script::TableRef get_object_info_by_type_name(std::string_view type_name) override;

 private:
  const HostConfig& config_;
};

class SimFormats final : public host::Formats {
 public:
  std::string toupper(std::string_view text) override;
  // Gives HH:MM:SS. Both flags are accepted for the interface's sake and have no effect on the
  // text.
  std::string format_time_as_flash(double seconds, bool flag1, bool flag2) override;
};

// The camera is only held by reference here, so its full type is not needed in this header.
class SimCamera;

class SimCountryView final : public host::CountryView {
 public:
  SimCountryView(Journal& journal, HostConfig& config, SimCamera& camera)
      : journal_(journal), config_(config), camera_(camera) {}
  // Returns 0 for a name the config does not list, and journals the name with the value on each
  // call.
  double get_value_reward(std::string_view name) override;
  // Defined in sim/npc_world.cpp.
  void register_artifacts_list(const script::TableRef& rewards) override;
  void show_artifacts_drop(const script::TableRef& rewards,
                           const std::array<double, 3>& position) override;
  void cancel_artifacts_list(const script::TableRef& rewards) override;
  // Defined in sim/camera.cpp: the camera paths of the field camera.
  void play_camera_animation_by_frames(const host::CameraKeyFrames& frames,
                                       script::Function finish) override;
  bool is_camera_animation_finished() override;
  // Defined in sim/quests/board_tutorial.cpp.
  bool show_message_locked() override;

 private:
  Journal& journal_;
  HostConfig& config_;
  SimCamera& camera_;
};

// Turns statistics calls into journal lines, so the order of events can be read next to the other
// calls of the same journal.
class SimStatistics final : public host::Statistics {
 public:
  explicit SimStatistics(Journal& journal) : journal_(journal) {}
  void send_statistics_tutorial_connection_off(std::string_view stage,
                                               std::string_view event) override;
  void send_statistics_consumables_gain(std::string_view source, std::string_view type_name,
                                        double amount) override;
  void send_statistics_coins_obtaining(std::string_view source, double amount,
                                       std::string_view currency) override;
  void send_statistics_gold_obtaining(std::string_view source, std::string_view kind,
                                      double amount) override;
  void send_statistics_horseshoes_obtaining(std::string_view source, std::string_view type_name,
                                            std::string_view detail, double amount) override;
  // The tutorial stages' three families (sim/stages/stages_statistics.cpp).
  void send_statistics_new_tutorial_quests_progress(std::string_view quest_key,
                                                    std::string_view step_key) override;
  void send_statistics_tutorial_quests_progress(std::string_view quest_key,
                                                std::string_view step_key) override;
  void send_statistics(std::string_view category, std::string_view action, std::string_view text,
                       std::string_view label, double number) override;
  void send_statistics_lunch_event(std::string_view milestone) override;
  // How many calls of the stage families arrived, for tests and the bench.
  std::size_t stage_calls() const { return stage_calls_; }

 private:
  Journal& journal_;
  // Starts at zero and has no reset here, so a user interested in one stretch compares the count
  // before and after it. The connection-off and consumables calls leave it as it is.
  std::size_t stage_calls_ = 0;
};

// Answers game-state questions from the config at the time of each call, so a change to the config
// shows at the next call. It does not keep the journal itself: the constructor passes it on to
// `statistics_`.
class SimGameNative final : public host::GameNative {
 public:
  SimGameNative(Journal& journal, const HostConfig& config, const SimClock& clock,
                host::NpcOrders& npc_orders)
      : config_(config), clock_(clock), npc_orders_(npc_orders), statistics_(journal) {}
  // Whole seconds, while the millisecond version keeps the fraction, so the two can differ by up
  // to a second.
  double get_server_time_sec() override;
  double get_server_time_msec() override;
  host::Statistics& statistics() override { return statistics_; }
  bool get_installed() override { return config_.runtime.installed; }
  double room_id() override { return config_.player.room_id; }
  // A view, not a copy: a caller that keeps the text while the config may change has to copy it.
  // The farm names below are returned as strings of their own.
  std::string_view user_id() override { return config_.player.user_id; }
  std::string_view owner_id() override { return config_.player.owner_id; }
  double level() override { return config_.player.level; }
  std::string player_farm_name() override { return config_.player.player_farm_name; }
  std::string farm_name() override { return config_.player.farm_name; }
  std::string default_farm_name() override { return config_.player.default_farm_name; }
  std::string get_bot_name(std::string_view user_id) override;
  std::string get_bot_avatar(std::string_view user_id) override;
  // Null when the player may not use social mechanics, which is how callers learn of it; they must
  // check before use.
  host::RightsManager* rights_manager() override {
    return config_.player.can_use_social_mechanics ? &rights_ : nullptr;
  }
  host::NpcOrders& npc_orders() override { return npc_orders_; }
  // Defined in sim/runtime/navigation.cpp.
  host::TolvRoom* get_tolv_room(double room_id) override;
  // True when the config holds bubble pages at all, even if they list nothing for a given factory
  // or resource.
  bool has_bubble_page_for_craft() override { return config_.navigation.bubble_pages.has_value(); }
  double get_bubble_page_for_craft(const script::TableRef& factory,
                                   std::string_view resource_type) override;

 private:
  // Owned through unique_ptr, so a room keeps its address while others are added. Keys are doubles
  // compared exactly, so an id must be passed with the very same value to find its room.
  std::map<double, std::unique_ptr<host::TolvRoom>> rooms_;
  const HostConfig& config_;
  const SimClock& clock_;
  // The visitor orders of the visitor world.
  host::NpcOrders& npc_orders_;
  SimStatistics statistics_;
  // Initialised from `config_`, which therefore has to stay declared above it.
  SimRightsManager rights_{config_};
};

// Answers from the config on each call, so switching the sale in the config takes effect at once.
class SimFrameworkGame final : public host::FrameworkGame {
 public:
  explicit SimFrameworkGame(const HostConfig& config) : config_(config) {}
  bool is_tools_sale_active() override { return config_.tools_sale_active; }

 private:
  const HostConfig& config_;
};

class SimLanguageController final : public host::LanguageController {
 public:
  // Explicit, and keeps a reference: the config must live longer than the controller.
  explicit SimLanguageController(const HostConfig& config) : config_(config) {}
  std::string get_current_language_code_name() override { return config_.language; }

 private:
  const HostConfig& config_;
};

}  // namespace moravale::sim
