// The simulated host's visits of the friend lessons: `visit_friend` and
// `back_home` show "background_loader" (on the desktop or the top desktop)
// for the set ticks with `loader_active` true, then the field of the new
// owner is shown (`owner_id`) and `loader_active` stays true the set ticks
// more. A friend's field shows the friend's "market" object in place of the
// own field's objects and "button_home" on the desktop, whose own `action`
// takes the player home, and the market model holds the friend's market
// (`host.market.friend_markets`); the own field gets its objects and its
// market back. The scene view's `smooth` and the coins are answered here
// too. Journal: "game.visit_friend <id>", "game.back_home",
// "background_loader shown", "field of <owner> shown" (with
// " (the way home failed)" when it did), "scene_view.smooth = <flag>",
// "button_home.action (own): home".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/visit_stages_host.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimStagesVisit final : public host::VisitStagesHost {
 public:
  // `market_slots`: the own market's slots the market model shows.
  SimStagesVisit(Journal& journal, HostConfig& config, SimUi& ui,
                 std::vector<MarketSlotDecl>& market_slots);

  void visit_friend(std::string_view user_id) override;
  void back_home() override;
  bool loader_active() override { return loading_ || active_left_ > 0; }
  void set_smooth(bool smooth) override;
  double coins() override;

  // One host tick: the loader counts down, then the new field shows.
  void advance();
  bool busy() const { return loading_ || active_left_ > 0; }

 private:
  void travel(std::string owner, bool home);
  void arrive();
  void show_home_button();

  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  std::vector<MarketSlotDecl>& market_slots_;
  bool loading_ = false;
  int loader_left_ = 0;
  int active_left_ = 0;
  std::string target_;
  bool going_home_ = false;
  std::weak_ptr<SimWidget> loader_;
  std::weak_ptr<SimWidget> home_button_;
  // The own field's objects while a friend's field is shown.
  std::optional<std::vector<FieldObjectDecl>> own_objects_;
  std::optional<std::vector<MarketSlotDecl>> own_slots_;
};

}  // namespace moravale::sim
