/*
 * Simulates trips between the player's own field and friends' fields. Both directions go through
 * `travel`, which notes the target and shows the loader; `advance`, called once per host tick,
 * counts down and then lets `arrive` swap the owner, the field objects and the market slots. The
 * own objects and slots are set aside on the first arrival at a friend's field and moved back on
 * the return, so they must never be overwritten in between.
 */
#include "sim/stages/stages_visit_host.h"

#include <utility>

#include "host/geometry.h"
#include "sim/tutorial_guide_host.h"

namespace moravale::sim {
namespace {

std::string num(double d) { return script::number_to_text(d); }

}  // namespace

SimStagesVisit::SimStagesVisit(Journal& journal, HostConfig& config, SimUi& ui,
                               std::vector<MarketSlotDecl>& market_slots)
    : journal_(journal), config_(config), ui_(ui), market_slots_(market_slots) {}

void SimStagesVisit::visit_friend(std::string_view user_id) {
  journal_.add("game.visit_friend " + std::string(user_id));
  travel(std::string(user_id), false);
}

void SimStagesVisit::back_home() {
  journal_.add("game.back_home");
  travel(config_.player.user_id, true);
}

void SimStagesVisit::travel(std::string owner, bool home) {
  target_ = std::move(owner);
  going_home_ = home;
  const StagesVisitConfig& c = config_.stages.visit;
  // A trip asked for during another one replaces its target and starts the countdown afresh; a
  // loader still on screen is reused.
  loading_ = true;
  loader_left_ = c.loader_ticks;
  active_left_ = 0;
  if (loader_.lock()) return;
  const std::shared_ptr<SimWidget> on =
      c.loader_on == "top_desktop" ? ui_.top_desktop() : ui_.desktop();
  auto loader = std::make_shared<SimWidget>(ui_, "background_loader");
  loader->init_prop("rect", host::to_value(config_.screen_rect()));
  on->add_child(loader);
  // Held weakly, so once the widget is gone `lock()` gives null and the next trip builds a new
  // one.
  loader_ = loader;
  journal_.add("background_loader shown");
}

// With the defaults of 3 loader ticks and 1 active tick, calls 1 to 3 bring `loader_left_` to 0,
// call 4 arrives and call 5 ends `loader_active`. With 0 loader ticks the arrival still waits for
// the next call.
void SimStagesVisit::advance() {
  if (!loading_) {
    if (active_left_ > 0) --active_left_;
    return;
  }
  if (loader_left_ > 0) {
    --loader_left_;
    return;
  }
  arrive();
}

void SimStagesVisit::arrive() {
  const StagesVisitConfig& c = config_.stages.visit;
  loading_ = false;
  // Set before the loader is destroyed, so code run by its removal still finds `loader_active`
  // true unless the setting is 0.
  active_left_ = c.loader_active_ticks;
  if (const std::shared_ptr<SimWidget> loader = loader_.lock())
    ui_.dispatch([&] { loader->destroy(); });
  // Only the way home can fail. The owner then stays as it was, and the branches below set up that
  // same field again.
  const bool failed = going_home_ && c.home_fails;
  if (!failed) config_.player.owner_id = target_;
  const std::string& owner = config_.player.owner_id;
  journal_.add("field of " + owner + " shown" + (failed ? " (the way home failed)" : ""));
  auto& objects = edit_field_objects(config_.npc.field_objects);
  // Decided by the owner now shown, not by `going_home_`, so a visit to the player's own id
  // restores the own field too.
  if (owner == config_.player.user_id) {
    // Nothing is set aside if the player never reached a friend's field, and the current objects
    // then stay.
    if (own_objects_) objects = std::move(*own_objects_);
    own_objects_.reset();
    if (own_slots_) market_slots_ = std::move(*own_slots_);
    own_slots_.reset();
    if (const std::shared_ptr<SimWidget> home = home_button_.lock()) {
      ui_.dispatch([&] { home->destroy(); });
    }
    return;
  }
  // Kept only if nothing is set aside yet. On a trip from one friend straight to another,
  // `objects` holds the first friend's market, and saving it would lose the own field.
  if (!own_objects_) own_objects_ = objects;
  objects.clear();
  if (!own_slots_) own_slots_ = market_slots_;
  const auto friend_market = config_.market.friend_markets.find(owner);
  // A friend without a listed market gets an empty model, not the slots shown before.
  market_slots_ = friend_market == config_.market.friend_markets.end()
                      ? std::vector<MarketSlotDecl>{}
                      : friend_market->second;
  journal_.add("market model: " + std::to_string(market_slots_.size()) + " slots of " + owner);
  if (c.market_id) {
    FieldObjectDecl market;
    market.id = *c.market_id;
    market.type_name = "market";
    objects.push_back(market);
    config_.tutorial_kit.screen_rects[num(*c.market_id)] = c.market_rect;
  }
  show_home_button();
}

void SimStagesVisit::show_home_button() {
  const StagesVisitConfig& c = config_.stages.visit;
  // At most one button exists: going on to another friend or failing to get home finds the old one
  // still there.
  if (!c.button_home || home_button_.lock()) return;
  auto home = std::make_shared<SimWidget>(ui_, "button_home");
  home->init_prop("rect", host::to_value(*c.button_home));
  // The button's own action: the player goes home.
  home->init_prop("action", script::Value(script::Function([this](script::Args) {
                    journal_.add("button_home.action (own): home");
                    back_home();
                    return script::Value();
                  })));
  ui_.desktop()->add_child(home);
  home_button_ = home;
}

void SimStagesVisit::set_smooth(bool smooth) {
  journal_.add(std::string("scene_view.smooth = ") + (smooth ? "true" : "false"));
}

double SimStagesVisit::coins() {
  const std::optional<double>& set = config_.stages.visit.coins;
  // Read anew at each call, so a step that changes the setting takes effect at once.
  return set ? *set : config_.rewards["coins"];
}

}  // namespace moravale::sim
