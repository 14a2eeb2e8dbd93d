/*
 * Registers two scripted dialogs and holds the list model behind the second one. The menu sends
 * one press to a network route and then closes; its secondary and social routes can open the
 * invitation list, handing over parameters through that dialog's script environment. The list
 * dialog fills an InvitationList from the host's friends, and a table pulls its cells back through
 * InviteCells. Touches, select-all and searches change the model first, and the widgets are then
 * updated from it. The invite button sends what is both selected and shown.
 */
#include "social/invitation_dialogs.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/layer.h"
#include "host/json_ui_manager.h"
#include "social/profile_dialog.h"

namespace moravale::social {
namespace {

using host::kel::kel_network_type;
using script::Args;
using script::Function;
using script::Value;

// The names the two modules are registered under. kList is also the content the list dialog loads,
// whereas the menu loads "ui_add_friends_dlg".
constexpr std::string_view kMenu = "ui_add_friends";
constexpr std::string_view kList = "ui_invite_soc_friends";

// --- The add-friends menu.

class AddFriendsMenu final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    layer().load_script("set_scale_on_press.lua", env());
    bind("on_init_dialog", &AddFriendsMenu::on_init_dialog);
    bind("on_close_button_action", &AddFriendsMenu::close);
  }

 private:
  // Hands the button, an empty value and the route's action to set_scales_on_press. A tag the
  // layout lacks is skipped. The member pointer is captured by value, so the action does not
  // depend on this call's locals.
  void press_feedback(std::string_view tag, void (AddFriendsMenu::*route)()) {
    WidgetRef button = find(tag);
    if (!button) return;
    const Value argv[] = {
        Value(script::ObjectRef(button)), Value(),
        Value(weak_action<AddFriendsMenu>([route](AddFriendsMenu& self) { (self.*route)(); }))};
    call("set_scales_on_press", Args(argv));
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_add_friends_dlg");
    press_feedback("invite_neighbors", &AddFriendsMenu::neighbours_route);
    press_feedback("invite_facebook", &AddFriendsMenu::social_route);
    press_feedback("invite_gc", &AddFriendsMenu::secondary_route);
    if (const std::string title = text("*Neighboars", "Neighboars"); !title.empty())
      caption_if("title_label", title);
    // Takes the first Game Center or Google Play entry in the host's order and ignores the rest,
    // since one button serves one network. With neither in the list, secondary_ stays empty and
    // secondary_route() does nothing.
    for (kel_network_type n : profile().get_secondary_networks()) {
      if (n == host::kel::kel_network_game_center ||
          n == host::kel::kel_network_google_play_services) {
        secondary_ = n;
        break;
      }
    }
    // Only Google Play changes the button's look; otherwise it keeps what the layout gives it.
    if (secondary_ == host::kel::kel_network_google_play_services) {
      set_if(d, "image_gc", "visible", Value(false));
      set_if(d, "google_plus_icon", "visible", Value(true));
      caption_if("label_gc", text("*TolvGooglePlus", "Google+"));
    }
  }

  // The parameters are set before do_modal(), because the list's fill() reads need_GC_friends
  // while that dialog initialises. Without the flag the list takes social friends.
  void open_list(bool secondary) {
    auto list = host().cclasses().create_scriptable_dialog(host().framework().windows().desktop(),
                                                           "ui_invite_soc_friends.lua");
    if (!list) return;
    script::Env& env = list->scripting_object();
    if (secondary) env.set("need_GC_friends", Value(true));
    env.set("whence_opened", param("whence_opened"));
    list->do_modal();
  }

  std::string whence() const { return param_string("whence_opened").value_or(""); }

  // Tries the states in a fixed order: disabled, logged in, disconnect allowed, then connect. A
  // disabled network therefore shows the guest dialog even when it is also logged in.
  void secondary_route() {
    // With no network this returns before routed_ is set, so the other two buttons still work.
    if (!secondary_ || routed_) return;
    routed_ = true;
    host::ProfileServices& p = profile();
    const kel_network_type t = *secondary_;
    const bool game_center = t == host::kel::kel_network_game_center;
    if (p.is_secondary_network_disabled(t)) {
      p.show_connect_to_guest_dialog();
    } else if (p.is_secondary_network_logged(t)) {
      if (game_center) {
        open_list(true);
      } else if (host::FriendInvitations* manager = p.friends_manager()) {
        manager->google_play_show_invite_friends_with_whence_param(whence());
      }
    } else if (p.enable_disconnect_from_secondary_network(t)) {
      p.show_disconnect_from_nested_network_dialog(t);
    } else if (game_center) {
      p.connect_to_gamecenter();
    } else {
      p.connect_to_google_service();
    }
    close();
  }

  void social_route() {
    if (routed_) return;
    routed_ = true;
    // An absent current_network compares unequal too, so it leads to the connect call and not to
    // the list.
    if (param_string("current_network") != "facebook") {
      profile().connect_to_facebook();
    } else {
      open_list(false);
    }
    close();
  }

  void neighbours_route() {
    if (routed_) return;
    routed_ = true;
    auto invite = host().cclasses().create_scriptable_dialog(host().framework().windows().desktop(),
                                                             "ui_invite_friends.lua");
    // The menu closes below even when the dialog could not be created.
    if (invite) invite->do_modal();
    close();
  }

  std::optional<kel_network_type> secondary_;
  // Shared by the three routes: the first one to go ahead sets it and nothing resets it, so one
  // menu instance routes at most once.
  bool routed_ = false;
};

// --- The invitation list.

class InviteListDialog;

// Lets the table ask the dialog for its cells. Both references are weak, so the delegate keeps
// neither alive; once the dialog is gone the table gets a count of 0 and null cells.
class InviteCells final : public host::CellDelegate {
 public:
  explicit InviteCells(std::weak_ptr<InviteListDialog> dialog) : dialog_(std::move(dialog)) {}
  void set_owner(const std::shared_ptr<host::Widget>& owner) override { table_ = owner; }
  int get_cell_count() override;
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<InviteListDialog> dialog_;
  std::weak_ptr<host::Widget> table_;
};

// Keeps the selection and search in list_ and treats the check marks as a picture of it. Cells are
// found again through cells_ when many marks change at once.
class InviteListDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    layer().load_script("users.lua", env());
    bind("on_init_dialog", &InviteListDialog::on_init_dialog);
    bind("on_search_button_action", &InviteListDialog::on_search_button_action);
    bind("on_invite_button_action", &InviteListDialog::on_invite_button_action);
  }

  // Counts the rows the search leaves, not all candidates, so that row numbers agree with
  // list_.shown().
  int cell_count() const { return static_cast<int>(list_.friends_for_show().size()); }

  // Builds the cell for one row, counted from 0. Gives null without a table or a widget; a row
  // with no candidate gives a bare cell that is not recorded in cells_.
  WidgetRef create_cell(const WidgetRef& table, int row, const host::Rect& rect) {
    if (!table) return nullptr;
    host::JsonUiManager& ui = host().framework().json_ui_manager();
    WidgetRef cell = ui.create_widget(table, "vexa_widget", rect);
    if (!cell) return nullptr;
    ui.build_from_resource("ui_invite_soc_friends_cell", cell);
    set_if(cell, "friend_cell", "tag", Value("friend_cell_" + std::to_string(row)));
    InvitationCandidate* candidate = list_.shown(row);
    if (!candidate) return cell;
    // The action keeps the id, not the row, because a search can give the same row to another
    // friend. The cell is captured weakly, so an action stored under the cell does not keep that
    // cell alive.
    const std::string id = candidate->id;
    std::weak_ptr<host::Widget> weak_cell = cell;
    set_if(cell, "check_touch", "action",
           Value(weak_action<InviteListDialog>(
               [id, weak_cell](InviteListDialog& self) { self.toggle(id, weak_cell.lock()); })));
    set_if(cell, "check", "visible", Value(candidate->check));
    set_if(cell, "name", "caption", Value(candidate->name));
    if (WidgetRef avatar = cell->find_child("avatar", true, false)) {
      avatar->set("item_id", Value(id));
      avatar->layout_controls();
    }
    cells_.emplace_back(row, cell);
    return cell;
  }

 private:
  // Calls cache_friends before reading friends_not_in_game, so the ids are those that stand after
  // the call. Ids without a record are skipped. Either flag, is_from_gc or is_from_gs, makes a
  // friend secondary, and only the requested kind is added, so one dialog does not mix the two.
  void fill() {
    call("cache_friends");
    const bool secondary = param_flag("need_GC_friends");
    host::Friends& friends = host().framework().friends();
    for (const std::string& id : script::strings_of(env().get("friends_not_in_game").as_table())) {
      script::TableRef record = friends.find_friend(id);
      if (!record) continue;
      const bool from_secondary =
          record->get("is_from_gc").truthy() || record->get("is_from_gs").truthy();
      if (from_secondary != secondary) continue;
      InvitationCandidate candidate;
      candidate.id = id;
      candidate.avatar = record->get_string("avatar_url").value_or("");
      candidate.name = record->get_string("full_name").value_or("");
      candidate.lower_name = profile().tolower(candidate.name);
      candidate.is_social_friend = !from_secondary;
      list_.add(std::move(candidate));
    }
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    // Filled before the table is set up, because the table's row count comes from list_.
    fill();
    d->load_content(kList);
    d->set("caption", Value(text("*MoraInviteFriendsTitle", "INVITE FRIENDS")));
    if (list_.candidates().empty()) {
      set_if(d, "no_friends_for_invite_message", "visible", Value(true));
      set_if(d, "check_all", "visible", Value(false));
    } else if (WidgetRef table = find("friends_table")) {
      // The delegate must be in place before on_create(), as it is the table's source of rows.
      table_ = table;
      table->set_delegate(std::make_shared<InviteCells>(
          std::static_pointer_cast<InviteListDialog>(shared_from_this())));
      table->on_create();
      table->scroll_to_top();
      set_if(d, "check_all_touch", "action", Value(weak_action(&InviteListDialog::select_all)));
    }
    if (WidgetRef field = find("edit_field")) {
      const std::string key = field->get("placeholder").as_string().value_or("");
      field->set("placeholder", Value(text(key, "Search friend")));
      field->set("keyboard_hide_action", Value(weak_action<InviteListDialog>([](auto& self) {
                   self.host().framework().windows().set_focused(nullptr);
                 })));
      // Each text change runs the button's search with true as argument, which leaves keyboard and
      // focus alone. The closure holds its own copy of the value, so the pointer in Args stays
      // valid during the call.
      const Value keep_editing(true);
      Function search = call_later("on_search_button_action");
      field->set(
          "text_changed_action",
          Value(Function([search, keep_editing](Args) { return search(Args(&keep_editing, 1)); })));
    }
  }

  void refresh_checks() {
    // Each row is resolved against the current search result; expired cells and rows without a
    // candidate are passed over.
    for (auto& [row, weak] : cells_) {
      WidgetRef cell = weak.lock();
      const InvitationCandidate* c = list_.shown(row);
      if (cell && c) set_if(cell, "check", "visible", Value(c->check));
    }
  }

  void toggle(const std::string& id, const WidgetRef& cell) {
    InvitationCandidate* candidate = list_.find(id);
    if (!candidate) return;
    // At the limit the model has not changed, so the cell's mark is left as it is and only the
    // message appears.
    if (!list_.toggle(*candidate)) {
      auto box = script::Table::make();
      box->set("dlg_title", Value(text("*Error", "Error")));
      box->set("dlg_text", Value(text("*TolvFriendLimitInvite",
                                      "You can not select more then 50 friends at once")));
      box->set("button_text", Value(text("*TolvOk", "Ok")));
      host().framework().dialogs().show_message_box(box);
      return;
    }
    if (cell) set_if(cell, "check", "visible", Value(candidate->check));
  }

  // The mark itself stores the switch: pressing while it is visible turns the selection off.
  // Without a mark widget the press selects.
  void select_all() {
    WidgetRef mark = find("check_all");
    bool on = true;
    if (mark) {
      on = !mark->get("visible").truthy();
      mark->set("visible", Value(on));
    }
    list_.select_all(on);
    refresh_checks();
  }

  Value on_search_button_action(Args args) {
    if (list_.candidates().empty()) return Value();
    WidgetRef field = find("edit_field");
    if (!field) return Value();
    // A truthy first argument means the player is still typing; otherwise the keyboard is hidden
    // and the focus dropped first.
    if (!script::arg(args, 0).truthy()) {
      field->set("keyboard_visible", Value(false));
      host().framework().windows().set_focused(nullptr);
    }
    list_.search(field->get("caption").as_string().value_or(""), profile());
    if (auto d = dialog())
      set_if(d, "friends_not_found", "visible", Value(list_.friends_for_show().empty()));
    if (WidgetRef table = table_.lock()) {
      // The recorded rows belong to the previous result. They are dropped before update_content(),
      // because create_cell() appends the new cells to the same vector.
      cells_.clear();
      table->update_content();
      table->scroll_to_top();
    }
    return Value();
  }

  void on_invite_button_action() {
    if (invited_) return;
    // Set before anything is sent, so a second press cannot repeat the request.
    invited_ = true;
    host::FriendInvitations* manager = profile().friends_manager();
    if (manager && !list_.candidates().empty()) {
      const InvitationList::Invitations ids = list_.invitations();
      const std::string whence = param_string("whence_opened").value_or("");
      // An empty string means that no friend of this kind is both selected and shown, and no
      // request goes out for it.
      if (!ids.social.empty()) manager->social_invite_friend_with_whence_param(ids.social, whence);
      if (!ids.secondary.empty())
        manager->secondary_invite_friend_with_whence_param(ids.secondary, whence);
    }
    close();
  }

  InvitationList list_;
  std::weak_ptr<host::Widget> table_;
  // Row and widget of the cells built since the last search, held weakly.
  std::vector<std::pair<int, std::weak_ptr<host::Widget>>> cells_;
  bool invited_ = false;
};

int InviteCells::get_cell_count() {
  auto d = dialog_.lock();
  return d ? d->cell_count() : 0;
}

std::shared_ptr<host::Widget> InviteCells::create_cell(int index, const host::Rect& rect) {
  auto d = dialog_.lock();
  return d ? d->create_cell(table_.lock(), index, rect) : nullptr;
}

}  // namespace

void InvitationList::add(InvitationCandidate candidate) {
  // Uses the size before the push: index 49, the 50th candidate, starts selected and index 50 does
  // not.
  candidate.check = static_cast<int>(candidates_.size()) < kMaximumFriendsCanBeInvited;
  candidate.is_showed = true;
  // The id is copied first, because the next line moves the candidate away.
  friends_for_show_.push_back(candidate.id);
  candidates_.push_back(std::move(candidate));
}

int InvitationList::selected_count() const {
  return static_cast<int>(
      std::count_if(candidates_.begin(), candidates_.end(), [](const auto& c) { return c.check; }));
}

// Goes from row to id and from id to candidate with a linear walk; of duplicate ids the first
// candidate is found.
const InvitationCandidate* InvitationList::shown(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= friends_for_show_.size()) return nullptr;
  const std::string& id = friends_for_show_[static_cast<std::size_t>(row)];
  for (const auto& c : candidates_)
    if (c.id == id) return &c;
  return nullptr;
}

InvitationCandidate* InvitationList::shown(int row) {
  // Casting const away is allowed because this overload runs only on a non-const list, whose
  // elements are not const.
  return const_cast<InvitationCandidate*>(std::as_const(*this).shown(row));
}

InvitationCandidate* InvitationList::find(std::string_view id) {
  for (auto& c : candidates_)
    if (c.id == id) return &c;
  return nullptr;
}

bool InvitationList::toggle(InvitationCandidate& candidate) {
  // Only selecting is limited; unselecting works at 50 as well. The candidate should be an element
  // of candidates_, since that is where selected_count() counts.
  if (!candidate.check && selected_count() >= kMaximumFriendsCanBeInvited) return false;
  candidate.check = !candidate.check;
  return true;
}

void InvitationList::select_all(bool on) {
  if (!on) {
    for (auto& c : candidates_) c.check = false;
    return;
  }
  // The room left. With 45 selected n is 5, so the walk covers indexes 0 to 4, hidden candidates
  // included. It sets at most n new marks, which keeps the total within 50.
  const int n = kMaximumFriendsCanBeInvited - selected_count();
  if (n <= 0) return;
  // The first n of the list, those already selected counting towards n.
  int walked = 0;
  for (auto& c : candidates_) {
    if (walked >= n) break;
    c.check = true;
    ++walked;
  }
}

void InvitationList::search(std::string_view filter, host::ProfileServices& services) {
  const std::string lower_filter = services.tolower(filter);
  std::vector<std::string> shown;
  shown.reserve(candidates_.size());
  for (auto& c : candidates_) {
    // A result of 0 means no match; a match at the start of the name is non-zero. The check flag
    // is not touched, so a hidden friend keeps its selection.
    c.is_showed = services.utf8_find(c.lower_name, lower_filter) != 0;
    if (c.is_showed) shown.push_back(c.id);
  }
  // The result is built from all candidates each time, so shortening the filter brings friends
  // back.
  friends_for_show_ = std::move(shown);
}

InvitationList::Invitations InvitationList::invitations() const {
  Invitations out;
  for (const auto& c : candidates_) {
    if (!c.check || !c.is_showed) continue;
    std::string& ids = c.is_social_friend ? out.social : out.secondary;
    // The comma goes before every id but the first: "11", then "11,22".
    if (!ids.empty()) ids += ",";
    ids += c.id;
  }
  return out;
}

void register_invitation_dialogs(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<AddFriendsMenu>(table, layer, kMenu);
  ui::register_dialog_module<InviteListDialog>(table, layer, kList);
}

}  // namespace moravale::social
