/*
 * Runs the producer navigation against a simulated host and compares the journal it leaves with
 * expected lines. begin() turns a Row into a host configuration, starts the layer, opens the
 * dialog if the row wants one and loads the module; navigate() then calls the bound script
 * function as a button would. A table of rows covers the branches of the search, and the separate
 * cases check the restore dialog's callback, a replaced cluster check and the copies held by two
 * environments. begin() has to come before navigate(), which uses the environment it selected.
 */
#include "runtime/focus_on_manufacture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/layer.h"
#include "sim/npc_world.h"
#include "sim/runtime/navigation.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

using script::TableRef;
using script::Value;
using sim::FieldObjectDecl;

// Takes a braced list so that an object info can be written in one line; a key given twice keeps
// its later value.
TableRef record(std::initializer_list<std::pair<const char*, Value>> fields) {
  auto t = script::Table::make();
  for (const auto& [k, v] : fields) t->set(k, v);
  return t;
}

// The object infos of the small farm every case runs on.
void add_infos(sim::HostConfig& c) {
  auto info = [&](const char* type, std::initializer_list<std::pair<const char*, Value>> fields) {
    TableRef t = record(fields);
    // The type name is set from the map key, so the two cannot differ. The navigation reads
    // "type_name" back, both to compare with the producer and to name what the shop should open.
    t->set("type_name", Value(type));
    c.object_infos[type] = Value(t);
  };
  info("wheat", {{"manufacturer", Value("farm_plot")}});
  // The empty manufacturer does not matter for the plot row, because search_building makes
  // "farm_plot" its own producer.
  info("farm_plot", {{"manufacturer", Value("")}});
  info("apple", {{"manufacturer", Value("apple_tree")}});
  info("apple_tree", {{"superclass_name", Value("withering_fruit_tree_base")}});
  info("bread", {{"manufacturer", Value("bakery")}});
  // The group differs from the type name on purpose: "bakery_big" is found for bread through
  // "bakeries", although its type is not the manufacturer's.
  info("bakery", {{"crafting_group", Value("bakeries")}});
  info("milk", {{"manufacturer", Value("cow_yard")}});
  info("cow_yard", {{"info_type", Value("yard")}});
  info("wool", {{"manufacturer", Value("sheep_pen")}});
  info("sheep_pen", {{"info_type", Value("inYardCraftingObject")}});
  info("flour", {{"manufacturer", Value("mill")}});
  info("mill", {});
  // Either field alone would make the mill a map building; the cluster number 4 is also what the
  // cluster check gets asked for.
  info("mill_buildsite", {{"is_preinstalled", Value(true)}, {"cluster_unlock", Value(4)}});
  info("oil", {{"manufacturer", Value("press")}});
  info("press", {});
  // A cluster of -1 means no cluster, and the preinstalled flag is absent, so this site does not
  // make the press a map building.
  info("press_buildsite", {{"cluster_unlock", Value(-1)}});
  // Without a manufacturer the result depends on search_building: with it the statue is searched
  // for or bought, without it the producer lookup finds nothing.
  info("statue", {{"manufacturer", Value("")}});
  info("honey", {{"manufacturer", Value("beehive")}});
  // Has an info but no "beehive_buildsite", which leads to the unknown manufacturer line when
  // search_building is off.
  info("beehive", {});
  // No info named "quarry" is added, so the producer lookup for stone fails.
  info("stone", {{"manufacturer", Value("quarry")}});
}

// State 3 is a free plot, and states 0 and 1 count as growing `crop`. plot(12, 1, "wheat") is thus
// a target for wheat, while plot(11, 2, "wheat") is not.
FieldObjectDecl plot(double id, double state, std::string crop = "") {
  return FieldObjectDecl{id, "farm_plot", state, "", std::move(crop)};
}
// The default state 2 is neither 3 nor 5, so it would not rule out a fruit tree; the tree rows
// pass their states explicitly.
FieldObjectDecl object(double id, std::string type, double state = 2, std::string group = "") {
  return FieldObjectDecl{id, std::move(type), state, std::move(group), ""};
}

// What a row expects of the dialog after the action: still found by the user interface, or gone.
enum class DialogFate { open, closed };

// One situation and its expected journal. The defaults describe a host with the multi tool active,
// bubble pages and a restore dialog on offer, a room record and a locked cluster, so a row names
// only what differs. Designated initializers must follow the order of the fields, so a new field
// belongs where the existing rows can still name theirs in sequence.
struct Row {
  const char* name = "";
  const char* resource = nullptr;  // nullptr: no resource info
  bool search_building = false;
  std::vector<FieldObjectDecl> objects = {};
  // What the host offers and holds besides the field's objects.
  bool multi_tool = true;
  bool bubble_pages = true;
  bool restore_dialog = true;
  bool cluster_unlocked = false;
  bool room_record = true;
  // Any number above zero makes the navigation stop before it looks at the resource.
  int host_messages = 0;
  // Name of an interactive object to add to the field; null adds none.
  const char* interactive = nullptr;
  bool with_dialog = true;
  // Journal lines of the navigation and of the dialog's closing, in order.
  std::vector<std::string> expected = {};
  DialogFate fate = DialogFate::closed;
};

class FocusOnManufactureTest : public testing::SimLayerTest {
 protected:
  void begin(const Row& row) {
    // The table test calls begin() once per row on the same fixture, so the settings of the row
    // before must be dropped first.
    config = {};
    add_infos(config.host);
    config.host.npc.field_objects = row.objects;
    config.host.npc.multi_tool_active = row.multi_tool;
    // With pages, bread is on page 2. The empty optional stands for a host without the page query,
    // where the navigation keeps page 0.
    config.host.navigation.bubble_pages =
        row.bubble_pages ? std::optional<std::map<std::string, double>>({{"bread", 2}})
                         : std::nullopt;
    config.host.navigation.restore_dialog = row.restore_dialog;
    // Unlocks cluster 4 of room 0, the number that "mill_buildsite" carries.
    if (row.cluster_unlocked) config.host.navigation.unlocked_clusters[0] = {4};
    if (!row.room_record) config.host.navigation.rooms_without_record = {0};
    config.host.runtime.host_messages = row.host_messages;
    config.host.layouts["ui_message_box"] = sim::LayoutDecl{};
    start();
    // Added after start(), because the object is created through the running host and not declared
    // in the configuration.
    if (row.interactive) {
      auto o = host().cclasses().new_interactive_object();
      o->set_name(row.interactive);
      host().field_native().add_interactive_object(o);
    }
    if (row.with_dialog) {
      dialog = host().cclasses().create_scriptable_dialog(host().framework().windows().desktop(),
                                                          "ui_message_box.lua");
      ASSERT_NE(dialog, nullptr);
      dialog->do_modal();
    }
    // With a dialog the module is bound in the dialog's own environment, otherwise in the globals;
    // navigate() takes the function from the same place.
    env = row.with_dialog ? &dialog->scripting_object() : &layer().globals();
    layer().load_script("focus_on_manufacture.lua", *env);
    // Drops what starting, opening the dialog and loading have written, so the lines compared
    // later come from the navigation alone.
    journal().clear();
  }
  // Runs the navigation as a button action of the dialog would; the host
  // destroys what is due once the action has returned.
  void navigate(const Row& row) {
    // A row without a resource passes a null info, which reaches the script function as an empty
    // value.
    TableRef info =
        row.resource
            ? host().framework().object_factory().get_object_info_by_type_name(row.resource)
            : nullptr;
    // Same order as the bound function reads its arguments: dialog, resource info,
    // search_building. The host dialog is first cast to the simulated one, through which it can be
    // handed over as a script object.
    const Value argv[] = {dialog ? Value(script::ObjectRef(std::static_pointer_cast<script::Object>(
                                       std::dynamic_pointer_cast<sim::SimDialog>(dialog))))
                                 : Value(),
                          info ? Value(info) : Value(), Value(row.search_building)};
    host().ui().dispatch(
        [&] { env->get("focus_on_manufacturer").as_function()(script::Args(argv)); });
  }
  // Keeps the journal's order and drops lines with other prefixes, so unrelated host activity does
  // not break a row. "scene_view.focus" covers both kinds of focus, and "tools.multi." covers both
  // the shop and the restore dialog.
  std::vector<std::string> navigation_lines() {
    std::vector<std::string> out;
    for (const std::string& line : journal().lines()) {
      for (std::string_view prefix :
           {"scene_view.focus", "tools.multi.", "dialogs.show_episodes", "print ", "vrblog ",
            "end_dialog", "delay_destroy_dialog", "run destroy_callback"}) {
        if (line.starts_with(prefix)) {
          out.push_back(line);
          // One matching prefix is enough; without the break a line matching two would be listed
          // twice.
          break;
        }
      }
    }
    return out;
  }
  // The cast relies on the fixture's host being the simulated one; close_restore_dialog is given
  // this type.
  sim::SimTools& tools() {
    return static_cast<sim::SimTools&>(host().framework().npc_framework().tools());
  }

  std::shared_ptr<host::Dialog> dialog;
  // Not owned: points into the open dialog or at the layer's globals, and is set again by each
  // begin().
  script::Env* env = nullptr;
};

// kDelay, kAfter and then the action is the usual sequence: destruction is requested, the callback
// runs, and only then does the camera move or the shop open. kEnd appears instead when a map
// building's site is handled at once.
const std::string kDelay = "delay_destroy_dialog ui_message_box";
const std::string kEnd = "end_dialog ui_message_box";
const std::string kAfter = "run destroy_callback of ui_message_box";
// Page 0 is the default because only a crafting factory can bring another one: focus(31, 2) is the
// bakery at the page for bread.
std::string focus(int id, int page = 0) {
  return "scene_view.focus_on_object_like_as_tap " + std::to_string(id) +
         " tap=true page=" + std::to_string(page);
}
std::string shop(const std::string& type) {
  return "tools.multi.activate_shop_tool_by_purchased_object_type " + type;
}

// Each row isolates one decision of the search. For wheat with plots 11 (free), 12 (state 0, corn)
// and 13 (free), no plot grows the crop, the fallback moves from 11 to 13, and the journal ends
// with the focus on 13. For flour with only site 52 standing, cluster 4 is locked, so the focus on
// 52 comes first and the dialog ends after it, with no destroy callback between them.
TEST_F(FocusOnManufactureTest, EachKindOfProducerLeadsToItsTarget) {
  const Row rows[] = {
      {.name = "plot growing the crop, among free plots",
       .resource = "wheat",
       .objects = {plot(11, 3), plot(12, 1, "wheat"), plot(13, 3)},
       .expected = {kDelay, kAfter, focus(12)}},
      {.name = "no plot grows it: the free plot met last",
       .resource = "wheat",
       .objects = {plot(11, 3), plot(12, 0, "corn"), plot(13, 3)},
       .expected = {kDelay, kAfter, focus(13)}},
      {.name = "a plot in another state growing it does not count",
       .resource = "wheat",
       .objects = {plot(11, 2, "wheat"), plot(12, 3)},
       .expected = {kDelay, kAfter, focus(12)}},
      {.name = "no plot at all: the shop at farm_plot",
       .resource = "wheat",
       .expected = {kDelay, kAfter, shop("farm_plot")}},
      {.name = "the plot itself: the shop at farm_plot",
       .resource = "farm_plot",
       .search_building = true,
       .objects = {plot(11, 3)},
       .expected = {kDelay, kAfter, shop("farm_plot")}},
      {.name = "fruit tree: the first that is not withered",
       .resource = "apple",
       .objects = {object(21, "apple_tree", 3), object(22, "apple_tree", 5),
                   object(23, "apple_tree", 1)},
       .expected = {kDelay, kAfter, focus(23)}},
      {.name = "every fruit tree withered: the shop at the tree",
       .resource = "apple",
       .objects = {object(21, "apple_tree", 3), object(22, "apple_tree", 5)},
       .expected = {kDelay, kAfter, shop("apple_tree")}},
      {.name = "crafting factory: the bubble page the host reports",
       .resource = "bread",
       .objects = {object(31, "bakery_big", 2, "bakeries"), object(32, "bakery", 2, "bakeries")},
       .expected = {kDelay, kAfter, focus(31, 2)}},
      {.name = "crafting factory on a host without bubble pages: page 0",
       .resource = "bread",
       .objects = {object(31, "bakery", 2, "bakeries")},
       .bubble_pages = false,
       .expected = {kDelay, kAfter, focus(31, 0)}},
      {.name = "no factory of the group: the shop at its buildsite",
       .resource = "bread",
       .objects = {object(31, "bakery", 2, "mills")},
       .expected = {kDelay, kAfter, shop("bakery_buildsite")}},
      {.name = "pen on the field",
       .resource = "milk",
       .objects = {object(41, "cow_yard"), object(42, "cow_yard")},
       .expected = {kDelay, kAfter, focus(41)}},
      {.name = "the pen itself: the shop at the pen",
       .resource = "cow_yard",
       .search_building = true,
       .objects = {object(41, "cow_yard")},
       .expected = {kDelay, kAfter, shop("cow_yard")}},
      {.name = "crafting pen not on the field: the shop at the pen",
       .resource = "wool",
       .expected = {kDelay, kAfter, shop("sheep_pen")}},
      {.name = "map building standing: focus it",
       .resource = "flour",
       .objects = {object(51, "mill"), object(52, "mill_buildsite", 0)},
       .expected = {kDelay, kAfter, focus(51)}},
      {.name = "map building not restored, territory locked: the site at once, the dialog ends",
       .resource = "flour",
       .objects = {object(52, "mill_buildsite", 0)},
       .expected = {focus(52), kEnd}},
      {.name = "the same without a room record: counted as locked",
       .resource = "flour",
       .objects = {object(52, "mill_buildsite", 0)},
       .room_record = false,
       .expected = {"print room info is empty", focus(52), kEnd}},
      {.name = "territory unlocked: the restore dialog, the dialog ends",
       .resource = "flour",
       .objects = {object(52, "mill_buildsite", 0)},
       .cluster_unlocked = true,
       .expected = {"tools.multi.show_restore_dialog 52", kEnd}},
      {.name = "territory unlocked, the tool offers no restore dialog: nothing",
       .resource = "flour",
       .objects = {object(52, "mill_buildsite", 0)},
       .restore_dialog = false,
       .cluster_unlocked = true,
       .expected = {},
       .fate = DialogFate::open},
      {.name = "territory unlocked, another tool active: nothing",
       .resource = "flour",
       .objects = {object(52, "mill_buildsite", 0)},
       .multi_tool = false,
       .cluster_unlocked = true,
       .expected = {},
       .fate = DialogFate::open},
      {.name = "map building with neither building nor site: the shop at the producer",
       .resource = "flour",
       .expected = {kDelay, kAfter, shop("mill")}},
      {.name = "site bound to no cluster and not preinstalled: not a map building",
       .resource = "oil",
       .objects = {object(61, "press_buildsite", 0)},
       .expected = {"vrblog [ui_event : on_begin_button] unknown manufacturer"},
       .fate = DialogFate::open},
      {.name = "search_building: the interactive object named after the resource",
       .resource = "statue",
       .search_building = true,
       .interactive = "statue",
       .expected = {kDelay, kAfter, "scene_view.focus_on_interactive_object statue"}},
      {.name = "search_building without such an object: the shop at it",
       .resource = "statue",
       .search_building = true,
       .expected = {kDelay, kAfter, shop("statue")}},
      {.name = "plain producer without search_building: unknown",
       .resource = "honey",
       .expected = {"vrblog [ui_event : on_begin_button] unknown manufacturer"},
       .fate = DialogFate::open},
      {.name = "no producer info",
       .resource = "stone",
       .expected = {"print manufacturer_object_info == nil "},
       .fate = DialogFate::open},
      {.name = "no producer while not searching a building",
       .resource = "statue",
       .expected = {"print manufacturer_object_info == nil "},
       .fate = DialogFate::open},
      {.name = "no resource info",
       .resource = nullptr,
       .expected = {"print incorrect parameter in function focus_on_manufacturer( resource_info )"},
       .fate = DialogFate::open},
      {.name = "host messages queued: the dialog only closes",
       .resource = "wheat",
       .objects = {plot(12, 1, "wheat")},
       .host_messages = 1,
       .expected = {"print message queue exists messages. manufacture window will not show.",
                    kDelay}},
      {.name = "the shop while another tool is active: the dialog still closes",
       .resource = "wheat",
       .multi_tool = false,
       .expected = {kDelay, kAfter}},
      {.name = "without a dialog the camera moves at once",
       .resource = "wheat",
       .objects = {plot(12, 1, "wheat")},
       .with_dialog = false,
       .expected = {focus(12)}},
  };
  for (const Row& row : rows) {
    // Names the row in a failure message, since the rows share the same assertions.
    SCOPED_TRACE(row.name);
    // Cleared first, because navigate() passes on whatever dialog is held, and a row without one
    // would otherwise reuse that of the row before.
    dialog = nullptr;
    begin(row);
    navigate(row);
    // Compares the whole sequence, so an extra line fails as much as a missing one; an empty list
    // asserts that the navigation did nothing.
    EXPECT_EQ(navigation_lines(), row.expected);
    if (row.with_dialog) {
      // Looked up by name in the user interface, because the pointer held by the fixture says
      // nothing about whether the dialog is still open.
      EXPECT_EQ(host().ui().find_dialog("ui_message_box") != nullptr, row.fate == DialogFate::open);
    }
  }
}

// Follows the callback given to show_restore_dialog: the goals must not appear with the dialog but
// once it is closed. The second close returns false and so shows that no restore dialog is left.
TEST_F(FocusOnManufactureTest, ClosingTheRestoreDialogLeadsToTheEpisodeGoals) {
  Row row{.name = "restore",
          .resource = "flour",
          .objects = {object(52, "mill_buildsite", 0)},
          .cluster_unlocked = true};
  begin(row);
  navigate(row);
  EXPECT_TRUE(lines("dialogs.show_episodes_goal_dlg").empty());
  EXPECT_TRUE(sim::close_restore_dialog(tools(), host().ui()));
  EXPECT_EQ(lines("dialogs.show_episodes_goal_dlg").size(), 1u);
  EXPECT_FALSE(sim::close_restore_dialog(tools(), host().ui()));
}

// The cluster stays locked in the configuration, so the built-in check would focus site 52. The
// restore dialog can therefore come only from the replacement, which answers true.
TEST_F(FocusOnManufactureTest, TheEnvironmentsOwnClusterCheckIsWhatRuns) {
  Row row{.name = "replaced", .resource = "flour", .objects = {object(52, "mill_buildsite", 0)}};
  begin(row);
  std::vector<double> asked;
  // Set after begin() has loaded the module, since loading binds its own check under this name.
  env->set("is_cluster_unlocked", Value(script::Function([&](script::Args a) {
             asked.push_back(a[0].as_number().value_or(0));
             return Value(true);
           })));
  navigate(row);
  // Asked exactly once, with the cluster number from the info of "mill_buildsite".
  EXPECT_EQ(asked, std::vector<double>{4});
  EXPECT_EQ(lines("tools.multi.show_restore_dialog"),
            std::vector<std::string>{"tools.multi.show_restore_dialog 52"});
}

// begin() loads the module into the dialog's environment, and the second load goes to the globals.
// Two different objects show that the dialog's copy is not shared with the layer.
TEST_F(FocusOnManufactureTest, EachLoadingEnvironmentGetsItsOwnCopyAndTheClusterCheck) {
  Row row{.name = "copies", .resource = "wheat"};
  row.cluster_unlocked = true;
  begin(row);
  auto in_dialog = focus_on_manufacture_of(*env);
  ASSERT_NE(in_dialog, nullptr);
  layer().load_script("focus_on_manufacture.lua");
  auto global = focus_on_manufacture_of(layer().globals());
  ASSERT_NE(global, nullptr);
  EXPECT_NE(in_dialog, global);
  EXPECT_TRUE(global->is_cluster_unlocked(4));
  // Cluster 5 is not in the unlocked set, so the check answers for the cluster asked about and not
  // for the room as a whole.
  EXPECT_FALSE(global->is_cluster_unlocked(5));
  const Value id(4);
  // Calls the function bound in the dialog's environment, which must give the same answer for
  // cluster 4 as the direct call on the global copy.
  EXPECT_EQ(env->get("is_cluster_unlocked").as_function()(script::Args(&id, 1)), Value(true));
}

}  // namespace
}  // namespace moravale::runtime
