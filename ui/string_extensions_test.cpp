/*
 * Checks how placeholders in braces are filled in texts, mostly through tables of rows.
 * `replace_field` takes one name and reports the new text with the number of placeholders
 * replaced, while `replace_fields` takes a list or a script table of names and fills them all in a
 * single pass. In both, names and values count as plain characters, and a nil value leaves its
 * placeholder standing. The rows share no state, and the scoped trace names the row that failed.
 */
#include "ui/string_extensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::ui {
namespace {

using script::Table;
using script::Value;

TEST(ReplaceFieldTest, ReplacesEveryPlaceholderOfTheNameLiterally) {
  struct Row {
    const char* name;
    std::string text;
    std::string field;
    Value value;
    std::string expected;
    std::size_t count;
  };
  // A match needs the whole run of brace, name and brace. In "{count {count}" the first "{count"
  // is followed by a space, so the search moves on and fills the later placeholder, giving "{count
  // 3" with a count of 1. In "{{count}}" the inner pair matches and the outer braces stay.
  const Row rows[] = {
      {"placeholder once", "Level {new_level}!", "new_level", Value(12), "Level 12!", 1},
      {"other name", "Level {new_level}!", "level", Value(12), "Level {new_level}!", 0},
      {"every occurrence", "{count} of {count}", "count", Value(3), "3 of 3", 2},
      {"adjacent occurrences", "{count}{count}", "count", Value(3), "33", 2},
      {"at both ends", "{n}x{n}", "n", Value("a"), "axa", 2},
      {"whole number as integer", "{count}", "count", Value(12.0), "12", 1},
      {"fraction", "{count}", "count", Value(2.5), "2.5", 1},
      {"boolean", "{flag}", "flag", Value(false), "false", 1},
      {"name 0", "{0} coins", "0", Value(5), "5 coins", 1},
      {"pattern characters in value", "Farm: {name}.", "name", Value("100% $1 %1 {x} ."),
       "Farm: 100% $1 %1 {x} ..", 1},
      {"placeholder as value", "{count}/{count}", "count", Value("{count}"), "{count}/{count}", 2},
      {"pattern characters in name", "{a.b%} {axb%}", "a.b%", Value(1), "1 {axb%}", 1},
      {"empty name fills empty braces", "{} and {x}", "", Value("v"), "v and {x}", 1},
      {"unterminated brace", "total {count", "count", Value(3), "total {count", 0},
      {"unterminated then placeholder", "{count {count}", "count", Value(3), "{count 3", 1},
      {"nested braces", "{{count}}", "count", Value(3), "{3}", 1},
      {"names are case sensitive", "{Count}", "count", Value(3), "{Count}", 0},
      {"no closing brace after name at the end", "x{count", "count", Value(3), "x{count", 0},
      {"empty text", "", "count", Value(3), "", 0},
      {"empty value removes the placeholder", "a{n}b", "n", Value(""), "ab", 1},
      {"absent value leaves the placeholder", "Level {new_level}!", "new_level", Value(),
       "Level {new_level}!", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FieldReplacement result = replace_field(row.text, row.field, row.value);
    EXPECT_EQ(result.text, row.expected);
    // The count separates two cases: an empty text is a real replacement and counts 1, while a nil
    // value replaces nothing and counts 0.
    EXPECT_EQ(result.count, row.count);
  }
}

TEST(ReplaceFieldTest, TakesTextsNumbersAndBooleansDirectly) {
  const std::string farm = "Sunny {0}";
  EXPECT_EQ(replace_field("[{0}]", "0", "lit").text, "[lit]");
  // The value holds the very placeholder being filled. It must come out unchanged, so inserted
  // text is not scanned again.
  EXPECT_EQ(replace_field("[{0}]", "0", farm).text, "[Sunny {0}]");
  EXPECT_EQ(replace_field("[{0}]", "0", 7).text, "[7]");
  EXPECT_EQ(replace_field("[{0}]", "0", 0.25).text, "[0.25]");
  EXPECT_EQ(replace_field("[{0}]", "0", true).text, "[true]");
}

TEST(ReplaceFieldsTest, ReplacesEachListedPlaceholderInOnePass) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<Field> fields;
    std::string expected;
  };
  // Filling the names one after another would fail here: `name` would insert "{count}" and the
  // next step would turn it into 5, giving "5: 5" instead of "{count}: 5". Where "{a}" and "{a}b}"
  // both match at the same place, the longer one gives "Y", not "Xb}".
  const Row rows[] = {
      {"several names, unlisted stays",
       "{name} has {count} {mb_icon}",
       {{"name", "Ann"}, {"count", 3}},
       "Ann has 3 {mb_icon}"},
      {"inserted value is not searched again",
       "{name}: {count}",
       {{"name", "{count}"}, {"count", 5}},
       "{count}: 5"},
      {"same result in the other order",
       "{name}: {count}",
       {{"count", 5}, {"name", "{count}"}},
       "{count}: 5"},
      {"value inserting its own placeholder", "{a}{a}", {{"a", "{a}"}}, "{a}{a}"},
      {"nil value leaves its placeholder", "{count} left", {{"count", Value()}}, "{count} left"},
      {"no fields", "{count}", {}, "{count}"},
      {"pattern characters and braces in values",
       "{name} / {count}",
       {{"name", "50% $0 {x"}, {"count", "}"}},
       "50% $0 {x / }"},
      {"unterminated placeholder", "{name", {{"name", "x"}}, "{name"},
      {"booleans and whole numbers", "{a} {b}", {{"a", true}, {"b", 4.0}}, "true 4"},
      {"longer placeholder wins at one place", "{a}b}", {{"a", "X"}, {"a}b", "Y"}}, "Y"},
      {"first of equal names wins", "{n}", {{"n", 1}, {"n", 2}}, "1"},
      {"empty name", "{}{x}", {{"", "e"}, {"x", "f"}}, "ef"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(replace_fields(row.text, row.fields), row.expected);
  }
}

TEST(ReplaceFieldsTest, TakesALiteralList) {
  // The farm name contains "{count}" while `count` is also a listed field, so the expected text
  // keeps it beside the real count of 2.
  const std::string farm = "My {count}% farm";
  EXPECT_EQ(replace_fields("{net_name}: {name} ({count})",
                           {{"net_name", "web"}, {"name", farm}, {"count", 2}}),
            "web: My {count}% farm (2)");
}

TEST(ReplaceFieldsTest, TakesFieldsFromATable) {
  Table fields;
  // An integer key is matched through its decimal text, so key 0 fills "{0}".
  fields.set(0, Value(7));
  fields.set("count", Value(3));
  fields.set("name", Value("{count} $1"));
  // Longer than any short-string buffer, so a name that outlived its key
  // would be caught under the address sanitizer.
  fields.set("a_placeholder_name_longer_than_any_small_buffer", Value(true));
  EXPECT_EQ(replace_fields("{0}/{count}/{name}/{missing}/"
                           "{a_placeholder_name_longer_than_any_small_buffer}",
                           fields),
            "7/3/{count} $1/{missing}/true");
  EXPECT_EQ(replace_fields("{count}", Table()), "{count}");
}

}  // namespace
}  // namespace moravale::ui
