// The simulated host's friends panel, its tutorial side: the HUD's friends
// button "button_friends" of "ui_main"; the panel "ui_friends_panel" it
// opens on the desktop with "block_touch_button", "add_friends_button" and
// "facebook_btn", the tutorial friend's cell "touch_rect-<id>" and its
// avatar "avatar_widget_<id>" (each after its set ticks), and
// "tutorial:end_show_friends_panel" once it has opened; the friend's bubble
// with "visit_friend_button" after a tap on the cell
// ("tutorial:show_friend_bubble" as it shows); the visit button's tap
// ("tutorial:touch_quenby_icon", then the visit; the panel goes once the
// friend's field has loaded). A panel whose `disabled`
// is true takes no tap. Journal: "ui_main shown", "ui_friends_panel
// opened", "<tag> shown in ui_friends_panel", "friend bubble of <id>
// shown", and "tap <tag> -> ..." for a tap that does nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/framework.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/stages/stages_visit_host.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimStagesFriends {
 public:
  SimStagesFriends(Journal& journal, HostConfig& config, SimUi& ui, SimStagesVisit& visit,
                   std::function<host::Framework&()> framework);

  // "ui_main" (made when missing) gets its friends button when the set-up
  // gives it one.
  void show_hud();
  // The widgets the taps reach; null when not on screen.
  std::shared_ptr<SimWidget> friends_button();
  std::shared_ptr<SimWidget> panel();
  std::shared_ptr<SimWidget> cell();
  std::shared_ptr<SimWidget> visit_button();
  // What the taps do once the fader and the gate let them through.
  void open_panel();
  void select_friend();
  void start_visit();

  void advance();
  bool busy() const { return panel_.lock() != nullptr; }

 private:
  std::string cell_tag() const;
  void fire(std::string_view event);
  std::shared_ptr<SimWidget> add(SimWidget& parent, std::string tag, const host::Rect& rect);

  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  SimStagesVisit& visit_;
  std::function<host::Framework&()> framework_;
  std::weak_ptr<SimWidget> panel_;
  // Ticks since the panel was made, and since the cell was tapped.
  int panel_ticks_ = 0;
  std::optional<int> bubble_ticks_;
  bool open_fired_ = false;
  // The visit started from the panel is loading.
  bool visiting_ = false;
};

}  // namespace moravale::sim
