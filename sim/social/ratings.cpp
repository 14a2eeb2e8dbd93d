/*
 * Simulates the host services behind the rating dialogs, answering from values copied out of the
 * host configuration and journaling most calls. Downloads and the player list do not answer at
 * once: a request stores a tick count, and advance() counts it down and then runs the callbacks.
 * Deferred rewards are kept as a balance per type that registering raises and paying lowers.
 * Dialogs are created through the shared UI, and the tabs of each are remembered by a weak
 * reference, so that a tab can later be activated by index.
 */
#include "sim/social/ratings.h"

#include <algorithm>
#include <string>

#include "host/script/module_table.h"
#include "host/script/table.h"
#include "sim/describe.h"
#include "sim/ui.h"

namespace moravale::sim {
namespace {

// Gives "type=amount" pairs parted by spaces, in the table's own iteration order; a null table
// gives an empty text.
std::string amounts_text(const script::TableRef& rewards) {
  std::string out;
  if (!rewards) return out;
  rewards->for_each([&](const script::Key& key, const script::Value& amount) {
    if (!out.empty()) out += ' ';
    out += script::key_value(key).to_text() + "=" + amount.to_text();
  });
  return out;
}

}  // namespace

// An action without rewards yields an empty list, so callers need no separate test for it.
std::vector<host::RewardRange> SimRatingConfigEntry::get_rewards_for_action(
    std::string_view action) const {
  auto it = rewards.find(std::string(action));
  return it == rewards.end() ? std::vector<host::RewardRange>{} : it->second;
}

SimRatings::SimRatings(Journal& journal, const HostConfig& host_config, SimUi& ui)
    : journal_(journal), ui_(ui) {
  const RatingsHostConfig& c = host_config.ratings;
  ratings_info = c.ratings_info;
  // Without a configured season, config stays empty, which differs from a season that has no tops.
  if (c.config) {
    SimRatingsConfig& season = config.emplace();
    season.delta = c.config->delta_time;
    for (const RatingTopDecl& top : c.config->tops) {
      auto e = std::make_shared<SimRatingConfigEntry>();
      e->name = top.name;
      e->interval = top.reset_interval;
      e->lifetime = top.cache_lifetime;
      e->order = top.sort_order;
      e->requires_met = top.requires_met;
      e->rewards = top.rewards;
      e->groups = top.groups;
      season.entries.push_back(std::move(e));
    }
  }
  top_url = c.top_url;
  top_file = c.top_file;
  player_locomotive_rating = c.locomotive_rating;
  game_friends = c.game_friends;
  rating_list = c.rating_list;
  rating_list_ticks = c.rating_list_ticks;
  rating_diffs = c.rating_diffs;
  current_day = c.day_no;
}

std::shared_ptr<host::NetParam> SimRatings::new_net_param() {
  return std::make_shared<SimNetParam>();
}

void SimRatings::download(std::string_view address, const std::shared_ptr<host::NetParam>& param) {
  journal_.add("http download " + std::string(address));
  auto sim_param = std::dynamic_pointer_cast<SimNetParam>(param);
  // A parameter object of another type is journaled but never answered. The address does not
  // choose the answer either, which comes from top_file.
  if (!sim_param) return;
  pending_.push_back({sim_param, top_file, top_file.ticks});
}

// One tick of simulated time. A count of N is answered on call N + 1: with 2, the first two calls
// lower it to 0 and the third delivers. For the list, -1 means that no request is running.
void SimRatings::advance() {
  if (list_ticks_left_ > 0) {
    --list_ticks_left_;
  } else if (list_ticks_left_ == 0) {
    list_ticks_left_ = -1;
    // Set before the callbacks run, so one that asks for the list again gets the real one at once.
    list_fetched_ = true;
    const script::TableRef list = rating_list.as_table();
    journal_.add("top_players list arrived " + std::to_string(list ? list->length() : 0));
    // The callbacks are moved out first, so the loop does not walk a member that script code could
    // change.
    std::vector<script::Function> callbacks = std::move(list_callbacks_);
    list_callbacks_.clear();
    for (script::Function& callback : callbacks) callback();
  }
  // Finished downloads are gathered before any is answered, because a handler may start a new
  // download and so change pending_ during the walk. Such a new request waits for a later tick.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->ticks_left <= 0) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      --it->ticks_left;
      ++it;
    }
  }
  for (Pending& p : due) {
    if (p.answer.fail) {
      journal_.add("http download failed");
      p.param->error();
    } else {
      journal_.add("http download complete");
      p.param->body = p.answer.body;
      const script::Value args[] = {script::Value(top_url), p.answer.body};
      p.param->complete(script::Args(args));
    }
  }
}

void SimRatings::register_deferred_rewards(const script::TableRef& rewards) {
  journal_.add("register_deferred_rewards " + amounts_text(rewards));
  if (!rewards) return;
  rewards->for_each([&](const script::Key& key, const script::Value& amount) {
    deferred[script::key_value(key).to_text()] += amount.as_number().value_or(0);
  });
}

void SimRatings::pay_deferred_rewards(const script::TableRef& rewards) {
  if (!rewards) return;
  rewards->for_each([&](const script::Key& key, const script::Value& amount) {
    const std::string type = script::key_value(key).to_text();
    const double want = amount.as_number().value_or(0);
    auto it = deferred.find(type);
    const double held = it == deferred.end() ? 0 : it->second;
    // Pays no more than is held and journals the shortfall: with 3 held and 5 wanted, 3 is paid
    // and 2 is reported as not held. A type never registered counts as 0 held, so the iterator is
    // used only when it was found.
    const double paid = std::min(held, want);
    if (paid > 0) {
      it->second -= paid;
      journal_.add("pay_deferred_rewards " + type + "=" + script::Value(paid).to_text());
    }
    if (want > paid) {
      journal_.add("pay_deferred_rewards " + type +
                   " not held: " + script::Value(want - paid).to_text());
    }
  });
}

void SimRatings::show_top_reward_dialog(std::string_view top, const script::Value& rewards,
                                        bool consolation, double counter) {
  const script::TableRef list = rewards.as_table();
  journal_.add("show_top_reward_dialog " + std::string(top) + " items " +
               std::to_string(list ? list->length() : 0) + (consolation ? " consolation" : "") +
               " counter " + script::Value(counter).to_text());
  open("ui_top_ratings_reward", {{"top_name", script::Value(std::string(top))},
                                 {"rewards", rewards},
                                 {"is_consolation_reward", script::Value(consolation)}});
}

// The parameters are set on the scripting object before do_modal(), so the module finds them when
// it is shown. The module name becomes the tag under which the dialog can be looked up.
void SimRatings::open(std::string_view module,
                      const std::vector<std::pair<std::string, script::Value>>& params) {
  auto dialog = ui_.create_dialog(ui_.desktop(), script::module_file_name(module));
  if (!dialog) return;
  dialog->set("tag", script::Value(std::string(module)));
  for (const auto& [key, value] : params) dialog->scripting_object().set(key, value);
  ui_.dispatch([&] { dialog->do_modal(); });
}

// Strict decoding: a length that is no multiple of 4, a foreign character or misplaced padding
// gives nullopt, while an empty text gives an empty string. "TWE=" has the sextets 19, 22, 4 and
// one pad, which pack to 0x4D6100; the pad drops the last byte and leaves "Ma".
std::optional<std::string> SimRatings::base64_decode_all(std::string_view text) {
  auto sextet = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      // Once a pad was seen only another pad may follow, so "TQ=A" is rejected.
      if (pad > 0) return std::nullopt;
      v[k] = sextet(c);
      if (v[k] < 0) return std::nullopt;
    }
    const unsigned bits = (static_cast<unsigned>(v[0]) << 18) |
                          (static_cast<unsigned>(v[1]) << 12) | (static_cast<unsigned>(v[2]) << 6) |
                          static_cast<unsigned>(v[3]);
    out += static_cast<char>((bits >> 16) & 0xff);
    if (pad < 2) out += static_cast<char>((bits >> 8) & 0xff);
    if (pad < 1) out += static_cast<char>(bits & 0xff);
  }
  return out;
}

void SimRatings::show_top_players_dialog() {
  journal_.add("dialogs.show_top_players_dialog");
  open("ui_top_ratings", {});
}

script::TableRef SimRatings::get_game_friend(std::string_view user_id) {
  auto it = game_friends.find(std::string(user_id));
  return it == game_friends.end() ? nullptr : it->second.as_table();
}

// Until the list has arrived the caller gets a new empty table and has to rely on the callback or
// ask again. After that the list is returned directly and the callback is not called.
script::Value SimRatings::get_locomotive_rating_list(script::Function callback) {
  journal_.add(std::string("top_players.get_locomotive_rating_list") +
               (callback ? " with callback" : ""));
  if (list_fetched_) return rating_list;
  if (callback) list_callbacks_.push_back(std::move(callback));
  // Only the first request starts the countdown; later ones join it without delaying it.
  if (list_ticks_left_ < 0) list_ticks_left_ = rating_list_ticks;
  return script::Value(script::Table::make());
}

script::Value SimRatings::get_rating_diff(std::string_view user_id) {
  auto it = rating_diffs.find(std::string(user_id));
  return it == rating_diffs.end() ? script::Value(0) : it->second;
}

void SimRatings::add_user_to_cache(std::string_view user_id, std::string_view name,
                                   const script::Value& level) {
  journal_.add("framework.add_user_to_cache " + std::string(user_id) + " \"" + std::string(name) +
               "\" " + level.to_text());
}

// The result points into tabs_, so it must not be kept across a change to that list.
SimRatings::Tabs* SimRatings::tabs_of(const std::shared_ptr<host::Dialog>& dialog) {
  for (Tabs& t : tabs_) {
    if (t.dialog.lock() == dialog) return &t;
  }
  return nullptr;
}

void SimRatings::add_tab(const std::shared_ptr<host::Dialog>& dialog, std::string_view text,
                         std::string_view page) {
  if (!dialog) return;
  journal_.add("add_tab " + std::string(text) + " " + std::string(page));
  // Entries of closed dialogs are dropped before the lookup, since erasing afterwards could
  // invalidate the pointer it returns.
  std::erase_if(tabs_, [](const Tabs& t) { return t.dialog.expired(); });
  Tabs* tabs = tabs_of(dialog);
  if (!tabs) {
    tabs = &tabs_.emplace_back();
    tabs->dialog = dialog;
  }
  // Taken before the page is added, so tabs count from 0 and are laid out 200 apart: the third
  // gets index 2 and starts at 400.
  const std::size_t index = tabs->pages.size();
  tabs->pages.emplace_back(page);
  // The frame's tab button layout, as the module's frame arguments name it.
  std::optional<std::string> layout;
  if (const auto arg = dialog->scripting_object().call("get_dialog_init_arg")) {
    if (const script::TableRef t = arg->as_table()) layout = t->get_string("tab_layout");
  }
  auto container = std::dynamic_pointer_cast<SimWidget>(
      dialog->create_child({static_cast<double>(index) * 200, 0, 200, 60}));
  if (!container) return;
  container->set("tag", script::Value("tab_container" + std::to_string(index)));
  if (layout) ui_.build_layout(*layout, *container);
}

void SimRatings::activate_tab(const std::shared_ptr<host::Dialog>& dialog, int index) {
  Tabs* tabs = tabs_of(dialog);
  if (!tabs || index < 0 || static_cast<std::size_t>(index) >= tabs->pages.size()) {
    journal_.add("activate_tab " + std::to_string(index) + " -> no such tab");
    return;
  }
  journal_.add("activate_tab " + std::to_string(index));
  // Each activation builds the page into the same container, emptied first.
  if (auto old = tabs->container.lock()) old->destroy();
  auto container = dialog->create_child({0, 60, 800, 500});
  if (!container) return;
  container->set("tag", script::Value("page_container"));
  tabs->container = container;
  // The page name is copied out before the dispatch, so tabs is not touched once script code runs
  // and possibly adds tabs.
  const script::Value args[] = {script::Value(tabs->pages[static_cast<std::size_t>(index)]),
                                script::Value(script::ObjectRef(container))};
  ui_.dispatch([&] { dialog->scripting_object().call("create_page", script::Args(args)); });
}

// True only says that the dialog was found; an index without a tab still returns true and shows up
// in the journal.
bool SimRatings::activate_tab(std::string_view dialog_tag, int index) {
  auto dialog = ui_.find_dialog(dialog_tag);
  if (!dialog) return false;
  activate_tab(std::static_pointer_cast<host::Dialog>(dialog), index);
  return true;
}

}  // namespace moravale::sim
