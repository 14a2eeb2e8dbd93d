/*
 * Builds and runs a tabbed ratings dialog in which a tab can hold a ranked list, the player's own
 * result and a reward panel. The dialog module creates the tabs and a binding to the ratings
 * service; the binding requests the active tops, and each cache entry in the answer is routed to
 * the tab with the same slot number. A shared object with the layer, the dialog, the friend
 * directory and a validity flag is handed to the components, and callbacks reach them through weak
 * pointers because answers can arrive after the dialog has ended. When a reward panel's timer
 * ends, the service cache is reset and the request runs again, refilling the existing widgets.
 */
#include "social/top_ratings_dialog.h"

#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/host_number.h"
#include "core/layer.h"
#include "core/services/friends.h"
#include "core/services/top_ratings.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "social/social_text.h"
#include "social/top_reward_panel.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::social {
namespace {

using script::Value;
using services::TopCache;
using services::TopCacheEntry;
using services::TopRow;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "ui_top_ratings: ";
// A tab's slot number, 0 or 1, is used everywhere as an index: into these tags, the tab captions,
// the tab controls, the filter's tabs and the list of active top names. Reordering one of them
// means reordering the others.
constexpr int kTabCount = 2;
constexpr std::string_view kTabButtonTags[kTabCount] = {"usual_top_button", "season_top_button"};

struct TabText {
  std::string_view key;
  std::string_view default_text;
};
constexpr TabText kTabTexts[] = {
    {"*MoraTopRaitingsDlgCommonTopButton", "Common"},
    {"*MoraTopRaitingsDlgSeasonTopButton", "Season"},
    {"*MoraTopRaitingsDlgCompetitionTopButton", "Competition"},
};

// Indexed by place minus one, so place 1 takes the golden cup and place 3 the bronze one.
constexpr std::string_view kCups[] = {"icon_cup_golden", "icon_cup_silver", "icon_cup_bronze"};

// What every component of one dialog shares.
struct DialogShared {
  explicit DialogShared(core::Layer& l) : layer(l) {}
  core::Layer& layer;
  std::weak_ptr<host::Dialog> dialog;
  std::shared_ptr<services::FriendDirectory> friends;
  // False once the host has ended the dialog.
  bool is_valid = true;

  void log(std::string_view line) const { layer.print(std::string(kPrefix) + std::string(line)); }
  services::TopRatings* logic() const { return layer.game().top_logic.get(); }
  std::string thousands(double n) const {
    return layer.host().market_services().format_thousands_separator(n);
  }
  // Without a friend directory, or without a loaded list, nobody counts as a friend, so the
  // filtered list is then empty.
  bool is_friend(std::string_view user_id) const {
    const script::TableRef all = friends ? friends->all_friends() : nullptr;
    return all && all->has(user_id);
  }
};
using SharedRef = std::shared_ptr<DialogShared>;

// What a player panel shows: a top row, or the player's own figures.
struct PanelRecord {
  std::string user_id;
  std::optional<std::string> farm_name;
  // Tells fill_data whether farm_name is plain text or still base64. Rows from the service are
  // encoded, while the player's own name comes from the game as plain text.
  bool farm_name_decoded = false;
  std::optional<double> rating;
  std::optional<double> delta_position;

  // The values follow the order in which the fields are declared, so a new field in the middle of
  // PanelRecord has to be added here at the same position.
  static PanelRecord of(const TopRow& row) {
    return {row.user_id, row.farm_name, false, row.rating, row.delta_position};
  }
};

enum class PanelKind { list_cell, own_panel };

// `create_user_info_panel`: a row of the list or the player's own panel.
class UserInfoPanel {
 public:
  UserInfoPanel(SharedRef shared, const WidgetRef& widget, PanelRecord record,
                std::optional<double> place, std::string top_name, PanelKind kind)
      : shared_(std::move(shared)),
        widget_(widget),
        record_(std::move(record)),
        place_(place),
        top_name_(std::move(top_name)),
        kind_(kind) {
    // The cup the layout itself shows, put back when no cup applies.
    if (auto cup = part(Part::cup_icon)) layout_cup_ = cup->get("image_name");
    fill_data();
  }

  // The top name and the kind stay as they were at construction; a panel is bound to one top for
  // its whole life.
  void refill_data(PanelRecord record, std::optional<double> place) {
    record_ = std::move(record);
    place_ = place;
    fill_data();
  }

  WidgetRef widget() const { return widget_.lock(); }

 private:
  // The widgets of the panel, each searched for by tag once, when first
  // needed: a refill and every later step use what was found.
  enum class Part : std::size_t {
    cell_press,
    position_up_info_widget,
    position_down_info_widget,
    position_equal_widget,
    position_up_lbl,
    position_down_lbl,
    number_label,
    user_photo,
    tickets_sum_label,
    cell_bg,
    player_name_label,
    cup_icon,
    count,
  };
  // The order must match Part, because the enum value is the index here. The assertion below
  // compares the number of entries but cannot notice two that are swapped.
  static constexpr std::string_view kPartTags[] = {
      "cell_press",
      "position_up_info_widget",
      "position_down_info_widget",
      "position_equal_widget",
      "position_up_lbl",
      "position_down_lbl",
      "number_label",
      "user_photo",
      "tickets_sum_label",
      "cell_bg",
      "player_name_label",
      "cup_icon",
  };
  static_assert(std::size(kPartTags) == static_cast<std::size_t>(Part::count));

  WidgetRef part(Part p) {
    const auto i = static_cast<std::size_t>(p);
    PartSlot& slot = parts_[i];
    if (!slot.searched) {
      // The mark is set before the search, so a tag the layout lacks is remembered as absent and
      // not searched for again. A widget destroyed later likewise gives null from then on, without
      // a new search.
      slot.searched = true;
      if (const WidgetRef w = widget_.lock()) slot.widget = w->find_child(kPartTags[i]);
    }
    return slot.widget.lock();
  }

  // Writes the whole record into the widgets. It runs again on a refill, so a step whose result
  // depends on the record must also undo what an earlier fill left behind. Parts missing from the
  // layout are skipped.
  void fill_data() {
    const WidgetRef w = widget_.lock();
    if (!w) return;
    core::Layer& layer = shared_->layer;
    host::Host& h = layer.host();
    const bool own = record_.user_id == h.native().user_id();
    // 1. Visit.
    if (auto press = part(Part::cell_press)) {
      if (own) {
        // The player's own entry gets an empty action, as there is no point in visiting oneself.
        press->set("action", Value());
      } else {
        // The action is stored in a widget, so a strong pointer here would let that widget keep
        // the shared state alive. The id is copied because the panel may be gone by the time of
        // the press.
        std::weak_ptr<DialogShared> weak = shared_;
        const std::string id = record_.user_id;
        press->set("action", Value(script::Function([weak, id](script::Args) {
                     auto s = weak.lock();
                     if (!s) return Value();
                     // The dialog is ended before the visit starts. The local strong pointer keeps
                     // the shared state usable for the call that follows.
                     if (auto d = s->dialog.lock()) d->end_dialog();
                     s->layer.host().market_services().visit_friend(id);
                     return Value();
                   })));
      }
    }
    // 2. Change of place.
    auto up = part(Part::position_up_info_widget);
    auto down = part(Part::position_down_info_widget);
    auto equal = part(Part::position_equal_widget);
    const std::optional<double> delta = record_.delta_position;
    // The value is written in both directions, so a refill also hides an arrow shown earlier. An
    // unknown change hides all three widgets, while a change of exactly 0 shows the "equal" one.
    auto show = [](const WidgetRef& x, bool on) {
      if (x) x->set("visible", Value(on));
    };
    show(up, delta && *delta > 0);
    show(down, delta && *delta < 0);
    show(equal, delta && *delta == 0);
    if (delta && *delta > 0) {
      if (auto label = part(Part::position_up_lbl))
        label->set("caption", Value(plain_number(*delta)));
    } else if (delta && *delta < 0) {
      // The direction is told by the widget, so the number loses its sign: a change of -3 shows
      // the down widget with the caption "3".
      if (auto label = part(Part::position_down_lbl))
        label->set("caption", Value(plain_number(-*delta)));
    }
    // 3. Place.
    if (auto number = part(Part::number_label)) number->set("caption", Value(place_text(own)));
    // 4. Avatar.
    if (auto photo = part(Part::user_photo)) ask_avatar(photo);
    // 5. Rating.
    if (auto tickets = part(Part::tickets_sum_label))
      tickets->set("caption", Value(shared_->thousands(record_.rating.value_or(0))));
    // 6. Name and cup.
    std::string name;
    if (record_.farm_name) {
      if (record_.farm_name_decoded) {
        name = *record_.farm_name;
      } else if (auto decoded = h.ratings().base64_decode_all(*record_.farm_name)) {
        name = std::move(*decoded);
      }
    }
    // Covers a missing name, one that fails to decode and one that is empty: each ends up with the
    // localized default.
    if (name.empty())
      name = h.framework().strings().load("*MoraTopRaitingsDlgDefaultFarmName", "Glacier park");
    // Escaping comes before the place tag is wrapped around the name. The other way round, the
    // tag's own markup would be escaped too and show up as text.
    name = escape_markup(name);
    const std::optional<std::string_view> tag = place_ ? place_tag(*place_) : std::nullopt;
    // Places 1 to 3 have a cup; a tag is only given to those.
    const std::optional<std::int64_t> cup_place =
        tag ? core::to_integer(*place_, {1, std::ssize(kCups)}, core::Fraction::kRefuse)
            : std::nullopt;
    std::optional<std::string> cup;
    if (cup_place) cup = device_image(layer, kCups[static_cast<std::size_t>(*cup_place) - 1]);
    if (kind_ == PanelKind::list_cell) {
      if (tag) name = wrap_in_place_tag(*tag, name);
      // Shading follows the place and not the index in the list. With the friends filter on,
      // neighbours at places 2 and 4 are therefore both shaded.
      if (place_ && std::fmod(*place_, 2) == 0) {
        if (auto bg = part(Part::cell_bg)) bg->set("visible", Value(true));
      }
    }
    if (auto label = part(Part::player_name_label)) label->set("caption", Value(name));
    if (auto icon = part(Part::cup_icon)) {
      if (cup) {
        icon->set("image_name", Value(*cup));
      } else if (kind_ == PanelKind::own_panel) {
        icon->set("image_name", layout_cup_);
      }
    }
  }

  // Gives an empty text for an unknown place. For the player's own panel, places beyond the last
  // rewarded one are shortened: if the last reward range ends at 100, place 250 reads "100+",
  // while place 100 still reads "100". List cells pass an empty top name and so show the exact
  // number.
  std::string place_text(bool own) const {
    if (!place_) return "";
    if (own && !top_name_.empty()) {
      services::TopRatings* logic = shared_->logic();
      const std::optional<std::string> action =
          logic ? logic->get_user_ratings_info(top_name_).rewards_action : std::nullopt;
      const auto config =
          logic && action && !action->empty() ? logic->get_top_from_config(top_name_) : nullptr;
      if (config) {
        const std::vector<host::RewardRange> ranges = config->get_rewards_for_action(*action);
        // The last range is taken as the one reaching furthest, so this depends on the ranges
        // being in ascending order.
        if (!ranges.empty() && *place_ > ranges.back().max_value)
          return plain_number(ranges.back().max_value) + "+";
      }
    }
    return plain_number(*place_);
  }

  // The answer comes through a callback, by which time the cell may have been scrolled away or the
  // dialog closed. Both are checked through weak pointers before the photo widget is touched.
  void ask_avatar(const WidgetRef& photo) {
    std::weak_ptr<host::Widget> weak = photo;
    std::weak_ptr<DialogShared> shared = shared_;
    const std::string id = record_.user_id;
    shared_->layer.host().market_services().player_info_manager().get_player_info(
        id, script::Function([weak, shared, id](script::Args args) {
          auto s = shared.lock();
          if (!s) return Value();
          auto widget = weak.lock();
          if (!widget || !widget->is_attached()) {
            s->log(" user_photo widget is not valid");
            return Value();
          }
          // The id is set even when the answer has no avatar address; in that case the widget
          // keeps the picture it has.
          widget->set("item_id", Value(id));
          widget->layout_controls();
          const script::TableRef info = script::arg(args, 0).as_table();
          const std::optional<std::string> url =
              info ? info->get_string("avatar_url") : std::nullopt;
          if (url && !url->empty()) widget->set("reset_avatar_widget", Value(*url));
          return Value();
        }));
  }

  SharedRef shared_;
  std::weak_ptr<host::Widget> widget_;
  PanelRecord record_;
  std::optional<double> place_;
  std::string top_name_;
  PanelKind kind_;
  Value layout_cup_;
  struct PartSlot {
    bool searched = false;
    std::weak_ptr<host::Widget> widget;
  };
  std::array<PartSlot, static_cast<std::size_t>(Part::count)> parts_{};
};

// `create_top_friend_table_delegate`: the rows shown.
class TopRowDelegate final : public host::CellDelegate {
 public:
  TopRowDelegate(SharedRef shared, std::shared_ptr<const std::vector<TopRow>> rows)
      : shared_(std::move(shared)), rows_(std::move(rows)) {}
  // Kept weak so that the delegate does not prolong the life of the table that uses it.
  void set_owner(const WidgetRef& owner) override { table_ = owner; }
  int get_cell_count() override { return rows_ ? static_cast<int>(rows_->size()) : 0; }
  WidgetRef create_cell(int index, const host::Rect& rect) override {
    auto table = table_.lock();
    // Out of range indexes, a table that is gone and missing rows all give no cell.
    if (!table || !rows_ || index < 0 || static_cast<std::size_t>(index) >= rows_->size())
      return nullptr;
    auto cell = table->create_child(rect);
    if (!cell) return nullptr;
    shared_->layer.host().framework().json_ui_manager().build_from_resource(
        "ui_top_ratings_table_cell", cell);
    const TopRow& row = (*rows_)[static_cast<std::size_t>(index)];
    // The temporary fills the cell in its constructor and is then dropped. What has to outlast it,
    // the press action and the avatar callback, does not refer to it.
    UserInfoPanel(shared_, cell, PanelRecord::of(row), row.position, "", PanelKind::list_cell);
    return cell;
  }

 private:
  SharedRef shared_;
  std::shared_ptr<const std::vector<TopRow>> rows_;
  std::weak_ptr<host::Widget> table_;
};

// `create_table_component`: the list of one tab.
class TopTable {
 public:
  TopTable(SharedRef shared, const WidgetRef& tab_panel, const std::vector<TopRow>& rows)
      : shared_(std::move(shared)) {
    // Done before the early returns below, so both row lists exist even if the widgets cannot be
    // created.
    set_rows(rows);
    auto place = tab_panel ? tab_panel->find_child("top_table_place") : nullptr;
    if (!place) return;
    auto created = shared_->layer.host().framework().json_ui_manager().create_from_resource(
        "ui_top_ratings_table", place);
    auto list = created ? created->find_child("top_table") : nullptr;
    if (!created || !list) return;
    list_ = list;
    const host::Rect area = place->rect().value_or(host::Rect{});
    // The list fills the whole placeholder, starting at its own origin. The wrapper around it gets
    // the same size further down but keeps its x.
    list->set_rect({0, 0, area.w, area.h});
    list->set_delegate(std::make_shared<TopRowDelegate>(shared_, full_));
    list->on_create();
    list->set("scroll_pos", host::to_value(host::Point{0, 0}));
    list->scroll_to_top();
    const host::Rect own = created->rect().value_or(host::Rect{});
    created->set_rect({own.x, 0, area.w, area.h});
  }

  // Keeps the filter state: with friends only switched on, the new friends list is shown. Unlike a
  // filter change, it does not scroll back to the top.
  void refill(const std::vector<TopRow>& rows) {
    set_rows(rows);
    auto list = list_.lock();
    if (!list) return;
    list->set_delegate(std::make_shared<TopRowDelegate>(shared_, friends_only_ ? friends_ : full_));
    list->update_content();
  }

  void update_by_friends(bool only) {
    // Stored before the widget check, so a later refill picks the right list in any case.
    friends_only_ = only;
    auto list = list_.lock();
    if (!list) return;
    list->set_delegate(std::make_shared<TopRowDelegate>(shared_, only ? friends_ : full_));
    list->update_content();
    list->scroll_to_top();
  }

 private:
  // Copies the rows, since the caller's cache entry need not outlive this call. Friendship is
  // checked here once, so a friend added later appears in the filtered list after the next refill.
  void set_rows(const std::vector<TopRow>& rows) {
    full_ = std::make_shared<const std::vector<TopRow>>(rows);
    std::vector<TopRow> friends;
    for (const TopRow& row : rows) {
      if (shared_->is_friend(row.user_id)) friends.push_back(row);
    }
    // A new vector replaces the old one instead of being changed in place, because a delegate
    // still in use may share the old one.
    friends_ = std::make_shared<const std::vector<TopRow>>(std::move(friends));
  }

  SharedRef shared_;
  std::weak_ptr<host::Widget> list_;
  std::shared_ptr<const std::vector<TopRow>> full_;
  std::shared_ptr<const std::vector<TopRow>> friends_;
  bool friends_only_ = false;
};

// `create_friends_only_component`: one filter for all tabs.
class FriendsOnlyFilter : public std::enable_shared_from_this<FriendsOnlyFilter> {
 public:
  void add_checkbox(const WidgetRef& panel, int tab, std::shared_ptr<TopTable> table) {
    if (!panel || tab < 0 || tab >= kTabCount) return;
    auto box = panel->find_child("friends_only_checkbox");
    auto tick = panel->find_child("friends_only_checkbox_check");
    if (!box || !tick) return;
    tick->set("visible", Value(false));
    // Tabs that never get here keep an empty entry, which set() skips through its null checks.
    tabs_[static_cast<std::size_t>(tab)] = {tick, std::move(table)};
    std::weak_ptr<FriendsOnlyFilter> weak = weak_from_this();
    box->set("press_action", Value(script::Function([weak](script::Args) {
               if (auto self = weak.lock()) self->set(!self->is_checked_);
               return Value();
             })));
  }
  void reset() { set(false); }
  bool is_checked() const { return is_checked_; }

 private:
  void set(bool checked) {
    // Without this check, resetting an unchecked filter would rebuild the lists and scroll them to
    // the top on a data refresh.
    if (checked == is_checked_) return;
    is_checked_ = checked;
    for (const Tab& t : tabs_) {
      if (auto tick = t.tick.lock()) tick->set("visible", Value(checked));
      if (t.table) t.table->update_by_friends(checked);
    }
  }

  struct Tab {
    std::weak_ptr<host::Widget> tick;
    std::shared_ptr<TopTable> table;
  };
  bool is_checked_ = false;
  std::array<Tab, kTabCount> tabs_;
};

// `create_dialog_tabs_component`.
class DialogTabs : public std::enable_shared_from_this<DialogTabs> {
 public:
  explicit DialogTabs(SharedRef shared) : shared_(std::move(shared)) {}

  void init() {
    auto d = shared_->dialog.lock();
    if (!d) return;
    label_ = d->find_child("update_info_lable");
    auto place = d->find_child("tab_panel_place");
    for (int i = 0; i < kTabCount; ++i) {
      Control& c = controls_[static_cast<std::size_t>(i)];
      auto button = d->find_child(kTabButtonTags[i]);
      c.button = button;
      if (button) {
        std::weak_ptr<DialogTabs> weak = weak_from_this();
        button->set("press_action", Value(script::Function([weak, i](script::Args) {
                      if (auto self = weak.lock()) self->on_tab_button_press(i);
                      return Value();
                    })));
      }
      // The layout is chosen once, at this point. Later updates fill the panel but do not switch
      // it between the two layouts.
      if (place) {
        const std::string_view layout =
            has_rewards(i) ? "ui_top_ratings_tab_with_rewards" : "ui_top_ratings_tab";
        c.panel =
            shared_->layer.host().framework().json_ui_manager().create_from_resource(layout, place);
      }
      c.caption = button ? button->find_child("tab_caption_label") : nullptr;
      c.interval = 0;
    }
    // Selects the first tab while there is no data yet, so the interval is still 0 and the update
    // label starts empty.
    on_tab_button_press(0);
    filter_ = std::make_shared<FriendsOnlyFilter>();
  }

  void set_timer_end_callback(std::function<void()> callback) { timer_end_ = std::move(callback); }

  // Fills the tab of slot `slot` (0 or 1) from a cache entry.
  void update_data(int slot, const TopCacheEntry& entry) {
    if (slot < 0 || slot >= kTabCount) return;
    Control& c = controls_[static_cast<std::size_t>(slot)];
    auto panel = c.panel.lock();
    if (!panel) return;
    services::TopRatings* logic = shared_->logic();
    if (!logic) return;
    // 1. The list.
    if (!c.table) {
      c.table = std::make_shared<TopTable>(shared_, panel, entry.top_list);
    } else {
      c.table->refill(entry.top_list);
    }
    // 2. The player's own panel.
    fill_user_info(slot, c, panel, entry);
    // 3. The reward panel.
    const std::optional<double> place = logic->get_user_ratings_info(entry.top_name).position;
    if (!c.reward) {
      if (auto reward_place = panel->find_child("reward_panel_place")) {
        auto widget = shared_->layer.host().framework().json_ui_manager().create_from_resource(
            "ui_top_ratings_reward_panel", reward_place);
        if (widget) {
          std::weak_ptr<DialogTabs> weak = weak_from_this();
          // The callback looks up timer_end_ when the timer fires, so the callback may be set or
          // replaced after the panel has been created.
          c.reward = RewardPanel::create(shared_->layer, widget, entry.top_name, place, [weak] {
            if (auto self = weak.lock(); self && self->timer_end_) self->timer_end_();
          });
        }
      }
    } else {
      c.reward->refill(place);
    }
    // 4. The update interval.
    if (const auto config = logic->get_top_from_config(entry.top_name)) {
      c.interval = config->cache_lifetime().value_or(0) / 1000;
      // Refreshes the label of the tab in view, not of the slot being updated: an update of slot 1
      // while tab 0 is open leaves tab 0's interval on display.
      refill_update_top_label(pressed_);
    }
  }

  // Hides the tab of slot `slot` (0 or 1) and centres the buttons left.
  void set_unactive_top(int slot) {
    if (slot < 0 || slot >= kTabCount) return;
    Control& c = controls_[static_cast<std::size_t>(slot)];
    if (auto b = c.button.lock()) b->set("visible", Value(false));
    if (auto p = c.panel.lock()) p->set("visible", Value(false));
    move_active_top_buttons();
  }

  void on_timer() {
    for (Control& c : controls_) {
      if (c.reward) c.reward->on_timer();
    }
  }

 private:
  struct Control {
    std::weak_ptr<host::Widget> button;
    std::weak_ptr<host::Widget> panel;
    std::weak_ptr<host::Widget> caption;
    std::shared_ptr<TopTable> table;
    std::shared_ptr<RewardPanel> reward;
    std::shared_ptr<UserInfoPanel> user_panel;
    double interval = 0;
  };

  // A top counts as having rewards if its info exists and its rewards action is either absent or
  // not empty; an empty action means none. A slot without a name gives false and so gets the plain
  // layout.
  bool has_rewards(int slot) {
    services::TopRatings* logic = shared_->logic();
    if (!logic) return false;
    const std::vector<std::string> names = logic->get_active_top_names();
    if (slot < 0 || static_cast<std::size_t>(slot) >= names.size()) return false;
    const auto entry = logic->get_user_ratings_info_parsed(names[static_cast<std::size_t>(slot)]);
    return entry && (!entry->rewards_action || !entry->rewards_action->empty());
  }

  void on_tab_button_press(int index) {
    host::Strings& strings = shared_->layer.host().framework().strings();
    for (int i = 0; i < kTabCount; ++i) {
      Control& c = controls_[static_cast<std::size_t>(i)];
      if (auto b = c.button.lock()) {
        if (auto bg = b->find_child("tab_bg")) bg->set("visible", Value(i == index));
        if (auto bg = b->find_child("tab_bg_inactive")) bg->set("visible", Value(i != index));
      }
      if (auto p = c.panel.lock()) {
        p->set("visible", Value(i == index));
        if (auto caption = c.caption.lock()) {
          const TabText& t = kTabTexts[i];
          caption->set("caption", Value(strings.load(t.key, t.default_text)));
        }
      }
    }
    refill_update_top_label(index);
    // Remembered so that update_data knows which tab's interval belongs in the shared label.
    pressed_ = index;
  }

  // One label serves both tabs. An interval of 0, meaning no data or no lifetime, clears it
  // instead of showing a zero time.
  void refill_update_top_label(int index) {
    if (index < 0 || index >= kTabCount) return;
    auto label = label_.lock();
    if (!label) return;
    const double interval = controls_[static_cast<std::size_t>(index)].interval;
    label->set(
        "caption",
        Value(interval > 0 ? shared_->layer.host().framework().formats().format_time_as_flash(
                                 interval, false, false)
                           : std::string()));
  }

  // Relies on update_data having checked that the ratings service exists, as it is used here
  // without another test.
  void fill_user_info(int slot, Control& c, const WidgetRef& panel, const TopCacheEntry& entry) {
    host::GameNative& native = shared_->layer.host().native();
    const services::UserRatingsInfo info = shared_->logic()->get_user_ratings_info(entry.top_name);
    PanelRecord record;
    record.user_id = native.user_id();
    record.rating = info.rating;
    record.farm_name_decoded = true;
    // The farm's name is the player's own only while the player is on their own farm. Elsewhere it
    // is left empty, which makes the panel fall back to the default name.
    record.farm_name = native.owner_id() == native.user_id() ? native.farm_name() : std::string();
    record.delta_position = info.delta_position;
    if (c.user_panel) {
      c.user_panel->refill_data(std::move(record), info.position);
      // New data returns both tabs to the full list. Going through the filter keeps ticks and
      // lists in step.
      filter_->reset();
      return;
    }
    auto place = panel->find_child("user_info_panel_place");
    if (!place) return;
    auto widget = shared_->layer.host().framework().json_ui_manager().create_from_resource(
        "ui_top_ratings_user_info_panel", place);
    if (!widget) return;
    c.user_panel = std::make_shared<UserInfoPanel>(
        shared_, widget, std::move(record), info.position, entry.top_name, PanelKind::own_panel);
    filter_->add_checkbox(widget, slot, c.table);
  }

  // Centres the row of visible buttons in its parent, taking the last one's width for all. With a
  // parent 600 wide and buttons of 150, two buttons start at 150 and 300, and a single one at 225.
  void move_active_top_buttons() {
    std::vector<WidgetRef> visible;
    for (Control& c : controls_) {
      auto b = c.button.lock();
      // A button whose "visible" property was never set counts as visible.
      if (b && b->get("visible").as_bool().value_or(true)) visible.push_back(b);
    }
    if (visible.empty()) return;
    const double n = static_cast<double>(visible.size());
    const double w = visible.back()->rect().value_or(host::Rect{}).w;
    auto parent = visible.back()->parent();
    if (!parent) return;
    double x = parent->rect().value_or(host::Rect{}).w / 2 - n * w / 2;
    for (const WidgetRef& b : visible) {
      host::Rect r = b->rect().value_or(host::Rect{});
      r.x = x;
      b->set_rect(r);
      x += w;
    }
  }

  SharedRef shared_;
  std::array<Control, kTabCount> controls_;
  int pressed_ = -1;
  std::shared_ptr<FriendsOnlyFilter> filter_;
  std::function<void()> timer_end_;
  std::weak_ptr<host::Widget> label_;
};

// `create_top_logic_component`: the dialog's binding to `top_logic`.
class LogicBinding : public std::enable_shared_from_this<LogicBinding> {
 public:
  LogicBinding(SharedRef shared, std::shared_ptr<DialogTabs> tabs)
      : shared_(std::move(shared)), tabs_(std::move(tabs)) {}

  // Also runs again after each timer end, so the active names are read anew every time.
  void init() {
    services::TopRatings* logic = shared_->logic();
    if (!logic) {
      shared_->log("no top_logic");
      return;
    }
    // The full list is kept, empty names included, because the position is the slot. For {"", "b"}
    // just "b" is requested, its data goes to slot 1, and slot 0 is hidden. It is stored before
    // the request, as the answer is matched against it.
    top_names_ = logic->get_active_top_names();
    std::vector<std::string> names;
    for (const std::string& n : top_names_) {
      if (!n.empty()) names.push_back(n);
    }
    std::weak_ptr<LogicBinding> weak = weak_from_this();
    logic->get_tops(names, std::weak_ptr<const void>(weak), [weak](const TopCache& cache) {
      if (auto self = weak.lock()) self->on_get_all_top_ready(cache);
    });
    for (std::size_t i = 0; i < top_names_.size(); ++i) {
      if (top_names_[i].empty()) tabs_->set_unactive_top(static_cast<int>(i));
    }
  }

  void on_timer_end() {
    // The reset must come before init, whose request would otherwise meet the cache that has just
    // run out.
    if (services::TopRatings* logic = shared_->logic()) logic->reset_cache();
    init();
  }

 private:
  void on_get_all_top_ready(const TopCache& cache) {
    // The binding can still exist after the host has ended the dialog, so the weak pointer alone
    // does not rule out a late answer.
    if (!shared_->is_valid) {
      shared_->log("dialog already closed");
      return;
    }
    for (const auto& [name, entry] : cache.entries) {
      int slot = -1;
      for (std::size_t i = 0; i < top_names_.size(); ++i) {
        if (top_names_[i] == name) {
          slot = static_cast<int>(i);
          break;
        }
      }
      // An entry for a name that is not active is logged and passed over; the remaining entries
      // are still shown.
      if (slot < 0) {
        shared_->log("unknown top");
        continue;
      }
      tabs_->update_data(slot, entry);
    }
    // The waiting sign goes away after any answer, even one without entries.
    if (auto d = shared_->dialog.lock()) {
      if (auto waiting = d->find_child("waiting")) waiting->set("visible", Value(false));
    }
  }

  SharedRef shared_;
  std::shared_ptr<DialogTabs> tabs_;
  std::vector<std::string> top_names_;
};

class TopRatingsDialog final : public ui::DialogModule {
 public:
  TopRatingsDialog(core::Layer& layer, script::Env& env)
      : DialogModule(layer, env), shared_(std::make_shared<DialogShared>(layer)) {}

  void install() override {
    // The script is loaded into the same environment that on_init_dialog later asks for the friend
    // directory.
    layer().load_script("users.lua", env());
    bind("on_init_dialog", &TopRatingsDialog::on_init_dialog);
    bind("on_post_init_dialog", &TopRatingsDialog::on_post_init_dialog);
    bind("on_timer", &TopRatingsDialog::on_timer);
    bind("end_dialog", &TopRatingsDialog::end_dialog);
    bind("on_help_button_action", &TopRatingsDialog::on_help_button_action);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    // The order in this method matters: the tabs find their widgets through this pointer, and the
    // friends must be requested before the binding asks for rows, since the rows are sorted into
    // friends on arrival.
    shared_->dialog = d;
    d->load_content("ui_top_ratings");
    d->set("caption",
           Value(layer().host().framework().strings().load("*MoraTopRatingsDlgTitle", "RATINGS")));
    shared_->friends = services::friend_directory_of(env());
    if (shared_->friends) shared_->friends->cache_friends();
    tabs_ = std::make_shared<DialogTabs>(shared_);
    tabs_->init();
    binding_ = std::make_shared<LogicBinding>(shared_, tabs_);
    // A strong pointer would close a cycle: the binding owns the tabs, the tabs own this callback,
    // and the callback would own the binding, so none would ever be freed.
    std::weak_ptr<LogicBinding> weak = binding_;
    tabs_->set_timer_end_callback([weak] {
      if (auto b = weak.lock()) b->on_timer_end();
    });
    binding_->init();
  }

  void on_post_init_dialog() {
    if (auto d = dialog()) layer().ui_utils()->show("theme_frame_cover_background", false, d);
  }

  void on_timer() {
    if (tabs_ && shared_->is_valid) tabs_->on_timer();
  }

  // Marks the end and nothing more. The components are released together with the module, and
  // until then the flag keeps them idle.
  void end_dialog() { shared_->is_valid = false; }

  void on_help_button_action() {
    layer().ui_utils()->open_dialog(script::module_file_name("ui_top_ratings_info"));
    if (auto d = dialog()) d->end_dialog();
  }

  SharedRef shared_;
  std::shared_ptr<DialogTabs> tabs_;
  std::shared_ptr<LogicBinding> binding_;
};

}  // namespace

// The dialog class has internal linkage, so other code reaches it through this registration and
// the module name given here.
void register_top_ratings_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<TopRatingsDialog>(table, layer, "ui_top_ratings");
}

}  // namespace moravale::social
