#include "ui/print_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/table.h"
#include "host/script/value.h"
#include "testing/recording_log.h"

namespace moravale::ui {
namespace {

using script::Function;
using script::Table;
using script::TableRef;
using script::Value;

using testing::RecordingLog;

struct Thing : script::Object {
  std::string_view class_name() const override { return "thing"; }
};

TEST(PrintTableTest, ScalarIsOneLine) {
  struct Row {
    const char* name;
    Value value;
    std::string indent;
    std::string line;
  };
  const Row rows[] = {
      {"number", Value(5), "  ", "  \t  val \t5"},
      {"fraction", Value(0.5), "  ", "  \t  val \t0.5"},
      {"text", Value("a b"), "  ", "  \t  val \ta b"},
      {"boolean", Value(true), "  ", "  \t  val \ttrue"},
      {"nil", Value(), "  ", "  \t  val \tnil"},
      {"own indent", Value(1), ">", ">\t  val \t1"},
      {"empty indent", Value(1), "", "\t  val \t1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingLog log;
    print_table(log, row.value, row.indent);
    EXPECT_EQ(log.lines, std::vector<std::string>{row.line});
  }
}

TEST(PrintTableTest, TableGivesAKeyLinePerEntryAndItsValueDeeper) {
  const TableRef inner = Table::make();
  inner->set("y", Value(true));
  const TableRef t = Table::make();
  t->set(1, Value("a"));
  t->set("x", Value(inner));
  t->set("z", Value(Table::make()));
  RecordingLog log;
  print_table(log, Value(t));
  const std::vector<std::string> expected = {
      "  \t key[\t1\t] = ",   "    \t  val \ta",      "  \t key[\tx\t] = ",
      "    \t key[\ty\t] = ", "      \t  val \ttrue", "  \t key[\tz\t] = ",
  };
  EXPECT_EQ(log.lines, expected);
}

TEST(PrintTableTest, TableInsideItselfEndsAsAValue) {
  const TableRef t = Table::make();
  t->set("self", Value(t));
  RecordingLog log;
  print_table(log, Value(t));
  t->set("self", Value());  // break the cycle so the table is freed
  const std::vector<std::string> expected = {"  \t key[\tself\t] = ", "    \t  val \ttable"};
  EXPECT_EQ(log.lines, expected);
}

TEST(SerializeTableTest, ScalarsAndTheirQuotedForms) {
  auto thing = std::make_shared<Thing>();
  struct Row {
    const char* name;
    Value value;
    std::string text;
  };
  const Row rows[] = {
      {"whole number", Value(12), "table = 12"},
      {"fraction", Value(-2.5), "table = -2.5"},
      {"true", Value(true), "table = true"},
      {"false", Value(false), "table = false"},
      {"plain text", Value("a"), "table = \"a\""},
      {"quote and backslash", Value("say \"hi\" \\o/"), R"(table = "say \"hi\" \\o/")"},
      {"line breaks and tab", Value("a\nb\r\tc"), R"(table = "a\nb\r\tc")"},
      {"other control characters", Value(std::string("\x01\x1f\x7f\0z", 5)),
       R"(table = "\001\031\127\000z")"},
      {"bytes above ASCII", Value("\xc3\xa4"), "table = \"\xc3\xa4\""},
      {"function", Value(Function([](script::Args) { return Value(); })),
       "table = \"[inserializeable datatype:function]\""},
      {"host object", Value(script::ObjectRef(thing)),
       "table = \"[inserializeable datatype:userdata]\""},
      {"nil", Value(), "table = \"[inserializeable datatype:nil]\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(serializeTable(row.value), row.text);
  }
  EXPECT_EQ(serializeTable(Value(1), "n", 2), "  n = 1");
}

TEST(SerializeTableTest, TableGivesOneLinePerEntry) {
  const TableRef list = Table::make();
  list->push(Value(1));
  list->push(Value("a"));
  EXPECT_EQ(serializeTable(Value(list)), "table = {\n 1 = 1,\n 2 = \"a\",\n}");

  const TableRef inner = Table::make();
  inner->push(Value(true));
  const TableRef outer = Table::make();
  outer->set("x", Value(inner));
  outer->set("e", Value(Table::make()));
  EXPECT_EQ(serializeTable(Value(outer), "r", 1),
            " r = {\n  e = {\n  },\n  x = {\n   1 = true,\n  },\n }");
}

TEST(SerializeTableTest, EqualContentGivesEqualTextAndAChangeShows) {
  auto response = [](double count, bool insert_text_first) {
    const TableRef t = Table::make();
    const TableRef entry = Table::make();
    if (insert_text_first) {
      entry->set("name", Value("help_ok"));
      entry->set("count", Value(count));
    } else {
      entry->set("count", Value(count));
      entry->set("name", Value("help_ok"));
    }
    t->push(Value(entry));
    return serializeTable(Value(t));
  };
  EXPECT_EQ(response(1, true), response(1, false));
  EXPECT_NE(response(1, true), response(2, true));
}

TEST(SerializeTableTest, SharedTableIsWrittenWhereverItAppearsAndACycleEnds) {
  const TableRef shared = Table::make();
  shared->push(Value(7));
  const TableRef t = Table::make();
  t->set("a", Value(shared));
  t->set("b", Value(shared));
  EXPECT_EQ(serializeTable(Value(t)), "table = {\n a = {\n  1 = 7,\n },\n b = {\n  1 = 7,\n },\n}");

  const TableRef cyclic = Table::make();
  cyclic->set("self", Value(cyclic));
  const std::string text = serializeTable(Value(cyclic));
  cyclic->set("self", Value());
  EXPECT_EQ(text, "table = {\n self = \"[inserializeable datatype:table]\",\n}");
}

}  // namespace
}  // namespace moravale::ui
