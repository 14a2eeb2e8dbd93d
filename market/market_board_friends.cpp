// The market board's half about other players' markets: fetching them in
// windows, paging between them, leaving the board, the buy queue with its
// locks and retries, the newspaper purchase statistic and the market
// responses that refresh the board.
#include <string>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/script/error.h"
#include "market/market_board.h"
#include "market/market_log.h"
#include "ui/ui_utils.h"

namespace moravale::market {
namespace {

using script::Args;
using script::Function;
using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

// Opens each log line of this half and also heads the context handed to the checked number
// conversions, so a bad config value or slot id is reported under the board's name.
constexpr std::string_view kPrefix = "[ui_market] ";
// The responses that name a market slot whose state changed.
constexpr std::string_view kMarketResponses[] = {"market_product_already_purchased",
                                                 "market_purchase_product", "market_cancel_product",
                                                 "market_slot_is_empty", "market_product_changed"};
// This provider and the event below must both match before a market response redraws the board;
// the release of locks does not depend on them.
constexpr std::string_view kCountryProvider = "country_provider_id";
constexpr std::string_view kFieldChanged = "country_field_changed_event";
constexpr std::string_view kMoneyProvider = "kel_money_controller_provider_id";
// Either event refreshes the money labels and leaves the boxes alone.
constexpr std::string_view kMoneyEvents[] = {"kel_money_controller_increase_gold",
                                             "kel_money_controller_increase_glue"};

// The match is exact and case-sensitive; a response with another name neither releases a lock nor
// allows a refresh.
bool is_market_response(std::string_view name) {
  for (std::string_view r : kMarketResponses) {
    if (r == name) return true;
  }
  return false;
}

// Commas go between ids and none at the end: {2001, 2002} gives "2001,2002", the form the market
// command takes as its first argument. An empty list gives an empty text.
std::string joined(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) {
    if (!out.empty()) out += ',';
    out += id;
  }
  return out;
}

}  // namespace

// ------------------------------------------------------------ 1, 2. fetching

void MarketBoard::get_friend_markets(const std::string& wanted) {
  // In this mode a change of market travels to the friend and reopens the dialog, so this board
  // has no use for a fetched window.
  if (visit_on_view_) return;
  host::Host& h = layer().host();
  // Without a market config the limit stays 0; the same 0 is the fallback when the configured
  // number is absent or fails the range check.
  int max_users = 0;
  if (TableRef config = services().get_market_config()) {
    max_users = core::checked_integer_or(
        h.log(), config->get_number("user_market_max_user_amount").value_or(0),
        {kPrefix, "user_market_max_user_amount", core::kCountRange}, 0);
  }
  const std::string field_owner(h.native().owner_id());
  const std::vector<std::string> window = get_friends_list_for_market_request(
      WindowRequest{friends_, max_users, from_newspaper_, wanted, field_owner, loaded_});
  // Leaving before the newspaper flag is cleared keeps it for a later request that does have ids
  // to ask for.
  if (window.empty()) return;
  from_newspaper_ = false;
  const std::string ids = joined(window);
  if (ids.empty()) return;
  // The ids count as loaded from the moment of the request, not of the answer. Paging to one of
  // them while the command runs therefore sends no second request; the error callback takes the
  // marks back.
  for (const std::string& id : window) loaded_[id] = true;

  const Value args[] = {Value(ids), Value(h.native().room_id())};
  std::shared_ptr<host::Command> command = h.cclasses().new_command(kUserMarketCommand, args);
  if (!command)
    throw script::ScriptError("not found command class " + std::string(kUserMarketCommand));
  // The command can outlive the board, so the callback holds it weakly and still checks that the
  // dialog is open. The arrived markets are drawn by a plain form update, whichever market is
  // shown by then.
  command->append_complete_callback(weak_action<MarketBoard>([](MarketBoard& b) {
    if (b.is_valid()) b.update_form();
  }));
  // The window is captured by value because the answer comes after this method has returned.
  // Clearing every mark of that window lets the next visit to any of its markets ask again;
  // nothing is retried from here.
  command->append_error_callback(weak_action<MarketBoard>([window](MarketBoard& b) {
    log_line(b.layer(), {kPrefix, "get_user_market failed for ", joined(window)});
    if (!b.is_valid()) return;
    b.services().statistics().send_statistics_connection_error("get_market");
    for (const std::string& id : window) b.loaded_[id] = false;
  }));
  h.framework().cmd_processor().schedule(command, 0);
}

// ------------------------------------------------------------ 3, 4. paging

void MarketBoard::update_neighbour_buttons() {
  const auto n = static_cast<std::ptrdiff_t>(friends_.size());
  if (n == 0) return;
  // These defaults serve an owner who is not in the list, such as a stranger from a newspaper ad:
  // previous leads to the last entry and next to the first.
  std::ptrdiff_t prev = n;
  std::ptrdiff_t next = 1;
  auto found = std::find(friends_.begin(), friends_.end(), market_owner_id_);
  if (found != friends_.end()) {
    const std::ptrdiff_t c = (found - friends_.begin()) + 1;
    prev = c - 1 == 0 ? n : c - 1;
    next = c + 1 == n + 1 ? 1 : c + 1;
  }
  auto fill = [&](std::string_view tag, std::ptrdiff_t pos) {
    if (pos <= 0) return;
    const std::string& id = friends_[static_cast<std::size_t>(pos - 1)];
    // With a single entry both positions wrap to the shown market itself; such a button is left as
    // it is rather than made to lead nowhere.
    if (id != market_owner_id_) fill_neighbour_button(tag, id);
  };
  fill("prev_btn_container", prev);
  fill("next_btn_container", next);
}

// Making the button visible happens here alone in this half, after its action is set. The action
// captures the id by value, so it stays bound to this user until the next fill replaces it.
void MarketBoard::fill_neighbour_button(std::string_view tag, const std::string& user_id) {
  WidgetRef button = find(tag);
  if (!button) return;
  set_user_info(user_id, button);
  button->set(
      "action",
      Value(weak_action<MarketBoard>([user_id](MarketBoard& b) { b.on_neighbour(user_id); })));
  button->set("visible", Value(true));
}

void MarketBoard::on_neighbour(const std::string& user_id) {
  // Paging ends the newspaper visit: with `mailbox` false, later purchases send no newspaper
  // statistic, even after paging back to the advertised market. These resets also happen in the
  // tutorial, which then refuses the page itself.
  confirm_armed_ = true;
  from_newspaper_ = false;
  env().set("mailbox", Value(false));
  if (tutorial_) return;
  load_friend_market(user_id);
  // The bar is reused between markets, so without this the new one would open at the old scroll
  // offset.
  if (WidgetRef items = bar()) items->set("scroll_pos", host::to_value(host::Point{0, 0}));
}

// The form is redrawn at once with whatever the market holds, and again when a fetch completes.
// The fetch runs before the owner changes and gets the wanted id as an argument, so it does not
// depend on `market_owner_id_`.
void MarketBoard::load_friend_market(const std::string& user_id) {
  if (visit_on_view_) {
    close_board();
    services().show_market_dialog(user_id);
    services().visit_friend(user_id);
    return;
  }
  auto it = loaded_.find(user_id);
  if (it == loaded_.end() || !it->second) get_friend_markets(user_id);
  market_owner_id_ = user_id;
  update_form();
}

// ------------------------------------------------------------ 5. leaving

void MarketBoard::on_visit_friends() {
  if (tutorial_ || friends_.empty()) return;
  // The id is copied first, so that reopening does not read the list of a board that has just been
  // closed.
  const std::string first = friends_.front();
  close_board();
  services().show_market_dialog(first);
}

// Returns to the player's own market, going home first when the field shown is another one. The
// old board is closed before the new one is requested, since both are the same dialog.
void MarketBoard::on_back() {
  if (!social_rights_ || tutorial_) return;
  const std::string own(layer().host().native().user_id());
  if (!on_home()) services().back_home();
  close_board();
  services().show_market_dialog(own);
}

// Three outcomes: the own market takes the player home and leaves the board open, the market of
// the field already shown does nothing, and any other owner is visited after the dialog ends.
// Without social rights just the bot friend passes the first check.
void MarketBoard::on_visit_button_action() {
  if (!social_rights_ && market_owner_id_ != kBotFriendId) return;
  host::GameNative& native = layer().host().native();
  if (market_owner_id_ == native.user_id()) {
    services().back_home();
    return;
  }
  if (market_owner_id_ == native.owner_id()) return;
  const std::string owner = market_owner_id_;
  if (is_valid()) {
    // The dialog is ended directly and not through `close_board`, so the close action and its
    // quest event do not run on a visit.
    if (auto d = dialog()) d->end_dialog();
  }
  services().visit_friend(owner);
}

// ------------------------------------------------------------ 6, 7. buying

bool MarketBoard::is_locked(std::string_view owner_id, int index) const {
  auto owner = locks_.find(owner_id);
  if (owner == locks_.end()) return false;
  auto slot = owner->second.find(index);
  return slot != owner->second.end() && slot->second;
}

// The two checks differ in scope: a queued task is matched by slot index alone, a lock by owner
// and index. While slot 0 of one market is being bought, slot 0 of another market is refused too.
// The button is disabled after the checks, so a refused tap leaves it usable.
void MarketBoard::buy_slot_action(int index, const WidgetRef& button) {
  // A box whose purchase is queued, running or done waits for the market's
  // answer: a second tap must not buy the slot again.
  if (buy_queue_.is_buy_task_already_exist(index) || is_locked(market_owner_id_, index)) {
    log_line(layer(), {kPrefix, "slot ", std::to_string(index), " is being bought already"});
    return;
  }
  if (button) button->set("disabled", Value(true));
  queue_purchase(index, button, true);
}

void MarketBoard::press_slot_action(int index) {
  if (on_my_market()) {
    scroll_to_box(index);
    open_edit_path(index);
    return;
  }
  if (buy_queue_.is_buy_task_already_exist(index) || is_locked(market_owner_id_, index)) {
    log_line(layer(), {kPrefix, "slot ", std::to_string(index), " is being bought already"});
    return;
  }
  // The slot is read again because the market may have changed since the failed purchase; an empty
  // record ends the tap, and a product above the player's level gets a message instead of a
  // purchase.
  std::optional<SlotRecord> record = slot_record(index);
  if (!record) return;
  if (!product_available(*record)) {
    if (ui::UiUtils* ui = layer().ui_utils()) {
      auto box = script::Table::make();
      box->set("dlg_title", Value(load("*MoraMarketErrorBuySlotBegin", "Unable to buy slot.")));
      box->set("dlg_text", Value(load("*MoraMarketErrorBuySlotLevel",
                                      "This product is unavailable at your level!")));
      box->set("btn1_text", Value(load("*MoraOk", "Ok")));
      box->set("btn2_text", Value(""));
      ui->show_message_box_ext(*box);
    }
    return;
  }
  // The last argument marks a retry: its success re-enables no button, plays no sound and sends no
  // statistic. The button may be null, which the answers tolerate.
  queue_purchase(index, cell_of(index) ? find_in(cell_of(index), "box_button", false) : nullptr,
                 false);
}

void MarketBoard::queue_purchase(int index, const WidgetRef& button, bool first_tap) {
  std::weak_ptr<host::Widget> weak_button = button;
  std::weak_ptr<MarketBoard> weak = std::static_pointer_cast<MarketBoard>(shared_from_this());
  // The queue belongs to the board and stores this action, so a strong reference here would keep
  // the board alive through its own member. The task's owner is used instead of the market shown,
  // because the player may have paged on before its turn came.
  auto action = [weak, first_tap, weak_button](const BuyTask& task) {
    auto b = weak.lock();
    if (!b) return;
    const std::uint64_t serial = task.serial;
    b->market().buy_friend_slot(task.slot_index, task.owner_id,
                                Function([weak, serial, first_tap, weak_button](Args) {
                                  if (auto board = weak.lock())
                                    board->on_purchase_ok(serial, first_tap, weak_button);
                                  return Value();
                                }),
                                Function([weak, serial, first_tap, weak_button](Args) {
                                  if (auto board = weak.lock())
                                    board->on_purchase_error(serial, first_tap, weak_button);
                                  return Value();
                                }));
  };
  // The waiting state is set before the queue runs, so that an answer arriving during `try_buy`
  // clears it and is not overwritten afterwards. The quest event below counts accepted taps,
  // retries included, whatever the purchase brings.
  show_waiting_on_slot(index, true);
  processing_[index] = true;
  buy_queue_.push(index, market_owner_id_, action);
  buy_queue_.try_buy();
  layer().host().framework().fire_quest_event("tutorial:buy_button_pressed", 1);
}

void MarketBoard::on_purchase_ok(std::uint64_t serial, bool first_tap,
                                 std::weak_ptr<host::Widget> button) {
  if (!is_valid()) return;
  // The serial ties an answer to the running task. A repeated or late answer finds no match and
  // must not finish the purchase that runs now.
  const BuyTask* active = buy_queue_.active(serial);
  if (!active) {
    log_line(layer(), {kPrefix, "a purchase answer for no running purchase: ignored"});
    return;
  }
  // The task is copied because clearing the active one would leave the pointer without its object,
  // and the owner and index are still needed for the lock.
  const BuyTask task = *active;
  if (first_tap) {
    if (WidgetRef b = button.lock()) b->set("disabled", Value(false));
    layer().host().framework().sound().play_sample("Shells");
    send_newspaper_statistic(task);
  }
  buy_queue_.clear_active();
  processing_[task.slot_index] = false;
  // The lock takes over from the finished task and holds until `notify_callback` sees a response
  // naming this owner and slot. It is set before the next purchase starts, so the slot is not left
  // open between the two.
  locks_[task.owner_id][task.slot_index] = true;
  buy_queue_.try_buy();
  if (tutorial_) {
    forget_newspaper_icons();
    if (WidgetRef items = bar()) items->update_content();
  }
}

void MarketBoard::on_purchase_error(std::uint64_t serial, bool first_tap,
                                    std::weak_ptr<host::Widget> button) {
  if (!is_valid()) return;
  const BuyTask* active = buy_queue_.active(serial);
  if (!active) {
    log_line(layer(), {kPrefix, "a purchase answer for no running purchase: ignored"});
    return;
  }
  // The index is saved before the active task is cleared. Unlike a success, a failure sets no
  // lock, so the slot can be tapped again at once.
  const int index = active->slot_index;
  WidgetRef b = button.lock();
  if (first_tap && b) b->set("disabled", Value(false));
  buy_queue_.clear_active();
  processing_[index] = false;
  show_waiting_on_slot(index, false);
  if (b) {
    // From now on the box goes through `press_slot_action`, which checks the slot and level again
    // before queueing. If the widget no longer exists there is nothing to re-arm.
    b->set(
        "release_action",
        Value(weak_action<MarketBoard>([index](MarketBoard& m) { m.press_slot_action(index); })));
  }
  // One failed purchase does not hold up the ones tapped after it.
  buy_queue_.try_buy();
}

// ------------------------------------------------------------ 8. statistic

void MarketBoard::send_newspaper_statistic(const BuyTask& task) {
  if (!param_flag("mailbox")) return;
  // The slot's data comes from the field's own slots when the board is on its owner's field, and
  // otherwise from the fetched friend markets.
  TableRef raw = on_owners_field() ? market().get_slot_info(task.slot_index)
                                   : market().get_friend_slot_info(task.owner_id, task.slot_index);
  std::optional<SlotRecord> record = SlotRecord::from(layer(), kPrefix, raw);
  if (!record) return;
  std::string type_name;
  if (record->product_id) {
    if (TableRef info = services().get_object_info_by_type_id(*record->product_id)) {
      type_name = info->get_string("type_name").value_or("");
    }
  }
  host::GameNative& native = layer().host().native();
  // The player's own level is used on the own market at home, the friend directory's elsewhere. A
  // stranger has the level "?" there, which selects the shorter statistic without a level.
  const std::string level = task.owner_id == native.user_id() && on_home()
                                ? script::number_to_text(native.level())
                                : friend_info(task.owner_id).level;
  const std::string count = script::number_to_text(record->count.value_or(0));
  const std::string price = script::number_to_text(record->price.value_or(0));
  host::MarketStatistics& statistics = services().statistics();
  if (level == "?") {
    statistics.send_statistics("newspaper", "purchase_through", type_name, count, price);
  } else {
    statistics.send_statistics_ext("newspaper", "purchase_through", type_name, count, price, level);
  }
}

// ------------------------------------------------------------ 9. notifications

Value MarketBoard::notify_callback(Args args) {
  if (!is_valid()) return Value();
  const auto provider = script::arg(args, 0).as_string();
  const auto event = script::arg(args, 1).as_string();
  bool marked = false;
  if (TableRef responses = services().get_responses()) {
    for (std::int64_t i = 1; i <= responses->length(); ++i) {
      TableRef response = responses->get(i).as_table();
      if (!response) continue;
      auto name = response->get_string("name");
      if (!name || !is_market_response(*name)) continue;
      // Set before the fields are checked, so a market response lacking its owner or slot still
      // allows the refresh, though it releases no lock.
      marked = true;
      auto owner = response->get_string("friend_market");
      auto slot = response->get_number("slot_id");
      if (!owner || !slot) {
        log_line(layer(), {kPrefix, *name, " without friend_market or slot_id: no lock released"});
        continue;
      }
      auto locks = locks_.find(*owner);
      const std::optional<int> index =
          core::checked_integer(layer().host().log(), *slot, {kPrefix, "slot_id", core::kIntRange});
      // Removes the one slot of the named owner; locks of other slots and markets stay. A slot
      // number that fails the integer check leaves its lock in place.
      if (locks != locks_.end() && index) locks->second.erase(*index);
    }
  }
  if (!provider || !event) return Value();
  if (marked && *provider == kCountryProvider && *event == kFieldChanged) {
    update_dialog();
    return Value();
  }
  if (*provider == kMoneyProvider) {
    for (std::string_view money : kMoneyEvents) {
      if (*event == money) update_money_labels();
    }
  }
  return Value();
}

}  // namespace moravale::market
