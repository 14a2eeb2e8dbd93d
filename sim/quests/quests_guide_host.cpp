/*
 * Stands in for the game's scroll lists and the advisor's field object, writing a journal line for
 * most calls so that a scenario run can be checked by its text. SimQuestsGuide makes both kinds of
 * object: it keeps the lists and hands the same one back for a widget, but holds the advisor
 * weakly, so the caller decides how long he lives. A list gets its cells from its delegate, and
 * scrolling it moves the cells first and tells the delegate second. Animation time reaches the
 * advisor's model from the host tick through advance_advisor.
 */
#include "sim/quests/quests_guide_host.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace moravale::sim {
namespace {

std::string num(double d) { return script::number_to_text(d); }

}  // namespace

// --- The scroll list ---------------------------------------------------------------------

std::string SimScrollList::tag() const {
  // The list does not keep its widget alive, so journal lines written after the widget is gone
  // carry "<gone>" in place of a tag.
  auto w = widget_.lock();
  return w ? w->tag_text() : std::string("<gone>");
}

// Builds nothing by itself: cells appear at the next on_create or update_content, which need the
// delegate to be set by then.
void SimScrollList::set_delegate(std::shared_ptr<host::ScrollListDelegate> delegate) {
  delegate_ = std::move(delegate);
  owner_.journal().add("scroll_list " + tag() + ".delegate set");
}

void SimScrollList::on_create() { build("on_create"); }
void SimScrollList::update_content() { build("update_content"); }

// Rebuilds from nothing: the old cells are destroyed, then the delegate is asked for a count and
// for one cell per index. Without a widget or delegate the old cells stay as they are and only the
// journal line is written.
void SimScrollList::build(std::string_view why) {
  auto w = widget_.lock();
  if (!w || !delegate_) {
    owner_.journal().add("scroll_list " + tag() + "." + std::string(why) + " (no delegate)");
    return;
  }
  for (const auto& cell : cells_) {
    if (cell) cell->destroy();
  }
  cells_.clear();
  const int count = delegate_->get_cell_count();
  owner_.journal().add("scroll_list " + tag() + "." + std::string(why) +
                       " cells=" + std::to_string(count));
  for (int i = 0; i < count; ++i) {
    // The rect already has the current scroll taken off, so a rebuild in mid-scroll puts new cells
    // where layout() would.
    const host::Rect rect = get_item_rect(i).value_or(host::Rect{});
    cells_.push_back(delegate_->create_cell(i, rect));
  }
}

// Gives the cell's place relative to the scrolled view. With width 200, spacing 5 and scroll 100,
// index 2 starts at 2 * 205 - 100 = 310. Indexes past the last cell get a rect too; only a
// negative index or a lost widget gives nothing.
std::optional<host::Rect> SimScrollList::get_item_rect(int index) {
  auto w = widget_.lock();
  if (index < 0 || !w) return std::nullopt;
  const QuestsGuideConfig& c = owner_.config();
  const double h = w->rect().value_or(host::Rect{}).h;
  return host::Rect{index * (c.cell_width + c.cell_spacing) - scroll_.x, 0, c.cell_width, h};
}

void SimScrollList::layout() {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    auto cell = std::dynamic_pointer_cast<SimWidget>(cells_[i]);
    // Skipped cells keep their slot in cells_, because the slot number is the index that sets each
    // cell's position.
    if (!cell || cell->destroyed()) continue;
    if (const auto r = get_item_rect(static_cast<int>(i)))
      cell->init_prop("rect", host::to_value(*r));
  }
}

// Holds x between 0 and the limit: with a limit of 300, 340 becomes 300 and -20 becomes 0. A
// negative limit counts as 0, and with no limit set only the lower end holds. y passes through
// unchanged.
host::Point SimScrollList::clamped(host::Point pos) const {
  const double top = limit_ ? limit_->x : pos.x;
  pos.x = std::max(0.0, std::min(pos.x, std::max(0.0, top)));
  return pos;
}

// The cells are placed before the delegate hears of the scroll, so whatever on_scroll reads from
// them is already up to date.
void SimScrollList::moved() {
  layout();
  if (delegate_) delegate_->on_scroll();
}

void SimScrollList::center_on_cell(int index) {
  auto w = widget_.lock();
  if (!w) return;
  const QuestsGuideConfig& c = owner_.config();
  const double width = w->rect().value_or(host::Rect{}).w;
  // Puts the cell's middle at the view's middle, then clamps. With width 200, spacing 5 and a view
  // 600 wide, index 3 gives 3 * 205 + 100 - 300 = 415, while index 0 gives -200 and so ends at 0.
  scroll_ = clamped(host::Point{
      index * (c.cell_width + c.cell_spacing) + c.cell_width / 2 - width / 2, scroll_.y});
  manual_ = false;
  owner_.journal().add("scroll_list " + tag() + ".center_on_cell " + std::to_string(index) +
                       " -> scroll " + num(scroll_.x));
  moved();
}

void SimScrollList::reset_scroll() {
  owner_.journal().add("scroll_list " + tag() + ".reset_scroll");
}

// Takes the position as given, without clamping; `animated` shows only in the journal, since the
// move is done at once.
void SimScrollList::set_scroll_pos(const host::Point& pos, bool animated) {
  scroll_ = pos;
  manual_ = false;
  owner_.journal().add("scroll_list " + tag() + ".set_scroll_pos " + num(pos.x) + "," + num(pos.y) +
                       (animated ? " animated" : ""));
  moved();
}

void SimScrollList::set_scroll_limit(const host::Point& limit) {
  limit_ = limit;
  owner_.journal().add("scroll_list " + tag() + ".scroll_limit = " + num(limit.x) + "," +
                       num(limit.y));
}

// A positive dx lowers the scroll. With a limit of 300 and scroll 280, dx -50 goes to 330 and,
// when `rest` is true, back to 300. The delegate then hears two scrolls, one for each move. The
// manual flag stays set after the rest, until center_on_cell or set_scroll_pos clears it.
void SimScrollList::drag(double dx, bool rest) {
  manual_ = true;
  scroll_.x -= dx;
  owner_.journal().add("drag " + tag() + " " + num(dx) + " -> scroll " + num(scroll_.x));
  moved();
  if (!rest) return;
  const host::Point back = clamped(scroll_);
  if (back.x == scroll_.x) return;
  scroll_ = back;
  owner_.journal().add("scroll_list " + tag() + " rests at " + num(scroll_.x));
  moved();
}

// --- The advisor's object ------------------------------------------------------------------

bool SimAdvisorModel::has_animation(std::string_view name) {
  const auto& all = owner_.owner().config().advisor_animations;
  return std::find(all.begin(), all.end(), name) != all.end();
}

// Replaces whatever was playing: the earlier callback is dropped without being run, and the full
// configured time starts again. The name is not checked against has_animation.
void SimAdvisorModel::set_animation(std::string_view name, bool loop, script::Function callback) {
  owner_.owner().journal().add("advisor_object." + name_ + ".set_animation " + std::string(name) +
                               (loop ? " loop" : ""));
  animation_ = std::string(name);
  loop_ = loop;
  left_ms_ = owner_.owner().config().animation_ms;
  callback_ = std::move(callback);
}

void SimAdvisorModel::advance(double ms) {
  // A finished animation keeps its name but has no time left, so later ticks stop here and its end
  // is reported once. Looping ones never end.
  if (animation_.empty() || loop_ || left_ms_ <= 0) return;
  left_ms_ -= ms;
  if (left_ms_ > 0) return;
  owner_.owner().journal().add("advisor_object." + name_ + ": " + animation_ + " done");
  // The callback is moved out before it runs, because it may call set_animation, which stores a
  // new callback in the same field.
  if (script::Function done = std::move(callback_)) done();
}

SimAdvisorObject::SimAdvisorObject(SimQuestsGuide& owner, std::string npc_name, std::string type)
    : owner_(owner),
      npc_name_(std::move(npc_name)),
      type_(std::move(type)),
      main_(std::make_shared<SimAdvisorModel>(*this, "main")) {}

void SimAdvisorObject::set_name(std::string_view name) {
  name_ = std::string(name);
  owner_.journal().add("advisor_object.name = " + name_);
}

void SimAdvisorObject::set_scripting(const script::Value& scripting) {
  // The object is looked up just to name its class in the journal; nothing of it is stored. A
  // value that holds no living object is logged as its text.
  const auto ref = scripting.as_object();
  auto object = ref ? ref->lock() : nullptr;
  owner_.journal().add("advisor_object.scripting = " +
                       (object ? std::string(object->class_name()) : scripting.to_text()));
}

void SimAdvisorObject::set_transform(const host::Matrix4x4& t) {
  transform_ = t;
  // The rotation in radians, rounded to three decimals to keep the journal line short: m[4] = 1
  // with m[0] = 0 is logged as 1.571.
  const double angle = std::atan2(t.m[4], t.m[0]);
  owner_.journal().add("advisor_object.set_transform at " + num(t.x()) + "," + num(t.y()) + "," +
                       num(t.z()) + " rotation " + num(std::round(angle * 1000) / 1000));
}

void SimAdvisorObject::set_click_callback(script::Function callback) {
  click_ = std::move(callback);
  owner_.journal().add(std::string("advisor_object.set_click_callback") +
                       (click_ ? "" : " (none)"));
}

void SimAdvisorObject::set_walk_pause(bool pause) {
  // Setting the same value again writes no line, so the journal shows changes only.
  if (pause == walk_pause_) return;
  walk_pause_ = pause;
  owner_.journal().add(std::string("advisor_object.walk_pause = ") + (pause ? "true" : "false"));
}

std::shared_ptr<host::AdvisorModel> SimAdvisorObject::get_model(std::string_view name) {
  return name == "main" ? main_ : nullptr;
}

void SimAdvisorObject::show_fx(std::string_view fx_name) {
  fx_ = std::string(fx_name);
  owner_.journal().add("advisor_object.show_fx " + fx_);
}

void SimAdvisorObject::hide_fx() {
  fx_.clear();
  owner_.journal().add("advisor_object.hide_fx");
}

void SimAdvisorObject::set_fx_mesh_skin(std::string_view mesh, std::string_view image) {
  skin_ = std::string(image);
  owner_.journal().add("advisor_object.set_fx_mesh_skin " + std::string(mesh) + " " + skin_);
}

std::array<double, 3> SimAdvisorObject::get_world_position() {
  const auto& p = owner_.config().world_position;
  // Coordinates absent from the configured list read as 0.
  return {p.size() > 0 ? p[0] : 0, p.size() > 1 ? p[1] : 0, p.size() > 2 ? p[2] : 0};
}

bool SimAdvisorObject::click() {
  owner_.journal().add("tap advisor_object");
  if (!click_) return false;
  // Runs a copy, since the callback may set or clear click_ while it is still running.
  const script::Function fn = click_;
  fn();
  return true;
}

// --- The host object -------------------------------------------------------------------------

std::shared_ptr<host::ScrollList> SimQuestsGuide::scroll_list(
    const std::shared_ptr<host::Widget>& widget) {
  auto sim = std::dynamic_pointer_cast<SimWidget>(widget);
  if (!sim) return nullptr;
  // Lists whose widget is gone are dropped here, on each look-up, before the search. A living
  // widget gets its earlier list back, with its delegate, scroll and limit intact.
  std::erase_if(lists_, [](const auto& l) { return l->widget().expired(); });
  for (const auto& l : lists_) {
    if (l->widget().lock() == sim) return l;
  }
  lists_.push_back(std::make_shared<SimScrollList>(*this, sim));
  return lists_.back();
}

std::shared_ptr<SimScrollList> SimQuestsGuide::find_list(std::string_view tag) {
  auto w = ui_.find_on_screen(tag);
  if (!w) return nullptr;
  // The static cast holds because scroll_list() returns nothing but SimScrollList objects.
  return std::static_pointer_cast<SimScrollList>(scroll_list(w));
}

void SimQuestsGuide::iterate_childs(
    const std::shared_ptr<host::Widget>& widget,
    const std::function<void(const std::shared_ptr<host::Widget>&)>& fn) {
  auto sim = std::dynamic_pointer_cast<SimWidget>(widget);
  if (!sim) return;
  // A copy: `fn` may change the tree.
  const std::vector<std::shared_ptr<SimWidget>> children = sim->children();
  for (const auto& child : children) fn(child);
}

void SimQuestsGuide::set_widget_popup(const std::shared_ptr<host::Widget>& widget,
                                      const script::TableRef& params) {
  std::string line = "mora_ui_utils.set_widget_popup " +
                     (widget ? widget->tag().value_or(std::string()) : std::string("nil"));
  if (params) {
    // The fixed key order keeps the line the same from run to run, whatever order the table has.
    for (std::string_view key : {"type_name", "posture", "alert_level", "alert_text"}) {
      line += " " + std::string(key) + "=" + params->get(key).to_text();
    }
  }
  journal_.add(line);
}

std::shared_ptr<host::AdvisorObject> SimQuestsGuide::new_advisor_object(std::string_view npc_name,
                                                                        std::string_view type) {
  // Null tells the caller that the host has no advisor class; this is the state until a scenario
  // has an `advisor` section.
  if (!config().advisor_class) return nullptr;
  journal_.add("mora_advisor_interactive_object.new " + std::string(npc_name) + " " +
               std::string(type));
  auto object = std::make_shared<SimAdvisorObject>(*this, std::string(npc_name), std::string(type));
  // A newer advisor takes this place even while an older one lives, and from then on ticks and
  // scenario taps reach the newer one only.
  advisor_ = object;
  return object;
}

void SimQuestsGuide::advance_advisor(double tick_ms) {
  // The locked pointer keeps the advisor alive through the call, even if an animation callback
  // drops the last outside reference.
  if (auto a = advisor_.lock()) a->advance(tick_ms);
}

}  // namespace moravale::sim
