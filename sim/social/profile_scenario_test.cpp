// Scenario keys and steps of the social and profile dialogs: what they parse
// to, their errors, and what the simulated host does with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

// Covers one key for nearly each kind of reader. Booleans are set against what a lazy default
// could hide, the network list must keep its order 13, 2, and the string key "2" must arrive as
// the int 2. The records under network_users and neighborhood_users have to be readable as script
// tables, and a JSON null must leave pay_group testing false.
TEST(ProfileScenarioTest, TheProfileHostKeysParseToTheirConfig) {
  const Scenario s = parse_scenario(R"({"host": {"profile": {
      "network_user_id": "n1", "network_users": {"7": {"level": 3}}, "can_send_to_wall": false,
      "secondary_networks": [13, 2], "disabled_networks": [2], "logged_networks": [13],
      "disconnect_allowed": [2], "existing_networks": [0], "secondary_logged_network": 13,
      "social_api": false, "network_codes": {"2": "g"}, "neighborhood_manager": true,
      "neighborhood_users": [{"id": "1"}], "tab_indexes": {"t": 3}, "daily_friends": 5,
      "pay_group": null, "languages": [["en", "English", "f_en"]], "current_language": 0,
      "censure_filter": true, "censored": {"a": "b"}, "day_no": 7}}})");
  const ProfileConfig& p = s.config.host.profile;
  EXPECT_EQ(p.network_user_id, "n1");
  EXPECT_EQ(p.network_users.at("7").as_table()->get_number("level"), 3);
  EXPECT_FALSE(p.can_send_to_wall);
  EXPECT_EQ(p.secondary_networks, (std::vector<int>{13, 2}));
  EXPECT_EQ(p.disabled_networks, (std::set<int>{2}));
  EXPECT_EQ(p.secondary_logged_network, 13);
  EXPECT_FALSE(p.social_api);
  EXPECT_EQ(p.network_codes, (std::map<int, std::string>{{2, "g"}}));
  EXPECT_TRUE(p.neighborhood_manager);
  EXPECT_TRUE(p.neighborhood_users.as_table());
  EXPECT_EQ(p.tab_indexes.at("t"), 3);
  EXPECT_EQ(p.daily_friends, 5);
  EXPECT_FALSE(p.pay_group);
  ASSERT_EQ(p.languages.size(), 1u);
  EXPECT_EQ(p.languages[0].flag, "f_en");
  EXPECT_TRUE(p.censure_filter);
  EXPECT_EQ(p.day_no, 7);
}

// Compares whole messages, so the path is part of the contract: it leads from the root through
// keys and indexes to the faulty element, as in host.profile.languages[0]. Rewording an error in a
// parser means changing its row here.
TEST(ProfileScenarioTest, BadInputNamesTheField) {
  struct Row {
    const char* json;
    const char* error;
  };
  const Row rows[] = {
      {R"({"host": {"profile": {"friends": 1}}})", "unknown key 'host.profile.friends'"},
      {R"({"host": {"profile": {"logged_networks": 2}}})",
       "host.profile.logged_networks must be an array of network numbers"},
      {R"({"host": {"profile": {"network_codes": {"gc": "x"}}}})",
       "host.profile.network_codes.gc: a network number is expected as the key"},
      {R"({"host": {"profile": {"languages": [["en", "English"]]}}})",
       "host.profile.languages[0] must be [code, name, flag]"},
      {R"({"steps": [{"friends_panel": "shown"}]})",
       "steps[0].friends_panel must be \"created\", \"on_end_hide\", \"deliver\" or \"rebuild\""},
      {R"({"steps": [{"type_text": "edit_name"}]})", "steps[0].text is required"},
      {R"({"steps": [{"keyboard": "up", "field": "f"}]})",
       "steps[0].keyboard must be \"show\" or \"hide\""},
      {R"({"steps": [{"keyboard": "show"}]})", "steps[0].field is required"},
      {R"({"steps": [{"spinboard": "wheel"}]})", "steps[0].scroll is required"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    try {
      parse_scenario(row.json);
      // Records the failure without leaving the loop, so the remaining rows are still checked.
      ADD_FAILURE() << "no error";
    } catch (const ScenarioError& e) {
      EXPECT_EQ(e.message(), row.error);
    }
  }
}

// utf8_find counts from 1 and keeps 0 for "not found". In "zoë änn" the ä is the fifth character
// but the sixth byte, because ë takes two, so a search that counted bytes would give 6. An empty
// needle is found at position 1.
TEST(ProfileScenarioTest, TheHostLowersAndFindsInUtf8) {
  SimLayer sim;
  host::ProfileServices& p = sim.host().profile_services();
  EXPECT_EQ(p.tolower("ÄNN Ωmega ДОМ x"), "änn ωmega дом x");
  EXPECT_EQ(p.utf8_find("zoë änn", "änn"), 5) << "positions count characters";
  EXPECT_EQ(p.utf8_find("abc", ""), 1);
  EXPECT_EQ(p.utf8_find("abc", "d"), 0);
}

// The dialog has to be opened by the first step, since type_text looks its field up on the screen.
// The unknown field shows that a refused step only adds a journal line and does not stop the run.
// The description is checked separately because it holds the escaped text, while the caption holds
// the real line break.
TEST(ProfileScenarioTest, TypingRunsTheFieldsCallbacksAroundTheNewText) {
  Scenario s = parse_scenario(R"({"steps": [
      {"open_dialog": "ui_name_your_farm.lua"},
      {"type_text": "edit_name", "text": "Oak\n"},
      {"type_text": "missing_field", "text": "x"}]})");
  SimLayer sim(s.config);
  sim.start();
  for (const Step& step : s.steps) step.run(sim);
  EXPECT_EQ(sim.host().ui().find_on_screen("edit_name")->get("caption").as_string(), "Oak\n");
  EXPECT_TRUE(sim.journal().contains("type_text missing_field refused: no such widget"));
  EXPECT_EQ(s.steps[1].description, "type_text edit_name \"Oak\\n\"");
}

// A field takes no character past its max_length: a longer text arrives cut
// (whole UTF-8 characters) before the text-change callback judges it.
TEST(ProfileScenarioTest, TypingStopsAtTheFieldsMaxLength) {
  struct Row {
    const char* typed;
    const char* taken;  // what the field takes
    bool cut;
    const char* caption;  // what it then shows
  };
  const Row rows[] = {
      {"Oak", "Oak", false, "Oak"},
      {"Oakwood", "Oakw", true, "Oakw"},
      // Four characters but five bytes: the dialog's own check undoes it.
      {"Grüne", "Grün", true, "Sunny Acres"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    // The host's layout section gives edit_name its max_length of 4. row.typed is pasted straight
    // into the JSON, so a new row must not contain characters that JSON would need escaped.
    Scenario s =
        parse_scenario(std::string(R"({"host": {"layouts": {"ui_name_your_farm": {"widgets": [
            {"tag": "edit_name", "props": {"max_length": 4}}]}}},
          "steps": [{"open_dialog": "ui_name_your_farm.lua"}, {"type_text": "edit_name", "text": ")") +
                       row.typed + R"("}]})");
    SimLayer sim(s.config);
    sim.start();
    for (const Step& step : s.steps) step.run(sim);
    EXPECT_EQ(sim.host().ui().find_on_screen("edit_name")->get("caption").as_string(), row.caption);
    // Compared with row.cut, so the check works both ways: "Oak" has three characters and must
    // leave no max_length line, while "Oakwood" must leave one that names "Oakw".
    EXPECT_EQ(sim.journal().contains("type_text edit_name: max_length 4 takes \"" +
                                     std::string(row.taken) + "\""),
              row.cut);
  }
}

}  // namespace
}  // namespace moravale::sim
