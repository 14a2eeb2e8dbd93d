/*
 * Checks the text, price, money and file helpers of `UiUtils` against a simulated host, so no real
 * store, dialog or language setting is involved. Tests with several cases walk a table of rows and
 * name the failing row through SCOPED_TRACE. Results are compared as exact strings, trailing
 * blanks included, because the helpers build them piece by piece. Where the calls made to the host
 * matter, the test also compares the journal entries picked out by `lines(prefix)`, in order. That
 * works because the journal is emptied after start-up and again wherever earlier calls in a test
 * would mix in.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/layer.h"
#include "testing/sim_layer_test.h"
#include "ui/ui_utils.h"

namespace moravale::ui {
namespace {

using Lines = std::vector<std::string>;

class UiUtilsTextsTest : public testing::SimLayerTest {
 protected:
  // The journal is emptied after the start so that entries made while starting cannot appear in
  // the exact comparisons of the tests.
  void SetUp() override {
    start();
    journal().clear();
  }
  UiUtils& ui() { return *layer().ui_utils(); }
  void set_language(std::string code) { host().host_config().language = std::move(code); }
};

// The comparison with the unit is strict: 3600 with unit 3600 gives count 0 and rest 3600, while
// 7201 gives floor(7201 / 3600) = 2, remainder 1, count 2. The time texts inherit this, which is
// why they can show "60 s" or "24 h". Zero and negative times come back untouched in the rest, and
// so does any time whose unit is not positive, so nothing is divided by zero.
TEST(GetTimePartTest, SplitsOnlyTimesAboveTheUnit) {
  struct Row {
    const char* name;
    double time;
    double unit;
    double count;
    double rest;
  };
  const Row rows[] = {
      {"exactly one hour is not split", 3600, 3600, 0, 3600},
      {"exactly one minute is not split", 60, 60, 0, 60},
      {"two whole hours", 7200, 3600, 2, 0},
      {"two hours and a second", 7201, 3600, 2, 1},
      {"below the unit", 59, 60, 0, 59},
      {"zero", 0, 60, 0, 0},
      {"negative", -5, 60, 0, -5},
      {"fraction stays in the rest", 90.5, 60, 1, 30.5},
      {"days", 180000, 86400, 2, 7200},
      {"unit that is not positive", 100, 0, 0, 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TimePart part = get_time_part(row.time, row.unit);
    EXPECT_EQ(part.count, row.count);
    EXPECT_EQ(part.rest, row.rest);
  }
}

// Seconds are written only when there are no hours, and a text with days stops after the hours.
// For 3660 the hour leaves a rest of 60, which is not above a minute, so minutes are 0 and the 60
// seconds stay hidden: "1 h ". For 90061 the two-day threshold keeps 25 hours, while the one-day
// threshold gives one day, a rest of 3661 and so "1 d 1 h ". Each part except the seconds brings a
// trailing blank.
TEST_F(UiUtilsTextsTest, RemainingTimeTexts) {
  struct Row {
    double seconds;
    const char* plain;      // threshold 2 days
    const char* show_zero;  // threshold 2 days, zero seconds shown
    const char* def;        // threshold 1 day
  };
  const Row rows[] = {
      {0, "", "0 s", ""},
      {45, "45 s", "45 s", "45 s"},
      {60, "60 s", "60 s", "60 s"},
      {61, "1 m 1 s", "1 m 1 s", "1 m 1 s"},
      {120, "2 m ", "2 m 0 s", "2 m "},
      {3600, "60 m ", "60 m 0 s", "60 m "},
      {3601, "1 h ", "1 h ", "1 h "},
      {3660, "1 h ", "1 h ", "1 h "},
      {3720, "1 h 2 m ", "1 h 2 m ", "1 h 2 m "},
      {86400, "24 h ", "24 h ", "24 h "},
      {90061, "25 h 1 m ", "25 h 1 m ", "1 d 1 h "},
      {172800, "48 h ", "48 h ", "2 d "},
      {172801, "2 d ", "2 d ", "2 d "},
      {180000, "2 d 2 h ", "2 d 2 h ", "2 d 2 h "},
      {-5, "", "-5 s", ""},
      {61.5, "1 m 1.5 s", "1 m 1.5 s", "1 m 1.5 s"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(script::number_to_text(row.seconds));
    EXPECT_EQ(ui().str_time(row.seconds), row.plain);
    // An explicit empty threshold must behave like an omitted one, that is, two days.
    EXPECT_EQ(ui().str_time(row.seconds, false, std::nullopt), row.plain);
    EXPECT_EQ(ui().str_time(row.seconds, true), row.show_zero);
    EXPECT_EQ(ui().str_time_def(row.seconds), row.def);
  }
}

// A missing time counts as 0. The threshold is given in days and may be a fraction: 0.5 is 43200
// seconds, so 90061 is split into days. It merely permits the split, since one day must still be
// exceeded: with threshold 0, 3661 seconds give no day and fall through to hours and minutes.
TEST_F(UiUtilsTextsTest, RemainingTimeOfNothingAndOtherThresholds) {
  EXPECT_EQ(ui().str_time(std::nullopt), "");
  EXPECT_EQ(ui().str_time(std::nullopt, true), "0 s");
  EXPECT_EQ(ui().str_time_def(std::nullopt), "");
  EXPECT_EQ(ui().str_time(259200, false, 3), "72 h ") << "exactly three days";
  EXPECT_EQ(ui().str_time(259201, false, 3), "3 d ");
  EXPECT_EQ(ui().str_time(90061, false, 0.5), "1 d 1 h ");
  EXPECT_EQ(ui().str_time(3661, true, 0), "1 h 1 m ") << "no days below one day";
}

// Unlike `str_time`, this form keeps zero parts below the largest one and ends without a blank.
// 86401 is above one day, leaves a rest of 1, and becomes "1 d 0 h 0 m" with the second dropped;
// 86400 is not above it and stays "24 h 0 m 0 s". The row 3660 shows 60 seconds because a rest of
// exactly one minute is not split.
TEST_F(UiUtilsTextsTest, FixedFormTimeTexts) {
  struct Row {
    std::optional<double> seconds;
    const char* text;
  };
  const Row rows[] = {
      {0, "0 s"},
      {59, "59 s"},
      {60, "60 s"},
      {61, "1 m 1 s"},
      {3600, "60 m 0 s"},
      {3601, "1 h 0 m 1 s"},
      {3660, "1 h 0 m 60 s"},
      {86400, "24 h 0 m 0 s"},
      {86401, "1 d 0 h 0 m"},
      {90061, "1 d 1 h 1 m"},
      {172800, "2 d 0 h 0 m"},
      {std::nullopt, "0 s"},
      {-5, "-5 s"},
      {61.5, "1 m 1.5 s"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.seconds ? script::number_to_text(*row.seconds) : "nothing");
    EXPECT_EQ(ui().str_time_simple(row.seconds), row.text);
  }
}

// All four labels are loaded for each text, even those it does not use, in the order day, hour,
// minute, second. Two texts therefore leave eight entries. Caching the labels would break both the
// entry list and the last check, which changes a label between two calls.
TEST_F(UiUtilsTextsTest, TimeLabelsAreLoadedForEveryText) {
  auto& strings = host().host_config().strings;
  strings["*TimerDay"] = "дн";
  strings["*TimerHour"] = "ч";
  strings["*TimerMin"] = "мин";
  strings["*TimerSec"] = "с";
  EXPECT_EQ(ui().str_time(180000), "2 дн 2 ч ");
  EXPECT_EQ(ui().str_time_simple(3601), "1 ч 0 мин 1 с");
  EXPECT_EQ(lines("strings.load *Timer"),
            (Lines{"strings.load *TimerDay -> дн", "strings.load *TimerHour -> ч",
                   "strings.load *TimerMin -> мин", "strings.load *TimerSec -> с",
                   "strings.load *TimerDay -> дн", "strings.load *TimerHour -> ч",
                   "strings.load *TimerMin -> мин", "strings.load *TimerSec -> с"}));
  strings["*TimerMin"] = "min";
  EXPECT_EQ(ui().str_time(61), "1 min 1 с") << "a changed label is used at once";
}

// A stored empty text counts as missing, so the key itself is returned in both cases.
TEST_F(UiUtilsTextsTest, LocalisedTextFallsBackToTheKey) {
  auto& strings = host().host_config().strings;
  strings["*MoraMarketTitle"] = "Market of";
  strings["*TolvEmpty"] = "";
  struct Row {
    const char* key;
    const char* text;
  };
  const Row rows[] = {
      {"*MoraMarketTitle", "Market of"},
      {"*TolvEmpty", "*TolvEmpty"},
      {"*TolvMissing", "*TolvMissing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(ui().tr_ru(row.key), row.text);
  }
  // The table above has already made look-ups, so the journal is emptied before the calls are
  // counted.
  journal().clear();
  ui().tr_ru("*MoraMarketTitle");
  ui().tr_ru("*TolvMissing");
  EXPECT_EQ(lines("strings.load"),
            (Lines{"strings.load *MoraMarketTitle -> Market of",
                   "strings.load *MoraMarketTitle -> Market of", "strings.load *TolvMissing -> "}))
      << "an existing key is asked again for its text; a missing one only once";
}

// Shared by the two price tables; `language` is set on the host before the row is run, because the
// helpers ask for it on each price that holds a symbol.
struct PriceRow {
  const char* name;
  const char* price;
  const char* language;
  const char* result;
};

// Only the symbol itself is cut out, so "4,99 €" in German becomes "€4,99 " with its blank left at
// the end. The dollar goes in front in every language, the euro and ruble only for "de" and "en".
// With several symbols the euro is looked for first, wherever it stands. Currency codes such as
// EUR are not converted here.
TEST_F(UiUtilsTextsTest, SymbolMovedToTheFrontByLanguage) {
  const PriceRow rows[] = {
      {"euro in German", "4,99 €", "de", "€4,99 "},
      {"euro in French", "4,99 €", "fr", "4,99 €"},
      {"dollar in Russian", "0.99 $", "ru", "$0.99 "},
      {"dollar in French", "0.99 $", "fr", "$0.99 "},
      {"ruble in English", "149 ₽", "en", "₽149 "},
      {"ruble in Russian", "149 ₽", "ru", "149 ₽"},
      {"every occurrence, blanks kept", "1 $ 2 $", "fr", "$1  2 "},
      {"euro counts before dollar", "1 $ 2 €", "en", "€1 $ 2 "},
      {"euro before dollar unchanged", "1 $ 2 €", "fr", "1 $ 2 €"},
      {"no symbol", "4,99 EUR", "de", "4,99 EUR"},
      {"empty", "", "de", ""},
  };
  for (const PriceRow& row : rows) {
    SCOPED_TRACE(row.name);
    set_language(row.language);
    EXPECT_EQ(ui().check_walid_money_sumbol(row.price), row.result);
  }
}

// The log entry depends on finding a symbol, not on moving it: the French euro price is logged
// though it comes back unchanged.
TEST_F(UiUtilsTextsTest, SymbolMoveLogsOnlyPricesWithASymbol) {
  set_language("fr");
  ui().check_walid_money_sumbol("4,99 €");
  ui().check_walid_money_sumbol("free");
  ui().check_walid_money_sumbol("0.99 $");
  EXPECT_EQ(lines("print"),
            (Lines{"print current price of items 4,99 €", "print current price of items 0.99 $"}));
}

// Codes become symbols first, then one symbol is moved together with the whitespace around it, and
// BRL is handled last. "USD 1 EUR 2" turns into "$ 1 € 2"; the euro wins, its removal joins the
// amounts to "$ 12", and German puts it in front: "€$ 12". Since "R$" contains "$", "R$ 5,00"
// takes the dollar path and yields "$R5,00". Whitespace not touching the symbol stays, as the
// leading tab shows.
TEST_F(UiUtilsTextsTest, StorePriceNormalised) {
  const PriceRow rows[] = {
      {"dollar code", "USD 0.99", "fr", "$0.99"},
      {"euro code in German", "0,99 EUR", "de", "€0,99"},
      {"euro code in English", "0,99 EUR", "en", "€0,99"},
      {"euro code in French", "0,99 EUR", "fr", "0,99€"},
      {"ruble code in German", "RUB 75", "de", "75₽"},
      {"ruble code in Russian", "RUB 75", "ru", "75₽"},
      {"ruble symbol", "149 ₽", "en", "149₽"},
      {"real code", "BRL 3,99", "pt", "R$3,99"},
      {"real code behind", "3,99 BRL", "pt", "R$3,99"},
      {"euro handled, dollar left", "0.99 $ 1.99 €", "fr", "0.99 $ 1.99€"},
      {"euro and dollar codes", "USD 1 EUR 2", "de", "€$ 12"},
      {"every occurrence with its blanks", "USD 1 USD", "fr", "$1"},
      {"whitespace class around the symbol", "\t0,99\tEUR\n", "de", "€\t0,99"},
      {"blanks between occurrences taken once", "€ € 5", "fr", "5€"},
      {"symbol glued to digits", "$0.99", "fr", "$0.99"},
      {"a carried real is a dollar price", "R$ 5,00", "pt", "$R5,00"},
      {"dollar then real code", "BRL 3,99 $", "pt", "R$$3,99"},
      {"nothing known", "free", "de", "free"},
      {"empty", "", "de", ""},
  };
  for (const PriceRow& row : rows) {
    SCOPED_TRACE(row.name);
    set_language(row.language);
    EXPECT_EQ(ui().adjust_price_string(row.price), row.result);
  }
}

// The symbol step and the BRL step each log the text as it stands when they begin. "USD 0.99" is
// thus logged with its code already replaced, and "BRL 3,99 $" is logged twice, the second time as
// "$BRL 3,99" after the dollar has moved.
TEST_F(UiUtilsTextsTest, StorePriceLogsEachStepThatActs) {
  ui().adjust_price_string("USD 0.99");
  ui().adjust_price_string("BRL 3,99");
  ui().adjust_price_string("BRL 3,99 $");
  ui().adjust_price_string("free");
  EXPECT_EQ(
      lines("print"),
      (Lines{"print current price of items $ 0.99", "print current price of items BRL 3,99",
             "print current price of items BRL 3,99 $", "print current price of items $BRL 3,99"}));
}

// The percent sign is itself magic and must be doubled, otherwise it would escape the character
// after it. Bytes of multi-byte symbols match no magic character and pass through. An empty text
// leaves just the two whitespace runs.
TEST_F(UiUtilsTextsTest, SpacesPatternEscapesMagicCharacters) {
  struct Row {
    const char* text;
    const char* pattern;
  };
  const Row rows[] = {
      {"€", "%s*€%s*"},     {"$", "%s*%$%s*"},          {"R$", "%s*R%$%s*"},
      {"BRL", "%s*BRL%s*"}, {"a.b-c", "%s*a%.b%-c%s*"}, {"^()%[]*+?", "%s*%^%(%)%%%[%]%*%+%?%s*"},
      {"", "%s*%s*"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ui().add_spaces_pattern(row.text), row.pattern);
  }
}

// Having exactly the price is enough, as the check fails only when the held amount is below it.
// Any currency other than "coins" is checked against gold, so 500 "bucks" fail against 100 gold.
// The dialog receives the full price, not the shortfall.
TEST_F(UiUtilsTextsTest, MoneyCheckOpensTheHostDialogWhenShort) {
  // The simulated host shows 100 gold and 1000 coins.
  struct Row {
    const char* name;
    double price;
    const char* currency;
    bool enough;
    const char* read;
  };
  const Row rows[] = {
      {"gold below the amount", 99, "gold", true, "gold -> 100"},
      {"gold equal to the amount", 100, "gold", true, "gold -> 100"},
      {"gold above the amount", 101, "gold", false, "gold -> 100"},
      {"coins equal to the amount", 1000, "coins", true, "coins -> 1000"},
      {"coins above the amount", 1001, "coins", false, "coins -> 1000"},
      {"coins above the gold amount", 500, "coins", true, "coins -> 1000"},
      {"another currency counts as gold", 500, "bucks", false, "gold -> 100"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Emptied for each row so that the comparisons below see one read and at most one dialog.
    journal().clear();
    EXPECT_EQ(ui().check_enough_money(row.price, row.currency), row.enough);
    EXPECT_EQ(lines("country_view.get_value_reward"),
              Lines{std::string("country_view.get_value_reward ") + row.read});
    const Lines dialog =
        row.enough
            ? Lines{}
            : Lines{"dialogs.show_not_enought_gold_dialog " + script::number_to_text(row.price)};
    EXPECT_EQ(lines("dialogs.show_not_enought_gold_dialog"), dialog);
  }
}

// Adds real files to the fixture. `write_file` records each path in `written_`, and `TearDown`
// removes them, which also happens after a failed expectation.
class UiUtilsFilesTest : public UiUtilsTextsTest {
 protected:
  void TearDown() override {
    for (const std::string& path : written_) std::remove(path.c_str());
  }
  // A temporary file holding exactly `bytes`.
  std::string write_file(const std::string& name, const std::string& bytes) {
    // The test info is null when no test is running, so this helper may be called only from within
    // a test.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name is part of the path, so tests using the same `name` do not overwrite each
    // other's file.
    const std::string path = ::testing::TempDir() + info->name() + "_" + name;
    // The stream is a temporary and closes at the end of this statement, so the bytes are on file
    // before the path is returned. Binary mode keeps line breaks as given.
    std::ofstream(path, std::ios::binary) << bytes;
    written_.push_back(path);
    return path;
  }

 private:
  std::vector<std::string> written_;
};

// A final line break ends the last line without adding an empty one, so "x\n" is one line.
// `read_file` puts the break before each line rather than after it, giving "\nx"; an empty file
// has no lines and gives "".
TEST_F(UiUtilsFilesTest, ReadsLinesEachAfterALineBreak) {
  struct Row {
    const char* name;
    std::string bytes;
    Lines expected_lines;
    std::string text;
  };
  const Row rows[] = {
      {"lines", "a\nb\n\nc", {"a", "b", "", "c"}, "\na\nb\n\nc"},
      {"final line break", "x\n", {"x"}, "\nx"},
      {"one empty line", "\n", {""}, "\n"},
      {"carriage returns are kept", "a\r\nb", {"a\r", "b"}, "\na\r\nb"},
      {"utf-8", "€ 1\n₽ 2", {"€ 1", "₽ 2"}, "\n€ 1\n₽ 2"},
      {"empty file", "", {}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The row's name becomes part of the file name, so it must not contain a path separator.
    const std::string path = write_file(row.name, row.bytes);
    EXPECT_TRUE(file_exists(path));
    EXPECT_EQ(ui().lines_from(path), row.expected_lines);
    EXPECT_EQ(ui().lines, row.expected_lines) << "the last lines read are kept";
    EXPECT_EQ(ui().read_file(path), row.text);
  }
  EXPECT_TRUE(lines("print").empty());
}

// Reading an existing file first gives `lines` a content that the failed read must leave alone.
// `file_exists` logs nothing; the two entries come from `lines_from`, called once directly and
// once through `read_file`.
TEST_F(UiUtilsFilesTest, MissingFileIsLoggedAndReadAsEmpty) {
  const std::string kept = write_file("kept", "kept\n");
  ui().lines_from(kept);
  const std::string missing = ::testing::TempDir() + "no_such_dir/missing.txt";
  EXPECT_FALSE(file_exists(missing));
  EXPECT_TRUE(ui().lines_from(missing).empty());
  EXPECT_EQ(ui().lines, Lines{"kept"}) << "a missing file leaves the last lines read";
  EXPECT_EQ(ui().read_file(missing), "");
  EXPECT_EQ(lines("print"), (Lines{"print file " + missing + " doesn't exists",
                                   "print file " + missing + " doesn't exists"}));
}

}  // namespace
}  // namespace moravale::ui
