/*
 * Filters the host's videos in two steps, first by the configuration's own requirement and then by
 * each video's, and compares the survivors with an in-memory copy of the seen list. The listing
 * calls share `listable_source`, which loads that copy before handing out the videos; only a
 * listing with `need_cache` writes it back. Readiness takes a separate path: it skips the
 * configuration's requirement and weighs the watch record against the cooldown and the server's
 * time. The announcement runs as a script thread that waits for a tap and then restores.
 */
#include "shop/cinema_logic.h"

#include <algorithm>
#include <utility>

#include "core/game.h"
#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "core/services/tutorial.h"
#include "host/host.h"

namespace moravale::shop {
namespace {

constexpr std::string_view kSection = "cinema";
constexpr std::string_view kSeenKey = "gui_proposed_videos";
constexpr std::string_view kPrefix = "[cinema_logic] ";

// Having no requirement record counts as being allowed.
bool met(const std::shared_ptr<host::CinemaRequirement>& requirement) {
  return !requirement || requirement->check_requires();
}

// Reads back unchanged through `split_video_keys` as long as no key is empty or holds a comma: a
// and c give "a,c".
std::string join(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) {
    if (!out.empty()) out += ',';
    out += k;
  }
  return out;
}

}  // namespace

std::vector<std::string> split_video_keys(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    // For the last piece the end of the text serves as the comma, so `start` becomes size + 1 and
    // the loop ends. After a trailing comma `start` equals the size and one more round finds an
    // empty piece.
    if (comma == std::string_view::npos) comma = text.size();
    if (comma > start) out.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

void CinemaLogic::load_seen_list() {
  // Read once per object: from then on the copy in memory is what counts, and a later change of
  // the preference from elsewhere is not noticed.
  if (!first_request_) return;
  first_request_ = false;
  const std::string stored =
      layer_.host().framework().preferences().get_string(kSection, kSeenKey, "");
  cached_videos_ = split_video_keys(stored);
  seen_ = KeySet(cached_videos_.begin(), cached_videos_.end());
}

void CinemaLogic::set_seen_list(std::vector<std::string> keys) {
  cached_videos_ = std::move(keys);
  seen_ = KeySet(cached_videos_.begin(), cached_videos_.end());
  layer_.host().framework().preferences().set_string(kSection, kSeenKey, join(cached_videos_));
}

const std::vector<host::CinemaVideoEntry>* CinemaLogic::listable_source() {
  load_seen_list();
  host::CinemaServices& cinema = layer_.host().cinema_services();
  host::CinemaConfig* config = cinema.cinema_config();
  // The watch records are not read here, but without them nothing is listed.
  if (!config || !cinema.cinema_info()) return nullptr;
  if (!met(config->get_requires())) return nullptr;
  return config->get_video_list();
}

bool CinemaLogic::have_new_videos() {
  const auto* list = listable_source();
  if (!list) return false;
  for (const host::CinemaVideoEntry& e : *list) {
    if (e.video && met(e.video->requires_record()) && !seen_.contains(e.key)) return true;
  }
  return false;
}

int CinemaLogic::get_available_videos_amount() {
  const auto* list = listable_source();
  if (!list) return 0;
  int n = 0;
  for (const host::CinemaVideoEntry& e : *list)
    if (e.video && met(e.video->requires_record())) ++n;
  return n;
}

std::optional<std::vector<services::ListedVideo>> CinemaLogic::get_available_videos(
    bool need_cache) {
  const auto* list = listable_source();
  std::optional<std::vector<services::ListedVideo>> out;
  if (list) {
    out.emplace();
    for (const host::CinemaVideoEntry& e : *list) {
      if (!e.video || !met(e.video->requires_record())) continue;
      // The mark is taken against the old seen list, before the block below replaces it, so a new
      // video is still marked in the listing that stores it.
      out->push_back({e.key, e.video, !seen_.contains(e.key)});
    }
  }
  // A refused listing stores an empty list too, so every video counts as new once listing is
  // possible again. The result tells the two cases apart: no value for refused, an empty vector
  // when no video passes.
  if (need_cache) {
    std::vector<std::string> keys;
    if (out)
      for (const services::ListedVideo& v : *out) keys.push_back(v.video_key);
    set_seen_list(std::move(keys));
  }
  return out;
}

bool CinemaLogic::is_video_cooldown_ready(std::string_view video_key) {
  if (video_key.empty()) return false;
  host::CinemaServices& cinema = layer_.host().cinema_services();
  host::CinemaConfig* config = cinema.cinema_config();
  const auto* list = config ? config->get_video_list() : nullptr;
  if (!list) return false;
  auto it = std::find_if(list->begin(), list->end(),
                         [&](const host::CinemaVideoEntry& e) { return e.key == video_key; });
  if (it == list->end() || !it->video) return false;
  host::CinemaInfo* info = cinema.cinema_info();
  if (!info || !met(it->video->requires_record())) return false;
  script::TableRef watch = info->get_video(video_key);
  // A video never watched is ready whatever its cooldown, even 0; after the first watch a cooldown
  // of 0 or less bars it for good.
  if (!watch) return true;
  // A cooldown that is no number never passes; neither does a watch record
  // without its time.
  const std::optional<double> cooldown = it->video->cooldown().as_number();
  if (!cooldown || *cooldown <= 0) return false;
  const std::optional<double> watched_at = watch->get_number("watched_at");
  if (!watched_at) return false;
  // The comparison is strict: watched at 1000 with a cooldown of 100, the video is not ready at
  // 1100 but is at 1101.
  return *watched_at + *cooldown < layer_.host().native().get_server_time_sec();
}

void CinemaLogic::show_cinema_announce_dlg() {
  host::Framework& fw = layer_.host().framework();
  script::TableRef info = fw.object_factory().get_object_info_by_type_name("garrow");
  if (!info) {
    layer_.print(std::string(kPrefix) + "no object info for garrow");
    return;
  }
  std::string model = info->get_string("model_path").value_or("");
  std::string text = fw.strings().load("*MoraCinemaWatchDlg", "Watch videos!");
  // Handles of finished announcements are dropped here, so the vector does not grow with each
  // call.
  std::erase_if(announcements_, [](const script::ThreadHandle& h) { return h.done(); });
  announcements_.push_back(
      layer_.host().scripting_server().start_thread(announce(std::move(text), std::move(model))));
}

// The texts are taken by value because the coroutine outlives its caller's variables while it
// waits for the tap.
script::Task<> CinemaLogic::announce(std::string text, std::string model) {
  const std::shared_ptr<services::Tutorial> tutorial = layer_.game().tutorial;
  if (!tutorial) {
    layer_.print(std::string(kPrefix) + "no tutorial for the announcement");
    co_return;
  }
  std::shared_ptr<services::SystemDialog> bubble =
      tutorial->show_system_dialog(nullptr, text, std::string_view(model), true, false);
  if (!bubble) co_return;
  co_await bubble->wait_for_click();
  // The bubble may have gone without a tap (the tutorial cleared its
  // overlay): then nothing is restored.
  const std::shared_ptr<host::Widget> widget = bubble->widget();
  if (!widget || !widget->is_attached()) {
    layer_.print(std::string(kPrefix) + "announcement closed without a tap");
    co_return;
  }
  bubble->destroy();
  restore_cinema();
}

void CinemaLogic::restore_cinema() {
  std::vector<std::shared_ptr<host::RestoreSite>> sites =
      layer_.host().cinema_services().get_restore_sites("cinema_buildsite");
  if (sites.empty() || !sites.front()) {
    layer_.host().log().errlog("no cinema buildsite object found on the field");
    return;
  }
  sites.front()->make_restore_tap();
}

void register_cinema_logic(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("cinema_logic", [&layer](script::ModuleLoad& load) {
    auto logic = layer.adopt(std::make_shared<CinemaLogic>(layer));
    // The script function holds the logic weakly, so it does not keep it alive; once the logic is
    // gone the call does nothing.
    std::weak_ptr<CinemaLogic> weak = logic;
    load.env.set("restore_cinema", script::Value(script::Function([weak](script::Args) {
                   if (auto l = weak.lock()) l->restore_cinema();
                   return script::Value();
                 })));
    return script::Value(script::ObjectRef(logic));
  });
}

}  // namespace moravale::shop
