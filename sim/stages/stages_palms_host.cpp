/*
 * Plays the host's side of the palm lessons: placeholder queries, the palms' tool bubble, and the
 * inputs that move a palm from hungry through growing to ready and back. The palms themselves are
 * entries of the config's field objects, looked up by id on each call and changed through the
 * guide. A state change is followed by its quest event. The product bubbles are derived from the
 * field: a pass over it removes those whose palm is no longer ready and adds the lacking ones.
 */
#include "sim/stages/stages_palms_host.h"

#include <utility>

#include "host/script/table.h"
#include "sim/tutorial_guide_host.h"

namespace moravale::sim {
namespace {

namespace state = host::kel_object_state;
using script::Value;

constexpr std::string_view kPalmType = "rhinoceros_palm";
constexpr std::string_view kToolBubble = "tool_bubble";
constexpr std::string_view kYardBubble = "ui_yard_bubble";
constexpr std::string_view kProgressBubble = "ui_progress_bubble";
constexpr std::string_view kReadyBubble = "ui_ready_rhinoceros_palm_recipe1";

std::string num(double d) { return script::number_to_text(d); }

std::shared_ptr<SimWidget> child(SimUi& ui, SimWidget& parent, std::string_view tag,
                                 const host::Rect& rect) {
  auto w = std::make_shared<SimWidget>(ui, std::string(tag));
  w->init_prop("rect", host::to_value(rect));
  parent.add_child(w);
  return w;
}

std::string object_name(const Value& object) {
  if (const script::TableRef t = object.as_table()) {
    if (auto type = t->get_string("type_name")) {
      return *type + " " + t->get("id").to_text();
    }
  }
  return "nothing";
}

}  // namespace

SimPalmStages::SimPalmStages(Journal& journal, HostConfig& config, const PalmsConfig& palms,
                             SimUi& ui, SimTutorialGuide& guide,
                             std::function<host::Framework&()> framework)
    : journal_(journal),
      config_(config),
      palms_(palms),
      ui_(ui),
      guide_(guide),
      framework_(std::move(framework)) {}

bool SimPalmStages::placeholder_exists(const Value& object, std::string_view name) {
  // The names are one list for the whole grove; of the object itself only its being nil matters.
  const bool found = !object.is_nil() && palms_.grove_placeholders.contains(name);
  journal_.add(object_name(object) + " placeholder_exists " + std::string(name) + " -> " +
               (found ? "true" : "false"));
  return found;
}

std::optional<host::Point> SimPalmStages::get_placeholder_point(const Value& object,
                                                                std::string_view name) {
  const auto it = palms_.grove_placeholders.find(name);
  if (object.is_nil() || it == palms_.grove_placeholders.end()) {
    journal_.add(object_name(object) + " get_placeholder_point " + std::string(name) +
                 " -> nothing");
    return std::nullopt;
  }
  journal_.add(object_name(object) + " get_placeholder_point " + std::string(name) + " -> (" +
               num(it->second.x) + ", " + num(it->second.y) + ")");
  return it->second;
}

void SimPalmStages::close_tools_gui() {
  journal_.add("ui.close_tools_gui");
  close_bubble();
}

const FieldObjectDecl* SimPalmStages::palm(double id) const {
  for (const FieldObjectDecl& o : config_.npc.field_objects) {
    // Id and type must both match, so another kind of object with this id is reported as no palm.
    if (o.id == id && o.type_name == kPalmType) return &o;
  }
  return nullptr;
}

script::TableRef SimPalmStages::palm_record(double id) const {
  const FieldObjectDecl* p = palm(id);
  if (!p) return nullptr;
  auto t = script::Table::make();
  t->set("id", Value(p->id));
  t->set("state", Value(p->state));
  t->set("type_name", Value(p->type_name));
  t->set("tag", Value(p->type_name));
  return t;
}

void SimPalmStages::fire(std::string_view event) {
  // The framework is fetched through the function at each event instead of being held from
  // construction.
  ui_.dispatch([&] { framework_().fire_quest_event(event, 1); });
}

void SimPalmStages::set_state(double id, double to, std::string_view event) {
  // The state changes first, so handlers of the event find the palm in its new state.
  guide_.set_state(id, to);
  fire(event);
}

bool SimPalmStages::open_bubble(double id) {
  const FieldObjectDecl* p = palm(id);
  if (!p) {
    journal_.add("palm " + num(id) + " -> no such palm");
    return false;
  }
  const bool hungry = p->state == state::animal_state_hungry;
  if (!hungry && p->state != state::animal_state_make_product) {
    journal_.add("palm " + num(id) + " state " + num(p->state) + " has no tool bubble");
    return false;
  }
  // Closed only after the checks above, so a palm without a tool bubble leaves an open one in
  // place.
  close_bubble();
  const std::string_view layout = hungry ? kYardBubble : kProgressBubble;
  auto bubble = child(ui_, *ui_.top_desktop(), kToolBubble, palms_.bubble_rect);
  auto inner = child(ui_, *bubble, layout, {0, 0, palms_.bubble_rect.w, palms_.bubble_rect.h});
  if (hungry) {
    child(ui_, *inner, "ui_fan_item_0", palms_.water_rect);
  } else {
    child(ui_, *inner, "clock", palms_.clock_rect);
    auto button = child(ui_, *inner, "speedup_button", palms_.speedup_rect);
    // Captures the id rather than the palm, so the press looks the palm up again and speed_up()
    // checks its state at that moment.
    button->init_prop("action", Value(script::Function([this, id](script::Args) {
                        speed_up(id);
                        return Value();
                      })));
  }
  bubble_ = bubble;
  journal_.add("palm " + num(id) + " tool_bubble " + std::string(layout) + " opened");
  return true;
}

void SimPalmStages::close_bubble() {
  const std::shared_ptr<SimWidget> bubble = bubble_.lock();
  // Forgotten before anything else, so closing twice journals and destroys once.
  bubble_.reset();
  if (!bubble || bubble->destroyed()) return;
  journal_.add("palm tool_bubble closed");
  bubble->destroy();
}

void SimPalmStages::water(const std::vector<double>& ids,
                          const std::function<bool(const script::TableRef&)>& allowed) {
  const std::shared_ptr<SimWidget> bubble = bubble_.lock();
  // An open progress bubble does not count: water is offered only in the yard bubble.
  if (!bubble || bubble->destroyed() || !bubble->find_existing(kYardBubble)) {
    journal_.add("palm water -> no yard bubble open");
    return;
  }
  journal_.add("palm water dragged");
  fire("bubble:move_tool");
  for (const double id : ids) {
    // The record is made anew at each id's turn. If an id is listed twice, the first turn waters
    // the palm and the second finds it no longer hungry.
    const script::TableRef record = palm_record(id);
    if (!record) {
      journal_.add("palm " + num(id) + " -> no such palm");
    } else if (!allowed(record)) {
      journal_.add("palm " + num(id) + " water refused");
    } else if (record->get_number("state") != state::animal_state_hungry) {
      journal_.add("palm " + num(id) + " is not hungry");
    } else {
      set_state(id, state::animal_state_make_product, "rhinoceros_palm:put");
    }
  }
  // The drag ends the same way however many palms took the water, even none.
  close_bubble();
  fire("bubble:move_tool_end");
}

void SimPalmStages::speed_up(double id) {
  const FieldObjectDecl* p = palm(id);
  if (!p || p->state != state::animal_state_make_product) {
    journal_.add("palm " + num(id) + " speed-up -> not growing");
    return;
  }
  journal_.add("palm " + num(id) + " sped up");
  // The progress bubble belongs to a growing palm, so it goes before the palm turns ready.
  close_bubble();
  set_state(id, state::animal_state_product_ready, "rhinoceros_palm:accelerate");
  advance();
}

bool SimPalmStages::pick(double id) {
  const FieldObjectDecl* p = palm(id);
  if (!p || p->state != state::animal_state_product_ready) {
    journal_.add("palm " + num(id) + " pick -> nothing ready");
    return false;
  }
  journal_.add("palm " + num(id) + " picked");
  set_state(id, state::animal_state_hungry, "rhinoceros_palm:pick");
  advance();
  return true;
}

void SimPalmStages::remove_ready_bubble(double id) {
  const auto it = ready_.find(id);
  if (it == ready_.end()) return;
  // The widget may already be gone; the entry is dropped and the event fired all the same.
  if (const std::shared_ptr<SimWidget> bubble = it->second.lock()) bubble->destroy();
  // Erased before the event fires, so a handler that leads back here finds no entry and the
  // removal is not repeated.
  ready_.erase(it);
  journal_.add("palm " + num(id) + " product bubble removed");
  fire("tutorial:product_bubble_removed");
}

void SimPalmStages::follow_field() {
  // Noted before the work starts, because removing a bubble fires an event whose handlers may
  // change the field again.
  seen_revision_ = config_.npc.field_objects.revision();
  // Ids are collected first because remove_ready_bubble() erases from `ready_`, which must not
  // happen while the loop walks it.
  std::vector<double> gone;
  for (const auto& [id, bubble] : ready_) {
    const FieldObjectDecl* p = palm(id);
    if (!p || p->state != state::animal_state_product_ready) gone.push_back(id);
  }
  for (const double id : gone) remove_ready_bubble(id);
  for (const FieldObjectDecl& o : config_.npc.field_objects) {
    // The entry in `ready_` keeps a palm that stays ready from getting a second bubble on later
    // passes.
    if (o.type_name != kPalmType || o.state != state::animal_state_product_ready ||
        ready_.contains(o.id))
      continue;
    host::Rect r = palms_.ready_bubble_rect;
    const auto rect = config_.tutorial_kit.screen_rects.find(num(o.id));
    // With the default rect at 0,80 and a palm seen at 100,200, the bubble sits at 100,280. A palm
    // without a screen rect gets it at 0,80.
    if (rect != config_.tutorial_kit.screen_rects.end()) {
      r.x += rect->second.x;
      r.y += rect->second.y;
    }
    auto bubble = child(ui_, *ui_.desktop(), kReadyBubble, r);
    child(ui_, *bubble, "coconut_icon", palms_.coconut_icon_rect);
    ready_[o.id] = bubble;
    journal_.add("palm " + num(o.id) + " product bubble shown");
  }
}

}  // namespace moravale::sim
