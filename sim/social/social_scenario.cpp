/*
 * Reads the `ratings` section of a scenario's host JSON into a `RatingsHostConfig` and turns step
 * objects into runnable `Step` values. The section is read through nested key tables:
 * `kRatingsKeys` leads to the top file and the season, and the season to its tops. A step parser
 * checks its input while the scenario is parsed, then captures the converted values in a lambda
 * that later runs against a `SimLayer`. Those lambdas write the public state of `SimRatings`, or
 * call into the game, the host or the dialogs. `social_scenario` hands the tables to the general
 * parser.
 */
#include "sim/social/social_scenario.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/game.h"
#include "core/layer.h"
#include "core/services/top_ratings.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/social/profile_scenario.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// --- The `host.ratings` section.

template <auto Member>
void value_of(const json& v, const std::string& path, RatingsHostConfig& c) {
  // `Member` is a template argument, so each instantiation can stand in a row of `kRatingsKeys`
  // beside the plain readers.
  c.*Member = payload(v, path);
}

// Fills a map from a JSON object: `{"2001": "x"}` under `rating_diffs` becomes the entry "2001"
// with the text x.
template <auto Member>
void values_of(const json& v, const std::string& path, RatingsHostConfig& c) {
  // Needed before `items()`, which also walks arrays and would store their elements under the keys
  // "0", "1" and so on.
  require_object(v, path);
  for (const auto& [key, value] : v.items()) (c.*Member)[key] = payload(value, child(path, key));
}

void read_range(const json& v, const std::string& path, host::RewardRange& r) {
  const Fields f(v, path, {"min_value", "max_value", "type_name", "min_quantity"});
  // All four keys are mandatory, and the first one missing in this order is reported: a range with
  // just `min_value` fails on `max_value`.
  for (std::string_view key : {"min_value", "max_value", "type_name", "min_quantity"}) {
    if (!f.find(key)) fail(f.path(key) + " is required");
  }
  f.get("min_value", r.min_value);
  f.get("max_value", r.max_value);
  f.get("type_name", r.type_name);
  f.get("min_quantity", r.min_quantity);
}

void read_rewards(const json& v, const std::string& path, RatingTopDecl& top) {
  require_object(v, path);
  for (const auto& [action, list] : v.items()) {
    const std::string p = child(path, action);
    if (!list.is_array()) fail(p + " must be an array");
    // `operator[]` creates the entry even for an empty list, so such an action is kept with no
    // ranges.
    std::vector<host::RewardRange>& out = top.rewards[action];
    for (std::size_t i = 0; i < list.size(); ++i)
      read_range(list[i], element(p, i), out.emplace_back());
  }
}

void read_groups(const json& v, const std::string& path, RatingTopDecl& top) {
  if (!v.is_array()) fail(path + " must be an array");
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string p = element(path, i);
    // The array test comes first, so the size and the two indexed reads below apply to a real
    // pair. `[1, 2, 3]` as the first group fails with the path `groups[0]`.
    if (!v[i].is_array() || v[i].size() != 2) fail(p + " must be [first, last]");
    top.groups.emplace_back(number(v[i][0], p), number(v[i][1], p));
  }
}

// The optional fields keep "not given" apart from a given value: `requires_met: false` is a
// condition that fails, while no key means no condition.
constexpr Binding<RatingTopDecl> kTopKeys[] = {
    {"rating_name", member<&RatingTopDecl::name>},
    {"reset_interval", member<&RatingTopDecl::reset_interval>},
    {"cache_lifetime", member<&RatingTopDecl::cache_lifetime>},
    {"sort_order", member<&RatingTopDecl::sort_order>},
    {"requires_met", member<&RatingTopDecl::requires_met>},
    {"rewards", read_rewards},
    {"groups", read_groups},
};

void read_tops(const json& v, const std::string& path, RatingsSeasonDecl& season) {
  if (!v.is_array()) fail(path + " must be an array");
  for (std::size_t i = 0; i < v.size(); ++i)
    read_object(v[i], element(path, i), kTopKeys, season.tops.emplace_back());
}

constexpr Binding<RatingsSeasonDecl> kSeasonKeys[] = {
    {"delta_time", member<&RatingsSeasonDecl::delta_time>},
    {"tops", read_tops},
};

// `emplace` creates the season before its keys are read, so an empty `config` object still gives a
// season, with a delta of 0 and no tops. Without the key, `c.config` stays empty and the host has
// no configuration.
void read_season(const json& v, const std::string& path, RatingsHostConfig& c) {
  read_object(v, path, kSeasonKeys, c.config.emplace());
}

// A separate reader because `value_of` works on members of `RatingsHostConfig`, not of
// `TopFileAnswer`.
void read_body(const json& v, const std::string& path, TopFileAnswer& a) {
  a.body = payload(v, path);
}

constexpr Binding<TopFileAnswer> kTopFileKeys[] = {
    {"body", read_body},
    {"fail", member<&TopFileAnswer::fail>},
    {"ticks", at_least<0, &TopFileAnswer::ticks>},
};

// Both tick counts must be 0 or more. `SimRatings` uses -1 for a list that is not on its way, so a
// negative wait would clash with that mark.
constexpr Binding<RatingsHostConfig> kRatingsKeys[] = {
    {"ratings_info", value_of<&RatingsHostConfig::ratings_info>},
    {"config", read_season},
    {"top_url", member<&RatingsHostConfig::top_url>},
    {"top_file", section<kTopFileKeys, &RatingsHostConfig::top_file>},
    {"locomotive_rating", member<&RatingsHostConfig::locomotive_rating>},
    {"game_friends", values_of<&RatingsHostConfig::game_friends>},
    {"rating_list", value_of<&RatingsHostConfig::rating_list>},
    {"rating_list_ticks", at_least<0, &RatingsHostConfig::rating_list_ticks>},
    {"rating_diffs", values_of<&RatingsHostConfig::rating_diffs>},
    {"day_no", member<&RatingsHostConfig::day_no>},
};

constexpr HostKey kHostKeys[] = {
    {"ratings", section<kRatingsKeys, &HostConfig::ratings>},
};

// --- The steps.

Step parse_exchange_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"ratings_exchange"});
  const json& list = j.at("ratings_exchange");
  if (!list.is_array()) fail(f.path("ratings_exchange") + " must be an array of responses");
  const script::Value responses = payload(list, f.path("ratings_exchange"));
  return Step{"ratings_exchange", "ratings_exchange " + describe(responses),
              [responses](SimLayer& sim) {
                SimRatings& ratings = sim.host().sim_ratings();
                // Set before the fan-out because code run by it reads the responses through
                // `get_responses`, and cleared afterwards so that they don't outlive their
                // exchange.
                ratings.responses = responses;
                sim.host().ui().dispatch(
                    [&] { sim.layer().game().parse_server_response_end(script::Value()); });
                ratings.responses = script::Value();
              }};
}

Step parse_state_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"ratings_state"});
  const script::Value state = payload(j.at("ratings_state"), f.path("ratings_state"));
  // Replaces the whole rating map instead of merging: tops absent from the new value are gone.
  // Nothing is dispatched here, so the change shows at the next read.
  return Step{"ratings_state", "ratings_state " + describe(state),
              [state](SimLayer& sim) { sim.host().sim_ratings().ratings_info = state; }};
}

Step parse_top_players_dialog_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"top_players_dialog"});
  // The value is checked for its type and then dropped; the key's presence is what makes the step.
  boolean(j.at("top_players_dialog"), f.path("top_players_dialog"));
  return Step{"top_players_dialog", "top_players_dialog", [](SimLayer& sim) {
                sim.host().ui().dispatch([&] { sim.host().ratings().show_top_players_dialog(); });
              }};
}

Step parse_leaders_tab_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"leaders_tab", "dialog"});
  // The bounds are checked before the cast, so the narrowing loses nothing; index 2 is refused
  // while parsing.
  const int index = static_cast<int>(integer(j.at("leaders_tab"), f.path("leaders_tab"), 0, 1));
  // `get` leaves this default in place when the step names no dialog.
  std::string dialog = "ui_leaders";
  f.get("dialog", dialog);
  return Step{"leaders_tab", "leaders_tab " + std::to_string(index) + " of " + dialog,
              [index, dialog](SimLayer& sim) {
                // A dialog that isn't open is known only at run time, so it becomes a journal line
                // and the scenario goes on.
                if (!sim.host().sim_ratings().activate_tab(dialog, index))
                  sim.journal().add("leaders_tab -> no dialog " + dialog);
              }};
}

Step parse_game_friend_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"game_friend", "record"});
  const std::string id = string(j.at("game_friend"), f.path("game_friend"));
  // Leaving `record` out is an error, so it can't be mistaken for the nil record that removes a
  // friend.
  if (!f.find("record")) fail(f.path("record") + " is required");
  const script::Value record = payload(*f.find("record"), f.path("record"));
  return Step{"game_friend", "game_friend " + id + " " + describe(record),
              [id, record](SimLayer& sim) {
                auto& friends = sim.host().sim_ratings().game_friends;
                if (record.is_nil()) {
                  // Erasing an id that isn't in the map does nothing, so removing an unknown
                  // friend is harmless.
                  friends.erase(id);
                } else {
                  friends[id] = record;
                }
              }};
}

Step parse_locomotive_rating_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"locomotive_rating"});
  const double rating = number(j.at("locomotive_rating"), f.path("locomotive_rating"));
  // The step can set or change the rating but has no form that returns it to unset.
  return Step{
      "locomotive_rating", "locomotive_rating " + script::number_to_text(rating),
      [rating](SimLayer& sim) { sim.host().sim_ratings().player_locomotive_rating = rating; }};
}

Step parse_day_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"day_no"});
  const double day = static_cast<double>(integer(j.at("day_no"), f.path("day_no"), 0, kIntMax));
  return Step{"day_no", "day_no " + script::number_to_text(day),
              [day](SimLayer& sim) { sim.host().sim_ratings().current_day = day; }};
}

// The host's own calls on the seasonal tops: the waiting-for-reward flags,
// the recalculation time and the season times without it, and the per-top
// answer callback.
constexpr std::string_view kTopLogicCalls[] = {
    "wait_for_reward",
    "reset_wait_reward",
    "is_wait_for_reward",
    "get_ready_callback_for_top",
    "get_progress_end_time_with_recalc_time",
    "get_progress_length_with_recalc_time",
    "get_top_recalc_time",
};

Step parse_top_logic_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"top_logic", "top"});
  const std::string call = string(j.at("top_logic"), f.path("top_logic"));
  // Refusing unknown names here lets the last `else` of the lambda stand for
  // `get_top_recalc_time`. A name added to `kTopLogicCalls` needs its own branch, or it would end
  // up there.
  if (std::ranges::find(kTopLogicCalls, call) == std::end(kTopLogicCalls))
    fail(f.path("top_logic") + ": unknown call '" + call + "'");
  std::string top;
  // This one call concerns no single top, so `top` stays empty and is left out of the journal
  // line.
  if (call != "get_top_recalc_time") {
    if (!f.find("top")) fail(f.path("top") + " is required");
    f.get("top", top);
  }
  const std::string line = "top_logic " + call + (top.empty() ? "" : " " + top);
  return Step{"top_logic", line, [call, top, line](SimLayer& sim) {
                // Looked up when the step runs, since there is no game while parsing. The copied
                // pointer keeps the object alive through the call.
                const std::shared_ptr<services::TopRatings> tops = sim.layer().game().top_logic;
                if (!tops) {
                  sim.journal().add(line + " -> no top_logic");
                  return;
                }
                std::string answer;
                if (call == "wait_for_reward") {
                  tops->wait_for_reward(top);
                } else if (call == "reset_wait_reward") {
                  tops->reset_wait_reward(top);
                } else if (call == "is_wait_for_reward") {
                  answer = tops->is_wait_for_reward(top) ? "true" : "false";
                } else if (call == "get_ready_callback_for_top") {
                  // Tests whether there is a callback; it isn't called.
                  answer = tops->get_ready_callback_for_top(top) ? "a callback" : "none";
                } else if (call == "get_progress_end_time_with_recalc_time") {
                  answer =
                      script::number_to_text(tops->get_progress_end_time_with_recalc_time(top));
                } else if (call == "get_progress_length_with_recalc_time") {
                  answer = script::number_to_text(tops->get_progress_length_with_recalc_time(top));
                } else {
                  answer = script::number_to_text(tops->get_top_recalc_time());
                }
                // The two calls that change the waiting flag leave `answer` empty and add no line
                // here. A false flag is the text "false", so it is still written: `top_logic
                // is_wait_for_reward weekly -> false`.
                if (!answer.empty()) sim.journal().add(line + " -> " + answer);
              }};
}

// Each name must match the key its parser reads with `j.at`, which throws when the key is absent.
constexpr StepKind kSteps[] = {
    {"top_logic", parse_top_logic_step},
    {"ratings_exchange", parse_exchange_step},
    {"ratings_state", parse_state_step},
    {"top_players_dialog", parse_top_players_dialog_step},
    {"leaders_tab", parse_leaders_tab_step},
    {"game_friend", parse_game_friend_step},
    {"locomotive_rating", parse_locomotive_rating_step},
    {"day_no", parse_day_step},
};

// The folder's other parts, after this file's rows.
constexpr ScenarioPart kParts[] = {profile_scenario};

}  // namespace

ScenarioKinds social_scenario() { return {kSteps, kHostKeys, {}, kParts}; }

}  // namespace moravale::sim
