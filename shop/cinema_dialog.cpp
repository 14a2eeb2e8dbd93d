/*
 * Lists reward videos in a spinboard, plays the one that is tapped and reports a finished one to
 * the server for its reward. The board asks its cell delegate for cells, which the dialog builds
 * from its filtered list. A tap prepares a hidden question dialog and starts the player, whose
 * delegate leads either to the report or to showing that question. The report's answer flies the
 * reward and refreshes the list. Delegates and command callbacks hold the dialog weakly, since
 * both can be called after it has closed, while reward claims are shared so that they can outlast
 * it.
 */
#include "shop/cinema_dialog.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/layer.h"
#include "core/services/reward_videos.h"
#include "host/host.h"
#include "shop/reward_claim.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::shop {
namespace {

using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[ui_cinema] ";
constexpr std::string_view kCommand = "tolv_cinema_video_completed_command";

// Script lists count from 1. A null list has length 0 here and so gives false, and entries that
// are not tables are skipped.
bool has_gold(const TableRef& rewards) {
  for (std::int64_t i = 1, n = rewards ? rewards->length() : 0; i <= n; ++i) {
    TableRef e = rewards->get(i).as_table();
    if (e && e->get_string("type_name") == "gold") return true;
  }
  return false;
}

// A null video, a missing field and an empty text all count as no text, so callers need no null
// check of their own.
bool has_text(const std::shared_ptr<host::CinemaVideo>& video, std::string_view field) {
  const std::optional<std::string> t = video ? video->text(field) : std::nullopt;
  return t && !t->empty();
}

// Declared early because both delegates below refer to it. Their methods that call into the dialog
// are defined after the class, where the type is complete.
class CinemaDialog;

// The spinboard's cells: one per listed video.
class CinemaCells final : public host::CellDelegate {
 public:
  // Both references are weak, so the delegate keeps neither the dialog nor the board alive. Once
  // the dialog is gone the count is 0, and create_cell gives null if either is gone or no owner
  // was set.
  explicit CinemaCells(std::weak_ptr<CinemaDialog> dialog) : dialog_(std::move(dialog)) {}
  void set_owner(const WidgetRef& owner) override { owner_ = owner; }
  int get_cell_count() override;
  WidgetRef create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<CinemaDialog> dialog_;
  std::weak_ptr<host::Widget> owner_;
};

// What the video player reports, passed on while the dialog lives.
class PlayerDelegate final : public host::VideoPlayerDelegate {
 public:
  // The layer is held by reference because late reports are logged through it when the dialog no
  // longer exists, so it must outlive the delegate. The key is a copy, as the dialog's list may be
  // rebuilt during playback.
  PlayerDelegate(core::Layer& layer, std::weak_ptr<CinemaDialog> dialog, std::string key)
      : layer_(layer), dialog_(std::move(dialog)), key_(std::move(key)) {}
  void on_video_played() override;
  void on_close_before_played() override;
  void on_close_while_playing() override;

 private:
  std::shared_ptr<CinemaDialog> alive(std::string_view what);
  core::Layer& layer_;
  std::weak_ptr<CinemaDialog> dialog_;
  std::string key_;
};

class CinemaDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &CinemaDialog::on_init_dialog);
    bind("close_video", &CinemaDialog::close_video);
    bind("continue_watch", &CinemaDialog::continue_watch);
  }

  const std::vector<services::ListedVideo>& videos() const { return videos_; }
  // This object can still be referenced after its host dialog has gone, so holding a pointer to it
  // does not prove that the dialog is open.
  bool is_open() const { return dialog() != nullptr; }

  WidgetRef create_cell(const WidgetRef& owner, int index, const host::Rect& rect) {
    host::Framework& fw = layer().host().framework();
    WidgetRef cell = owner->create_child(rect);
    if (!cell) return nullptr;
    fw.json_ui_manager().build_from_resource("ui_cinema_cell", cell);
    // The index makes the tags of the cells distinct: a tag "cell" becomes "cell_0" for the first
    // video.
    cell->set("tag", Value(cell->tag().value_or("") + "_" + std::to_string(index)));
    // An index outside the list still returns the built cell, just without content. The test for a
    // negative index must come before the cast to an unsigned type.
    if (index < 0 || static_cast<std::size_t>(index) >= videos_.size()) return cell;
    const services::ListedVideo& v = videos_[static_cast<std::size_t>(index)];
    ui::UiUtils& u = utils();
    u.set_caption("video_title_label", Value(v.video_info->text("video_title").value_or("")), cell);
    u.show("new_icon", v.is_new, cell);
    if (WidgetRef watch = u.find_el("watch_button", cell)) {
      // The action keeps a copy of the key and not the reference v, because update_videos_data()
      // replaces the elements of the list. The tap looks the video up again.
      const std::string key = v.video_key;
      watch->set("action", Value(weak_action<CinemaDialog>(
                               [key](CinemaDialog& self) { self.watch_button_action(key); })));
    }
    if (WidgetRef preview = u.find_el("preview_image", cell)) {
      preview->set("texture_name", Value(v.video_info->text("video_file_name").value_or("")));
      preview->set_ready_progress_as_indicator();
    }
    set_reward_text(v, cell);
    return cell;
  }

  void on_player_end(const std::string& key) { on_watch_video_end(key); }
  void on_player_left(std::string_view message, std::string_view second_button) {
    watching_now_ = false;
    show_message(message, second_button);
  }

 private:
  host::Host& h() { return layer().host(); }
  ui::UiUtils& utils() { return ui::ui_utils_of(layer()); }
  std::string load(std::string_view key, std::string_view def) {
    return h().framework().strings().load(key, def);
  }
  void log(std::string_view message) { layer().print(std::string(kPrefix) + std::string(message)); }
  services::RewardVideos* logic() { return layer().game().cinema_logic.get(); }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_cinema");
    // The dialog's end leaves the reports under way to their answers.
    std::shared_ptr<RewardClaims> claims = claims_;
    // The callback holds the claims and not the dialog object, so end() can run even when that
    // object is already destroyed.
    d->destroy_callback(script::Function([claims](script::Args) {
      claims->end();
      return Value();
    }));
    d->set("caption", Value(load("*MoraCinemaTitle", "CINEMA")));
    // The list must be filled before the board gets its delegate and is created, since the cell
    // count and the cells are read from it.
    update_videos_data();
    if (WidgetRef board = utils().find_el("cinema_spinboard", d)) {
      board->set_delegate(std::make_shared<CinemaCells>(
          std::static_pointer_cast<CinemaDialog>(shared_from_this())));
      board->on_create();
      board->set_active_page(0);
    }
  }

  void update_videos_data() {
    // Cleared first, so a missing service or an absent answer leaves an empty list and not the
    // previous one.
    videos_.clear();
    services::RewardVideos* l = logic();
    if (!l) {
      log("no cinema_logic");
      return;
    }
    if (auto listed = l->get_available_videos(true)) videos_ = std::move(*listed);
    // A null video_info fails this test too, so every entry that stays has one. The cell and
    // reward code dereferences it without a check on the strength of this.
    std::erase_if(videos_, [](const services::ListedVideo& v) {
      return !has_text(v.video_info, "video_file_name") || !has_text(v.video_info, "preview_url");
    });
    // New videos move to the front and both groups keep their order: A, B new, C, D new becomes B,
    // D, A, C.
    std::stable_partition(videos_.begin(), videos_.end(),
                          [](const services::ListedVideo& v) { return v.is_new; });
  }

  // A video without a reward list gets an empty caption and its badges are left as built.
  // Otherwise exactly one of reward_bg and viewed is shown. The viewed badge also covers a list
  // without gold and a missing service, not just a running cooldown.
  void set_reward_text(const services::ListedVideo& v, const WidgetRef& cell) {
    ui::UiUtils& u = utils();
    TableRef rewards = v.video_info->get_rewards();
    if (!rewards) {
      u.set_caption("reward_label", "", cell);
      return;
    }
    services::RewardVideos* l = logic();
    if (has_gold(rewards) && l && l->is_video_cooldown_ready(v.video_key)) {
      TableRef first = rewards->get(1).as_table();
      const Value amount = first ? first->get("min_quantity") : Value();
      u.set_caption("reward_label", amount.to_text() + " {mb_icon}", cell);
      u.show("reward_bg", true, cell);
      u.show("viewed", false, cell);
    } else {
      u.show("reward_bg", false, cell);
      u.show("viewed", true, cell);
    }
  }

  // The pointer leads into videos_, so it must not be kept across update_videos_data(). Null means
  // that the key is not listed.
  const services::ListedVideo* find_video(std::string_view key) const {
    auto it = std::find_if(videos_.begin(), videos_.end(),
                           [&](const services::ListedVideo& v) { return v.video_key == key; });
    return it == videos_.end() ? nullptr : &*it;
  }

  void watch_button_action(const std::string& key) {
    if (watching_now_) return;
    // An unlisted key starts nothing, so it leaves no question dialog behind.
    const services::ListedVideo* video = find_video(key);
    if (!video) {
      log("no listed video " + key);
      return;
    }
    // The question is made before playback so that an interruption only has to reveal it.
    create_and_hide_error_dlg();
    host::VideoPlayer* player = h().cinema_services().video_player();
    if (!player) {
      // Without a player this takes the same path as a finished video, which also ends the
      // question dialog just made.
      on_watch_video_end(key);
      return;
    }
    const std::string url = video->video_info->text("video_url").value_or("");
    // Set before the call, so that a player reporting back from inside play_video() clears the
    // flag and does not have its change overwritten.
    watching_now_ = true;
    player->play_video(
        url, std::make_shared<PlayerDelegate>(
                 layer(), std::static_pointer_cast<CinemaDialog>(shared_from_this()), key));
  }

  void on_watch_video_end(const std::string& key) {
    watching_now_ = false;
    // The question was prepared for an interruption that never came. It is ended here, or it would
    // remain as an invisible modal dialog.
    if (auto q = error_dlg_.lock()) q->end_dialog();
    error_dlg_.reset();
    services::RewardVideos* l = logic();
    if (l && l->is_video_cooldown_ready(key)) send_watch_command(key);
  }

  void create_and_hide_error_dlg() {
    // At most one question is tracked, so the previous one is ended before its reference is lost.
    if (auto old = error_dlg_.lock()) old->end_dialog();
    error_dlg_.reset();
    host::Framework& fw = h().framework();
    std::shared_ptr<host::Dialog> q =
        h().cclasses().create_scriptable_dialog(fw.windows().desktop(), "ui_yes_no_dlg.lua");
    if (!q) {
      log("cannot create ui_yes_no_dlg");
      return;
    }
    script::Env& e = q->scripting_object();
    e.set("btn1_ok_type", Value(false));
    e.set("btn2_ok_type", Value(true));
    // The first button and the close button both close the video, and the second one resumes it.
    e.set("btn1_callback", Value(weak_action(&CinemaDialog::close_video)));
    e.set("btn2_callback", Value(weak_action(&CinemaDialog::continue_watch)));
    e.set("close_button_callback", Value(weak_action(&CinemaDialog::close_video)));
    q->do_modal();
    // The rectangle must be saved before the dialog is stretched over the top desktop, since
    // show_message() uses it to restore the normal size.
    error_rect_ = q->rect();
    if (WidgetRef top = fw.windows().top_desktop())
      if (auto r = top->rect()) q->set_rect(*r);
    q->set("visible", Value(false));
    // Held weakly, so a question that has ended elsewhere is seen as gone by the next lock().
    error_dlg_ = q;
  }

  void show_message(std::string_view message, std::string_view second_button) {
    auto q = error_dlg_.lock();
    // With no question to show, the user could not answer, so the video is closed at once.
    if (!q) {
      close_video();
      return;
    }
    ui::UiUtils& u = utils();
    // Message and button arrive as string keys. The key is also the default, so a missing
    // translation shows the key itself and not a blank.
    u.set_caption("text_without_spinboard", load(message, message), q);
    u.set_caption("btn_yes_text", load("*MoraVideoClose", "*MoraVideoClose"), q);
    u.set_caption("btn_no_text", load(second_button, second_button), q);
    if (error_rect_) q->set_rect(*error_rect_);
    q->set("visible", Value(true));
  }

  void close_video() {
    if (host::VideoPlayer* player = h().cinema_services().video_player()) player->close_video();
  }

  void continue_watch() {
    if (host::VideoPlayer* player = h().cinema_services().video_player()) player->continue_video();
    // The answered question is replaced by a new hidden one, ready for the next interruption of
    // the same video.
    create_and_hide_error_dlg();
  }

  // One report per video at a time: a player that reports the end twice
  // earns one reward.
  void send_watch_command(const std::string& key) {
    const services::ListedVideo* video = find_video(key);
    // A video that has left the list or whose report is still unanswered sends nothing.
    if (!video || reporting_.contains(key)) return;
    TableRef rewards = video->video_info->get_rewards();
    Value args[] = {Value(key), Value(h().native().room_id())};
    std::shared_ptr<host::Command> command = h().cclasses().new_command(kCommand, args);
    if (!command) {
      log("unknown command class " + std::string(kCommand));
      return;
    }
    // The claim is added to the shared set so that the end of the dialog reaches it, and the
    // callbacks below hold it as well, so it lives until the answer.
    RewardClaimRef claim = claims_->add(RewardClaim::register_list(h(), rewards));
    claim->await_answer();
    // Marked only once the command exists. Marking earlier would block the video for good if
    // creation failed, as no callback would remove the key.
    reporting_.insert(key);
    std::weak_ptr<CinemaDialog> weak = std::static_pointer_cast<CinemaDialog>(shared_from_this());
    // The completion may need to log after the dialog is gone, so it takes the layer directly. The
    // layer must outlive the command.
    core::Layer* l = &layer();
    command->append_complete_callback(script::Function([weak, claim, key, l](script::Args) {
      auto self = weak.lock();
      auto d = self ? self->dialog() : nullptr;
      if (!d) {
        // The server has recorded the watch and granted the reward.
        l->print(std::string(kPrefix) + "report of " + key + " after the dialog closed");
        claim->fly_from_screen_centre(0);
        return Value();
      }
      // Released before the refresh, so the key is free again when the new list is shown.
      self->reporting_.erase(key);
      const host::Rect r = host::rect_of(d->get("screen_rect")).value_or(host::Rect{});
      claim->fly(r.center(), 0);
      self->update_dialog();
      return Value();
    }));
    command->append_error_callback(script::Function([weak, claim, key](script::Args) {
      // A failed report pays nothing, and freeing the key lets a later viewing of the same video
      // be reported.
      claim->cancel();
      if (auto self = weak.lock()) self->reporting_.erase(key);
      return Value();
    }));
    // Scheduled last, when both callbacks are attached, so that no answer can arrive without a
    // handler.
    h().framework().cmd_processor().schedule(command, 0);
  }

  void update_dialog() {
    auto d = dialog();
    if (!d) return;
    services::RewardVideos* l = logic();
    // A missing service ends the dialog just as an empty list does. The local d keeps the dialog
    // object valid for the lines below.
    if (!l || l->get_available_videos_amount() <= 0) d->end_dialog();
    // The board reads its cells from this list, so it has to be rebuilt before update_content().
    update_videos_data();
    if (WidgetRef board = utils().find_el("cinema_spinboard", d)) board->update_content();
  }

  // Position in this list is the cell index, so the two must change together.
  std::vector<services::ListedVideo> videos_;
  // True from the start of playback until the player reports an end or an interruption. Taps on
  // watch buttons are ignored meanwhile.
  bool watching_now_ = false;
  std::weak_ptr<host::Dialog> error_dlg_;
  std::optional<host::Rect> error_rect_;
  // Keys of videos whose report has no answer yet.
  std::set<std::string> reporting_;
  std::shared_ptr<RewardClaims> claims_ = std::make_shared<RewardClaims>();
};

int CinemaCells::get_cell_count() {
  auto d = dialog_.lock();
  return d ? static_cast<int>(d->videos().size()) : 0;
}

WidgetRef CinemaCells::create_cell(int index, const host::Rect& rect) {
  auto d = dialog_.lock();
  auto owner = owner_.lock();
  return d && owner ? d->create_cell(owner, index, rect) : nullptr;
}

// Requires both the object and its open host dialog. A late report is logged, for example as
// "[ui_cinema] on_video_played after the dialog closed", and then dropped, so it sends no watch
// command.
std::shared_ptr<CinemaDialog> PlayerDelegate::alive(std::string_view what) {
  auto d = dialog_.lock();
  if (d && d->is_open()) return d;
  layer_.print(std::string(kPrefix) + std::string(what) + " after the dialog closed");
  return nullptr;
}

void PlayerDelegate::on_video_played() {
  if (auto d = alive("on_video_played")) d->on_player_end(key_);
}

// This and the next handler differ only in the question's text and its second button. Both end the
// watching state and reveal the prepared dialog.
void PlayerDelegate::on_close_before_played() {
  if (auto d = alive("on_close_before_played"))
    d->on_player_left("*VideoCloseConf", "*MoraVideoContinue");
}

void PlayerDelegate::on_close_while_playing() {
  if (auto d = alive("on_close_while_playing"))
    d->on_player_left("*NAM_AlertBody", "*MoraVideoCloseContinue");
}

}  // namespace

void register_cinema_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<CinemaDialog>(table, layer, "ui_cinema");
}

}  // namespace moravale::shop
