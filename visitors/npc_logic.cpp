/*
 * Runs the visitors of the player's farm and ranch from a throttled tick. Each acting tick
 * compares network, room and owner with the last one, tears everything down when they no longer
 * fit, and otherwise starts at most one kind of arrival by rank: required ones first, then the
 * townsman, a referral, visitors with server orders, and last a new one asked for by command. A
 * visitor lives in npc_visual_ from its arrival until its departure, then in move_out_visual_
 * until its delegate reports the removal. Both maps count as taken places, and the open lock, the
 * timed lock and the buyer lock hold new arrivals back.
 */
#include "visitors/npc_logic.h"

#include <algorithm>

#include "core/layer.h"
#include "core/services/friends.h"
#include "core/services/tutorial.h"
#include "core/services/whale.h"
#include "host/script/env.h"
#include "host/script/error.h"
#include "host/script/table.h"

namespace moravale::visitors {
namespace {

// The host's calls to process() are counted, and the fifth one acts: four calls only raise the
// counter, the next sets it back to 0 and runs tick().
constexpr int kActEvery = 5;
// The visitor places, 1 and 2: each has its route and final position.
constexpr int kPlaces = 2;
// Milliseconds, added to the frame clock by lock_by_time(). The referral period below is in
// seconds and is compared with server time, so the two cannot be mixed.
constexpr double kCreateRetryMs = 60000;
constexpr double kReferralPeriodSec = 300;
// The quest during which the townsman comes (while the farm is not renamed)
// and after which he may come as a visitor.
constexpr double kTownsmanQuest = 10080;
// Referral visitors, and the sheriff, come only above this level.
constexpr double kReferralLevel = 7;
// Compared with <=, so the sheriff is left out at level 7 and first possible at 8. The changed
// gameplay limit below is compared with >= and is already met at 7.
constexpr double kSheriffLevel = 7;
// With the changed gameplay a new visitor needs this level and a mill site.
constexpr double kChangedGameplayLevel = 7;

// The types that may come to a room: the configuration's list of that number.
std::span<const std::string_view> supported_npc(const NpcConfigs& configs, double room) {
  if (room == 0) return configs.supported_npc_room_0;
  if (room == 1) return configs.supported_npc_room_1;
  if (room == 2) return configs.supported_npc_room_2;
  // A room without a list gets an empty span, which select_new_npc_type() answers with no type.
  return {};
}

constexpr std::string_view kWomanVoices[] = {"npc_woman_1", "npc_woman_2", "npc_woman_3"};
constexpr std::string_view kManVoices[] = {"npc_man_1", "npc_man_2"};

bool contains(std::span<const std::string_view> list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Turns one configured leg into a route of exactly one step. The names are copied into strings,
// and the result is never empty, which lets show_npc() take front() for the parking steps.
std::vector<Step> steps_of(const ConfigStep& c) {
  return {Step{
      Animation{std::string(c.animation), c.loop}, Track{std::string(c.spline)}, false, {}, {}}};
}

}  // namespace

// The visitor's delegate for one type.
class NpcLogic::Delegate final : public NpcDelegate {
 public:
  // The pointer back to the controller is weak because the controller's maps own the visitors. A
  // strong one could close a ring of owners, and a callback that arrives after the controller is
  // gone does nothing.
  Delegate(std::weak_ptr<NpcLogic> logic, std::string type)
      : logic_(std::move(logic)), type_(std::move(type)) {}
  void on_move_in() override {}
  void on_park_in() override {}
  void on_click() override {
    if (auto l = logic_.lock()) l->on_click(type_);
  }
  // Ends a departure. Until the entry leaves move_out_visual_, is_any_npc_walk() stays true and
  // the tick starts no arrival. Clearing npc_referral_ matters too, since process_referral()
  // brings nobody while it is set.
  void on_removed() override {
    auto l = logic_.lock();
    if (!l) return;
    l->move_out_visual_.erase(type_);
    if (l->npc_referral_ == type_) l->npc_referral_.clear();
  }

 private:
  std::weak_ptr<NpcLogic> logic_;
  std::string type_;
};

NpcLogic::NpcLogic(core::Layer& layer) : layer_(layer), configs_(&game_npc_configs()) {}

void NpcLogic::load_base_modules(script::Env& env) {
  layer_.load_script("kstl.lua", env);
  // Loading the configuration writes its fields into the environment it is given, so a local one
  // takes them and env stays free of them. The controller itself reads configs_.
  script::Env sandbox;
  layer_.load_script("npc_configs.lua", sandbox);
  layer_.load_script("npc_visual.lua", env);
  // The maker has to be fetched before the name is emptied in env two lines on. Afterwards
  // create_npc_visual_ is the copy show_npc() relies on.
  create_npc_visual_ = script::object_as<NpcVisualMaker>(env.get("create_npc_visual"));
  // The controller is the only maker of visitors.
  env.set("create_npc_visual", script::Value());
  layer_.load_script("users.lua", env);
}

// Looks among present visitors only; one that is already leaving gives null, as does an unknown
// type.
std::shared_ptr<NpcVisual> NpcLogic::active(const std::string& type) const {
  auto it = npc_visual_.find(type);
  return it != npc_visual_.end() ? it->second : nullptr;
}

// --- The tick

// An error raised on the way (a missing command class, a character that
// cannot be made) ends the tick and reaches the host's call.
std::optional<std::string> NpcLogic::active_visitor_model(std::string_view npc_type) {
  auto it = npc_visual_.find(std::string(npc_type));
  if (it == npc_visual_.end() || !it->second || !it->second->object()) return std::nullopt;
  return it->second->model();
}

// Hides the model and the bubble but leaves the visitor in npc_visual_, so it still holds its
// place and still counts in the queries.
void NpcLogic::hide_visitor_for_tutorial(std::string_view npc_type) {
  auto it = npc_visual_.find(std::string(npc_type));
  if (it == npc_visual_.end() || !it->second || !it->second->object()) return;
  it->second->object()->set_model_visible("main", false);
  it->second->object()->hide_bubble();
}

void NpcLogic::process() {
  if (++tick_counter_ < kActEvery) return;
  tick_counter_ = 0;
  tick();
}

// A change of room or network is stored before the comparison is used, so it ends this tick only
// and the next one sees no change. Away from home, or without user data, every acting tick resets
// and stops here.
void NpcLogic::tick() {
  auto& host = layer_.host();
  auto& native = host.native();
  host::Networks* networks = host.framework().networks();
  const double network =
      networks ? static_cast<double>(static_cast<int>(networks->current_network())) : -1;
  const bool network_changed = network != current_framework_;
  current_framework_ = network;
  const double room = native.room_id();
  const bool room_changed = room != room_;
  room_ = room;
  const bool at_home = native.owner_id() == native.user_id();
  const bool user_data = host.framework().npc_framework().is_user_xml();
  // Before the first full tick a changed room or network needs no teardown, hence initialized_.
  // Being away from home or lacking user data resets in any case.
  if (!at_home || !user_data || ((room_changed || network_changed) && initialized_)) reset();
  if (!at_home || !user_data || room_changed || network_changed) return;
  initialized_ = true;
  if (locked_ || is_locked_by_time()) return;

  auto& orders = native.npc_orders();
  if (host::EventManager* events = orders.get_tolv_event_manager()) {
    const std::optional<std::string> event = events->get_event_name_to_order_resources_by_npc();
    // The ban list of an event is fetched once and the flag remembers it. Neither reset() nor
    // remove_npc_unavailable_list() clears the flag, so a list removed later is not put back by
    // the next tick.
    if (event && !event->empty() && !npc_unavailable_list_flags_[*event]) {
      set_npc_unavailable_list(*event,
                               script::strings_of(events->get_npc_banned_for_event(*event)));
      npc_unavailable_list_flags_[*event] = true;
    }
  }
  // Has to come before the walk check. A visitor on its way makes is_any_npc_walk() true and ends
  // the tick, so one held at the crossing would otherwise get no call to resume.
  crossing_control();
  if (is_any_npc_walk()) return;
  // Flags are brought up to date first, then read. While one required visitor has not arrived,
  // none of the arrivals below is tried.
  process_npc_required();
  if (!is_requiring_npc_created()) return;
  if (process_townsman()) return;
  if (process_referral()) return;
  // Stops orders from the server and new visitors. The townsman is decided before this line, and
  // process_referral() tests the same lock itself after it has noted the time of its check.
  if (buyer_locked_) return;
  process_server_npc();
  if (orders.allow_start_new_npc() && have_free_spline()) create_new_npc();
}

// Stops or resumes every visitor, present or leaving, according to is_collission(), and tells the
// train side whether one is on the crossing. The crossing flag is read before the stop or resume,
// so it describes the state at the start of the visit.
void NpcLogic::crossing_control() {
  if (room_ != kFarmRoom) return;
  bool crossing = false;
  auto visit = [&](const std::shared_ptr<NpcVisual>& npc) {
    if (npc->is_crossing) crossing = true;
    if (is_collission()) {
      npc->stop_at_cross();
    } else {
      npc->resume_from_cross();
    }
  };
  // A visitor that resumes may finish and remove itself: walk a copy only
  // when some visitor waits.
  for (auto it = npc_visual_.begin(); it != npc_visual_.end();) {
    // The iterator steps on before the visit, which keeps it off an entry that the visit may
    // erase. The copied pointer keeps the visitor alive until the visit returns.
    auto npc = (it++)->second;
    visit(npc);
  }
  for (auto it = move_out_visual_.begin(); it != move_out_visual_.end();) {
    auto npc = (it++)->second;
    visit(npc);
  }
  if (services::Whale* w = whale()) w->set_npc_crossing(crossing);
}

services::Whale* NpcLogic::whale() { return layer_.game().field.train.get(); }

// True means that show_npc() was called, and it ends the tick. It can be true although no visitor
// appeared, for instance when the type has no object record.
bool NpcLogic::process_townsman() {
  if (farm_rename_complete()) return false;
  auto quest = layer_.host().framework().npc_framework().get_quest_by(kTownsmanQuest);
  if (!quest || !quest->started || has_npc("townsman")) return false;
  show_npc("townsman", false);
  return true;
}

// Brings a visitor on behalf of an invited friend. The cheap conditions are level, tutorial,
// period and quota; then come a free place and a new referral id, and only then are the friend's
// details looked up.
bool NpcLogic::process_referral() {
  auto& native = layer_.host().native();
  auto& orders = native.npc_orders();
  if (native.level() <= kReferralLevel) return false;
  // Missing counts read as 0, and 0 < 0 fails, so without a known maximum no referral comes.
  const double invitees = orders.invitee_count().value_or(0);
  const double max = orders.max_invitees().value_or(0);
  if (max != last_max_invitees_) {
    layer_.print("[npc_logic] referral max invitees " + script::number_to_text(max));
    last_max_invitees_ = max;
  }
  const double now = get_server_time_sec();
  if (layer_.host().framework().is_tutorial_mode() ||
      !(last_referral_check_ + kReferralPeriodSec < now) || !(invitees < max)) {
    return false;
  }
  // Noted before the remaining conditions, so a check that finds no free place or no id uses up
  // the period as well. With a check at 1000, the time 1300 is still too early and 1301 passes.
  last_referral_check_ = now;
  if (buyer_locked_ || !have_free_spline()) return false;
  const std::string referral_id = orders.new_referral_id();
  if (referral_id.empty() || !npc_referral_.empty()) return false;

  ref_friend_.id = referral_id;
  auto users = services::friend_directory_of(layer_.globals());
  if (users) users->cache_friends();
  ref_friend_.avatar = get_default_avatar();
  bool check_sex = true;
  if (script::TableRef user = users ? users->get_user_info(referral_id) : nullptr) {
    if (auto url = user->get_string("avatar_url"); url && !url->empty()) ref_friend_.avatar = *url;
    ref_friend_.name = user->get_string("full_name").value_or("");
    ref_friend_.is_GC_friend = user->get("is_from_gc").truthy() || user->get("is_from_gs").truthy();
    const double gender = user->get_number("gender").value_or(-1);
    // A gender that is not given is treated as male. A value that matches none of the three
    // constants switches the sex filter off, so any type may come.
    if (gender == kGenderNotGiven || gender == kGenderMale) {
      ref_friend_.sex = "male";
    } else if (gender == kGenderFemale) {
      ref_friend_.sex = "female";
    } else {
      check_sex = false;
    }
  }
  auto type = select_new_npc_type(check_sex, ref_friend_.sex);
  if (!type || has_npc(*type)) return false;
  // Has to be set before show_npc(), which compares it with the type to recognise a referral. That
  // match gives the visitor the friend's avatar as icon and lets it come without rewards.
  npc_referral_ = *type;
  show_npc(*type, false);
  return true;
}

void NpcLogic::process_server_npc() {
  // With every place taken no server visitor can come, and with no order
  // for a type that could come none is shown: the host's conversion of the
  // order records is then skipped.
  if (!have_free_spline() || !holds_order_to_show()) return;
  auto& orders = layer_.host().native().npc_orders();
  script::TableRef rewards = orders.get_rewards_for_npc();
  if (!rewards || rewards->size() == 0) return;
  script::TableRef end_times = orders.get_end_time_for_npc();
  const double now = get_server_time_sec();
  std::optional<std::string> chosen;
  // The walk cannot be broken off, so once a type is chosen the later entries return at once. Keys
  // that are not strings are passed over.
  rewards->for_each([&](const script::Key& key, const script::Value&) {
    if (chosen) return;
    const auto type = script::key_value(key).as_string();
    if (!type) return;
    const std::string t(*type);
    const double end = end_times ? end_times->get_number(t).value_or(0) : 0;
    // An end time of 0 or less means no waiting. Otherwise the order's visitor comes once that
    // time is reached: with an end of 500 it is skipped at 499 and chosen at 500.
    if (!has_npc(t) && is_npc_supported(t) && (end <= 0 || now >= end)) chosen = t;
  });
  if (!chosen) return;
  const bool tutorial = layer_.host().framework().is_tutorial_mode();
  // In the tutorial the second argument is true, so the visitor is moved in with the immediate
  // flag; outside it the flag is false.
  if (!tutorial || tutorial_admits(*chosen)) show_npc(*chosen, tutorial);
}

// A cheap test before the order records are converted: one held type that is not present and is
// supported is enough. The list is a script table, so it is counted from 1.
bool NpcLogic::holds_order_to_show() {
  const script::TableRef held = layer_.host().native().npc_orders().get_npc();
  if (!held) return false;
  for (std::int64_t i = 1, n = held->length(); i <= n; ++i) {
    const script::Value entry = held->get(i);
    const std::optional<std::string_view> type = entry.as_string();
    if (!type) continue;
    const std::string t(*type);
    if (!has_npc(t) && is_npc_supported(t)) return true;
  }
  return false;
}

// Without a tutorial service of the expected class the cast gives null and every type is admitted.
bool NpcLogic::tutorial_admits(const std::string& type) {
  auto tutorial = std::dynamic_pointer_cast<services::Tutorial>(layer_.game().tutorial);
  return tutorial == nullptr || tutorial->use_game_npc(type);
}

// --- New visitors

void NpcLogic::create_new_npc(std::optional<std::string> given, CommandCallbacks callbacks) {
  // Picks a type, or takes the given one, then locks the controller and sends the room's create
  // command. The visitor itself is shown by the success callback. Each return before the command
  // is built leaves without calling either of the caller's callbacks.
  auto& orders = layer_.host().native().npc_orders();
  // "" without an event manager; nothing when the manager has no answer.
  std::optional<std::string> event = "";
  std::string type;
  if (host::EventManager* events = orders.get_tolv_event_manager()) {
    event = events->get_event_name_to_order_resources_by_npc();
  }
  if (given) {
    script::TableRef held = orders.get_rewards_for_npc();
    // A given type is refused when its visitor is present or when rewards for it are already held,
    // since that order exists and process_server_npc() can show it.
    if (has_npc(*given) || (held && held->has(*given))) {
      layer_.print("npc_logic:npc already exist " + *given);
      return;
    }
    type = *given;
  } else {
    if (event && !event->empty()) {
      type = select_new_event_npc_type(*event).value_or("");
      // The choice fell through to an ordinary visitor, so the event name is emptied and the
      // command will not tie the order to the event.
      if (type.empty()) event->clear();
    }
    if (type.empty()) {
      // This condition binds only the ordinary random choice. A given type, or one found for an
      // event, gets past it.
      if (orders.is_gameplay_changed()) {
        const bool requirements =
            layer_.host().native().level() >= kChangedGameplayLevel &&
            layer_.host().field_native().get_object_count_in_all_stages_by_type_name(
                "mill_buildsite", 0) > 0;
        if (!requirements) return;
      }
      type = select_new_npc_type(false, std::nullopt).value_or("");
    }
  }
  if (type.empty()) return;
  log_line_.assign("create_new_npc selected new npc: ").append(type);
  layer_.print(log_line_);
  if (layer_.host().framework().is_tutorial_mode() && !tutorial_admits(type)) {
    lock_by_time(kCreateRetryMs);
    return;
  }
  // Only the farm and the ranch have a create command; elsewhere nothing is locked.
  const double room = layer_.host().native().room_id();
  if (room != kFarmRoom && room != kRanchRoom) {
    layer_.print("npc_logic:create_new_npc no create command for room " +
                 script::number_to_text(room));
    return;
  }
  std::weak_ptr<NpcLogic> weak = weak_from_this();
  CommandCallbacks cb;
  // The command may outlive the controller, so the callback holds it weakly and owns copies of the
  // type and the caller's callback. The visitor may have been shown in the meantime, hence the
  // has_npc() test before a second show.
  cb.success = [weak, type, success = callbacks.success] {
    auto self = weak.lock();
    if (!self) return;
    if (!self->has_npc(type)) self->show_npc(type, false);
    self->unlock();
    if (success) success();
  };
  cb.error = [weak, type, error = callbacks.error] {
    auto self = weak.lock();
    if (!self) return;
    // The open lock is exchanged for a timed one. The tick then waits 60000 ms on the frame clock
    // and tries again by itself.
    self->unlock();
    self->lock_by_time(kCreateRetryMs);
    self->layer_.host().framework().npc_framework().debug_message("create_npc_command failed " +
                                                                  type);
    if (error) error();
  };
  // A host without the command class raises here; the lock, already taken,
  // stays on until the next reset, so the tick does not raise again and again.
  lock();
  if (room == kFarmRoom) {
    run_create_npc_with_order_command(type, std::move(cb), event);
  } else {
    run_ranch_npc_create_command(type, std::move(cb));
  }
}

// An empty string means that no event visitor can come now, and create_new_npc() falls back to the
// ordinary choice. That happens when there is no event manager, when the event's visitor already
// exists, or when a held order belongs to a banned type.
std::optional<std::string> NpcLogic::select_new_event_npc_type(const std::string& event) {
  host::EventManager* events = layer_.host().native().npc_orders().get_tolv_event_manager();
  if (!events) {
    layer_.print("select event npc: cannot get event manager; generate not event npc");
    return "";
  }
  if (events->is_order_resource_npc_exists()) return "";
  const std::vector<std::string> banned =
      script::strings_of(events->get_npc_banned_for_event(event));
  for (const std::string& held :
       script::strings_of(layer_.host().native().npc_orders().get_npc())) {
    if (std::find(banned.begin(), banned.end(), held) != banned.end()) {
      layer_.print("select event npc: field contains a banned NPC");
      return "";
    }
  }
  const std::vector<std::string> list = script::strings_of(events->get_npc_for_event(event));
  if (list.empty()) {
    layer_.print("select event npc: npc list is empty; select npc for event from usual npc");
    // An event without its own list borrows the ordinary choice. The caller still sees a type,
    // keeps the event name and sends it with the command.
    return select_new_npc_type(false, std::nullopt);
  }
  const auto n = static_cast<std::int64_t>(list.size());
  // The draw counts from 1 and the vector from 0, so one is taken off: with three names a draw of
  // 3 reads index 2.
  return list[static_cast<std::size_t>(layer_.host().random().random_int(1, n) - 1)];
}

std::optional<std::string> NpcLogic::select_new_npc_type(bool check_sex,
                                                         const std::optional<std::string>& sex) {
  // room_ is the room stored by the last acting tick, not a fresh question to the host.
  const std::span<const std::string_view> list = supported_npc(*configs_, room_);
  if (list.empty()) {
    layer_.print("npc_logic:select_new_npc_type : not found new npc_list_all");
    return std::nullopt;
  }
  const script::TableRef held = layer_.host().native().npc_orders().get_npc();
  const auto is_held = [&held](std::string_view type) {
    if (!held) return false;
    for (std::int64_t i = 1, n = held->length(); i <= n; ++i) {
      const script::Value entry = held->get(i);
      // An entry that is not a string gives an empty optional, which equals no type, so it is
      // simply passed over.
      if (entry.as_string() == type) return true;
    }
    return false;
  };
  auto& fw = layer_.host().framework();
  // Views of the configuration's names, in a list kept for its storage: a
  // try that the tutorial turns down comes back every few seconds.
  std::vector<std::string_view>& candidates = candidates_;
  candidates.clear();
  for (std::string_view name : list) {
    const std::string type(name);
    if (auto event = check_npc_available(type)) {
      layer_.print("npc_logic:select_new_npc_type : " + type + " banned by event " + *event);
      continue;
    }
    // A type that is still walking out is excluded along with the present and the ordered ones.
    // Each map has one entry per type, and the next departure of the same type would overwrite the
    // one under way.
    if (has_npc(type) || move_out_visual_.contains(type) || is_held(type)) {
      continue;
    }
    if (check_sex) {
      auto info = fw.object_factory().get_object_info_by_type_name(type);
      // Only a type with a record can fail here. A record without a sex differs from "male" or
      // "female" and is dropped, while a type without any record stays in the draw.
      if (info && info->get_string("sex") != sex) continue;
    }
    // Before the quest is completed the townsman is brought by process_townsman() alone;
    // afterwards he joins the random draw.
    if (type == "townsman") {
      auto quest = fw.npc_framework().get_quest_by(kTownsmanQuest);
      if (!quest || !quest->completed) continue;
    }
    if (type == "sheriff" && layer_.host().native().level() <= kSheriffLevel) continue;
    candidates.push_back(name);
  }
  if (candidates.empty()) {
    layer_.print("npc_logic:select_new_npc_type : not found new npc name");
    return std::nullopt;
  }
  const auto n = static_cast<std::int64_t>(candidates.size());
  return std::string(
      candidates[static_cast<std::size_t>(layer_.host().random().random_int(1, n) - 1)]);
}

// Answers the name of the event that bars the type, or nothing when it may come. The lottery man
// is always barred, so the random draw cannot pick him.
std::optional<std::string> NpcLogic::check_npc_available(std::string_view type) const {
  if (type == "lottery_man") return "lottery";
  for (const auto& [event, names] : npc_unavailable_list_) {
    for (const std::string& n : names) {
      // The type is searched inside the listed name, not the other way round. A listed
      // "farmer_event" bars "farmer", but a listed "farmer" does not bar "farmer_event".
      if (n.find(type) != std::string::npos) return event;
    }
  }
  return std::nullopt;
}

void NpcLogic::set_npc_unavailable_list(const std::string& event, std::vector<std::string> list) {
  npc_unavailable_list_[event] = std::move(list);
}

void NpcLogic::remove_npc_unavailable_list(const std::string& event) {
  if (npc_unavailable_list_.erase(event) == 0) {
    layer_.print(
        "npc_logic:remove_npc_unavailable_list : error, trying to remove non-existing list for "
        "event " +
        event);
  }
}

// The current room plays no part: the lists are asked together, so an order for a type listed for
// the farm also passes at the ranch.
bool NpcLogic::is_npc_supported(std::string_view type) const {
  return contains(configs_->supported_npc_room_0, type) ||
         contains(configs_->supported_npc_room_1, type) ||
         contains(configs_->supported_npc_event_specific, type);
}

// Builds the whole description of a visitor from its object record, its order and the route of its
// place, then creates it and starts the arrival. Callers here test has_npc() first, because the
// new visitor takes over the map entry of its type.
void NpcLogic::show_npc(const std::string& type, bool immediate) {
  layer_.print("show_npc: " + type);
  auto& fw = layer_.host().framework();
  script::TableRef info = fw.object_factory().get_object_info_by_type_name(type);
  if (!info) {
    // Without its record the visitor cannot come: wait as a failed create does.
    if (no_info_logged_.insert(type).second) layer_.print("not found object info for npc " + type);
    lock_by_time(kCreateRetryMs);
    return;
  }
  const std::string model = info->get_string("model_path").value_or("");
  int place = 1;
  std::array<bool, kPlaces> held{};
  for (const auto& [t, npc] : npc_visual_) {
    // The range is tested before the place becomes an index, so a visitor with another place
    // number marks nothing.
    if (npc->place() >= 1 && npc->place() <= kPlaces)
      held[static_cast<std::size_t>(npc->place() - 1)] = true;
  }
  // Place 1 is the default, and 2 is taken only when 1 is held and 2 is free. The farm rename may
  // still change the result, which then has to be 1 or 2, since place - 1 indexes both
  // configuration lists.
  if (held[0] && !held[1]) place = 2;
  place = check_and_correct_place_by_farm_rename(place);
  const bool is_ref = npc_referral_ == type;
  const std::string icon = is_ref ? ref_friend_.avatar : "";

  const OrderRewards rewards = get_active_order_rewards(type);
  const bool has_reward = std::any_of(rewards.entries.begin(), rewards.entries.end(),
                                      [](const OrderReward& r) { return !r.is_exp(); });
  // An order that gives experience alone counts as empty and shows nobody. Referrals are exempt,
  // and so is the townsman until the farm is renamed, as both come without an order.
  if (!has_reward && !is_ref && !(type == "townsman" && !farm_rename_complete())) {
    layer_.print("npc_logic: empty rewards");
    return;
  }
  const double end = get_active_order_end_times(type);
  // The effect needs a real end time that has passed: with an end of 500 it is set at 501 but not
  // at 500, and an end of 0 leaves it empty.
  const std::string fx = end > 0 && get_server_time_sec() > end ? "ready_fx" : "";
  const std::optional<std::string> offer = is_ref ? std::nullopt : get_object_offer();

  const auto index = static_cast<std::size_t>(place - 1);
  const RouteConfig& route = configs_->sequences[index];
  const PlaceConfig& final = configs_->final_positions[index];
  NpcVisualConfig c;
  c.model = model;
  c.npc_type = type;
  c.sex = info->get_string("sex");
  c.track_prefix = get_track_prefix(type);
  c.place = place;
  c.move_in = steps_of(route.move_in);
  c.cross_in = steps_of(route.cross_in);
  c.move_in_1 = steps_of(route.move_in_1);
  c.move_out = steps_of(route.move_out);
  c.cross_out = steps_of(route.cross_out);
  c.move_out_1 = steps_of(route.move_out_1);
  c.final_position.park_in = steps_of(final.park_in).front();
  c.final_position.park_out = steps_of(final.park_out).front();
  if (final.idle_move) {
    IdleMove move;
    for (std::string_view s : final.idle_move->splines) move.splines.emplace_back(s);
    move.animation = {std::string(final.idle_move->animation), final.idle_move->loop};
    c.final_position.idle_move = std::move(move);
  }
  c.idle.main = std::string(route.idle.main);
  for (std::string_view e : route.idle.events) c.idle.events.emplace_back(e);
  c.idle.init = std::string(route.idle.init);
  c.idle.wait_time = route.idle.wait_time;
  c.accept = std::string(configs_->accept);
  c.icon = icon;
  c.fx = fx;
  c.offer_object = offer;
  c.is_ref = is_ref;
  if (!create_npc_visual_) {
    layer_.print("npc_logic: no visitor maker");
    return;
  }
  std::shared_ptr<NpcVisual> npc =
      (*create_npc_visual_)(std::move(c), std::make_shared<Delegate>(weak_from_this(), type));
  // Entered before move_in(), so anything the arrival asks of the controller already finds the
  // visitor and its place taken.
  npc_visual_[type] = npc;
  // on_created: the arrival starts and the voices are loaded.
  if (npc->object()) npc->object()->set_name(model);
  npc->move_in(immediate);
  if (npc->object()) {
    for (std::string_view s : voices(*npc)) npc->object()->load_sound(s);
  }
}

// Anything but "female", a missing sex included, gets the men's voices.
std::span<const std::string_view> NpcLogic::voices(const NpcVisual& npc) {
  if (npc.sex() == "female") return kWomanVoices;
  return kManVoices;
}

// --- Locks and required arrivals

// Frame time, not server time: a correction of the server's clock neither
// ends a lock early nor stretches it.
void NpcLogic::lock_by_time(double ms) {
  time_lock_ = layer_.host().kstl_time_game().tick_count_msec_frame() + ms;
}

bool NpcLogic::is_locked_by_time() {
  if (time_lock_ == 0) return false;
  // The end itself is still locked: set at 10000 for 60000 ms, the lock holds at 70000 and is gone
  // at 70001. The question also clears an expired lock, and 0 stands for none.
  if (layer_.host().kstl_time_game().tick_count_msec_frame() <= time_lock_) return true;
  time_lock_ = 0;
  return false;
}

// Removing the name first keeps it unique and makes it wait for its arrival anew. The stable sort
// puts higher priorities in front and keeps equal ones in order of adding: A 1, B 5, C 5 becomes
// B, C, A.
void NpcLogic::add_required_npc(const std::string& name, double priority) {
  remove_required_npc(name);
  npc_required_.push_back({name, priority, false});
  std::stable_sort(
      npc_required_.begin(), npc_required_.end(),
      [](const RequiredNpc& a, const RequiredNpc& b) { return a.priority > b.priority; });
}

void NpcLogic::remove_required_npc(std::string_view name) {
  std::erase_if(npc_required_, [&](const RequiredNpc& r) { return r.name == name; });
}

// Stops at the first visitor that has not arrived, so a lower one already present is not flagged
// before those above it. A flag stays set when the visitor leaves again.
void NpcLogic::process_npc_required() {
  for (RequiredNpc& r : npc_required_) {
    if (!r.flag && has_npc(r.name)) r.flag = true;
    if (!r.flag) return;
  }
}

// True for an empty list, which leaves the tick free when nothing is required.
bool NpcLogic::is_requiring_npc_created() const {
  return std::all_of(npc_required_.begin(), npc_required_.end(),
                     [](const RequiredNpc& r) { return r.flag; });
}

// Only the first entry not yet arrived may be created. With none waiting the answer is false for
// every name.
bool NpcLogic::allow_create_required_npc(std::string_view name) const {
  for (const RequiredNpc& r : npc_required_) {
    if (!r.flag) return r.name == name;
  }
  return false;
}

bool NpcLogic::allow_show_additional_npc(const std::string& name) {
  return !has_npc(name) && !locked_ && !is_locked_by_time() && !is_any_npc_walk();
}

// --- Queries

bool NpcLogic::is_any_npc_walk() const {
  if (!move_out_visual_.empty()) return true;
  return std::any_of(npc_visual_.begin(), npc_visual_.end(),
                     [](const auto& e) { return !e.second->is_active(); });
}

// A leaving visitor still holds its place, so nobody is sent there before it is gone.
bool NpcLogic::have_free_spline() const {
  const auto places = static_cast<int>(configs_->final_positions.size());
  for (int place = 1; place <= places; ++place) {
    auto holds = [place](const auto& e) { return e.second->place() == place; };
    if (std::none_of(npc_visual_.begin(), npc_visual_.end(), holds) &&
        std::none_of(move_out_visual_.begin(), move_out_visual_.end(), holds)) {
      return true;
    }
  }
  return false;
}

// Goes through the held orders in their own sequence and answers the first visitor that is both
// active and idle, or null.
std::shared_ptr<NpcVisual> NpcLogic::is_any_npc_ready() {
  for (const std::string& type :
       script::strings_of(layer_.host().native().npc_orders().get_npc())) {
    auto npc = active(type);
    if (npc && npc->is_active() && npc->is_idle) return npc;
  }
  return nullptr;
}

std::shared_ptr<NpcVisual> NpcLogic::is_any_npc_move_in_last_part() {
  for (const std::string& type :
       script::strings_of(layer_.host().native().npc_orders().get_npc())) {
    auto npc = active(type);
    if (npc && npc->is_parking_in) return npc;
  }
  return nullptr;
}

bool NpcLogic::farm_rename_complete() {
  return layer_.host().native().npc_orders().farm_rename_complete();
}
double NpcLogic::get_server_time_sec() { return layer_.host().native().get_server_time_sec(); }

// --- Removal

void NpcLogic::reset() {
  // The visitors are gathered first because on_removed() erases from move_out_visual_; a destroy()
  // that reaches it must not run inside a walk over that map. The copies also keep each visitor
  // alive until the end.
  std::vector<std::shared_ptr<NpcBase>> all;
  for (auto& [t, npc] : npc_visual_) all.push_back(npc);
  for (auto& [t, npc] : move_out_visual_) all.push_back(npc);
  std::vector<std::shared_ptr<services::Character>> leaving;
  for (auto& [name, npc] : npc_base_visual_) leaving.push_back(npc);
  for (auto& npc : all) npc->destroy();
  for (auto& npc : leaving) npc->destroy();
  npc_visual_.clear();
  move_out_visual_.clear();
  npc_base_visual_.clear();
  ref_friend_ = RefFriend{};
  npc_referral_.clear();
  // All three locks fall with the visitors. The required arrivals, the event bans and the time of
  // the last referral check are kept.
  locked_ = false;
  buyer_locked_ = false;
  time_lock_ = 0;
}

void NpcLogic::reset_buyer() {
  std::vector<std::string> types =
      script::strings_of(layer_.host().native().npc_orders().get_npc());
  // The referral visitor is brought without needing an order, so its type is added to the held
  // ones by hand.
  if (!npc_referral_.empty()) types.push_back(npc_referral_);
  for (const std::string& type : types) hide_and_destroy_npc(type);
  ref_friend_ = RefFriend{};
  npc_referral_.clear();
}

void NpcLogic::hide_and_destroy_npc(const std::string& type) {
  if (auto it = npc_visual_.find(type); it != npc_visual_.end()) {
    auto npc = it->second;
    // The entry goes before destroy() is called, so a callback from there no longer finds the
    // visitor, while the local pointer keeps it alive. Only the first map that holds the type is
    // served.
    npc_visual_.erase(it);
    npc->destroy();
  } else if (auto out = move_out_visual_.find(type); out != move_out_visual_.end()) {
    auto npc = out->second;
    move_out_visual_.erase(out);
    npc->destroy();
  } else if (auto base = npc_base_visual_.find(type); base != npc_base_visual_.end()) {
    auto npc = base->second;
    npc_base_visual_.erase(base);
    npc->destroy();
  }
}

void NpcLogic::add_leaving_character(std::string_view name,
                                     std::shared_ptr<services::Character> character) {
  if (!character) return;
  npc_base_visual_.insert_or_assign(std::string(name), std::move(character));
}

void NpcLogic::remove_leaving_character(std::string_view name,
                                        const services::Character& character) {
  auto it = npc_base_visual_.find(name);
  // The object is compared as well as the name, so a character that has been replaced under the
  // same name cannot remove its successor.
  if (it != npc_base_visual_.end() && it->second.get() == &character) npc_base_visual_.erase(it);
}

void NpcLogic::move_out_npc(const std::string& type, bool success) {
  auto it = npc_visual_.find(type);
  if (it == npc_visual_.end()) {
    layer_.print("Error% npc_logic:move_out_npc try delete unvisiable npc " + type);
    return;
  }
  auto npc = it->second;
  npc_visual_.erase(it);
  // The visitor changes maps before move_out() starts, so a departure that ends at once finds its
  // entry to erase. In between it is marked inactive, and it goes on holding its place.
  move_out_visual_[type] = npc;
  npc->set_active(false);
  npc->move_out(success, 0);
}

// --- Order data

OrderRewards OrderRewards::from(script::TableRef list) {
  // A null list becomes an empty table, so list is always set. Entries that are not tables are
  // skipped, so positions in entries need not match those in list.
  OrderRewards rewards;
  rewards.list = list ? std::move(list) : script::Table::make();
  const std::int64_t n = rewards.list->length();
  rewards.entries.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 1; i <= n; ++i) {
    const script::TableRef e = rewards.list->get(i).as_table();
    if (!e) continue;
    rewards.entries.push_back(
        {e->get_string("type_name").value_or(""), e->get_number("min_quantity")});
  }
  return rewards;
}

OrderRewards NpcLogic::get_active_order_rewards(const std::string& type) {
  auto all = layer_.host().native().npc_orders().get_rewards_for_npc();
  return OrderRewards::from(all ? all->get_table(type) : nullptr);
}

// Answers a fresh empty table when nothing is held, so callers need no null test.
script::TableRef NpcLogic::get_active_order_items(const std::string& type) {
  auto all = layer_.host().native().npc_orders().get_items_for_npc();
  auto items = all ? all->get_table(type) : nullptr;
  return items ? items : script::Table::make();
}

bool NpcLogic::can_declain(const std::string& type) {
  auto all = layer_.host().native().npc_orders().get_declains_for_npc();
  return all && all->get(type).truthy();
}

double NpcLogic::get_active_order_end_times(const std::string& type) {
  auto all = layer_.host().native().npc_orders().get_end_time_for_npc();
  // 0 stands for no end time, and show_npc() then leaves out the ready effect.
  return all ? all->get_number(type).value_or(0) : 0;
}

// --- Commands

std::shared_ptr<host::Command> NpcLogic::make_command(std::string_view name,
                                                      const std::string& type,
                                                      std::optional<script::Value> extra) {
  // The short name is wrapped on both sides: "ranch_npc_create" becomes
  // "tolv_ranch_npc_create_command".
  const std::string class_name = "tolv_" + std::string(name) + "_command";
  const script::Value room(layer_.host().native().room_id());
  std::vector<script::Value> args;
  args.reserve(3);
  args.emplace_back(type);
  // The extra value goes between type and room, so the room is the second argument without it and
  // the third with it.
  if (extra) args.push_back(std::move(*extra));
  args.push_back(room);
  auto command = layer_.host().cclasses().new_command(class_name, script::Args(args));
  if (!command) throw script::ScriptError("not found command class " + class_name);
  return command;
}

// The callbacks are attached before the command is scheduled, so a quick finish cannot miss them.
// An empty callback is not attached at all.
void NpcLogic::send_command(const std::shared_ptr<host::Command>& command, CommandCallbacks cb) {
  if (cb.success) {
    command->append_complete_callback(script::Function([fn = cb.success](script::Args) {
      fn();
      return script::Value();
    }));
  }
  if (cb.error) {
    command->append_error_callback(script::Function([fn = cb.error](script::Args) {
      fn();
      return script::Value();
    }));
  }
  layer_.host().framework().cmd_processor().schedule(command, 0);
}

void NpcLogic::run_command(std::string_view name, const std::string& type, CommandCallbacks cb,
                           std::optional<script::Value> extra) {
  send_command(make_command(name, type, std::move(extra)), std::move(cb));
}

void NpcLogic::run_create_npc_with_order_command(const std::string& type, CommandCallbacks cb,
                                                 const std::optional<std::string>& event) {
  std::optional<script::Value> extra;
  // No event and an empty event differ: without a value the command gets type and room, while an
  // empty string is passed on as an argument between them.
  if (event) extra = script::Value(*event);
  run_command("create_npc_with_order", type, std::move(cb), std::move(extra));
}

void NpcLogic::run_remove_npc_with_order_command(const std::string& type, CommandCallbacks cb) {
  run_command("remove_npc_with_order", type, std::move(cb), std::nullopt);
}
void NpcLogic::run_to_deal_with_npc_command(const std::string& type, CommandCallbacks cb) {
  run_command("to_deal_with_npc", type, std::move(cb), std::nullopt);
}
void NpcLogic::run_ranch_npc_create_command(const std::string& type, CommandCallbacks cb) {
  run_command("ranch_npc_create", type, std::move(cb), std::nullopt);
}
void NpcLogic::run_ranch_npc_remove_command(const std::string& type, CommandCallbacks cb) {
  run_command("ranch_npc_remove", type, std::move(cb), std::nullopt);
}
void NpcLogic::ranch_npc_accept_command(const std::string& type, CommandCallbacks cb,
                                        const std::vector<double>& ids) {
  send_command(make_ranch_npc_accept_command(type, ids), std::move(cb));
}

std::shared_ptr<host::Command> NpcLogic::make_ranch_npc_accept_command(
    const std::string& type, const std::vector<double>& ids) {
  // The ids travel as one script table in the extra argument. An empty vector still sends a table,
  // so the room stays the third argument.
  auto list = script::Table::make();
  for (double id : ids) list->push(script::Value(id));
  return make_command("ranch_npc_accept", type, script::Value(list));
}
void NpcLogic::ranch_npc_complete_command(const std::string& type, CommandCallbacks cb) {
  run_command("ranch_npc_complete", type, std::move(cb), std::nullopt);
}

}  // namespace moravale::visitors
