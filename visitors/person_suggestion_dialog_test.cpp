/*
 * Opens the suggestion dialog on the simulated host for one product type at a time and checks the
 * caption and the effect of agreeing. Each test walks a table of rows: it writes object infos and
 * field contents into `config`, calls `start()`, opens the dialog and, where the button is tested,
 * clears the journal before calling the handler. What the journal then holds comes from the button
 * alone. No delegate is ever passed, so the handlers also run here without one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/script/env.h"
#include "host/script/table.h"
#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

// The suggestion dialog opened directly for one product type.
class PersonSuggestionDialogTest : public VisitorsTest {
 protected:
  // An object info of `type` of one suggestion kind.
  void add_info(const std::string& type, const std::vector<const char*>& inventory_kinds,
                const std::string& info_type = "") {
    // The kind of a suggestion is derived from these fields and the type name. The description is
    // the text expected in place of {0} in the caption.
    auto info = script::Table::make();
    info->set("type_name", script::Value(type));
    info->set("description", script::Value("Fresh bread"));
    auto kinds = script::Table::make();
    for (const char* k : inventory_kinds) kinds->push(script::Value(k));
    info->set("inventory_item_types", script::Value(kinds));
    // Left out when empty, so that such an info has no `info_type` at all instead of an empty one.
    if (!info_type.empty()) info->set("info_type", script::Value(info_type));
    config.host.object_infos[type] = script::Value(info);
  }
  // An empty `npc_type` is not passed, and `person_model` never is, so the dialog also has to cope
  // with missing texts.
  std::shared_ptr<sim::SimDialog> open(const std::string& type, const std::string& npc_type = "") {
    auto& fw = host().framework();
    auto dialog = host().cclasses().create_scriptable_dialog(fw.windows().desktop(),
                                                             "ui_person_suggestion.lua");
    if (!dialog) return nullptr;
    dialog->set("tag", script::Value("ui_person_suggestion"));
    auto data = script::Table::make();
    data->set("product_type_name", script::Value(type));
    if (!npc_type.empty()) data->set("npc_type", script::Value(npc_type));
    dialog->scripting_object().set("dlg_data", script::Value(data));
    dialog->do_modal();
    // Returns the created dialog itself. The pointer keeps the object alive after it closes, so
    // the tests ask `find_dialog`, not this pointer, whether it is still open.
    return std::static_pointer_cast<sim::SimDialog>(dialog);
  }
};

TEST_F(PersonSuggestionDialogTest,
       TheFirstButtonFocusesTheFirstFieldObjectOfTheTypeAsATapAndCloses) {
  struct Row {
    const char* name;
    std::string type;
    // The field object types present, each with its id.
    std::vector<std::pair<double, std::string>> objects;
    // The exact journal lines expected; an empty list means that nothing may be focused.
    std::vector<std::string> focus;
  };
  const Row rows[] = {
      {"a plain type: its first object",
       "well",
       {{7, "barn"}, {8, "well"}, {9, "well"}},
       {"scene_view.focus_on_object_like_as_tap 8 tap=true page=0"}},
      {"a resource producer: its first building site",
       "quarry",
       {{4, "quarry"}, {5, "quarry_buildsite"}},
       {"scene_view.focus_on_object_like_as_tap 5 tap=true page=0"}},
      {"no object of the type: no focus", "well", {{7, "barn"}}, {}},
  };
  // This loop keeps one fixture for all rows: it overwrites the two infos and empties the field
  // objects itself instead of calling `SetUp()` again.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto quarry = script::Table::make();
    auto kinds = script::Table::make();
    kinds->push(script::Value("resources_factory"));
    quarry->set("inventory_item_types", script::Value(kinds));
    config.host.object_infos["quarry"] = script::Value(quarry);
    // An empty info is enough for a plain type, but it has to exist: without one the handler logs
    // the type and closes before it looks for an object.
    config.host.object_infos["well"] = script::Value(script::Table::make());
    config.host.npc.allow_start_new_npc = false;
    config.host.npc.field_objects.edit().clear();
    for (const auto& [id, type] : row.objects) {
      sim::FieldObjectDecl o;
      o.id = id;
      o.type_name = type;
      config.host.npc.field_objects.edit().push_back(o);
    }
    start();
    auto dialog = open(row.type);
    ASSERT_TRUE(dialog);
    // Drops what opening the dialog wrote, so that the focus lines below can only come from the
    // button.
    journal().clear();
    host().ui().dispatch([&] { dialog->scripting_object().call("on_btn1_action"); });
    EXPECT_EQ(lines("scene_view.focus_on_object_like_as_tap"), row.focus);
    // Holds for the row without a matching object too: finding nothing to focus must still close
    // the dialog.
    EXPECT_FALSE(host().ui().find_dialog("ui_person_suggestion"));
  }
}

TEST_F(PersonSuggestionDialogTest, TheCaptionTellsTheKindInTheVisitorsWords) {
  struct Row {
    const char* name;
    std::string type;
    std::vector<const char*> kinds;
    std::string info_type;
    // The client text key the caption comes from; "" leaves the layout's caption.
    std::string key;
    // Only the last row turns this off: "whale" is a listed name, yet without object info it gets
    // no text.
    bool info = true;
  };
  // Market, orders board and whale carry no inventory kind and are recognised by type name. The
  // barnyard row matches two kinds at once and settles their order: "crafting_factory" wins over
  // the info type "yard".
  const Row rows[] = {
      {"production building", "bakery", {"crafting_factory"}, "", "druvo_build_message"},
      {"resource building", "quarry", {"resources_factory"}, "", "druvo_upgrade_message"},
      {"yard", "cow_yard", {}, "yard", "druvo_buy_yard_message"},
      {"animal", "cow", {"crafting_animal"}, "", "druvo_animal_yard_message"},
      {"market", "market", {}, "", "druvo_market_message"},
      {"order board", "orders_board", {}, "", "druvo_orders_board_message"},
      {"whale", "whale", {}, "", "druvo_train_message"},
      {"a production building kept as a yard speaks as a building",
       "barnyard",
       {"crafting_factory"},
       "yard",
       "druvo_build_message"},
      {"no listed kind", "well", {}, "", ""},
      {"a listed name without object info", "whale", {}, "", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.npc.allow_start_new_npc = false;
    if (row.info) add_info(row.type, row.kinds, row.info_type);
    for (const char* key :
         {"druvo_build_message", "druvo_upgrade_message", "druvo_buy_yard_message",
          "druvo_animal_yard_message", "druvo_market_message", "druvo_orders_board_message",
          "druvo_train_message"}) {
      // Each text contains its own key, and all seven exist in every row. A wrongly chosen key
      // therefore appears by name in the caption: for the bakery, "druvo_build_message: Fresh
      // bread?" is the only match.
      config.host.client_strings[key] = std::string(key) + ": {0}?";
    }
    start();
    auto dialog = open(row.type, "druvo");
    ASSERT_TRUE(dialog);
    auto caption = dialog->find_child("caption", true, false);
    ASSERT_TRUE(caption);
    if (row.key.empty()) {
      // Nil means the dialog never set a caption, which differs from setting an empty one.
      EXPECT_TRUE(caption->get("caption").is_nil());
    } else {
      EXPECT_EQ(caption->get("caption").as_string(), row.key + ": Fresh bread?");
    }
  }
}

TEST_F(PersonSuggestionDialogTest, AgreeingOpensTheShopAtTheRightTypeOnceTheDialogHasGone) {
  struct Row {
    const char* name;
    std::string type;
    std::vector<const char*> kinds;
    std::string info_type;
    bool multi_tool_active;
    // The type the shop must open at, or nullopt when it must not open at all.
    std::optional<std::string> shop;
  };
  const Row rows[] = {
      {"production building: its building site",
       "bakery",
       {"crafting_factory"},
       "",
       true,
       "bakery_buildsite"},
      {"yard: the yard itself", "cow_yard", {}, "yard", true, "cow_yard"},
      {"animal: the animal itself", "cow", {"crafting_animal"}, "", true, "cow"},
      {"another tool in hand: no shop", "cow", {"crafting_animal"}, "", false, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.npc.allow_start_new_npc = false;
    // Read by the handler only when the shop is about to open, so the row with `false` still goes
    // through the whole closing path.
    config.host.npc.multi_tool_active = row.multi_tool_active;
    add_info(row.type, row.kinds, row.info_type);
    start();
    auto dialog = open(row.type);
    ASSERT_TRUE(dialog);
    journal().clear();
    host().ui().dispatch([&] { dialog->scripting_object().call("on_btn1_action"); });
    // Checked before the shop lines because the dialog must close in every row, including the one
    // that opens no shop.
    EXPECT_FALSE(host().ui().find_dialog("ui_person_suggestion"));
    const auto shops = lines("tools.multi.activate_shop_tool_by_purchased_object_type ");
    if (!row.shop) {
      EXPECT_THAT(shops, ::testing::IsEmpty());
      // Without a shop line there is no order to compare, so the rest is skipped for this row.
      continue;
    }
    ASSERT_THAT(shops, ::testing::SizeIs(1));
    EXPECT_EQ(shops.front(),
              "tools.multi.activate_shop_tool_by_purchased_object_type " + *row.shop);
    // The shop opens from the dialog's destroy callback, after it has gone.
    const auto& all = journal().lines();
    const auto destroyed = std::find(all.begin(), all.end(), "destroyed ui_person_suggestion");
    const auto shop = std::find(all.begin(), all.end(), shops.front());
    // Compares positions in the journal. If the dialog was never destroyed, `destroyed` is the end
    // iterator and the check fails as well.
    EXPECT_LT(destroyed, shop);
  }
}

// Agreeing to the whale asks the host's camera helper to close the dialog,
// bring the camera to the field's "train" and tap it.
TEST_F(PersonSuggestionDialogTest, AgreeingToTheWhaleTakesTheCameraToTheTrainAndTapsIt) {
  struct Row {
    const char* name;
    bool helper;
    bool train;
    // The expected lines in order, after the filter below; other journal lines are ignored.
    std::vector<std::string> lines;
    bool stays_open;
  };
  const Row rows[] = {
      {"without the helper's operation the dialog stays open",
       false,
       true,
       {"print not found move_camera_to_interactive_and_click from ui_utils"},
       true},
      {"the camera goes to the train and taps it once the dialog has gone",
       true,
       true,
       {"destroyed ui_person_suggestion", "scene_view.focus_on_interactive_object train",
        "field.tap_interactive_object train"},
       false},
      {"no train on the field: only the dialog closes",
       true,
       false,
       {"print [mora_utils] move_camera_to_interactive_and_click: no object",
        "destroyed ui_person_suggestion"},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.npc.allow_start_new_npc = false;
    if (row.train) config.host.npc.interactive_objects = {"train"};
    // The whale needs an info, though an almost empty one: without it the handler ends the dialog
    // before it comes to the camera helper.
    add_info("whale", {});
    start();
    // Loading this script supplies the `mora_utils` operation the handler looks up. The first row
    // leaves it out to reach the branch that only logs.
    if (row.helper) layer().load_script("mora_utils.lua");
    auto dialog = open("whale", "druvo");
    ASSERT_TRUE(dialog);
    journal().clear();
    host().ui().dispatch([&] { dialog->scripting_object().call("on_btn1_action"); });
    // Collects the matching lines in journal order, so the comparison also proves that the dialog
    // is destroyed before the camera moves and the tap follows the move.
    std::vector<std::string> seen;
    for (const std::string& line : journal().lines()) {
      if (line.starts_with("print not found") || line.starts_with("print [mora_utils]") ||
          line.starts_with("destroyed ") || line.starts_with("scene_view.") ||
          line.starts_with("field.tap_interactive_object")) {
        seen.push_back(line);
      }
    }
    EXPECT_EQ(seen, row.lines);
    EXPECT_EQ(host().ui().find_dialog("ui_person_suggestion") != nullptr, row.stays_open);
    // With a train on the field the tap must arrive as exactly one click on the object, and as
    // none when the helper is absent. The row without a train has nothing to click.
    if (row.train) {
      EXPECT_EQ(lines("click tolv3d_interactive_object#1").size(), row.helper ? 1u : 0u);
    }
  }
}

}  // namespace
}  // namespace moravale::visitors::testing
