// A farm visitor as the player sees it: a character object that walks onto
// the farm in three stages with a crossing between the first and the
// second (where it waits while its controller holds it back), parks at its
// place, idles there with animations, a marker and short walks, reports taps,
// and when sent away thanks (after a deal), walks back, crosses again,
// fades out and removes itself. Module "npc_visual" defines the maker.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/script/module_table.h"
#include "visitors/npc_base.h"

namespace moravale::visitors {

// What the visitor reports to its controller.
class NpcDelegate {
 public:
  virtual ~NpcDelegate() = default;
  // The way in up to the crossing has ended.
  virtual void on_move_in() = 0;
  // The visitor has parked.
  virtual void on_park_in() = 0;
  // The player tapped the parked visitor.
  virtual void on_click() = 0;
  // The visitor's host object was removed.
  virtual void on_removed() = 0;
};

struct IdleMove {
  std::vector<std::string> splines;
  Animation animation;
};

struct FinalPosition {
  Step park_in;
  Step park_out;
  std::optional<IdleMove> idle_move;
};

struct Idle {
  std::string main;
  std::vector<std::string> events;
  std::string init;
  double wait_time = 0;
};

// The first argument of `create_npc_visual`.
struct NpcVisualConfig {
  std::string model;
  std::string npc_type;
  std::optional<std::string> sex;
  std::string track_prefix;
  int place = 1;
  std::vector<Step> move_in, cross_in, move_in_1;
  std::vector<Step> move_out, cross_out, move_out_1;
  FinalPosition final_position;
  Idle idle;
  std::string accept;
  std::string icon;
  std::string fx;
  std::optional<std::string> offer_object;
  std::optional<double> fade_in_time;
  bool single_spline_in = false;
  bool is_ref = false;
};

class NpcVisual final : public NpcBase {
 public:
  // A new visitor, not yet on the field. Throws as NpcBase::create.
  static std::shared_ptr<NpcVisual> create(core::Layer& layer, NpcVisualConfig config,
                                           std::shared_ptr<NpcDelegate> delegate);

  void move_in(bool immediate);
  void stop_at_cross();
  void resume_from_cross();
  // false makes the visitor inactive: no taps, not idle. true does nothing.
  void set_active(bool active);
  bool is_active() const { return is_idle; }
  // Sends the visitor away; with `success` it thanks first.
  void move_out(bool success, double wait_ms);
  void destroy() override;
  void touch() {}

  void cross_in();
  void cross_out();
  void wait();
  void start_idle();
  void start_idle_iteration();
  void run_out(double wait_ms);

  const NpcVisualConfig& config() const { return config_; }
  int place() const { return config_.place; }
  const std::string& icon() const { return config_.icon; }
  const std::optional<std::string>& offer_object() const { return config_.offer_object; }
  void clear_offer_object() { config_.offer_object.reset(); }

  bool is_crossing = false;
  bool is_parking_in = false;
  bool is_idle = false;
  bool stopped_in = false;
  bool stopped_out = false;
  bool stop = false;
  bool immediate = false;

 private:
  NpcVisual(core::Layer& layer, NpcVisualConfig config, std::shared_ptr<NpcDelegate> delegate);
  // Queues the walk to the start of the step's track and plays the step's
  // animation, when the step has a track. The object must exist.
  void go_to_start(const Step& step);
  // The same for the first step of a leg; nothing for an empty leg.
  void go_to_start(const std::vector<Step>& leg);
  void park_in();
  void park_in_cb();
  void show_marker();
  void hide_marker();
  const std::string& random_event();
  script::Function weak_call(void (NpcVisual::*fn)());
  // `weak_call(fn)` made once in `slot` and handed out again: the idle loop
  // sets its two callbacks on every round.
  const script::Function& idle_call(script::Function& slot, void (NpcVisual::*fn)());

  NpcVisualConfig config_;
  std::shared_ptr<NpcDelegate> delegate_;
  script::Function idle_cb_;
  script::Function idle_iteration_cb_;
  // The idle walk's track, kept for its storage.
  Track idle_track_;
};

// The maker that module "npc_visual" defines as `create_npc_visual`.
class NpcVisualMaker final : public script::Object {
 public:
  explicit NpcVisualMaker(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "create_npc_visual"; }
  std::shared_ptr<NpcVisual> operator()(NpcVisualConfig config,
                                        std::shared_ptr<NpcDelegate> delegate) const {
    return NpcVisual::create(layer_, std::move(config), std::move(delegate));
  }

 private:
  core::Layer& layer_;
};

// Registers "npc_visual"; it loads "npc_base" too.
void register_npc_visual(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::visitors
