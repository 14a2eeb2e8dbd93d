// The simulated host's side of the task guide and the advisor: the
// horizontal scroll list behind a list widget (journaled as
// "scroll_list <tag> ..."; it lays its cells out side by side and moves
// them at once, so a scroll is always complete; a drag comes from the
// player's finger and may pull the list past either end until it rests),
// the toolkit's child walk and item pop-up, the window clocks (the time of
// the last touch is what the scenario says), and the advisor's object of
// `mora_advisor_interactive_object` (journaled as "advisor_object ...";
// its animations end after the configured time, a tap runs its click
// callback).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/quests_guide.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimQuestsGuide;

class SimScrollList final : public host::ScrollList {
 public:
  SimScrollList(SimQuestsGuide& owner, std::weak_ptr<SimWidget> widget)
      : owner_(owner), widget_(std::move(widget)) {}

  void set_delegate(std::shared_ptr<host::ScrollListDelegate> delegate) override;
  void on_create() override;
  void update_content() override;
  void center_on_cell(int index) override;
  void reset_scroll() override;
  std::vector<std::shared_ptr<host::Widget>> get_cells() override { return cells_; }
  std::optional<host::Rect> get_item_rect(int index) override;
  host::Point scroll_pos() override { return scroll_; }
  void set_scroll_pos(const host::Point& pos, bool animated) override;
  void set_scroll_limit(const host::Point& limit) override;
  bool scroll_complete() override { return true; }
  bool is_manual_scroll() override { return manual_; }

  // The player drags the list by `dx` (negative: the cells move left); at
  // rest the list comes back within its limits.
  void drag(double dx, bool rest);
  const std::weak_ptr<SimWidget>& widget() const { return widget_; }

 private:
  std::string tag() const;
  void build(std::string_view why);
  void layout();
  host::Point clamped(host::Point pos) const;
  void moved();

  SimQuestsGuide& owner_;
  std::weak_ptr<SimWidget> widget_;
  std::shared_ptr<host::ScrollListDelegate> delegate_;
  std::vector<std::shared_ptr<host::Widget>> cells_;
  host::Point scroll_{0, 0};
  std::optional<host::Point> limit_;
  bool manual_ = false;
};

class SimAdvisorObject;

class SimAdvisorModel final : public host::AdvisorModel {
 public:
  SimAdvisorModel(SimAdvisorObject& owner, std::string name)
      : owner_(owner), name_(std::move(name)) {}
  bool has_animation(std::string_view name) override;
  void set_animation(std::string_view name, bool loop, script::Function callback) override;
  void advance(double ms);
  const std::string& animation() const { return animation_; }

 private:
  SimAdvisorObject& owner_;
  std::string name_;
  std::string animation_;
  bool loop_ = false;
  double left_ms_ = 0;
  script::Function callback_;
};

class SimAdvisorObject final : public host::AdvisorObject,
                               public std::enable_shared_from_this<SimAdvisorObject> {
 public:
  SimAdvisorObject(SimQuestsGuide& owner, std::string npc_name, std::string type);
  std::string_view class_name() const override { return "mora_advisor_interactive_object"; }
  void set_name(std::string_view name) override;
  void set_scripting(const script::Value& scripting) override;
  host::Matrix4x4 get_transform() override { return transform_; }
  void set_transform(const host::Matrix4x4& transform) override;
  void set_click_callback(script::Function callback) override;
  void set_walk_pause(bool pause) override;
  bool walk_pause() override { return walk_pause_; }
  std::shared_ptr<host::AdvisorModel> get_model(std::string_view name) override;
  void show_fx(std::string_view fx_name) override;
  void hide_fx() override;
  void set_fx_mesh_skin(std::string_view mesh, std::string_view image) override;
  std::array<double, 3> get_world_position() override;

  // The player taps it; false when it takes no tap.
  bool click();
  void advance(double ms) { main_->advance(ms); }
  SimQuestsGuide& owner() { return owner_; }
  const std::string& name() const { return name_; }
  const std::string& fx() const { return fx_; }
  const std::string& skin() const { return skin_; }
  const std::string& animation() const { return main_->animation(); }

 private:
  SimQuestsGuide& owner_;
  std::string npc_name_;
  std::string type_;
  std::string name_;
  host::Matrix4x4 transform_;
  script::Function click_;
  bool walk_pause_ = false;
  std::string fx_;
  std::string skin_;
  std::shared_ptr<SimAdvisorModel> main_;
};

class SimQuestsGuide final : public host::QuestsGuideHost {
 public:
  SimQuestsGuide(Journal& journal, HostConfig& config, SimUi& ui)
      : journal_(journal), config_(config), ui_(ui) {}

  std::shared_ptr<host::ScrollList> scroll_list(
      const std::shared_ptr<host::Widget>& widget) override;
  void iterate_childs(const std::shared_ptr<host::Widget>& widget,
                      const std::function<void(const std::shared_ptr<host::Widget>&)>& fn) override;
  void set_widget_popup(const std::shared_ptr<host::Widget>& widget,
                        const script::TableRef& params) override;
  double tick_count() override { return now_ms_; }
  double last_touch_tick() override { return last_touch_ms_; }
  std::shared_ptr<host::AdvisorObject> new_advisor_object(std::string_view npc_name,
                                                          std::string_view type) override;

  // One host tick: the clock, and the advisor's animations run on.
  void advance(double now_ms, double tick_ms) {
    now_ms_ = now_ms;
    if (!advisor_.expired()) advance_advisor(tick_ms);
  }
  // The player touches the screen now.
  void touch() { last_touch_ms_ = now_ms_; }
  void set_last_touch(double ms) { last_touch_ms_ = ms; }
  // The list behind the widget with that tag, made on first use; null
  // without such a widget on screen.
  std::shared_ptr<SimScrollList> find_list(std::string_view tag);
  // The newest advisor object the layer made; null when none or gone.
  std::shared_ptr<SimAdvisorObject> advisor() const { return advisor_.lock(); }

  Journal& journal() { return journal_; }
  const QuestsGuideConfig& config() const { return config_.quests_guide; }

 private:
  void advance_advisor(double tick_ms);
  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  std::vector<std::shared_ptr<SimScrollList>> lists_;
  std::weak_ptr<SimAdvisorObject> advisor_;
  double now_ms_ = 0;
  double last_touch_ms_ = 0;
};

}  // namespace moravale::sim
