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
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimClock;

class SimWindows final : public host::Windows {
 public:
  explicit SimWindows(SimUi& ui) : ui_(ui) {}
  std::shared_ptr<host::Widget> desktop() override { return ui_.desktop(); }
  std::shared_ptr<host::Widget> top_desktop() override { return ui_.top_desktop(); }

 private:
  SimUi& ui_;
};

class SimDialogs final : public host::Dialogs {
 public:
  SimDialogs(Journal& journal, SimUi& ui, HostConfig& config) : journal_(journal), ui_(ui), config_(config) {}
  void show_popup(const std::shared_ptr<host::Widget>& widget, const script::TableRef& record) override;
  void hide_popup() override;
  void show_message_box(const script::TableRef& record) override;
  void show_not_enought_gold_dialog(double amount) override;
  host::Size calc_text_size(std::string_view text, const std::shared_ptr<host::Widget>& label) override;
  void check_gold_and_buy_resources(double total, const script::TableRef& shopping_list,
                                    std::string_view text, script::Function on_success,
                                    const script::Value& extra) override;

  // The host message boxes shown so far, newest last.
  const std::vector<script::TableRef>& message_boxes() const { return message_boxes_; }
  // Presses OK (or closes) the newest host message box: runs its callback.
  bool answer_message_box(bool ok);
  bool popup_shown() const { return popup_shown_; }

 private:
  Journal& journal_;
  SimUi& ui_;
  HostConfig& config_;
  std::vector<script::TableRef> message_boxes_;
  bool popup_shown_ = false;
};

class SimJsonUiManager final : public host::JsonUiManager {
 public:
  SimJsonUiManager(Journal& journal, SimUi& ui, const HostConfig& config)
      : journal_(journal), ui_(ui), config_(config) {}
  void build_from_resource(std::string_view layout, const std::shared_ptr<host::Widget>& widget) override;
  std::shared_ptr<host::Widget> create_widget(const std::shared_ptr<host::Widget>& parent,
                                              std::string_view class_name, const host::Rect& rect) override;

 private:
  Journal& journal_;
  SimUi& ui_;
  const HostConfig& config_;
};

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
  std::string format_time_as_flash(double seconds, bool flag1, bool flag2) override;
};

class SimCountryView final : public host::CountryView {
 public:
  SimCountryView(Journal& journal, HostConfig& config) : journal_(journal), config_(config) {}
  double get_value_reward(std::string_view name) override;

 private:
  Journal& journal_;
  HostConfig& config_;
};

class SimStatistics final : public host::Statistics {
 public:
  explicit SimStatistics(Journal& journal) : journal_(journal) {}
  void send_statistics_tutorial_connection_off(std::string_view stage, std::string_view event) override;

 private:
  Journal& journal_;
};

class SimGameNative final : public host::GameNative {
 public:
  SimGameNative(Journal& journal, const HostConfig& config, const SimClock& clock)
      : config_(config), clock_(clock), statistics_(journal) {}
  double get_server_time_sec() override;
  double get_server_time_msec() override;
  host::Statistics& statistics() override { return statistics_; }

 private:
  const HostConfig& config_;
  const SimClock& clock_;
  SimStatistics statistics_;
};

class SimFrameworkGame final : public host::FrameworkGame {
 public:
  explicit SimFrameworkGame(const HostConfig& config) : config_(config) {}
  bool is_tools_sale_active() override { return config_.tools_sale_active; }

 private:
  const HostConfig& config_;
};

class SimLanguageController final : public host::LanguageController {
 public:
  explicit SimLanguageController(const HostConfig& config) : config_(config) {}
  std::string get_current_language_code_name() override { return config_.language; }

 private:
  const HostConfig& config_;
};

}  // namespace moravale::sim
