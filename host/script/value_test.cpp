/*
 * Exercises the script layer from the bottom up: values, then tables, environments and the module
 * registry. Many tests run rows of input against expected results, while the list and registry
 * tests apply edits in sequence, so that each check depends on the steps before it. Number text is
 * compared with what snprintf writes for the same double. Each test builds its own objects, so no
 * state passes from one to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::script {
namespace {

TEST(ValueTest, EqualityIsByValueForScalarsAndByIdentityOtherwise) {
  auto t1 = Table::make();
  auto t2 = Table::make();
  Function f1([](Args) { return Value(); });
  Function f1_copy = f1;
  // Has the same body as f1 but an allocation of its own, so it must compare unequal, while
  // f1_copy shares the handle of f1.
  Function f2([](Args) { return Value(); });
  struct Row {
    const char* name;
    Value a, b;
    bool equal;
  };
  // Value(3) is stored as a double, which is why it equals Value(3.0). The number 1 and the text
  // "1" sit in different alternatives and differ before their contents are looked at.
  const Row rows[] = {
      {"nil", Value(), Value(), true},
      {"numbers", Value(3), Value(3.0), true},
      {"different numbers", Value(3), Value(4), false},
      {"texts", Value("a"), Value(std::string("a")), true},
      {"number vs text", Value(1), Value("1"), false},
      {"bools", Value(true), Value(true), true},
      {"false vs nil", Value(false), Value(), false},
      {"same table", Value(t1), Value(t1), true},
      {"equal-looking tables", Value(t1), Value(t2), false},
      {"function copies", Value(f1), Value(f1_copy), true},
      {"functions alike", Value(f1), Value(f2), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.a == row.b, row.equal);
  }
}

TEST(ValueTest, ObjectsCompareByIdentityAndExpireWithTheirOwner) {
  struct Thing : Object {
    std::string_view class_name() const override { return "thing"; }
  };
  auto a = std::make_shared<Thing>();
  auto b = std::make_shared<Thing>();
  // The reference holds a weak pointer made from a, so va does not keep the object alive.
  Value va(ObjectRef{a});
  EXPECT_EQ(va, Value(ObjectRef{a}));
  EXPECT_FALSE(va == Value(ObjectRef{b}));
  // Drops the last owner, which destroys the object while va still refers to it.
  a.reset();
  // The value stays an object after its target is gone; a caller learns of the loss from expired()
  // or lock(), not from the type.
  ASSERT_TRUE(va.as_object().has_value());
  EXPECT_TRUE(va.as_object()->expired());
  EXPECT_EQ(va.as_object()->lock(), nullptr);
}

TEST(ValueTest, ObjectAsAnswersOnlyALiveObjectOfTheAskedType) {
  struct Thing : Object {
    std::string_view class_name() const override { return "thing"; }
  };
  struct Other : Object {
    std::string_view class_name() const override { return "other"; }
  };
  auto thing = std::make_shared<Thing>();
  auto gone = std::make_shared<Thing>();
  // Made while the object lives, because the reference needs an owner to be built from; the reset
  // below then leaves it expired.
  const Value gone_value(ObjectRef{gone});
  gone.reset();
  EXPECT_EQ(object_as<Thing>(Value(ObjectRef{thing})), thing);
  // Asking for the base class works too, since the cast is a dynamic one and accepts any type the
  // object really has.
  EXPECT_EQ(object_as<Object>(Value(ObjectRef{thing})), thing);
  EXPECT_EQ(object_as<Other>(Value(ObjectRef{thing})), nullptr);
  EXPECT_EQ(object_as<Thing>(gone_value), nullptr);
  EXPECT_EQ(object_as<Thing>(Value("thing")), nullptr);
  EXPECT_EQ(object_as<Thing>(Value()), nullptr);
}

TEST(ValueTest, TextOrNumberWritesOnlyTextsAndNumbers) {
  EXPECT_EQ(text_or_number(Value("1001")), "1001");
  // An empty text is an answer, distinct from the nullopt that the other types give.
  EXPECT_EQ(text_or_number(Value("")), "");
  EXPECT_EQ(text_or_number(Value(1001)), "1001");
  EXPECT_EQ(text_or_number(Value(2.5)), "2.5");
  EXPECT_EQ(text_or_number(Value(true)), std::nullopt);
  EXPECT_EQ(text_or_number(Value()), std::nullopt);
  EXPECT_EQ(text_or_number(Value(Table::make())), std::nullopt);
}

TEST(ValueTest, ArgIsNilPastTheGivenArguments) {
  // The second argument is an explicit nil, so index 1 is nil because it was passed and index 2
  // because it is past the end; arg gives the caller no way to tell them apart.
  const Value given[] = {Value(1), Value()};
  const Args args(given);
  EXPECT_EQ(arg(args, 0), Value(1));
  EXPECT_TRUE(arg(args, 1).is_nil());
  EXPECT_TRUE(arg(args, 2).is_nil());
  EXPECT_TRUE(arg(Args(), 0).is_nil());
}

TEST(ValueTest, TypedReadsAnswerNothingForOtherTypes) {
  Value n(2.5);
  EXPECT_EQ(n.as_number(), 2.5);
  EXPECT_FALSE(n.as_string().has_value());
  EXPECT_FALSE(n.as_bool().has_value());
  EXPECT_EQ(n.as_table(), nullptr);
  EXPECT_FALSE(n.as_function());
  EXPECT_FALSE(Value("x").as_number().has_value());
  // Zero and the empty text count as true, unlike in C++; just nil and false are false.
  EXPECT_TRUE(Value(0).truthy());
  EXPECT_TRUE(Value("").truthy());
  EXPECT_FALSE(Value(false).truthy());
  EXPECT_FALSE(Value().truthy());
  // A null table reference makes a nil value, so code that finds a table type need not test for
  // null.
  EXPECT_TRUE(Value(TableRef()).is_nil());
}

TEST(ValueTest, TextForm) {
  struct Row {
    Value v;
    const char* text;
  };
  // 1e20 is whole but too large for the integer form, so it takes the general one and prints with
  // an exponent.
  const Row rows[] = {{Value(12), "12"},    {Value(12.0), "12"},   {Value(-3), "-3"},
                      {Value(0.5), "0.5"},  {Value(true), "true"}, {Value(false), "false"},
                      {Value(), "nil"},     {Value("a b"), "a b"}, {Value(1e20), "1e+20"},
                      {Value(2.25), "2.25"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.v.to_text(), row.text);
  }
}

// Numbers print as C's "%lld" for whole values below 1e15 and "%.14g"
// otherwise; saved texts and journals rely on that form.
TEST(ValueTest, NumberTextMatchesThePrintfForm) {
  // The fixed values sit at the edges of the rule. -0.0 prints "0" because the integer cast drops
  // its sign, 1e15 is the first whole value to take the general form, and 99999999999999.5 has 15
  // digits and rounds to "1e+14".
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0 / 3,
                                -2.5e-7,
                                123456789.125,
                                1e15,
                                -1e15,
                                1e300,
                                4.9e-324,
                                0.1,
                                99999999999999.5,
                                1e14 - 1,
                                7.0,
                                -123.0,
                                0.30000000000000004};
  // A fixed start gives the same values on every run. It must not be zero, since the shifts and
  // xors below would then yield zero forever.
  std::uint64_t state = 0x9e3779b97f4a7c15ULL;
  for (int i = 0; i < 2000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    double d;
    // Copies the raw bits into a double, which spreads the samples over the whole range of
    // exponents.
    std::memcpy(&d, &state, sizeof d);
    // Bit patterns that form a NaN or an infinity are left out; those are checked by name after
    // the loop.
    if (std::isfinite(d)) values.push_back(d);
    // Adds eighths between -125000 and 125000, so that both whole values and short fractions turn
    // up. A remainder of 1000012 gives 12 / 8 = 1.5, and 1000016 gives 2.
    values.push_back(static_cast<double>(static_cast<std::int64_t>(state % 2000001) - 1000000) / 8);
  }
  for (double d : values) {
    char expected[64];
    // Repeats the condition of append_number_text; if the limit changes there, it must change here
    // as well.
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
      std::snprintf(expected, sizeof expected, "%lld", static_cast<long long>(d));
    } else {
      std::snprintf(expected, sizeof expected, "%.14g", d);
    }
    ASSERT_EQ(number_to_text(d), expected) << d;
  }
  EXPECT_EQ(number_to_text(std::nan("")), "nan");
  EXPECT_EQ(number_to_text(-INFINITY), "-inf");
  std::string out = "x=";
  append_number_text(out, 2.5);
  EXPECT_EQ(out, "x=2.5");
}

TEST(TableTest, AbsentAndPresentFields) {
  Table t;
  EXPECT_FALSE(t.has("x"));
  EXPECT_TRUE(t.get("x").is_nil());
  // A stored false is a present field, so has() must not be judged by the truth of the value.
  t.set("x", Value(false));
  EXPECT_TRUE(t.has("x"));
  EXPECT_EQ(t.get_bool("x"), false);
  EXPECT_FALSE(t.get_number("x").has_value());
  // Setting nil removes the field, and size() drops back to zero.
  t.set("x", Value());
  EXPECT_FALSE(t.has("x"));
  EXPECT_EQ(t.size(), 0u);
}

TEST(TableTest, IntegerAndTextKeysAreDistinct) {
  Table t;
  t.set(1, Value("one"));
  // The text "1" is a key of its own and does not overwrite the integer key 1.
  t.set("1", Value("text one"));
  EXPECT_EQ(t.get(1).to_text(), "one");
  EXPECT_EQ(t.get("1").to_text(), "text one");
  // A whole number written as a value is an integer key.
  auto k = key_of(Value(1.0));
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(t.get_key(*k).to_text(), "one");
  EXPECT_FALSE(key_of(Value(1.5)).has_value());
  EXPECT_FALSE(key_of(Value()).has_value());
}

TEST(TableTest, ListOperationsKeepTheListWithoutGaps) {
  Table t;
  // Builds 10, 20, 30, 40 at keys 1 to 4. The text key added next counts in size() but not in
  // length().
  for (int i = 1; i <= 4; ++i) t.push(Value(i * 10));
  t.set("x", Value(1));
  EXPECT_EQ(t.length(), 4);
  EXPECT_EQ(t.size(), 5u);
  // Removing place 2 returns 20 and closes the gap, leaving 10, 30, 40.
  EXPECT_EQ(t.remove(2).as_number(), 20);
  EXPECT_EQ(t.length(), 3);
  EXPECT_EQ(t.get(2).as_number(), 30);
  // Inserting in front shifts the rest up by one: 5, 10, 30, 40.
  t.insert(1, Value(5));
  EXPECT_EQ(t.get(1).as_number(), 5);
  EXPECT_EQ(t.get(4).as_number(), 40);
  // A position outside the list removes nothing and answers nil.
  EXPECT_TRUE(t.remove(9).is_nil());
  EXPECT_EQ(t.length(), 4);
  // A gap ends the list.
  t.set(7, Value(1));
  EXPECT_EQ(t.length(), 4);
}

// The list length is the run 1..n, whatever other integer keys stand
// around it; list edits move only that run.
TEST(TableTest, LengthAndListEditsIgnoreKeysOutsideTheRun) {
  struct Case {
    std::vector<std::int64_t> keys;
    std::int64_t length;
  };
  // Without key 1 the length is 0, even if 2 and 3 are set. In the row with 1, 2 and then 4 to 8,
  // most keys lie past the gap, so counting the integer keys would give 7 where the answer is 2.
  const std::vector<Case> cases = {
      {{}, 0},
      {{2, 3}, 0},
      {{1}, 1},
      {{-3, 0, 1, 2, 3}, 3},
      {{1, 2, 4, 5, 6, 7, 8}, 2},
      {{1, 2, 3, 4, 5, 6, 7, 9}, 7},
      {{1, 3}, 1},
  };
  for (const Case& c : cases) {
    Table t;
    for (auto k : c.keys) t.set(k, Value(static_cast<double>(k)));
    EXPECT_EQ(t.length(), c.length) << "keys " << c.keys.size();
  }

  Table t;
  // Each key holds ten times itself, so a value shows where it started: the run is 10, 20, 30,
  // with -10 at key -1 and 50 at key 5.
  for (std::int64_t k : {-1, 1, 2, 3, 5}) t.set(k, Value(static_cast<double>(k * 10)));
  t.insert(2, Value(15));  // 1..4 now, 5 stays where it was
  // The shifted run now reaches key 4 and meets the 50 at key 5, so the length jumps from 3 to 5
  // with one insert.
  EXPECT_EQ(t.length(), 5);
  EXPECT_EQ(t.get(2).as_number(), 15);
  EXPECT_EQ(t.get(4).as_number(), 30);
  EXPECT_EQ(t.get(5).as_number(), 50);
  EXPECT_EQ(t.get(-1).as_number(), -10);
  // The run is now 10, 15, 20, 30, 50. Removing the first moves everything down, so the 50 that
  // began outside the list ends at key 4 and key 5 is empty.
  EXPECT_EQ(t.remove(1).as_number(), 10);
  EXPECT_EQ(t.length(), 4);
  EXPECT_EQ(t.get(1).as_number(), 15);
  EXPECT_EQ(t.get(4).as_number(), 50);
  EXPECT_FALSE(t.has(5));
  EXPECT_EQ(t.get(-1).as_number(), -10);
  // Inserting nil shifts the run and leaves its place empty.
  t.insert(1, Value());
  EXPECT_FALSE(t.has(1));
  EXPECT_EQ(t.get(2).as_number(), 15);
  // The values now stand at keys 2 to 5. With key 1 empty no run starts, so the length is 0
  // although four list values remain.
  EXPECT_EQ(t.length(), 0);
}

TEST(TableTest, ALongListKeepsItsOrderThroughEdits) {
  Table t;
  for (int i = 1; i <= 1000; ++i) t.push(Value(i));
  // Adds k1, k3 and so on up to k999, so that text keys share the table with the list during the
  // edits.
  for (int i = 1; i <= 1000; i += 2) t.set("k" + std::to_string(i), Value(i));
  EXPECT_EQ(t.length(), 1000);
  // Puts -1 at place 500 and moves the old 500 to 1000 up to 501 to 1001. Removing the first entry
  // then brings them back to their own places and leaves -1 at 499.
  t.insert(500, Value(-1));
  EXPECT_EQ(t.remove(1).as_number(), 1);
  EXPECT_EQ(t.length(), 1000);
  EXPECT_EQ(t.get(499).as_number(), -1);
  EXPECT_EQ(t.get(500).as_number(), 500);
  EXPECT_EQ(t.get(1000).as_number(), 1000);
  EXPECT_EQ(t.get("k999").as_number(), 999);
  EXPECT_FALSE(t.has("k2"));
  std::int64_t previous = 0;
  bool ascending = true;
  t.for_each([&](const Key& k, const Value&) {
    if (const auto* i = std::get_if<std::int64_t>(&k)) {
      // Starting from 0, this demands that the integer keys are positive and strictly rising; text
      // keys are passed over.
      ascending = ascending && *i > previous;
      previous = *i;
    }
  });
  EXPECT_TRUE(ascending);
}

TEST(TableTest, TraversalOrderIsStable) {
  Table t;
  t.set("b", Value(1));
  t.set(2, Value(2));
  t.set("a", Value(3));
  t.set(1, Value(4));
  std::string order;
  t.for_each([&](const Key& k, const Value&) { order += key_value(k).to_text() + ","; });
  // Integer keys come first in rising order, then text keys in alphabetical order, whatever the
  // order in which they were set.
  EXPECT_EQ(order, "1,2,a,b,");
}

TEST(TableTest, StringsOfKeepsTheTextsOfTheListInOrder) {
  auto list = Table::make();
  list->push(Value("b"));
  // A number in the list is skipped, not turned into text, while the empty text after it is kept.
  list->push(Value(2));
  list->push(Value(""));
  list->push(Value("a"));
  // Longer than a string keeps in place: its text lives on the heap.
  list->push(Value("a visitor type name of forty characters"));
  // The pushes filled keys 1 to 5, so key 6 is a gap and the text at 7 lies outside the list. The
  // named field is no part of the list either.
  list->set(7, Value("past a gap"));
  list->set("name", Value("field"));
  EXPECT_EQ(strings_of(list),
            (std::vector<std::string>{"b", "", "a", "a visitor type name of forty characters"}));
  EXPECT_TRUE(strings_of(Table::make()).empty());
  EXPECT_TRUE(strings_of(nullptr).empty());
}

TEST(EnvTest, MissesFallThroughToTheParentAndWritesStayLocal) {
  auto globals = Env::make();
  globals->set("shared", Value("global"));
  auto dialog = Env::make(globals);
  EXPECT_EQ(dialog->get("shared").to_text(), "global");
  // Writing to the child hides the parent's value from reads through the child but leaves the
  // parent unchanged.
  dialog->set("shared", Value("own"));
  EXPECT_EQ(dialog->get("shared").to_text(), "own");
  EXPECT_EQ(globals->get("shared").to_text(), "global");
  EXPECT_FALSE(globals->has_own("missing"));
  EXPECT_TRUE(dialog->get("missing").is_nil());
}

TEST(EnvTest, AReplacedFunctionIsTheOneCalled) {
  auto env = Env::make();
  std::string calls;
  // A module binds its function; its own code calls through the env.
  env->set("on_btn1_action", Value(Function([&](Args) {
             calls += "module;";
             return Value();
           })));
  // Looks the name up again on each press. If it kept the function it found first, the replacement
  // below would not be reached.
  auto module_press = [&] { env->call("on_btn1_action"); };
  module_press();
  // An opener writes a function of the same name before the dialog shows.
  env->set("on_btn1_action", Value(Function([&](Args a) {
             calls += "opener(" + (a.empty() ? std::string() : a[0].to_text()) + ");";
             return Value(7);
           })));
  module_press();
  // The second press runs just the opener's function, and with no arguments, hence the empty
  // parentheses.
  EXPECT_EQ(calls, "module;opener();");
  auto result = env->call_with("on_btn1_action", 3);
  // The outer optional tells whether a function was found and the value inside is what it
  // returned, so a missing name differs from a function that answers nil.
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->as_number(), 7);
  EXPECT_FALSE(env->call("not_there").has_value());
}

TEST(ModuleTableTest, FileNamesAndLookup) {
  EXPECT_EQ(module_file_name("ui_base"), "ui_base.lua");
  EXPECT_EQ(module_name_of("ui_message_box.lua"), "ui_message_box");
  EXPECT_EQ(module_name_of("ui_message_box"), "ui_message_box");
  // A name that is nothing but the suffix is kept whole, not cut down to an empty name.
  EXPECT_EQ(module_name_of(".lua"), ".lua");
  ModuleTable table;
  table.register_module("kstl", [](ModuleLoad&) { return Value(1); });
  ASSERT_NE(table.find("kstl"), nullptr);
  EXPECT_EQ(table.find("kst"), nullptr);
}

// A name registered again runs its latest module, whether it came again
// before the first look-up or after; the names are visited once each, and a
// look-up never finds a prefix or an extension of a name.
TEST(ModuleTableTest, LatestRegistrationWinsAndNamesAreVisitedOnce) {
  ModuleTable table;
  // Makes a module that answers its own number, so a result shows which registration was run.
  auto module = [](double n) { return [n](ModuleLoad&) { return Value(n); }; };
  Env env;
  ModuleLoad load{env};
  auto run = [&](std::string_view name) {
    const ModuleFn* fn = table.find(name);
    // An unknown name yields nullopt, which keeps a failed look-up apart from a module's number.
    return fn ? (*fn)(load).as_number() : std::nullopt;
  };
  table.register_module("ui_message_box", module(1));
  table.register_module("kstl", module(2));
  table.register_module("mora_tutorial_new_stage_12", module(3));
  table.register_module("kstl", module(4));
  table.register_module("ui_base", module(5));
  // The first look-up happens here, after kstl was registered twice; the registrations further
  // down come after look-ups have begun.
  EXPECT_EQ(run("kstl"), 4);
  EXPECT_EQ(run("ui_message_box"), 1);
  EXPECT_EQ(run("mora_tutorial_new_stage_12"), 3);
  EXPECT_EQ(run("mora_tutorial_new_stage_1"), std::nullopt);
  EXPECT_EQ(run("ui_base_"), std::nullopt);
  EXPECT_EQ(run(""), std::nullopt);

  // Replaces a name that has not been found yet by its exact spelling and adds a new one, so both
  // must show up in a table that has already answered look-ups.
  table.register_module("ui_base", module(6));
  table.register_module("a_first", module(7));
  EXPECT_EQ(run("ui_base"), 6);
  EXPECT_EQ(run("a_first"), 7);
  EXPECT_EQ(run("kstl"), 4);

  std::vector<std::string> names;
  table.for_each_name([&](std::string_view n) { names.emplace_back(n); });
  // A name registered again is visited at the place of its latest registration: kstl was second at
  // first but comes after mora_tutorial_new_stage_12.
  EXPECT_EQ(names, (std::vector<std::string>{"ui_message_box", "mora_tutorial_new_stage_12", "kstl",
                                             "ui_base", "a_first"}));
  // Seven registrations were made, but the two repeated names count once each.
  EXPECT_EQ(table.size(), 5u);
}

// Many names, so that the index probes past taken slots: every one is found
// with its own module, and a name of none is not.
TEST(ModuleTableTest, EveryNameOfALargeTableIsFound) {
  ModuleTable table;
  // The names share one prefix and differ just in their number, and each module captures its index
  // by value so the loop below can tell them apart.
  for (int i = 0; i < 300; ++i) {
    table.register_module("module_" + std::to_string(i),
                          [i](ModuleLoad&) { return Value(static_cast<double>(i)); });
  }
  Env env;
  ModuleLoad load{env};
  for (int i = 0; i < 300; ++i) {
    const ModuleFn* fn = table.find("module_" + std::to_string(i));
    // Stops the test on a miss, because the next line dereferences the pointer.
    ASSERT_NE(fn, nullptr) << i;
    EXPECT_EQ((*fn)(load).as_number(), i);
  }
  // The first number past those registered, and then the bare prefix, must both miss.
  EXPECT_EQ(table.find("module_300"), nullptr);
  EXPECT_EQ(table.find("module_"), nullptr);
  EXPECT_EQ(table.size(), 300u);
}

}  // namespace
}  // namespace moravale::script
