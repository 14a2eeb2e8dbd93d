#include "ui/queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace moravale::ui {
namespace {

TEST(QueueTest, NewQueueIsEmptyAndPopLeavesItUnchanged) {
  Queue<std::string> q;
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(q.len(), 0);
  EXPECT_EQ(q.first(), 0);
  EXPECT_EQ(q.last(), -1);
  EXPECT_EQ(q.pop(), std::nullopt);
  EXPECT_EQ(q.first(), 0);
  EXPECT_EQ(q.last(), -1);
  EXPECT_EQ(q.get(0), nullptr);
}

TEST(QueueTest, ValuesSitUnderGrowingIndices) {
  Queue<std::string> q;
  q.push("a");
  q.push("b");
  q.push("c");
  EXPECT_EQ(q.first(), 0);
  EXPECT_EQ(q.last(), 2);
  ASSERT_NE(q.get(0), nullptr);
  EXPECT_EQ(*q.get(0), "a");

  EXPECT_EQ(q.pop(), "a");
  EXPECT_EQ(q.first(), 1);
  EXPECT_EQ(q.last(), 2);
  EXPECT_EQ(q.len(), 2);
  EXPECT_FALSE(q.empty());
  EXPECT_EQ(q.get(0), nullptr);
  ASSERT_NE(q.get(1), nullptr);
  EXPECT_EQ(*q.get(1), "b");
  ASSERT_NE(q.get(2), nullptr);
  EXPECT_EQ(*q.get(2), "c");
  EXPECT_EQ(q.get(3), nullptr);
}

TEST(QueueTest, DrainedQueueKeepsCountingFromWhereItWas) {
  Queue<int> q;
  q.push(1);
  q.push(2);
  EXPECT_EQ(q.pop(), 1);
  EXPECT_EQ(q.pop(), 2);
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(q.pop(), std::nullopt);
  EXPECT_EQ(q.first(), 2);
  EXPECT_EQ(q.last(), 1);

  q.push(3);
  EXPECT_EQ(q.first(), 2);
  EXPECT_EQ(q.last(), 2);
  ASSERT_NE(q.get(2), nullptr);
  EXPECT_EQ(*q.get(2), 3);
  EXPECT_EQ(q.len(), 1);
  EXPECT_EQ(q.pop(), 3);
}

TEST(QueueTest, HoldsMoveOnlyValues) {
  Queue<std::unique_ptr<int>> q;
  q.push(std::make_unique<int>(4));
  q.push(std::make_unique<int>(5));
  std::optional<std::unique_ptr<int>> front = q.pop();
  ASSERT_TRUE(front.has_value());
  EXPECT_EQ(**front, 4);
  ASSERT_NE(q.get(1), nullptr);
  EXPECT_EQ(**q.get(1), 5);
}

}  // namespace
}  // namespace moravale::ui
