/*
 * Checks the number conversion at three levels: the bare result by a table of edge values, the log
 * lines of the checked wrappers, and the typed results at the limits of narrow and unsigned types.
 * The log tests share one recording log across several calls and compare it at the end, so a line
 * from an accepted number would fail them too.
 */
#include "core/host_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "testing/recording_log.h"

namespace moravale::core {
namespace {

using testing::RecordingLog;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();
constexpr NumberRange kInt{kIntMin, kIntMax};
// With this range the min and max comparison can refuse nothing, so a refusal in a kAll row comes
// from the finite, fraction or 2^63 check.
constexpr NumberRange kAll{kI64Min, kI64Max};

TEST(HostNumberTest, ConvertsOnlyFiniteNumbersWithinTheRange) {
  struct Row {
    const char* name;
    double value;
    NumberRange range;
    Fraction fraction;
    std::optional<std::int64_t> expected;
  };
  // The rows around 2^63 rest on the spacing of doubles: -2^63 is itself an int64, 2^63 is not,
  // and the next double below it is 2^63 - 1024. The -0.5 row passes a minimum of 0 because
  // truncation gives minus zero before the range is compared.
  const Row rows[] = {
      {"nan", std::nan(""), kInt, Fraction::kTruncate, std::nullopt},
      {"plus infinity", kInf, kInt, Fraction::kTruncate, std::nullopt},
      {"minus infinity", -kInf, kInt, Fraction::kTruncate, std::nullopt},
      {"1e300", 1e300, kAll, Fraction::kTruncate, std::nullopt},
      {"-1e300", -1e300, kAll, Fraction::kTruncate, std::nullopt},
      {"1e308", 1e308, kInt, Fraction::kRefuse, std::nullopt},
      {"minus zero", -0.0, {0, 10}, Fraction::kRefuse, 0},
      {"zero", 0.0, {0, 10}, Fraction::kRefuse, 0},
      {"a half counted", 0.5, {0, 10}, Fraction::kRefuse, std::nullopt},
      {"a half truncated", 0.5, {0, 10}, Fraction::kTruncate, 0},
      {"minus a half truncated toward zero", -0.5, {0, 10}, Fraction::kTruncate, 0},
      {"2.9 truncated", 2.9, {0, 10}, Fraction::kTruncate, 2},
      {"the range's ends", 10, {0, 10}, Fraction::kRefuse, 10},
      {"past the range's top", 11, {0, 10}, Fraction::kRefuse, std::nullopt},
      {"below the range's bottom", -1, {0, 10}, Fraction::kRefuse, std::nullopt},
      {"10.5 truncated into the range", 10.5, {0, 10}, Fraction::kTruncate, 10},
      {"the int's top", static_cast<double>(kIntMax), kInt, Fraction::kRefuse, kIntMax},
      {"the int's bottom", static_cast<double>(kIntMin), kInt, Fraction::kRefuse, kIntMin},
      {"2^31", 0x1p31, kInt, Fraction::kRefuse, std::nullopt},
      {"-2^31 - 1", -0x1p31 - 1, kInt, Fraction::kRefuse, std::nullopt},
      {"2^31 in a 64-bit range", 0x1p31, kAll, Fraction::kRefuse, std::int64_t{1} << 31},
      {"-2^63, the int64's bottom", -0x1p63, kAll, Fraction::kRefuse, kI64Min},
      {"2^63, one past the int64's top", 0x1p63, kAll, Fraction::kRefuse, std::nullopt},
      {"the largest double below 2^63", std::nextafter(0x1p63, 0), kAll, Fraction::kRefuse,
       static_cast<std::int64_t>(std::nextafter(0x1p63, 0))},
      {"the smallest fraction", std::numeric_limits<double>::denorm_min(), kAll, Fraction::kRefuse,
       std::nullopt},
  };
  for (const Row& row : rows) {
    // Names the row in a failure message, since the expectation below is the same line for all
    // rows.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(to_integer(row.value, row.range, row.fraction), row.expected);
  }
}

TEST(HostNumberTest, ARefusedNumberWritesOneLineWithTheFallbackOrTheRefusal) {
  RecordingLog log;
  const HostNumber stars{"[ui_wheel] ", "stars", {0, 1000}};
  EXPECT_EQ(checked_integer_or(log, 1e300, stars, 0), 0);
  EXPECT_EQ(checked_integer(log, std::nan(""), stars), std::nullopt);
  EXPECT_EQ(checked_integer_or(log, 12, stars, 0), 12);
  const HostNumber day{"[ui_top] ", "day_no", {0, 100000}, Fraction::kTruncate};
  EXPECT_EQ(checked_integer<std::int64_t>(log, -1e300, day), std::nullopt);
  EXPECT_EQ(checked_integer<std::int64_t>(log, 7.5, day), 7);
  // 1e300 is a whole number that fails by its range, yet its line says "no whole number": the
  // wording follows the fraction mode, not the check that failed. The calls with 12 and 7.5 have
  // no entry here.
  const std::vector<std::string> expected = {
      "[ui_wheel] stars 1e+300 is no whole number from 0 to 1000, taking 0",
      "[ui_wheel] stars nan is no whole number from 0 to 1000, refused",
      "[ui_top] day_no -1e+300 is no number from 0 to 100000, refused",
  };
  EXPECT_EQ(log.lines, expected) << "an accepted number writes nothing";
}

TEST(HostNumberTest, TheTypedResultHoldsEveryValueOfTheRange) {
  RecordingLog log;
  // The range is exactly that of int8_t, so 128 is refused before the cast to the narrow type.
  const HostNumber small{"[x] ", "n", {-128, 127}};
  EXPECT_EQ(checked_integer<std::int8_t>(log, -128, small), std::int8_t{-128});
  EXPECT_EQ(checked_integer<std::int8_t>(log, 128, small), std::nullopt);
  // The top is the int64 maximum because a range is stored in int64 even when the result type is
  // uint64_t.
  const HostNumber big{"[x] ", "n", {0, kI64Max}};
  EXPECT_EQ(checked_integer_or<std::uint64_t>(log, 0x1p62, big, 1), std::uint64_t{1} << 62);
  // The minimum of 0 stops -1 before the cast, which would otherwise wrap to 2^64 - 1.
  EXPECT_EQ(checked_integer_or<std::uint64_t>(log, -1, big, 1), 1u);
  // The two lines come from 128 and -1.
  EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
}  // namespace moravale::core
