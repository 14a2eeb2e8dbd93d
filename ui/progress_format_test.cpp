// Filling a progress text with one number, printf-style, without reading a
// missing argument.
#include "ui/progress_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace moravale::ui {
namespace {

TEST(ProgressFormatTest, InsertsTheValueOnceAndLeavesTheRestAsWritten) {
  struct Row {
    const char* name;
    const char* text;
    double value;
    const char* expected;
  };
  const Row rows[] = {
      {"no placeholder", "LOADING...", 55, "LOADING..."},
      {"a whole number", "Loading %d", 55, "Loading 55"},
      {"the whole-number part", "%d", 55.9, "55"},
      {"a binary hair below", "%d", 0.29 * 100, "29"},
      {"i and u", "%i/%u", 7, "7/%u"},
      {"escaped percent", "%d%%", 40, "40%"},
      {"a percent before the placeholder", "100%% of %d", 3, "100% of 3"},
      {"a stray percent at the end", "Loading 50%", 7, "Loading 50%"},
      {"a stray percent before a letter", "50% done %d", 7, "50% done 7"},
      {"a second placeholder stays", "%d of %d", 11, "11 of %d"},
      {"a string placeholder", "%s percent", 12.5, "12.5 percent"},
      {"fixed with precision", "%.1f%%", 12.25, "12.2%"},
      {"fixed without precision", "%f", 1, "1.000000"},
      {"width pads with blanks", "[%4d]", 5, "[   5]"},
      {"zero flag pads with zeros", "[%03d]", 5, "[005]"},
      {"minus flag pads on the right", "[%-3d]", 5, "[5  ]"},
      {"plus flag", "%+d", 5, "+5"},
      {"a width of three digits is no placeholder", "%100d", 5, "%100d"},
      {"a precision without digits is no placeholder", "%.f", 5, "%.f"},
      {"an unknown conversion", "%x %d", 5, "%x 5"},
      {"a lone percent", "%", 5, "%"},
      {"a non-finite value counts as zero", "%d", std::numeric_limits<double>::infinity(), "0"},
      {"a huge value is capped", "%d", 1e300, "1000000000000000"},
      {"negative", "%d", -3.5, "-3"},
      {"empty text", "", 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(format_progress_text(row.text, row.value), row.expected);
  }
}

}  // namespace
}  // namespace moravale::ui
