/*
 * Fetches and caches the season tops, merges the player's own record and turns reward answers into
 * dialogs. A fetch has two halves: a download that fills the rows, and a server command whose
 * successful answer returns through parse_server_response_end as "ratings_info" and fills the
 * player's places. Each half sets its completed flag, and the waiting caller is answered from the
 * shared cache_ once both are set. The rating map in the player state is read afresh on each
 * query, while cached data lasts until it is reset or found stale. Reward answers use the same
 * listener entry but leave the cache alone.
 */
#include "social/top_logic.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/host.h"
#include "host/script/module_table.h"
#include "social/reward_ranges.h"

namespace moravale::social {
namespace {

// Starts the lines written by log() and is also handed to the number check, so refused reward
// amounts are logged under the same name.
constexpr std::string_view kPrefix = "top_ratings_logic: ";
// Written for a reward answer's missing `id` or `created_at`.
constexpr std::string_view kNoValue = "none";

// A null table reads as a missing number, so the result of as_table() can be passed in unchecked.
std::optional<double> number_of(const script::TableRef& t, std::string_view key) {
  return t ? t->get_number(key) : std::nullopt;
}

// {"A", "B"} becomes "A,B", the form passed to the server command; an empty list gives an empty
// text.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ',';
    out += name;
  }
  return out;
}

// A top-file row, or nothing when it is no object with a text `user_id`.
std::optional<TopRow> row_of(const script::Value& value) {
  const script::TableRef t = value.as_table();
  if (!t) return std::nullopt;
  std::optional<std::string> user_id = t->get_string("user_id");
  if (!user_id) return std::nullopt;
  // From here on the row is accepted whatever else is missing: a `rating` that is text leaves that
  // field empty and keeps the row. `level` and `client_data` stay raw values, so their readers
  // must check the type.
  TopRow row;
  row.user_id = std::move(*user_id);
  row.farm_name = t->get_string("farm_name");
  row.rating = t->get_number("rating");
  row.delta_position = t->get_number("delta_position");
  row.position = t->get_number("position");
  row.level = t->get("level");
  row.client_data = t->get("client_data");
  return row;
}

// The fixed marker keeps a reward key well formed, so repeats of an answer without an `id` still
// match each other.
std::string key_text(const script::Value& v) {
  if (v.is_nil()) return std::string(kNoValue);
  return v.to_text();
}

}  // namespace

TopLogic::TopLogic(core::Layer& layer) : layer_(layer), host_(layer.host().ratings()) {}

void TopLogic::log(std::string_view line) {
  std::string text(kPrefix);
  text += line;
  layer_.print(text);
}

// Creates the cache on first use, so whichever half brings data first makes it and the other adds
// to it. Code that must tell an absent cache from an empty one tests cache_ instead.
TopCache& TopLogic::cache() {
  if (!cache_) cache_.emplace();
  return *cache_;
}

std::vector<std::string> TopLogic::get_active_top_names() {
  const script::TableRef ratings = host_.get_ratings_info_str().as_table();
  if (!ratings) {
    log("get_active_top_names_sorted - no ratings_info");
    return {};
  }
  // Counted before placing, because the slot range depends on it: two ratings still give 3 slots
  // and five give 5.
  std::size_t n = 0;
  ratings->for_each([&](const script::Key&, const script::Value&) { ++n; });
  const std::size_t slots = std::max(n, kMaxTopAmount);
  std::vector<std::string> result(slots);
  auto place = [&](const std::string& top) {
    const auto config = get_top_from_config(top);
    if (!config) {
      layer_.print("null config");
      return;
    }
    const std::optional<bool> meets = config->check_requires();
    // An unknown answer counts as met; an explicit false is needed to keep the top out.
    if (meets && !*meets) return;
    const std::optional<double> order = config->sort_order();
    if (!order) return;
    // A sort order that is no slot number leaves the top out.
    const std::optional<std::int64_t> slot = core::to_integer(
        *order + 1, {1, static_cast<std::int64_t>(slots)}, core::Fraction::kRefuse);
    // Sort orders count from 0: order 1 gives slot 2, which is index 1. An order of 0.5 gives 1.5
    // and is refused as a fraction. Of two tops with the same order, the one visited later keeps
    // the slot.
    if (slot) result[static_cast<std::size_t>(*slot) - 1] = top;
  };
  ratings->for_each([&](const script::Key& key, const script::Value&) {
    if (const auto* name = std::get_if<std::string>(&key)) place(*name);
  });
  // The filling entries of the original slot list find no config either.
  for (std::size_t i = n; i < slots; ++i) layer_.print("null config");
  // Cuts the slots past the third. With four ratings a sort order of 3 is a valid slot above, yet
  // its top is dropped here.
  result.resize(kMaxTopAmount);
  return result;
}

void TopLogic::get_tops(const std::vector<std::string>& names, ReadyCallback ready) {
  // The flag tells "no context given" from "context gone": an empty weak_ptr also reports
  // expired(), so testing the pointer alone would silence this caller.
  Caller caller{false, {}, std::move(ready)};
  get_tops_for(names, std::move(caller));
}

void TopLogic::get_tops(const std::vector<std::string>& names, std::weak_ptr<const void> context,
                        ReadyCallback ready) {
  Caller caller{true, std::move(context), std::move(ready)};
  get_tops_for(names, std::move(caller));
}

// The order of the checks matters. A stale cache is dropped first, so what remains can be answered
// from; a running fetch is joined before a new one is considered. An empty list starts nothing, so
// its `ready` stays uncalled when there is no cache and no fetch.
void TopLogic::get_tops_for(const std::vector<std::string>& names, Caller caller) {
  if (cache_ && need_reset_cache(names)) {
    log("need reset cache");
    cache_.reset();
  }
  if (cache_) {
    if (!caller.has_context || !caller.context.expired()) caller.ready(*cache_);
    return;
  }
  if (in_process_) {
    // The newest caller waits in place of the earlier one: a dialog opened
    // again while a fetch runs is the one to fill.
    log("get_tops already in process");
    caller_ = std::move(caller);
    return;
  }
  if (names.empty()) {
    log("top_name_list is empty");
    return;
  }
  // Stored before the fetch starts, since a half can end inside the call below.
  caller_ = std::move(caller);
  get_from_server(joined(names));
}

// Does not stop a running fetch; data arriving later builds a new cache.
void TopLogic::reset_cache() { cache_.reset(); }

// One stale top in `names` drops the whole cache. The lifetime is in milliseconds and the clock in
// seconds: a stamp of 100 with a lifetime of 10000 holds through 110 and is stale after it. A
// season reset counts from its very second and is read from the player state, not from the cache
// entry.
bool TopLogic::need_reset_cache(const std::vector<std::string>& names) {
  if (!cache_) return false;
  const double now = layer_.host().native().get_server_time_sec();
  for (const std::string& top : names) {
    const auto config = get_top_from_config(top);
    if (config && cache_->cached_data_time) {
      const std::optional<double> lifetime = config->cache_lifetime();
      if (lifetime && *cache_->cached_data_time + *lifetime / 1000 < now) return true;
    }
    const std::optional<RatingEntry> entry = get_user_ratings_info_parsed(top);
    if (entry && entry->reset_at && *entry->reset_at <= now) return true;
  }
  return false;
}

// The caller is kept after the call, so a later "ratings_info" answer calls the same `ready` again
// with the updated cache.
void TopLogic::call_ready_callback() {
  if (!caller_ || !cache_) return;
  if (caller_->has_context && caller_->context.expired()) {
    log("ready callback skipped: its dialog has ended");
    return;
  }
  // The callback may ask for tops again, which replaces `caller_`.
  const ReadyCallback ready = caller_->ready;
  ready(*cache_);
}

void TopLogic::get_from_server(const std::string& names) {
  log("get_from_server for " + names);
  // Cleared before either half starts, because a half can fail at once inside its own call.
  // Clearing afterwards would wipe out that end, and the fetch would wait for it in vain.
  get_top_users_completed_ = false;
  get_user_top_specific_data_completed_ = false;
  in_process_ = true;
  get_top_users();
  get_user_top_specific_data(names);
}

void TopLogic::get_top_users() {
  const std::string address = host_.get_ratings_top_url();
  if (address.empty()) {
    // Nothing to download: the half ends at once as a failed download, so
    // the command's answer alone completes the fetch.
    log("get_top_users - no top file address");
    on_get_top_users_error();
    return;
  }
  std::shared_ptr<host::NetParam> param = host_.new_net_param();
  if (!param) {
    on_get_top_users_error();
    return;
  }
  // The callback is stored in the parameter, so a shared pointer captured here would keep the two
  // alive through each other. If the parameter is gone, the body reads as nil and counts as empty
  // data.
  std::weak_ptr<host::NetParam> weak = param;
  param->set_complete_callback(script::Function([this, weak](script::Args) {
    const std::shared_ptr<host::NetParam> p = weak.lock();
    on_get_top_users_complete(p ? p->data() : script::Value());
    return script::Value();
  }));
  param->set_error_calback(script::Function([this](script::Args) {
    on_get_top_users_error();
    return script::Value();
  }));
  host_.download(address, param);
}

void TopLogic::get_user_top_specific_data(const std::string& names) {
  host::GameNative& native = layer_.host().native();
  const script::Value args[] = {script::Value(names), script::Value(0.0),
                                script::Value(native.room_id())};
  const std::shared_ptr<host::Command> command =
      layer_.host().cclasses().new_command("mora_get_top_ratings_command", args);
  if (!command) {
    on_get_user_top_specific_data_error();
    return;
  }
  // Failure alone is hooked here; a successful answer comes with a server exchange and is picked
  // up by parse_server_response_end.
  command->append_error_callback(script::Function([this](script::Args) {
    on_get_user_top_specific_data_error();
    return script::Value();
  }));
  layer_.host().framework().cmd_processor().schedule(command, 0);
}

void TopLogic::on_get_top_users_complete(const script::Value& body) {
  log("on_get_top_users_complete");
  // Marked first, so the early returns below also end this half, just without rows. The body may
  // be JSON text or a table that is already decoded.
  get_top_users_completed_ = true;
  script::Value file = body;
  if (file.is_nil()) {
    log("on_get_top_users_complete - empty data");
    try_process_ready_callback();
    return;
  }
  if (const std::optional<std::string_view> text = body.as_string()) {
    std::optional<script::Value> parsed = layer_.host().json().decode(*text);
    if (!parsed || parsed->is_nil()) {
      log("on_get_top_users_complete - empty data after parsing");
      try_process_ready_callback();
      return;
    }
    file = std::move(*parsed);
  }
  const script::TableRef doc = file.as_table();
  // A file without a timestamp sets the generation time back to 0 and does not keep the previous
  // file's.
  timestamp_ = number_of(doc, "timestamp").value_or(0);
  const script::TableRef tops = doc ? doc->get_table("top") : nullptr;
  if (!tops) {
    log("on_get_top_users_complete - need table data");
    try_process_ready_callback();
    return;
  }
  TopCache& c = cache();
  const std::string own_id(layer_.host().native().user_id());
  tops->for_each([&](const script::Key& key, const script::Value& member) {
    // Members of an array have integer keys, which become text: the first one is stored under "1".
    const std::string name = std::holds_alternative<std::string>(key)
                                 ? std::get<std::string>(key)
                                 : std::to_string(std::get<std::int64_t>(key));
    TopCacheEntry& entry = c.entries[name];
    entry.top_name = name;
    const script::TableRef member_table = member.as_table();
    const script::TableRef rows = member_table ? member_table->get_table("top") : nullptr;
    // The entry exists by now, so a member without rows can still be found in the cache, with
    // whatever rows it had before.
    if (!rows) return;
    // The rows are replaced, but the place and `reset_at` stay: the command half may already have
    // written them to this entry.
    entry.top_list.clear();
    entry.own_row.reset();
    const std::int64_t length = rows->length();
    entry.top_list.reserve(std::min<std::size_t>(static_cast<std::size_t>(length), kMaxUserAmount));
    // The cap counts accepted rows, not rows read: after two bad rows, reading goes on to row 102
    // to keep 100.
    for (std::int64_t i = 1; i <= length && entry.top_list.size() < kMaxUserAmount; ++i) {
      std::optional<TopRow> row = row_of(rows->get(i));
      if (!row) {
        log("on_get_top_users_complete - skipped a row without user_id");
        continue;
      }
      // Taken before the push, the size is the index this row is about to get. A player listed
      // beyond the cap leaves `own_row` empty.
      if (row->user_id == own_id) entry.own_row = entry.top_list.size();
      entry.top_list.push_back(std::move(*row));
    }
  });
  try_process_ready_callback();
}

void TopLogic::on_get_top_users_error() {
  log("on_get_top_users_error");
  get_top_users_completed_ = true;
  try_process_ready_callback();
}

void TopLogic::on_get_user_top_specific_data_complete(const script::Value& data) {
  const script::TableRef tops = data.as_table();
  if (!tops) {
    log("on_get_user_top_specific_data_complete - data is no object");
    return;
  }
  TopCache& c = cache();
  tops->for_each([&](const script::Key& key, const script::Value& member) {
    const script::TableRef t = member.as_table();
    if (!t || !std::holds_alternative<std::string>(key)) {
      log("on_get_user_top_specific_data_complete - skipped a member that is no object");
      return;
    }
    const std::string& name = std::get<std::string>(key);
    TopCacheEntry& entry = c.entries[name];
    // `user` wins whenever the key is present, even if it holds no number; `place` is read when
    // the key is absent.
    entry.user_top_place = t->has("user") ? t->get_number("user") : t->get_number("place");
    entry.reset_at = t->get_number("reset_at");
  });
  get_user_top_specific_data_completed_ = true;
  try_process_ready_callback();
}

void TopLogic::on_get_user_top_specific_data_error() {
  log("on_get_user_top_specific_data_error");
  get_user_top_specific_data_completed_ = true;
  try_process_ready_callback();
}

// Within a fetch, the half that ends first returns at the flag test and the second one reaches the
// caller.
void TopLogic::try_process_ready_callback() {
  in_process_ = false;
  if (!get_top_users_completed_ || !get_user_top_specific_data_completed_) return;
  call_ready_callback();
  // The lifetime counts from here. Both flags stay set until the next fetch, so a later
  // "ratings_info" answer renews the stamp.
  cache().cached_data_time = layer_.host().native().get_server_time_sec();
}

// Nothing means the player has no entry for the top; an entry that is returned may still lack some
// of its fields.
std::optional<RatingEntry> TopLogic::get_user_ratings_info_parsed(std::string_view top) {
  const script::TableRef ratings = host_.get_ratings_info_str().as_table();
  if (!ratings) return std::nullopt;
  const script::TableRef t = ratings->get_table(top);
  if (!t) return std::nullopt;
  RatingEntry e;
  e.rating = t->get_number("rating");
  e.last_place = t->get_number("last_place");
  e.reset_at = t->get_number("reset_at");
  e.rewards_action = t->get_string("rewards_action");
  e.prize_got = t->get_bool("prize_got");
  e.prize_got_time = t->get_number("prize_got_time");
  return e;
}

// The player's downloaded row is used as a whole: a field missing there stays empty. Without such
// a row, the rating comes from the player state and the place from the command, and a move from
// place 10 to 120 gives a delta of 10 - 120 = -110. If either place is unknown the delta is 0. The
// reward fields come from the player state in both cases.
UserRatingsInfo TopLogic::get_user_ratings_info(std::string_view top) {
  UserRatingsInfo info;
  const std::optional<RatingEntry> e = get_user_ratings_info_parsed(top);
  const TopCacheEntry* entry = cache_ ? cache_->find(top) : nullptr;
  if (const TopRow* own = entry ? entry->user_info_from_top_table() : nullptr) {
    info.rating = own->rating;
    info.delta_position = own->delta_position;
    info.position = own->position;
  } else if (e) {
    info.rating = e->rating;
    info.position = entry ? entry->user_top_place : std::nullopt;
    info.delta_position = (e->last_place && info.position) ? *e->last_place - *info.position : 0.0;
  }
  if (e) {
    info.rewards_action = e->rewards_action;
    info.prize_got = e->prize_got;
    info.prize_got_time = e->prize_got_time;
  }
  return info;
}

// The first entry with the name wins. Null stands both for a missing configuration, which is
// logged, and for an unknown name, which is not.
std::shared_ptr<const host::RatingConfigEntry> TopLogic::get_top_from_config(std::string_view top) {
  const host::RatingsConfig* config = host_.user_ratings_config();
  if (!config) {
    log("get_top_from_config - no ratings_config");
    return nullptr;
  }
  for (const auto& entry : config->get_ratings_info()) {
    if (entry && entry->rating_name() == top) return entry;
  }
  return nullptr;
}

double TopLogic::get_top_recalc_time() {
  const host::RatingsConfig* config = host_.user_ratings_config();
  return config ? config->delta_time() : 0;
}

double TopLogic::get_progress_end_time_with_recalc_time(std::string_view top) {
  const std::optional<RatingEntry> e = get_user_ratings_info_parsed(top);
  return e && e->reset_at ? *e->reset_at : 0;
}

// Configured in milliseconds and returned in seconds: 604800000 gives 604800. An unknown top, or
// one without an interval, gives -1.
double TopLogic::get_progress_length_with_recalc_time(std::string_view top) {
  const auto config = get_top_from_config(top);
  if (!config) return -1;
  const std::optional<double> interval = config->reset_interval();
  return interval ? *interval / 1000 : -1;
}

// A reset at 90000 with a recalculation time of 3600 gives 86400. Without a reset time the
// subtraction starts from 0 and gives -3600.
double TopLogic::get_progress_end_time(std::string_view top) {
  return get_progress_end_time_with_recalc_time(top) - get_top_recalc_time();
}

// The -1 of an unknown length is reduced as well: with a recalculation time of 3600 it comes out
// as -3601.
double TopLogic::get_progress_length(std::string_view top) {
  return get_progress_length_with_recalc_time(top) - get_top_recalc_time();
}

// The map's transparent comparator lets the lookup use the view, so a std::string is built just
// for a new top.
void TopLogic::set_wait_for_reward(std::string_view top, bool flag) {
  auto it = wait_for_rewards_.find(top);
  if (it == wait_for_rewards_.end()) {
    wait_for_rewards_.emplace(std::string(top), flag);
  } else {
    it->second = flag;
  }
}

bool TopLogic::is_wait_for_reward(std::string_view top) const {
  auto it = wait_for_rewards_.find(top);
  return it != wait_for_rewards_.end() && it->second;
}

void TopLogic::parse_server_response_end(const script::Value& /*state*/) {
  const script::TableRef responses = host_.get_responses().as_table();
  if (!responses) return;
  // Walked in place, in list order: most exchanges hold only responses
  // this listener does not read, and copying each response out of the list
  // would cost more than looking at its name.
  std::int64_t next = 1;
  responses->for_each([&](const script::Key& key, const script::Value& item) {
    const std::int64_t* index = std::get_if<std::int64_t>(&key);
    // Follows the indices 1, 2, 3 and so on; a text key or an index out of turn is passed over.
    if (index == nullptr || *index != next) return;
    ++next;
    if (item.type() != script::ValueType::table) return;
    const script::TableRef answer = item.as_table();
    // Read in place: copying the name out would allocate for a long one.
    std::optional<std::string_view> name;
    // The view points into text held by `answer`, which stays referenced until the handler chosen
    // below returns.
    answer->for_each([&](const script::Key& field, const script::Value& value) {
      const std::string* text = std::get_if<std::string>(&field);
      if (text != nullptr && *text == "name") name = value.as_string();
    });
    if (!name) return;
    if (*name == "ratings_info") {
      log("parse_server_response - ratings_info response found");
      on_get_user_top_specific_data_complete(answer->get("data"));
    } else if (*name == "external_rating_give_items") {
      log("parse_server_response - ratings reward response found");
      process_reward_response("usual_reward", answer);
    } else if (*name == "external_rating_give_promotional_items") {
      log("parse_server_response - ratings reward (consolation prize) response found");
      process_reward_response("consolation_reward", answer);
    }
  });
}

void TopLogic::process_reward_response(std::string_view kind, const script::TableRef& answer) {
  const script::TableRef data = answer->get_table("data");
  const std::string top = data ? data->get_string("rating_name").value_or("") : "";
  // Id 1, created at 77, for top A gives "1_usual_reward_77_A". The kind is part of the key, so a
  // consolation answer with the same id is handled on its own.
  std::string key = key_text(answer->get("id"));
  key += '_';
  key += kind;
  key += '_';
  key += key_text(answer->get("created_at"));
  key += '_';
  key += top;
  for (const std::string& seen : processed_reward_respons_ids_) {
    if (seen == key) {
      log("[top_logic:process_reward_response] - already processed response with id = " + key);
      return;
    }
  }
  // Recorded before the rewards are looked at, so an answer without usable rewards is also handled
  // just once.
  processed_reward_respons_ids_.push_back(key);
  const script::TableRef given = data ? data->get_table("rewards") : nullptr;
  // Only whole amounts from 1 to the stated limit are rewards; the rest is
  // refused before anything is registered.
  script::TableRef rewards;
  if (given) {
    rewards = script::Table::make();
    given->for_each([&](const script::Key& type, const script::Value& amount) {
      const std::optional<double> n = amount.as_number();
      const std::string* name = std::get_if<std::string>(&type);
      if (!name || !n) {
        log("process_reward_response - dropped an amount that is no positive number");
        return;
      }
      const std::string field = "reward " + *name;
      const core::HostNumber number{kPrefix, field, {1, kMaxSeasonReward}};
      // The checked integer serves as a test; the table keeps the amount as it came.
      if (core::checked_integer<std::int64_t>(layer_.host().log(), *n, number))
        rewards->set_key(type, amount);
    });
  }
  if (!rewards || rewards->size() == 0) {
    log("[top_logic:process_reward_response] - null rewards");
    return;
  }
  // Amounts that passed can still convert to nothing. Testing this before the registration below
  // means nothing is deferred for a reward without a dialog.
  const script::TableRef list = layer_.host().reward_display().convert_rewards(rewards);
  if (!list || list->size() == 0) {
    log("[top_logic:process_reward_response] - null rewards");
    return;
  }
  const bool consolation = kind == "consolation_reward";
  if (!consolation) {
    host_.register_deferred_rewards(rewards);
    layer_.host().reward_display().update_top_gui();
  }
  // The counter is passed before it grows, so the first dialog gets 0; usual and consolation
  // dialogs share the count.
  host_.show_top_reward_dialog(top, script::Value(list), consolation, reward_dlg_counter_);
  reward_dlg_counter_ += 1;
  reset_wait_reward(top);
}

void register_top_logic(core::Layer& layer, script::ModuleTable& table) {
  // The loader keeps a reference to `layer`, which must still exist when the module is loaded. The
  // module itself returns nil; scripts reach the object through the global.
  table.register_module("top_ratings_logic", [&layer](script::ModuleLoad& load) {
    auto logic = layer.adopt(std::make_shared<TopLogic>(layer));
    load.env.set("top_logic", script::Value(script::ObjectRef(logic)));
    return script::Value();
  });
}

}  // namespace moravale::social
