/*
 * Answers the layer's calls about the boatman from HostConfig and journals the calls that act, so
 * that a run can be read back. The boatman and search records are script tables shared between the
 * config and record_ or info_. The fields read on every tick are copied into hot_, so each change
 * to a record has to be followed by refresh(). On a tick SimBoatman runs the search answers that
 * are due and then advances its objects, which report their load and move their models' animations
 * on. Script callbacks run inside SimUi::dispatch.
 */
#include "sim/boatman/boatman_host.h"

#include <algorithm>
#include <string>

#include "sim/describe.h"

namespace moravale::sim {
namespace {

std::string num(double d) { return script::number_to_text(d); }

// Takes exactly four numbers in the order x, y, w, h; a list of any other length gives a default
// Rect instead of an out-of-range read.
host::Rect rect_from(const std::vector<double>& r) {
  return r.size() == 4 ? host::Rect{r[0], r[1], r[2], r[3]} : host::Rect{};
}

// The record held in `holder`, made when there is none.
script::TableRef table_in(script::Value& holder) {
  // The new table is stored back in the holder, so the config itself holds the record and the next
  // merge finds it.
  if (!holder.as_table()) holder = script::Value(script::Table::make());
  return holder.as_table();
}

// Changes the record in place, field by field, so fields that are not named keep their values.
// With {level=3, is_out=true}, the fields {level=4} and "is_out" in `removed`, the result is
// {level=4}.
void merge(script::Value& holder, const script::Value& fields,
           const std::vector<std::string>& removed) {
  const script::TableRef changes = fields.as_table();
  // No table means the whole record goes; `removed` then has nothing left to act on.
  if (!changes) {
    holder = script::Value();
    return;
  }
  const script::TableRef record = table_in(holder);
  changes->for_each(
      [&](const script::Key& key, const script::Value& value) { record->set_key(key, value); });
  // Removal comes after the copy, so a key that is in both `fields` and `removed` ends up absent.
  for (const std::string& key : removed) record->set(key, script::Value());
}

}  // namespace

// --- The model and the object ---------------------------------------------------------

void SimBoatmanModel::set_animation(std::string_view name, bool loop, bool /*flag*/,
                                    script::Function callback) {
  owner_.boatman().journal().add("boatman_object." + name_ + ".set_animation " + std::string(name) +
                                 (loop ? " loop" : " once"));
  // The callback is moved into the queue, which keeps it until advance() moves the animations on.
  animations_.set(name, loop, std::move(callback));
}

void SimBoatmanModel::append_animation(std::string_view name, bool loop, bool /*flag*/,
                                       script::Function callback) {
  owner_.boatman().journal().add("boatman_object." + name_ + ".append_animation " +
                                 std::string(name) + (loop ? " loop" : " once"));
  animations_.append(name, loop, std::move(callback));
}

// The queue gets two functions: one looks up an animation's length by name in the config, the
// other journals its end under this model's name.
void SimBoatmanModel::advance(double ms) {
  animations_.advance(
      ms, [&](const std::string& name) { return owner_.boatman().animation_length(name); },
      [&](const std::string& name) {
        owner_.boatman().journal().add("boatman_object." + name_ + ": " + name + " done");
      });
}

// The "main" model is made here and no method erases a model, which is why animation() can look it
// up without a check. Models refer back to this object, so it has to outlive them; SimBoatman
// keeps its objects in objects_ for its own lifetime.
SimBoatmanObject::SimBoatmanObject(SimBoatman& boatman, std::string type, std::int64_t ready_at)
    : boatman_(boatman), type_(std::move(type)), ready_at_(ready_at) {
  models_.emplace("main", std::make_shared<SimBoatmanModel>(*this, "main"));
}

void SimBoatmanObject::set_name(std::string_view name) {
  name_ = name;
  boatman_.journal().add("boatman_object.name = " + name_);
}

void SimBoatmanObject::set_object_info_type_name(std::string_view type_name) {
  boatman_.journal().add("boatman_object.object_info_type_name = " + std::string(type_name));
}

// Keeps the value itself, not a locked pointer, so the object does not prolong the life of the
// link's owner. The lock here is held just long enough to journal the class name; when it fails,
// the value is described instead.
void SimBoatmanObject::set_scripting(const script::Value& scripting) {
  scripting_ = scripting;
  const auto object = scripting.as_object();
  const auto target = object ? object->lock() : nullptr;
  boatman_.journal().add("boatman_object.scripting = " +
                         (target ? std::string(target->class_name()) : describe(scripting)));
}

void SimBoatmanObject::set_transform(const host::Matrix4x4& t) {
  // Only the translation is kept; the position getters read it, and the rest of the matrix has no
  // effect here.
  position_ = {t.x(), t.y(), t.z()};
  boatman_.journal().add("boatman_object.set_transform translate " + num(t.x()) + "," + num(t.y()) +
                         "," + num(t.z()));
}

void SimBoatmanObject::add_timer_bubble_model() {
  boatman_.journal().add("boatman_object.add_timer_bubble_model");
}

void SimBoatmanObject::add_model(std::string_view model_name, std::string_view model) {
  boatman_.journal().add("boatman_object.add_model " + std::string(model_name) + " " +
                         std::string(model));
  // Adding a name again replaces the model together with its queued animations. A pointer taken
  // earlier from get_model() then refers to a model that advance() no longer moves.
  models_.insert_or_assign(std::string(model_name),
                           std::make_shared<SimBoatmanModel>(*this, std::string(model_name)));
}

void SimBoatmanObject::set_model_visible(std::string_view model_name, bool visible) {
  boatman_.journal().add("boatman_object.set_model_visible " + std::string(model_name) +
                         (visible ? " true" : " false"));
}

std::shared_ptr<host::BoatmanModel> SimBoatmanObject::get_model(std::string_view model_name) {
  // The map compares with std::less<>, so the string_view is looked up without building a
  // std::string.
  auto it = models_.find(model_name);
  return it == models_.end() ? nullptr : it->second;
}

void SimBoatmanObject::set_click_callback(script::Function callback) {
  boatman_.journal().add(std::string("boatman_object.set_click_callback") +
                         (callback ? "" : " (none)"));
  on_click_ = std::move(callback);
}

void SimBoatmanObject::set_loaded_callback(script::Function callback) {
  boatman_.journal().add("boatman_object.set_loaded_callback");
  on_loaded_ = std::move(callback);
}

void SimBoatmanObject::hide_bubble() {
  // An empty string stands for no bubble; fx_ follows the same rule.
  bubble_.clear();
  boatman_.journal().add("boatman_object.hide_bubble");
}

void SimBoatmanObject::show_bubble(std::string_view image_path) {
  bubble_ = image_path;
  boatman_.journal().add("boatman_object.show_bubble " + bubble_);
}

void SimBoatmanObject::hide_fx() {
  fx_.clear();
  boatman_.journal().add("boatman_object.hide_fx");
}

void SimBoatmanObject::show_fx(std::string_view fx_name) {
  fx_ = fx_name;
  boatman_.journal().add("boatman_object.show_fx " + fx_);
}

void SimBoatmanObject::play_sound(std::string_view sound_name) {
  boatman_.journal().add("boatman_object.play_sound " + std::string(sound_name));
}

void SimBoatmanObject::remove_sound_source() {
  boatman_.journal().add("boatman_object.remove_sound_source");
}

// The model must exist, but the placeholder's name plays no part: the answer is a point 5 above
// the object. At position 10,20,0 it is 10,20,5.
std::optional<std::array<double, 3>> SimBoatmanObject::get_world_position_for_placeholder(
    std::string_view model_name, std::string_view /*placeholder*/) {
  if (!get_model(model_name)) return std::nullopt;
  return std::array<double, 3>{position_[0], position_[1], position_[2] + 5};
}

host::Rect SimBoatmanObject::get_screen_rect() {
  return rect_from(boatman_.config().boatman.screen_rect);
}

host::Rect SimBoatmanObject::rect() { return rect_from(boatman_.config().boatman.field_rect); }

// Read from the config on each call, so a `boatman_host` step that changes `available` takes
// effect at once.
bool SimBoatmanObject::available() { return boatman_.config().boatman.available; }

const std::string& SimBoatmanObject::animation() const {
  return models_.find("main")->second->animation();
}

// True from tick ready_at_ onwards, whether or not a loaded callback was set.
bool SimBoatmanObject::loaded() const { return boatman_.tick() >= ready_at_; }

void SimBoatmanObject::advance(double ms) {
  // Holds a reference to the object while callbacks run, so they cannot end its life in the middle
  // of this method.
  auto keep = shared_from_this();
  // A callback set after the load is due still runs, on the next advance. Without a callback the
  // load is not journaled.
  if (on_loaded_ && loaded()) {
    boatman_.journal().add("boatman_object: model loaded");
    const script::Function loaded_callback = std::move(on_loaded_);
    // The member is emptied before the call, so the callback runs once and may itself set a new
    // one that is not wiped afterwards.
    on_loaded_ = script::Function();
    loaded_callback();
  }
  // Comes after the load, so animations that the loaded callback sets start to advance in the same
  // tick. Models advance before the load too.
  for (auto& [name, model] : models_) model->advance(ms);
}

bool SimBoatmanObject::click() {
  boatman_.journal().add("tap boatman_object");
  // The tap is already journaled here, so a tap without a callback leaves a line as well.
  if (!on_click_) return false;
  // Works on a copy, so the callback may replace or clear on_click_ while it runs.
  const script::Function fn = on_click_;
  boatman_.ui().dispatch([&] { fn(); });
  return true;
}

// --- The host side ----------------------------------------------------------------------

SimBoatman::SimBoatman(Journal& journal, HostConfig& config, SimUi& ui)
    : journal_(journal),
      config_(config),
      ui_(ui),
      record_(config.boatman.record.as_table()),
      info_(config.boatman.info.as_table()) {
  // Needs record_ and info_ to be set already, which the initialisers above have done.
  refresh();
}

void SimBoatman::refresh() {
  // Starts from the defaults, so a record that has been removed leaves no old flags or product
  // behind.
  hot_ = HotFields{};
  if (record_) {
    hot_.reward_ready = record_->get("reward_ready").truthy();
    hot_.time_to_free_search = record_->get_number("time_to_free_search");
    hot_.is_hire = record_->get("is_hire").truthy();
    hot_.is_product_found = record_->get("is_product_found").truthy();
    hot_.is_out = record_->get("is_out").truthy();
  }
  if (info_) hot_.search_product_id = info_->get_number("search_product_id");
}

// In milliseconds; a name that the config's animation table does not list gets the default length.
double SimBoatman::animation_length(std::string_view name) const {
  auto it = config_.npc.animation_ms.find(std::string(name));
  return it != config_.npc.animation_ms.end() ? it->second : config_.npc.default_animation_ms;
}

std::shared_ptr<host::BoatmanObject> SimBoatman::new_boatman_object(std::string_view model,
                                                                    std::string_view object_type) {
  // Without the scenario's boatman section the host has no such class.
  if (!config_.boatman.enabled) return nullptr;
  journal_.add("mora_boatman_interactive_object.new " + std::string(model) + " " +
               std::string(object_type));
  // An object made at tick 5 with model_ready_ticks 1 is due at tick 6, the next host tick. With 0
  // loaded() is true at once, but the callback still waits for an advance().
  auto object = std::make_shared<SimBoatmanObject>(*this, std::string(object_type),
                                                   tick_ + config_.boatman.model_ready_ticks);
  objects_.push_back(object);
  // tap() and object() use just the newest object through this weak pointer, while objects_ keeps
  // the earlier ones alive and advancing.
  object_ = object;
  return object;
}

// Null means the host gives no list, which differs from an empty one. Names without an object info
// are skipped and leave no gap: three names with the second unknown give a list of two.
script::TableRef SimBoatman::items(const std::optional<std::vector<std::string>>& names) {
  if (!names) return nullptr;
  auto list = script::Table::make();
  for (const std::string& name : *names) {
    auto it = config_.object_infos.find(name);
    if (it != config_.object_infos.end()) list->push(it->second);
  }
  return list;
}

// Goes through all infos until the first whose `type_id` matches; infos that are not tables are
// passed over, and no match gives null.
script::TableRef SimBoatman::get_object_info_by_type_id(double type_id) {
  for (const auto& [name, info] : config_.object_infos) {
    const script::TableRef t = info.as_table();
    if (t && t->get_number("type_id") == type_id) return t;
  }
  return nullptr;
}

void SimBoatman::show_content_announcing_dialog(std::string_view type_name,
                                                std::string_view description, double level) {
  journal_.add("dialogs.show_content_announcing_dialog " + std::string(type_name) + " \"" +
               std::string(description) + "\" " + num(level));
  // The host opens the teaser with the three as its parameters.
  auto teaser = ui_.create_dialog(ui_.desktop(), "ui_content_announcing_dlg.lua");
  // The call stays in the journal even when the dialog cannot be made.
  if (!teaser) return;
  // The parameters must be set before do_modal() so that the dialog finds them when it opens; the
  // description goes in as "title".
  teaser->scripting_object().set("type", script::Value(std::string(type_name)));
  teaser->scripting_object().set("title", script::Value(std::string(description)));
  teaser->scripting_object().set("level", script::Value(level));
  ui_.dispatch([&] { teaser->do_modal(); });
}

// Only journals whether a callback came with the call; the callback is neither kept nor run.
void SimBoatman::show_add_bucks_dialog(script::Function after) {
  journal_.add(std::string("dialogs.show_add_bucks_dialog") + (after ? " with callback" : ""));
}

void SimBoatman::show_buy_coins_for_gold(double price, bool flag) {
  journal_.add("dialogs.show_buy_coins_for_gold " + num(price) + (flag ? " true" : " false"));
}

void SimBoatman::show_field_tooltip(std::string_view text, double x, double y,
                                    const std::array<double, 4>& c) {
  journal_.add("country_view.show_field_tooltip \"" + std::string(text) + "\" at " + num(x) + "," +
               num(y) + " colour " + num(c[0]) + "," + num(c[1]) + "," + num(c[2]) + "," +
               num(c[3]));
}

void SimBoatman::update_top_gui() { journal_.add("country_view.update_top_gui"); }

void SimBoatman::release_capture(const std::shared_ptr<host::Widget>& widget) {
  // A missing widget is written as "nil", a widget without a tag as an empty name.
  journal_.add("windows.release_capture " + (widget ? widget->tag().value_or("") : "nil"));
}

// Like the other TolvBoatman methods that use record(), this needs a record. tolv_boatman() gives
// the interface out only while there is one, so ask for it again after a record may have been
// removed.
void SimBoatman::set_is_out(bool out) {
  record()->set("is_out", script::Value(out));
  refresh();
  journal_.add(std::string("tolv_boatman.is_out = ") + (out ? "true" : "false"));
}

// Callers count packages from 0 and script lists from 1: index 0 reads key 1. A missing list, or
// an entry that is no number, gives nothing.
std::optional<double> SimBoatman::entry(std::string_view list_name, int index) {
  const script::TableRef values = record()->get_table(list_name);
  return values ? values->get(index + 1).as_number() : std::nullopt;
}

// Same shift by one as in entry(), for lists whose entries are tables.
script::TableRef SimBoatman::list(std::string_view list_name, int index) {
  const script::TableRef lists = record()->get_table(list_name);
  return lists ? lists->get(index + 1).as_table() : nullptr;
}

void SimBoatman::boatman_speed_up() {
  // A record without `speedup_cost` makes the speed-up cost 0. With 100 gold and a cost of 30, 70
  // gold is left and time_to_free_search is 0.
  const double cost = get_speedup_cost().value_or(0);
  journal_.add("tolv_boatman.boatman_speed_up (" + num(cost) + " gold)");
  config_.npc.gold -= cost;
  record()->set("time_to_free_search", script::Value(0));
  refresh();
}

void SimBoatman::cancel_product(double product_type_id) {
  journal_.add("tolv_boatman.cancel_product " + num(product_type_id));
  // The search record may be absent while the boatman's exists, so it is checked. The product goes
  // to 0, not nil, and the id passed in is only journaled.
  if (script::Table* search = info()) search->set("search_product_id", script::Value(0));
  record()->set("is_product_found", script::Value(false));
  refresh();
}

void SimBoatman::search_product(double product_type_id, script::Function completion) {
  journal_.add("tolv_boatman.search_product " + num(product_type_id));
  // No answer is queued in this case, so the completion never runs.
  if (config_.boatman.search_ticks <= 0) return;
  // The due tick is fixed now: a search at tick 10 with search_ticks 2 is due at 12, even if a
  // step changes search_ticks meanwhile.
  due_.push_back({tick_ + config_.boatman.search_ticks, [this, product_type_id, completion] {
                    journal_.add("tolv_boatman.search_product " + num(product_type_id) +
                                 " succeeds");
                    // Done before the completion, so that it already sees the new product. This
                    // makes the search record when there is none, but leaves `is_product_found` to
                    // a record step.
                    update_info(script::Value([&] {
                      auto fields = script::Table::make();
                      fields->set("search_product_id", script::Value(product_type_id));
                      return fields;
                    }()));
                    if (completion) completion();
                  }});
}

// Groups count from 0, as packages do in entry(). Needs a search record, which boatman_info()
// checks before it gives the interface out.
script::TableRef SimBoatman::get_group(int group) {
  const script::TableRef groups = info()->get_table("groups");
  return groups ? groups->get(group + 1).as_table() : nullptr;
}

void SimBoatman::send_statistics_spent_gold(std::string_view place, std::string_view event,
                                            double price, std::string_view detail) {
  journal_.add("statistics.send_statistics_spent_gold " + std::string(place) + " " +
               std::string(event) + " " + num(price) + " " + std::string(detail));
}

void SimBoatman::send_statistics_gold_spend_st3(std::string_view place, double price,
                                                std::string_view type_name) {
  journal_.add("statistics.send_statistics_gold_spend_st3 " + std::string(place) + " " +
               num(price) + " " + std::string(type_name));
}

void SimBoatman::advance_due(double ms) {
  if (!due_.empty()) {
    // Answers come before the objects move, so an object's tick sees the product just named. The
    // loop goes over what take_due returned, so a completion may queue another search in due_.
    for (const DueCall& due : take_due(due_, tick_)) ui_.dispatch(due.call);
  }
  // Counts by index because a callback may make a new object, and push_back could invalidate
  // iterators. The size is read again each time, so the new object advances in the same tick.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // A copy of the pointer, as a reference into the vector would dangle if it grew during the
    // call.
    auto object = objects_[i];
    ui_.dispatch([&] { object->advance(ms); });
  }
}

bool SimBoatman::tap() {
  auto o = object();
  if (!o) {
    journal_.add("tap boatman_object (nothing to tap)");
    return false;
  }
  return o->click();
}

void SimBoatman::update_record(const script::Value& fields,
                               const std::vector<std::string>& removed) {
  merge(config_.boatman.record, fields, removed);
  // The merge may have made a new table or dropped the record, so the reference is taken again
  // before refresh() reads through it.
  record_ = config_.boatman.record.as_table();
  refresh();
}

void SimBoatman::update_info(const script::Value& fields, const std::vector<std::string>& removed) {
  merge(config_.boatman.info, fields, removed);
  info_ = config_.boatman.info.as_table();
  refresh();
}

}  // namespace moravale::sim
