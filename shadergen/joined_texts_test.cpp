#include "shadergen/joined_texts.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace moravale::shadergen {
namespace {

TEST(JoinedTextsTest, AJoinIsFoundOnlyUnderItsOwnStamps) {
  JoinedTexts<3> joins;
  EXPECT_FALSE(JoinedTexts<3>::keepable({{1, 0, 2}}));
  EXPECT_TRUE(JoinedTexts<3>::keepable({{1, 3, 2}}));
  EXPECT_EQ(joins.find({{1, 2, 3}}), nullptr);

  joins.keep({{1, 2, 3}}, "abc");
  joins.keep({{3, 2, 1}}, "cba");
  ASSERT_NE(joins.find({{1, 2, 3}}), nullptr);
  EXPECT_EQ(*joins.find({{1, 2, 3}}), "abc");
  EXPECT_EQ(*joins.find({{3, 2, 1}}), "cba");
  for (const JoinedTexts<3>::Stamps& other :
       {JoinedTexts<3>::Stamps{{1, 2, 4}}, {{2, 1, 3}}, {{1, 2, 0}}, {{0, 0, 0}}}) {
    EXPECT_EQ(joins.find(other), nullptr);
  }
}

// Far more joins than the table holds: the last one kept is always found,
// and an earlier one is found with its own text or not at all.
TEST(JoinedTextsTest, AFullTableStartsOverAndNeverAnswersAWrongJoin) {
  JoinedTexts<2> joins;
  auto stamps = [](std::uint64_t i) { return JoinedTexts<2>::Stamps{{i, i * 7 + 1}}; };
  for (std::uint64_t i = 1; i <= 200; ++i) {
    SCOPED_TRACE(i);
    joins.keep(stamps(i), "join " + std::to_string(i));
    ASSERT_NE(joins.find(stamps(i)), nullptr);
    for (std::uint64_t j = 1; j <= i; ++j) {
      const std::string* found = joins.find(stamps(j));
      if (found != nullptr) {
        EXPECT_EQ(*found, "join " + std::to_string(j));
      }
    }
  }
}

}  // namespace
}  // namespace moravale::shadergen
