/*
 * Runs the newspaper dialog: it takes the ads from a kept copy or from the server, puts the offer
 * of the day before them and sells that offer. The table starts with placeholder cells. Taking a
 * list only sets need_to_update_, and the next on_timer() rebuilds the cells. Command callbacks
 * hold the dialog weakly, because a command can finish after the dialog has ended. While a
 * purchase runs, need_await_command_end_ blocks a second one and makes close_dlg() wait for the
 * tick after its end.
 */
#include "market/newspaper_dialog.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/game.h"
#include "core/host_number.h"
#include "core/layer.h"
#include "core/services/friends.h"
#include "host/commands.h"
#include "host/market.h"
#include "host/npc_orders.h"
#include "host/script/error.h"
#include "host/shed_framework.h"
#include "market/market_log.h"
#include "market/newspaper_ads.h"
#include "market/offer_of_day.h"
#include "ui/dialog_module.h"
#include "ui/progress_format.h"
#include "ui/ui_utils.h"

namespace moravale::market {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;
using Entry = std::variant<NewspaperAd, MaterialOffer>;

constexpr std::string_view kPrefix = "[ui_mailbox_dlg] ";
constexpr std::string_view kLayout = "ui_mailbox_dlg";
constexpr std::string_view kStubLayout = "newspaper_waiting_container";
constexpr std::string_view kAdLayout = "adv_cell";
constexpr std::string_view kOfferLayout = "newspaper_offer_container";
constexpr std::string_view kAdsCommand = "tolv_newspaper_get_ads_command";
constexpr std::string_view kScriptableCommand = "kel_scriptable_command";
constexpr std::string_view kRefreshCommand = "promo_refresh_sale_order";
constexpr std::string_view kBuyCommand = "tolv_promo_materials_buy";
constexpr std::string_view kSection = "newspaper";
constexpr std::string_view kTutorialStage = "tutorial_quest67";
// The player's level from which the newspaper opens.
constexpr double kMinLevel = 3;
// The cells shown before a list has been taken.
constexpr int kStubCells = 8;
// Seconds the refresh button stays hidden after a press.
constexpr double kRefreshLock = 20;
// `vexa_dialog_button_type` close: the frame shows a close button.
constexpr double kCloseButtonType = 1;

// `text` with its first "%s" replaced by `value`.
std::string with_text(std::string text, std::string_view value) {
  // Only the first placeholder is replaced, and a text without one is returned unchanged.
  if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

class NewspaperDialog;

// The cells of "table": each call goes to the dialog while it lives.
class NewspaperCells final : public host::CellDelegate {
 public:
  explicit NewspaperCells(std::weak_ptr<NewspaperDialog> dialog) : dialog_(std::move(dialog)) {}
  void set_owner(const std::shared_ptr<host::Widget>& owner) override { table_ = owner; }
  int get_cell_count() override;
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<NewspaperDialog> dialog_;
  // Held weakly, since the table is given this delegate and a strong pointer back could keep both
  // alive.
  std::weak_ptr<host::Widget> table_;
};

class NewspaperDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    // Supplies the friend directory that on_init_dialog() looks up in this environment.
    layer().load_script("users.lua", env());
    bind("get_dialog_init_arg", &NewspaperDialog::get_dialog_init_arg);
    bind("on_init_dialog", &NewspaperDialog::on_init_dialog);
    bind("on_timer", &NewspaperDialog::on_timer);
    bind("on_refresh_button_action", &NewspaperDialog::on_refresh_button_action);
    bind("on_close_button_action", &NewspaperDialog::on_close_button_action);
    bind("end_dialog", &NewspaperDialog::end_dialog);
  }

  int get_cell_count() {
    if (!ads_info_) return kStubCells;
    const int n = static_cast<int>(ads_info_->size());
    // Rounded up to an even number: 5 entries give 6 cells, and create_cell() leaves the sixth
    // empty. A list that was taken but is empty gives 0 cells, not the placeholders.
    return n + n % 2;
  }

  WidgetRef create_cell(const WidgetRef& table, int index, const host::Rect& rect) {
    if (!table || !find("table")) return nullptr;
    WidgetRef cell = table->create_child(rect);
    if (!cell) return nullptr;
    const std::size_t position = static_cast<std::size_t>(index) + 1;
    cells_[position] = cell;
    host::JsonUiManager& ui = layer().host().framework().json_ui_manager();
    // Placeholders stand in until the first tick after a list was taken, and again while a new
    // offer is awaited, even though the ads may already be there.
    if (is_just_opened_ || !ads_info_ || wait_material_offer_update_) {
      ui.build_from_resource(kStubLayout, cell);
      return cell;
    }
    // The filler cell of an odd list: it is returned without content, so that the table still gets
    // a widget.
    if (index < 0 || position > ads_info_->size()) return cell;
    const Entry& entry = (*ads_info_)[position - 1];
    if (const auto* offer = std::get_if<MaterialOffer>(&entry)) {
      create_material_promotion(cell, *offer);
      return cell;
    }
    ui.build_from_resource(kAdLayout, cell);
    // Tags count from 1, so index 0 becomes "adv_cell_1".
    cell->set("tag", Value(std::string(kAdLayout) + "_" + std::to_string(position)));
    fill_ad_cell(cell, std::get<NewspaperAd>(entry));
    return cell;
  }

 private:
  host::Framework& fw() { return layer().host().framework(); }
  host::ShedFramework& shed() { return layer().host().shed_framework(); }
  host::MarketServices& services() { return layer().host().market_services(); }
  host::Preferences& prefs() { return fw().preferences(); }
  WidgetRef find(std::string_view tag) const {
    auto d = dialog();
    return d ? d->find_child(tag, true, false) : nullptr;
  }
  std::string load(std::string_view key, std::string_view default_text) {
    return fw().strings().load(key, default_text);
  }
  double now() { return layer().host().native().get_server_time_msec() / 1000; }
  // A time in whole seconds as the preferences keep it; one that is no number
  // an int holds is logged and kept as 0, a missing time.
  int whole_seconds(double t, std::string_view name) {
    return core::checked_integer_or(layer().host().log(), t,
                                    {kPrefix, name, core::kIntRange, core::Fraction::kTruncate}, 0);
  }
  // The dialog is there and has not ended.
  bool is_dlg_valid() const { return !ended_ && dialog() != nullptr; }
  // Prefers the position on screen and falls back to the widget's own rectangle. Nothing means
  // there is no place to point at: tooltips then use the default point, and purchase_completed()
  // leaves out its animation.
  static std::optional<host::Point> centre_of(const WidgetRef& w) {
    if (!w) return std::nullopt;
    auto r = host::rect_of(w->get("screen_rect"));
    if (!r) r = w->rect();
    return r ? std::optional<host::Point>(r->center()) : std::nullopt;
  }

  // --- Set-up -------------------------------------------------------------

  Value get_dialog_init_arg(script::Args) {
    auto t = script::Table::make();
    t->set("right_button", Value(kCloseButtonType));
    return Value(t);
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    if (auto users = services::friend_directory_of(env())) users->cache_friends();
    if (layer().host().native().level() < kMinLevel) {
      if (ui::UiUtils* ui = layer().ui_utils()) {
        ui->show_message_box(ui::format_progress_text(
            load("*TolvMailboxNotAvailable", "Mailbox is available on %d level"), kMinLevel));
      }
      // Returns before anything is set up. dlg_active_ stays false, so a later close_dlg() does
      // nothing.
      d->delay_destroy_dialog();
      return;
    }
    const std::string user(layer().host().native().user_id());
    // Each key ends in the user id, so players who share a device keep separate copies and refresh
    // locks.
    dump_key_ = "dump_" + user;
    dump_time_key_ = "dump_time_" + user;
    next_update_key_ = "next_update_" + user;
    manual_key_ = "last_manual_update_" + user;
    promo_key_ = "last_material_promo_created_at_" + user;
    // Read back from the preferences, so that closing and reopening the newspaper does not lift
    // the refresh lock.
    last_manual_update_ = prefs().get_int(kSection, manual_key_, 0);

    d->set("caption", Value(load("*moraMailboxTitel", "Items that you can buy")));
    d->play_sound("mail_paper");
    d->load_content(kLayout);
    refresh_button_ = find("refresh_button");
    refresh_label_ = find("refresh_timer_label");
    refresh_icon_ = find("refresh_timer_icon");
    if (WidgetRef button = refresh_button_.lock()) {
      button->set("action", Value(call_later("on_refresh_button_action")));
    }

    WidgetRef table = find("table");
    // The popup that a press on an ad opened is hidden when the table cancels it or the touch ends
    // on the table.
    const Value hide(
        weak_action<NewspaperDialog>([](NewspaperDialog& n) { n.fw().dialogs().hide_popup(); }));
    if (table) {
      table->set_delegate(cells());
      table->set("set_cancel_popup_callback", hide);
      table->set("set_touch_up_callback", hide);
      table->on_create();
    }
    // Must be set before init_ads(), which may take a kept copy at once. Cells made from here on
    // are still placeholders until on_timer() clears the flag.
    is_just_opened_ = true;
    init_ads();
    // init_ads() may have changed the number of cells: a kept copy with 5 ads needs 6 cells, not
    // the 8 placeholders.
    if (table) {
      table->set_delegate(cells());
      auto fades = script::Table::make();
      fades->push(Value(0));
      fades->push(Value(0));
      table->set("set_fades", Value(fades));
      table->on_create();
      if (fw().is_tutorial_mode()) table->update_content();
    }
    // This button ends the dialog directly and does not go through close_dlg(), so it does not
    // wait for a running purchase. purchase_completed() therefore has to cope with a dialog that
    // has gone.
    d->set("close_button_action", Value(weak_action<NewspaperDialog>([](NewspaperDialog& n) {
             n.fw().fire_quest_event("tutorial:close_mailbox", 1);
             if (auto dlg = n.dialog()) dlg->end_dialog();
           })));
    // Set at the very end: until then close_dlg() does nothing.
    dlg_active_ = true;
  }

  std::shared_ptr<host::CellDelegate> cells() {
    return std::make_shared<NewspaperCells>(
        std::static_pointer_cast<NewspaperDialog>(shared_from_this()));
  }

  // --- The kept copy or the server ------------------------------------------

  void init_ads() {
    // Stays empty when nothing was kept or when the kept text fails to parse or to pass the check;
    // the server is then asked.
    std::optional<NewspaperAnswer> copy;
    const std::string dump = prefs().get_string(kSection, dump_key_, "");
    if (!dump.empty()) {
      if (auto parsed = layer().host().json().decode(dump)) {
        copy = check_valid_newspaper_data(layer(), *parsed);
      } else {
        layer().host().log().devlog("ads_data parse ERROR: not valid JSON, string: " + dump);
      }
    }
    const double t = now();
    const double next = prefs().get_int(kSection, next_update_key_, -1);
    const double stored = prefs().get_int(kSection, dump_time_key_, -1);
    // The copy serves from the time it was stored until just before the next update. Stored at
    // 1000 with the next update at 1600, it is used at 1599 and fetched again at 1600. At 900 it
    // is fetched too, since the copy would come from the future. A missing update time reads as -1
    // and counts as past.
    if (!copy || stored > t || t >= next) {
      get_ads();
      return;
    }
    // The fingerprint comes first, because set_ads_info() takes the answer over and sorts it; the
    // text thus follows the server's order.
    write_fingerprint(*copy);
    if (set_ads_info(std::move(*copy))) prepare_data_for_book();
  }

  void get_ads() {
    host::Host& h = layer().host();
    const Value args[] = {Value(h.native().room_id())};
    auto command = h.cclasses().new_command(kAdsCommand, args);
    // A missing command class raises a script error here, whereas the offer's refresh only logs it
    // and leaves the ads as they are.
    if (!command) throw script::ScriptError("not found command class " + std::string(kAdsCommand));
    core::Layer& l = layer();
    std::weak_ptr<NewspaperDialog> weak =
        std::static_pointer_cast<NewspaperDialog>(shared_from_this());
    // The layer is captured by reference for the warning below, so it must outlive the command.
    command->append_complete_callback(script::Function([weak, &l](script::Args) {
      auto self = weak.lock();
      // The object may still exist although its dialog has ended, so both are checked.
      if (!self || !self->is_dlg_valid()) {
        l.print("Warning! Invalid ui_mailbox_dlg dialog");
        return Value();
      }
      self->on_success_get_ads();
      return Value();
    }));
    command->append_error_callback(weak_action(&NewspaperDialog::on_error_get_ads));
    h.framework().cmd_processor().schedule(command, 0);
  }

  void on_success_get_ads() {
    // The command passes no answer to its callback; the responses are fetched from the shed
    // framework.
    std::optional<NewspaperAnswer> answer =
        check_valid_newspaper_data(layer(), shed().get_responses_for_newspaper());
    // A refused answer changes nothing: the cells shown and the kept copy stay as they were.
    if (!answer) return;
    // Without a next update time there is no telling when a copy expires, so the ads are shown but
    // not kept. The three values belong together, as init_ads() reads all of them.
    if (answer->next_update_time) {
      prefs().set_int(kSection, next_update_key_,
                      whole_seconds(*answer->next_update_time, "next_update_time"));
      prefs().set_int(kSection, dump_time_key_, whole_seconds(now(), "server time"));
      // The raw text is kept, and init_ads() decodes and checks it again like a new answer.
      prefs().set_string(kSection, dump_key_, shed().get_text_responses_for_newspaper());
    } else {
      layer().print(std::string(kPrefix) + "next_update_time is no number: the answer is not kept");
    }
    write_fingerprint(*answer);
    if (set_ads_info(std::move(*answer))) prepare_data_for_book();
  }

  void on_error_get_ads() {
    host::Host& h = layer().host();
    // In the tutorial the newspaper stays open and the message box offers a retry through
    // get_ads(). Outside it, the player gets a message and the newspaper closes.
    if (h.framework().is_tutorial_mode()) {
      h.native().statistics().send_statistics_tutorial_connection_off(kTutorialStage,
                                                                      "try_to_open_magazine");
      if (ui::UiUtils* ui = layer().ui_utils()) {
        auto callbacks = script::Table::make();
        callbacks->set("on_retry", Value(weak_action(&NewspaperDialog::get_ads)));
        ui->show_need_internet_message_box(std::string(kTutorialStage), true, callbacks);
      }
      return;
    }
    services().statistics().send_statistics_connection_error("newspaper");
    // The statistics above are sent even for a dialog that has ended; the message and the closing
    // need one that is open.
    if (!is_dlg_valid()) return;
    if (ui::UiUtils* ui = layer().ui_utils()) {
      auto record = script::Table::make();
      record->set("dlg_title", Value(""));
      record->set("dlg_text",
                  Value(load("*MoraNewsPaperConnectionError", "Internet connection required")));
      record->set("btn1_text", Value(load("*TolvOk", "Ok")));
      record->set("btn2_text", Value(""));
      record->set("btn1_ok_type", Value(true));
      ui->show_message_box_ext(*record);
    }
    close_dlg();
  }

  void write_fingerprint(const NewspaperAnswer& answer) {
    const std::uint32_t crc = shed().crc32utils().crc32string(ads_fingerprint_text(answer.ads));
    prefs().set_string("settings", "newspaper_ads_hash", std::to_string(crc));
    // The only commit while an answer is taken over, so it comes after on_success_get_ads() has
    // set the keys of the copy.
    prefs().commit_changes();
  }

  // Takes the answer's ads, ordered; false when it is no list of the
  // newspaper's ads.
  bool set_ads_info(NewspaperAnswer answer) {
    // On a refusal ads_info_ keeps the list it had, and the caller asks for no redraw.
    if (answer.name != "newspaper_ads") {
      layer().print(std::string(kPrefix) + "the answer is not \"newspaper_ads\"");
      return false;
    }
    // Sorted before the entries are wrapped, so the offer, which add_promotions() puts in front
    // later, takes no part in it.
    sort_ads_info(answer.ads);
    std::vector<Entry> entries;
    entries.reserve(answer.ads.size() + 1);
    for (NewspaperAd& ad : answer.ads) entries.emplace_back(std::move(ad));
    ads_info_ = std::move(entries);
    return true;
  }

  void prepare_data_for_book() {
    // After one failed refresh no offer is added again while this dialog lives, since
    // add_promotions() would only meet the expired one. The ads are still shown.
    if (!material_offer_update_failed_) add_promotions();
    need_to_update_ = true;
  }

  // --- Ad cells ---------------------------------------------------------------

  void fill_ad_cell(const WidgetRef& cell, const NewspaperAd& ad) {
    if (!cell || !cell->is_attached() || !ads_info_) return;
    // An entry that is no ad keeps its cell, only hidden, so the cells after it do not move up.
    if (!ad.is_ad()) {
      cell->set("visible", Value(false));
      return;
    }
    if (ad.data) show_advertiser(cell, ad);
    // Kept in the game object, not in this dialog, so the check marks survive closing it. The set
    // does not exist before the first visit.
    const auto& seen = layer().game().selected_item_ids;
    if (WidgetRef check = cell->find_child("check", true, false)) {
      check->set("visible", Value(seen && seen->contains(*ad.id)));
    }
    script::TableRef info = services().get_object_info_by_type_id(ad.item_id);
    if (WidgetRef image = cell->find_child("item_image", true, false)) {
      if (auto path = info ? info->get_string("shop_image_path") : std::nullopt) {
        image->set("texture_name", Value(*path));
      }
      image->set_ready_progress_as_indicator();
    }
    if (WidgetRef amount = cell->find_child("item_amount_label", true, false)) {
      amount->set("caption", Value("x" + script::number_to_text(ad.count)));
    }
    if (WidgetRef price = cell->find_child("items_price_label", true, false)) {
      price->set("caption", Value(script::number_to_text(ad.price) + " {mb_icon}"));
    }
    WidgetRef touch = cell->find_child("touch_me", true, false);
    if (!touch) return;
    // The actions below are stored in widgets of this cell. A strong pointer to the touch widget
    // inside its own action would keep it alive through itself.
    std::weak_ptr<host::Widget> weak_touch = touch;
    auto visit = weak_action<NewspaperDialog>(
        [ad, weak_touch](NewspaperDialog& n) { n.visit_market_by_user_id(ad, weak_touch.lock()); });
    if (WidgetRef img = cell->find_child("news_container_img", true, false)) {
      img->set("action", Value(visit));
    }
    // Goods the host has no info for still show count and price, and the container still opens the
    // market, but there is nothing for a popup to show.
    if (!info) return;
    touch->set("press_action",
               Value(weak_action<NewspaperDialog>([weak_touch, info](NewspaperDialog& n) {
                 if (ui::UiUtils* ui = n.layer().ui_utils())
                   ui->show_popup(weak_touch.lock(), info);
               })));
    touch->set("release_action",
               Value(weak_action<NewspaperDialog>([ad, weak_touch](NewspaperDialog& n) {
                 // A press opened the popup, so the release has to hide it before the market
                 // opens.
                 n.fw().dialogs().hide_popup();
                 n.visit_market_by_user_id(ad, weak_touch.lock());
               })));
  }

  // The advertiser's portrait and help mark from the ad's extra record; a
  // text that does not parse, or a photo that is no non-empty text, shows
  // no photo.
  void show_advertiser(const WidgetRef& cell, const NewspaperAd& ad) {
    host::Json& json = layer().host().json();
    // JSON inside JSON: the ad's text decodes to a record whose "photo" is again JSON text, and
    // the "photo" field of that inner record holds the reference for the avatar.
    auto parsed = json.decode(*ad.data);
    script::TableRef data = parsed ? parsed->as_table() : nullptr;
    if (!data) {
      layer().print(std::string(kPrefix) + "ad " + *ad.id + ": its data is no JSON record");
      return;
    }
    auto photo_text = data->get("photo").as_string();
    if (!photo_text || photo_text->empty()) return;
    auto photo_value = json.decode(*photo_text);
    script::TableRef photo = photo_value ? photo_value->as_table() : nullptr;
    if (WidgetRef mark = cell->find_child("exclamation_mark", true, false)) {
      // Only a true value shows the mark; a missing or non-boolean field hides it.
      mark->set("visible", Value(data->get("need_help").as_bool() == true));
    }
    WidgetRef avatar = cell->find_child("user_photo", true, false);
    if (!avatar || !avatar->is_attached()) return;
    avatar->set("item_id", Value(ad.user_id));
    avatar->layout_controls();
    auto reference = photo ? photo->get("photo").as_string() : std::nullopt;
    if (reference && !reference->empty()) {
      avatar->set("reset_avatar_widget", Value(std::string(*reference)));
    } else {
      layer().print(std::string(kPrefix) + "ad " + *ad.id + ": no photo");
    }
  }

  void visit_market_by_user_id(const NewspaperAd& ad, const WidgetRef& touch) {
    // In the tutorial a tap gives only a tooltip: no ad is marked as seen, no market opens and no
    // quest event is fired.
    if (fw().is_tutorial_mode()) {
      services().show_unavailable_tooltip(centre_of(touch).value_or(host::Point{}), 0, true);
      return;
    }
    auto& seen = layer().game().selected_item_ids;
    if (!seen) seen.emplace();
    // The id can be read without a check, since fill_ad_cell() sets this action only for real ads.
    seen->insert(*ad.id);
    services().show_market_dialog(ad.user_id);
    fw().fire_quest_event("tutorial:on_ad_clicked", 1);
    close_dlg();
  }

  // --- Tick, refresh, close -----------------------------------------------------

  Value on_timer(script::Args) {
    // Drives the refresh lock, the redraw and the postponed closing on every tick. If the button
    // was pressed at 1000 and it is now 1012, delta is 12, below 20, so the button stays hidden
    // and the label counts 8 seconds. A stored time of 0 means no press and no lock.
    const double delta = layer().host().native().get_server_time_sec() - last_manual_update_;
    const bool locked = last_manual_update_ > 0 && delta < kRefreshLock;
    // shown_locked_ starts without a value, so the first tick sets all three widgets whatever the
    // state.
    if (locked != shown_locked_) {
      shown_locked_ = locked;
      if (WidgetRef w = refresh_button_.lock()) w->set("visible", Value(!locked));
      if (WidgetRef w = refresh_label_.lock()) w->set("visible", Value(locked));
      if (WidgetRef w = refresh_icon_.lock()) w->set("visible", Value(locked));
    }
    if (locked) {
      // Loaded once and then reused, as this runs on each tick of the lock.
      if (!update_after_text_) update_after_text_ = load("*MoraUpdateAfter", "Update after %s");
      std::string text = with_text(*update_after_text_, fw().formats().format_time_as_flash(
                                                            kRefreshLock - delta, true, false));
      if (text != shown_lock_text_) {
        if (WidgetRef w = refresh_label_.lock()) w->set("caption", Value(text));
        shown_lock_text_ = std::move(text);
      }
    }
    if (need_to_update_) {
      need_to_update_ = false;
      // Must be cleared before update_content(), or create_cell() would build placeholders again.
      is_just_opened_ = false;
      if (WidgetRef table = find("table")) table->update_content();
    }
    // Carries out a closing that close_dlg() put off; the flag is reset so that it happens once.
    if (need_close_dialog_ && !need_await_command_end_) {
      need_close_dialog_ = false;
      if (auto d = dialog()) d->delay_destroy_dialog();
    }
    // An offer that runs out while the newspaper is open closes it; a new offer is requested only
    // when a list is being taken.
    if (is_promotion_old()) close_dlg();
    return Value();
  }

  void on_refresh_button_action() {
    // The lock starts with the press, not with the answer, so it also holds after a failed
    // request.
    last_manual_update_ = whole_seconds(now(), "server time");
    prefs().set_int(kSection, manual_key_, last_manual_update_);
    // Asks the server even when the kept copy is still valid.
    get_ads();
  }

  void on_close_button_action() {
    if (auto d = dialog()) d->play_sound("button_click");
    fw().fire_quest_event("tutorial:on_ad_clicked", 1);
    close_dlg();
  }

  void end_dialog() {
    dlg_active_ = false;
    // Callbacks may keep or find this object after its dialog ended; from here on is_dlg_valid()
    // tells them so.
    ended_ = true;
  }

  void close_dlg() {
    if (!dlg_active_) return;
    // A running purchase still needs the cell for its animation, so the closing is only noted and
    // on_timer() does it once the command has ended.
    if (need_await_command_end_) {
      need_close_dialog_ = true;
      return;
    }
    if (auto d = dialog()) d->delay_destroy_dialog();
  }

  // --- The offer of the day -------------------------------------------------------

  void add_promotions() {
    std::optional<MaterialOffer> offer =
        read_material_offer(layer(), kPrefix, shed().get_promotions());
    // An offer already bought is not shown again.
    if (!offer || offer->bought) return;
    // Must be stored before the next check, which compares this field with the server's time.
    material_offer_time_end_ = offer->offer_time_end;
    if (is_promotion_old()) {
      run_command_get_material_offer();
      return;
    }
    script::TableRef info = services().get_object_info_by_type_id(offer->item_id);
    if (!info) {
      layer().print(std::string(kPrefix) + "not found info for " +
                    script::number_to_text(offer->item_id));
      return;
    }
    // Filled in here for later steps: the type name becomes the key of the reward, and the
    // department decides which storage buy() checks.
    offer->type_name = info->get_string("type_name").value_or("");
    offer->shop_image_path = info->get_string("shop_image_path").value_or("");
    offer->shed_department = info->get_string("shed_department").value_or("");
    // The price of the whole lot: 5 items at 3 gold each make an old price of 15, from which the
    // discount is taken.
    offer->old_price = offer->count * layer().host().whale_framework().get_price_in_gold(info);
    offer->price = discounted_price(offer->old_price, offer->sale_percent);
    if (!ads_info_) {
      layer().print(std::string(kPrefix) + "error: ads_info == nil");
      return;
    }
    // The list holds one offer at most: a renewed one replaces it.
    std::erase_if(*ads_info_,
                  [](const Entry& e) { return std::holds_alternative<MaterialOffer>(e); });
    // The offer goes to the front and so fills the first cell.
    ads_info_->insert(ads_info_->begin(), Entry(std::move(*offer)));
  }

  bool is_promotion_old() {
    // An end time of 0 means there is no offer to watch. While a refresh is awaited the answer is
    // false as well, so the newspaper does not close in the meantime.
    if (wait_material_offer_update_ || material_offer_time_end_ <= 0) return false;
    return now() >= material_offer_time_end_;
  }

  void run_command_get_material_offer() {
    host::Host& h = layer().host();
    // The first argument names the script command that the general command class is to run.
    const Value args[] = {Value(kRefreshCommand), Value(h.native().room_id())};
    auto command = h.cclasses().new_command(kScriptableCommand, args);
    if (!command) {
      h.log().devlog("unknown command class " + std::string(kScriptableCommand));
      return;
    }
    command->add_param("only_head", Value("1"));
    // From here until the callback, create_cell() builds placeholders.
    wait_material_offer_update_ = true;
    material_offer_time_end_ = 0;
    command->append_complete_callback(weak_action<NewspaperDialog>([](NewspaperDialog& n) {
      // The waiting flag must still be set during this call: is_promotion_old() then answers
      // false, so an offer that comes back expired does not start another request. Only after that
      // is the flag cleared.
      if (n.is_dlg_valid()) n.prepare_data_for_book();
      n.wait_material_offer_update_ = false;
    }));
    command->append_error_callback(weak_action<NewspaperDialog>([](NewspaperDialog& n) {
      // Set before prepare_data_for_book(), which then leaves the offer out and only redraws the
      // ads.
      n.material_offer_update_failed_ = true;
      if (n.is_dlg_valid()) n.prepare_data_for_book();
      n.wait_material_offer_update_ = false;
    }));
    h.framework().cmd_processor().schedule(command, 0);
  }

  void create_material_promotion(const WidgetRef& cell, const MaterialOffer& offer) {
    layer().host().framework().json_ui_manager().build_from_resource(kOfferLayout, cell);
    std::weak_ptr<host::Widget> weak_cell = cell;
    // The offer is copied into the action, since its entry in the list may be replaced or removed
    // while the cell exists.
    auto confirm = weak_action<NewspaperDialog>([offer, weak_cell](NewspaperDialog& n) {
      n.on_offer_container_click_action(weak_cell.lock(), offer);
    });
    if (WidgetRef container = cell->find_child("offer_container", true, false)) {
      container->set("action", Value(confirm));
    }
    script::TableRef info = services().get_object_info_by_type_id(offer.item_id);
    if (WidgetRef touch = cell->find_child("touch_me", true, false); touch && info) {
      std::weak_ptr<host::Widget> weak_touch = touch;
      // A long touch only shows the popup; a plain release opens the purchase question, as a tap
      // on the container does.
      touch->set("long_touch_action",
                 Value(weak_action<NewspaperDialog>([weak_touch, info](NewspaperDialog& n) {
                   if (ui::UiUtils* ui = n.layer().ui_utils())
                     ui->show_popup(weak_touch.lock(), info);
                 })));
      touch->set("long_release_action", Value(weak_action<NewspaperDialog>([](NewspaperDialog& n) {
                   n.fw().dialogs().hide_popup();
                 })));
      touch->set("release_action", Value(confirm));
    }
    // A label that the layout lacks is passed over without a log line, so these tags have to match
    // the layout exactly.
    auto caption = [&](std::string_view tag, std::string text) {
      if (WidgetRef w = cell->find_child(tag, true, false))
        w->set("caption", Value(std::move(text)));
    };
    caption("discaunt_text_label", script::number_to_text(offer.sale_percent) + "%");
    caption("items_amount", "x" + script::number_to_text(offer.count));
    caption("new_price", script::number_to_text(offer.price) + "{mb_icon}");
    caption("old_price", script::number_to_text(offer.old_price) + "{mb_icon}");
    if (WidgetRef image = cell->find_child("goods_image", true, false)) {
      image->set("texture_name", Value(offer.shop_image_path));
      image->set_ready_progress_as_indicator();
    }
    // Building the cell counts as having shown the offer.
    set_newspaper_last_material_promo_created_at();
  }

  void set_newspaper_last_material_promo_created_at() {
    host::PromotionsObject* promotions = shed().get_promotions_ptr();
    if (!promotions) return;
    const int created =
        whole_seconds(promotions->material_offer_created_at(), "material_offer_created_at");
    // Cells can be built repeatedly for the same offer. Only a new creation time gets past this
    // line, so the preferences are not written and the top GUI is not updated each time.
    if (created == prefs().get_int(kSection, promo_key_, 0)) return;
    prefs().set_int(kSection, promo_key_, created);
    shed().update_top_gui();
    prefs().commit_changes();
  }

  // Prepares the purchase command with its callbacks and asks the player. The command is scheduled
  // only by buy(), so dismissing the box spends nothing.
  void on_offer_container_click_action(const WidgetRef& cell, const MaterialOffer& offer) {
    if (need_await_command_end_) {
      layer().print(std::string(kPrefix) + "a purchase runs: the offer waits");
      return;
    }
    host::Host& h = layer().host();
    if (fw().is_tutorial_mode()) {
      services().show_unavailable_tooltip(centre_of(cell).value_or(host::Point{}), 0, true);
      return;
    }
    if (!services().get_object_info_by_type_id(offer.item_id)) {
      layer().print(std::string(kPrefix) + "not found info for " +
                    script::number_to_text(offer.item_id));
      return;
    }
    // Goods come in and gold goes out in one record: 5 nails for 12 gold give nails 5 and gold
    // -12.
    auto simple = script::Table::make();
    simple->set(offer.type_name, Value(offer.count));
    simple->set("gold", Value(-offer.price));
    script::TableRef rewards = h.reward_display().convert_rewards(simple);

    const Value args[] = {Value(h.native().room_id()), Value(offer.item_id)};
    std::shared_ptr<host::Command> command = h.cclasses().new_command(kBuyCommand, args);
    if (!command) {
      layer().print("unknown command class " + std::string(kBuyCommand));
      return;
    }
    std::weak_ptr<NewspaperDialog> weak =
        std::static_pointer_cast<NewspaperDialog>(shared_from_this());
    std::weak_ptr<host::Widget> weak_cell = cell;
    core::Layer& l = layer();
    // Unlike weak_action callbacks, this one must run even when the newspaper has gone, since the
    // purchase has gone through all the same. It therefore locks the pointers itself and passes on
    // whatever is left.
    command->append_complete_callback(
        script::Function([weak, weak_cell, rewards, offer, &l](script::Args) {
          purchase_completed(l, weak.lock(), weak_cell.lock(), rewards, offer);
          return Value();
        }));
    command->append_error_callback(script::Function([weak](script::Args) {
      // The rewards are registered on completion only: nothing to withdraw.
      if (auto self = weak.lock()) self->need_await_command_end_ = false;
      return Value();
    }));

    auto box =
        h.cclasses().create_scriptable_dialog(fw().windows().desktop(), "ui_message_box.lua");
    if (!box) {
      layer().print("error in message_box dialog");
      return;
    }
    // The box reads its texts and callback from these fields, so they are all set before
    // do_modal().
    script::Env& p = box->scripting_object();
    p.set("dlg_title", Value(load("*BestPrice", "Offer of the day!")));
    p.set("dlg_text",
          Value(load("*MoraDailyDealText", "Want to take advantage of this special offer?")));
    p.set("btn1_text", Value(load("*BuyForButton", "Buy for")));
    p.set("btn1_big_text", Value(script::number_to_text(offer.price)));
    p.set("btn1_big_text_value", Value(offer.price));
    p.set("btn1_ok_type", Value(true));
    p.set("btn1_with_bucks", Value(true));
    p.set("btn1_is_big", Value(true));
    auto images = script::Table::make();
    images->push(Value(offer.shop_image_path));
    p.set("items_list_image", Value(images));
    auto texts = script::Table::make();
    texts->push(Value(offer.count));
    p.set("items_list_text", Value(texts));
    p.set("on_blur", Value(true));
    p.set("with_close", Value(true));
    // The callback holds the command, which keeps it alive until the player decides.
    p.set("btn1_callback", Value(weak_action<NewspaperDialog>(
                               [command, offer](NewspaperDialog& n) { n.buy(command, offer); })));
    box->do_modal();
  }

  void buy(const std::shared_ptr<host::Command>& command, const MaterialOffer& offer) {
    // Checked again here, because another purchase may have started since the box was opened.
    if (need_await_command_end_) {
      layer().print(std::string(kPrefix) + "a purchase runs: nothing bought");
      return;
    }
    host::Host& h = layer().host();
    host::NpcOrders& stores = h.native().npc_orders();
    const std::string& d = offer.shed_department;
    // The room left after the purchase: 50 places, 47 taken and 5 bought give -2, so it is
    // refused; exactly 0 still fits.
    const double free = stores.get_barn_capacity_by_shed_department(d) -
                        stores.get_barn_quantity_by_shed_department(d) - offer.count;
    if (free < 0) {
      // On the player's own field the overfill dialog opens; on somebody else's there is only a
      // message.
      if (h.native().owner_id() == h.native().user_id()) {
        fw().npc_framework().show_shed_overfill_dialog(d);
      } else {
        shed().show_shed_overfill_message(d);
      }
      return;
    }
    // Gold is checked when the player confirms, as the amount may have changed while the box was
    // open.
    if (services().get_gold() < offer.price) {
      fw().dialogs().show_not_enought_gold_dialog(offer.price);
      return;
    }
    // Set only after every refusal, since those schedule nothing and no callback would reset it.
    // It comes before schedule(), so the flag is up whenever a callback runs.
    need_await_command_end_ = true;
    fw().cmd_processor().schedule(command, 0);
  }

  // The purchase's completion; the newspaper may have gone meanwhile, and
  // then only what needs no dialog happens.
  static void purchase_completed(core::Layer& l, const std::shared_ptr<NewspaperDialog>& self,
                                 const WidgetRef& cell, const script::TableRef& rewards,
                                 const MaterialOffer& offer) {
    host::Host& h = l.host();
    // The rewards are registered first; then either the drop animation takes them up or the
    // registration is cancelled below.
    h.framework().country_view().register_artifacts_list(rewards);
    const bool valid = self && self->is_dlg_valid();
    // Without a dialog, cell or image this is null, centre_of() gives nothing, and the animation
    // is left out.
    WidgetRef image = valid && cell ? cell->find_child("goods_image", true, false) : nullptr;
    std::optional<host::Point> from = centre_of(image);
    if (from) {
      h.shed_framework().send_consumables_statistics(rewards, "sale", true);
      h.reward_display().show_artifacts_drop_on_screen(rewards, *from, 0, script::Function());
    } else {
      h.framework().country_view().cancel_artifacts_list(rewards);
    }
    h.framework().fire_quest_event(":purchase_promo_material", 1);
    if (valid && self->ads_info_) {
      // Takes the bought offer out of the list, and the next tick redraws the table without it.
      std::erase_if(*self->ads_info_,
                    [](const Entry& e) { return std::holds_alternative<MaterialOffer>(e); });
      self->cells_.clear();
      self->need_to_update_ = true;
    }
    h.shed_framework().send_statistics_spent_gold("newspaper", "buy", offer.price, offer.type_name);
    // Cleared even when the dialog has ended; if it is open, a postponed closing can now go ahead.
    if (self) self->need_await_command_end_ = false;
  }

  // Nothing until the first list was taken, which differs from an empty list: only the former
  // shows placeholders.
  std::optional<std::vector<Entry>> ads_info_;
  // True from the end of set-up until the dialog ends. ended_ is not simply its opposite, as both
  // are false during set-up.
  bool dlg_active_ = false;
  bool ended_ = false;
  bool is_just_opened_ = false;
  bool need_to_update_ = false;
  // True from the scheduling of a purchase until its completion or error callback.
  bool need_await_command_end_ = false;
  bool need_close_dialog_ = false;
  double material_offer_time_end_ = 0;
  bool wait_material_offer_update_ = false;
  bool material_offer_update_failed_ = false;
  // The cells made, by position from 1.
  std::map<std::size_t, std::weak_ptr<host::Widget>> cells_;
  // The player's preference keys, made once at opening.
  std::string dump_key_;
  std::string dump_time_key_;
  std::string next_update_key_;
  std::string manual_key_;
  std::string promo_key_;
  int last_manual_update_ = 0;
  // What the refresh widgets show, so a tick changes them only when it must.
  std::optional<bool> shown_locked_;
  std::string shown_lock_text_;
  std::optional<std::string> update_after_text_;
  // The layout's widgets may go before this object does, so they are locked on each use.
  std::weak_ptr<host::Widget> refresh_button_;
  std::weak_ptr<host::Widget> refresh_label_;
  std::weak_ptr<host::Widget> refresh_icon_;
};

int NewspaperCells::get_cell_count() {
  auto d = dialog_.lock();
  // The table may still ask after the dialog has gone; it is then told that there are no cells.
  return d ? d->get_cell_count() : 0;
}

std::shared_ptr<host::Widget> NewspaperCells::create_cell(int index, const host::Rect& rect) {
  auto d = dialog_.lock();
  auto table = table_.lock();
  if (!d || !table) return nullptr;
  return d->create_cell(table, index, rect);
}

}  // namespace

void register_newspaper_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<NewspaperDialog>(table, layer, kNewspaperModule);
}

}  // namespace moravale::market
