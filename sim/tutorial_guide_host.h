// The simulated host's side of the tutorial's stage services, guided routines
// and tool hints: the field's records with positions, the scene view's
// rotation, zoom and scrolls, scripted camera paths, the touch capture, the
// field tools (the multi tool's "tool_bubble" and the buy tool) and the shop
// dialog "ui_shop" with its delegate protocol. The server's side of the put
// and pick commands changes the field. Every call that changes something is
// journaled; questions asked every tick are not.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/tutorial_guide.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimCommand;
class SimCameraFiles;

// The field's declared objects to change: the list itself, or through its
// `edit` where the list keeps a revision of its changes.
template <class List>
auto& edit_field_objects(List& list) {
  if constexpr (requires { list.edit(); }) {
    return list.edit();
  } else {
    return list;
  }
}

// An item of the simulated shop's list.
class SimShopItem final : public host::ShopItem {
 public:
  explicit SimShopItem(std::string type) : type_(std::move(type)) {}
  std::string get_shop_object_type() override { return type_; }

 private:
  std::string type_;
};

// "ui_shop" on the desktop: a tab per category ("tab_<category>") and an
// item widget per object type ("shop_item_<type>" with its "item_icon").
class SimShopDialog final : public SimWidget, public host::ShopDialog {
 public:
  SimShopDialog(SimUi& ui, const TutorialGuideConfig& config, int category);
  std::string_view class_name() const override { return "ui_shop"; }
  using SimWidget::set_delegate;

  bool is_shop_visible() override;
  int get_current_category() override { return category_; }
  std::shared_ptr<host::Widget> get_category_tab(int category) override;
  // Journaled "ui_shop.set_delegate set|nothing".
  void set_delegate(std::shared_ptr<host::ShopDelegate> delegate) override;
  // Journaled "ui_shop.close"; the delegate hears `on_closed`.
  void close() override;

  // The player's inputs, each journaled with the delegate's answers.
  void choose_tab(int category);
  void pick_up(const std::string& type);
  void put_back(const std::string& type);
  // Answers whether the item was bought (the delegate allowed it).
  bool buy(const std::string& type);
  const std::shared_ptr<host::ShopDelegate>& delegate() const { return delegate_; }

  // Makes the tabs and items; once, after the shop is on the desktop.
  void build();

 private:
  std::shared_ptr<SimShopItem> item(const std::string& type);

  const TutorialGuideConfig& config_;
  int category_;
  std::shared_ptr<host::ShopDelegate> delegate_;
  std::map<std::string, std::shared_ptr<SimShopItem>, std::less<>> items_;
};

class SimTutorialGuide final : public host::TutorialGuideHost, public host::MultiTool {
 public:
  SimTutorialGuide(Journal& journal, HostConfig& config, SimUi& ui);
  // The camera path files it plays (sim/camera_files.h); none: the path
  // is only journaled.
  void set_camera_files(SimCameraFiles* files) { camera_files_ = files; }

  // --- host::TutorialGuideHost.
  script::TableRef get_field_objects(std::string_view type_name) override;
  script::TableRef get_just_build_objects() override;
  void disable_fx(const script::Value& object) override;
  void show_fx(const script::Value& object, std::string_view fx_name) override;
  bool scroll_complete() override { return scroll_left_ == 0; }
  double phi() override { return phi_; }
  void set_phi(double phi) override;
  bool animate_phi_complete() override { return phi_left_ == 0; }
  double zoom() override { return zoom_; }
  void set_zoom(double zoom) override;
  double min_zoom() override { return config_.tutorial_guide.min_zoom; }
  double max_zoom() override { return config_.tutorial_guide.max_zoom; }
  void focus_on_object(const script::Value& object) override;
  host::Point field_to_screen(const host::Point& point) override;
  // The object whose tool bubble was opened last, while it stands.
  script::TableRef get_selected_object() override;
  void play_camera_animation(std::string_view camera_name) override;
  bool has_capture_widget() override { return capture_; }
  bool animations_all_complete() override { return true; }
  bool is_buy_tool_active() override { return buy_tool_; }
  host::MultiTool* multi_tool() override;
  void setup_last_open_category(int category) override;

  // --- host::MultiTool: the bubble of the object, journaled.
  void show_object_bubble(const script::Value& object) override;
  void close_bubble() override;

  // --- The scenario's side.
  // Scrolls and turns move on by a tick.
  void advance() {
    if (scroll_left_ > 0) --scroll_left_;
    if (phi_left_ > 0) --phi_left_;
  }
  void set_capture(bool held);
  // The main screen "ui_main" on the desktop with its shop button
  // "button_shop" at `button`; made once.
  void show_main_screen(const host::Rect& button);
  // The shop opens (its button pressed): made on the desktop unless open.
  std::shared_ptr<SimShopDialog> open_shop();
  std::shared_ptr<SimShopDialog> shop();
  // A bought item is placed with the buy tool: it goes off and the object
  // stands on the field.
  void place(const FieldObjectDecl& object, const std::optional<host::Point>& position);
  void set_buy_tool(bool active);
  // The state of the field object `id`; false when there is none.
  bool set_state(double id, double state);
  void add_object(const FieldObjectDecl& object, const std::optional<host::Point>& position);
  // The server's side: a put turns a build site into its building, a pick
  // empties a plot (state 0).
  void on_command_answer(const SimCommand& command, bool ok);

 private:
  // The object to change (the field's revision moves on); null for none.
  FieldObjectDecl* object(double id);
  const FieldObjectDecl* find(double id) const;
  script::TableRef record(const FieldObjectDecl& o) const;

  Journal& journal_;
  HostConfig& config_;
  SimCameraFiles* camera_files_ = nullptr;
  SimUi& ui_;
  double phi_;
  double zoom_;
  int scroll_left_ = 0;
  int phi_left_ = 0;
  bool capture_ = false;
  bool buy_tool_ = false;
  std::optional<int> last_open_category_;
  std::weak_ptr<SimWidget> bubble_;
  std::optional<double> selected_;
  std::weak_ptr<SimShopDialog> shop_;
};

}  // namespace moravale::sim
