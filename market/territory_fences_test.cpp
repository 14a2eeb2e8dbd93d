// The territory fences on the simulated host.
#include "market/territory_fences.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/layer.h"
#include "market/territory_test_support.h"
#include "sim/sim_host.h"
#include "testing/sim_layer_test.h"

namespace moravale::market {
namespace {

using script::Value;

// Runs the fences as start-up installs them. Tests change `config` before `start()`, and reach the
// running host through `host()` afterwards.
class TerritoryFencesTest : public moravale::testing::SimLayerTest {
 protected:
  // Touches nothing but `config`, so a test may call it again by hand to get the same territory
  // back between table rows.
  void SetUp() override {
    testing::add_territory(config.host);
    config.host.player.level = 10;
  }
  // Needs a started layer. The reference stays valid after the local pointer is gone, because the
  // game's field holds the object too. A fatal assertion cannot stand here, since the function
  // returns a value.
  TerritoryFences& fences() {
    auto f = std::dynamic_pointer_cast<TerritoryFences>(layer().game().field.clusters);
    EXPECT_NE(f, nullptr);
    return *f;
  }
  // What stands on the field, one "type cluster model x,y rotation" each.
  std::vector<std::string> field() {
    // The order is the one in which the host keeps its objects, so comparing the whole list also
    // checks the order of placing.
    std::vector<std::string> out;
    for (const sim::StaticObject& o : host().territory().static_objects()) {
      out.push_back(o.type_name + " " + script::number_to_text(o.cluster_id) + " " + o.model + " " +
                    script::number_to_text(o.x) + "," + script::number_to_text(o.y) + " " +
                    script::number_to_text(o.rotation));
    }
    return out;
  }
  // Goes the way of a newly parsed game state, which resets all clusters before it builds; a plain
  // `update()` keeps what is placed.
  void parse() {
    host().ui().dispatch([&] { layer().game().field.parse_game_state(Value()); });
  }
};

TEST_F(TerritoryFencesTest, EachLockedClusterGetsItsSceneryAndASharedPostOnce) {
  start();
  parse();
  // Cluster 2 is as wide as 1 but lower, so it comes first and its post
  // (rotation 3) stands for both; cluster 0 gets nothing; the unshown
  // section and the type without an object info are left out.
  EXPECT_EQ(field(), (std::vector<std::string>{
                         "fence_post 2 tile_fence_3 20,1 3",
                         "fence_section 2 tile_fence_2 27,0.5 0",
                         "fence_section 1 tile_fence_2 7,0.5 0",
                         "fence_section 3 tile_fence_2 2,12.5 0",
                     }));
  // The lookup takes the centre of the post, the same numbers that the field shows.
  const ClusterItem* post = fences().get_cluster_item(0, 20, 1);
  ASSERT_NE(post, nullptr);
  // The ids stand in the order of arrival: the sort puts 2 before 1, and the merge appends 1.
  EXPECT_EQ(post->cluster_ids, (std::vector<double>{2, 1}));
  // Cluster 1 lists its post with rotation 1, but a merge leaves the rotation of the first arrival
  // alone.
  EXPECT_EQ(post->rotation, 3);
  EXPECT_EQ(TerritoryFences::get_cluster_item_id(0, 27, 0.5), "0:27:0.5");
}

TEST_F(TerritoryFencesTest, RepeatedUpdatesAndParsesPlaceNothingTwice) {
  start();
  parse();
  journal().clear();
  // Revision, room and level are those of the parse, so the stamp matches and `update` returns
  // before it reads the layouts.
  host().ui().dispatch([&] { fences().update(); });
  EXPECT_TRUE(lines("field.").empty()) << "a second update makes no field call";

  // The host tells of a changed layout: the next update places what is new,
  // and only that.
  host().host_config().territory.layouts[0][3].as_table()->push(
      testing::value(R"({"item_class": "fence_section", "x": 4, "y": 12, "rotation": 0,
                         "show_if_unavilable": true})"));
  // Announces the change, since the stamp looks at the host's revision and not at the layout
  // itself.
  host().territory().changed();
  // No reset comes before this update, so the old entries are gathered again. They meet their
  // existing items and their models are already in the placed set, which leaves the new section: 4
  // + 4/2 = 6 and 12 + 1/2 = 12.5.
  host().ui().dispatch([&] { fences().update(); });
  EXPECT_EQ(lines("field."), (std::vector<std::string>{
                                 "field.add_locked_building_by_cluster fence_section cluster=3 "
                                 "model=tile_fence_2 at 6,12.5 rotation=0"}));
  journal().clear();
  // The player's level is read again at every update.
  host().host_config().player.level = 11;
  // Level 11 differs from the 10 in the stamp, so the room is built in full this time. It is the
  // placed set, not the early return, that keeps the field calls away.
  host().ui().dispatch([&] { fences().update(); });
  EXPECT_TRUE(lines("field.").empty()) << "nothing new to place";
  // Four objects from the first parse and the added section.
  EXPECT_EQ(field().size(), 5u);

  parse();
  EXPECT_EQ(lines("field.remove_static_objects_by_field_tag"),
            (std::vector<std::string>{
                "field.remove_static_objects_by_field_tag cluster_static_object -> 5 removed"}));
  // The full reset emptied the placed set, so all five models count as new. The journal was
  // cleared before the level changed, and the update after that added no lines, so these five
  // belong to the parse.
  EXPECT_EQ(lines("field.add_locked_building_by_cluster").size(), 5u);
  EXPECT_EQ(field().size(), 5u) << "a rebuild places each model once";
}

TEST_F(TerritoryFencesTest, UnlockingAClusterRemovesOnlyItsObjects) {
  config.host.navigation.unlocked_clusters[0] = {3};
  start();
  parse();
  // Clusters 1 and 2 remain locked: the shared post and one section each.
  EXPECT_EQ(field().size(), 3u) << "an open cluster has no scenery";
  // No change is announced here. `update_cluster` resets first, which clears the stamp, so its
  // update runs all the same.
  host().host_config().navigation.unlocked_clusters[0].insert(2);
  journal().clear();
  // The record needs no more than an id; the rest is read from the host again.
  host().ui().dispatch([&] { fences().update_cluster(testing::value(R"({"id": 2})").as_table()); });
  // The shared post was handed over under cluster 2, so it is removed along with that cluster's
  // section.
  EXPECT_EQ(lines("field.remove_clustered_static_objects_by_field_tag"),
            (std::vector<std::string>{"field.remove_clustered_static_objects_by_field_tag "
                                      "cluster_static_object 2 -> 2 removed"}));
  // The post stands again for cluster 1, with cluster 1's own rotation; the
  // section of cluster 1 is not placed a second time.
  EXPECT_EQ(field(), (std::vector<std::string>{
                         "fence_section 1 tile_fence_2 7,0.5 0",
                         "fence_post 1 tile_fence_3 20,1 1",
                     }));
}

TEST_F(TerritoryFencesTest, RoomsAndHostRecordsThatGiveNoScenery) {
  struct Row {
    const char* name;
    // A plain function pointer is enough, because none of the row lambdas captures anything.
    void (*set)(sim::HostConfig&);
    std::size_t placed;
  };
  const Row rows[] = {
      {"all there", [](sim::HostConfig&) {}, 4},
      {"room without fence models",
       [](sim::HostConfig& h) {
         // Room 3 gets the same clusters and layout as room 0, so the missing fence row is what
         // leaves the field empty.
         h.player.room_id = 3;
         h.territory.rooms[3] = h.territory.rooms[0];
         h.territory.rooms[3].as_table()->set("id", Value(3));
         h.territory.layouts[3] = h.territory.layouts[0];
       },
       0},
      {"no rooms configuration", [](sim::HostConfig& h) { h.territory.rooms_config = false; }, 0},
      {"unknown room", [](sim::HostConfig& h) { h.territory.rooms.clear(); }, 0},
      {"no layout service", [](sim::HostConfig& h) { h.territory.cluster_field_config = false; },
       0},
      {"no field layout name",
       [](sim::HostConfig& h) { h.territory.rooms[0].as_table()->set("field_config", Value("")); },
       0},
      {"bot field below the bridge's level",
       [](sim::HostConfig& h) {
         h.territory.bot_field = true;
         // Together with the next row this pins the border: 7 still shows the scenery, 8 hides it,
         // as the comparison is "at least".
         h.player.level = 7;
       },
       4},
      {"bot field at the bridge's level",
       [](sim::HostConfig& h) {
         h.territory.bot_field = true;
         h.player.level = 8;
       },
       0},
      {"bot field without a bridge type",
       [](sim::HostConfig& h) {
         h.territory.bot_field = true;
         // Without the type the skip level is -1. The player has level 10 from `SetUp`, so the
         // scenery would vanish if -1 were compared like a real level.
         h.object_infos.erase("district_bridge");
       },
       4},
      {"bot field whose bridge cluster is missing",
       [](sim::HostConfig& h) {
         h.territory.bot_field = true;
         // The room lists no cluster 9, so the search ends in null and the skip level is again -1.
         h.object_infos["district_bridge"].as_table()->set("cluster_unlock", Value(9));
       },
       4},
      {"bot field in room 1",
       [](sim::HostConfig& h) {
         h.territory.bot_field = true;
         // The skip applies to room 0 alone; there, level 10 would hide everything.
         h.player.room_id = 1;
         h.territory.rooms[1] = h.territory.rooms[0];
         // Items take their room from this id. Left at 0, they would not match the current room 1
         // when the models are placed, and the field would stay empty.
         h.territory.rooms[1].as_table()->set("id", Value(1));
         h.territory.layouts[1] = h.territory.layouts[0];
       },
       4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from a fresh configuration, so the changes of the row before do not leak in.
    config = {};
    SetUp();
    row.set(config.host);
    start();
    // Something of an earlier room must go whatever this room gives.
    host().territory().add_locked_building_by_cluster("old", 1, "m", 0, 0, 0);
    parse();
    // The count leaves out the object added by hand, so it also shows that the reset removed it.
    EXPECT_EQ(field().size(), row.placed);
    // The reset runs before the checks that end a build early, so it is seen once even in rows
    // that place nothing.
    EXPECT_EQ(lines("field.reset_available_cluster_group_model").size(), 1u);
  }
}

TEST_F(TerritoryFencesTest, BrokenHostRecordsAreSkipped) {
  // Entries whose place or rotation is no number, a cluster without a
  // numeric id and an available id that is a text.
  config.host.territory.layouts[0][3] = testing::value(R"([
      {"item_class": "fence_section", "x": "far", "y": 1, "show_if_unavilable": true},
      {"item_class": "fence_section", "x": 1, "show_if_unavilable": true},
      {"item_class": "fence_section", "x": 1, "y": 1, "rotation": "left", "show_if_unavilable": true},
      {"item_class": "fence_section", "x": 1, "y": 20, "show_if_unavilable": true},
      "not a record"])");
  // With a width of 99 this cluster would sort first if it were read; its textual id drops it
  // before the sort.
  config.host.territory.rooms[0]
      .as_table()
      ->get_table("clusters")
      ->push(testing::value(R"({"id": "four", "rect": [0, 0, 99, 99]})"));
  start();
  host().host_config().navigation.unlocked_clusters[0] = {};
  parse();
  std::vector<std::string> placed = field();
  // Three objects come from clusters 1 and 2, and one from the single complete entry of cluster 3:
  // 1 + 4/2 = 3 and 20 + 1/2 = 20.5.
  EXPECT_EQ(placed.size(), 4u);
  EXPECT_EQ(placed.back(), "fence_section 3 tile_fence_2 3,20.5 0")
      << "only the whole entry of cluster 3, rotation 0 when absent";
}

TEST_F(TerritoryFencesTest, CornerPiecesMergeTheirModels) {
  struct Row {
    const char* name;
    // The corner type of the item already standing there; `corner`, `index` and `rotation` below
    // belong to the piece merged into it.
    int first_corner;
    int corner;
    std::optional<int> index;
    double rotation;
    std::vector<std::string> models;
  };
  const Row rows[] = {
      {"a corner on a plain piece adds a column", 0, 1, std::nullopt, 1, {"a:0", "tile_fence_3:1"}},
      {"two plain pieces", 0, 0, 2, 1, {"a:0"}},
      {"a section on corner 2, turned", 2, 0, 2, 1, {"a:0", "tile_fence_4:1", "tile_fence_4:3"}},
      {"a section on corner 2, same rotation", 2, 0, 4, 0, {"a:0", "tile_fence_4:0"}},
      {"a section on corner 2, odd index", 2, 0, 3, 1, {"a:0"}},
      {"a section on corner 1", 1, 0, 0, 1, {"a:0", "tile_fence_4:3"}},
      {"a section on corner 1 without an index", 1, 0, std::nullopt, 1, {"a:0"}},
  };
  start();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // All rows use position 5,5, so the item of the row before must go or the first call would
    // merge instead of create.
    host().ui().dispatch([&] { fences().reset_all_clusters(); });
    // The standing item has rotation 0, so a row with rotation 1 is the turned case and one with
    // rotation 0 the straight case.
    fences().add_cluster_item("post", 0, 1, 5, 5, {"a"}, 0, row.first_corner);
    // Model "b" appears in none of the expected lists, because a merge ignores the names it is
    // given.
    fences().add_cluster_item("other", 0, 2, 5, 5, {"b"}, row.rotation, row.corner, row.index);
    const ClusterItem* item = fences().get_cluster_item(0, 5, 5);
    ASSERT_NE(item, nullptr);
    std::vector<std::string> models;
    for (const ClusterModel& m : item->models)
      models.push_back(m.name + ":" + script::number_to_text(m.rotation));
    EXPECT_EQ(models, row.models);
    EXPECT_EQ(item->type_name, "post");
    // The ids are merged before the corner rules are looked at, so both are there even in rows
    // that add no model.
    EXPECT_EQ(item->cluster_ids, (std::vector<double>{1, 2}));
  }
  // A room without fence models only gathers the cluster ids.
  fences().add_cluster_item("post", 7, 1, 5, 5, {"a"}, 0, 0);
  // A corner on a plain piece would add a column in room 0. Room 7 has no fence row, so the merge
  // ends after the cluster ids and the one model remains.
  fences().add_cluster_item("post", 7, 2, 5, 5, {"a"}, 0, 1);
  EXPECT_EQ(fences().get_cluster_item(7, 5, 5)->models.size(), 1u);
}

}  // namespace
}  // namespace moravale::market
