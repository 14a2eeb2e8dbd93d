// The local command "gift_cards_apply" on the simulated host: gifts move from
// the country attribute into the barn; whatever cannot be applied stays in
// the attribute, and nothing is applied twice.
#include "runtime/gift_cards_apply.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/layer.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

using script::Value;

// The journal puts "print " before what the layer prints, so this is the command's own log prefix
// with that word in front.
constexpr std::string_view kPrefix = "print [gift_cards] local_proc: gift_cards_apply";

// Runs the command through the registry on a simulated host. A test fills `config`, starts the
// layer, runs the command, then reads the barn, the attribute and the journal.
class GiftCardsApplyTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    // The types the object factory knows. "unicorn" is left out on purpose: rows below gift it to
    // show that an unknown type still reaches the barn.
    for (const char* type : {"wheat", "corn", "egg"})
      config.host.object_infos[type] = Value(script::Table::make());
  }

  // Starts the layer with the attribute and barn, loads the command's module
  // as the host does, and runs the command once.
  LocalStatus apply_once(const std::optional<std::string>& attribute, const Value& friend_id,
                         const std::map<std::string, std::int64_t>& barn = {}) {
    // Without a value the key stays absent, which the command treats as an empty set of gifts and
    // not as unreadable text.
    if (attribute) config.host.runtime.country_attrs["gift_cards"] = *attribute;
    config.host.runtime.barn = barn;
    // The attribute and barn are part of the config, so they have to be in place before the start.
    start();
    layer().load_script("gift_cards_apply.lua");
    // Drops what starting and loading logged, so later checks on the journal see only the
    // command's own lines.
    journal().clear();
    return apply(friend_id);
  }

  // Can be called again after `apply_once` to run the command on the state the first run left
  // behind.
  LocalStatus apply(const Value& friend_id) {
    script::Table params;
    params.set("command", Value("gift_cards_apply"));
    // A nil value selects every sender, the same as leaving the parameter out.
    params.set("friend_id", friend_id);
    auto commands = layer().global_object<ScriptableCommands>("scriptable_commands");
    // Goes through the registry instead of calling the function directly, so the module's
    // registration is tested as well.
    return commands->local_proc(params, host().world().game_state);
  }

  // Copies into an ordered map so that the comparison does not depend on how the game state stores
  // its barn.
  std::map<std::string, std::int64_t> barn() {
    const auto& b = host().world().game_state.barn();
    return {b.begin(), b.end()};
  }
  std::optional<std::string> attribute() {
    return host().world().game_state.country_attr("gift_cards");
  }
};

// One case: the state before, the command's parameter, and the state expected after a single run.
struct Row {
  const char* name;
  std::optional<std::string> attribute;
  Value friend_id;
  // The whole barn, not just the change: 5 wheat before and a gift of 3 gives 8 here.
  std::map<std::string, std::int64_t> barn_after;
  // What is written back; nothing when the attribute must stay as it was.
  std::optional<std::string> written;
  // Last and defaulted, so rows that begin with an empty barn can omit it.
  std::map<std::string, std::int64_t> barn_before = {};
};

TEST_F(GiftCardsApplyTest, AppliesWhatItCanAndKeepsTheRest) {
  const std::string two_senders = R"({"100":[{"items":{"wheat":2}}],"200":[{"items":{"corn":1}}]})";
  // Expected texts are re-encoded from parsed values, so a kept quantity may be spelled
  // differently: 1e12 comes back as 1000000000000. The upper limit is tested from both sides, with
  // 2147483647 applied and 2147483648 kept.
  const Row rows[] = {
      {"every sender without friend_id", two_senders, Value(), {{"corn", 1}, {"wheat", 2}}, "{}"},
      {"friend_id takes one sender",
       two_senders,
       Value("100"),
       {{"wheat", 2}},
       R"({"200":[{"items":{"corn":1}}]})"},
      {"friend_id that no sender has",
       two_senders,
       Value("300"),
       {},
       R"({"100":[{"items":{"wheat":2}}],"200":[{"items":{"corn":1}}]})"},
      {"a numeric friend_id names a sender",
       two_senders,
       Value(200),
       {{"corn", 1}},
       R"({"100":[{"items":{"wheat":2}}]})"},
      {"a friend_id of another type names no sender",
       two_senders,
       Value(true),
       {},
       R"({"100":[{"items":{"wheat":2}}],"200":[{"items":{"corn":1}}]})"},
      {"two records of one type",
       R"({"7":[{"items":{"wheat":1}},{"items":{"wheat":1}}]})",
       Value(),
       {{"wheat", 2}},
       "{}"},
      {"an existing barn entry grows",
       R"({"7":[{"items":{"wheat":3}}]})",
       Value(),
       {{"wheat", 8}},
       "{}",
       {{"wheat", 5}}},
      {"several items of one record",
       R"({"7":[{"items":{"wheat":1,"corn":4,"egg":2}}]})",
       Value(),
       {{"corn", 4}, {"egg", 2}, {"wheat", 1}},
       "{}"},
      {"a record without items goes with its sender",
       R"({"7":[{"note":"hi"}]})",
       Value(),
       {},
       "{}"},
      {"an empty object", "{}", Value(), {}, "{}"},
      {"no attribute at all", std::nullopt, Value(), {}, "{}"},
      {"the largest quantity",
       R"({"7":[{"items":{"wheat":2147483647}}]})",
       Value(),
       {{"wheat", 2147483647}},
       "{}"},
      // Bad input: left as it is, or kept where it cannot be applied.
      {"malformed JSON", R"({"7":[{"items":{"wheat":1}})", Value(), {}, std::nullopt},
      {"empty text", "", Value(), {}, std::nullopt},
      {"a JSON array", R"([{"items":{"wheat":1}}])", Value(), {}, std::nullopt},
      {"a number", "12", Value(), {}, std::nullopt},
      {"null", "null", Value(), {}, std::nullopt},
      {"nested too deep for the host",
       std::string(100, '[') + std::string(100, ']'),
       Value(),
       {},
       std::nullopt},
      {"a negative quantity",
       R"({"7":[{"items":{"wheat":-3,"corn":1}}]})",
       Value(),
       {{"corn", 1}},
       R"({"7":[{"items":{"wheat":-3}}]})"},
      {"a zero quantity",
       R"({"7":[{"items":{"wheat":0}}]})",
       Value(),
       {},
       R"({"7":[{"items":{"wheat":0}}]})"},
      {"a fractional quantity",
       R"({"7":[{"items":{"wheat":1.5}}]})",
       Value(),
       {},
       R"({"7":[{"items":{"wheat":1.5}}]})"},
      {"a huge quantity",
       R"({"7":[{"items":{"wheat":1e12}}]})",
       Value(),
       {},
       R"({"7":[{"items":{"wheat":1000000000000}}]})"},
      {"one past the largest quantity",
       R"({"7":[{"items":{"wheat":2147483648}}]})",
       Value(),
       {},
       R"({"7":[{"items":{"wheat":2147483648}}]})"},
      {"a quantity as text",
       R"({"7":[{"items":{"wheat":"5"}}]})",
       Value(),
       {},
       R"({"7":[{"items":{"wheat":"5"}}]})"},
      {"a quantity as boolean",
       R"({"7":[{"items":{"wheat":true}}]})",
       Value(),
       {},
       R"({"7":[{"items":{"wheat":true}}]})"},
      {"a type the object factory does not know",
       R"({"7":[{"items":{"unicorn":1,"wheat":1}}]})",
       Value(),
       {{"unicorn", 1}, {"wheat", 1}},
       "{}"},
      {"an empty type name",
       R"({"7":[{"items":{"":1,"wheat":1}}]})",
       Value(),
       {{"wheat", 1}},
       R"({"7":[{"items":{"":1}}]})"},
      {"a kept item keeps its record's other members",
       R"({"7":[{"id":9,"items":{"wheat":-1,"corn":2}}]})",
       Value(),
       {{"corn", 2}},
       R"({"7":[{"id":9,"items":{"wheat":-1}}]})"},
      {"items that are no record",
       R"({"7":[{"items":3},{"items":{"corn":1}}]})",
       Value(),
       {{"corn", 1}},
       R"({"7":[{"items":3}]})"},
      {"items as a list", R"({"7":[{"items":[1,2]}]})", Value(), {}, R"({"7":[{"items":[1,2]}]})"},
      {"a gift that is no record",
       R"({"7":[5,{"items":{"corn":1}}]})",
       Value(),
       {{"corn", 1}},
       R"({"7":[5]})"},
      {"a sender without a list",
       R"({"7":{"items":{"wheat":1}},"8":[{"items":{"corn":1}}]})",
       Value(),
       {{"corn", 1}},
       R"({"7":{"items":{"wheat":1}}})"},
      {"a sender key that needs escaping",
       R"({"a\"b":[{"items":{"wheat":1}}],"c":[{"items":{"corn":1}}]})",
       Value("c"),
       {{"corn", 1}},
       R"({"a\"b":[{"items":{"wheat":1}}]})"},
  };
  for (const Row& row : rows) {
    // Failed expectations do not stop the loop, so the row's name is needed to tell which case
    // failed.
    SCOPED_TRACE(row.name);
    config = {};
    // Resetting the config also discards the object types, and the framework calls SetUp only once
    // per test, so it is repeated by hand for each row.
    SetUp();
    EXPECT_EQ(apply_once(row.attribute, row.friend_id, row.barn_before),
              LocalStatus::cmd_local_processed);
    EXPECT_EQ(barn(), row.barn_after);
    // A missing attribute belongs to this branch too: the command then writes "{}".
    if (row.written) {
      EXPECT_EQ(attribute(), row.written);
    } else {
      EXPECT_EQ(attribute(), row.attribute);
      // Comparing texts cannot tell an untouched attribute from one rewritten with the same
      // content; the absence of a write in the journal can.
      EXPECT_TRUE(lines("state.set_country_attr").empty());
      // The early return logs this line once, which shows that the text was refused as a whole
      // before any sender was looked at.
      EXPECT_EQ(lines(std::string(kPrefix) + "\tnot a gift object, left unchanged").size(), 1u);
    }
  }
}

TEST_F(GiftCardsApplyTest, ApplyingAgainMovesNothingTwice) {
  // Mixes items that apply with ones that do not: corn is -1 for one sender and 4.5 for the other,
  // so both senders keep something.
  const std::string gifts =
      R"({"1":[{"items":{"wheat":2,"corn":-1}},{"items":{"egg":1}}],"2":[{"items":{"unicorn":3,"corn":4.5}}]})";
  apply_once(gifts, Value());
  const auto after_first = barn();
  EXPECT_EQ(after_first,
            (std::map<std::string, std::int64_t>{{"egg", 1}, {"unicorn", 3}, {"wheat", 2}}));
  const std::optional<std::string> kept = attribute();
  // The egg record was used up and is gone from its list, while the other records shrink to their
  // refused corn.
  EXPECT_EQ(kept, R"({"1":[{"items":{"corn":-1}}],"2":[{"items":{"corn":4.5}}]})");

  // The first run logged barn calls of its own, which would make the checks for empty results
  // below fail.
  journal().clear();
  EXPECT_EQ(apply(Value()), LocalStatus::cmd_local_processed);
  EXPECT_EQ(barn(), after_first);
  // The second run does write the attribute again, but with both corn items refused once more the
  // text is the same.
  EXPECT_EQ(attribute(), kept);
  EXPECT_TRUE(lines("state.add_to_barn").empty());
  EXPECT_TRUE(lines("state.append_barn_quantity").empty());
}

// The barn is asked before each item, so the first wheat finds no entry and creates it, and the
// second finds that entry and adds to it.
TEST_F(GiftCardsApplyTest, TheFirstItemOfATypeCreatesTheEntryAndTheNextAppends) {
  apply_once(R"({"5":[{"items":{"wheat":1}},{"items":{"wheat":1}}]})", Value());
  // The order matters as well: the attribute is written once, after all barn changes.
  EXPECT_EQ(lines("state."), (std::vector<std::string>{"state.add_to_barn wheat 1",
                                                       "state.append_barn_quantity wheat 1",
                                                       "state.set_country_attr gift_cards {}"}));
}

TEST_F(GiftCardsApplyTest, LogsEveryStepUnderItsPrefix) {
  apply_once(R"({"5":[{"items":{"wheat":1,"corn":-2}}],"6":[]})", Value("5"));
  const std::string p(kPrefix);
  // Corn is logged before wheat although the attribute names wheat first, because the lines follow
  // the table's walk and not the text. A sender counts as processed even when an item of it stays.
  // Sender 6 is skipped by the filter, and its empty list is written back as [] because the
  // encoder puts the brackets round a list itself.
  EXPECT_EQ(lines("print"),
            (std::vector<std::string>{
                p + "\tfriend_id\t5",
                p + "\tgift_cards\t" + R"({"5":[{"items":{"wheat":1,"corn":-2}}],"6":[]})",
                p + "\tskip item\t5\tcorn\t-2",
                p + "\t5\twheat\t1",
                p + "\tprocessed\t5",
                p + "\tskip\t6",
                p + "\twritten\t" + R"({"5":[{"items":{"corn":-2}}],"6":[]})",
            }));
}

// The loader looks the registry up each time it runs, so clearing the global after the start is
// enough to reach its early return.
TEST_F(GiftCardsApplyTest, TheModuleNeedsTheRegistry) {
  start();
  // A layer whose registry does not exist yet: the module logs and adds nothing.
  layer().globals().set("scriptable_commands", Value());
  layer().load_script("gift_cards_apply.lua");
  // The loader returns before `add_command`, so this one line is the visible trace of the load.
  EXPECT_EQ(lines("print [gift_cards] no scriptable_commands").size(), 1u);
}

}  // namespace
}  // namespace moravale::runtime
