/*
 * Turns the scenario's JSON into `ShopConfig` values and into steps that act on the simulated host
 * later. The `read_` functions first put their target back to its empty state, so a null value or
 * a second reading leaves nothing of an earlier one. The `parse_` functions check the words while
 * the scenario is read and return a `Step` whose function holds its own copies of them. When run,
 * the steps that may call game code go through `ui().dispatch` and journal a line when there is
 * nothing to act on.
 */
#include "sim/shop/shop_cinema_scenario.h"

#include <map>
#include <string>

#include "core/game.h"
#include "core/layer.h"
#include "core/services/reward_videos.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// Stores the value as `payload` converts it, for fields whose record may hold any value, such as
// `cooldown`; the `member` bindings serve the typed fields.
template <auto Member>
void any_value(const json& v, const std::string& path, CinemaVideoConfig& c) {
  c.*Member = payload(v, path);
}

// Three outcomes: null leaves no requirement at all, true gives one that is met, and false gives
// one that is not met.
void read_requires(const json& v, const std::string& path, std::optional<bool>& out) {
  out.reset();
  if (!v.is_null()) out = boolean(v, path);
}

// Keys as the scenario writes them, which need not match the field: `requires` fills
// `requires_met`.
constexpr Binding<CinemaVideoConfig> kVideoKeys[] = {
    {"key", member<&CinemaVideoConfig::key>},
    {"requires", [](const json& v, const std::string& p,
                    CinemaVideoConfig& c) { read_requires(v, p, c.requires_met); }},
    {"cooldown", any_value<&CinemaVideoConfig::cooldown>},
    {"rewards", any_value<&CinemaVideoConfig::rewards>},
    {"video_title", member<&CinemaVideoConfig::video_title>},
    {"video_file_name", member<&CinemaVideoConfig::video_file_name>},
    {"preview_url", member<&CinemaVideoConfig::preview_url>},
    {"video_url", member<&CinemaVideoConfig::video_url>},
};

// Reads any object of free keys. Besides watch records it also serves the chest prices in
// `read_chests`, so a rule meant for watches alone does not belong here.
std::map<std::string, script::Value> watch_records(const json& v, const std::string& path) {
  require_object(v, path);
  std::map<std::string, script::Value> out;
  for (const auto& [key, record] : v.items()) out[key] = payload(record, child(path, key));
  return out;
}

constexpr Binding<CinemaHostConfig> kCinemaKeys[] = {
    {"requires", [](const json& v, const std::string& p,
                    CinemaHostConfig& c) { read_requires(v, p, c.requires_met); }},
    {"videos",
     [](const json& v, const std::string& p, CinemaHostConfig& c) {
       // Null and an empty array differ: null makes `get_video_list` give null, while `[]` gives
       // an empty list.
       c.videos.reset();
       if (v.is_null()) return;
       if (!v.is_array()) fail(p + " must be an array of videos or null");
       c.videos.emplace();
       for (std::size_t i = 0; i < v.size(); ++i) {
         CinemaVideoConfig video;
         read_object(v[i], element(p, i), kVideoKeys, video);
         // The key is what ties a video to its watch record, so an entry that left it out is
         // refused here.
         if (video.key.empty()) fail(element(p, i) + ".key must be a non-empty string");
         c.videos->push_back(std::move(video));
       }
     }},
    {"info", member<&CinemaHostConfig::info>},
    {"watches", [](const json& v, const std::string& p,
                   CinemaHostConfig& c) { c.watches = watch_records(v, p); }},
    {"video_player", member<&CinemaHostConfig::video_player>},
    {"buildsites", at_least<0, &CinemaHostConfig::buildsites>},
};

// Serves both daily-gift records. Fields left out stay nil or absent: `[{"type": "gold", "amount":
// 5}, {}]` gives two days, the second with neither type nor amount, so the empty entry still
// counts as day 2.
void read_days(const json& v, const std::string& path, std::optional<DailyGiftRecord>& out) {
  out.reset();
  if (v.is_null()) return;
  const Fields f(v, path, {"cycle_lenght", "microcycle_lenght", "days"});
  DailyGiftRecord record;
  if (const json* c = f.find("cycle_lenght"))
    record.cycle_lenght = payload(*c, f.path("cycle_lenght"));
  if (const json* m = f.find("microcycle_lenght"))
    record.microcycle_lenght = payload(*m, f.path("microcycle_lenght"));
  if (const json* days = f.find("days")) {
    if (!days->is_array()) fail(f.path("days") + " must be an array");
    for (std::size_t i = 0; i < days->size(); ++i) {
      const std::string p = element(f.path("days"), i);
      const Fields d((*days)[i], p, {"type", "amount"});
      DailyGiftDay day;
      if (const json* t = d.find("type")) day.type = string(*t, d.path("type"));
      if (const json* a = d.find("amount")) day.amount = number(*a, d.path("amount"));
      record.days.push_back(day);
    }
  }
  // Assigned last, so `out` holds either nothing or a fully read record.
  out = std::move(record);
}

// May be null; the caller checks it when the step runs.
const std::shared_ptr<services::RewardVideos>& logic_of(SimLayer& sim) {
  return sim.layer().game().cinema_logic;
}

}  // namespace

// Null means no cinema, so `cinema_config` and `cinema_info` both give null. An empty object does
// make one, with the defaults: no video list, no player and one build site.
void read_cinema(const json& v, const std::string& path, ShopConfig& c) {
  c.cinema = CinemaHostConfig{};
  if (v.is_null()) return;
  c.cinema.config = true;
  read_object(v, path, kCinemaKeys, c.cinema);
}

void read_daily_gift(const json& v, const std::string& path, ShopConfig& c) {
  read_days(v, path, c.gift.daily_gift);
}

void read_daily_gift_info(const json& v, const std::string& path, ShopConfig& c) {
  read_days(v, path, c.gift.daily_gift_info);
}

// Null leaves the chest service out, while `{}` keeps it with no prices. The keys must be chest
// ids written as `script::number_to_text` writes them, because `SimGift::get_cost` looks them up
// by that text.
void read_chests(const json& v, const std::string& path, ShopConfig& c) {
  c.gift.chest_costs.reset();
  if (v.is_null()) return;
  c.gift.chest_costs = watch_records(v, path);
}

// The object must hold `cinema_logic`, as its lookup is dereferenced unchecked. `key` is used by
// `is_video_cooldown_ready`; with the other calls it shows up only in the description.
Step parse_cinema_logic_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"cinema_logic", "key"});
  const std::string call = string(*f.find("cinema_logic"), f.path("cinema_logic"));
  std::string key;
  f.get("key", key);
  // Keep this list in line with the branches below: the last branch takes whatever is left as
  // `restore_cinema`, so a name added here alone would run that.
  if (call != "have_new_videos" && call != "get_available_videos_amount" &&
      call != "show_cinema_announce_dlg" && call != "restore_cinema" &&
      call != "is_video_cooldown_ready") {
    fail(f.path("cinema_logic") +
         " must be have_new_videos, get_available_videos_amount, is_video_cooldown_ready, "
         "show_cinema_announce_dlg or restore_cinema");
  }
  std::string description = "cinema_logic " + call;
  if (!key.empty()) description += " key=" + key;
  return Step{"cinema_logic", description, [call, key](SimLayer& sim) {
                const auto& logic = logic_of(sim);
                // A game without the reward-video logic is journaled, and the step ends there,
                // also for `restore_cinema`, which does not use the logic itself.
                if (!logic) {
                  sim.journal().add("cinema_logic -> none");
                  return;
                }
                sim.host().ui().dispatch([&] {
                  if (call == "have_new_videos") {
                    const bool answer = logic->have_new_videos();
                    sim.journal().add(std::string("cinema_logic.have_new_videos -> ") +
                                      (answer ? "true" : "false"));
                  } else if (call == "get_available_videos_amount") {
                    sim.journal().add("cinema_logic.get_available_videos_amount -> " +
                                      std::to_string(logic->get_available_videos_amount()));
                  } else if (call == "is_video_cooldown_ready") {
                    const bool answer = logic->is_video_cooldown_ready(key);
                    sim.journal().add("cinema_logic.is_video_cooldown_ready " + key + " -> " +
                                      (answer ? "true" : "false"));
                  } else if (call == "show_cinema_announce_dlg") {
                    logic->show_cinema_announce_dlg();
                  } else if (script::Function fn =
                                 sim.layer().globals().get("restore_cinema").as_function()) {
                    // This call is a script global and not a method of the logic. It is looked up
                    // when the step runs, so a script may define or replace it before then.
                    fn({});
                  } else {
                    sim.journal().add("restore_cinema -> no function");
                  }
                });
              }};
}

// Checks the word here because `SimCinema::report` takes any unknown one as closed while playing.
Step parse_video_player_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"video_player"});
  const std::string what = string(*f.find("video_player"), f.path("video_player"));
  if (what != "played" && what != "closed_before" && what != "closed_while_playing")
    fail(f.path("video_player") + " must be played, closed_before or closed_while_playing");
  return Step{"video_player", "video_player " + what, [what](SimLayer& sim) {
                sim.host().ui().dispatch([&] {
                  // After "closed_before" the same video can still report "played"; after "played"
                  // a further report finds nothing, unless a new video was started meanwhile.
                  if (!sim.host().cinema().report(what))
                    sim.journal().add("video_player -> nothing plays");
                });
              }};
}

Step parse_cinema_watch_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"cinema_watch"});
  // Converted once while parsing; each run applies the same records again.
  const auto records = watch_records(*f.find("cinema_watch"), f.path("cinema_watch"));
  // Needs no dispatch: `set_watches` changes the configuration and the journal and calls neither a
  // delegate nor a script function.
  return Step{"cinema_watch", "cinema_watch",
              [records](SimLayer& sim) { sim.host().cinema().set_watches(records); }};
}

// Answers the dialog opened last. The word is checked here because `answer_money_dialog` treats
// everything but "success" as a cancel.
Step parse_not_enough_money_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"not_enough_money"});
  const std::string what = string(*f.find("not_enough_money"), f.path("not_enough_money"));
  if (what != "cancel" && what != "success")
    fail(f.path("not_enough_money") + " must be cancel or success");
  return Step{"not_enough_money", "not_enough_money " + what, [what](SimLayer& sim) {
                sim.host().ui().dispatch([&] {
                  if (!sim.host().gift().answer_money_dialog(what))
                    sim.journal().add("not_enough_money -> no dialog open");
                });
              }};
}

}  // namespace moravale::sim
