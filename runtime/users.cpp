// The friend directory: its collections, look-ups and user widget fills.
#include "runtime/users.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/enums.h"
#include "host/framework.h"
#include "host/game_native.h"

namespace moravale::runtime {
namespace {

using script::Args;
using script::Function;
using script::TableRef;
using script::Value;

constexpr std::string_view kUserLayout = "ui_user";
// The main network's guest account: no social names there.
constexpr host::kel::kel_network_type kGuestNetwork =
    host::kel::kel_network_type::kel_network_facebook_guest;

std::optional<std::string> text_field(const script::Table& t, std::string_view key) {
  return t.get_string(key);
}

bool flag_field(const script::Table& t, std::string_view key) { return t.get(key).truthy(); }

// A user id as the script world passes it: a text, or a number written as
// text (whole numbers without a decimal part).
std::string id_of(const Value& v) { return script::text_or_number(v).value_or(""); }

// The collections live in the script environment under these names, not in the directory object.
// cache_friends puts new tables there, and readers look them up by name on each call.
constexpr std::string_view kAllFriends = "all_friends";
constexpr std::string_view kFriendsList = "friends_list";
constexpr std::string_view kFriendsNotInGame = "friends_not_in_game";

// The id at place `idx` (from 1) of a list of ids; nothing outside it.
std::optional<std::string> at_place(const TableRef& ids, std::int64_t idx) {
  if (!ids || idx < 1) return std::nullopt;
  return script::text_or_number(ids->get(idx));
}

// The largest place a list of friends can have.
constexpr std::int64_t kMaxPlace = std::numeric_limits<int>::max();

// A place in a list, from 1: a whole number up to kMaxPlace. Anything else
// is refused and logged, never cut to a whole number.
std::optional<std::int64_t> place_of(core::Layer& layer, std::string_view operation,
                                     const Value& v) {
  // A place of 2 is accepted; 0 and 2.5 give nothing, and the bound operations then return an
  // empty value without touching the list.
  const std::optional<double> n = v.as_number();
  const std::optional<std::int64_t> place =
      n ? core::to_integer(*n, {1, kMaxPlace}, core::Fraction::kRefuse) : std::nullopt;
  if (!place) layer.print("[users] " + std::string(operation) + ": no place " + v.to_text());
  return place;
}

bool non_empty(const std::optional<std::string>& s) { return s && !s->empty(); }

}  // namespace

// Reads a script record into typed fields. The id passed in wins over the record's own, and a null
// record gives just that id with the other fields at their defaults.
UserRecord UserRecord::from(const TableRef& record, std::string_view user_id) {
  UserRecord r;
  r.record = record;
  r.user_id = std::string(user_id);
  if (!record) return r;
  const script::Table& t = *record;
  if (r.user_id.empty()) r.user_id = id_of(t.get("user_id"));
  r.is_bot = flag_field(t, "is_bot");
  r.is_in_game = flag_field(t, "is_in_game");
  r.is_neighbor = flag_field(t, "is_neighbor");
  // Kept optional, because a missing level and a level of zero are handled differently by
  // set_buddy_info.
  r.level = t.get_number("level");
  r.full_name = text_field(t, "full_name");
  r.first_name = text_field(t, "first_name");
  r.farm_name = text_field(t, "farm_name");
  r.avatar_url = text_field(t, "avatar_url");
  r.is_default_avatar = flag_field(t, "is_default_avatar");
  return r;
}

std::string level_text(const std::optional<double>& level) {
  return level ? script::number_to_text(*level) : "?";
}

// The script form of the record, which from() reads back. The avatar is a list whose order both
// sides must share: picture, local flag, default flag. A missing level is written as the text "?"
// and not left out.
Value FriendInfo::to_value() const {
  auto t = script::Table::make();
  t->set("name", Value(name));
  t->set("level", level ? Value(*level) : Value("?"));
  auto a = script::Table::make();
  a->push(Value(avatar.picture));
  a->push(Value(avatar.local));
  a->push(Value(avatar.is_default));
  t->set("avatar", Value(a));
  t->set("user_id", Value(user_id));
  t->set("is_neighbor", Value(is_neighbor));
  return Value(t);
}

// Accepts incomplete input, since the value comes from whatever function the environment holds
// under the name. Something other than a table gives a default record, and a missing name or
// picture keeps its default.
FriendInfo FriendInfo::from(const Value& record) {
  FriendInfo info;
  TableRef t = record.as_table();
  if (!t) return info;
  if (auto name = t->get_string("name")) info.name = *name;
  info.level = t->get_number("level");
  if (TableRef a = t->get_table("avatar")) {
    if (auto picture = a->get(1).as_string()) info.avatar.picture = std::string(*picture);
    info.avatar.local = a->get(2).truthy();
    info.avatar.is_default = a->get(3).truthy();
  }
  info.user_id = id_of(t->get("user_id"));
  info.is_neighbor = t->get("is_neighbor").truthy();
  return info;
}

// The object must already be owned by a shared_ptr, or shared_from_this() throws; this is why the
// work is not done in a constructor.
void Users::install() {
  // The environment owns the directory through its bound operations; the
  // entry "users" only finds it again.
  auto self = shared_from_this();
  env_.set("users", Value(script::ObjectRef(std::static_pointer_cast<script::Object>(self))));
  // Empty tables let the look-ups work before the first cache_friends: the friend count is then 0.
  for (std::string_view name : {kAllFriends, kFriendsList, kFriendsNotInGame}) {
    env_.set(name, Value(script::Table::make()));
  }
  // Each bound function holds its own strong reference, so the directory lives as long as the
  // environment or a script keeps one of them.
  auto bind = [this, self](std::string_view name, std::function<Value(Users&, Args)> fn) {
    env_.set(name,
             Value(Function([self, fn = std::move(fn)](Args args) { return fn(*self, args); })));
  };
  bind("cache_friends", [](Users& u, Args) {
    u.cache_friends();
    return Value();
  });
  // The collections themselves, not copies: what a caller appends is what
  // the directory reads.
  bind("get_friends_not_in_game", [](Users& u, Args) {
    TableRef list = u.get_friends_not_in_game();
    return list ? Value(list) : Value();
  });
  // Returns the entry as it is stored, while the C++ method of the same name converts it to text.
  bind("get_friends_not_in_game_id_by_index", [](Users& u, Args a) {
    TableRef list = u.get_friends_not_in_game();
    auto idx = place_of(u.layer_, "get_friends_not_in_game_id_by_index", arg(a, 0));
    return list && idx ? list->get(*idx) : Value();
  });
  bind("get_friend_id_by_index", [](Users& u, Args a) {
    TableRef list = u.friends_list();
    auto idx = place_of(u.layer_, "get_friend_id_by_index", arg(a, 0));
    return list && idx ? list->get(*idx) : Value();
  });
  bind("get_friends_count", [](Users& u, Args) { return Value(u.get_friends_count()); });
  // Hands out the cached record itself, so a script that changes it changes what the directory
  // reads later.
  bind("get_real_friend_info", [](Users& u, Args a) {
    TableRef all = u.all_friends();
    return all ? all->get(id_of(arg(a, 0))) : Value();
  });
  bind("get_player_profile", [](Users& u, Args) { return Value(u.get_player_profile()); });
  bind("get_user_info", [](Users& u, Args a) { return Value(u.get_user_info(id_of(arg(a, 0)))); });
  bind("get_friend_info",
       [](Users& u, Args a) { return u.get_friend_info(id_of(arg(a, 0))).to_value(); });
  // Two results in the script world; here the list {name, differs}.
  bind("get_user_or_farm_name", [](Users& u, Args a) {
    const DisplayName shown = u.get_user_or_farm_name(id_of(arg(a, 0)));
    auto t = script::Table::make();
    t->push(Value(shown.name));
    t->push(Value(shown.differs));
    return Value(t);
  });
  bind("set_buddy_info", [](Users& u, Args a) {
    u.set_buddy_info(UserRecord::from(arg(a, 0).as_table()),
                     script::object_as<host::Widget>(arg(a, 1)), arg(a, 2).truthy());
    return Value();
  });
  bind("set_user_info", [](Users& u, Args a) {
    u.set_user_info(id_of(arg(a, 0)), script::object_as<host::Widget>(arg(a, 1)),
                    arg(a, 2).truthy());
    return Value();
  });
}

// Sorts the host's friends into three tables in one pass. Every accepted friend goes into the full
// table by id; those in the game also go into the playing list, and the others into the invitable
// list unless they are neighbors. A neighbor who is not in the game is therefore in the full table
// only.
void Users::cache_friends() {
  // New tables, not emptied ones: lists kept across calls would hold every
  // friend once more after each call, and a table a caller still holds
  // keeps what it had.
  auto all = script::Table::make();
  auto playing = script::Table::make();
  auto invitable = script::Table::make();
  host::Host& h = layer_.host();
  host::RightsManager* rights = h.native().rights_manager();
  // Without a rights manager social features count as forbidden, and only bots pass the filter
  // below.
  const bool social_allowed = rights != nullptr && rights->can_use_social_mechanics();
  host::Friends& friends = h.framework().friends();
  for (const std::string& id : friends.get_friends()) {
    TableRef record = friends.find_friend(id);
    // An id without a record is left out of all three tables, so the lists may be shorter than the
    // host's own list.
    if (!record) continue;
    const UserRecord f = UserRecord::from(record, id);
    if (!f.is_bot && !social_allowed) continue;
    all->set(id, Value(record));
    if (f.is_in_game) {
      playing->push(Value(id));
    } else if (!f.is_neighbor) {
      invitable->push(Value(id));
    }
  }
  // Must be read before the moves below, which leave the local references empty. It counts only
  // friends who are in the game.
  const std::int64_t found = playing->length();
  // The new tables are put in place only after the loop has finished, so a reader never finds a
  // half-filled one.
  env_.set(kAllFriends, Value(std::move(all)));
  env_.set(kFriendsList, Value(std::move(playing)));
  env_.set(kFriendsNotInGame, Value(std::move(invitable)));
  layer_.print({"[cache_friends] found ", std::to_string(found), " friends: "});
}

// Looked up again on each call, so a table replaced by cache_friends or a script is seen at once.
// The result can be null, and callers check for that.
TableRef Users::collection(std::string_view name) const { return env_.get(name).as_table(); }

TableRef Users::all_friends() const { return collection(kAllFriends); }

TableRef Users::friends_list() const { return collection(kFriendsList); }

TableRef Users::get_friends_not_in_game() const { return collection(kFriendsNotInGame); }

std::optional<std::string> Users::get_friends_not_in_game_id_by_index(std::int64_t idx) const {
  return at_place(get_friends_not_in_game(), idx);
}

std::optional<std::string> Users::get_friend_id_by_index(std::int64_t idx) const {
  return at_place(friends_list(), idx);
}

// Counts friends who are in the game, not everyone in the full table, and gives 0 when the
// collection is not there.
std::size_t Users::get_friends_count() const {
  TableRef list = friends_list();
  return list ? static_cast<std::size_t>(list->length()) : 0;
}

// Knows only what the last cache_friends accepted: a friend it filtered out is not found here,
// even if the host knows the id.
std::optional<UserRecord> Users::get_real_friend_info(std::string_view user_id) const {
  TableRef all = all_friends();
  TableRef record = all ? all->get_table(user_id) : nullptr;
  if (!record) return std::nullopt;
  return UserRecord::from(record, user_id);
}

TableRef Users::get_player_profile() const {
  host::Networks* networks = layer_.host().framework().networks();
  return networks ? networks->user_profile() : nullptr;
}

// Asks the general user look-up first and the friend list second, so a user known to both comes
// from the first.
TableRef Users::get_user_info(std::string_view user_id) const {
  host::Friends& friends = layer_.host().framework().friends();
  if (TableRef user = friends.get_user_by_id(user_id)) return user;
  return friends.find_friend(user_id);
}

// The first source that knows the id decides: the cached friends, then the player's own profile,
// then the host's user look-up. Their data is not merged. Whichever branch ran, an empty name is
// filled in at the end, so an unknown id still gets a name to show.
FriendInfo Users::get_friend_info(std::string_view user_id) {
  host::Host& h = layer_.host();
  host::GameNative& native = h.native();
  FriendInfo info;
  info.user_id = std::string(user_id);
  if (const std::optional<UserRecord> f = get_real_friend_info(user_id)) {
    // A bot's name and picture come from the game and not from its record. The picture is marked
    // as local, while pictures from records are not.
    if (f->is_bot) {
      info.name = native.get_bot_name(user_id);
      info.avatar = Avatar{native.get_bot_avatar(user_id), true, false};
    } else {
      // The first name is not tried for a friend: with an empty full name the farm name is next.
      info.name = f->full_name.value_or("");
      if (info.name.empty()) info.name = f->farm_name.value_or("");
      if (f->avatar_url) info.avatar = Avatar{*f->avatar_url, false, f->is_default_avatar};
      info.is_neighbor = f->is_neighbor;
    }
    info.level = f->level;
  } else if (user_id == native.user_id()) {
    if (TableRef profile = call_get_player_profile()) {
      const UserRecord p = UserRecord::from(profile, user_id);
      info.name = p.full_name.value_or("");
      // The player's level comes from the running game, not from the profile record.
      info.level = native.level();
      if (p.avatar_url) info.avatar = Avatar{*p.avatar_url, false, p.is_default_avatar};
    }
  } else if (TableRef user = h.framework().friends().get_user_by_id(user_id)) {
    // This branch sets no level, so set_user_info shows "?" and hides the star.
    const UserRecord u = UserRecord::from(user, user_id);
    info.name = u.first_name.value_or("");
    if (u.avatar_url) info.avatar = Avatar{*u.avatar_url, false, u.is_default_avatar};
  } else {
    layer_.print({"friend with id = ", user_id, " doesn't found"});
  }
  // Must come before the general default on the next line, which fills every name still empty and
  // would hide the farm name of the owner.
  if (info.name.empty() && user_id == native.owner_id()) info.name = native.player_farm_name();
  if (info.name.empty()) info.name = h.framework().strings().load("*TolvFriend", "Player");
  return info;
}

// Chooses a name to show and tells whether it differs from the default names. Social names are
// used only for friends on a suitable network, then the farm name is tried, and the player's own
// names replace either choice.
DisplayName Users::get_user_or_farm_name(std::string_view owner_id) {
  host::Framework& fw = layer_.host().framework();
  host::GameNative& native = layer_.host().native();
  const std::string default_name = fw.strings().load("*TolvFriend", "Player");
  const bool is_player = owner_id == native.user_id();
  TableRef record = is_player ? call_get_player_profile() : nullptr;
  // Covers other users, and also the player when no profile is available.
  if (!record) record = call_get_user_info(owner_id);

  std::string name;
  if (record) {
    const UserRecord r = UserRecord::from(record, owner_id);
    host::Networks* networks = fw.networks();
    host::FriendsManager* friends_manager = fw.dialogs().friends_manager();
    // Full and first names appear only when all of this holds: a network exists, it is not the
    // guest one, and the friends manager confirms the friendship. Otherwise the name stays empty
    // and the farm name is tried.
    if (networks && networks->current_network() != kGuestNetwork && friends_manager &&
        friends_manager->is_friend(owner_id)) {
      name = r.full_name.value_or("");
      if (name.empty() && r.first_name) name = *r.first_name;
    }
    if (name.empty() && r.farm_name) {
      // For a bot the farm name only opens this branch; the text shown is a localized string.
      name = r.is_bot ? fw.strings().load("*BotName_Mary", "Player") : *r.farm_name;
    }
    if (is_player) {
      // For the player this overrides the choice above, without the network and friendship test.
      // The first non-empty text wins: with an empty full name and a first name of "Ann" the
      // result is "Ann". If all four are empty, the earlier name stays.
      for (const std::optional<std::string>& candidate :
           {r.full_name, r.first_name, r.farm_name,
            std::optional<std::string>(native.farm_name())}) {
        if (non_empty(candidate)) {
          name = *candidate;
          break;
        }
      }
    }
  }
  if (name.empty()) name = default_name;
  // The flag is false both for the fallback name and for a farm that still has its default name,
  // so callers can tell a chosen name from a standard one.
  return DisplayName{name, name != default_name && name != native.default_farm_name()};
}

// Returns false for a null or detached widget, and the callers then leave without changing
// anything. With load_json false the layout is not built, so the widget must already have the
// children that the callers look up.
bool Users::prepare_user_widget(const std::shared_ptr<host::Widget>& widget, bool load_json) {
  if (!widget || !widget->is_attached()) {
    layer_.print("[create_user_widget] error: widget_container invalid!!");
    return false;
  }
  if (load_json)
    layer_.host().framework().json_ui_manager().build_from_resource(kUserLayout, widget);
  return true;
}

// A null result means the layout has no photo child; callers take this as a wrong layout and fill
// nothing else.
std::shared_ptr<host::Widget> Users::show_user_photo(host::Widget& widget,
                                                     std::string_view user_id) {
  auto photo = widget.find_child("user_photo", true, false);
  if (!photo) {
    layer_.print("invalid json");
    return nullptr;
  }
  photo->set("item_id", Value(user_id));
  photo->layout_controls();
  return photo;
}

// A missing label is logged and skipped, so the remaining captions are still filled.
void Users::set_caption(host::Widget& widget, std::string_view tag, const std::string& caption) {
  if (auto label = widget.find_child(tag, true, false)) {
    label->set("caption", Value(caption));
  } else {
    layer_.print({"not found ", tag});
  }
}

void Users::set_user_info(std::string_view user_id, const std::shared_ptr<host::Widget>& widget,
                          bool load_json) {
  if (!prepare_user_widget(widget, load_json)) return;
  // Only logged; the fill goes on with this id like any other.
  if (user_id == "invalid") layer_.print("error: set_user_info: invalid user_id");
  if (!show_user_photo(*widget, user_id)) return;
  // Goes through the environment and not straight to the method, so a function that a script has
  // put under this name supplies the data.
  const FriendInfo info = call_get_friend_info(user_id);
  set_caption(*widget, "name_lbl", info.name);
  set_caption(*widget, "star_count", level_text(info.level));
  // A missing level and a level of zero both hide the star. The caption was already written above,
  // as "?" for a missing level.
  if (!info.level || *info.level == 0) {
    if (auto star = widget->find_child("star", true, false)) {
      star->set("visible", Value(false));
    } else {
      layer_.print({"not found ", "star"});
    }
  }
  // This child is optional, so its absence is not logged, unlike that of the star.
  if (auto important = widget->find_child("important", true, false)) {
    important->set("visible", Value(false));
  }
}

void Users::set_buddy_info(const UserRecord& buddy, const std::shared_ptr<host::Widget>& widget,
                           bool load_json) {
  if (!prepare_user_widget(widget, load_json)) return;
  if (!show_user_photo(*widget, buddy.user_id)) return;
  set_caption(*widget, "name_lbl", call_get_user_or_farm_name(buddy.user_id));
  std::optional<double> level = buddy.level;
  // Only a level that is present and zero is looked up again. An empty optional does not equal
  // 0.0, so a missing level skips this step and shows as "?".
  if (level == 0.0) level = call_get_friend_info(buddy.user_id).level;
  set_caption(*widget, "star_count", level_text(level));
}

// Calls the environment's entry by name, so a replacement made by a script takes effect here too.
// No result, or one that is not a table, gives null, which callers treat as no profile.
TableRef Users::call_get_player_profile() {
  auto v = env_.call("get_player_profile");
  return v ? v->as_table() : nullptr;
}

TableRef Users::call_get_user_info(std::string_view user_id) {
  auto v = env_.call_with("get_user_info", user_id);
  return v ? v->as_table() : nullptr;
}

FriendInfo Users::call_get_friend_info(std::string_view user_id) {
  auto v = env_.call_with("get_friend_info", user_id);
  FriendInfo info = FriendInfo::from(v.value_or(Value()));
  // The returned record may lack an id, for example when the call gave nothing, so the requested
  // one is put back.
  if (info.user_id.empty()) info.user_id = std::string(user_id);
  return info;
}

// Accepts both the list made by the bound operation and a plain text from a replacement. The flag
// in the list's second entry is dropped, and any other result gives an empty name.
std::string Users::call_get_user_or_farm_name(std::string_view owner_id) {
  auto v = env_.call_with("get_user_or_farm_name", owner_id);
  if (!v) return {};
  // The first result: a list's first entry, or the name itself.
  if (TableRef t = v->as_table()) return std::string(t->get(1).as_string().value_or(""));
  return std::string(v->as_string().value_or(""));
}

// Finds the directory only after install() has put it into this environment.
std::shared_ptr<Users> users_of(const script::Env& env) {
  return script::object_as<Users>(env.get("users"));
}

void register_users(core::Layer& layer, script::ModuleTable& table) {
  // The loader keeps a reference to the layer, so the layer must outlive the module table.
  table.register_module("users", [&layer](script::ModuleLoad& load) {
    // This local pointer ends with the loader; what keeps the directory alive afterwards is the
    // set of references install() leaves in the environment.
    auto users = std::make_shared<Users>(layer, load.env);
    users->install();
    return Value();
  });
}

}  // namespace moravale::runtime
