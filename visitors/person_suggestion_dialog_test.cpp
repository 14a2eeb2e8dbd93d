#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/script/env.h"
#include "host/script/table.h"
#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

// The suggestion dialog opened directly for one product type.
class PersonSuggestionDialogTest : public VisitorsTest {
 protected:
  std::shared_ptr<sim::SimDialog> open(const std::string& type) {
    auto& fw = host().framework();
    auto dialog = host().cclasses().create_scriptable_dialog(fw.windows().desktop(), "ui_person_suggestion.lua");
    if (!dialog) return nullptr;
    dialog->set("tag", script::Value("ui_person_suggestion"));
    auto data = script::Table::make();
    data->set("product_type_name", script::Value(type));
    dialog->scripting_object().set("dlg_data", script::Value(data));
    dialog->do_modal();
    return std::static_pointer_cast<sim::SimDialog>(dialog);
  }
};

TEST_F(PersonSuggestionDialogTest, TheFirstButtonFocusesTheFirstFieldObjectOfTheTypeAsATapAndCloses) {
  struct Row {
    const char* name;
    std::string type;
    // The field object types present, each with its id.
    std::vector<std::pair<double, std::string>> objects;
    std::vector<std::string> focus;
  };
  const Row rows[] = {
      {"a plain type: its first object", "well", {{7, "barn"}, {8, "well"}, {9, "well"}},
       {"scene_view.focus_on_object_like_as_tap 8 tap=true page=0"}},
      {"a resource producer: its first building site", "quarry", {{4, "quarry"}, {5, "quarry_buildsite"}},
       {"scene_view.focus_on_object_like_as_tap 5 tap=true page=0"}},
      {"no object of the type: no focus", "well", {{7, "barn"}}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto quarry = script::Table::make();
    auto kinds = script::Table::make();
    kinds->push(script::Value("resources_factory"));
    quarry->set("inventory_item_types", script::Value(kinds));
    config.host.object_infos["quarry"] = script::Value(quarry);
    config.host.object_infos["well"] = script::Value(script::Table::make());
    config.host.npc.allow_start_new_npc = false;
    config.host.npc.field_objects.clear();
    for (const auto& [id, type] : row.objects) {
      sim::FieldObjectDecl o;
      o.id = id;
      o.type_name = type;
      config.host.npc.field_objects.push_back(o);
    }
    start();
    auto dialog = open(row.type);
    ASSERT_TRUE(dialog);
    journal().clear();
    host().ui().dispatch([&] { dialog->scripting_object().call("on_btn1_action"); });
    EXPECT_EQ(lines("scene_view.focus_on_object_like_as_tap"), row.focus);
    EXPECT_FALSE(host().ui().find_dialog("ui_person_suggestion"));
  }
}

}  // namespace
}  // namespace moravale::visitors::testing
