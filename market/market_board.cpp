// The market board: opening, the boxes and their taps, captions, user info,
// the timer and the collect animation.
#include "market/market_board.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/script/error.h"
#include "market/advert_rules.h"
#include "market/market_log.h"
#include "ui/animators.h"
#include "ui/ui_utils.h"

namespace moravale::market {
namespace {

using script::Args;
using script::Function;
using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

// Draws a market as a scrolling row of boxes and turns taps on them into buying, selling, editing,
// collecting and unlocking. The scroll bar asks a delegate for the cell count and then for each
// cell, and the cell's kind and slot record decide which box is built. The shown owner, the player
// and the owner of the current field together select the market calls and the actions allowed.
// Redraws requested during a dialog animation, and an edit requested away from home, wait for the
// timer. Stored callbacks hold the board and widgets weakly, because either may be gone when they
// run.
constexpr std::string_view kPrefix = "[ui_market] ";
constexpr std::string_view kBoardLayout = "ui_market";
constexpr std::string_view kFreeBoxLayout = "ui_market_free_box_item";
constexpr std::string_view kItemBoxLayout = "ui_market_box_item_friend";
constexpr std::string_view kSoldBoxLayout = "ui_market_buyed_box_item_friend";
constexpr std::string_view kSaleDialogFile = "ui_market_sale.lua";
constexpr std::string_view kEditDialogFile = "ui_market_sale_edit.lua";
constexpr std::string_view kInviteSource = "invite_friend_market";
// The market tutorial runs while one of these quests is active.
constexpr double kMarketTutorialQuests[] = {10066, 10070};

// The grey look of a product above the player's level.
constexpr double kGrayColor[] = {0.216, 0.459, 0.706, 1};
constexpr double kCustomColor[] = {0.749, 0.835, 1, 1};
// The buy-slot box pulses down to 1/1.1 and back, half a second each way.
constexpr double kPulseScale = 1 / 1.1;
constexpr double kPulseSeconds = 0.5;

// Character type name -> portrait texture.
struct NpcAvatar {
  std::string_view type_name;
  std::string_view texture;
};
constexpr NpcAvatar kNpcAvatars[] = {{"marigo", "imaginary_friend"}, {"", ""}};

// An unknown type name gives an empty view, the same result as the empty row. The views point at
// constants, so callers may keep them.
std::string_view npc_texture(std::string_view type_name) {
  for (const NpcAvatar& a : kNpcAvatars) {
    if (a.type_name == type_name) return a.texture;
  }
  return {};
}

// A user id as the script world passes it: a text, or a number.
std::optional<std::string> id_of(const Value& v) {
  if (auto s = v.as_string()) return std::string(*s);
  if (v.as_number()) return v.to_text();
  // Any other value gives no id. The setters then keep the id they had, and opening falls back to
  // the player's own market.
  return std::nullopt;
}

Value list_of(std::initializer_list<double> numbers) {
  auto t = script::Table::make();
  for (double n : numbers) t->push(Value(n));
  return Value(t);
}

// A missing widget or an unreadable rectangle gives a default point, so tooltip code may pass a
// button that no longer exists.
host::Point centre_of(const WidgetRef& w) {
  if (!w) return {};
  auto r = host::rect_of(w->get("screen_rect"));
  return r ? r->center() : host::Point{};
}

void set_visible(const WidgetRef& w, bool visible) {
  if (w) w->set("visible", Value(visible));
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Cells of "items_scrollbar": each call goes to the board while it lives.
class BoardCells final : public host::CellDelegate {
 public:
  explicit BoardCells(std::weak_ptr<MarketBoard> board) : board_(std::move(board)) {}
  void set_owner(const std::shared_ptr<host::Widget>& owner) override { bar_ = owner; }
  int get_cell_count() override {
    auto b = board_.lock();
    // A bar that outlives the board sees no cells instead of reaching into a destroyed object. The
    // delegate holds both sides weakly, as the bar itself keeps the delegate.
    return b ? b->get_cell_count() : 0;
  }
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override {
    auto b = board_.lock();
    auto bar = bar_.lock();
    return b && bar ? b->create_cell(bar, index, rect) : nullptr;
  }
  int get_cell_add_slots_count() {
    auto b = board_.lock();
    return b ? b->get_cell_add_slots_count() : 0;
  }

 private:
  std::weak_ptr<MarketBoard> board_;
  std::weak_ptr<host::Widget> bar_;
};

}  // namespace

// Both words come from one cursor that moves forward: "Green Hill Farm" gives "Green" and "Hill",
// and the rest is dropped. With a single word the cursor already stands at the end, and the second
// result is empty.
std::pair<std::string, std::string> get_first_pair_words(std::string_view text) {
  std::size_t pos = 0;
  auto word = [&]() {
    while (text.size() - pos > 1 && text[pos] == ' ') ++pos;
    // When no further space exists, find returns npos, and the minimum turns that into the text's
    // end. This keeps the cursor within the text, which substr and the unsigned subtraction in the
    // skipping loop both rely on.
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    std::string w(text.substr(pos, end - pos));
    pos = end;
    return w;
  };
  std::string first = word();
  std::string second = word();
  return {std::move(first), std::move(second)};
}

// ------------------------------------------------------------ helpers

host::MarketServices& MarketBoard::services() { return layer().host().market_services(); }

std::string MarketBoard::load(std::string_view key, std::string_view default_text) {
  return layer().host().framework().strings().load(key, default_text);
}

// Without the UI helper the key itself is returned, so a title still shows something.
std::string MarketBoard::tr_ru(std::string_view key) {
  ui::UiUtils* ui = layer().ui_utils();
  return ui ? ui->tr_ru(key) : std::string(key);
}

// A null parent gives a null result, which lets lookups be nested without a test in between.
// Callers pass false for log when a layout may lack the widget; otherwise each miss leaves a line
// with the tag.
WidgetRef MarketBoard::find_in(const WidgetRef& parent, std::string_view tag, bool log) {
  WidgetRef w = parent ? parent->find_child(tag, true, false) : nullptr;
  if (!w && log) log_line(layer(), {kPrefix, "not found ", tag});
  return w;
}

WidgetRef MarketBoard::find(std::string_view tag) { return find_in(dialog(), tag); }

WidgetRef MarketBoard::bar() { return find("items_scrollbar"); }

// Null means an index out of range, a filler, a cell not built yet or one already destroyed. The
// entries are weak and are emptied whenever the bar asks for the cell count.
WidgetRef MarketBoard::cell_of(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= cells_.size()) return nullptr;
  return cells_[static_cast<std::size_t>(index)].lock();
}

bool MarketBoard::is_valid() const { return !closed_ && dialog() != nullptr; }

bool MarketBoard::on_home() {
  host::GameNative& native = layer().host().native();
  return native.owner_id() == native.user_id();
}

// Two conditions are needed: the player is on the home field, and the market shown is the
// player's. The player's own market opened from someone else's field fails this test. Whenever it
// holds, on_owners_field holds too, so own-market code may use the direct slot calls of the market
// service.
bool MarketBoard::on_my_market() {
  return on_home() && market_owner_id_ == layer().host().native().user_id();
}

bool MarketBoard::on_owners_field() {
  return market_owner_id_ == layer().host().native().owner_id();
}

// ------------------------------------------------------------ the environment

void MarketBoard::install() {
  // The script goes into the same environment in which cache_friends, friend_info, is_bot and
  // user_info later look up their functions by name. Loading it first lets the functions set below
  // replace any of the same name.
  layer().load_script("users.lua", env());
  bind("on_init_dialog", &MarketBoard::on_init_dialog);
  bind("on_timer", &MarketBoard::on_timer);
  bind("end_dialog", &MarketBoard::end_dialog);
  bind("on_close_button_action", &MarketBoard::on_close_button_action);
  bind("on_visit_button_action", &MarketBoard::on_visit_button_action);
  bind("notify_callback", &MarketBoard::notify_callback);

  auto self = std::static_pointer_cast<MarketBoard>(shared_from_this());
  std::weak_ptr<MarketBoard> weak = self;
  auto fn = [&](std::string_view name, std::function<Value(MarketBoard&, Args)> body) {
    // The weak pointer keeps a function held by the environment from prolonging the board's life.
    // Once the board is gone, the call returns an empty value, and no body has to test for it.
    env().set(name, Value(Function([weak, body = std::move(body)](Args args) {
                if (auto b = weak.lock()) return body(*b, args);
                return Value();
              })));
  };
  fn("get_market_owner_id", [](MarketBoard& b, Args) { return Value(b.market_owner_id_); });
  fn("set_market_owner_id", [](MarketBoard& b, Args a) {
    if (auto id = id_of(script::arg(a, 0))) b.market_owner_id_ = *id;
    return Value();
  });
  fn("get_last_field_owner_id", [](MarketBoard& b, Args) { return Value(b.last_field_owner_id_); });
  fn("set_last_field_owner_id", [](MarketBoard& b, Args a) {
    if (auto id = id_of(script::arg(a, 0))) b.last_field_owner_id_ = *id;
    return Value();
  });
  fn("get_tutorial_flag", [](MarketBoard& b, Args) { return Value(b.tutorial_); });
  fn("get_loaded_markets", [](MarketBoard& b, Args) {
    auto t = script::Table::make();
    for (const auto& [id, on] : b.loaded_) t->set(id, Value(on));
    return Value(t);
  });
  fn("set_loaded_markets", [](MarketBoard& b, Args a) {
    TableRef t = script::arg(a, 0).as_table();
    if (!t) return Value();
    // The new table replaces the old set instead of being merged into it, while an argument that
    // is no table leaves the set alone. Keys are turned into text, so a numeric id and the same id
    // as text share an entry.
    b.loaded_.clear();
    t->for_each([&](const script::Key& k, const Value& v) {
      b.loaded_[script::key_value(k).to_text()] = v.truthy();
    });
    return Value();
  });
  fn("get_visit_on_view", [](MarketBoard& b, Args) { return Value(b.visit_on_view_); });
  fn("set_visit_on_view", [](MarketBoard& b, Args a) {
    b.visit_on_view_ = script::arg(a, 0).truthy();
    return Value();
  });

  // Offered to the host; nothing in the layer calls them.
  fn("get_first_pair_words", [](MarketBoard&, Args a) {
    auto text = script::arg(a, 0).as_string();
    auto [first, second] = get_first_pair_words(text.value_or(""));
    auto t = script::Table::make();
    t->push(Value(first));
    t->push(Value(second));
    return Value(t);
  });
  fn("scroll_to_last", [](MarketBoard& b, Args a) {
    auto name = script::arg(a, 0).as_string();
    if (WidgetRef spinboard = name ? b.find(*name) : nullptr) {
      const double pages = spinboard->get("pages_count").as_number().value_or(0);
      // The upper limit is one below the usual count limit because one is added to the result
      // afterwards. A missing or unusable page count is taken as 0 and leads to page 1.
      const int last = core::checked_integer_or(
          b.layer().host().log(), pages,
          {kPrefix, "pages_count", {0, core::kCountRange.max - 1}, core::Fraction::kTruncate}, 0);
      spinboard->set_active_page(last + 1);
    }
    return Value();
  });
  fn("save_sroll_position", [](MarketBoard& b, Args a) {
    auto name = script::arg(a, 0).as_string();
    if (!name) return Value();
    WidgetRef spinboard = b.find(*name);
    // A spinboard that cannot be found is saved as the origin, overwriting an earlier position
    // under that name. Restoring a name that was not saved scrolls to the origin as well.
    b.scroll_positions_[std::string(*name)] =
        spinboard ? spinboard->get("scroll_pos") : host::to_value(host::Point{0, 0});
    return Value();
  });
  fn("set_scroll_position", [](MarketBoard& b, Args a) {
    auto name = script::arg(a, 0).as_string();
    if (!name) return Value();
    auto it = b.scroll_positions_.find(*name);
    WidgetRef spinboard = b.find(*name);
    if (spinboard) {
      spinboard->set("scroll_pos", it != b.scroll_positions_.end()
                                       ? it->second
                                       : host::to_value(host::Point{0, 0}));
    }
    return Value();
  });
  // Asks the market service directly instead of using slot_count_shown, which replaces a friend's
  // count of zero with the starting number and would make missing data look received.
  fn("is_slot_info_received", [](MarketBoard& b, Args) {
    const int count = b.on_owners_field() ? b.market().slot_count()
                                          : b.market().get_friend_slot_count(b.market_owner_id_);
    return Value(count > 0);
  });
  fn("log_open_from", [](MarketBoard& b, Args) {
    log_line(b.layer(), {kPrefix, "opened for ", b.market_owner_id_,
                         b.param_flag("mailbox") ? " from the newspaper" : " from the field"});
    return Value();
  });
  fn("dump_market_content", [](MarketBoard& b, Args) {
    const int n = b.slot_count_shown();
    for (int i = 0; i < n; ++i) {
      std::optional<SlotRecord> r = b.slot_record(i);
      if (!r) {
        log_line(b.layer(), {kPrefix, "slot ", std::to_string(i), ": no record"});
        continue;
      }
      log_line(b.layer(),
               {kPrefix, "slot ", std::to_string(i), ": product ",
                script::number_to_text(r->product_id.value_or(-1)), " count ",
                script::number_to_text(r->count.value_or(0)), " price ",
                script::number_to_text(r->price.value_or(0)), r->is_buyed ? " bought" : ""});
    }
    return Value();
  });
}

// ------------------------------------------------------------ A. opening

void MarketBoard::on_init_dialog() {
  host::Host& h = layer().host();
  tutorial_ = h.framework().is_tutorial_mode();
  // Has to be set before update_dialog runs. That method treats a differing field owner as a move
  // to another field and would replace the market chosen from the parameters with that owner's.
  last_field_owner_id_ = h.native().owner_id();
  if (auto id = id_of(param("user_from_mailbox"))) {
    market_owner_id_ = *id;
  } else {
    log_line(layer(), {kPrefix, "no user_from_mailbox: the player's own market"});
    market_owner_id_ = h.native().user_id();
  }
  from_newspaper_ = param_flag("mailbox");
  social_rights_ = has_social_rights(layer());

  auto d = dialog();
  if (!d) return;
  d->load_content(kBoardLayout);
  update_dialog();
  d->set("close_button_action", Value(call_later("on_close_button_action")));

  if (WidgetRef visit_friends = find("button_visit_friends")) {
    visit_friends->set("action", Value(weak_action(&MarketBoard::on_visit_friends)));
  }
  if (WidgetRef back = find("button_back")) {
    back->set("action", Value(weak_action(&MarketBoard::on_back)));
    if (!social_rights_) back->set("visible", Value(false));
  }
  if (WidgetRef visit = find("visit_button")) {
    visit->set("action", Value(call_later("on_visit_button_action")));
  }

  WidgetRef items = bar();
  if (!items) return;
  items->set_delegate(
      std::make_shared<BoardCells>(std::static_pointer_cast<MarketBoard>(shared_from_this())));
  items->on_create();
  // During the tutorial update_form does not rebuild the cells, so they are requested here, after
  // the delegate is in place. The old newspaper marks are dropped first because each rebuilt cell
  // adds its own.
  if (tutorial_) {
    forget_newspaper_icons();
    items->update_content();
  }
  // One callback serves all three touch events: a popup opened by a long touch belongs to one box
  // and must not stay behind when the row is scrolled or the finger lifted.
  const Value hide(weak_action<MarketBoard>(
      [](MarketBoard& b) { b.layer().host().framework().dialogs().hide_popup(); }));
  items->set("set_scroll_begin_callback", hide);
  items->set("set_touch_up_callback", hide);
  items->set("set_cancel_popup_callback", hide);
  if (tutorial_) {
    host::Rect area = host::rect_of(items->get("scroll_area")).value_or(host::Rect{});
    area.w = 0;
    area.h = 0;
    items->set("scroll_area", host::to_value(area));
  }
}

// From here on is_valid is false, which makes the timer, redraws and late player-info answers
// return without touching widgets.
void MarketBoard::end_dialog() { closed_ = true; }

void MarketBoard::on_close_button_action() {
  // Fired before the validity test, so the tutorial hears of the close button even if the board
  // has already ended.
  layer().host().framework().fire_quest_event("tutorial:close_market_dlg", 1);
  if (!is_valid()) return;
  if (auto d = dialog()) d->end_dialog();
}

void MarketBoard::close_board() { call("on_close_button_action"); }

// ------------------------------------------------------------ C. refresh

void MarketBoard::update_dialog() {
  if (!is_valid()) {
    log_line(layer(), {kPrefix, "update_dialog: the board is closed"});
    return;
  }
  host::GameNative& native = layer().host().native();
  const std::string owner(native.owner_id());
  // The board follows the player between fields. A market opened from the newspaper on field A
  // stays on show while the owner is A; after a move to field C the board switches to C's market.
  // Without the remembered owner, each refresh would discard the newspaper's choice.
  if (owner != last_field_owner_id_) {
    last_field_owner_id_ = owner;
    market_owner_id_ = owner;
  }
  const std::size_t before = friends_.size();
  cache_friends();
  // The comparison looks at the number of cached ids. On the first run the list grows from empty
  // to at least one, since cache_friends adds the player, so opening the board counts as a change.
  // A refresh with the same number sends no new request for friends' markets.
  const bool changed = friends_.size() != before;
  if (changed && !visit_on_view_ && !market_tutorial_active()) get_friend_markets(market_owner_id_);
  update_form();
}

// The tutorial flag is the one read at opening. One active quest of the list is enough, and quests
// the framework does not return are skipped.
bool MarketBoard::market_tutorial_active() {
  if (!tutorial_) return false;
  host::NpcFramework& npc = layer().host().framework().npc_framework();
  for (double quest : kMarketTutorialQuests) {
    if (auto q = npc.get_quest_by(quest); q && q->active) return true;
  }
  return false;
}

// ------------------------------------------------------------ D. redraw

void MarketBoard::update_form() {
  host::Framework& fw = layer().host().framework();
  // Nothing is redrawn while the dialog is still animating. The flag makes the timer try again,
  // and several requests in that time collapse into one redraw.
  if (!fw.windows().active_dialog_animation_complete()) {
    deferred_redraw_ = true;
    return;
  }
  fw.dialogs().hide_popup();
  if (!is_valid()) {
    log_line(layer(), {kPrefix, "update_form: the board is closed"});
    return;
  }
  host::GameNative& native = layer().host().native();
  const std::string farm_name = get_farm_name(market_owner_id_);
  if (!farm_name.empty()) {
    const std::string header = market_owner_id_ == native.user_id()
                                   ? load("*MoraMyMarket", "*MoraMyMarket")
                                   : tr_ru("*MoraMarketTitle") + " \"" + farm_name + "\"";
    for (std::string_view tag : {"header_lbl", "header_lbl_copy"}) {
      if (WidgetRef label = find(tag)) label->set("caption", Value(header));
    }
  }
  WidgetRef user = find("user_info");
  if (user) set_user_info(market_owner_id_, user);
  // The marks are forgotten before the rebuild because building a busy item box appends to the
  // list; otherwise entries for destroyed cells would pile up with each redraw. In the tutorial
  // the existing cells are kept.
  if (!tutorial_) {
    forget_newspaper_icons();
    if (WidgetRef items = bar()) items->update_content();
  }
  // Both arrows are hidden first, so below the market's minimum level they stay hidden, and from
  // that level on update_neighbour_buttons decides afresh without leftovers from the previous
  // market.
  set_visible(find("prev_btn_container"), false);
  set_visible(find("next_btn_container"), false);
  if (native.level() >= market().min_level()) update_neighbour_buttons();
  if (WidgetRef visit = find_in(user, "visit_button")) set_visible(visit, !on_owners_field());
  update_money_labels();
}

void MarketBoard::update_money_labels() {
  host::Framework& fw = layer().host().framework();
  if (!fw.game()) return;
  if (WidgetRef label = find_in(find("shell_button"), "shell_count_label")) {
    label->set("caption", Value(services().format_thousands_separator(services().game_coins())));
  }
  if (WidgetRef label = find_in(find("acorn_button"), "acorn_count_label")) {
    label->set("caption", Value(services().format_thousands_separator(services().game_gold())));
  }
}

// ------------------------------------------------------------ B. cells

int MarketBoard::slot_count_shown() {
  if (on_owners_field()) return market().slot_count();
  const int count = market().get_friend_slot_count(market_owner_id_);
  return count == 0 ? market().start_slots_count() : count;
}

std::optional<SlotRecord> MarketBoard::slot_record(int index) {
  TableRef record = on_owners_field() ? market().get_slot_info(index)
                                      : market().get_friend_slot_info(market_owner_id_, index);
  return SlotRecord::from(layer(), kPrefix, record);
}

bool MarketBoard::slot_busy(int index) {
  return on_owners_field() ? market().is_slot_busy(index)
                           : market().is_friend_slot_busy(market_owner_id_, index);
}

// Extra boxes belong to the player's own market at home: one to buy a slot, and one for inviting
// friends if the player has social rights.
int MarketBoard::get_cell_add_slots_count() {
  if (!on_my_market()) return 0;
  return social_rights_ ? 2 : 1;
}

// The bar must call this before it creates cells, because it fixes the slot count, filler flag and
// total that kind_of reads, and empties the list of cells. Tablets get an even total: 5 slots and
// 2 extra boxes make 7, so a filler brings it to 8, while 6 slots and 2 boxes need none.
int MarketBoard::get_cell_count() {
  cell_slots_ = slot_count_shown();
  int count = cell_slots_ + get_cell_add_slots_count();
  filler_ = layer().host().device().is_tablet() && count % 2 == 1;
  if (filler_) ++count;
  cell_count_ = count;
  // The lower bound of zero keeps a negative count from turning into a huge unsigned size.
  cells_.assign(static_cast<std::size_t>(std::max(count, 0)), {});
  return count;
}

// Slots come first, then the extra boxes, and a filler is last. With 5 slots, social rights and a
// filler, index 5 is the friends box, 6 the buy-slot box and 7 the filler. With 6 slots and no
// filler, index 6 is the buy-slot box and 7 the friends box. The filler has to be tested before
// the extras, or it would be taken for one of them.
MarketBoard::BoxKind MarketBoard::kind_of(int index) const {
  if (index < cell_slots_) return BoxKind::slot;
  if (filler_ && index == cell_count_ - 1) return BoxKind::filler;
  const int extra = index - cell_slots_;
  // On a tablet with a filler and social rights the friends box comes
  // before the buy-slot box.
  if (filler_ && social_rights_) return extra == 0 ? BoxKind::friends : BoxKind::buy_slot;
  return extra == 0 ? BoxKind::buy_slot : BoxKind::friends;
}

WidgetRef MarketBoard::create_cell(const WidgetRef& bar, int index, const host::Rect& rect) {
  WidgetRef cell = bar ? bar->create_child(rect) : nullptr;
  if (!cell) return nullptr;
  const BoxKind kind = kind_of(index);
  // A filler just takes up space: it gets no layout or tag and is not recorded, so neither
  // scroll_to_box nor cell_of finds it.
  if (kind == BoxKind::filler) return cell;
  if (static_cast<std::size_t>(index) < cells_.size())
    cells_[static_cast<std::size_t>(index)] = cell;
  switch (kind) {
    case BoxKind::slot:
      build_slot_box(cell, index);
      break;
    case BoxKind::buy_slot:
      build_buy_slot_box(cell);
      break;
    case BoxKind::friends:
      build_friends_box(cell);
      break;
    case BoxKind::filler:
      break;
  }
  // Tags count from one, so slot 0 is "box_1". scroll_to_box builds the same name, and the two
  // must change together.
  cell->set("tag", Value("box_" + std::to_string(index + 1)));
  // Comes last so that the first box already has its content and tag when the tutorial is told
  // about it.
  if (tutorial_ && index == 0)
    layer().host().framework().fire_quest_event("tutorial:box_created", 1);
  return cell;
}

void MarketBoard::set_box_action(const WidgetRef& cell, Function action) {
  if (WidgetRef button = find_in(cell, "box_button"))
    button->set("release_action", Value(std::move(action)));
}

// ------------------------------------------------------------ E. boxes

void MarketBoard::build_slot_box(const WidgetRef& cell, int index) {
  const std::optional<SlotRecord> record = slot_record(index);
  // Sold is tested first, because a sold slot needs its own box in any market, whether or not it
  // still counts as busy. An empty slot becomes a tappable free box on the player's own market and
  // falls through to the item box elsewhere.
  const bool sold = record && record->is_buyed;
  if (sold) {
    build_sold_box(cell, index, record);
  } else if (on_my_market() && !market().is_slot_busy(index)) {
    build_free_box(cell, index);
  } else {
    build_item_box(cell, index, record);
  }
}

void MarketBoard::build_free_box(const WidgetRef& cell, int index) {
  layer().host().framework().json_ui_manager().build_from_resource(kFreeBoxLayout, cell);
  std::weak_ptr<host::Widget> weak_cell = cell;
  // Ownership is tested again at the tap, since the shown market may have changed after the cell
  // was built. Arming the confirmation here means that a half-finished slot purchase has to be
  // confirmed anew after another box was tapped.
  set_box_action(cell, weak_action<MarketBoard>([index, weak_cell](MarketBoard& b) {
                   b.confirm_armed_ = true;
                   b.scroll_to_box(index);
                   if (b.on_my_market()) b.open_sale_path(index, weak_cell.lock());
                 }));
}

// The player's own offers are shown normally at any level. In other markets the product must be
// known and its required level reached: at level 12, a product for level 12 is available and one
// for 13 is not. A product without a required level counts as level 0.
bool MarketBoard::product_available(const SlotRecord& record) {
  if (on_my_market()) return true;
  if (!record.product_id) return false;
  TableRef info = services().get_object_info_by_type_id(*record.product_id);
  if (!info) return false;
  const double required = info->get_number("required_level").value_or(0);
  return required <= layer().host().native().level();
}

void MarketBoard::build_item_box(const WidgetRef& cell, int index,
                                 const std::optional<SlotRecord>& record) {
  layer().host().framework().json_ui_manager().build_from_resource(kItemBoxLayout, cell);
  if (!record) {
    set_visible(find_in(cell, "box_button"), false);
    return;
  }
  // The layout holds a normal and a grey button, each with its own price, icon and count.
  // Everything below is looked up inside the chosen one, since a search from the cell could find
  // the hidden twin's widgets.
  const bool available = product_available(*record);
  WidgetRef working = find_in(cell, available ? "box_button" : "box_button_gray");
  if (!working) return;
  set_visible(working, true);
  set_visible(find_in(cell, available ? "box_button_gray" : "box_button", false), false);

  TableRef info =
      record->product_id ? services().get_object_info_by_type_id(*record->product_id) : nullptr;
  set_visible(find_in(working, "price_bg"), true);
  if (WidgetRef price = find_in(working, "price_label")) {
    price->set("caption", Value(script::number_to_text(record->price.value_or(0))));
  }
  WidgetRef icon = find_in(working, "item_icon");
  if (icon) {
    if (auto path = info ? info->get_string("shop_image_path") : std::nullopt) {
      icon->set("texture_name", Value(*path));
    }
    icon->set_ready_progress_as_indicator();
  }
  if (WidgetRef count = find_in(working, "item_count")) {
    count->set("caption", Value(script::number_to_text(record->count.value_or(0))));
  }

  // Returning here leaves a grey box without popup, buying action or newspaper mark. It shows the
  // required level and hands its icon to grayscaled.
  if (!available) {
    set_visible(find_in(working, "star_image"), true);
    if (info) {
      if (WidgetRef level = find_in(working, "item_level")) {
        level->set("caption",
                   Value(script::number_to_text(info->get_number("required_level").value_or(0))));
      }
    }
    grayscaled(working, icon);
    return;
  }

  // Actions are attached for a slot that holds something. The popup's anchor is weak, because the
  // button stores the action and a strong reference would make it keep itself alive.
  if (slot_busy(index)) {
    std::weak_ptr<host::Widget> anchor = working;
    working->set("long_touch_action",
                 Value(weak_action<MarketBoard>([anchor, info](MarketBoard& b) {
                   WidgetRef w = anchor.lock();
                   if (ui::UiUtils* ui = b.layer().ui_utils(); ui && w) ui->show_popup(w, info);
                 })));
    working->set("long_release_action", Value(weak_action<MarketBoard>([](MarketBoard& b) {
                   b.layer().host().framework().dialogs().hide_popup();
                 })));
    working->set("release_action", Value(weak_action<MarketBoard>([index, anchor](MarketBoard& b) {
                   b.confirm_armed_ = true;
                   b.scroll_to_box(index);
                   // Three outcomes are possible, decided at the tap: edit at home, go home first
                   // if this is the player's market seen from another field, or buy from someone
                   // else. The home test has to come first, as the second condition also holds at
                   // home.
                   if (b.on_my_market()) {
                     b.open_edit_path(index);
                   } else if (b.market_owner_id_ == b.layer().host().native().user_id()) {
                     b.edit_from_away(index);
                   } else {
                     b.buy_slot_action(index, anchor.lock());
                   }
                 })));
    if (WidgetRef mark = find_in(cell, "newspaper")) {
      set_visible(mark, on_my_market() && market().is_published_slot(index) &&
                            is_valid_lvl_for_adv(layer()));
      // Recorded even while hidden, so that the timer can show the mark later if the slot gets
      // published.
      newspaper_icons_.emplace_back(index, mark);
    }
  }
  if (index != 0 && layer().host().framework().is_tutorial_mode())
    working->set("disabled", Value(true));
}

void MarketBoard::build_sold_box(const WidgetRef& cell, int index,
                                 const std::optional<SlotRecord>& record) {
  layer().host().framework().json_ui_manager().build_from_resource(kSoldBoxLayout, cell);
  if (!record) return;
  if (find_in(cell, "buyer_info", false) && record->buyer_id)
    set_user_info(*record->buyer_id, cell);
  if (WidgetRef price = find_in(cell, "price_label")) {
    price->set("caption", Value(script::number_to_text(record->price.value_or(0))));
  }
  // The cell's first tap collects; a rebuilt cell starts again.
  auto collected = std::make_shared<bool>(false);
  std::weak_ptr<host::Widget> weak_cell = cell;
  // The flag is shared so that every copy of the action sees the same value. The first tap starts
  // the animation and requests the reward; later taps on this cell offer the slot for sale, and
  // open_sale_path still refuses while the slot is busy. Without the flag a second tap would
  // request the reward again.
  set_box_action(cell, weak_action<MarketBoard>([index, collected, weak_cell](MarketBoard& b) {
                   if (!b.on_my_market()) return;
                   b.confirm_armed_ = true;
                   b.scroll_to_box(index);
                   if (*collected) {
                     b.open_sale_path(index, nullptr);
                     return;
                   }
                   *collected = true;
                   b.set_animators(weak_cell.lock());
                   b.market().receive_reward_from_buyed_slot(index);
                 }));
}

// Common base of the buy-slot and friends boxes, made from the free-box layout by showing the cost
// and hiding the create label.
void MarketBoard::build_add_slot_box(const WidgetRef& cell) {
  layer().host().framework().json_ui_manager().build_from_resource(kFreeBoxLayout, cell);
  set_visible(find_in(cell, "add_slot_cost_widget"), true);
  set_visible(find_in(cell, "create_slot_label"), false);
  if (WidgetRef confirm = find_in(cell, "confirm")) {
    confirm->set("disabled", Value(true));
    confirm->set("visible", Value(false));
  }
  WidgetRef bg = find_in(cell, "cell_bg", false);
  WidgetRef gray_bg = find_in(cell, "gs_cell_bg", false);
  // The backgrounds are swapped only when both exist, so a layout with just one of them does not
  // end up without any.
  if (bg && gray_bg) {
    bg->set("visible", Value(false));
    gray_bg->set("visible", Value(true));
  }
}

void MarketBoard::build_buy_slot_box(const WidgetRef& cell) {
  build_add_slot_box(cell);
  if (WidgetRef price = find_in(cell, "acorn_price_label")) {
    price->set("caption", Value(script::number_to_text(market().price_to_unlock())));
  }
  std::weak_ptr<host::Widget> weak_cell = cell;
  std::weak_ptr<host::Widget> weak_button = find_in(cell, "box_button");
  set_box_action(cell, weak_action<MarketBoard>([weak_cell, weak_button](MarketBoard& b) {
                   b.on_buy_slot_tap(weak_cell.lock(), weak_button.lock());
                 }));
}

void MarketBoard::on_buy_slot_tap(const WidgetRef& cell, const WidgetRef& button) {
  if (tutorial_) {
    show_unavailable_tooltip(button);
    return;
  }
  WidgetRef confirm = find_in(cell, "confirm", false);
  const bool confirm_enabled = confirm && confirm->get("confirm_enabled").truthy();
  // Where the layout enables confirmation, the first tap disarms the flag, pulses the button and
  // shows the tooltip, and the second tap buys and arms it again. Tapping a slot box in between
  // also arms it, so the next tap here asks once more. Without confirm_enabled, the first tap goes
  // straight to the purchase.
  if (confirm_enabled && confirm_armed_) {
    confirm_armed_ = false;
    if (button) {
      ui::Animators animators(layer(), kPrefix);
      ui::AnimatorRef pulse = animators.sequence();
      ui::Animators::add(pulse, animators.tween(ui::Tween::scale, 1, kPulseScale, kPulseSeconds));
      ui::Animators::add(pulse, animators.tween(ui::Tween::scale, kPulseScale, 1, kPulseSeconds));
      ui::set_anchor(button, 0.5, 0.5);
      ui::add_animator(layer(), button, pulse);
    }
    layer().host().framework().show_tooltip(load("*MoraConfirmAddMarketCell", "Tap to confirm"),
                                            centre_of(button), std::nullopt);
    return;
  }
  scroll_to_box(0);
  try_to_add_slot();
  confirm_armed_ = true;
}

void MarketBoard::try_to_add_slot() {
  const double price = market().price_to_unlock();
  // Having exactly the price is enough: 6 gold pays for a slot at 6. With less, the dialog is
  // given the full price, not the difference.
  if (price <= services().get_gold()) {
    market().try_to_add_slot(Function([](Args) { return Value(); }));
  } else {
    layer().host().framework().dialogs().show_not_enought_gold_dialog(price);
  }
}

void MarketBoard::build_friends_box(const WidgetRef& cell) {
  build_add_slot_box(cell);
  set_visible(find_in(cell, "acorn_price_bg"), false);
  set_visible(find_in(cell, "friend_price_bg"), true);
  if (WidgetRef label = find_in(cell, "friend_price_label")) {
    // The cached list includes the player, hence the minus one; the empty test keeps the unsigned
    // size from wrapping around. If 5 friends are needed and the list holds 4 ids, 3 are friends
    // and the label reads "+2". With enough friends already it stays at "+1".
    const double in_game = static_cast<double>(friends_.empty() ? 0 : friends_.size() - 1);
    const double needed = std::max(1.0, market().count_friends_to_unlock() - in_game);
    label->set("caption", Value("+" + script::number_to_text(needed)));
  }
  WidgetRef button = find_in(cell, "box_button");
  std::weak_ptr<host::Widget> weak = button;
  set_box_action(
      cell, weak_action<MarketBoard>([weak](MarketBoard& b) { b.on_friends_tap(weak.lock()); }));
}

void MarketBoard::on_friends_tap(const WidgetRef& button) {
  if (tutorial_) {
    show_unavailable_tooltip(button);
    return;
  }
  services().show_invite_friends_dialog(kInviteSource);
}

void MarketBoard::show_unavailable_tooltip(const WidgetRef& button) {
  services().show_unavailable_tooltip(centre_of(button), 0, true);
}

// ------------------------------------------------------------ F. sale and edit

void MarketBoard::open_sale_path(int index, const WidgetRef& cell) {
  host::Framework& fw = layer().host().framework();
  fw.windows().set_focused(nullptr);
  // A busy slot cannot take a new offer, so the call ends without a dialog. The focus has already
  // been cleared by then.
  if (market().is_slot_busy(index)) return;
  auto params = script::Table::make();
  params->set("slot_idx", Value(index));
  if (fw.is_tutorial_mode()) {
    // Asks the board's environment to refresh the box; the board itself
    // defines no such function.
    std::weak_ptr<host::Widget> weak_cell = cell;
    params->set(
        "update_callback", Value(weak_action<MarketBoard>([index, weak_cell](MarketBoard& b) {
          WidgetRef c = weak_cell.lock();
          b.env().call_with("update_box_no_ctrl", c ? Value(script::ObjectRef(c)) : Value(), index);
        })));
  }
  if (ui::UiUtils* ui = layer().ui_utils()) ui->open_dialog(kSaleDialogFile, params.get());
}

void MarketBoard::open_edit_path(int index) {
  std::optional<SlotRecord> own = SlotRecord::from(layer(), kPrefix, market().get_slot_info(index));
  // A record whose product id is -1 counts as having no product. A missing record or a missing id
  // does not, as an empty optional is unequal to -1.0.
  const bool empty = own && own->product_id == -1.0;
  if (!market().is_slot_busy(index) || empty) {
    open_sale_path(index, cell_of(index));
    return;
  }
  auto params = script::Table::make();
  params->set("slot_idx", Value(index));
  // The processing state is looked up when the dialog runs the callback, not when the dialog is
  // opened. A slot no longer being processed at that moment gets no waiting circle.
  params->set("waiting_start_func", Value(weak_action<MarketBoard>([index](MarketBoard& b) {
                auto it = b.processing_.find(index);
                if (it != b.processing_.end() && it->second) b.show_waiting_on_slot(index, true);
              })));
  if (ui::UiUtils* ui = layer().ui_utils()) ui->open_dialog(kEditDialogFile, params.get());
}

// The edit dialog cannot open until the player has reached the home field, so the slot is only
// remembered and the timer opens it once on_home holds. The shown market is switched to the
// player's right away.
void MarketBoard::edit_from_away(int index) {
  services().back_home();
  pending_edit_slot_ = index;
  market_owner_id_ = layer().host().native().user_id();
}

// ------------------------------------------------------------ G. timer

Value MarketBoard::on_timer(Args) {
  if (!is_valid()) return Value();
  // The value -1 stands for no pending edit. The slot stays pending through the calls made on the
  // way home.
  if (pending_edit_slot_ != -1 && on_home()) {
    const int slot = pending_edit_slot_;
    open_edit_path(slot);
    pending_edit_slot_ = -1;
  }
  update_newspaper_marks();
  if (deferred_redraw_) {
    // Cleared before the call, because update_form sets the flag again if an animation is still
    // running. Clearing it afterwards would lose that redraw.
    deferred_redraw_ = false;
    update_form();
  }
  return Value();
}

void MarketBoard::update_newspaper_marks() {
  if (newspaper_icons_.empty()) return;
  const bool shown_here = on_my_market() && is_valid_lvl_for_adv(layer());
  host::Market& m = market();
  // Marks of destroyed cells are skipped here and leave the list at the next rebuild.
  for (const auto& [slot, weak] : newspaper_icons_) {
    WidgetRef mark = weak.lock();
    if (!mark) continue;
    const bool visible = shown_here && m.is_published_slot(slot);
    // Written only on a change: the timer runs every frame.
    if (mark->get("visible").as_bool() != visible) mark->set("visible", Value(visible));
  }
}

// ------------------------------------------------------------ H, I. users

void MarketBoard::cache_friends() {
  env().call("cache_friends");
  friends_.clear();
  // A failed call or a result that is not a number counts as no friends, and the range check
  // bounds the loop that follows.
  const int count = core::checked_integer_or(
      layer().host().log(),
      env().call("get_friends_count").value_or(Value()).as_number().value_or(0),
      {kPrefix, "get_friends_count", core::kCountRange}, 0);
  for (int i = 1; i <= count; ++i) {
    if (auto id = env().call_with("get_friend_id_by_index", i).value_or(Value()).as_string()) {
      friends_.emplace_back(*id);
    }
  }
  // The player is added last, so the list is not empty after this method. The friends box
  // subtracts this entry, and update_dialog relies on it to see the first filling as a change.
  friends_.emplace_back(layer().host().native().user_id());
}

MarketBoard::DisplayInfo MarketBoard::friend_info(std::string_view user_id) {
  DisplayInfo info;
  TableRef record = env().call_with("get_friend_info", user_id).value_or(Value()).as_table();
  if (!record) return info;
  // In the avatar list, entry 1 is the photo and entry 3 tells whether it is the default picture.
  // Whatever is missing keeps the default of DisplayInfo.
  if (TableRef avatar = record->get_table("avatar")) {
    if (auto photo = avatar->get(1).as_string()) info.photo = std::string(*photo);
    info.is_default = avatar->get(3).truthy();
  }
  const Value level = record->get("level");
  if (level.as_number()) info.level = level.to_text();
  return info;
}

bool MarketBoard::is_bot(std::string_view user_id) {
  TableRef record = env().call_with("get_real_friend_info", user_id).value_or(Value()).as_table();
  return record && record->get("is_bot").truthy();
}

TableRef MarketBoard::user_info(std::string_view user_id) {
  return env().call_with("get_user_info", user_id).value_or(Value()).as_table();
}

void MarketBoard::set_user_info(const std::string& user_id, const WidgetRef& widget) {
  if (!widget) return;
  // Characters are handled apart, because their id carries a type id and their data comes from the
  // object catalogue instead of the friend and player records.
  if (starts_with(user_id, kNpcPrefix)) {
    set_npc_info(user_id, widget);
    return;
  }
  WidgetRef photo = find_in(widget, "user_photo");
  if (!photo) return;
  photo->set("item_id", Value(user_id));
  std::weak_ptr<host::Widget> weak_widget = widget;
  auto delegate = script::Table::make();
  delegate->set("set_name",
                Value(Function([self = std::weak_ptr<MarketBoard>(
                                    std::static_pointer_cast<MarketBoard>(shared_from_this())),
                                user_id, weak_widget](Args args) {
                  auto b = self.lock();
                  WidgetRef w = weak_widget.lock();
                  if (b && w) b->fill_user_name(user_id, w, id_of(script::arg(args, 0)));
                  return Value();
                })));
  // Attached before layout_controls, so the photo control already has its delegate when it lays
  // itself out. A name it reports goes through fill_user_name to the label in this same widget.
  photo->set("delegate", Value(delegate));
  photo->layout_controls();

  const DisplayInfo info = friend_info(user_id);
  if (!is_bot(user_id) && !info.photo.empty()) {
    // A real photo from the friend record is used at once. A default one leads to a request for
    // the player's avatar address, and the layout's picture stays until an answer brings a
    // non-empty one. Bots and users without a photo keep the layout's picture.
    if (info.photo != "default_avatar" && !info.is_default) {
      photo->set("reset_avatar_widget", Value(info.photo));
    } else {
      std::weak_ptr<host::Widget> weak_photo = photo;
      std::weak_ptr<MarketBoard> weak = std::static_pointer_cast<MarketBoard>(shared_from_this());
      services().player_info_manager().get_player_info(
          user_id, Function([weak, weak_photo](Args args) {
            auto b = weak.lock();
            WidgetRef p = weak_photo.lock();
            // The photo widget may have gone with its cell or the board.
            if (!b || !p || !p->is_attached() || !b->is_valid()) return Value();
            p->layout_controls();
            TableRef answer = script::arg(args, 0).as_table();
            std::optional<std::string> url =
                answer ? answer->get_string("avatar_url") : std::nullopt;
            if (url && !url->empty()) p->set("reset_avatar_widget", Value(*url));
            return Value();
          }));
    }
  }
  fill_user_name(user_id, widget, std::nullopt);
  if (WidgetRef level = find_in(widget, "user_level")) level->set("caption", Value(info.level));
  // A question mark stands for an unknown level, and the star behind it is hidden as well.
  if (info.level == "?") set_visible(find_in(widget, "star_image"), false);
  set_visible(find_in(widget, "important"), false);
}

void MarketBoard::fill_user_name(const std::string& user_id, const WidgetRef& widget,
                                 const std::optional<std::string>& name) {
  WidgetRef label = find_in(widget, "user_name");
  if (!label) return;
  // A name at hand is written directly; without one the farm name is requested and the default
  // text covers an empty answer. Both ways write the same caption, so the one that finishes last
  // stays visible.
  if (name && !name->empty()) {
    label->set("caption", Value(*name));
    return;
  }
  std::weak_ptr<host::Widget> weak_label = label;
  std::weak_ptr<MarketBoard> weak = std::static_pointer_cast<MarketBoard>(shared_from_this());
  services().player_info_manager().get_player_info(
      user_id, Function([weak, weak_label](Args args) {
        auto b = weak.lock();
        WidgetRef l = weak_label.lock();
        if (!b || !l || !l->is_attached() || !b->is_valid()) return Value();
        TableRef answer = script::arg(args, 0).as_table();
        std::optional<std::string> farm = answer ? answer->get_string("farm_name") : std::nullopt;
        l->set("caption",
               Value(farm && !farm->empty() ? *farm
                                            : b->load("*TolvDefaultFarmName", "Glacier park")));
        return Value();
      }));
}

void MarketBoard::set_npc_info(std::string_view user_id, const WidgetRef& widget) {
  WidgetRef photo = find_in(widget, "user_photo");
  WidgetRef name = find_in(widget, "user_name");
  if (!photo || !name) return;
  const std::string type_id(user_id.substr(kNpcPrefix.size()));
  double id = 0;
  try {
    // The part after the prefix must begin with a number. Both failures of stod, no number and one
    // out of range, derive from std::exception and end in the log line, leaving the widget as it
    // was.
    id = std::stod(type_id);
  } catch (const std::exception&) {
    log_line(layer(), {kPrefix, "no character type id in ", user_id});
    return;
  }
  TableRef info = services().get_object_info_by_type_id(id);
  if (!info) return;
  if (auto description = info->get_string("description")) name->set("caption", Value(*description));
  const std::string type_name = info->get_string("type_name").value_or("");
  if (WidgetRef picture = photo->find_child("", false, false)) {
    picture->set("texture_name", Value(npc_texture(type_name)));
  }
  if (WidgetRef level = find_in(widget, "user_level")) {
    level->set("caption", Value(script::number_to_text(info->get_number("level").value_or(0))));
  }
}

// Works from the data at hand and waits for no answer, so the header can be drawn at once. For
// other players the user record comes before the cached player info, empty names are passed over,
// and the default name closes the chain.
std::string MarketBoard::get_farm_name(const std::string& user_id) {
  host::GameNative& native = layer().host().native();
  // The host's farm_name belongs to the field being visited, so away from home the player's name
  // has to come from player_farm_name.
  if (user_id == native.user_id())
    return on_home() ? native.farm_name() : native.player_farm_name();
  if (is_bot(user_id)) {
    if (native.owner_id() == user_id) return native.farm_name();
    return load("*imaginary_friend_farm_name", "Marigo' Camp");
  }
  if (TableRef user = user_info(user_id)) {
    if (auto farm = user->get_string("farm_name"); farm && !farm->empty()) return *farm;
  }
  if (TableRef cached = services().player_info_manager().cached_player_info(user_id)) {
    if (auto farm = cached->get_string("farm_name"); farm && !farm->empty()) return *farm;
  }
  return load("*TolvDefaultFarmName", "Glacier park");
}

// ------------------------------------------------------------ J, K, L, M.

void MarketBoard::scroll_to_box(int index) {
  WidgetRef items = bar();
  if (!items) return;
  WidgetRef box = items->find_child("box_" + std::to_string(index + 1), true, false);
  if (!box) return;
  const host::Rect b = box->rect().value_or(host::Rect{});
  const host::Rect area = items->rect().value_or(host::Rect{});
  host::Point pos = host::point_of(items->get("scroll_pos")).value_or(host::Point{});
  // A box hanging out on the left moves the scroll position back by the hidden part: with the box
  // at 40 and the area starting at 100, the position drops by 60 and the box lines up with the
  // edge.
  if (b.x < area.x) {
    pos.x -= area.x - b.x;
  } else if (b.x + b.w > area.w) {
    pos.x += b.x + b.w - area.w;
  }
  items->set("scroll_pos", host::to_value(pos));
}

void MarketBoard::grayscaled(const WidgetRef& button, const WidgetRef& icon) {
  if (!button || !icon) return;
  const host::Rect r = icon->rect().value_or(host::Rect{});
  WidgetRef gray =
      layer().host().framework().json_ui_manager().create_widget(button, "vexa_grayscaled", r);
  if (!gray) return;
  gray->set("tag", Value("grayscaled"));
  // The icon moves into a grey wrapper that was created at its old place. Its own rectangle then
  // restarts at the origin, because positions are relative to the parent: an icon at (12, 8) would
  // otherwise be shifted by that offset twice. Its size stays the same.
  icon->set_parent(gray);
  icon->set_rect(host::Rect{0, 0, r.w, r.h});
  gray->set("gray_color", list_of({kGrayColor[0], kGrayColor[1], kGrayColor[2], kGrayColor[3]}));
  gray->set("custom_color",
            list_of({kCustomColor[0], kCustomColor[1], kCustomColor[2], kCustomColor[3]}));
  // The wrapper was created after the star and would cover it, so the star is brought to the front
  // again.
  if (WidgetRef star = find_in(button, "star_image", false)) star->raise();
}

// Plays the collect effect on a sold box: parts of the box shrink and fade while the bag leaves
// and the add button appears. Without user_info nothing is animated, and other missing parts drop
// out one by one.
void MarketBoard::set_animators(const WidgetRef& cell) {
  WidgetRef user = find_in(cell, "user_info");
  if (!user) return;
  ui::Animators a(layer(), kPrefix);
  using ui::Tween;
  auto start = [&](const WidgetRef& w, const ui::AnimatorRef& animator) {
    if (!w) return;
    // Centring the anchor makes scaling and rotation work around the widget's middle instead of a
    // corner.
    ui::set_anchor(w, 0.5, 0.5);
    ui::add_animator(layer(), w, animator);
  };
  auto hide_in_cell = [&](std::initializer_list<std::string_view> tags) {
    std::weak_ptr<host::Widget> weak_cell = cell;
    // The tags are copied into strings owned by the function, because the initializer list is gone
    // by the time the event runs.
    std::vector<std::string> names(tags.begin(), tags.end());
    return Function([weak_cell, names](Args) {
      if (WidgetRef c = weak_cell.lock()) {
        for (const std::string& tag : names) set_visible(c->find_child(tag, true, false), false);
      }
      return Value();
    });
  };

  if (WidgetRef box = find_in(cell, "box")) {
    // The steps of a sequence run one after the other, so the box shrinks to 0.8 and returns
    // within 0.2 seconds. The groups below run their steps together.
    ui::AnimatorRef s = a.sequence();
    ui::Animators::add(s, a.tween(Tween::scale, 1, 0.8, 0.1));
    ui::Animators::add(s, a.tween(Tween::scale, 0.8, 1, 0.1));
    start(box, s);
  }
  if (WidgetRef sold = find_in(cell, "sold_group")) {
    ui::AnimatorRef g = a.group();
    ui::Animators::add(g, a.tween(Tween::scale, 1, 0, 0.4));
    ui::Animators::add(g, a.tween(Tween::alpha, 1, 0, 0.2));
    ui::Animators::add(g, a.event(hide_in_cell({"bottom_info"})));
    start(sold, g);
  }
  auto fade = [&](const WidgetRef& w) {
    ui::AnimatorRef g = a.group();
    ui::Animators::add(g, a.tween(Tween::scale, 1, 0, 0.5));
    ui::Animators::add(g, a.tween(Tween::alpha, 1, 0, 0.3));
    start(w, g);
  };
  fade(find_in(user, "name_lbl"));
  fade(find_in(user, "name_lbl_2"));
  fade(find_in(cell, "buyed_info"));
  if (WidgetRef star = find_in(user, "star")) {
    if (WidgetRef count = find_in(star, "star_count")) count->set("caption", Value(""));
    const host::Rect r = star->rect().value_or(host::Rect{});
    ui::AnimatorRef g = a.group();
    // The distance follows the star's size: one of 40 by 40 is displaced by (-20, -8).
    ui::Animators::add(g, a.translate({0, 0}, {-0.5 * r.w, -0.2 * r.h}, 0.3));
    ui::Animators::add(g, a.tween(Tween::rotate, 0, 500, 0.8));
    ui::Animators::add(g, a.tween(Tween::scale, 1, 0, 0.3));
    ui::Animators::add(g, a.tween(Tween::alpha, 1, 0, 0.3));
    start(star, g);
  }
  WidgetRef bg = find_in(user, "bg");
  WidgetRef clip = find_in(user, "clip_widget");
  if (bg && clip) {
    // Offsets are displacements from the bag's place: P is {0, 0}.
    const double bg_h = bg->rect().value_or(host::Rect{}).h;
    const double clip_h = clip->rect().value_or(host::Rect{}).h;
    std::weak_ptr<host::Widget> weak_cell = cell;
    core::Layer& l = layer();
    // The cell is held weakly, but the layer is captured by reference and must outlive the
    // animation. The animator factory is made anew inside, since the outer one ends with this
    // method.
    const Function show_add = Function([weak_cell, &l](Args) {
      WidgetRef c = weak_cell.lock();
      WidgetRef add = c ? c->find_child("add_btn", true, false) : nullptr;
      if (!add) return Value();
      add->set("visible", Value(true));
      ui::Animators grow(l, kPrefix);
      ui::AnimatorRef g = grow.group();
      ui::Animators::add(g, grow.tween(Tween::scale, 0.2, 1, 0.2));
      ui::Animators::add(g, grow.tween(Tween::alpha, 0.2, 1, 0.2));
      ui::set_anchor(add, 0.5, 0.5);
      ui::add_animator(l, add, g);
      return Value();
    });
    ui::AnimatorRef s = a.sequence();
    // The first move brings the bag to clip height minus its own height, and the second starts
    // from that same offset so that it does not jump. With a clip height of 80 and a bag height of
    // 100, it goes from 0 to -20 and then to -100.
    ui::Animators::add(s, a.translate({0, 0}, {0, clip_h - bg_h}, 0.1));
    ui::AnimatorRef g = a.group();
    ui::Animators::add(g, a.tween(Tween::rotate, 0, 100, 0.3));
    ui::Animators::add(g, a.translate({0, clip_h - bg_h}, {0, -bg_h}, 0.2));
    ui::Animators::add(g, a.event(show_add));
    ui::Animators::add(g, a.tween(Tween::scale, 1, 0.1, 0.2));
    ui::Animators::add(s, g);
    // Comes as the sequence's last step because the bag lies inside user_info: hiding that earlier
    // would cut the bag's animation off.
    ui::Animators::add(s, a.event(hide_in_cell({"user_info", "buyed_info"})));
    start(bg, s);
  }
}

void MarketBoard::show_waiting_on_slot(int index, bool on) {
  WidgetRef cell = cell_of(index);
  // The nested lookups pass null along, so a slot whose cell is gone is simply skipped, without a
  // log line.
  WidgetRef circle = find_in(find_in(cell, "box_button", false), "circle_progress", false);
  if (!circle) return;
  circle->set_ready_progress_as_indicator();
  circle->set("visible", Value(on));
}

void register_market_board(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<MarketBoard>(table, layer, kMarketModule);
}

}  // namespace moravale::market
