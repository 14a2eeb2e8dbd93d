// The friend directory, library module "users". Loading it with
// `load_script("users.lua", env)` gives that environment a copy of its own:
// the player's friends as the host's friend service reported them at that
// environment's last `cache_friends`, split into friends who play the game
// and friends who could be invited, and the look-ups that turn any user id
// (friend, bot friend, the player, a stranger) into the name, level and
// avatar a dialog shows.
//
// The module binds its operations into the loading environment under their
// names (`cache_friends`, `get_friend_info`, ...), so an environment may
// replace one by writing a function of the same name after loading; the
// directory's own operations call each other through the environment, so
// the replacement is what runs there. C++ callers reach an environment's
// copy with `users_of(env)`.
//
// The collections are globals of the loading environment, as callers read
// and extend them: `all_friends` (user id -> the host's friend record),
// `friends_list` (ids of friends who play) and `friends_not_in_game` (ids of
// friends who neither play nor are neighbours). Each `cache_friends` puts
// new tables there; an id a caller appended to `friends_list` (the market
// adds the player's own) counts until then.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/services/friends.h"
#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

// A host friend, user or profile record, read once where it enters. Text
// fields are absent when the record lacks them (or holds no text there).
struct UserRecord {
  std::string user_id;
  bool is_bot = false;
  bool is_in_game = false;
  bool is_neighbor = false;
  std::optional<double> level;
  std::optional<std::string> full_name;
  std::optional<std::string> first_name;
  std::optional<std::string> farm_name;
  std::optional<std::string> avatar_url;
  bool is_default_avatar = false;
  // The host's record as it came, for fields the directory does not read.
  script::TableRef record;

  // `user_id` is the id the record was asked for; the record's own
  // `user_id` field is used when that is empty.
  static UserRecord from(const script::TableRef& record, std::string_view user_id = {});
};

// The picture of a display record.
struct Avatar {
  // An avatar URL, or the name of a local image.
  std::string picture = "default_avatar";
  // True when `picture` names a local image rather than a URL.
  bool local = true;
  // The host's is-default-avatar flag.
  bool is_default = false;
};

// What a dialog shows of a user (`get_friend_info`).
struct FriendInfo {
  std::string name = "unknown";
  // Nothing when no level is known (the script world's "?").
  std::optional<double> level;
  Avatar avatar;
  std::string user_id;
  bool is_neighbor = false;

  // The script world's record: {name, level (or "?"), avatar = {picture,
  // local, is_default}, user_id, is_neighbor}.
  script::Value to_value() const;
  static FriendInfo from(const script::Value& record);
};

// The level as shown: the number's text, or "?" when none is known.
std::string level_text(const std::optional<double>& level);

// `get_user_or_farm_name`: the name to show, and whether it differs from the
// default texts (the "*TolvFriend" text and the default farm name).
struct DisplayName {
  std::string name;
  bool differs = false;
};

class Users : public script::Object,
              public services::FriendDirectory,
              public std::enable_shared_from_this<Users> {
 public:
  Users(core::Layer& layer, script::Env& env) : layer_(layer), env_(env) {}
  std::string_view class_name() const override { return "users"; }

  // Binds the operations into the environment; called once by the module.
  void install();

  // Replaces the three collections with new ones read from the host's
  // friend service: every friend it has a record of, and without the
  // social-mechanics right only the bot friends.
  void cache_friends() override;
  // The environment's collections as they stand; null when one holds no
  // table.
  script::TableRef all_friends() const override;
  script::TableRef friends_list() const override;
  script::TableRef get_friends_not_in_game() const;
  // The id at place `idx` (from 1) of `friends_not_in_game`, or nothing.
  std::optional<std::string> get_friends_not_in_game_id_by_index(std::int64_t idx) const;
  // The id at place `idx` (from 1) of `friends_list`, or nothing.
  std::optional<std::string> get_friend_id_by_index(std::int64_t idx) const;
  // The length of `friends_list`, ids that callers appended included.
  std::size_t get_friends_count() const;
  // The kept record of a friend; nothing for anyone else.
  std::optional<UserRecord> get_real_friend_info(std::string_view user_id) const;

  // The player's network profile; null without the network service or a
  // profile.
  script::TableRef get_player_profile() const;
  // The host's record of any user (`get_user_by_id`, else `find_friend`),
  // independent of the collections; null when the host knows none.
  script::TableRef get_user_info(std::string_view user_id) const override;
  // The display record of any id; the starting values ("unknown", no level,
  // "default_avatar") where the host knows nothing.
  FriendInfo get_friend_info(std::string_view user_id);
  DisplayName get_user_or_farm_name(std::string_view owner_id);

  // Fill a user widget (layout "ui_user", built into `widget` when
  // `load_json`): the avatar, the name and the level. A missing widget, or
  // one no longer attached to the host's widget tree, is logged and left
  // alone.
  void set_buddy_info(const UserRecord& buddy, const std::shared_ptr<host::Widget>& widget,
                      bool load_json);
  void set_user_info(std::string_view user_id, const std::shared_ptr<host::Widget>& widget,
                     bool load_json);

 private:
  // The environment's (possibly replaced) operations.
  script::TableRef call_get_player_profile();
  script::TableRef call_get_user_info(std::string_view user_id);
  FriendInfo call_get_friend_info(std::string_view user_id);
  std::string call_get_user_or_farm_name(std::string_view owner_id);
  // The check and the layout building both widget fills start with; false
  // when the fill stops.
  bool prepare_user_widget(const std::shared_ptr<host::Widget>& widget, bool load_json);
  // The avatar widget "user_photo" showing `user_id`; null (logged) when the
  // layout lacks it, which stops the fill.
  std::shared_ptr<host::Widget> show_user_photo(host::Widget& widget, std::string_view user_id);
  // The caption of the descendant `tag`; logged when it is missing.
  void set_caption(host::Widget& widget, std::string_view tag, const std::string& caption);

  // The environment's global `name`, as the directory's script reads it.
  script::TableRef collection(std::string_view name) const;

  core::Layer& layer_;
  script::Env& env_;
};

// The directory `env` reaches: its own copy, else its parent's; null when
// none was loaded. The copy lives as long as the environment that loaded it.
std::shared_ptr<Users> users_of(const script::Env& env);

// Registers the library module "users".
void register_users(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
