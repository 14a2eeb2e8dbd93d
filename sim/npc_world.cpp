/*
 * Simulates the farm visitors: the characters on the field with their animations and queued tasks,
 * and the orders the server holds. `advance_npcs` gives the elapsed milliseconds to the characters
 * on the field, and each moves its model's animation and then its task queue along, calling the
 * script callbacks when they end. Scripts queue tasks, call `start()` and hear back through those
 * callbacks. State comes from the shared HostConfig: command answers edit its orders, and the
 * getters of `SimNpcOrders` turn the current ones into script tables.
 */
#include "sim/npc_world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/script/table.h"
#include "sim/boatman/boatman_host.h"
#include "sim/commands.h"
#include "sim/describe.h"
#include "sim/field_objects.h"
#include "sim/services.h"
#include "sim/whale/whale_host.h"

namespace moravale::sim {
namespace {

std::string num(double d) { return script::number_to_text(d); }

std::string point_text(const Point3& p) { return num(p[0]) + ";" + num(p[1]) + ";" + num(p[2]); }

double distance(const Point3& a, const Point3& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The leg from `from` to the first point counts too: from (0,0,0) through (3,4,0) and (3,4,2) is 5
// + 2 = 7. With no points the length is 0.
double path_length(const Point3& from, const std::vector<Point3>& points) {
  double len = 0;
  Point3 at = from;
  for (const Point3& p : points) {
    len += distance(at, p);
    at = p;
  }
  return len;
}

script::TableRef list_of(const std::vector<std::string>& names) {
  auto t = script::Table::make();
  for (const std::string& n : names) t->push(script::Value(n));
  return t;
}

script::TableRef object_record(const FieldObjectDecl& o) {
  auto t = script::Table::make();
  t->set("id", script::Value(o.id));
  t->set("state", script::Value(o.state));
  t->set("type_name", script::Value(o.type_name));
  if (!o.produce_product_type.empty())
    t->set("produce_product_type", script::Value(o.produce_product_type));
  return t;
}

std::string text_of_id(double id) { return num(id); }

}  // namespace

// Scans for `pos='x;y;z'` and ignores all other text, so it needs no XML parser. It appends either
// the whole track or nothing: `first` marks the old size and a bad point cuts the list back to it,
// so callers can pass a list that already holds points. Text without a single point counts as a
// failure too.
bool parse_track_into(std::string_view text, std::vector<Point3>& points) {
  const std::size_t first = points.size();
  const auto fail = [&] {
    points.resize(first);
    return false;
  };
  std::size_t at = 0;
  // A point's text, terminated for strtod: on the stack when it is short.
  char buffer[128];
  std::string long_body;
  while ((at = text.find("pos='", at)) != std::string_view::npos) {
    at += 5;
    const std::size_t end = text.find('\'', at);
    if (end == std::string_view::npos) return fail();
    const std::string_view body = text.substr(at, end - at);
    char* cursor = buffer;
    // `strtod` needs a terminating zero, which a piece of a string view lacks. Bodies of up to 127
    // characters fit the buffer together with the zero; longer ones go through the string.
    if (body.size() < sizeof buffer) {
      body.copy(buffer, body.size());
      buffer[body.size()] = '\0';
    } else {
      long_body.assign(body);
      cursor = long_body.data();
    }
    Point3 p{};
    for (int i = 0; i < 3; ++i) {
      char* next = nullptr;
      p[static_cast<std::size_t>(i)] = std::strtod(cursor, &next);
      // `strtod` leaves `next` at the start when it finds no number, so `'1;;3'` fails at the
      // second one. What follows the third number up to the quote is not looked at.
      if (next == cursor) return fail();
      cursor = next;
      if (i < 2) {
        if (*cursor != ';') return fail();
        ++cursor;
      }
    }
    points.push_back(p);
    at = end;
  }
  if (points.size() == first) return false;
  return true;
}

std::optional<std::vector<Point3>> parse_track(std::string_view text) {
  std::vector<Point3> points;
  if (!parse_track_into(text, points)) return std::nullopt;
  return points;
}

// --- Splines

void SimSpline::append_data(std::string_view text) {
  // Text that cannot be read adds no points, but the spline must still be baked again;
  // `append_data_stream` leaves the baked state alone in that case and returns false.
  parse_track_into(text, points_);
  baked_ = false;
}

bool SimSpline::append_data_stream(std::string_view data) {
  if (!parse_track_into(data, points_)) return false;
  baked_ = false;
  return true;
}

void SimSpline::clear() {
  points_.clear();
  baked_ = false;
}

void SimSpline::reverse() { std::reverse(points_.begin(), points_.end()); }

bool SimSpline::bake() {
  // Baking builds nothing here; it marks the spline as usable. An empty one cannot be baked, and
  // `add_spline_task` turns down a spline that is not. Adding data or clearing undoes the mark,
  // reversing does not.
  baked_ = !points_.empty();
  return baked_;
}

// --- Models

void SimNpcModel::set_animation(std::string_view name, bool loop, bool /*flag*/,
                                script::Function callback) {
  animation_.assign(name);
  loop_ = loop;
  elapsed_ = 0;
  // A new animation drops whatever was appended behind the old one, and the old one's callback is
  // lost without being called.
  on_end_ = std::move(callback);
  queued_.clear();
  owner_.say_parts("animation ", animation_, loop ? " loop" : " once");
}

void SimNpcModel::append_animation(std::string_view name, bool loop, bool /*flag*/,
                                   script::Function callback) {
  queued_.push_back({std::string(name), loop, std::move(callback)});
}

void SimNpcModel::reset_animation(bool hard) {
  owner_.say(std::string("reset_animation") + (hard ? " hard" : ""));
  animation_.clear();
  on_end_ = script::Function();
  queued_.clear();
}

void SimNpcModel::advance(double ms) {
  // A looping animation has no end, so animations appended behind it stay queued until
  // `set_animation` or `reset_animation` drops them.
  if (animation_.empty() || loop_) return;
  const double length = owner_.animation_length(animation_);
  elapsed_ += ms;
  if (elapsed_ < length) return;
  // The finished callback is taken out first and called last. By then the next animation is in
  // place, so a callback that calls `set_animation` is not overwritten, and an ended animation
  // cannot report twice.
  script::Function done = std::move(on_end_);
  on_end_ = script::Function();
  if (!queued_.empty()) {
    Queued& next = queued_.front();
    animation_.assign(next.name);
    loop_ = next.loop;
    // Time past the end is not carried over: with 300 ms ticks a 1000 ms animation ends at 1200,
    // and the next one starts at 0, not 200.
    elapsed_ = 0;
    on_end_ = std::move(next.callback);
    queued_.erase(queued_.begin());
  } else {
    elapsed_ = length;
  }
  if (done) done();
}

// --- Characters

SimNpcObject::SimNpcObject(SimNpcWorld& world, std::string model, std::string npc_type)
    : world_(world),
      model_(std::move(model)),
      npc_type_(std::move(npc_type)),
      name_(model_),
      main_(std::make_shared<SimNpcModel>(*this)) {}

void SimNpcObject::say(const std::string& what) { say_parts(what); }

template <class... Parts>
void SimNpcObject::say_parts(const Parts&... parts) {
  world_.journal().add_parts("npc ", name_, ": ", parts...);
}

template <class... Parts>
void SimNpcObject::queue(Task task, const Parts&... what) {
  say_parts("queue ", what..., " (", Num{task.duration_ms}, " ms)");
  tasks_.push_back(task);
}

double SimNpcObject::animation_length(const std::string& name) const {
  const auto& lengths = world_.npc().animation_ms;
  auto it = lengths.find(name);
  return it != lengths.end() ? it->second : world_.npc().default_animation_ms;
}

void SimNpcObject::set_name(std::string_view name) { name_ = std::string(name); }

std::shared_ptr<host::NpcModel> SimNpcObject::get_model(std::string_view name) {
  return name == "main" ? main_ : nullptr;
}

bool SimNpcObject::is_model_visible(std::string_view name) {
  return name == "main" && model_visible_;
}

void SimNpcObject::set_model_visible(std::string_view name, bool visible) {
  say("set_model_visible " + std::string(name) + (visible ? " true" : " false"));
  if (name == "main") model_visible_ = visible;
}

void SimNpcObject::show_bubble(std::string_view image) {
  // A picture bubble and a text bubble do not show together: the call that shows one drops the
  // other.
  text_bubble_.reset();
  bubble_.emplace().assign(image);
  say_parts("show_bubble ", *bubble_);
}

void SimNpcObject::attach_widget(const std::shared_ptr<host::Widget>& widget,
                                 const std::array<double, 3>& offset, bool left) {
  say_parts("attach_widget ", widget ? widget->tag().value_or("?") : std::string("nothing"), " ",
            script::number_to_text(offset[0]), ",", script::number_to_text(offset[1]), ",",
            script::number_to_text(offset[2]), " left=", left ? "true" : "false");
}

void SimNpcObject::hide_bubble() {
  if (bubble_ || text_bubble_) say_parts("hide_bubble");
  bubble_.reset();
  text_bubble_.reset();
}

void SimNpcObject::show_fx(std::string_view name) {
  fx_.emplace().assign(name);
  say_parts("show_fx ", *fx_);
}

void SimNpcObject::hide_fx() {
  if (fx_) say_parts("hide_fx");
  fx_.reset();
  fx_skin_.reset();
}

void SimNpcObject::add_text_bubble_model() { say_parts("add_text_bubble_model"); }

void SimNpcObject::show_text_bubble(std::string_view text, std::string_view font, double size,
                                    const std::array<double, 4>& colour) {
  bubble_.reset();
  text_bubble_.emplace().assign(text);
  say("show_text_bubble \"" + *text_bubble_ + "\" " + std::string(font) + " " + num(size) + " " +
      num(colour[0]) + "," + num(colour[1]) + "," + num(colour[2]) + "," + num(colour[3]));
}

void SimNpcObject::set_fx_mesh_skin(std::string_view mesh, std::string_view image) {
  fx_skin_.emplace(std::string(mesh) + " " + std::string(image));
  say_parts("set_fx_mesh_skin ", *fx_skin_);
}

void SimNpcObject::set_fx_clickable(bool clickable) {
  if (clickable != fx_clickable_) say(clickable ? "fx_clickable true" : "fx_clickable false");
  fx_clickable_ = clickable;
}

bool SimNpcObject::is_main_model_in_animation(std::string_view name) {
  return main_->animation() == name;
}

void SimNpcObject::fade_in(double ms) { say("fade_in " + num(ms) + " ms"); }
void SimNpcObject::fade_out(double ms) { say("fade_out " + num(ms) + " ms"); }

void SimNpcObject::add_spline_task(const std::shared_ptr<host::Spline>& spline) {
  auto s = std::dynamic_pointer_cast<SimSpline>(spline);
  if (!s || !s->baked() || s->points().empty()) {
    say("add_spline_task: spline not baked");
    return;
  }
  // A character that has not moved yet stands at the start of its first walk.
  if (!placed_ && tasks_.empty()) position_ = s->points().front();
  placed_ = true;
  // Tasks run one after another, so the walk begins where the last queued task ends, not where the
  // character stands now.
  const Point3 from = tasks_.empty() ? position_ : tasks_.back().end;
  // The length includes the way to the first point. A character standing at (0,0,0) that walks to
  // (3,4,0) at 2 units a second takes 5 / 2 * 1000 = 2500 ms. The floor of one tick keeps a walk
  // of no length from getting a duration of 0.
  const double ms = std::max<double>(
      world_.config().tick_ms,
      std::round(path_length(from, s->points()) / world_.npc().walk_speed * 1000.0));
  const Point3& end = s->points().back();
  queue({ms, 0, end}, "walk ", s->points().size(), " points to ", Num{end[0]}, ';', Num{end[1]},
        ';', Num{end[2]});
}

void SimNpcObject::got_to_spline_end(const std::shared_ptr<host::Spline>& spline) {
  auto s = std::dynamic_pointer_cast<SimSpline>(spline);
  if (!s || s->points().empty()) return;
  position_ = s->points().back();
  placed_ = true;
  // The jump is a task that ends at once.
  done_without_tasks_ = tasks_.empty();
  say("jump to " + point_text(position_));
}

void SimNpcObject::go_to_spline_start(std::string_view file_name) {
  const std::string* data = world_.bundle().find(file_name);
  // The list is shared by the whole world, so it is cleared first, and the start point is copied
  // out below before another call can refill it.
  std::vector<Point3>& points = world_.scratch_points();
  points.clear();
  if (!data || !parse_track_into(*data, points)) {
    say_parts("go_to_spline_start ", file_name, ": no such track");
    return;
  }
  const Point3 start = points.front();
  const Point3 from = tasks_.empty() ? position_ : tasks_.back().end;
  // Unlike a walk, this has no minimum: a character already at the start gets a task of 0 ms,
  // which ends as soon as its turn comes.
  const double ms = std::round(distance(from, start) / world_.npc().walk_speed * 1000.0);
  queue({ms, 0, start}, "go to the start of ", file_name);
}

void SimNpcObject::add_animation_wait_task(std::string_view /*model*/,
                                           const host::Matrix4x4& /*transform*/) {
  const Point3 at = tasks_.empty() ? position_ : tasks_.back().end;
  // The wait is the full length of the animation set when the task is queued, however far it has
  // played, and a later `set_animation` does not change it.
  queue({animation_length(main_->animation()), 0, at, true}, "wait for animation ",
        main_->animation());
}

void SimNpcObject::add_wait_time_task(double ms, const host::Matrix4x4& /*transform*/) {
  const Point3 at = tasks_.empty() ? position_ : tasks_.back().end;
  queue({ms, 0, at}, "wait");
}

host::Matrix4x4 SimNpcObject::get_transform() {
  return host::Matrix4x4::translate(position_[0], position_[1], position_[2]);
}

void SimNpcObject::start() {
  running_ = true;
  precomplete_done_ = false;
  // A start with an empty queue still has to report completion. The flag leaves that to the next
  // `advance`, so the callback does not run inside `start()`.
  done_without_tasks_ = tasks_.empty();
  say_parts("start");
}

void SimNpcObject::force(int mode) {
  say("force " + std::to_string(mode));
  // Mode 2 marks the queued tasks as run out but ends nothing yet. The next `advance` of a running
  // character then removes them in one go and puts it at the last task's end.
  if (mode != 2) return;
  for (Task& t : tasks_) t.elapsed_ms = t.duration_ms;
}

void SimNpcObject::reset() {
  if (!tasks_.empty()) say("reset (" + std::to_string(tasks_.size()) + " tasks dropped)");
  // The position stays as it is. Completion is not called for the dropped tasks, unless a start or
  // a jump made with nothing queued is still waiting to be reported.
  tasks_.clear();
}

double SimNpcObject::current_action_progress() {
  if (tasks_.empty() || tasks_.front().duration_ms <= 0) return 0;
  return std::min(1.0, tasks_.front().elapsed_ms / tasks_.front().duration_ms);
}

void SimNpcObject::set_click_callback(script::Function callback) {
  on_click_ = std::move(callback);
}

void SimNpcObject::load_sound(std::string_view name) { say("load_sound " + std::string(name)); }

void SimNpcObject::set_click_behavior_bypass() { say("set_click_behavior_bypass"); }

void SimNpcObject::reset_click_behavior() { say("reset_click_behavior"); }

bool SimNpcObject::tap() {
  if (!on_click_) return false;
  // Works on a copy because the click handler may set another callback, which would replace the
  // function while it runs.
  script::Function click = on_click_;
  click();
  return true;
}

void SimNpcObject::advance(double ms) {
  // A callback may take the character off the field and drop the last reference to it; this one
  // keeps the object alive until the function returns.
  auto keep = shared_from_this();
  main_->advance(ms);
  if (!running_) return;
  if (tasks_.empty()) {
    // Only a start with nothing queued is done here; the end of the last
    // task is reported where it ends, below.
    if (!done_without_tasks_) return;
    done_without_tasks_ = false;
  } else {
    done_without_tasks_ = false;
    Task& t = tasks_.front();
    // The time goes to the first task alone, and what it overshoots is lost to the next one: tasks
    // of 1000 and 500 ms with 300 ms ticks take 4 and 2 ticks, 6 in all.
    t.elapsed_ms += ms;
    // The walk moves the character along; position the end at once when done.
    std::size_t done_tasks = 0;
    // Goes on past the first task because those behind it may be over already: tasks of 0 ms and
    // tasks marked by `force(2)` end in the same call.
    while (done_tasks < tasks_.size() &&
           tasks_[done_tasks].elapsed_ms >= tasks_[done_tasks].duration_ms) {
      position_ = tasks_[done_tasks].end;
      ++done_tasks;
    }
    tasks_.erase(tasks_.begin(), tasks_.begin() + static_cast<std::ptrdiff_t>(done_tasks));
    if (!tasks_.empty()) {
      // The time left covers the whole queue. With the default 300 ms and a single 1000 ms task in
      // 250 ms ticks, the early callback comes on the third tick, when 250 ms are left, and
      // completion on the fourth.
      double left = 0;
      for (const Task& q : tasks_) left += q.duration_ms - q.elapsed_ms;
      if (!precomplete_done_ && left <= world_.npc().precomplete_ms && on_precomplete_) {
        precomplete_done_ = true;
        script::Function pre = on_precomplete_;
        pre();
      }
      return;
    }
  }
  // When the last tasks end before a call has seen the queue inside the early window, the early
  // callback is made up for here, so it still comes before the completion callback.
  if (!precomplete_done_ && on_precomplete_) {
    precomplete_done_ = true;
    script::Function pre = on_precomplete_;
    pre();
  }
  // Cleared before the completion callback, which may queue new tasks: the character is still
  // running, so they go on without another `start()` and need their own early callback.
  precomplete_done_ = false;
  say_parts("tasks done at ", Num{position_[0]}, ';', Num{position_[1]}, ';', Num{position_[2]});
  script::Function done = on_complete_;
  if (done) done();
}

// --- The field

void SimFieldNative::add_interactive_object(const std::shared_ptr<host::FieldObject>& object) {
  // Null and an object already placed are ignored, so an object stands in the list once, and
  // `npcs_`, which `advance_npcs` walks, holds a character once.
  if (!object) return;
  if (std::find(objects_.begin(), objects_.end(), object) != objects_.end()) return;
  objects_.push_back(object);
  ++placed_revision_;
  auto* npc = dynamic_cast<SimNpcObject*>(object.get());
  if (npc) npcs_.push_back(npc);
  world_.journal().add("field.add_interactive_object " +
                       (npc ? npc->name() : std::string(object->class_name())));
}

void SimFieldNative::remove_interactive_object(const std::shared_ptr<host::FieldObject>& object) {
  auto it = std::find(objects_.begin(), objects_.end(), object);
  if (it == objects_.end()) return;
  auto* npc = dynamic_cast<SimNpcObject*>(object.get());
  // `npcs_` holds plain pointers that keep nothing alive, so a character must leave both lists
  // together; a pointer left behind would be used by `advance_npcs` after the object is gone.
  if (npc) std::erase(npcs_, npc);
  world_.journal().add("field.remove_interactive_object " +
                       (npc ? npc->name() : std::string(object->class_name())));
  objects_.erase(it);
  ++placed_revision_;
}

std::uint64_t SimFieldNative::objects_revision() {
  return world_.npc().field_objects.revision() + placed_revision_;
}

script::TableRef SimFieldNative::get_objects_by_type_name(std::string_view type_name) {
  auto t = script::Table::make();
  for (const FieldObjectDecl& o : world_.npc().field_objects) {
    if (o.type_name == type_name) t->push(script::Value(object_record(o)));
  }
  return t;
}

script::TableRef SimFieldNative::get_objects_by_crafting_group(std::string_view group) {
  auto t = script::Table::make();
  for (const FieldObjectDecl& o : world_.npc().field_objects) {
    if (!o.crafting_group.empty() && o.crafting_group == group)
      t->push(script::Value(object_record(o)));
  }
  return t;
}

double SimFieldNative::get_objects_count_by_type_name(std::string_view type_name, double state) {
  double n = 0;
  for (const FieldObjectDecl& o : world_.npc().field_objects) {
    if (o.type_name == type_name && o.state == state) ++n;
  }
  return n;
}

double SimFieldNative::get_object_count_in_all_stages_by_type_name(std::string_view type_name,
                                                                   double /*flag*/) {
  double n = 0;
  for (const FieldObjectDecl& o : world_.npc().field_objects) {
    if (o.type_name == type_name) ++n;
  }
  return n;
}

double SimFieldNative::get_count_seed_growing(double type_id) {
  auto it = world_.npc().seeds_growing.find(text_of_id(type_id));
  return it != world_.npc().seeds_growing.end() ? it->second : 0;
}

std::shared_ptr<host::FieldObject> SimFieldNative::find_interactive_object(std::string_view name) {
  // The name is read from the concrete class, so each simulated class is tried in turn. Objects
  // are searched in the order placed, and the first with the name wins.
  for (const auto& o : objects_) {
    auto npc = std::dynamic_pointer_cast<SimNpcObject>(o);
    if (npc && npc->name() == name) return o;
    auto object = std::dynamic_pointer_cast<SimInteractiveObject>(o);
    if (object && object->name() == name) return o;
    auto whale = std::dynamic_pointer_cast<SimWhaleObject>(o);
    if (whale && whale->name() == name) return o;
    auto boatman = std::dynamic_pointer_cast<SimBoatmanObject>(o);
    if (boatman && boatman->name() == name) return o;
  }
  return nullptr;
}

void SimFieldNative::tap_interactive_object(const std::shared_ptr<host::FieldObject>& object) {
  auto npc = std::dynamic_pointer_cast<SimNpcObject>(object);
  auto interactive = std::dynamic_pointer_cast<SimInteractiveObject>(object);
  auto whale = std::dynamic_pointer_cast<SimWhaleObject>(object);
  // The name is worked out before the check so that a refused tap can be journaled too. Null
  // becomes "nil" and then counts as not on the field, because `add_interactive_object` does not
  // store null.
  const std::string name = npc           ? npc->name()
                           : interactive ? interactive->name()
                           : whale       ? whale->name()
                           : object      ? std::string(object->class_name())
                                         : "nil";
  if (std::find(objects_.begin(), objects_.end(), object) == objects_.end()) {
    world_.journal().add("field.tap_interactive_object " + name + " -> not on the field");
    return;
  }
  world_.journal().add("field.tap_interactive_object " + name);
  if (npc) {
    npc->tap();
  } else if (interactive) {
    interactive->click();
  } else if (whale) {
    whale->click();
  }
}

// --- Events and analytics

script::TableRef SimEventManager::get_npc_banned_for_event(std::string_view event) {
  // An event other than the running one gets an empty table here, while `get_npc_for_event`
  // answers null for it, so a caller of that one must expect null.
  return decl_.name && *decl_.name == event ? list_of(decl_.banned) : script::Table::make();
}

script::TableRef SimEventManager::get_npc_for_event(std::string_view event) {
  if (!decl_.name || *decl_.name != event || !decl_.npc) return nullptr;
  return list_of(*decl_.npc);
}

void SimNpcStatistics::send_vertica_scripting_error(std::string_view text) {
  journal_.add("statistics.send_vertica_scripting_error " + std::string(text));
}

void SimNpcStatistics::send_statistics_coins_obtaining(std::string_view source, double coins,
                                                       std::string_view type_name) {
  journal_.add("statistics.send_statistics_coins_obtaining " + std::string(source) + " " +
               num(coins) + " " + std::string(type_name));
}

void SimNpcStatistics::send_statistics_exp_obtaining(std::string_view source,
                                                     std::string_view detail, double exp) {
  journal_.add("statistics.send_statistics_exp_obtaining " + std::string(source) + " " +
               std::string(detail) + " " + num(exp));
}

void SimNpcStatistics::send_statistics_consumables_canceled(std::string_view source,
                                                            std::string_view type_name,
                                                            double count, double coins) {
  journal_.add("statistics.send_statistics_consumables_canceled " + std::string(source) + " " +
               std::string(type_name) + " " + num(count) + " " + num(coins));
}

void SimNpcStatistics::send_statisticts_buy_for_gold(const script::TableRef& items,
                                                     std::string_view place,
                                                     std::string_view detail) {
  journal_.add("statistics.send_statisticts_buy_for_gold " + describe(script::Value(items)) + " " +
               std::string(place) + " " + std::string(detail));
}

// --- Orders

SimNpcOrders::SimNpcOrders(SimNpcWorld& world) : world_(world), statistics_(world.journal()) {}

void SimNpcOrders::convert_orders() {
  const std::map<std::string, NpcOrderDecl>& orders = world_.npc().orders;
  // Both maps are sorted by type, so comparing them pair by pair finds any difference. The sizes
  // are compared first because `std::equal` here reads as many entries from the second map as the
  // first has. Without `converted_once_`, an empty order map would look unchanged on the first
  // call and the tables would not be built.
  const bool unchanged =
      converted_once_ && orders.size() == converted_.size() &&
      std::equal(orders.begin(), orders.end(), converted_.begin(),
                 [](const auto& now, const auto& then) {
                   return now.first == then.first && now.second == then.second.order;
                 });
  if (unchanged) return;
  converted_once_ = true;

  std::map<std::string, ConvertedOrder, std::less<>> next;
  for (const auto& [type, order] : orders) {
    // An order that has not changed keeps its reward and item tables, so scripts holding them go
    // on seeing the same ones. They can be moved out because `converted_` is replaced right after
    // the loop.
    if (auto it = converted_.find(type); it != converted_.end() && it->second.order == order) {
      next.emplace(type, std::move(it->second));
      continue;
    }
    auto rewards = script::Table::make();
    for (const NpcRewardDecl& r : order.rewards) {
      auto e = script::Table::make();
      e->set("type_name", script::Value(r.type_name));
      e->set("min_quantity", script::Value(r.min_quantity));
      rewards->push(script::Value(e));
    }
    auto items = script::Table::make();
    for (const auto& [name, count] : order.items) items->set(name, script::Value(-count));
    next.emplace(type, ConvertedOrder{order, script::Value(rewards), script::Value(items)});
  }
  converted_ = std::move(next);

  // The outer tables are made anew, not edited, so a table handed out earlier keeps the list of
  // orders of its time. `types_` lists the types in name order.
  rewards_ = script::Table::make();
  items_ = script::Table::make();
  declains_ = script::Table::make();
  end_times_ = script::Table::make();
  types_ = script::Table::make();
  for (const auto& [type, c] : converted_) {
    rewards_->set(type, c.rewards);
    items_->set(type, c.items);
    declains_->set(type, script::Value(c.order.declinable));
    end_times_->set(type, script::Value(c.order.end_time));
    types_->push(script::Value(type));
  }
}

script::TableRef SimNpcOrders::get_rewards_for_npc() {
  convert_orders();
  return rewards_;
}

script::TableRef SimNpcOrders::get_items_for_npc() {
  convert_orders();
  return items_;
}

script::TableRef SimNpcOrders::get_declains_for_npc() {
  convert_orders();
  return declains_;
}

script::TableRef SimNpcOrders::get_end_time_for_npc() {
  convert_orders();
  return end_times_;
}

script::TableRef SimNpcOrders::get_npc() {
  convert_orders();
  return types_;
}

std::string SimNpcOrders::get_npc_dlg_caption(std::string_view type) {
  auto it = world_.npc().orders.find(std::string(type));
  return it != world_.npc().orders.end() ? it->second.caption : std::string();
}

bool SimNpcOrders::allow_start_new_npc() { return world_.npc().allow_start_new_npc; }

host::EventManager* SimNpcOrders::get_tolv_event_manager() {
  // Answers null whenever the config has no event. The manager is made at the first call that
  // finds one and then kept, so later calls return the same pointer.
  if (!world_.npc().event) return nullptr;
  if (!events_) events_.emplace(*world_.npc().event);
  return &*events_;
}

bool SimNpcOrders::farm_rename_complete() { return world_.npc().farm_rename_complete; }
bool SimNpcOrders::is_gameplay_changed() { return world_.npc().gameplay_changed; }
std::string SimNpcOrders::new_referral_id() { return world_.npc().new_referral_id; }

void SimNpcOrders::set_new_referral_id(std::string_view id) {
  world_.npc().new_referral_id = std::string(id);
  world_.journal().add("native.new_referral_id = \"" + std::string(id) + "\"");
}

std::optional<double> SimNpcOrders::invitee_count() { return world_.npc().invitee_count; }
std::optional<double> SimNpcOrders::max_invitees() { return world_.npc().max_invitees; }
double SimNpcOrders::get_gold() { return world_.npc().gold; }
double SimNpcOrders::get_coins() { return world_.npc().coins; }

double SimNpcOrders::get_barn_items_count_by_type_id(double type_id) {
  auto it = world_.npc().barn_items.find(text_of_id(type_id));
  return it != world_.npc().barn_items.end() ? it->second : 0;
}

double SimNpcOrders::get_barn_quantity_by_shed_department(std::string_view department) {
  auto it = world_.npc().barn_quantity.find(std::string(department));
  return it != world_.npc().barn_quantity.end() ? it->second : 0;
}

double SimNpcOrders::get_barn_capacity_by_shed_department(std::string_view department) {
  auto it = world_.npc().barn_capacity.find(std::string(department));
  return it != world_.npc().barn_capacity.end() ? it->second : 0;
}

double SimNpcOrders::market_min_level() { return world_.npc().market_min_level; }

// --- Framework services

bool SimTools::is_multi_tool_active() { return world_.npc().multi_tool_active; }

void SimTools::activate_shop_tool_by_purchased_object_type(std::string_view type) {
  world_.journal().add("tools.multi.activate_shop_tool_by_purchased_object_type " +
                       std::string(type));
  if (open_shop) open_shop(type);
}

bool SimNpcFramework::is_user_xml() { return world_.npc().user_xml; }

std::optional<host::QuestState> SimNpcFramework::get_quest_by(double id) {
  auto it = world_.npc().quests.find(text_of_id(id));
  if (it == world_.npc().quests.end()) {
    // A record of the task quests' section is the same quest.
    const auto& records = world_.config().quests.records;
    // Looked up by number, not text. Started is derived from the other two states: a completed
    // record that is no longer active gives started true, active false, completed true.
    auto task = records.find(id);
    if (task == records.end()) return std::nullopt;
    return host::QuestState{task->second.active || task->second.completed, task->second.active,
                            task->second.completed};
  }
  return host::QuestState{it->second.started, it->second.active, it->second.completed};
}

void SimNpcFramework::debug_message(std::string_view text) {
  world_.journal().add("debug.message " + std::string(text));
}

void SimNpcFramework::show_shed_overfill_dialog(std::string_view department) {
  world_.journal().add("dialogs.show_shed_overfill_dialog " + std::string(department));
  overfill_requests_.emplace_back(department);
}

bool SimNpcFramework::is_crop(double type_id) {
  return world_.npc().crops.contains(text_of_id(type_id));
}

script::TableRef SimNpcFramework::get_object_info_by_inventory_item_type(std::string_view kind) {
  auto t = script::Table::make();
  for (const auto& [name, info] : world_.config().object_infos) {
    auto record = info.as_table();
    if (!record) continue;
    auto kinds = record->get_table("inventory_item_types");
    if (!kinds) continue;
    // Script lists count from 1. The break keeps an info that names the kind twice from being
    // listed twice.
    for (std::int64_t i = 1; i <= kinds->length(); ++i) {
      if (kinds->get(i).as_string() == kind) {
        t->push(info);
        break;
      }
    }
  }
  return t;
}

// --- The world

SimNpcWorld::SimNpcWorld(Journal& journal, HostConfig& config, const SimClock& clock,
                         SimBundle& bundle)
    : journal_(journal),
      config_(config),
      clock_(clock),
      bundle_(bundle),
      field_(*this),
      orders_(*this),
      framework_(*this) {}

void SimCountryView::register_artifacts_list(const script::TableRef& rewards) {
  journal_.add("country_view.register_artifacts_list " + describe(script::Value(rewards)));
}

void SimCountryView::show_artifacts_drop(const script::TableRef& rewards,
                                         const std::array<double, 3>& position) {
  journal_.add("country_view.show_artifacts_drop " + describe(script::Value(rewards)) + " from " +
               point_text(position));
}

void SimCountryView::cancel_artifacts_list(const script::TableRef& rewards) {
  journal_.add("country_view.cancel_artifacts_list " + describe(script::Value(rewards)));
}

std::shared_ptr<host::NpcInteractiveObject> SimCClasses::new_npc_interactive_object(
    std::string_view model, std::string_view npc_type) {
  return npc_world_.new_npc(model, npc_type);
}

std::shared_ptr<host::Spline> SimCClasses::new_3d_spline() { return npc_world_.new_spline(); }

std::shared_ptr<SimSpline> SimNpcWorld::new_spline() {
  // A count of 1 means the pool holds the last reference, so no script can still be using the
  // spline; it is emptied and handed out again. When none is free, the pool grows by one.
  for (const auto& spline : splines_) {
    if (spline.use_count() == 1) {
      spline->clear();
      return spline;
    }
  }
  return splines_.emplace_back(std::make_shared<SimSpline>());
}

std::shared_ptr<host::NpcInteractiveObject> SimNpcWorld::new_npc(std::string_view model,
                                                                 std::string_view npc_type) {
  // A model listed as uncreatable yields null, which lets a test play a failed creation; callers
  // have to check for it.
  if (npc().uncreatable_npc_models.contains(std::string(model))) {
    journal_.add("tolv_npc_interactive_object.new " + std::string(model) + " -> cannot be made");
    return nullptr;
  }
  journal_.add("tolv_npc_interactive_object.new " + std::string(model) + " " +
               std::string(npc_type));
  return std::make_shared<SimNpcObject>(*this, std::string(model), std::string(npc_type));
}

void SimNpcWorld::on_command_answer(const SimCommand& command, bool ok) {
  // Failed commands change nothing, and neither do those whose first argument is not text; that
  // argument is the visitor type, the key of the orders.
  if (!ok || command.args().empty()) return;
  const auto type = command.args().front().as_string();
  if (!type) return;
  const std::string name(command.class_name());
  auto& orders = npc().orders;
  // These edits go straight into the config's orders, and the getters notice them through
  // `convert_orders()` on their next call. Creating replaces an order the type already has, and a
  // type without an entry in `new_orders` gets the default one.
  if (name == "tolv_create_npc_with_order_command" || name == "tolv_ranch_npc_create_command") {
    auto it = npc().new_orders.find(std::string(*type));
    orders[std::string(*type)] = it != npc().new_orders.end() ? it->second : npc().default_order;
  } else if (name == "tolv_ranch_npc_accept_command") {
    auto it = orders.find(std::string(*type));
    if (it != orders.end()) {
      // The run time starts at the accept: at server time 1000 with a duration of 60, the order
      // ends at 1060.
      it->second.end_time = server_time_sec(config_, clock_) + it->second.duration;
    }
  } else if (name == "tolv_to_deal_with_npc_command" ||
             name == "tolv_remove_npc_with_order_command" ||
             name == "tolv_ranch_npc_remove_command" || name == "tolv_ranch_npc_complete_command") {
    orders.erase(std::string(*type));
  }
}

void SimNpcWorld::advance_npcs(double ms) {
  // Callbacks may add or remove characters: walk by index and re-check.
  const std::vector<SimNpcObject*>& npcs = field_.npcs();
  for (std::size_t i = 0; i < npcs.size(); ++i) npcs[i]->advance(ms);
}

SimNpcObject* SimNpcWorld::find_npc(std::string_view name) {
  // A character matches by name or by type, and the one placed first wins, even when a later one
  // has the exact name and the earlier one just the type.
  for (SimNpcObject* npc : field_.npcs()) {
    if (npc->name() == name || npc->npc_type() == name) return npc;
  }
  return nullptr;
}

bool SimNpcWorld::tap(std::string_view name) {
  SimNpcObject* npc = find_npc(name);
  // Journaled before the tap, so the lines the click handler writes come after it.
  journal_.add("tap " + std::string(name) + (npc && npc->clickable() ? "" : " (nothing to tap)"));
  return npc != nullptr && npc->tap();
}

}  // namespace moravale::sim
