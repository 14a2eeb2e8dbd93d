/*
 * Carries out the fixture's steps against the simulated host: scenario text becomes its
 * configuration, JSON becomes script values for dialogs and server responses, and the journal is
 * read back by position and prefix.
 */
#include "social/social_test_support.h"

#include <nlohmann/json.hpp>

#include "core/game.h"
#include "core/layer.h"
#include "host/script/module_table.h"
#include "sim/json_value.h"
#include "sim/scenario.h"

namespace moravale::social::testing {

// Malformed text makes the parser throw, which fails the calling test.
script::Value json(std::string_view text) { return sim::from_json(nlohmann::json::parse(text)); }

void SocialTest::configure(std::string_view scenario_json) {
  // The whole configuration is replaced, so changes made to `config` earlier are lost.
  config = sim::parse_scenario(scenario_json).config;
}

std::shared_ptr<sim::SimDialog> SocialTest::open(std::string_view module, std::string_view params) {
  auto& fw = host().framework();
  auto d = host().cclasses().create_scriptable_dialog(fw.windows().desktop(),
                                                      script::module_file_name(module));
  if (!d) return nullptr;
  const script::TableRef values = json(params).as_table();
  if (values) {
    // The parameters are written before do_modal, so the dialog can read them while it starts.
    values->for_each([&](const script::Key& key, const script::Value& value) {
      d->scripting_object().set(script::key_value(key).to_text(), value);
    });
  }
  host().ui().dispatch([&] { d->do_modal(); });
  return dialog(module);
}

std::shared_ptr<sim::SimDialog> SocialTest::dialog(std::string_view tag) {
  return host().ui().find_dialog(tag);
}

services::TopRatings& SocialTest::logic() {
  auto logic = layer().game().top_logic;
  EXPECT_NE(logic, nullptr);
  return *logic;
}

void SocialTest::exchange(std::string_view responses_json) {
  host().sim_ratings().responses = json(responses_json);
  host().ui().dispatch([&] { layer().game().parse_server_response_end(script::Value()); });
  // The responses are taken away again so that a later exchange does not receive them a second
  // time.
  host().sim_ratings().responses = script::Value();
}

std::vector<std::string> SocialTest::since(std::size_t from, std::string_view prefix) {
  std::vector<std::string> out;
  const auto& all = journal().lines();
  // `from` is normally an earlier mark(); an empty prefix matches every line after it.
  for (std::size_t i = from; i < all.size(); ++i) {
    if (all[i].starts_with(prefix)) out.push_back(all[i]);
  }
  return out;
}

}  // namespace moravale::social::testing
