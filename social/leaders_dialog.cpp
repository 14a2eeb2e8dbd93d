/*
 * Ranks players by rating on two tabs and shows each player's change of place. The host calls the
 * bound handlers: on_init_dialog adds the tabs, on_post_init_dialog places them and activates the
 * first, and create_page builds the page named in its argument. Rows are pulled by the table
 * through a LeadersDelegate, which reads friends_ or global_ by index, so a vector has to be
 * filled before its table is shown. The list of all players may come later; on_list_arrived then
 * reads it and fills the table if that page is still showing.
 */
#include "social/leaders_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/host_number.h"
#include "core/layer.h"
#include "core/services/friends.h"
#include "host/script/table.h"
#include "social/social_text.h"
#include "ui/dialog_module.h"

namespace moravale::social {
namespace {

using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "ui_leaders: ";
constexpr std::string_view kFriendsPage = "page_1";
constexpr std::string_view kAllPlayersPage = "page_2";
// The player's own id is appended to these three section names by user_section, so two accounts on
// one device keep separate histories. Changing a name loses the stored places.
constexpr std::string_view kDateSection = "friend_locomotive_top_position_last_refresh_";
constexpr std::string_view kPlaceSection = "friend_last_known_loco_top_position_";
constexpr std::string_view kDiffSection = "friend_last_known_loco_top_diff_";
// The order is relied on by index: buttons_ stores these widgets as 0, 1 and 2, and create_page
// shows 0 and 2 on the active tab and 1 on the other.
constexpr std::string_view kTabButtonWidgets[] = {"background", "shadow", "button_bg"};

// One row of either page.
struct LeaderEntry {
  std::string player_id;
  double rating = 0;
  // Friends page: the change of place since the last refresh day.
  double diff = 0;
  // Page of all players: the level the list gives.
  Value level;
};

enum class Page { friends, all_players };

// A null parent or a tag that is not found is skipped, so a layout without some label loses only
// that caption.
void set_caption(const WidgetRef& parent, std::string_view tag, const std::string& text) {
  if (!parent) return;
  if (auto w = parent->find_child(tag)) w->set("caption", Value(text));
}

void set_visible(const WidgetRef& w, bool on) {
  if (w) w->set("visible", Value(on));
}

class LeadersDialog;

// Binds one table to one page. Both pointers are weak, so the delegate prolongs the life of
// neither the dialog nor the widget; once the dialog is gone the count is 0 and create_cell gives
// null.
class LeadersDelegate final : public host::CellDelegate {
 public:
  LeadersDelegate(std::weak_ptr<LeadersDialog> dialog, Page page)
      : dialog_(std::move(dialog)), page_(page) {}
  void set_owner(const WidgetRef& owner) override { table_ = owner; }
  int get_cell_count() override;
  WidgetRef create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<LeadersDialog> dialog_;
  Page page_;
  std::weak_ptr<host::Widget> table_;
};

class LeadersDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    // Loaded into the same env() that create_cell asks for get_friend_info and that is handed to
    // friend_directory_of, so it comes before any handler can run.
    layer().load_script("users.lua", env());
    bind("get_dialog_init_arg", &LeadersDialog::get_dialog_init_arg);
    bind("on_init_dialog", &LeadersDialog::on_init_dialog);
    bind("on_post_init_dialog", &LeadersDialog::on_post_init_dialog);
    bind("create_page", &LeadersDialog::create_page);
    bind("on_close_button_action", &LeadersDialog::on_close_button_action);
  }

  // Counting can load data: an empty global_ is read again, with the arrival callback. friends_
  // needs no such step, because build_friends_page fills it before its delegate is made.
  int cell_count(Page page) {
    if (page == Page::friends) return static_cast<int>(friends_.size());
    if (global_.empty()) read_global_list(true);
    return static_cast<int>(global_.size());
  }

  // Builds the row for a zero-based index and shows place index + 1. An index outside the vector,
  // or a table that is gone, returns null before any widget is created.
  WidgetRef create_cell(Page page, const WidgetRef& table, int index, const host::Rect& rect) {
    const std::vector<LeaderEntry>& entries = page == Page::friends ? friends_ : global_;
    if (!table || index < 0 || static_cast<std::size_t>(index) >= entries.size()) return nullptr;
    const LeaderEntry& e = entries[static_cast<std::size_t>(index)];
    auto cell = table->create_child(rect);
    if (!cell) return nullptr;
    host::Host& h = layer().host();
    h.framework().json_ui_manager().build_from_resource("ui_leaders_beige_cell", cell);
    const double place = index + 1;
    set_caption(cell, "number_label", plain_number(place));
    const std::string plain = farm_name_of(e.player_id);
    set_caption(cell, "player_name_label", tagged_name(plain, place));
    Value level = e.level;
    if (page == Page::friends) {
      // Entries of the friends page carry no level, so it is looked up for each row. Without a
      // record the level becomes an empty Value, which level_text shows as a question mark.
      const std::optional<Value> info = env().call_with("get_friend_info", e.player_id);
      const TableRef t = info ? info->as_table() : nullptr;
      level = t ? t->get("level") : Value();
    }
    set_caption(cell, "position_label", level_text(level));
    set_caption(cell, "tickets_sum_label", plain_number(e.rating));
    // The friends page passes the number worked out by daily_change. The other page passes on
    // whatever the host gives, so a change that is text rather than a number reaches
    // set_change_marks and counts as 0 there.
    set_change_marks(
        cell, page == Page::friends ? Value(e.diff) : h.ratings().get_rating_diff(e.player_id));
    if (auto visit = cell->find_child("visit_button")) {
      if (e.player_id == h.native().user_id()) {
        visit->set("visible", Value(false));
      } else {
        // The id is copied into the action because a press comes after this call has returned,
        // when the vectors may have been refilled and `e` would refer to a dead entry.
        const std::string id = e.player_id;
        visit->set("action", Value(weak_action<LeadersDialog>([id](LeadersDialog& self) {
                     if (auto d = self.dialog()) d->end_dialog();
                     self.layer().host().market_services().visit_friend(id);
                   })));
      }
    }
    if (auto photo = cell->find_child("user_photo")) {
      photo->set("item_id", Value(e.player_id));
      photo->layout_controls();
    }
    // The cache takes the name as the player wrote it: no markup.
    if (page == Page::all_players) h.ratings().add_user_to_cache(e.player_id, plain, e.level);
    return cell;
  }

 private:
  void log(std::string_view line) { layer().print(std::string(kPrefix) + std::string(line)); }

  std::string user_section(std::string_view prefix) {
    return std::string(prefix).append(layer().host().native().user_id());
  }

  static std::string level_text(const Value& level) {
    if (const auto n = level.as_number()) return plain_number(*n);
    if (const auto s = level.as_string()) return std::string(*s);
    return "?";
  }

  script::Value get_dialog_init_arg(script::Args) {
    auto t = script::Table::make();
    t->set("tab_layout", Value("ui_leader_tab_button"));
    return Value(t);
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    host::Host& h = layer().host();
    d->load_content("ui_leaders");
    d->set("caption", Value(h.framework().strings().load("*MoraWhaleTop", "Top")));
    // The friends tab is added first; activate_tab(d, 0) in on_post_init_dialog counts on that
    // order.
    h.ratings().add_tab(d, "sasa", kFriendsPage);
    h.ratings().add_tab(d, "sass", kAllPlayersPage);
  }

  void on_post_init_dialog() {
    auto d = dialog();
    if (!d) return;
    const bool tablet = layer().host().device().is_tablet();
    auto image = [tablet](std::string_view name) {
      return std::string(name) + (tablet ? "_ipad" : "");
    };
    auto holder = d->find_child("background_tab");
    auto position = d->find_child("position");
    struct TabLook {
      std::string_view container;
      // The pressed image goes on the "background" widget and the normal one on "shadow".
      // create_page can then switch a tab's look by visibility alone, without setting images
      // again.
      std::string_view pressed;
      std::string_view normal;
    };
    const TabLook looks[] = {
        {"tab_container0", "ui_leaders_friends_pressed", "ui_leaders_friends"},
        {"tab_container1", "ui_leaders_all_friends_pressed", "ui_leaders_all_friends"}};
    for (std::size_t i = 0; i < 2; ++i) {
      auto container = d->find_child(looks[i].container);
      if (!container) continue;
      // The rect is read before the container changes parent and written back afterwards, so tab 0
      // keeps its own numbers. Tab 1 takes the rect of the "position" widget instead, if there is
      // one.
      const std::optional<host::Rect> keep = container->rect();
      if (holder) container->set_parent(holder);
      const std::optional<host::Rect> to = i == 1 && position ? position->rect() : keep;
      if (to) container->set_rect(*to);
      std::array<std::weak_ptr<host::Widget>, 3>& buttons = buttons_[i];
      for (std::size_t k = 0; k < 3; ++k) buttons[k] = container->find_child(kTabButtonWidgets[k]);
      if (auto bg = buttons[0].lock()) bg->set("image_name", Value(image(looks[i].pressed)));
      if (auto shadow = buttons[1].lock()) shadow->set("image_name", Value(image(looks[i].normal)));
    }
    // This comes last because activating a tab leads to create_page, which reads buttons_ to show
    // the active look.
    layer().host().ratings().activate_tab(d, 0);
  }

  script::Value create_page(script::Args args) {
    // Forgets the table of the page being left. If the list of all players arrives while the
    // friends page shows, fill_all_players_table finds no table and builds no rows.
    m_top_player_.reset();
    const std::string page(script::arg(args, 0).as_string().value_or(""));
    const WidgetRef container = script::object_as<host::Widget>(script::arg(args, 1));
    const bool all = page == kAllPlayersPage;
    auto look = [](const std::array<std::weak_ptr<host::Widget>, 3>& b, bool active) {
      set_visible(b[0].lock(), active);
      set_visible(b[2].lock(), active);
      set_visible(b[1].lock(), !active);
    };
    // Both tabs get their look before the container is checked, so they switch even when no page
    // can be built.
    look(buttons_[0], !all);
    look(buttons_[1], all);
    if (!container) return Value();
    if (page == kAllPlayersPage) {
      build_all_players_page(container);
    } else if (page == kFriendsPage) {
      build_friends_page(container);
    }
    return Value();
  }

  void on_close_button_action() {
    if (auto d = dialog()) d->end_dialog();
  }

  // A new table widget in the page container; its list gets `page`'s rows.
  WidgetRef build_table(const WidgetRef& container, std::string_view title_key) {
    auto table = container->create_child(container->rect().value_or(host::Rect{}));
    if (!table) return nullptr;
    host::Framework& fw = layer().host().framework();
    fw.json_ui_manager().build_from_resource("ui_leader_table", table);
    set_caption(table, "table_title", fw.strings().load(title_key, "Best Players"));
    // The outer widget stays in the container; callers get the inner list, which is null if the
    // layout has none.
    return table->find_child("top_table");
  }

  void show_rows(const WidgetRef& list, Page page) {
    std::weak_ptr<LeadersDialog> weak = std::static_pointer_cast<LeadersDialog>(shared_from_this());
    // The delegate is set before on_create, which takes the cells from it. The scroll position is
    // reset only after that, when the rows exist.
    list->set_delegate(std::make_shared<LeadersDelegate>(weak, page));
    list->on_create();
    list->set("scroll_pos", host::to_value(host::Point{0, 0}));
    list->scroll_to_top();
  }

  // The steps depend on each other: the entries are collected, sorted, given their change by
  // daily_change, which takes the place from the index, and only then shown.
  void build_friends_page(const WidgetRef& container) {
    auto d = dialog();
    // The page of all players may have left the waiting mark on, as both pages share it.
    if (d) set_visible(d->find_child("waiting"), false);
    host::Host& h = layer().host();
    friends_.clear();
    if (auto users = services::friend_directory_of(env())) {
      users->cache_friends();
      const TableRef ids = users->friends_list();
      const std::int64_t n = ids ? ids->length() : 0;
      // Script tables count from 1, so the loop runs from 1 to n inclusive.
      for (std::int64_t i = 1; i <= n; ++i) {
        const std::optional<std::string> id = script::text_or_number(ids->get(i));
        if (!id) continue;
        const TableRef record = h.ratings().get_game_friend(*id);
        if (!record) continue;
        const double rating = record->get_number("locomotive_rating").value_or(0);
        if (rating > 0) friends_.push_back({*id, rating, 0, Value()});
      }
    } else {
      log("no friend directory");
    }
    // The player is added whenever the host gives a rating, even 0, while friends at 0 are
    // dropped. A player with 0 therefore sorts below every friend.
    if (const std::optional<double> own = h.ratings().locomotive_rating())
      friends_.push_back({std::string(h.native().user_id()), *own, 0, Value()});
    // The sort is stable: friends with equal ratings keep the directory's order, and the player,
    // added last, stands after friends with the same rating.
    std::stable_sort(
        friends_.begin(), friends_.end(),
        [](const LeaderEntry& a, const LeaderEntry& b) { return a.rating > b.rating; });
    daily_change();
    if (auto list = build_table(container, "*TolvBestFriendsPlayers"))
      show_rows(list, Page::friends);
    fill_own_panel(friends_, Page::friends);
  }

  // Works out how many places each entry moved; a positive number means up. On a refresh day the
  // change is the stored place minus the present one, and both the place and the change are
  // stored. On other days the stored change is added to the move since then. With place 7 stored
  // and place 4 now, a new day gives +3; if the player drops to place 6 later that day, the result
  // is (4 - 6) + 3 = +1.
  void daily_change() {
    host::Preferences& prefs = layer().host().framework().preferences();
    // A day that is no day number never refreshes: the stored changes stand.
    const std::optional<int> day =
        core::checked_integer(layer().host().log(), layer().host().ratings().day_no(),
                              {kPrefix, "day_no", core::kIntRange, core::Fraction::kTruncate});
    const std::string date_section = user_section(kDateSection);
    const std::string place_section = user_section(kPlaceSection);
    const std::string diff_section = user_section(kDiffSection);
    // The days are compared for difference, not for order, so a day number that went back
    // refreshes as well.
    const bool refresh = day && prefs.get_int(date_section, "date", 0) != *day;
    if (refresh) prefs.set_int(date_section, "date", *day);
    for (std::size_t k = 0; k < friends_.size(); ++k) {
      LeaderEntry& e = friends_[k];
      const int place = static_cast<int>(k) + 1;
      // With no stored place the present one is the default, so somebody seen for the first time
      // has change 0.
      const int stored_place = prefs.get_int(place_section, e.player_id, place);
      const int stored_diff = prefs.get_int(diff_section, e.player_id, 0);
      const int change = stored_place - place + (refresh ? 0 : stored_diff);
      e.diff = change;
      if (refresh) {
        prefs.set_int(place_section, e.player_id, place);
        prefs.set_int(diff_section, e.player_id, change);
      }
    }
  }

  void build_all_players_page(const WidgetRef& container) {
    // The table is remembered before the list is asked for, so that the arrival callback can find
    // it.
    m_top_player_ = build_table(container, "*TolvBestPlayers");
    if (global_.empty()) read_global_list(true);
    if (auto d = dialog()) set_visible(d->find_child("waiting"), global_.empty());
    if (!global_.empty()) {
      // The table above is new. Without clearing the mark left by an earlier visit to this page,
      // fill_all_players_table would return at once and leave the table without rows.
      m_updated_ = false;
      fill_all_players_table();
    }
    fill_own_panel(global_, Page::all_players);
  }

  // The cached list of all players, read again from the host; asked for
  // with the arrival callback when `ask` is set.
  void read_global_list(bool ask) {
    // When `ask` is false the function stays empty, so reading the list on its arrival does not
    // register for another arrival.
    script::Function callback;
    if (ask) {
      callback = weak_action<LeadersDialog>([](LeadersDialog& self) { self.on_list_arrived(); });
    }
    const TableRef list = layer().host().ratings().get_locomotive_rating_list(callback).as_table();
    global_.clear();
    const std::int64_t n = list ? list->length() : 0;
    for (std::int64_t i = 1; i <= n; ++i) {
      const TableRef t = list->get(i).as_table();
      const std::optional<std::string> id =
          t ? script::text_or_number(t->get("player_id")) : std::nullopt;
      // A skipped entry takes no place: with three entries of which the second has no id, the
      // third is shown at place 2.
      if (!id) {
        log("skipped a global entry without player_id");
        continue;
      }
      global_.push_back({*id, t->get_number("rating").value_or(0), 0, t->get("level")});
    }
  }

  void on_list_arrived() {
    auto d = dialog();
    if (!d) return;
    // The list is read even when the friends page is showing, so the other page can later be built
    // from global_ without asking again.
    read_global_list(false);
    if (global_.empty()) return;
    set_visible(d->find_child("waiting"), false);
    fill_all_players_table();
  }

  // Fills each new table once. When there is no live table, m_updated_ stays as it is.
  void fill_all_players_table() {
    auto list = m_top_player_.lock();
    if (m_updated_ || !list) return;
    m_updated_ = true;
    if (!global_.empty()) show_rows(list, Page::all_players);
    fill_own_panel(global_, Page::all_players);
  }

  // For the player, farm_name is used only while owner_id equals the player's id; otherwise
  // player_farm_name is. For others the directory is asked, and a missing record or an empty name
  // gives the default name.
  std::string farm_name_of(const std::string& user_id) {
    host::GameNative& native = layer().host().native();
    if (user_id == native.user_id()) {
      return native.owner_id() == native.user_id() ? native.farm_name() : native.player_farm_name();
    }
    if (auto users = services::friend_directory_of(env())) {
      if (const TableRef record = users->get_user_info(user_id)) {
        const std::optional<std::string> name = record->get_string("farm_name");
        if (name && !name->empty()) return *name;
      }
    }
    return native.default_farm_name();
  }

  // The caption of "player_name_label": the name escaped, wrapped in the
  // place's tags unless it already holds one of them.
  static std::string tagged_name(const std::string& plain, double place) {
    const std::string shown = escape_markup(plain);
    const std::optional<std::string_view> tag = place_tag(place);
    if (!tag) return shown;
    const std::string open = "<" + std::string(*tag) + ">";
    const std::string close = "</" + std::string(*tag) + ">";
    // The search uses the plain name, because escaping has already turned the angle brackets in
    // `shown` into entities. Only the tag of this very place counts: a name holding the third tag
    // is left unwrapped at place 3 but wrapped in the second tag at place 2.
    if (plain.find(open) != std::string::npos || plain.find(close) != std::string::npos)
      return shown;
    return wrap_in_place_tag(*tag, shown);
  }

  // Changes nothing unless all three mark widgets exist. The sign picks the mark and the label
  // gets the size alone, so -3 shows the down mark with 3.
  static void set_change_marks(const WidgetRef& w, const Value& change) {
    auto up = w->find_child("position_up_info_widget");
    auto down = w->find_child("position_down_info_widget");
    auto equal = w->find_child("position_equal_info_widget");
    if (!up || !down || !equal) return;
    const double value = change.as_number().value_or(0);
    if (value > 0) {
      up->set("visible", Value(true));
      set_caption(w, "position_up_lbl", plain_number(value));
      down->set("visible", Value(false));
      equal->set("visible", Value(false));
    } else if (value < 0) {
      down->set("visible", Value(true));
      set_caption(w, "position_down_lbl", plain_number(-value));
      up->set("visible", Value(false));
      equal->set("visible", Value(false));
    } else {
      up->set("visible", Value(false));
      down->set("visible", Value(false));
    }
  }

  void fill_own_panel(const std::vector<LeaderEntry>& entries, Page page) {
    auto d = dialog();
    auto panel = d ? d->find_child("platform_top_gold") : nullptr;
    if (!panel) return;
    host::Host& h = layer().host();
    const std::string me(h.native().user_id());
    set_caption(panel, "player_name_label", escape_markup(farm_name_of(me)));
    if (auto photo = panel->find_child("user_photo")) {
      photo->set("item_id", Value(me));
      photo->layout_controls();
    }
    set_caption(panel, "position_label", plain_number(h.native().level()));
    const double rating = h.ratings().locomotive_rating().value_or(0);
    set_caption(panel, "tickets_sum_label", plain_number(rating));
    // Both pages share this panel, so the place is cleared first; otherwise the number from the
    // other page would stay when the player is not in this list.
    set_caption(panel, "number_label", "");
    // Without a rating the player gets no place here, even though the friends page can list them
    // in its last row.
    if (rating == 0) return;
    Value change(0);
    for (std::size_t k = 0; k < entries.size(); ++k) {
      if (entries[k].player_id != me) continue;
      set_caption(panel, "number_label", plain_number(static_cast<double>(k + 1)));
      change = page == Page::friends ? Value(entries[k].diff) : h.ratings().get_rating_diff(me);
      break;
    }
    set_change_marks(panel, change);
  }

  // The first index is the tab, 0 for friends and 1 for all players; the second follows
  // kTabButtonWidgets.
  std::array<std::array<std::weak_ptr<host::Widget>, 3>, 2> buttons_;
  // The list widget of the page of all players; empty while the friends page shows.
  std::weak_ptr<host::Widget> m_top_player_;
  bool m_updated_ = false;
  // Sorted by falling rating once build_friends_page is done; the index is the place minus 1.
  std::vector<LeaderEntry> friends_;
  // Kept in the order the host gives, which is taken as the ranking and not sorted here.
  std::vector<LeaderEntry> global_;
};

int LeadersDelegate::get_cell_count() {
  auto d = dialog_.lock();
  return d ? d->cell_count(page_) : 0;
}

WidgetRef LeadersDelegate::create_cell(int index, const host::Rect& rect) {
  auto d = dialog_.lock();
  return d ? d->create_cell(page_, table_.lock(), index, rect) : nullptr;
}

}  // namespace

void register_leaders_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<LeadersDialog>(table, layer, "ui_leaders");
}

}  // namespace moravale::social
