/*
 * Adds a tab with the members of the player's neighborhood to the friends panel. NeighborhoodTab
 * listens to the panel's notifications: "created" builds the tab, its button and its spinboard,
 * and later notifications switch it on or off. MemberList serves the spinboard's cells and asks
 * the host for each member's info, which arrives in a callback and fills in icons and avatar; a
 * press on a cell opens a bubble with a visit button. The host may destroy the widgets at any
 * time, so they are held weakly, and the callbacks that lead back to the tab or the list hold
 * those weakly too.
 */
#include "social/neighborhood_tab.h"

#include <algorithm>

#include "core/game_controller.h"
#include "core/layer.h"
#include "core/listener.h"
#include "core/services/friends.h"
#include "host/json_ui_manager.h"
#include "host/market.h"
#include "social/profile_dialog.h"

namespace moravale::social {
namespace {

using script::Args;
using script::Function;
using script::Value;

// Serves both as the name of the script module and as the name of the resource the tab is built
// from. The spelling of these strings is part of the key and has to match on both sides.
constexpr std::string_view kTabModule = "mora_neigborhoods_tab";
constexpr std::string_view kDelegateModule = "mora_neigborhoods_spinboard_delegate";
constexpr std::string_view kProvider = "mora_ui_friends_panel";
// Also the event name that turns this tab on, the key for its tab index and the value written to
// "active_tab_name".
constexpr std::string_view kTabName = "ui_neigborhoods_tab";

// A null root gives null, so lookups can be chained: if "socnet_icon" is missing, the three icons
// below it simply come out empty.
WidgetRef child_of(const WidgetRef& root, std::string_view tag) {
  return root ? root->find_child(tag, true, false) : nullptr;
}

void show(const std::weak_ptr<host::Widget>& w, bool visible) {
  if (auto widget = w.lock()) widget->set("visible", Value(visible));
}

// A widget can still be held by somebody after it was taken out of the tree, so being alive is not
// enough.
bool attached(const std::weak_ptr<host::Widget>& w) {
  auto widget = w.lock();
  return widget && widget->is_attached();
}

// The module object of the member list: a listener with no callbacks, so
// the fan-out never calls it. Each built tab has a fresh MemberList.
class MemberListModule final : public core::Listener {
 public:
  std::string_view class_name() const override { return kDelegateModule; }
  core::Callbacks callbacks() const override { return {}; }
};

// The member list of one built tab, the delegate of its spinboard.
class MemberList final : public host::CellDelegate,
                         public std::enable_shared_from_this<MemberList> {
 public:
  MemberList(core::Layer& layer, std::weak_ptr<host::Widget> panel)
      : layer_(layer), panel_(std::move(panel)) {}

  // Has to run before the list becomes a delegate, since the cell count is the size of members_.
  void init(const script::TableRef& users) {
    members_ = prepare_members(users, layer_.host().native().user_id());
  }

  void set_owner(const std::shared_ptr<host::Widget>& owner) override { spinboard_ = owner; }
  int get_cell_count() override { return static_cast<int>(members_.size()); }

  std::shared_ptr<host::Widget> create_cell(int idx, const host::Rect& rect) override {
    auto spinboard = spinboard_.lock();
    if (!spinboard || idx < 0 || idx >= get_cell_count()) return nullptr;
    host::JsonUiManager& ui = layer_.host().framework().json_ui_manager();
    WidgetRef cell = ui.create_widget(spinboard, "tolv_friend_cell_widget", rect);
    if (!cell) return nullptr;
    ui.build_from_resource("ui_friends_panel_cell", cell);
    cell->set_rect(rect);
    Member& m = members_[static_cast<std::size_t>(idx)];
    MemberCell c;
    c.exclamation_mark_icon = child_of(cell, "exclamation_mark_icon");
    c.friend_level = child_of(cell, "friend_level");
    c.avatar = child_of(cell, "avatar");
    c.buddies_marker = child_of(cell, "buddies_marker");
    c.touch_rect = child_of(cell, "touch_rect");
    WidgetRef icons = child_of(cell, "socnet_icon");
    c.icon_facebook = child_of(icons, "icon_facebook");
    c.icon_gc = child_of(icons, "icon_gc");
    c.icon_google = child_of(icons, "icon_google");
    // What depends on the player's info starts out hidden; on_player_info later shows what the
    // answer supports.
    show(c.exclamation_mark_icon, false);
    if (auto level = c.friend_level.lock())
      level->set("caption", Value(m.level ? script::number_to_text(*m.level) : std::string()));
    if (auto avatar = c.avatar.lock()) avatar->set("reset_avatar_widget", Value(""));
    show(c.buddies_marker, false);
    show(c.icon_facebook, false);
    show(c.icon_gc, false);
    show(c.icon_google, false);
    if (auto touch = c.touch_rect.lock()) {
      std::weak_ptr<MemberList> weak = weak_from_this();
      // The action keeps the index and a weak pointer, so a press on a cell that outlives its list
      // does nothing.
      touch->set("release_action", Value(Function([weak, idx](Args) {
                   if (auto self = weak.lock()) self->on_cell_pressed(idx);
                   return Value();
                 })));
    } else {
      layer_.print({"[", kTabModule, "] not found touch_rect"});
    }
    // The cell is stored before the info is requested. If the answer came at once, on_player_info
    // would otherwise find no cell and show nothing.
    m.cell_ui = c;
    request_info(idx);
    return cell;
  }

  // Asks again for the info of each member with a cell and no info.
  void update_cells() {
    // Runs on each activation of the tab, which gives requests that brought no record another try.
    for (std::size_t i = 0; i < members_.size(); ++i) {
      if (members_[i].cell_ui && !members_[i].info) request_info(static_cast<int>(i));
    }
  }

  void on_cell_pressed(int idx) {
    if (idx < 0 || idx >= get_cell_count()) return;
    const Member& m = members_[static_cast<std::size_t>(idx)];
    // The position is taken from the live widget at the time of the press, since the spinboard may
    // have scrolled after the cell was built.
    WidgetRef touch = m.cell_ui ? m.cell_ui->touch_rect.lock() : nullptr;
    if (!touch) return;
    const host::Rect screen = host::rect_of(touch->get("screen_rect")).value_or(host::Rect{});
    // During the tutorial a tooltip at the middle of the cell replaces the bubble, so no visit can
    // start from here.
    if (layer_.host().framework().is_tutorial_mode()) {
      layer_.host().market_services().show_unavailable_tooltip(screen.center(), 0, true);
      return;
    }
    show_friend_bubble(m, screen);
  }

  const std::vector<Member>& members() const { return members_; }

 private:
  void request_info(int idx) {
    const std::string id = members_[static_cast<std::size_t>(idx)].id;
    std::weak_ptr<MemberList> weak = weak_from_this();
    layer_.host().market_services().player_info_manager().get_player_info(
        id, Function([weak, idx](Args args) {
          auto self = weak.lock();
          script::TableRef record = script::arg(args, 0).as_table();
          // An answer that is no table is dropped and the member's info stays null, which is what
          // update_cells looks for.
          if (self && record) self->on_player_info(idx, record);
          return Value();
        }));
  }

  void on_player_info(int idx, const script::TableRef& record) {
    Member& m = members_[static_cast<std::size_t>(idx)];
    // The record is kept even if there is no cell to draw into, because the bubble reads the name
    // from it.
    m.info = record;
    if (!m.cell_ui) return;
    const MemberCell& c = *m.cell_ui;
    // The panel rebuilds its cells on every "created": an answer for a cell
    // the host has destroyed meanwhile writes into no widget.
    if (!attached(c.touch_rect) && !attached(c.avatar) && !attached(c.friend_level)) return;
    const std::string user_id = script::text_or_number(record->get("user_id")).value_or(m.id);
    setup_socnet_icon(layer_, c, user_id);
    // The comparison with true makes a missing value or one that is no boolean count as false.
    show(c.exclamation_mark_icon, record->get("need_help").as_bool() == true);
    show(c.buddies_marker, record->get("is_subscribed").as_bool() == true);
    const std::string url = record->get_string("avatar_url").value_or("");
    if (!url.empty()) {
      if (auto avatar = c.avatar.lock()) avatar->set("reset_avatar_widget", Value(url));
    }
  }

  void show_friend_bubble(const Member& m, const host::Rect& touch) {
    WidgetRef panel = panel_.lock();
    WidgetRef bubble = child_of(panel, "friend_bubble");
    if (!bubble) {
      layer_.print({"[", kTabModule, "] not found friend_bubble"});
      return;
    }
    host::JsonUiManager& ui = layer_.host().framework().json_ui_manager();
    // The bubble's content is built on the first press only; its background tells whether that has
    // happened. Later presses overwrite the action, the captions and the position.
    if (!bubble->find_child("friend_bubble_background", true, false))
      ui.build_from_resource("ui_friends_panel_bubble", bubble);
    core::Layer* layer = &layer_;
    // The action gets its own copy of the id, so it does not depend on this list, which the next
    // "created" replaces.
    const std::string id = m.id;
    set_if(bubble, "visit_friend_button", "action", Value(Function([layer, id](Args) {
             layer->host().market_services().visit_friend(id);
             return Value();
           })));
    // Until the info has arrived the name is "Player"; a record without a full name gives an empty
    // caption instead.
    const std::string name =
        m.info ? m.info->get_string("full_name").value_or("") : std::string("Player");
    set_if(bubble, "friend_name", "caption", Value(name));
    set_if(bubble, "friend_level", "caption",
           Value(m.level ? script::number_to_text(*m.level) : std::string()));
    const host::Rect panel_screen = host::rect_of(panel->get("screen_rect")).value_or(host::Rect{});
    host::Rect r = bubble->rect().value_or(host::Rect{});
    // Centers the bubble on the pressed cell and turns screen coordinates into those of the panel.
    // With a cell at x 300 and 80 wide, a panel at x 100 and a bubble 120 wide, x becomes 300 + 40
    // - 100 - 60 = 180.
    r.x = touch.x + 0.5 * touch.w - panel_screen.x - 0.5 * r.w;
    r.y = touch.h;
    bubble->set_rect(r);
    bubble->set("visible", Value(true));
    bubble->raise();
  }

  core::Layer& layer_;
  std::weak_ptr<host::Widget> panel_;
  std::weak_ptr<host::Widget> spinboard_;
  // Filled by init and not resized afterwards. The callbacks rely on this: they carry an index
  // from the time the cell was built.
  std::vector<Member> members_;
};

// Has to be owned by a shared pointer, because hide_bubble_then takes a weak pointer to it.
class NeighborhoodTab final : public core::Listener,
                              public std::enable_shared_from_this<NeighborhoodTab> {
 public:
  explicit NeighborhoodTab(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return kTabModule; }
  core::Callbacks callbacks() const override { return {core::Callback::on_notification_received}; }

  void on_notification_received(const Value& provider_id, const Value& event_id,
                                const Value& value) override {
    const std::optional<std::string_view> provider = provider_id.as_string();
    if (!provider || *provider != kProvider) return;
    host::NeighborhoodService* neighborhoods =
        layer_.host().profile_services().neighborhood_manager();
    if (!neighborhoods) return;
    const script::TableRef own = neighborhoods->own_neighborhood();
    // These checks come before every event, so without a valid neighborhood with at least one user
    // the tab is neither built nor switched.
    if (!neighborhoods->is_neighborhood_valid(own) || !own) return;
    const script::TableRef users = own->get_table("users");
    if (!users || users->length() < 1) return;
    const std::optional<std::string_view> event = event_id.as_string();
    if (event == "created") {
      build(*neighborhoods, users);
    } else if (event == "on_end_hide") {
      // The panel hides with its tabs; the tab keeps its state.
    } else if (value.as_number() == 1.0) {
      activate(event == kTabName);
    }
  }

 private:
  // Makes the action of a tab button: it activates `tab`, then hides the bubble, which would
  // otherwise stay over the other tab's content. Without a name it only hides the bubble.
  Function hide_bubble_then(std::optional<std::string> tab) {
    std::weak_ptr<NeighborhoodTab> weak = weak_from_this();
    return Function([weak, tab = std::move(tab)](Args) {
      auto self = weak.lock();
      if (!self) return Value();
      WidgetRef panel = self->panel_.lock();
      if (tab && panel) self->layer_.host().profile_services().activate_tab(panel, *tab);
      self->hide_bubble();
      return Value();
    });
  }

  void hide_bubble() { set_if(panel_.lock(), "friend_bubble", "visible", Value(false)); }

  void build(host::NeighborhoodService& neighborhoods, const script::TableRef& users) {
    host::Host& h = layer_.host();
    WidgetRef desktop = h.framework().windows().desktop();
    WidgetRef panel = child_of(desktop, "ui_friends_panel");
    if (!panel || !neighborhoods.get_neighborhood_available()) return;
    host::JsonUiManager& ui = h.framework().json_ui_manager();
    host::ProfileServices& p = h.profile_services();
    WidgetRef tab = ui.create_from_resource(kTabModule, panel);
    if (!tab) return;
    // Set only when a tab widget exists, because activate does nothing before that.
    built_ = true;
    panel_ = panel;
    tab_ = tab;
    // A repeated "created" must not leave pointers to the earlier panel's widgets, as this run may
    // create no spinboard or label of its own.
    spinboard_.reset();
    no_users_label_.reset();

    // The panel's own friends button gets a new action, so that changing to that tab hides the
    // bubble as well.
    if (WidgetRef friends = child_of(panel, "friends_button"))
      friends->set("action", Value(hide_bubble_then("friends")));
    WidgetRef button = child_of(tab, "tab_button");
    tab_button_ = button;
    if (button) {
      const Value action(hide_bubble_then(std::string(kTabName)));
      button->set("action", action);
      // The button gets the same action for both of its states, so a press works whether the tab
      // is active or not.
      button->set("unactive_action", action);
      button->set("active", Value(false));
    }
    if (WidgetRef placeholder = child_of(panel, "tab_placeholder")) {
      host::Rect r = placeholder->rect().value_or(host::Rect{});
      const double w = button ? button->rect().value_or(host::Rect{}).w : 0;
      WidgetRef spacer = child_of(tab, "spacer");
      const double gap = spacer ? spacer->rect().value_or(host::Rect{}).w : 0;
      r.w = w;
      // Each tab is moved right by its index times the width of a button plus the gap. With a
      // placeholder at x 20, a button of 90, a gap of 10 and index 2, x is 20 + 100 * 2 = 220. The
      // placeholder's y and height stay.
      r.x += (w + gap) * p.get_tab_index(panel, kTabName);
      tab->set_rect(r);
    }
    p.add_tab(panel, tab);

    list_ = std::make_shared<MemberList>(layer_, panel);
    // The members are prepared before the list is given to the spinboard, whose on_create below
    // builds from it.
    list_->init(users);
    WidgetRef content = child_of(panel, "friens_content_placeholder");
    const host::Rect content_rect = content ? content->rect().value_or(host::Rect{}) : host::Rect{};
    if (WidgetRef parent = content ? content->parent() : nullptr) {
      if (WidgetRef spinboard = ui.create_from_resource("mora_neigborhoods_spinboard", parent)) {
        spinboard_ = spinboard;
        spinboard->set_rect(content_rect);
        spinboard->set_delegate(list_);
        spinboard->on_create();
        // Starts hidden; activate shows it when the tab is chosen.
        spinboard->set("visible", Value(false));
        p.set_cancel_popup_callback(spinboard, hide_bubble_then(std::nullopt));
      }
    } else {
      layer_.print({"[", kTabModule, "] not found friens_content_placeholder"});
    }
    // The count is taken from the raw user list, which includes the player, whereas
    // prepare_members leaves the player out. One user therefore means an empty list.
    alone_ = users->length() == 1;
    if (alone_) {
      if (WidgetRef label = ui.create_from_resource("mora_neigborhoods_no_users_label", panel)) {
        no_users_label_ = label;
        label->set_rect(content_rect);
        label->set("visible", Value(false));
      }
    }
  }

  void activate(bool on) {
    if (!built_) return;
    WidgetRef tab = tab_.lock();
    set_if(tab, "tab_background_activ", "visible", Value(on));
    set_if(tab, "tab_background_unactiv", "visible", Value(!on));
    if (auto button = tab_button_.lock()) button->set("active", Value(on));
    show(spinboard_, on);
    // The label takes the same place as the spinboard and is shown together with it, but only when
    // there is nobody else to list.
    if (alone_) show(no_users_label_, on);
    if (!on) return;
    if (list_) list_->update_cells();
    if (auto panel = panel_.lock()) panel->set("active_tab_name", Value(kTabName));
  }

  core::Layer& layer_;
  bool built_ = false;
  bool alone_ = false;
  std::weak_ptr<host::Widget> panel_;
  std::weak_ptr<host::Widget> tab_;
  std::weak_ptr<host::Widget> tab_button_;
  std::weak_ptr<host::Widget> spinboard_;
  std::weak_ptr<host::Widget> no_users_label_;
  // Keeps the list alive for its callbacks, which hold it only weakly. The next build replaces it.
  std::shared_ptr<MemberList> list_;
};

}  // namespace

// Turns the script's user table into members sorted by falling level. Entries that are no table or
// have no id are left out, and so is the player. Levels 5, none, 12 and 5 come out as 12, 5, 5 and
// none, with the two fives in their old order.
std::vector<Member> prepare_members(const script::TableRef& users, std::string_view player_id) {
  std::vector<Member> out;
  if (!users) return out;
  const std::int64_t n = users->length();
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 1; i <= n; ++i) {
    script::TableRef user = users->get(i).as_table();
    if (!user) continue;
    const std::optional<std::string> id = script::text_or_number(user->get("id"));
    if (!id || *id == player_id) continue;
    out.push_back({*id, user->get_number("level"), nullptr, std::nullopt});
  }
  std::stable_sort(out.begin(), out.end(), [](const Member& a, const Member& b) {
    // Two members without a level must compare as equal, so the result is false both ways;
    // std::stable_sort needs a strict weak ordering.
    if (!a.level || !b.level) return a.level.has_value() && !b.level.has_value();
    return *a.level > *b.level;
  });
  return out;
}

void setup_socnet_icon(core::Layer& layer, const MemberCell& cell, std::string_view user_id) {
  host::ProfileServices& p = layer.host().profile_services();
  const std::optional<std::string> gc =
      p.get_social_network_code(host::kel::kel_network_game_center);
  const std::optional<std::string> gs =
      p.get_social_network_code(host::kel::kel_network_google_play_services);
  // Both codes are needed before any icon is chosen, even if one of them alone would have matched.
  if (!gc || !gs) {
    layer.print("setup_socnet_icon. get_social_network_code wasn't found");
    return;
  }
  auto users = services::friend_directory_of(layer.globals());
  script::TableRef user = users ? users->get_user_info(user_id) : nullptr;
  if (!user) return;
  // A neighbor who is not also a social friend gets no network icon.
  if (user->get("is_neighbor").truthy() && !user->get("is_social_friend").truthy()) return;
  const std::optional<std::string> prefix = user->get_string("network_prefix");
  // A missing prefix equals neither code and so falls through to the last case. That one looks at
  // the network the game is using now, not at anything in the user's record.
  if (prefix == *gc) {
    show(cell.icon_gc, true);
  } else if (prefix == *gs) {
    show(cell.icon_google, true);
  } else if (host::Networks* networks = layer.host().framework().networks();
             networks && networks->current_network() == host::kel::kel_network_facebook) {
    show(cell.icon_facebook, true);
  }
}

void register_neighborhood_tab(core::Layer& layer, script::ModuleTable& table) {
  table.register_module(kDelegateModule, [&layer](script::ModuleLoad&) {
    auto list = layer.adopt(std::make_shared<MemberListModule>());
    layer.game_controller().add_listener(list);
    return Value(script::ObjectRef(list));
  });
  table.register_module(kTabModule, [&layer](script::ModuleLoad& load) {
    layer.request_module(kDelegateModule);
    auto tab = layer.adopt(std::make_shared<NeighborhoodTab>(layer));
    layer.game_controller().add_listener(tab);
    // The tab is published in the environment under its module name and the loader returns an
    // empty value, whereas the delegate module returns its object.
    load.env.set(kTabModule, Value(script::ObjectRef(tab)));
    return Value();
  });
}

}  // namespace moravale::social
