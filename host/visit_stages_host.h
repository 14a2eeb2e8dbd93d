// What the friend-visit lessons need of the host beyond the tutorial's
// services: the travel between the own field and a friend's (`visit_friend`
// and `back_home` of `game.native`, the framework's `loader_active` while a
// field loads), the scene view's `smooth` camera and the player's coins
// (`coins` of `game.native`). The market model of the field shown is
// `MarketServices::market`.
#pragma once

#include <string_view>

namespace moravale::host {

class VisitStagesHost {
 public:
  virtual ~VisitStagesHost() = default;
  // The view travels to `user_id`'s field; the host shows its loader
  // ("background_loader") while the field loads.
  virtual void visit_friend(std::string_view user_id) = 0;
  // The view travels back to the own field, behind the loader as well.
  virtual void back_home() = 0;
  // `loader_active` of `framework`: a field is still being set up.
  virtual bool loader_active() = 0;
  // `smooth` of `framework.scene_view`: the camera eases its moves.
  virtual void set_smooth(bool smooth) = 0;
  // `coins` of `game.native`.
  virtual double coins() = 0;
};

}  // namespace moravale::host
