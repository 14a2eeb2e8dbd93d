/*
 * Checks which counts of missing units are accepted, the exact log line of each refusal, and how
 * the id list grows over successive calls.
 */
#include "core/missing_purchase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "testing/recording_log.h"

namespace moravale::core {
namespace {

using testing::RecordingLog;

TEST(MissingPurchaseTest, BuysOnlyAWholeNumberOfUnitsFromOneToTheLimit) {
  struct Row {
    const char* name;
    double missing;
    std::optional<int> units;
    // Null where the count is accepted and no line may be written.
    const char* line;
  };
  // 2^31 + 2 does not fit a 32-bit int, so its row shows that the range is checked on the wide
  // value before narrowing.
  const Row rows[] = {
      {"one unit", 1, 1, nullptr},
      {"the limit", kMaxMissingUnits, kMaxMissingUnits, nullptr},
      {"one past the limit", kMaxMissingUnits + 1, std::nullopt,
       "[m] purchase refused: 1001 missing of type 7"},
      {"nothing missing", 0, std::nullopt, "[m] purchase refused: 0 missing of type 7"},
      {"a negative count", -3, std::nullopt, "[m] purchase refused: -3 missing of type 7"},
      {"half a unit", 0.5, std::nullopt, "[m] purchase refused: 0.5 missing of type 7"},
      {"2e9", 2e9, std::nullopt, "[m] purchase refused: 2000000000 missing of type 7"},
      {"past 2^31", 0x1p31 + 2, std::nullopt, "[m] purchase refused: 2147483650 missing of type 7"},
      {"1e300", 1e300, std::nullopt, "[m] purchase refused: 1e+300 missing of type 7"},
      {"infinity", std::numeric_limits<double>::infinity(), std::nullopt,
       "[m] purchase refused: inf missing of type 7"},
      {"nan", std::nan(""), std::nullopt, "[m] purchase refused: nan missing of type 7"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new log for each row keeps an earlier refusal out of the comparison below.
    RecordingLog log;
    EXPECT_EQ(missing_units(log, "[m] ", row.missing, 7), row.units);
    const std::vector<std::string> expected =
        row.line ? std::vector<std::string>{row.line} : std::vector<std::string>{};
    EXPECT_EQ(log.lines, expected);
  }
}

TEST(MissingPurchaseTest, TheIdListNamesTheTypeOncePerUnitAfterWhatItHolds) {
  std::string ids;
  // Zero units leave the list empty, without a stray comma.
  append_unit_ids(ids, 12, 0);
  EXPECT_EQ(ids, "");
  append_unit_ids(ids, 12, 3);
  EXPECT_EQ(ids, "12,12,12");
  // The list already holds text, so a comma comes before the first new id as well.
  append_unit_ids(ids, 5, 1);
  EXPECT_EQ(ids, "12,12,12,5");
}

}  // namespace
}  // namespace moravale::core
