// The sale item's quantity and price rules, the press-and-hold stepper and
// the grey-state wrapper, on the simulated host.
#include "market/sale_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/script/error.h"
#include "market/sale_clamping_button.h"
#include "market/sale_gray_item.h"
#include "testing/sim_layer_test.h"

namespace moravale::market {
namespace {

using script::Value;

class SaleItemTest : public testing::SimLayerTest {
 protected:
  void SetUp() override { start(); }
  // The dialog is null, so the label updates return early and these tests watch the numbers alone.
  // Without a `limit`, the highest unit price comes from the market's multiplier.
  SaleItem item(double stored, double unit, std::optional<double> limit = std::nullopt) {
    return SaleItem(layer(), 1, stored, unit, limit, nullptr);
  }
  // A button with its grey look, on the desktop.
  std::shared_ptr<host::Widget> button(bool with_gray = true) {
    auto b = host().ui().desktop()->create_child(host::Rect{0, 0, 40, 40});
    b->set("tag", Value("btn"));
    // The wrapper looks for this tag among the descendants; leaving the child out gives the button
    // that the constructor must refuse.
    if (with_gray) b->create_child(host::Rect{})->set("tag", Value("grayscaled"));
    return b;
  }
};

TEST_F(SaleItemTest, StartQuantityIsHalfTheStoredCountWithinOneToTen) {
  struct Row {
    double stored;
    double start;
    double max;
  };
  // A stored 1 halves to 0 and is raised to 1; 19 halves to 9.5 and is floored to 9, although its
  // maximum is already cut to 10; 25 halves to 12 and is cut to 10.
  const Row rows[] = {{1, 1, 1}, {2, 1, 2},   {3, 1, 3},    {4, 2, 4},   {5, 2, 5},
                      {7, 3, 7}, {19, 9, 10}, {20, 10, 10}, {25, 10, 10}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    SaleItem s = item(row.stored, 10);
    EXPECT_EQ(s.start_quantity(), row.start);
    EXPECT_EQ(s.max_quantity(), row.max);
    EXPECT_EQ(s.min_quantity(), 1);
    // The constructor sets the total from the start quantity directly, without set_price.
    EXPECT_EQ(s.price(), 10 * row.start);
  }
}

TEST_F(SaleItemTest, TheHighestUnitPriceComesFromTheLimitOrTheMultiplier) {
  EXPECT_EQ(item(10, 10).one_element_max_price(), 15) << "multiplier 1.5";
  EXPECT_EQ(item(10, 10, 0).one_element_max_price(), 15);
  // A given limit is floored, so 22.9 becomes 22, while the multiplied price is rounded half up.
  EXPECT_EQ(item(10, 10, 22.9).one_element_max_price(), 22);
  EXPECT_EQ(item(10, 3).one_element_max_price(), 5) << "4.5 rounds up";
  EXPECT_EQ(item(10, 0).one_element_max_price(), 0);
}

TEST_F(SaleItemTest, AutomaticPriceFollowsTheQuantityWithinTheBounds) {
  // Ten stored units at 10 coins start at quantity 5; the unit limit is 1.5 * 10 = 15.
  SaleItem s = item(10, 10);
  s.set_quantity(5);
  EXPECT_EQ(s.price(), 50);
  EXPECT_FALSE(s.is_price_changed_manually());
  s.set_quantity(7);
  EXPECT_EQ(s.price(), 70);
  s.set_quantity(11);
  EXPECT_EQ(s.quantity(), 7) << "above the highest quantity: ignored";
  s.set_quantity(0);
  EXPECT_EQ(s.quantity(), 7);
  // Bounds: 1 and 15 x quantity.
  s.set_price(200, true);
  // At quantity 7 the highest total is 15 * 7 = 105, so 200 is cut to it and the flag just passed
  // as true is cleared again.
  EXPECT_EQ(s.price(), 105);
  EXPECT_FALSE(s.is_price_changed_manually()) << "a total forced to a bound is automatic again";
}

TEST_F(SaleItemTest, APriceSetByHandKeepsItsCoinsAsTheQuantityChanges) {
  SaleItem s = item(10, 10);
  s.set_quantity(5);
  // Three coins above the automatic 50; each quantity step then moves the total by the floored
  // unit price, 10, and the three coins stay in both directions.
  s.set_price(53, true);
  EXPECT_TRUE(s.is_price_changed_manually());
  s.set_quantity(6);
  EXPECT_EQ(s.price(), 63);
  s.set_quantity(7);
  EXPECT_EQ(s.price(), 73);
  s.set_quantity(6);
  EXPECT_EQ(s.price(), 63);
  EXPECT_TRUE(s.is_price_changed_manually());
}

TEST_F(SaleItemTest, ATotalBelowOneIsRefusedAndACoinPriceOfZeroStaysZero) {
  SaleItem s = item(10, 10);
  s.set_quantity(5);
  s.set_price(0, true);
  EXPECT_EQ(s.price(), 50);
  EXPECT_TRUE(s.is_price_changed_manually()) << "the flag is taken before the refusal";
  EXPECT_TRUE(journal().contains("print sale_item:set_price - negative price"));
  SaleItem free = item(6, 0);
  // The start quantity is 3 and the total 3 * 0 = 0, which set_price refuses as below 1, so the
  // price stays at the constructor's 0.
  free.set_quantity(free.start_quantity());
  EXPECT_EQ(free.price_rounded(), 0);
  // A total of 1 passes the first check, but the upper limit is 0 * 3 = 0, so it is cut back to 0.
  free.set_price(free.price() + 1, true);
  EXPECT_EQ(free.price_rounded(), 0) << "the highest total is 0";
}

TEST_F(SaleItemTest, RoundingGoesHalfUp) {
  EXPECT_EQ(round_half_up(2.5), 3);
  // floor(-2.5 + 0.5) is -2: a half goes towards positive infinity, not away from zero.
  EXPECT_EQ(round_half_up(-2.5), -2);
  EXPECT_EQ(round_half_up(2.49), 2);
  SaleItem s = item(4, 2.5);
  EXPECT_EQ(s.price(), 5);
  // The start quantity is 2 and the unit limit is 3.75 rounded to 4, so 7.5 is below the highest
  // total of 8 and is kept exact; only price_rounded becomes 8.
  s.set_price(7.5, true);
  EXPECT_EQ(s.price_rounded(), 8);
}

// Records each value the stepper reports and plays the owner's part by feeding it back as the
// current value.
class SteppingTest : public SaleItemTest {
 protected:
  std::shared_ptr<SaleClampingButton> stepper(double cur, double min, double max, double sign) {
    auto s = SaleClampingButton::create(layer(), button());
    s->init_params(cur, min, max, sign);
    s->set_press_action([this](SaleClampingButton& b, double v) {
      values.push_back(v);
      // The owner sets the stepper up again after each step.
      b.init_params(v, b.min(), b.max(), sign_of_last);
    });
    return s;
  }
  std::vector<double> values;
  double sign_of_last = 1;
};

TEST_F(SteppingTest, AHoldStepsOnlyAtTimerCallsMoreThanAHundredMillisecondsApart) {
  auto s = stepper(5, 1, 10, 1);
  s->on_timer(1000);
  EXPECT_TRUE(values.empty()) << "not pressed";
  s->on_press_action();
  s->on_release_action();
  s->on_timer(1050);
  EXPECT_TRUE(values.empty()) << "a tap between two timer calls changes nothing";
  s->on_press_action();
  // The call at 1100 steps to 6; those at 1150 and 1200 are 50 and 100 ms later and do nothing;
  // 1201 steps to 7.
  s->on_timer(1100);
  s->on_timer(1150);
  s->on_timer(1200);
  s->on_timer(1201);
  EXPECT_EQ(values, (std::vector<double>{6, 7})) << "100 ms exactly is not enough";
  // Starting 101 ms after the last step and advancing by 101 makes every call far enough from the
  // one before; 10 is reached at the third.
  for (int t = 1302; t < 3000; t += 101) s->on_timer(t);
  EXPECT_EQ(values.back(), 10);
  EXPECT_EQ(values[values.size() - 2], 10) << "at the bound it keeps reporting the bound";
}

TEST_F(SteppingTest, FromTheEleventhStepALargeRangeIsCrossedInFiftiethSteps) {
  auto s = stepper(1, 1, 300, 1);
  s->on_press_action();
  // Ten unit steps lead from 1 to 11. A fiftieth of the range is 299 / 50 = 5.98, so the next
  // values are 16.98, 22.98 and so on, rounded to 17, 23, 29 and 35.
  for (int i = 1; i <= 14; ++i) s->on_timer(200.0 * i);
  EXPECT_EQ(values, (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 23, 29, 35}));
  s->on_release_action();
  values.clear();
  s->on_press_action();
  s->on_timer(5000);
  EXPECT_EQ(values, (std::vector<double>{36})) << "every hold starts with unit steps";
}

TEST_F(SteppingTest, HalfStepsGoUpwardInBothDirections) {
  sign_of_last = 1;
  // The range 75 / 50 gives a long step of 1.5, chosen so that the eleventh step lands on a half.
  auto plus = stepper(20, 0, 75, 1);
  plus->on_press_action();
  for (int i = 1; i <= 11; ++i) plus->on_timer(200.0 * i);
  EXPECT_EQ(values.back(), 32) << "30 + 1.5 = 31.5 rounds to 32";
  values.clear();
  // Changed before the second stepper runs, because the press action passes this sign back after
  // each step.
  sign_of_last = -1;
  auto minus = stepper(40, 0, 75, -1);
  minus->on_press_action();
  for (int i = 1; i <= 11; ++i) minus->on_timer(200.0 * i);
  EXPECT_EQ(values.back(), 29) << "30 - 1.5 = 28.5 rounds to 29";
}

TEST_F(SteppingTest, BadSetUpKeepsTheBoundsAndIsLogged) {
  auto s = stepper(5, 1, 10, 1);
  // The current value is taken even though the bounds 9 and 2 are refused.
  s->init_params(3, 9, 2, -1);
  EXPECT_EQ(s->cur_val(), 3);
  EXPECT_EQ(s->min(), 1);
  EXPECT_EQ(s->max(), 10);
  EXPECT_TRUE(journal().contains(
      "print [ui_market_sale_clamping_button] incorrect input data: min > max 9 2"));
  // With no current value the bounds are left alone too: the maximum stays 10 and does not become
  // 1.
  s->init_params(std::nullopt, 0, 1, 1);
  EXPECT_EQ(s->cur_val(), 3);
  EXPECT_EQ(s->max(), 10);
}

TEST_F(SaleItemTest, TheGreyWrapperNeedsItsGreyLook) {
  auto b = button();
  SaleGrayItem gray(b);
  auto look = b->find_child("grayscaled", true);
  EXPECT_EQ(look->get("enabled").as_bool(), true);
  gray.set_enabled(false);
  EXPECT_EQ(look->get("enabled").as_bool(), false);
  EXPECT_FALSE(b->get("disabled").truthy()) << "only the look changes";
  EXPECT_THROW(SaleGrayItem{button(false)}, script::ScriptError);
  EXPECT_THROW(SaleGrayItem{nullptr}, script::ScriptError);
}

TEST_F(SaleItemTest, TheStepperTakesThePressAndReleaseOfItsButton) {
  auto b = button();
  auto s = SaleClampingButton::create(layer(), b);
  // The callbacks are read from the button's own properties and called as the host would call
  // them, which shows that creating the stepper is enough to connect it.
  b->get("press_action").as_function()();
  EXPECT_TRUE(s->is_pressed());
  b->get("release_action").as_function()();
  EXPECT_FALSE(s->is_pressed());
}

}  // namespace
}  // namespace moravale::market
