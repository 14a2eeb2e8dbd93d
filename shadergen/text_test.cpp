#include "shadergen/text.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace moravale::shadergen {
namespace {

TEST(SameTextTest, NamedCases) {
  struct Row {
    std::string_view a;
    std::string_view b;
    bool same;
  };
  const Row rows[] = {
      {"", "", true},
      {"byte", "byte", true},
      {"byte", "float", false},
      {"byte", "bytes", false},
      {"vNormal", "vNormaL", false},
      {"FragmentInput", "FragmentInput", true},
      {"FragmentInput", "GragmentInput", false},
      {"UniformsMatrixes", "UniformsMatrixeS", false},
      {"constant float3x4*", "constant float3x4*", true},
      {"constant float3x4*", "constant float4x4*", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " / " + std::string(row.b));
    EXPECT_EQ(same_text(row.a, row.b), row.same);
    EXPECT_EQ(same_text(row.b, row.a), row.same);
  }
}

// Every length through several words, a difference at every position, and
// texts one character longer: the word-wise comparison must miss nothing.
TEST(SameTextTest, EveryLengthAndPosition) {
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    SCOPED_TRACE(text);
    const std::string copy = text;  // other storage, same characters
    EXPECT_TRUE(same_text(text, copy));
    EXPECT_FALSE(same_text(text, copy + "x"));
    EXPECT_FALSE(same_text(copy + "x", text));
    for (std::size_t at = 0; at < length; ++at) {
      std::string other = text;
      other[at] = '#';
      EXPECT_FALSE(same_text(text, other)) << "differs at " << at;
    }
  }
}

// A text written in two steps over whatever the string held before: only the
// last step's end counts, and nothing of the old text shows through.
TEST(WriteTextsTest, TwoStepsOverAnyEarlierText) {
  const std::string earlier[] = {"", "xy", "a much longer text than anything written here"};
  for (const std::string& before : earlier) {
    SCOPED_TRACE(before);
    std::string out = before;
    const std::size_t head = write_texts(out, 0, {"struct ", "", "A\n"}, Tail::keep);
    EXPECT_EQ(head, 9u);
    EXPECT_EQ(out.substr(0, head), "struct A\n");
    EXPECT_EQ(out.size(), std::max(head, before.size()));  // the tail is kept
    const std::size_t end = write_texts(out, head, {"{\n", std::string_view(), "};\n"});
    EXPECT_EQ(end, 14u);
    EXPECT_EQ(out, "struct A\n{\n};\n");
    EXPECT_EQ(write_texts(out, 0, {}), 0u);
    EXPECT_EQ(out, "");
  }
}

}  // namespace
}  // namespace moravale::shadergen
