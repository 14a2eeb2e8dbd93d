// The friend directory on the simulated host: the three collections and the
// social-mechanics right, per-environment copies, display records for
// friends, bots, the player and strangers, shown names, the user widget
// fills, and operations an environment replaces.
#include "runtime/users.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

using script::Value;

// Builds a new table on every call, so two fixtures never share a record. The returned Value only
// refers to that table, though: a copy of the Value still reaches the same fields, which is how a
// later test changes friend "13" in place.
Value record(std::initializer_list<std::pair<std::string, Value>> fields) {
  auto t = script::Table::make();
  for (const auto& [k, v] : fields) t->set(k, v);
  return Value(t);
}

// The user ids an `all_friends` table is keyed by, in key order.
std::vector<std::string> keys_of(const script::TableRef& all) {
  // A null collection gives an empty list, the same as an empty table does, so a test that must
  // tell the two apart has to check the reference itself.
  std::vector<std::string> out;
  if (!all) return out;
  all->for_each(
      [&](const script::Key& k, const Value&) { out.push_back(script::key_value(k).to_text()); });
  return out;
}

// Keeps the order of the list, so comparing the result checks the places of the ids as well as
// which ids are there.
std::vector<std::string> ids_of(const script::TableRef& list) { return script::strings_of(list); }

// The fixture's host lists five friends, one for each way `cache_friends` can sort them: "11"
// plays, "12" can be invited, "13" is a neighbour, "-42" is a bot that plays, and "99" has no
// record. "500" and "14" are users the host knows who are not in that friend list. Tests get fresh
// environments from `loaded_env` and change the host between calls through `host_config`.
class UsersTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    auto& social = config.host.social;
    // The order here decides the order of the collected lists: "11" stands before "-42", so they
    // take places 1 and 2 of `friends_list`.
    social.friend_ids = {"11", "12", "13", "-42", "99"};
    social.friends["11"] = record({{"is_in_game", Value(true)},
                                   {"full_name", Value("Ada Field")},
                                   {"farm_name", Value("Ada's Acres")},
                                   {"level", Value(14)},
                                   {"avatar_url", Value("http://a/11.png")}});
    // The full name is present but empty and there is no level, so look-ups must treat empty text
    // like a missing one and fall back to the farm name, and the level shows as "?".
    social.friends["12"] = record({{"is_in_game", Value(false)},
                                   {"full_name", Value("")},
                                   {"farm_name", Value("Barn Owl Farm")},
                                   {"avatar_url", Value("http://a/12.png")},
                                   {"is_default_avatar", Value(true)}});
    // Neither playing nor invitable, because the neighbour flag keeps it out of
    // `friends_not_in_game`. It therefore appears in `all_friends` alone. Without an avatar URL it
    // also shows the local default picture.
    social.friends["13"] = record({{"is_in_game", Value(false)},
                                   {"is_neighbor", Value(true)},
                                   {"full_name", Value("Cy Neighbour")},
                                   {"level", Value(3)}});
    // Being in the game puts the bot into `friends_list` beside real players. Its farm name
    // differs from the name in `bot_names`, so a test can see which of the two a look-up used.
    social.friends["-42"] = record({{"is_bot", Value(true)},
                                    {"is_in_game", Value(true)},
                                    {"level", Value(20)},
                                    {"farm_name", Value("Mary's Meadow")}});
    // "99" is in the friend list but the host has no record of it.
    social.users["500"] = record({{"first_name", Value("Stan")},
                                  {"full_name", Value("Stan Ger")},
                                  {"farm_name", Value("Far Farm")},
                                  {"avatar_url", Value("http://a/500.png")}});
    social.user_profile = record({{"full_name", Value("Pat Player")},
                                  {"first_name", Value("Pat")},
                                  {"avatar_url", Value("http://a/me.png")}});
    // Has an empty full name and a usable first name, which exercises the middle step of the
    // shown-name fallback.
    social.users["14"] = record({{"first_name", Value("Dee")}, {"full_name", Value("")}});
    // A list of its own, separate from `friend_ids`: "13" is a friend but missing here, while "14"
    // and "500" are here but are not in the friend list. Shown names depend on this list, the
    // three collections on the other.
    social.social_friends = {"11", "12", "14", "500"};
    config.host.player.user_id = "1001";
    // Equal to the player's id, so the player starts on their own farm. The farm-name fallback of
    // `get_friend_info` depends on this, and one test row changes it to a friend's id.
    config.host.player.owner_id = "1001";
    config.host.player.level = 9;
    config.host.player.bot_names["-42"] = "Mary";
    config.host.player.bot_avatars["-42"] = "bot_mary_avatar";
    config.host.layouts["ui_user"] = sim::LayoutDecl{{
        sim::WidgetDecl{"user_photo", std::nullopt, {}, {}},
        sim::WidgetDecl{"name_lbl", std::nullopt, {}, {}},
        sim::WidgetDecl{"star_count", std::nullopt, {}, {}},
        sim::WidgetDecl{"star", std::nullopt, {}, {}},
        sim::WidgetDecl{"important", std::nullopt, {}, {}},
    }};
    // The configuration above has to be complete before the host starts. Clearing the journal
    // afterwards keeps start-up lines out of the exact line lists that tests compare.
    start();
    journal().clear();
  }

  // A dialog-like environment that loaded the directory.
  script::EnvRef loaded_env() {
    // The new environment has the globals as its parent, so names it lacks are looked up there,
    // while the module loaded into it binds its own copy. Each call gives a separate directory
    // with empty collections.
    auto env = script::Env::make(layer().globals_ref());
    layer().load_script("users.lua", *env);
    return env;
  }
  std::shared_ptr<Users> users(script::Env& env) { return users_of(env); }

  std::shared_ptr<host::Widget> user_widget() {
    // A child of the desktop is attached to the host's widget tree, which the fills require before
    // they touch a widget.
    return layer().host().framework().windows().desktop()->create_child(host::Rect{0, 0, 200, 80});
  }
  std::shared_ptr<host::Widget> child(const std::shared_ptr<host::Widget>& w,
                                      std::string_view tag) {
    return w->find_child(tag, true);
  }
  std::string caption(const std::shared_ptr<host::Widget>& w, std::string_view tag) {
    auto c = child(w, tag);
    // The marker text separates a widget the layout lacks from one whose caption is empty or was
    // never set.
    return c ? c->get("caption").to_text() : "<missing>";
  }
  bool visible(const std::shared_ptr<host::Widget>& w, std::string_view tag) {
    auto c = child(w, tag);
    // A missing widget counts as not visible, so an expectation of false holds both for a hidden
    // widget and for one that was never built.
    return c && c->get("visible").as_bool() == true;
  }
  // The running host's configuration. Changes made here after `start()` are seen by later calls,
  // whereas collections already filled keep what they read.
  sim::HostConfig& host_config() { return host().host_config(); }
};

TEST_F(UsersTest, CacheFriendsSplitsPlayersInvitablesAndNeighbours) {
  auto env = loaded_env();
  auto u = users(*env);
  ASSERT_TRUE(u);
  u->cache_friends();
  // Four of the five listed ids remain, since "99" has no record to keep.
  EXPECT_EQ(keys_of(u->all_friends()), (std::vector<std::string>{"-42", "11", "12", "13"}));
  EXPECT_EQ(ids_of(u->friends_list()), (std::vector<std::string>{"11", "-42"}));
  EXPECT_EQ(ids_of(u->get_friends_not_in_game()), std::vector<std::string>{"12"});
  EXPECT_EQ(u->get_friends_count(), 2u);
  EXPECT_EQ(u->get_friend_id_by_index(1), "11");
  EXPECT_EQ(u->get_friend_id_by_index(2), "-42");
  // Two ids play, so place 3 is past the end. Place 0 gives nothing too, because places count from
  // 1.
  EXPECT_EQ(u->get_friend_id_by_index(3), std::nullopt);
  EXPECT_EQ(u->get_friend_id_by_index(0), std::nullopt);
  EXPECT_EQ(u->get_friends_not_in_game_id_by_index(1), "12");
  EXPECT_EQ(u->get_friends_not_in_game_id_by_index(2), std::nullopt);
  // "13" stands in neither list, so finding it shows that the look-up reads `all_friends`.
  ASSERT_TRUE(u->get_real_friend_info("13"));
  EXPECT_TRUE(u->get_real_friend_info("13")->is_neighbor);
  EXPECT_FALSE(u->get_real_friend_info("99"));
  EXPECT_FALSE(u->get_real_friend_info("500")) << "a stranger is no friend";
  // The count printed is the length of `friends_list`, 2, not the 4 records kept in `all_friends`.
  EXPECT_EQ(lines("print"),
            std::vector<std::string>{"print [cache_friends] found \t2\t friends: "});
}

TEST_F(UsersTest, WithoutTheSocialRightOnlyBotFriendsRemain) {
  struct Row {
    const char* name;
    // Three states: granted, refused, and no rights record at all, which must behave like a
    // refusal.
    std::optional<bool> right;
    std::vector<std::string> kept;
    std::size_t count;
  };
  const Row rows[] = {
      {"right granted", true, {"-42", "11", "12", "13"}, 2},
      {"right refused", false, {"-42"}, 1},
      {"no rights record", std::nullopt, {"-42"}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set before `cache_friends` runs, because the right is applied while the collections are
    // being built. With it, four records are kept and two of them play; without it only the bot
    // "-42" is left, so both counts are 1.
    host_config().player.can_use_social_mechanics = row.right;
    auto env = loaded_env();
    auto u = users(*env);
    u->cache_friends();
    EXPECT_EQ(keys_of(u->all_friends()), row.kept);
    EXPECT_EQ(u->get_friends_count(), row.count);
    EXPECT_EQ(env->call("get_friends_count")->as_number(), static_cast<double>(row.count));
  }
}

TEST_F(UsersTest, CachingTwiceGivesTheSameCollections) {
  auto env = loaded_env();
  auto u = users(*env);
  u->cache_friends();
  // Copied into plain vectors, so the comparison does not depend on the tables that the second
  // call replaces.
  const auto all = keys_of(u->all_friends());
  const auto playing = ids_of(u->friends_list());
  const auto invitable = ids_of(u->get_friends_not_in_game());
  u->cache_friends();
  EXPECT_EQ(keys_of(u->all_friends()), all);
  EXPECT_EQ(ids_of(u->friends_list()), playing);
  EXPECT_EQ(ids_of(u->get_friends_not_in_game()), invitable);
  // A friend the host dropped is gone after the next call.
  host_config().social.friend_ids = {"11"};
  // Only "11" is left on the host and it plays, so the invitable list must come out empty. A call
  // that added to the old tables would still hold "12" there.
  u->cache_friends();
  EXPECT_EQ(keys_of(u->all_friends()), std::vector<std::string>{"11"});
  EXPECT_TRUE(ids_of(u->get_friends_not_in_game()).empty());
}

TEST_F(UsersTest, TheCollectionsAreGlobalsOfTheLoadingEnvironment) {
  auto env = loaded_env();
  for (const char* name : {"all_friends", "friends_list", "friends_not_in_game"}) {
    SCOPED_TRACE(name);
    // Checks the environment's own names, because a plain `get` could also be answered by a
    // parent's table.
    ASSERT_TRUE(env->has_own(name)) << "loading gives the environment its own, empty";
    EXPECT_EQ(env->get(name).as_table()->size(), 0u);
  }
  env->call("cache_friends");
  const script::TableRef list = env->get("friends_list").as_table();
  ASSERT_TRUE(list);
  EXPECT_EQ(ids_of(list), (std::vector<std::string>{"11", "-42"}));
  EXPECT_EQ(env->get("all_friends").as_table()->get_table("11")->get_string("full_name"),
            "Ada Field");
  EXPECT_EQ(ids_of(env->get("friends_not_in_game").as_table()), std::vector<std::string>{"12"});
  EXPECT_EQ(env->call("get_friends_not_in_game")->as_table(),
            env->get("friends_not_in_game").as_table())
      << "the list itself, not a copy";

  // A caller appends the player's own id, as the market does: it counts
  // and is found by place until the next cache_friends.
  list->push(Value("1001"));
  // Two cached friends plus the appended id make 3; the count is taken from the table itself and
  // not remembered from the last `cache_friends`.
  EXPECT_EQ(env->call("get_friends_count")->as_number(), 3);
  EXPECT_EQ(env->call_with("get_friend_id_by_index", 3)->to_text(), "1001");
  EXPECT_EQ(users(*env)->get_friend_id_by_index(3), "1001");

  env->call("cache_friends");
  EXPECT_EQ(env->call("get_friends_count")->as_number(), 2);
  EXPECT_NE(env->get("friends_list").as_table(), list) << "replaced by a new table";
  EXPECT_EQ(ids_of(list), (std::vector<std::string>{"11", "-42", "1001"}))
      << "a table a caller kept keeps what it had";

  // The directory reads what the environment holds now.
  auto mine = script::Table::make();
  mine->push(Value("500"));
  env->set("friends_list", Value(mine));
  EXPECT_EQ(users(*env)->get_friends_count(), 1u);
  EXPECT_EQ(users(*env)->get_friend_id_by_index(1), "500");
}

TEST_F(UsersTest, EachEnvironmentHasItsOwnCopy) {
  // Loading without an environment puts a copy into the globals, the parent of the environments
  // made below.
  layer().load_script("users.lua");
  auto global = users(layer().globals());
  auto market = loaded_env();
  auto ratings = loaded_env();
  ASSERT_TRUE(global);
  ASSERT_NE(users(*market), global);
  ASSERT_NE(users(*market), users(*ratings));

  users(*market)->cache_friends();
  EXPECT_EQ(users(*market)->get_friends_count(), 2u);
  EXPECT_EQ(users(*ratings)->get_friends_count(), 0u) << "filled only by its own call";
  EXPECT_EQ(global->get_friends_count(), 0u);

  // Only the environment that calls `cache_friends` after this sees the shorter list; the market's
  // four records stay.
  host_config().social.friend_ids = {"11", "12"};
  ratings->call("cache_friends");
  EXPECT_EQ(ids_of(users(*ratings)->get_friends_not_in_game()), std::vector<std::string>{"12"});
  EXPECT_EQ(users(*market)->all_friends()->size(), 4u) << "as at its own last call";

  // An environment that loaded nothing reaches the global copy.
  auto plain = script::Env::make(layer().globals_ref());
  EXPECT_EQ(users(*plain), global);
  // Loading again starts empty.
  layer().load_script("users.lua", *market);
  EXPECT_EQ(users(*market)->get_friends_count(), 0u);
}

TEST_F(UsersTest, TheCopyLivesAsLongAsItsEnvironment) {
  auto env = loaded_env();
  // Held weakly, so the test does not keep the copy alive itself. If the bound operations held
  // their environment or the copy in a ring of strong references, the pointer would not expire
  // after the reset.
  std::weak_ptr<Users> weak = users(*env);
  ASSERT_FALSE(weak.expired());
  env.reset();
  EXPECT_TRUE(weak.expired());
}

TEST_F(UsersTest, FriendInfoForFriendsBotsThePlayerAndStrangers) {
  struct Row {
    const char* name;
    std::string id;
    std::string shown;
    std::string level;
    Avatar avatar;
    bool is_neighbor = false;
  };
  // The name's source depends on the kind of user. A friend shows the full name, or the farm name
  // when that is empty; the bot shows "Mary" from `bot_names`, not its farm name; the stranger
  // "500" shows the first name "Stan" although the full name "Stan Ger" is known.
  const Row rows[] = {
      {"a friend who plays", "11", "Ada Field", "14", {"http://a/11.png", false, false}},
      {"a friend without full name", "12", "Barn Owl Farm", "?", {"http://a/12.png", false, true}},
      {"a neighbour", "13", "Cy Neighbour", "3", {"default_avatar", true, false}, true},
      {"a bot friend", "-42", "Mary", "20", {"bot_mary_avatar", true, false}},
      {"the player", "1001", "Pat Player", "9", {"http://a/me.png", false, false}},
      {"a stranger the host knows", "500", "Stan", "?", {"http://a/500.png", false, false}},
      {"an id nobody knows", "777", "unknown", "?", {"default_avatar", true, false}},
  };
  auto env = loaded_env();
  auto u = users(*env);
  u->cache_friends();
  // Drops the line `cache_friends` printed, so the check after the loop sees only what the
  // look-ups log: one line, for the id the host does not know.
  journal().clear();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FriendInfo info = u->get_friend_info(row.id);
    EXPECT_EQ(info.name, row.shown);
    EXPECT_EQ(level_text(info.level), row.level);
    EXPECT_EQ(info.avatar.picture, row.avatar.picture);
    EXPECT_EQ(info.avatar.local, row.avatar.local);
    EXPECT_EQ(info.avatar.is_default, row.avatar.is_default);
    EXPECT_EQ(info.user_id, row.id);
    EXPECT_EQ(info.is_neighbor, row.is_neighbor);
  }
  EXPECT_EQ(lines("print"),
            std::vector<std::string>{"print friend with id = \t777\t doesn't found"});
}

TEST_F(UsersTest, ThePlayersNameFallsBackToTheFarmNameThenToPlayer) {
  struct Row {
    const char* name;
    Value profile;
    std::string player_farm_name;
    std::string owner_id;
    std::string shown;
    std::string level;
  };
  // Without a profile the whole record keeps its starting values, so even the level stays "?"
  // although the host has 9. With a profile, an empty full name falls back to the farm name only
  // while the player is on their own farm; on the farm of "11" the name is "Player".
  const Row rows[] = {
      {"no network profile", Value(), "Sunny Acres", "1001", "unknown", "?"},
      {"empty full name on the own farm", record({{"full_name", Value("")}}), "Sunny Acres", "1001",
       "Sunny Acres", "9"},
      {"empty full name and farm name", record({{"full_name", Value("")}}), "", "1001", "Player",
       "9"},
      {"empty full name on a friend's farm", record({{"full_name", Value("")}}), "Sunny Acres",
       "11", "Player", "9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host_config().social.user_profile = row.profile;
    host_config().player.player_farm_name = row.player_farm_name;
    host_config().player.owner_id = row.owner_id;
    auto env = loaded_env();
    const FriendInfo info = users(*env)->get_friend_info("1001");
    EXPECT_EQ(info.name, row.shown);
    EXPECT_EQ(level_text(info.level), row.level);
  }
}

TEST_F(UsersTest, TheScriptRecordOfFriendInfo) {
  auto env = loaded_env();
  env->call("cache_friends");
  auto v = env->call_with("get_friend_info", "12");
  ASSERT_TRUE(v && v->as_table());
  // Refers into the table that `v` keeps alive. The assertion above must come first, since it
  // covers both a call without a result and a result that is no table.
  const script::Table& t = *v->as_table();
  EXPECT_EQ(t.get_string("name"), "Barn Owl Farm");
  // Scripts get the text "?" where the C++ record holds no level.
  EXPECT_EQ(t.get_string("level"), "?");
  EXPECT_EQ(t.get_string("user_id"), "12");
  ASSERT_TRUE(t.get_table("avatar"));
  // The avatar is read by place: 1 is the picture, 2 whether it is a local image, 3 the
  // default-avatar flag.
  EXPECT_EQ(t.get_table("avatar")->get(1).to_text(), "http://a/12.png");
  EXPECT_EQ(t.get_table("avatar")->get(2).as_bool(), false);
  EXPECT_EQ(t.get_table("avatar")->get(3).as_bool(), true);
  // Numeric ids are the same ids.
  auto by_number = env->call_with("get_friend_info", 11);
  EXPECT_EQ(by_number->as_table()->get_string("name"), "Ada Field");
  EXPECT_EQ(env->call_with("get_friend_id_by_index", 1)->to_text(), "11");
  // Nothing on the C++ side reaches scripts as nil.
  EXPECT_TRUE(env->call_with("get_friend_id_by_index", 9)->is_nil());
  EXPECT_EQ(env->call_with("get_real_friend_info", "11")->as_table()->get_string("full_name"),
            "Ada Field");
  EXPECT_TRUE(env->call_with("get_real_friend_info", "500")->is_nil());
}

// A place comes from 1; one that is no whole number up to the largest int
// is refused and logged, never cut to a whole number.
TEST_F(UsersTest, APlaceInTheListsIsAWholeNumberFromOne) {
  auto env = loaded_env();
  env->call("cache_friends");
  struct Row {
    const char* name;
    script::Value place;
    bool refused;
  };
  // Cutting or narrowing would turn some bad places into good ones: 1.5 would become 1, and
  // 4294967297 is 2^32 + 1, which is 1 in its low 32 bits. Both would then return the first
  // friend. Place 9 is a valid place with nothing there, so it is not logged.
  const Row rows[] = {
      {"the first place", script::Value(1), false},
      {"a place past the end gives nothing", script::Value(9), false},
      {"a part of a place", script::Value(1.5), true},
      {"place 0", script::Value(0), true},
      {"no number", script::Value(std::numeric_limits<double>::quiet_NaN()), true},
      {"past the largest int", script::Value(4294967297.0), true},
      {"a text", script::Value("1"), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const char* operation :
         {"get_friend_id_by_index", "get_friends_not_in_game_id_by_index"}) {
      journal().clear();
      // Passes the row's value unchanged as the only argument, so its type and fraction reach the
      // operation's own check.
      const script::Value id = *env->call(operation, script::Args(&row.place, 1));
      // The journal is cleared before each call, so a refusal must log exactly one line and an
      // accepted place none.
      EXPECT_EQ(
          journal().with_prefix("print [users] " + std::string(operation) + ": no place ").size(),
          row.refused ? 1u : 0u);
      if (row.refused) {
        EXPECT_TRUE(id.is_nil());
      }
    }
  }
  EXPECT_EQ(env->call_with("get_friend_id_by_index", 1)->to_text(), "11");
}

TEST_F(UsersTest, UserInfoAsksTheHostWhateverTheCollectionsHold) {
  auto env = loaded_env();
  auto u = users(*env);
  EXPECT_EQ(u->get_user_info("500")->get_string("first_name"), "Stan");
  // "11" is only in the friend service and not among `users`, so this answer comes from the second
  // source, `find_friend`.
  EXPECT_EQ(u->get_user_info("11")->get_string("full_name"), "Ada Field")
      << "from the friend service before any cache_friends";
  EXPECT_EQ(u->get_user_info("777"), nullptr);
  EXPECT_EQ(u->get_player_profile()->get_string("full_name"), "Pat Player");
  // The profile is still configured, but without the network service it cannot be reached.
  host_config().social.networks = false;
  EXPECT_EQ(u->get_player_profile(), nullptr);
}

TEST_F(UsersTest, ShownNamesByNetworkFriendshipAndFarm) {
  struct Row {
    const char* name;
    int network;
    std::string id;
    std::string shown;
    bool differs;
  };
  // On network 1 a social friend shows the full name, then the first name, then the farm name;
  // "13" is no social friend and has no farm name, so the default "Player" remains. On network 12,
  // the guest account, "11" shows the farm name even though a full name exists, while the player
  // still shows the profile's name.
  const Row rows[] = {
      {"a social friend by full name", 1, "11", "Ada Field", true},
      {"a social friend without full or first name: the farm name", 1, "12", "Barn Owl Farm", true},
      {"a stranger who is a social friend", 1, "500", "Stan Ger", true},
      {"no social friend and no farm name", 1, "13", "Player", false},
      {"a social friend by first name", 1, "14", "Dee", true},
      {"guest account: a friend's farm name", 12, "11", "Ada's Acres", true},
      {"guest account: a bot gets the bot name text", 12, "-42", "Player", false},
      {"guest account: the player by profile", 12, "1001", "Pat Player", true},
      {"an unknown id", 1, "777", "Player", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host_config().social.current_network = row.network;
    auto env = loaded_env();
    // `cache_friends` was not called in this environment, so these names come from the host's
    // records and not from the collections.
    const DisplayName shown = users(*env)->get_user_or_farm_name(row.id);
    EXPECT_EQ(shown.name, row.shown);
    EXPECT_EQ(shown.differs, row.differs);
  }
}

TEST_F(UsersTest, ShownNamesWithoutNetworkOrFriendsManagerUseFarmNames) {
  struct Row {
    const char* name;
    bool networks, friends_manager;
  };
  for (const Row& row :
       {Row{"no network service", false, true}, Row{"no friends manager", true, false}}) {
    SCOPED_TRACE(row.name);
    host_config().social.networks = row.networks;
    host_config().social.friends_manager = row.friends_manager;
    auto env = loaded_env();
    // "11" is a social friend with a full name, yet the farm name is shown, because either missing
    // service rules out the social name.
    EXPECT_EQ(users(*env)->get_user_or_farm_name("11").name, "Ada's Acres");
  }
}

TEST_F(UsersTest, ThePlayersShownNameTakesTheFirstNonEmptyField) {
  struct Row {
    const char* name;
    Value profile;
    std::string farm_name;
    std::string default_farm_name;
    std::string shown;
    bool differs;
  };
  // The fields are tried in order: full name, first name, farm name, then "Player". The flag
  // compares the result with the default texts, so "My Farm" is shown but does not count as
  // different when it is also the default farm name.
  const Row rows[] = {
      {"full name", record({{"full_name", Value("Pat Player")}}), "Sunny", "My Farm", "Pat Player",
       true},
      {"first name", record({{"full_name", Value("")}, {"first_name", Value("Pat")}}), "Sunny",
       "My Farm", "Pat", true},
      {"the farm's name", record({{"full_name", Value("")}}), "Sunny", "My Farm", "Sunny", true},
      {"the default farm name does not differ", record({}), "My Farm", "My Farm", "My Farm", false},
      {"nothing at all", record({}), "", "My Farm", "Player", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host_config().social.user_profile = row.profile;
    // This fallback reads `farm_name`, while the one in `get_friend_info` is tested through
    // `player_farm_name`; they are two separate settings.
    host_config().player.farm_name = row.farm_name;
    host_config().player.default_farm_name = row.default_farm_name;
    auto env = loaded_env();
    const DisplayName shown = users(*env)->get_user_or_farm_name("1001");
    EXPECT_EQ(shown.name, row.shown);
    EXPECT_EQ(shown.differs, row.differs);
  }
}

TEST_F(UsersTest, AReplacedOperationIsWhatTheDirectoryCallsInThatEnvironment) {
  auto statistics = loaded_env();
  auto other = loaded_env();
  // Set after loading, since loading binds the module's own operations under the same names. The
  // C++ call below still reaches the replacement, because the directory looks its operations up in
  // the environment.
  statistics->set("get_player_profile", Value(script::Function([](script::Args) {
                    return record({{"full_name", Value("Stats Self")}});
                  })));
  EXPECT_EQ(users(*statistics)->get_friend_info("1001").name, "Stats Self");
  EXPECT_EQ(users(*other)->get_friend_info("1001").name, "Pat Player");

  auto market = loaded_env();
  // The replacement returns a script table, which the widget fill has to read back into a
  // `FriendInfo`. Level 0 is a known level, so the caption is "0" and not "?", but it hides the
  // star.
  market->set("get_friend_info", Value(script::Function([](script::Args) {
                FriendInfo info;
                info.name = "Market View";
                info.level = 0;
                return info.to_value();
              })));
  auto w = user_widget();
  users(*market)->set_user_info("11", w, true);
  EXPECT_EQ(caption(w, "name_lbl"), "Market View");
  EXPECT_EQ(caption(w, "star_count"), "0");
  EXPECT_FALSE(visible(w, "star"));
}

TEST_F(UsersTest, SetUserInfoFillsTheUserWidget) {
  struct Row {
    const char* name;
    std::string id;
    std::string shown;
    std::string level;
    bool star;
  };
  // The star needs a known level above 0: 14 shows it, while 0 and "?" hide it.
  const Row rows[] = {
      {"a friend", "11", "Ada Field", "14", true},
      {"a friend of level 0", "13", "Cy Neighbour", "0", false},
      {"no known level", "500", "Stan", "?", false},
  };
  // Changes the host's record in place, from level 3 to 0, and must come before `cache_friends`
  // reads it.
  host_config().social.friends["13"].as_table()->set("level", Value(0));
  auto env = loaded_env();
  users(*env)->cache_friends();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    auto w = user_widget();
    env->call_with("set_user_info", row.id, script::ObjectRef(w), true);
    EXPECT_EQ(lines("build_from_resource ui_user").size(), 1u);
    EXPECT_EQ(child(w, "user_photo")->get("item_id").to_text(), row.id);
    EXPECT_EQ(lines("layout_controls"), std::vector<std::string>{"layout_controls user_photo"});
    EXPECT_EQ(caption(w, "name_lbl"), row.shown);
    EXPECT_EQ(caption(w, "star_count"), row.level);
    EXPECT_EQ(visible(w, "star"), row.star);
    EXPECT_FALSE(visible(w, "important"));
  }
}

TEST_F(UsersTest, SetUserInfoStopsOnAMissingWidgetOrAvatar) {
  auto env = loaded_env();
  auto u = users(*env);
  u->set_user_info("11", nullptr, true);
  auto detached = user_widget();
  detached->destroy();
  u->set_user_info("11", detached, true);
  // A card whose panel the host destroyed still has its parent, but is no
  // longer in the widget tree.
  auto panel = user_widget();
  auto card = panel->create_child(host::Rect{0, 0, 100, 40});
  panel->destroy();
  // The parent link outlives the destroyed panel, so a check for a parent alone would accept this
  // card; the fill must find out whether the widget still belongs to the tree.
  ASSERT_NE(card->parent(), nullptr);
  env->call_with("set_buddy_info", record({{"user_id", Value("11")}}), script::ObjectRef(card),
                 true);
  u->set_user_info("11", card, true);
  // One line for each of the four calls: the null widget, the destroyed one, and the orphaned card
  // through both fills. No layout is built for them.
  EXPECT_EQ(lines("print"), std::vector<std::string>(
                                4, "print [create_user_widget] error: widget_container invalid!!"));
  EXPECT_TRUE(lines("build_from_resource").empty());
  EXPECT_TRUE(lines("layout_controls").empty());

  journal().clear();
  // A layout without "user_photo" makes the fill stop after the layout has been built.
  host_config().layouts["ui_user"] =
      sim::LayoutDecl{{sim::WidgetDecl{"name_lbl", std::nullopt, {}, {}}}};
  auto w = user_widget();
  u->set_user_info("invalid", w, true);
  // The bad id is logged but does not end the fill; the missing avatar widget does. The name label
  // therefore exists and its caption is never set.
  EXPECT_EQ(lines("print"), (std::vector<std::string>{"print error: set_user_info: invalid user_id",
                                                      "print invalid json"}));
  EXPECT_TRUE(child(w, "name_lbl")->get("caption").is_nil()) << "the fill stopped";
}

TEST_F(UsersTest, SetUserInfoIntoABuiltWidgetLoadsNoLayout) {
  auto env = loaded_env();
  auto w = user_widget();
  // Builds the layout by hand, then clears the journal, so a build line found later could only
  // come from the fill.
  layer().host().framework().json_ui_manager().build_from_resource("ui_user", w);
  journal().clear();
  users(*env)->set_user_info("1001", w, false);
  EXPECT_TRUE(lines("build_from_resource").empty());
  EXPECT_EQ(caption(w, "name_lbl"), "Pat Player");
  EXPECT_EQ(caption(w, "star_count"), "9");
}

TEST_F(UsersTest, SetBuddyInfoShowsTheShownNameAndTheRecordsLevel) {
  struct Row {
    const char* name;
    Value buddy;
    std::string shown;
    std::string level;
  };
  // The record's own level wins when it is above 0: 7 is shown although the directory has 14.
  // Level 0 counts as not given and falls back to the directory's 14, and "12" has no level in
  // either place, which leaves "?".
  const Row rows[] = {
      {"a record with a level", record({{"user_id", Value("11")}, {"level", Value(7)}}),
       "Ada Field", "7"},
      {"level 0: the directory's level", record({{"user_id", Value("11")}, {"level", Value(0)}}),
       "Ada Field", "14"},
      {"no level", record({{"user_id", Value("12")}}), "Barn Owl Farm", "?"},
  };
  auto env = loaded_env();
  // Fills the collections first, so the directory's level is there for the rows whose record
  // brings none of its own.
  env->call("cache_friends");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto w = user_widget();
    env->call_with("set_buddy_info", row.buddy, script::ObjectRef(w), true);
    EXPECT_EQ(child(w, "user_photo")->get("item_id").to_text(),
              row.buddy.as_table()->get_string("user_id"));
    EXPECT_EQ(caption(w, "name_lbl"), row.shown);
    EXPECT_EQ(caption(w, "star_count"), row.level);
  }
}

}  // namespace
}  // namespace moravale::runtime
