/*
 * Supplies the world in which the whale tests run and the shortcuts they use to act on it and read
 * it. SetUp only fills the fixture's configuration, which gives a test the chance to alter it
 * before start(). The other helpers work on the running simulation: they swap offer data, tap the
 * whale, press boxes, advance ticks and pick lines from the journal. Item ids, tracks and offer
 * belong together, so a change to one of them reaches many expectations.
 */
#include "whale/whale_test_support.h"

#include <nlohmann/json.hpp>

#include "core/layer.h"
#include "sim/json_value.h"

namespace moravale::whale::testing {

// Malformed text makes parse throw, so a typing error in a test's JSON ends that test instead of
// yielding an empty value.
script::Value json(std::string_view text) { return sim::from_json(nlohmann::json::parse(text)); }

void add_types(sim::HostConfig& host) {
  host.object_infos["whale"] = json(R"({"type_name": "whale", "model_path": "whale_1"})");
  // The ids 57, 58 and 59 link three places: these infos, the orders of default_offer and the barn
  // stock in SetUp.
  host.object_infos["wheat"] = json(
      R"({"type_name": "wheat", "type_id": 57, "shop_image_path": "wheat_icon", "price_in_gold": 2,
               "product_name": "Wheat"})");
  host.object_infos["corn"] =
      json(R"({"type_name": "corn", "type_id": 58, "shop_image_path": "corn_icon",
                                       "price_in_gold": 3, "require": {"create": [{"level": 5}]}})");
  host.object_infos["bread"] =
      json(R"({"type_name": "bread", "type_id": 59, "shop_image_path": "bread_icon"})");
  host.object_infos["coins"] = json(R"({"type_name": "coins"})");
  host.object_infos["exp"] = json(R"({"type_name": "exp"})");
}

void add_whale_tracks(sim::SimConfig& config) {
  // The way in ends at 8;-21;0, where create_whale places the object, and the way out starts from
  // the same point, so the whale does not jump between them.
  config.host.npc.tracks["whale_track_in.xml"] =
      "<spline><point pos='0;-40;0' /><point pos='8;-21;0' /></spline>";
  config.host.npc.tracks["whale_track_out.xml"] =
      "<spline><point pos='8;-21;0' /><point pos='40;-21;0' /></spline>";
}

std::string default_offer() {
  // Two orders with three slots in all, 57_1, 57_2 and 58_1, every one in state 0. Tests that need
  // loaded boxes bring their own offer.
  return R"({
    "state": "active", "process_end": 1767229200,
    "orders": {
      "1": {"item_id": 57, "quantity": 3,
            "rewards": {"fill_locomotive_slot": [{"items": [{"coins": {"min_quantity": 20}}, {"exp": {"min_quantity": 4}}]}]},
            "slots": [{"id": "57_1", "state": 0}, {"id": "57_2", "state": 0}]},
      "2": {"item_id": 58, "quantity": 2,
            "rewards": {"fill_locomotive_slot": [{"items": [{"coins": {"min_quantity": 30}}, {"exp": {"min_quantity": 6}},
                                                            {"bread": {"min_quantity": 2}}]}]},
            "slots": [{"id": "58_1", "state": 0}]}
    },
    "rewards": {"finish_locomotive_offer": [{"items": [{"coins": {"min_quantity": 100}},
                                                       {"locomotive_rating": {"min_quantity": 5}}]}]}
  })";
}

void WhaleTest::SetUp() {
  add_types(config.host);
  add_whale_tracks(config);
  config.host.whale.locomotive = json(default_offer());
  config.host.npc.barn_items = {{"57", 10}, {"58", 10}, {"59", 4}};
  config.host.npc.gold = 50;
  // The platform has to exist before its fields are filled below. Assigning a new one also
  // discards what an earlier row of a table test had set.
  config.host.whale.platform = sim::PlatformDecl{};
  config.host.whale.platform->rewards_with_bonus = json(
      R"([{"type_name": "locomotive_rating", "min_quantity": 5}, {"type_name": "coins", "min_quantity": 100}])");
  config.host.whale.platform->artifacts =
      json(R"([{"type_name": "random_horseshoe", "min_quantity": 1}])");
}

void WhaleTest::set_offer(std::string_view json_text) {
  // Writes to the host that is already running, so start() must come first. Tests then trigger the
  // update themselves, for example with update_cargos.
  host().host_config().whale.locomotive = json(json_text);
}

void WhaleTest::set_help(std::string_view json_text) {
  host().host_config().whale.help_data = json(json_text);
}

Whale& WhaleTest::whale() {
  // Unlike train() in the base table's tests, this does not load a script; the whale has to be
  // there after start().
  auto w = layer().global_object<Whale>("whale");
  EXPECT_NE(w, nullptr);
  return *w;
}

std::shared_ptr<sim::SimDialog> WhaleTest::open_dialog() {
  // A tap counts only at the platform, so the whale is put there first. On a friend's farm the
  // platform must also need help, or no dialog opens.
  whale().move_train_to_station();
  host().whale().tap();
  return dialog();
}

std::shared_ptr<sim::SimDialog> WhaleTest::dialog(std::string_view tag) {
  return host().ui().find_dialog(tag);
}

bool WhaleTest::press_box(int wagon, int place) {
  const std::string p = std::to_string(place);
  // The place appears twice in the name: wagon 1 and place 2 give "box_12_2".
  return host().ui().press("box_" + std::to_string(wagon) + p + "_" + p, "press_action");
}

script::TableRef WhaleTest::slot(std::string_view slot_id) {
  auto data = host().host_config().whale.locomotive.as_table();
  auto orders = data ? data->get_table("orders") : nullptr;
  script::TableRef found;
  // Null stands for no offer, no orders or no slot of that id, so the caller has to check before
  // use.
  if (!orders) return found;
  orders->for_each([&](const script::Key&, const script::Value& v) {
    auto slots = v.as_table() ? v.as_table()->get_table("slots") : nullptr;
    // Script lists count from 1, hence the inclusive upper bound. A missing slot list ends the
    // loop at once and the search goes on with the next order.
    for (std::int64_t i = 1; slots && i <= slots->length(); ++i) {
      auto s = slots->get(i).as_table();
      if (s && s->get("id").to_text() == slot_id) found = s;
    }
  });
  return found;
}

bool WhaleTest::tick_until(const std::function<bool()>& done, int limit) {
  // With a limit of 5 there are at most 5 ticks and 6 checks, the last one after the final tick. A
  // condition that already holds costs no tick.
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    sim().tick();
  }
  return done();
}

std::vector<std::string> WhaleTest::since(std::size_t from, std::string_view prefix) {
  std::vector<std::string> out;
  const auto& all = journal().lines();
  // `from` is a journal length taken earlier, which is the index of the first line written after
  // it. With nothing new the result is empty.
  for (std::size_t i = from; i < all.size(); ++i) {
    if (all[i].starts_with(prefix)) out.push_back(all[i]);
  }
  return out;
}

void WhaleTest::respond(std::string_view name, std::string_view data_json) {
  host().whale().deliver_response(name, json(data_json));
}

}  // namespace moravale::whale::testing
