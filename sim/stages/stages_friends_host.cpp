/*
 * Keeps the friends panel's widgets on the desktop and brings them up by counting calls of
 * advance(). The taps do little themselves: open_panel() makes the panel and resets the counters,
 * select_friend() starts the bubble's count, start_visit() hands over to the visit object.
 * advance() then adds cell, avatar and bubble when their ticks are due, and destroys the panel
 * when the visit is no longer busy. Widgets are found again by tag, so the tags made here must
 * match those looked up.
 */
#include "sim/stages/stages_friends_host.h"

#include <utility>

#include "host/geometry.h"

namespace moravale::sim {
namespace {

constexpr std::string_view kHud = "ui_main";
constexpr std::string_view kPanel = "ui_friends_panel";
constexpr std::string_view kBubble = "ui_friends_panel_bubble";

}  // namespace

SimStagesFriends::SimStagesFriends(Journal& journal, HostConfig& config, SimUi& ui,
                                   SimStagesVisit& visit,
                                   std::function<host::Framework&()> framework)
    : journal_(journal),
      config_(config),
      ui_(ui),
      visit_(visit),
      framework_(std::move(framework)) {}

// The default id brings its own dash: "touch_rect" and "-42" give "touch_rect-42".
std::string SimStagesFriends::cell_tag() const {
  return "touch_rect" + config_.stages.friends.friend_id;
}

std::shared_ptr<SimWidget> SimStagesFriends::add(SimWidget& parent, std::string tag,
                                                 const host::Rect& rect) {
  auto w = std::make_shared<SimWidget>(ui_, std::move(tag));
  w->init_prop("rect", host::to_value(rect));
  parent.add_child(w);
  return w;
}

void SimStagesFriends::fire(std::string_view event) {
  ui_.dispatch([&] { framework_().fire_quest_event(event, 1); });
}

void SimStagesFriends::show_hud() {
  std::shared_ptr<SimWidget> hud = ui_.desktop()->find_existing(kHud);
  if (!hud) {
    hud = add(*ui_.desktop(), std::string(kHud), config_.screen_rect());
    journal_.add("ui_main shown");
  }
  const std::optional<host::Rect>& button = config_.stages.friends.button;
  if (button && !hud->find_existing("button_friends")) add(*hud, "button_friends", *button);
}

std::shared_ptr<SimWidget> SimStagesFriends::friends_button() {
  const std::shared_ptr<SimWidget> hud = ui_.desktop()->find_existing(kHud);
  return hud ? hud->find_existing("button_friends") : nullptr;
}

// The weak pointer can still lock while something else holds a destroyed widget, so both
// conditions count as no panel.
std::shared_ptr<SimWidget> SimStagesFriends::panel() {
  const std::shared_ptr<SimWidget> p = panel_.lock();
  return p && !p->destroyed() ? p : nullptr;
}

std::shared_ptr<SimWidget> SimStagesFriends::cell() {
  const std::shared_ptr<SimWidget> p = panel();
  return p ? p->find_existing(cell_tag()) : nullptr;
}

std::shared_ptr<SimWidget> SimStagesFriends::visit_button() {
  const std::shared_ptr<SimWidget> p = panel();
  return p ? p->find_existing("visit_friend_button") : nullptr;
}

void SimStagesFriends::open_panel() {
  if (panel()) return;
  const StagesFriendsConfig& c = config_.stages.friends;
  auto p = add(*ui_.desktop(), std::string(kPanel), config_.screen_rect());
  // Set before advance() runs below, which reaches the panel through this pointer.
  panel_ = p;
  panel_ticks_ = 0;
  bubble_ticks_.reset();
  open_fired_ = false;
  visiting_ = false;
  journal_.add("ui_friends_panel opened");
  if (c.block_touch_button) add(*p, "block_touch_button", config_.screen_rect());
  if (c.add_friends_button) add(*p, "add_friends_button", {20, 500, 60, 60});
  if (c.facebook_btn) add(*p, "facebook_btn", {20, 420, 60, 60});
  // Runs the first tick at once, so a cell with 0 ticks shows on opening. With the defaults the
  // avatar follows on the next call and the opened event on the one after.
  advance();
}

void SimStagesFriends::select_friend() {
  // A repeated tap leaves a running count alone, so it does not delay the bubble.
  if (!bubble_ticks_) bubble_ticks_ = 0;
}

void SimStagesFriends::start_visit() {
  fire("tutorial:touch_quenby_icon");
  visit_.visit_friend(config_.stages.friends.friend_id);
  visiting_ = true;
}

void SimStagesFriends::advance() {
  const std::shared_ptr<SimWidget> p = panel();
  if (!p) return;
  // The panel goes once the friend's field has loaded.
  if (visiting_ && !visit_.busy()) {
    visiting_ = false;
    ui_.dispatch([&] { p->destroy(); });
    return;
  }
  const StagesFriendsConfig& c = config_.stages.friends;
  const std::string cell = cell_tag();
  std::shared_ptr<SimWidget> cell_widget = p->find_existing(cell);
  if (!cell_widget && c.cell_ticks && panel_ticks_ >= *c.cell_ticks) {
    cell_widget = add(*p, cell, c.cell_rect);
    journal_.add(cell + " shown in ui_friends_panel");
  }
  const std::string avatar = "avatar_widget_" + c.friend_id;
  // The avatar hangs under the cell and waits for it: with cell ticks 3 and avatar ticks 1 both
  // appear at tick 3.
  if (cell_widget && !p->find_existing(avatar) && c.avatar_ticks &&
      panel_ticks_ >= *c.avatar_ticks) {
    add(*cell_widget, avatar, {0, 0, c.cell_rect.w, c.cell_rect.h});
    journal_.add(avatar + " shown in ui_friends_panel");
  }
  if (!open_fired_ && panel_ticks_ >= c.open_ticks) {
    open_fired_ = true;
    fire("tutorial:end_show_friends_panel");
  }
  if (bubble_ticks_) {
    // Compared before the count goes up: with 1 tick the first call after the tap sees 0, and the
    // next sees 1 and shows the bubble. The search by tag keeps later calls from adding a second.
    if (*bubble_ticks_ >= c.bubble_ticks && !p->find_existing(kBubble)) {
      auto bubble = add(*p, std::string(kBubble), config_.screen_rect());
      if (c.visit_button) add(*bubble, "visit_friend_button", c.visit_rect);
      journal_.add("friend bubble of " + c.friend_id + " shown");
      fire("tutorial:show_friend_bubble");
    }
    ++*bubble_ticks_;
  }
  ++panel_ticks_;
}

}  // namespace moravale::sim
