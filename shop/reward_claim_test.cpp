// Reward claims: every registration is answered once, by a flight or a
// cancellation, whatever order the answers come in.
#include "shop/reward_claim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script/table.h"
#include "shop/shop_test_support.h"
#include "sim/sim_host.h"

namespace moravale::shop {
namespace {

using script::Value;

// Starts the host in `SetUp()` and clears the journal, so the lines a test reads come from its own
// claims.
class RewardClaimTest : public testing::ShopTest {
 protected:
  void SetUp() override {
    start();
    journal().clear();
  }
  // Registers a list with a single gold entry; the different amounts used by the tests keep their
  // claims distinct in the journal.
  RewardClaimRef claim(double gold) {
    script::TableRef rewards = script::Table::make();
    rewards->set("gold", Value(gold));
    return RewardClaim::register_rewards(host(), rewards);
  }
  // What the reward display heard after the registration: "fly" or "cancel".
  std::vector<std::string> answers() {
    // Walks the journal in order, so the result shows the sequence of answers as well as their
    // number.
    std::vector<std::string> out;
    for (const std::string& line : journal().lines()) {
      if (line.starts_with("country_view.cancel_artifacts_list")) out.push_back("cancel");
      if (line.starts_with("country_view.show_artifacts_drop_on_screen")) out.push_back("fly");
    }
    return out;
  }
};

TEST_F(RewardClaimTest, EachRegistrationIsAnsweredOnce) {
  struct Row {
    const char* name;
    std::vector<std::string> steps;  // "fly" or "cancel", in order
    const char* answer;
  };
  // All four orders of two answers. The first step must return true and the second false, and the
  // display must hear only the first.
  const Row rows[] = {
      {"flown, then cancelled", {"fly", "cancel"}, "fly"},
      {"cancelled, then flown", {"cancel", "fly"}, "cancel"},
      {"flown twice", {"fly", "fly"}, "fly"},
      {"cancelled twice", {"cancel", "cancel"}, "cancel"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    // A negative amount is converted and registered like any other, as `held()` shows just below.
    RewardClaimRef c = claim(-3);
    EXPECT_EQ(lines("country_view.register_artifacts_list").size(), 1u);
    EXPECT_TRUE(c->held());
    std::vector<bool> results;
    for (const std::string& step : row.steps)
      results.push_back(step == "fly" ? c->fly({10, 20}, 0) : c->cancel());
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_FALSE(c->held());
    EXPECT_EQ(answers(), (std::vector<std::string>{row.answer}));
  }
}

// An empty table converts to an empty list, which the claim drops. The journal therefore holds the
// conversion alone, with no registration, and both answers return false.
TEST_F(RewardClaimTest, NothingConvertedRegistersNothing) {
  RewardClaimRef c = RewardClaim::register_rewards(host(), script::Table::make());
  EXPECT_FALSE(c->held());
  EXPECT_FALSE(c->fly({0, 0}, 0));
  EXPECT_FALSE(c->cancel());
  EXPECT_EQ(lines("country_view."),
            std::vector<std::string>{"country_view.convert_rewards {} -> {}"});
}

TEST_F(RewardClaimTest, TheFlightsEndCallbackRunsWhenItLands) {
  int landed = 0;
  RewardClaimRef c = claim(5);
  c->fly({1, 2}, 0, script::Function([&landed](script::Args) {
           ++landed;
           return Value();
         }));
  // The callback belongs to the landing, not to the call: it has not run when `fly` returns, and
  // it runs once within the next five ticks.
  EXPECT_EQ(landed, 0);
  for (int i = 0; i < 5; ++i) sim().tick();
  EXPECT_EQ(landed, 1);
}

// Four claims, one of each fate: one is flown before the end, two are open, and one waits for its
// command. The flown one is still in the collection but no longer held, so `held()` falls from 4
// to 3 and `end()` reports 2 cancelled and 1 left.
TEST_F(RewardClaimTest, TheEndOfADialogCancelsWhatNoAnswerIsDueFor) {
  RewardClaims claims;
  RewardClaimRef flown = claims.add(claim(-1));
  RewardClaimRef open1 = claims.add(claim(-2));
  RewardClaimRef open2 = claims.add(claim(-3));
  RewardClaimRef out = claims.add(claim(4));
  out->await_answer();
  EXPECT_EQ(claims.held(), 4);
  flown->fly({0, 0}, std::nullopt);
  EXPECT_EQ(claims.held(), 3);
  journal().clear();
  const ClaimsAtEnd at_end = claims.end();
  EXPECT_EQ(at_end.cancelled, 2);
  EXPECT_EQ(at_end.left_to_answer, 1);
  EXPECT_EQ(lines("country_view.cancel_artifacts_list").size(), 2u);
  // A late answer finds its claim answered: nothing flies.
  EXPECT_FALSE(open1->fly({0, 0}, std::nullopt));
  // The first `end()` emptied the collection, so a second one finds nothing to withdraw.
  EXPECT_EQ(claims.end().cancelled, 0);
  EXPECT_TRUE(lines("country_view.show_artifacts_drop_on_screen").empty());
  // The claim whose command is out is still held for that answer.
  EXPECT_TRUE(out->held());
  EXPECT_TRUE(out->awaiting_answer());
}

TEST_F(RewardClaimTest, ALateSuccessFliesFromTheScreenCentreOnce) {
  // The expected centre is worked out from the desktop widget's own `rect` property and then
  // looked for in the journal line as " at x,y".
  host::Rect screen = host::rect_of(host().ui().top_desktop()->get("rect")).value();
  const host::Point centre = screen.center();
  RewardClaimRef c = claim(7);
  c->await_answer();
  journal().clear();
  EXPECT_TRUE(c->fly_from_screen_centre(0));
  EXPECT_FALSE(c->fly_from_screen_centre(0));
  EXPECT_FALSE(c->cancel());
  // The waiting mark is not reset by the flight; the answer is false because `awaiting_answer()`
  // also requires the claim to be held.
  EXPECT_FALSE(c->awaiting_answer());
  const std::vector<std::string> flights = lines("country_view.show_artifacts_drop_on_screen");
  ASSERT_EQ(flights.size(), 1u);
  EXPECT_NE(flights[0].find(" at " + script::number_to_text(centre.x) + "," +
                            script::number_to_text(centre.y)),
            std::string::npos)
      << flights[0];
  EXPECT_EQ(answers(), (std::vector<std::string>{"fly"}));
}

}  // namespace
}  // namespace moravale::shop
