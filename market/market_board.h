// The market board "ui_market": the roadside market as a bar of boxes, one
// per slot, showing one player's market at a time: the player's own, a
// friend's, a stranger's reached through a newspaper ad, the bot friend's or
// a game character's. On the own market seen on the own field the player
// sells (the sale dialog), edits an offer (the edit dialog), collects the
// takings of sold boxes, buys one more slot for gold and invites friends;
// on any other market the player buys.
//
// The host opens it with `show_market_dialog(user id)` and writes
// `user_from_mailbox` (whose market; missing: the player's own) and
// `mailbox` (opened from a newspaper ad) into its environment. Callbacks:
// `on_init_dialog`, `on_timer`, `end_dialog`, `on_close_button_action`
// (also the dialog's `close_button_action`), `on_visit_button_action` and
// `notify_callback(provider_id, event_id)`.
//
// Other players' markets come from `tolv_get_user_market_command`, asked
// for a window of friends around the market wanted (market_window.h); the
// board pages between markets with its neighbour buttons. Purchases run one
// at a time through a queue (buy_queue.h); a bought slot stays locked until
// a market response names it.
//
// Every box's tap is the "release_action" of its "box_button" (the item
// box's working button is "box_button_gray" for a product above the
// player's level, and takes no tap).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/geometry.h"
#include "host/market.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/widget.h"
#include "market/buy_queue.h"
#include "market/market_window.h"
#include "market/slot_record.h"
#include "ui/dialog_module.h"

namespace moravale::market {

inline constexpr std::string_view kMarketModule = "ui_market";
inline constexpr std::string_view kUserMarketCommand = "tolv_get_user_market_command";
// The bot friend.
inline constexpr std::string_view kBotFriendId = "-42";
// User ids of game characters begin with this, followed by a type id.
inline constexpr std::string_view kNpcPrefix = "-NPC-";

// The first two words of a text (leading blanks skipped while more than one
// character is left; a word ends at the next blank; a missing one is "").
std::pair<std::string, std::string> get_first_pair_words(std::string_view text);

class MarketBoard final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;
  void install() override;

  // The bar's cells.
  int get_cell_count();
  std::shared_ptr<host::Widget> create_cell(const std::shared_ptr<host::Widget>& bar, int index,
                                            const host::Rect& rect);
  // The boxes beyond the slots: 2 on the own market with social rights, 1
  // without, 0 on every other market.
  int get_cell_add_slots_count();

 private:
  using WidgetRef = std::shared_ptr<host::Widget>;
  enum class BoxKind { slot, buy_slot, friends, filler };

  // What a dialog shows of a user, from the friend directory.
  struct DisplayInfo {
    std::string photo = "default_avatar";
    bool is_default = false;
    // "?" for a user who is not a friend.
    std::string level = "?";
  };

  host::MarketServices& services();
  host::Market& market() { return services().market(); }
  std::string load(std::string_view key, std::string_view default_text);
  std::string tr_ru(std::string_view key);
  // The first descendant of the dialog with `tag` (logged when missing).
  WidgetRef find(std::string_view tag);
  WidgetRef find_in(const WidgetRef& parent, std::string_view tag, bool log = true);
  WidgetRef bar();

  // --- Opening, closing and the timer (market_board.cpp) -----------------
  void on_init_dialog();
  script::Value on_timer(script::Args args);
  void end_dialog();
  void on_close_button_action();
  // Runs the close action through the environment (a replacement runs).
  void close_board();
  // The dialog is present and the host has not ended it.
  bool is_valid() const;

  bool on_home();
  bool on_my_market();
  bool on_owners_field();

  void update_dialog();
  void update_form();
  void update_money_labels();
  void forget_newspaper_icons() { newspaper_icons_.clear(); }
  void update_newspaper_marks();
  bool market_tutorial_active();

  // Slots of the market shown.
  int slot_count_shown();
  std::optional<SlotRecord> slot_record(int index);
  bool slot_busy(int index);

  BoxKind kind_of(int index) const;
  void build_slot_box(const WidgetRef& cell, int index);
  void build_free_box(const WidgetRef& cell, int index);
  void build_item_box(const WidgetRef& cell, int index, const std::optional<SlotRecord>& record);
  void build_sold_box(const WidgetRef& cell, int index, const std::optional<SlotRecord>& record);
  void build_add_slot_box(const WidgetRef& cell);
  void build_buy_slot_box(const WidgetRef& cell);
  void build_friends_box(const WidgetRef& cell);
  void on_buy_slot_tap(const WidgetRef& cell, const WidgetRef& button);
  void try_to_add_slot();
  void on_friends_tap(const WidgetRef& button);
  void show_unavailable_tooltip(const WidgetRef& button);
  void set_box_action(const WidgetRef& cell, script::Function action);

  void open_sale_path(int index, const WidgetRef& cell);
  void open_edit_path(int index);
  void edit_from_away(int index);

  void set_user_info(const std::string& user_id, const WidgetRef& widget);
  void set_npc_info(std::string_view user_id, const WidgetRef& widget);
  void fill_user_name(const std::string& user_id, const WidgetRef& widget,
                      const std::optional<std::string>& name);
  std::string get_farm_name(const std::string& user_id);
  void scroll_to_box(int index);
  void grayscaled(const WidgetRef& button, const WidgetRef& icon);
  void set_animators(const WidgetRef& cell);
  void show_waiting_on_slot(int index, bool on);
  WidgetRef cell_of(int index) const;

  // --- The friend directory of the environment -----------------------------
  void cache_friends();
  DisplayInfo friend_info(std::string_view user_id);
  bool is_bot(std::string_view user_id);
  script::TableRef user_info(std::string_view user_id);

  // --- Other players' markets (market_board_friends.cpp) --------------------
  void get_friend_markets(const std::string& wanted);
  void update_neighbour_buttons();
  void fill_neighbour_button(std::string_view tag, const std::string& user_id);
  void on_neighbour(const std::string& user_id);
  void load_friend_market(const std::string& user_id);
  void on_visit_friends();
  void on_back();
  void on_visit_button_action();

  // A tap on an available busy item box of another market.
  void buy_slot_action(int index, const WidgetRef& button);
  // The tap of a box whose purchase failed.
  void press_slot_action(int index);
  void queue_purchase(int index, const WidgetRef& button, bool first_tap);
  void on_purchase_ok(std::uint64_t serial, bool first_tap, std::weak_ptr<host::Widget> button);
  void on_purchase_error(std::uint64_t serial, bool first_tap, std::weak_ptr<host::Widget> button);
  bool is_locked(std::string_view owner_id, int index) const;
  bool product_available(const SlotRecord& record);
  void send_newspaper_statistic(const BuyTask& task);
  script::Value notify_callback(script::Args args);

  // --- Board state -----------------------------------------------------------
  std::string market_owner_id_;
  std::string last_field_owner_id_;
  bool tutorial_ = false;
  bool from_newspaper_ = false;
  bool social_rights_ = false;
  int pending_edit_slot_ = -1;
  bool confirm_armed_ = true;
  std::vector<std::weak_ptr<host::Widget>> cells_;
  std::vector<std::pair<int, std::weak_ptr<host::Widget>>> newspaper_icons_;
  bool deferred_redraw_ = false;
  bool closed_ = false;
  bool visit_on_view_ = false;
  bool filler_ = false;
  // The slots and cells of the latest `get_cell_count`.
  int cell_slots_ = 0;
  int cell_count_ = 0;
  std::map<std::string, script::Value, std::less<>> scroll_positions_;

  // The friend list: the in-game friends, then the player's own id.
  std::vector<std::string> friends_;
  LoadedSet loaded_;
  BuyQueue buy_queue_;
  std::map<int, bool> processing_;
  std::map<std::string, std::map<int, bool>, std::less<>> locks_;
};

// Registers "ui_market".
void register_market_board(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
