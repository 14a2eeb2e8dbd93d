// Scenario keys and steps of the shed, the newspaper and the story map: what
// they parse to, their errors, and the host's side of them.
#include <gtest/gtest.h>

#include <string>

#include "sim/market/shed_host.h"
#include "sim/scenario.h"

namespace moravale::sim {
namespace {

// One scenario covers values, nulls and both ways an answer gets its text. The market keys sit
// beside `shed` under `host` and land in their own part of the config.
TEST(ShedScenarioTest, TheShedKeysParseToTheirConfig) {
  const Scenario s = parse_scenario(R"({"host": {"shed": {
      "barn_controller": {"department": "barn", "is_max_level": true},
      "silo_controller": null, "boatman_level": null,
      "newspaper_answers": [{"responses": [{"name": "newspaper_ads"}]}, {"responses": 5, "text": "x"}],
      "promotions": {"materials": {}}, "material_offer_created_at": 7,
      "unlocks": ["u"], "map_unlocks": null, "obelisk": [1, 2, 3, 4]},
      "market": {"slots": [{"shed_department": "silo", "advertising": true, "adv_death_time": 9}],
                 "delete_slot_price": 4}}})");
  const ShedConfig& c = s.config.host.shed;
  // ASSERT stops the test here, because the next line dereferences the optional; the size check
  // further down guards the indexing in the same way.
  ASSERT_TRUE(c.barn_controller.has_value());
  EXPECT_TRUE(c.barn_controller->is_max_level);
  EXPECT_FALSE(c.silo_controller.has_value());
  EXPECT_FALSE(c.boatman_level.has_value());
  ASSERT_EQ(c.newspaper_answers.size(), 2u);
  EXPECT_EQ(c.newspaper_answers[0].text, R"([{"name":"newspaper_ads"}])")
      << "the responses as JSON";
  // Given text wins: the responses value 5 would otherwise have been dumped as "5".
  EXPECT_EQ(c.newspaper_answers[1].text, "x");
  EXPECT_EQ(c.material_offer_created_at, 7);
  EXPECT_TRUE(c.unlocks.contains("u"));
  EXPECT_FALSE(c.map_unlocks.has_value());
  EXPECT_EQ(c.obelisk, (std::vector<double>{1, 2, 3, 4}));
  const MarketSlotDecl& slot = s.config.host.market.slots.at(0);
  EXPECT_EQ(slot.shed_department, "silo");
  EXPECT_TRUE(slot.advertising);
  EXPECT_EQ(slot.adv_death_time, 9);
  EXPECT_EQ(s.config.host.market.delete_slot_price, 4);
}

// Each row holds one faulty scenario and its complete message. The path must lead from the root to
// the offending key, with the index for a step, as in `steps[0].widget`.
TEST(ShedScenarioTest, BadInputNamesTheField) {
  struct Row {
    const char* json;
    const char* error;
  };
  const Row rows[] = {
      {R"({"host": {"shed": {"barn_controller": {"level": 2}}}})",
       "unknown key 'host.shed.barn_controller.level'"},
      {R"({"host": {"shed": {"obelisk": [1, 2]}}})",
       "host.shed.obelisk must be [x, y, w, h] or null"},
      {R"({"host": {"shed": {"newspaper_answers": {}}}})",
       "host.shed.newspaper_answers must be an array of answers"},
      {R"({"host": {"shed": {"map_unlocks": "all"}}})",
       "host.shed.map_unlocks must be an array or null"},
      {R"({"steps": [{"tap_in": "cell"}]})", "steps[0].widget is required"},
      {R"({"steps": [{"tap_in": "cell", "widget": "b", "action": "swipe"}]})",
       "steps[0].action must be \"action\", \"release_action\", \"press_action\", "
       "\"long_touch_action\" or \"long_release_action\""},
  };
  for (const Row& row : rows) {
    // Adds the row's JSON to any failure message, since all rows share the same assertions.
    SCOPED_TRACE(row.json);
    try {
      parse_scenario(row.json);
      // Reached only if nothing was thrown. It records a failure without leaving the loop, so the
      // remaining rows still run.
      ADD_FAILURE() << "parsed";
    } catch (const ScenarioError& e) {
      EXPECT_EQ(e.message(), row.error);
    }
  }
}

TEST(ShedScenarioTest, TheChecksumIsTheStandardCrc32) {
  struct Row {
    const char* text;
    std::uint32_t crc;
  };
  // The nine digits are the customary check string for CRC variants, so a wrong polynomial, bit
  // order or final inversion shows up here. Empty text gives 0 because the all-ones start value
  // and the final inversion cancel out.
  const Row rows[] = {{"", 0u},
                      {"123456789", 0xCBF43926u},
                      {"The quick brown fox jumps over the lazy dog", 0x414FA339u}};
  for (const Row& row : rows) EXPECT_EQ(crc32_of(row.text), row.crc) << row.text;
}

}  // namespace
}  // namespace moravale::sim
