/*
 * Simulates the host's side of the delivery whale: its 3D object, the services and records scripts
 * ask for, and the server's answers. Script calls leave a line in the journal where a scenario may
 * want to see them, while delayed work is queued with `later` and run by `advance_due`, which also
 * moves the whale objects on. The server's slot and help records live in the configuration and are
 * changed in place by command answers, responses and accepted requests. Those changes come before
 * the script is told, so a callback finds the new state.
 */
#include "sim/whale/whale_host.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "sim/describe.h"
#include "sim/npc_world.h"

namespace moravale::sim {
namespace {

std::string num(double d) { return script::number_to_text(d); }

std::string point_text(const std::array<double, 3>& p) {
  return num(p[0]) + ";" + num(p[1]) + ";" + num(p[2]);
}

// Gives empty text both for a null widget and for one without a tag, so a journal line can be
// written either way.
std::string tag_of(const std::shared_ptr<host::Widget>& w) {
  return w ? w->tag().value_or("") : "";
}

// Help records are keyed by this prefix followed by the slot id: `locomotive_slot:7` is the help
// for slot `7`.
constexpr std::string_view kHelpPrefix = "locomotive_slot:";

// Anything in `holder` that is not a table is replaced by a new empty one. The table stays in the
// holder, so what is written through the result is kept there.
script::TableRef table_in(script::Value& holder) {
  if (!holder.as_table()) holder = script::Value(script::Table::make());
  return holder.as_table();
}

}  // namespace

// --- Models and the whale's object -------------------------------------------

bool SimWhaleModel::is_ready(bool /*flag*/) { return owner_.whale().tick() >= owner_.ready_at(); }

void SimWhaleModel::set_animation(std::string_view name, bool loop, bool /*flag*/,
                                  script::Function callback) {
  owner_.whale().journal().add("whale_object." + name_ + ".set_animation " + std::string(name) +
                               (loop ? " loop" : " once"));
  animations_.set(name, loop, std::move(callback));
}

void SimWhaleModel::append_animation(std::string_view name, bool loop, bool /*flag*/,
                                     script::Function callback) {
  owner_.whale().journal().add("whale_object." + name_ + ".append_animation " + std::string(name) +
                               (loop ? " loop" : " once"));
  animations_.append(name, loop, std::move(callback));
}

void SimWhaleModel::advance(double ms) {
  // Lengths are looked up by name while time passes, not when an animation is queued, so they
  // follow the configuration as it is at that moment.
  animations_.advance(
      ms, [&](const std::string& name) { return owner_.whale().animation_length(name); },
      [&](const std::string& name) {
        owner_.whale().journal().add("whale_object." + name_ + ": " + name + " done");
      });
}

// `ready_at` is a tick number, not a delay: an object made at tick 10 with `model_ready_ticks` 3
// gets 13. Its models share that tick, so one added at tick 20 is ready at once.
SimWhaleObject::SimWhaleObject(SimWhale& whale, std::int64_t ready_at)
    : whale_(whale), ready_at_(ready_at) {}

void SimWhaleObject::set_name(std::string_view name) {
  name_ = name;
  whale_.journal().add("whale_object.name = " + name_);
}

void SimWhaleObject::add_model(std::string_view model_name, std::string_view model) {
  whale_.journal().add("whale_object.add_model " + std::string(model_name) + " " +
                       std::string(model));
  // Adding a model under a name in use puts a new one in its place, and the animations and
  // visibility of the old one are not carried over. The model refers back to this object.
  models_.insert_or_assign(std::string(model_name),
                           std::make_shared<SimWhaleModel>(*this, std::string(model_name)));
}

std::shared_ptr<host::WhaleModel> SimWhaleObject::get_model(std::string_view model_name) {
  auto it = models_.find(model_name);
  return it == models_.end() ? nullptr : it->second;
}

// The lookup for the object's own methods: a plain pointer that is good only while the map holds
// the model. `get_model` hands out shared ownership instead.
SimWhaleModel* SimWhaleObject::model(std::string_view name) {
  auto it = models_.find(name);
  return it == models_.end() ? nullptr : it->second.get();
}

void SimWhaleObject::set_transform(const host::Matrix4x4& t) {
  // Only the translation is kept. It is also where a swim without points ends.
  position_ = {t.x(), t.y(), t.z()};
  whale_.journal().add("whale_object.set_transform translate " + num(t.x()) + "," + num(t.y()) +
                       "," + num(t.z()));
}

void SimWhaleObject::register_to_status_manager(double id, double x, double y, double a, double b,
                                                std::string_view name, std::string_view place) {
  whale_.journal().add("whale_object.register_to_status_manager " + num(id) + " " + num(x) + " " +
                       num(y) + " " + num(a) + " " + num(b) + " " + std::string(name) + " " +
                       std::string(place));
}

void SimWhaleObject::set_click_callback(script::Function callback) {
  whale_.journal().add("whale_object.set_click_callback");
  on_click_ = std::move(callback);
}

void SimWhaleObject::set_visible(bool visible) {
  visible_ = visible;
  whale_.journal().add(std::string("whale_object.set_visible ") + (visible ? "true" : "false"));
}

void SimWhaleObject::add_spline_task(const std::shared_ptr<host::Spline>& spline) {
  auto track = std::dynamic_pointer_cast<SimSpline>(spline);
  // A null spline, or one that is not a `SimSpline`, counts as a track without points: the swim
  // has length 0 and ends where the whale is at the time of this call.
  const std::vector<Point3> points = track ? track->points() : std::vector<Point3>{};
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double dx = points[i][0] - points[i - 1][0];
    const double dy = points[i][1] - points[i - 1][1];
    const double dz = points[i][2] - points[i - 1][2];
    length += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  const double speed = whale_.config().npc.walk_speed;
  // Length over speed gives seconds, hence the 1000: 30 units at a speed of 2 take 15000 ms. The
  // lower bound makes even an empty track last one tick. The division relies on `walk_speed` being
  // above zero.
  const double ms = std::max<double>(whale_.config().tick_ms, length / speed * 1000);
  const std::array<double, 3> end = points.empty() ? position_ : points.back();
  // Only a whale at rest with nothing queued is put on the start of the track at once. Otherwise
  // the position belongs to the swims before this one and must not jump ahead.
  if (!points.empty() && tasks_.empty() && !running_) position_ = points.front();
  tasks_.push_back({ms, 0, end});
  whale_.journal().add("whale_object: queue swim " + std::to_string(points.size()) + " points to " +
                       point_text(end) + " (" + num(std::round(ms)) + " ms)");
}

void SimWhaleObject::start() {
  // Starting with an empty queue completes nothing: `advance` returns early and the object stays
  // running until a swim is queued and ends.
  running_ = true;
  whale_.journal().add("whale_object: start");
}

bool SimWhaleObject::is_model_visible(std::string_view model_name) {
  SimWhaleModel* m = model(model_name);
  return m && m->visible;
}

void SimWhaleObject::set_model_visible(std::string_view model_name, bool visible) {
  // A model the object lacks changes nothing.
  SimWhaleModel* m = model(model_name);
  if (!m) return;
  m->visible = visible;
  whale_.journal().add("whale_object.set_model_visible " + std::string(model_name) +
                       (visible ? " true" : " false"));
}

void SimWhaleObject::set_model_placeholder(std::string_view model_name,
                                           std::string_view parent_model,
                                           std::string_view placeholder) {
  whale_.journal().add("whale_object.set_model_placeholder " + std::string(model_name) + " " +
                       std::string(parent_model) + " " + std::string(placeholder));
}

std::optional<std::array<double, 3>> SimWhaleObject::get_world_position_for_placeholder(
    std::string_view model_name, std::string_view placeholder) {
  if (!model(model_name)) return std::nullopt;
  // The model only has to exist. Positions come from one table for the whole object, so a
  // placeholder name gives the same position whichever model is asked.
  const auto& places = whale_.config().whale.placeholders;
  auto it = places.find(std::string(placeholder));
  if (it == places.end()) return std::nullopt;
  return it->second;
}

void SimWhaleObject::advance(double ms) {
  // A callback run below may make others let go of this object, so it holds on to itself until the
  // method ends. The object must therefore be owned by a `shared_ptr`.
  auto keep = shared_from_this();
  for (auto& [name, m] : models_) m->advance(ms);
  // Models have been advanced by now, so they animate whether or not a swim is under way.
  if (!running_ || tasks_.empty()) return;
  tasks_.front().elapsed_ms += ms;
  // Time left over is not passed on: with ticks of 100 ms, a swim of 250 ms ends on its third tick
  // at 300, and the next one still begins at 0.
  while (!tasks_.empty() && tasks_.front().elapsed_ms >= tasks_.front().duration_ms) {
    // The position changes only when a swim ends; on the way it keeps its earlier value.
    position_ = tasks_.front().end;
    tasks_.pop_front();
  }
  if (!tasks_.empty()) return;
  // Cleared before the callback, so that the callback can queue another swim and call `start`
  // without this line undoing it.
  running_ = false;
  whale_.journal().add("whale_object: tasks done at " + point_text(position_));
  // Called through a copy, because the callback may set a new completion callback while it runs.
  const script::Function done = on_complete_;
  if (done) done();
}

bool SimWhaleObject::click() {
  whale_.journal().add("click whale_object");
  // Without a callback the click is still in the journal, but the result is false.
  if (!on_click_) return false;
  const script::Function fn = on_click_;
  whale_.ui().dispatch([&] { fn(); });
  return true;
}

// --- Host-side records ----------------------------------------------------------

class SimWhale::Players final : public host::PlayerInfoManager {
 public:
  explicit Players(SimWhale& whale) : whale_(whale) {}
  script::TableRef get_player_info(std::string_view user_id, script::Function callback) override {
    const std::string id(user_id);
    whale_.journal().add("player_info_manager.get_player_info " + id);
    auto& players = whale_.config().whale.players;
    auto it = players.find(id);
    const script::TableRef record = it != players.end() ? it->second.as_table() : nullptr;
    if (callback) {
      // The record is returned at once and also given to the callback one tick later, as nil for
      // an unknown player. Callback, record and id are captured by value because they must outlast
      // this call.
      whale_.later(1, [&w = whale_, record, callback, id] {
        w.journal().add("player_info_manager answers " + id);
        script::call(callback, record ? script::Value(record) : script::Value());
      });
    }
    return record;
  }
  script::TableRef cached_player_info(std::string_view user_id) override {
    auto& players = whale_.config().whale.players;
    auto it = players.find(std::string(user_id));
    return it != players.end() ? it->second.as_table() : nullptr;
  }

 private:
  SimWhale& whale_;
};

class SimWhale::Neighborhoods final : public host::NeighborhoodManager {
 public:
  explicit Neighborhoods(const WhaleConfig& config) : config_(config) {}
  bool has_own_neighborhood() override { return config_.own_neighborhood.has_value(); }
  script::TableRef own_neighborhood() override { return record(config_.own_neighborhood); }
  bool has_neighborhood() override { return config_.farm_neighborhood.has_value(); }
  script::TableRef neighborhood() override { return record(config_.farm_neighborhood); }

 private:
  static script::TableRef record(const std::optional<NeighborhoodDecl>& n) {
    if (!n) return nullptr;
    // A new table is made for each call, so a script that changes it does not change the
    // configuration.
    auto t = script::Table::make();
    t->set("id", script::Value(n->id));
    return t;
  }
  const WhaleConfig& config_;
};

class SimWhale::Platform final : public host::PlatformObject {
 public:
  Platform(SimWhale& whale, const PlatformDecl& decl) : whale_(whale), decl_(decl) {}
  bool help_is_needed() override { return decl_.help_is_needed; }
  script::TableRef get_rewards_with_bonus() override { return decl_.rewards_with_bonus.as_table(); }
  script::Value get_registered_artifacts() override {
    // Before registration, and again after `cancel_artifacts_list`, the script gets an empty
    // table, not nil.
    return whale_.artifacts_registered_ ? decl_.artifacts : script::Value(script::Table::make());
  }
  host::Rect get_screen_rect() override {
    const auto& r = decl_.screen_rect;
    // A rectangle that does not have exactly four numbers is replaced by a default one.
    return r.size() == 4 ? host::Rect{r[0], r[1], r[2], r[3]} : host::Rect{};
  }

 private:
  SimWhale& whale_;
  const PlatformDecl& decl_;
};

// Carries a request's name and parameters from `create_request` to `send_tolv_request`, which gets
// them back by a cast to this type.
class SimRequest final : public host::Request {
 public:
  SimRequest(std::string request_name, script::TableRef request_params)
      : name(std::move(request_name)), params(std::move(request_params)) {}
  std::string name;
  script::TableRef params;
};

// Both managers are made even if the configuration doesn't offer them; their getters check that on
// each call. They are handed references to members still being set up, and do no more than store
// them.
SimWhale::SimWhale(Journal& journal, HostConfig& config, SimUi& ui, SimCommandServer& others,
                   SimRewardDisplay& rewards)
    : journal_(journal),
      config_(config),
      ui_(ui),
      others_(others),
      rewards_(rewards),
      players_(std::make_unique<Players>(*this)),
      neighborhoods_(std::make_unique<Neighborhoods>(config.whale)) {}

// Defined here, where the nested classes are complete, because destroying the `unique_ptr` members
// needs their full types.
SimWhale::~SimWhale() = default;

double SimWhale::animation_length(std::string_view name) const {
  auto it = config_.npc.animation_ms.find(std::string(name));
  return it != config_.npc.animation_ms.end() ? it->second : config_.npc.default_animation_ms;
}

void SimWhale::later(int ticks, std::function<void()> fn) {
  // Stored as an absolute tick: a call queued at tick 8 with a delay of 2 is due at tick 10.
  due_.push_back({tick_ + ticks, std::move(fn)});
}

void SimWhale::advance_due(double ms) {
  if (!due_.empty()) {
    // Due calls run before the objects move on, so what they change is already in effect for this
    // tick's animations and swims.
    for (const DueCall& due : take_due(due_, tick_)) ui_.dispatch(due.call);
  }
  // Goes by index and copies the pointer, because a script called from `advance` may make another
  // whale object and grow the list, which would invalidate an iterator. An object added that way
  // is advanced in this same pass.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    auto object = objects_[i];
    ui_.dispatch([&] { object->advance(ms); });
  }
}

bool SimWhale::tap() {
  // The result is false both without a whale and with one that has no click callback; the journal
  // line tells the two apart.
  auto o = object();
  if (!o) {
    journal_.add("tap whale (nothing to tap)");
    return false;
  }
  return o->click();
}

// --- game.native ------------------------------------------------------------------

script::Value SimWhale::get_responses() {
  // The list is new but its entries are the stored tables. Reading removes nothing: a response
  // stays until `clear_responses_for` is called with its name.
  auto list = script::Table::make();
  for (const auto& r : responses_) list->push(script::Value(r));
  return script::Value(list);
}

script::TableRef SimWhale::get_responses_for(std::string_view name) {
  auto list = script::Table::make();
  for (const auto& r : responses_) {
    if (r->get_string("name") == name) list->push(script::Value(r));
  }
  return list;
}

void SimWhale::clear_responses_for(std::string_view name) {
  journal_.add("native.clear_responses_for " + std::string(name));
  std::erase_if(responses_,
                [&](const script::TableRef& r) { return r->get_string("name") == name; });
}

void SimWhale::add_to_barn(std::string_view type_name, double amount) {
  journal_.add("native.add_to_barn " + std::string(type_name) + " " + num(amount));
  auto it = config_.object_infos.find(std::string(type_name));
  const script::TableRef info = it != config_.object_infos.end() ? it->second.as_table() : nullptr;
  // The barn is keyed by the text of the type id, not by the type name. An item without object
  // info or without a `type_id` is journaled but adds nothing.
  if (auto id = info ? info->get_number("type_id") : std::nullopt)
    config_.npc.barn_items[num(*id)] += amount;
}

double SimWhale::get_cost_accelerate(double milliseconds) {
  // A started minute counts in full: 61000 ms is 2 minutes, so 2 gold at a price of 1. Zero and
  // negative times cost nothing.
  const double minutes = std::ceil(std::max(0.0, milliseconds) / 60000.0);
  return minutes * config_.whale.accelerate_gold_per_minute;
}

double SimWhale::get_coins_by_bucks_amount_for_current_level(double amount) {
  return amount * config_.whale.coins_per_buck;
}

// The statistics calls change no state; the journal line is their whole effect.
void SimWhale::send_statistics_consumables_spend(std::string_view place, std::string_view type_name,
                                                 double count) {
  journal_.add("statistics.send_statistics_consumables_spend " + std::string(place) + " " +
               std::string(type_name) + " " + num(count));
}

void SimWhale::send_statistics_horseshoes_obtaining_from_reward_item_list(
    std::string_view source, const script::Value& artifacts) {
  journal_.add("statistics.send_statistics_horseshoes_obtaining_from_reward_item_list " +
               std::string(source) + " " + describe(artifacts));
}

void SimWhale::send_statisticts_accelerate(std::string_view place, std::string_view detail,
                                           double price) {
  journal_.add("statistics.send_statisticts_accelerate " + std::string(place) + " " +
               std::string(detail) + " " + num(price));
}

// --- framework ----------------------------------------------------------------------

void SimWhale::show_platform_dialog() {
  journal_.add("dialogs.show_platform_dialog");
  auto dialog = ui_.create_dialog(ui_.desktop(), "ui_platform_dlg.lua");
  // If no dialog could be made, the journal line above is all that happens.
  if (!dialog) return;
  dialog->set("tag", script::Value("ui_platform_dlg"));
  dialog->do_modal();
}

void SimWhale::platform_register_artifacts() {
  journal_.add("dialogs.platform_register_artifacts");
  artifacts_registered_ = true;
}

void SimWhale::cancel_artifacts_list(const script::Value& artifacts) {
  journal_.add("dialogs.cancel_artifacts_list " + describe(artifacts));
  // The list passed in is only journaled, not compared, so any cancel withdraws the whole
  // registration.
  artifacts_registered_ = false;
}

double SimWhale::get_price_in_gold(const script::TableRef& object_info) {
  // A missing object or a missing price counts as 1, while a price given as 0 stays 0.
  return object_info ? object_info->get_number("price_in_gold").value_or(1) : 1;
}

script::Value SimWhale::get_last_crops(double type_id, double count) {
  journal_.add("dialogs.get_last_crops " + num(type_id) + " " + num(count));
  auto t = script::Table::make();
  t->set("type_id", script::Value(type_id));
  t->set("count", script::Value(count));
  return script::Value(t);
}

bool SimWhale::propose_use_last_resources(const script::Value& /*last_crops*/,
                                          script::Function action) {
  const bool propose = config_.whale.propose_last_crops;
  journal_.add(std::string("dialogs.propose_use_last_resources -> ") +
               (propose ? "proposed" : "not proposed"));
  // The action is kept only when the host does propose; it then waits for `agree_last_crops`, and
  // a newer proposal replaces it.
  if (propose) proposed_action_ = std::move(action);
  return propose;
}

bool SimWhale::agree_last_crops() {
  journal_.add(std::string("last crops agreed") + (proposed_action_ ? "" : " (nothing proposed)"));
  if (!proposed_action_) return false;
  // Taken out before it runs, so a second agreement finds nothing and the action may itself lead
  // to a new proposal. The member is reset explicitly because a moved-from function need not be
  // empty.
  const script::Function action = std::move(proposed_action_);
  proposed_action_ = script::Function();
  ui_.dispatch([&] { action(); });
  return true;
}

std::string SimWhale::format_thousands_separator(double amount) {
  // The sign is dropped here and put back at the end, so that it is not counted as a digit.
  std::string digits = num(std::abs(amount));
  const std::size_t dot = digits.find('.');
  std::string whole = digits.substr(0, dot);
  // Works from the right, so a comma does not shift the places still to come: 1234567 gets one at
  // 4, then at 1, and becomes 1,234,567. Stopping above 0 keeps 123 from getting a leading comma.
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
    whole.insert(static_cast<std::size_t>(i), ",");
  return (amount < 0 ? "-" : "") + whole + (dot == std::string::npos ? "" : digits.substr(dot));
}

std::shared_ptr<host::Request> SimWhale::create_request(std::string_view name,
                                                        const script::TableRef& params) {
  journal_.add("requests_processor.create_request " + std::string(name) + " " +
               describe(script::Value(params)));
  return std::make_shared<SimRequest>(std::string(name), params);
}

void SimWhale::send_tolv_request(const std::shared_ptr<host::Request>& request,
                                 script::Function callback) {
  auto r = std::dynamic_pointer_cast<SimRequest>(request);
  // A request that `create_request` did not make is dropped without a journal line.
  if (!r) return;
  journal_.add("send_tolv_request " + r->name);
  // With 0 or fewer ticks the request is journaled as sent, but it is never accepted and the
  // callback never runs.
  if (config_.whale.request_ticks <= 0) return;
  later(config_.whale.request_ticks, [this, r, callback] {
    journal_.add("request " + r->name + " accepted");
    // The server records the help asked for the slot.
    if (auto key = r->params ? r->params->get_string("item_id") : std::nullopt) {
      auto record = script::Table::make();
      record->set("status", script::Value(0));
      const auto& own = config_.whale.own_neighborhood;
      // The parameter is compared as the text "true". Without an own neighbourhood the record is
      // made all the same, only without the list of ids.
      if (r->params->get_string("neighborhood") == "true" && own) {
        auto ids = script::Table::make();
        ids->push(script::Value(own->id));
        record->set("neighborhood", script::Value(ids));
      }
      // A later request for the same item replaces the earlier record, along with its status and
      // helper.
      help_records()->set(*key, script::Value(record));
    }
    // Called after the record is stored, so the script can read it. A request without an `item_id`
    // stores nothing but is still answered.
    if (callback) callback();
  });
}

std::string SimWhale::get_gender_formatted_string(std::string_view text, double /*gender*/) {
  return std::string(text);
}

host::PlayerInfoManager* SimWhale::player_info_manager() {
  return config_.whale.player_info_manager ? players_.get() : nullptr;
}

host::NeighborhoodManager* SimWhale::neighborhood_manager() {
  return config_.whale.neighborhood_manager ? neighborhoods_.get() : nullptr;
}

std::shared_ptr<host::PlatformObject> SimWhale::get_platform() {
  if (!config_.whale.platform) return nullptr;
  // Made on the first call and reused, so scripts keep getting the same object. It refers to the
  // configured declaration without copying it, so that declaration must stay in place.
  if (!platform_) platform_ = std::make_shared<Platform>(*this, *config_.whale.platform);
  return platform_;
}

script::TableRef SimWhale::get_object_info_by_type_id(double type_id) {
  for (const auto& [name, info] : config_.object_infos) {
    const script::TableRef t = info.as_table();
    // Entries without a `type_id` are passed over, and if two share one the first found is
    // returned.
    if (t && t->get_number("type_id") == type_id) return t;
  }
  return nullptr;
}

void SimWhale::set_remote_texture(const std::shared_ptr<host::Widget>& widget,
                                  std::string_view path, bool flag) {
  journal_.add("set_remote_texture " + tag_of(widget) + " " + std::string(path) +
               (flag ? " true" : " false"));
}

bool SimWhale::has_property(const std::shared_ptr<host::Widget>& widget,
                            std::string_view property) {
  return widget && !widget->get(property).is_nil();
}

std::shared_ptr<host::WhaleObject> SimWhale::new_whale_object() {
  if (config_.runtime.missing_classes.contains("tolv3d_interactive_object")) {
    journal_.add("new tolv3d_interactive_object -> missing class");
    return nullptr;
  }
  journal_.add("new whale_object");
  auto o = std::make_shared<SimWhaleObject>(*this, tick_ + config_.whale.model_ready_ticks);
  objects_.push_back(o);
  // `objects_` keeps each whale alive and advancing, while `object_` follows the newest one.
  object_ = o;
  return o;
}

// --- field scenery -----------------------------------------------------------------

void SimWhale::add_static_object_with_tag(std::string_view model,
                                          const std::array<double, 3>& point, bool f1, bool f2,
                                          bool f3, double angle, std::string_view field_tag) {
  auto b = [](bool f) { return f ? " true" : " false"; };
  journal_.add("field.add_static_object_with_tag " + std::string(model) + " " + point_text(point) +
               b(f1) + b(f2) + b(f3) + " " + num(angle) + " " + std::string(field_tag));
  // Pieces are stored as model and field tag. Unique objects have an empty tag, which is how the
  // two removal methods tell the kinds apart.
  static_pieces_.emplace(std::string(model), std::string(field_tag));
}

void SimWhale::add_unique_static_object(std::string_view model, double x, double y, double z,
                                        bool f1, bool f2) {
  journal_.add("field.add_unique_static_object " + std::string(model) + " " +
               point_text({x, y, z}) + (f1 ? " true" : " false") + (f2 ? " true" : " false"));
  static_pieces_.emplace(std::string(model), "");
}

void SimWhale::remove_static_objects_by_field_tag(std::string_view field_tag) {
  journal_.add("field.remove_static_objects_by_field_tag " + std::string(field_tag));
  // The test for an empty tag protects the unique objects: removing by an empty tag takes nothing
  // away.
  std::erase_if(static_pieces_,
                [&](const auto& p) { return !p.second.empty() && p.second == field_tag; });
}

void SimWhale::remove_unique_static_object(std::string_view model) {
  journal_.add("field.remove_unique_static_object " + std::string(model));
  // A tagged piece of the same model stays where it is.
  std::erase_if(static_pieces_,
                [&](const auto& p) { return p.second.empty() && p.first == model; });
}

// --- The server -----------------------------------------------------------------------

script::TableRef SimWhale::help_records() { return table_in(config_.whale.help_data); }

script::TableRef SimWhale::slot_record(std::string_view slot_id) {
  const script::TableRef data = get_locomotive_data();
  const script::TableRef orders = data ? data->get_table("orders") : nullptr;
  script::TableRef found;
  if (!orders) return found;
  // The walk goes through all orders, and `!found` keeps a later match from replacing the first.
  orders->for_each([&](const script::Key&, const script::Value& v) {
    const script::TableRef order = v.as_table();
    const script::TableRef slots = order ? order->get_table("slots") : nullptr;
    for (std::int64_t i = 1; !found && slots && i <= slots->length(); ++i) {
      const script::TableRef s = slots->get(i).as_table();
      // Ids are compared as text, so a slot whose id is the number 7 is found by "7".
      if (s && s->get("id").to_text() == slot_id) found = s;
    }
  });
  return found;
}

void SimWhale::on_command_answer(const SimCommand& command, bool ok) {
  // The other commands' server hears of every answer first, failures included; the whale's records
  // change only on success.
  others_.on_command_answer(command, ok);
  if (!ok || command.args().empty()) return;
  const std::string name(command.class_name());
  // The first argument is a bare slot id for the complete command and a prefixed help key for the
  // help command.
  const std::string key = command.args().front().to_text();
  if (name == "tolv_locomotive_complete_slot_command") {
    if (auto slot = slot_record(key)) slot->set("state", script::Value(1));
  } else if (name == "tolv_apply_help_command" && key.starts_with(kHelpPrefix)) {
    const std::string slot_id = key.substr(kHelpPrefix.size());
    // Fetched before the record is cleared below, because the slot takes over its `helper_id`.
    // Without a record the slot is still marked, with a nil helper.
    const script::TableRef help = help_records()->get_table(key);
    if (auto slot = slot_record(slot_id)) {
      // A slot filled through help gets state 2, while one completed by the other command gets 1.
      slot->set("state", script::Value(2));
      slot->set("helper_id", help ? help->get("helper_id") : script::Value());
    }
    help_records()->set(key, script::Value());
  }
}

void SimWhale::deliver_response(std::string_view name, const script::Value& data) {
  // Queued first, so that a dialog notified by the next call finds the response and the changed
  // records. `queue_response` alone stores an answer without telling any dialog.
  queue_response(name, data);
  notify();
}

void SimWhale::queue_response(std::string_view name, const script::Value& data) {
  auto entry = script::Table::make();
  entry->set("name", script::Value(name));
  entry->set("data", data);
  journal_.add("server response " + std::string(name) + " " + describe(data));
  // The server's state follows the answer.
  const script::TableRef d = data.as_table();
  // `slot_id` wins over `item_id` when both are there. For `help_ok` the text is the whole
  // prefixed key, not the bare id; data that is not a table gives empty text and matches no help
  // record.
  const std::string slot =
      d ? (d->has("slot_id") ? d->get("slot_id") : d->get("item_id")).to_text() : "";
  if (name == "complete_locomotive_slot") {
    if (auto s = slot_record(slot)) s->set("state", script::Value(1));
  } else if (name == "help_ok" && slot.starts_with(kHelpPrefix)) {
    // Only help already on record is marked as given, with the simulated player as the helper. An
    // answer for other help changes no record but is still queued.
    if (auto help = help_records()->get_table(slot)) {
      help->set("status", script::Value(1));
      help->set("helper_id", script::Value(config_.player.user_id));
    }
  }
  responses_.push_back(entry);
}

// The callback gets the same two arguments whatever has arrived, so a dialog must fetch the
// response itself with `get_responses` or `get_responses_for`.
void SimWhale::notify() {
  for (const auto& dialog : ui_.open_dialogs()) {
    if (dialog->destroyed() || !dialog->scripting_object().get("notify_callback").as_function())
      continue;
    journal_.add("notify_callback " + dialog->tag_text());
    ui_.dispatch([&] {
      // Tested again inside the call, so that a dialog destroyed after the first test is not
      // called.
      if (!dialog->destroyed())
        dialog->scripting_object().call_with("notify_callback", "locomotive", "response");
    });
  }
}

}  // namespace moravale::sim
