// The unlock cluster dialog on the simulated host.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/script/table.h"
#include "market/territory_test_support.h"
#include "sim/sim_host.h"
#include "testing/sim_layer_test.h"

namespace moravale::market {
namespace {

using script::Value;

// Drives the unlock cluster dialog through a simulated host and checks what it shows, sends and
// logs. The fixture fills `config` with a territory and an unlock stage; a test may edit `config`
// further, and those edits have to precede `start()`, which brings up the host from it. The dialog
// is then opened, buttons are pressed, and `sim().tick()` lets scheduled commands be answered.
// Results are read from three places: the widgets, the journal of host calls, and the list of
// scheduled commands. Tests that loop over rows rebuild `config` for each row so that one row's
// edits don't reach the next.
class UnlockClusterTest : public moravale::testing::SimLayerTest {
 protected:
  void SetUp() override {
    testing::add_territory(config.host);
    testing::add_unlock_stage(config.host);
  }
  // Copies the parameters onto the dialog's scripting object before `do_modal`, because the dialog
  // reads them while it opens. The keys have to be text, since `std::get<std::string>` throws on
  // another kind of key. Creation and opening run inside one `dispatch`.
  void open(const std::string& params_json) {
    host().ui().dispatch([&] {
      auto d = host().ui().create_dialog(host().ui().desktop(), "ui_unlock_cluster.lua");
      script::TableRef params = testing::value(params_json).as_table();
      params->for_each([&](const script::Key& k, const Value& v) {
        d->scripting_object().set(std::get<std::string>(k), v);
      });
      d->do_modal();
    });
  }
  // Passes the cluster id as the text "2", while other tests pass the number 2, so both accepted
  // forms are covered. The named object type is the obstacle whose click point later serves as the
  // drop point for the rewards.
  void open_cluster_2() {
    open(R"({"cluster_id": "2", "is_unlock_cluster": true,
             "open_object_type_name": "log_between_clusters"})");
  }
  std::shared_ptr<sim::SimWidget> w(std::string_view tag) { return host().ui().find(tag); }
  std::string caption(std::string_view tag) {
    auto widget = w(tag);
    return widget ? std::string(widget->get("caption").as_string().value_or("<none>"))
                  : "<no widget>";
  }
  // The first stage's wood, needed in `quantity` (negative: spent).
  void host_config_wood(double quantity) {
    // Script tables count from 1 while cluster ids here start at 0, so entry 3 is cluster 2. Entry
    // 1 of its `upgrade_action_items` is the first stage, and entry 2 of that stage is the wood.
    // The table is changed in place, so call this after `SetUp()` and before `start()`.
    script::TableRef stage = config.host.territory.rooms[0]
                                 .as_table()
                                 ->get_table("clusters")
                                 ->get(3)
                                 .as_table()
                                 ->get_table("upgrade_action_items")
                                 ->get(1)
                                 .as_table();
    stage->get(2).as_table()->set("min_quantity", Value(quantity));
  }
  bool dialog_open() { return host().ui().find_dialog("ui_unlock_cluster") != nullptr; }
  // Renders each scheduled command as its class name followed by its arguments, with "?" for one
  // that is neither number nor text. The list accumulates: `journal().clear()` doesn't empty it,
  // so after an earlier command a test looks at `back()` or at the size.
  std::vector<std::string> scheduled() {
    std::vector<std::string> out;
    for (const auto& c : host().commands().scheduled()) {
      std::string line(c->class_name());
      for (const Value& a : c->args())
        line += " " + (a.as_number() ? script::number_to_text(*a.as_number())
                                     : std::string(a.as_string().value_or("?")));
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(UnlockClusterTest, ListsWhatTheNextStageCostsAndOffersToBuyTheShortfall) {
  start();
  journal().clear();
  open_cluster_2();
  EXPECT_EQ(lines("fire_quest_event"),
            (std::vector<std::string>{"fire_quest_event tutorial:build_bridge_dlg_opened 1",
                                      "fire_quest_event cluster:show_unlock_cluster_dlg 1"}));
  // The held unlock item and the level are neither shown nor paid.
  EXPECT_NE(w("unlock_cluster_table_3"), nullptr);
  EXPECT_EQ(host().ui().find("unlock_cluster_table_3")->cells().size(), 3u);
  auto cell_label = [&](int i) {
    auto cell = std::dynamic_pointer_cast<sim::SimWidget>(
        host().ui().find("unlock_cluster_table_3")->cells()[static_cast<std::size_t>(i)]);
    return std::string(
        cell->find_child("item_quantity_label")->get("caption").as_string().value_or(""));
  };
  // The held amount comes first and the needed amount second. Only the short item is marked red:
  // one wood of three. Stone is exactly covered, and coins show the full 1000 held instead of
  // being capped at the 100 needed.
  EXPECT_EQ(cell_label(0), "<red>1</red>/<base_color>3</base_color>");
  EXPECT_EQ(cell_label(1), "1/1");
  EXPECT_EQ(cell_label(2), "1000/100");
  EXPECT_EQ(caption("count_lbl"), "4 {mb_icon}") << "two wood at 2 gold";
  EXPECT_EQ(caption("buy_lbl"), "Buy");
  EXPECT_EQ(w("unlock_cluster_label")->get("visible"), Value(false));
  EXPECT_EQ(w("unlock_confirm")->get("disabled"), Value(false));
  // Opening only reads and displays; no command goes out before the button is pressed.
  EXPECT_TRUE(scheduled().empty());
}

// Each row makes the dialog give up while opening. The opened event is still posted, but the close
// event follows it in place of the show event, so a tutorial that waits on these events sees the
// dialog end.
TEST_F(UnlockClusterTest, OpeningsThatCloseAtOnce) {
  struct Row {
    const char* name;
    const char* params;
    void (*set)(sim::HostConfig&);
    const char* log;
  };
  const Row rows[] = {
      {"no such cluster", R"({"cluster_id": 9, "is_unlock_cluster": true})",
       [](sim::HostConfig&) {}, "print [ui_unlock_cluster] cluster is nil"},
      {"a cluster id that is no number", R"({"cluster_id": "two", "is_unlock_cluster": true})",
       [](sim::HostConfig&) {}, "print [ui_unlock_cluster] cluster is nil"},
      {"no rooms configuration", R"({"cluster_id": 2, "is_unlock_cluster": true})",
       [](sim::HostConfig& h) { h.territory.rooms_config = false; },
       "print [ui_unlock_cluster] cluster is nil"},
      {"an unlock item not held", R"({"cluster_id": 2, "is_unlock_cluster": true})",
       [](sim::HostConfig& h) { h.territory.unlockers.clear(); },
       "print [ui_unlock_cluster] some unlocks do not exist"},
      {"gains only", R"({"cluster_id": 1, "is_unlock_cluster": true})",
       [](sim::HostConfig& h) {
         // Entry 2 is cluster 1, the one this row opens. Its only stage item has a positive
         // quantity, which is a gain and not a cost, so nothing is left to pay and the item list
         // comes out empty.
         h.territory.rooms[0]
             .as_table()
             ->get_table("clusters")
             ->get(2)
             .as_table()
             ->set("upgrade_action_items",
                   testing::value(R"([[{"type_name": "exp", "min_quantity": 5}]])"));
       },
       "print [ui_unlock_cluster] items list is empty"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // `SetUp()` has already run once for the test as a whole, so the configuration is emptied
    // before the territory is added again. The row's own change comes last, or `SetUp()` would
    // work on top of it.
    config = {};
    SetUp();
    row.set(config.host);
    start();
    journal().clear();
    open(row.params);
    sim().tick();
    EXPECT_TRUE(journal().contains(row.log));
    EXPECT_EQ(lines("fire_quest_event"),
              (std::vector<std::string>{"fire_quest_event tutorial:build_bridge_dlg_opened 1",
                                        "fire_quest_event cluster:close_unlock_cluster_dlg 1"}));
    EXPECT_FALSE(dialog_open());
  }
}

TEST_F(UnlockClusterTest, BuysTheMissingUnitsOnceThenUnlocksAndDropsTheRewards) {
  // Ten gold covers the price of four, so the purchase goes through without the gold offer.
  config.host.rewards["gold"] = 10;
  start();
  sim().tick();
  host().ui().dispatch([&] { layer().game().field.parse_game_state(Value()); });
  open_cluster_2();
  sim().tick();
  journal().clear();
  // Two fast taps: the second finds the button inactive.
  host().ui().dispatch([&] {
    host().ui().press("unlock_cluster_button");
    host().ui().press("unlock_cluster_button");
  });
  // One command for two presses shows that the second press did nothing. The command lists the
  // type id once per missing unit: three wood needed, one held, so 201 appears twice.
  EXPECT_EQ(scheduled(), (std::vector<std::string>{"tolv_create_items_command 201,201 0 1001"}));
  // The gold is registered as soon as the purchase is sent, before its answer: two missing units
  // at 2 gold each give -4. If the purchase fails, this same list has to be cancelled again.
  EXPECT_TRUE(journal().contains(
      "country_view.register_artifacts_list {1={min_quantity=-4,type_name=\"gold\"}}"));
  sim().tick();
  // The tick answers the purchase, and its success sends the unlock for room 0, cluster 2 without
  // another press.
  EXPECT_EQ(scheduled().back(), "tolv_upgrade_room_cluster_command 0 2 0");
  EXPECT_EQ(
      lines("statistics.send_statistics_spent_gold"),
      (std::vector<std::string>{
          "statistics.send_statistics_spent_gold territory_unlock_material room_0_2 4 wood"}));
  EXPECT_TRUE(
      journal().contains("statistics.send_statistics_gain_missed_on_cluster_unlocked wood 2"));
  EXPECT_TRUE(journal().contains("fire_quest_event cluster:unlock_cluster 1"));
  sim().tick();
  EXPECT_FALSE(dialog_open()) << "the unlock ends the dialog at once";
  // The unlock's answer: the fences of cluster 2 go, the rewards fly from
  // the obstacle, the notification is posted.
  EXPECT_TRUE(journal().contains(
      "field.remove_clustered_static_objects_by_field_tag cluster_static_object 2 -> 2 removed"));
  EXPECT_TRUE(
      journal().contains("tolv_interactive_effects.show_fx_for_rect butterflies 20,0,20,5"));
  // Costs are negative and gains positive, in one list. Wood is -3 and not -1, because the two
  // bought units count as the player's own by now and the unlock spends the whole price.
  const std::string rewards =
      "{1={min_quantity=-3,type_name=\"wood\"},2={min_quantity=-1,type_name=\"stone\"},3={min_"
      "quantity=-100,type_name=\"coins\"},4={min_quantity=2,type_name=\"axe\"},5={min_quantity=5,"
      "type_name=\"exp\"}}";
  EXPECT_TRUE(journal().contains("country_view.register_artifacts_list " + rewards));
  // The drop point is the obstacle's own click point, asked of the object.
  EXPECT_EQ(lines("field.log_between_clusters.get_click_point"),
            (std::vector<std::string>{"field.log_between_clusters.get_click_point -> 300,200"}));
  EXPECT_TRUE(
      journal().contains("country_view.show_artifacts_drop_on_screen " + rewards + " at 300,200"));
  EXPECT_EQ(lines("notify_center"),
            (std::vector<std::string>{"notify_center.fire_event cluster_event "
                                      "cluster_unlocked_event 0 2"}));
  // Each spent item is reported twice, once plainly and once with the obstacle's type as subtype.
  // Of the gains only the axe is reported. Since the full list is compared, a line for the 5 exp
  // would fail the test.
  EXPECT_EQ(lines("statistics.send_statistics_consumables"),
            (std::vector<std::string>{
                "statistics.send_statistics_consumables_spend territory_unlock wood 3",
                "statistics.send_statistics_consumables_spend_with_subtype buildsite_extension "
                "log_between_clusters wood 3",
                "statistics.send_statistics_consumables_spend territory_unlock stone 1",
                "statistics.send_statistics_consumables_spend_with_subtype buildsite_extension "
                "log_between_clusters stone 1",
                "statistics.send_statistics_consumables_spend territory_unlock coins 100",
                "statistics.send_statistics_consumables_spend_with_subtype buildsite_extension "
                "log_between_clusters coins 100",
                "statistics.send_statistics_consumables_gain_with_subtype quest bridge_build axe 2",
            }));
}

TEST_F(UnlockClusterTest, AnUnlockCommandTheHostCannotMakeSendsNothing) {
  struct Row {
    const char* name;
    bool missing_class;
    const char* logged;
  };
  const Row rows[] = {
      {"no class", true,
       "print [ui_unlock_cluster] unknown command class tolv_upgrade_room_cluster_command"},
      {"no command made", false,
       "print [ui_unlock_cluster] cannot create command tolv_upgrade_room_cluster_command"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    // Three wood covers the stage, so the press goes straight to the unlock command and no
    // purchase comes first.
    config.host.npc.barn_items["201"] = 3;
    // Two different failures: the host doesn't know the command class, or it knows the class but
    // can't make a command of it. The dialog logs a different line for each.
    if (row.missing_class) {
      config.host.missing_command_classes.insert("tolv_upgrade_room_cluster_command");
    } else {
      config.host.uncreatable_commands.insert("tolv_upgrade_room_cluster_command");
    }
    start();
    open_cluster_2();
    sim().tick();
    journal().clear();
    ASSERT_TRUE(host().ui().press("unlock_cluster_button"));
    EXPECT_EQ(lines("print [ui_unlock_cluster]"), std::vector<std::string>{row.logged});
    // The unlock event is posted only once a command exists. Posting it here would let the
    // tutorial go on although no unlock was sent.
    EXPECT_EQ(lines("fire_quest_event cluster:unlock_cluster"), std::vector<std::string>{});
    EXPECT_TRUE(dialog_open()) << "the dialog stays open";
  }
}

TEST_F(UnlockClusterTest, TheSoundObjectPlaysAndGivesTheDropPoint) {
  config.host.npc.barn_items["201"] = 3;
  config.host.object_infos["bridge_site"] = testing::value(
      R"({"type_name": "bridge_site", "height": 2,
          "sounds": {"idle": "site_idle", "complete": "site_done"}})");
  config.host.territory.objects.push_back(
      testing::value(R"({"id": 5, "type_name": "bridge_site", "position": [30, 4, 0]})"));
  start();
  journal().clear();
  // No `open_object_type_name` is given, so the drop point has to come from the sound object
  // instead of an obstacle's click point.
  open(R"({"cluster_id": 2, "is_unlock_cluster": true, "sound_object_type_name": "bridge_site"})");
  EXPECT_EQ(lines("sound.play_sample"), (std::vector<std::string>{"sound.play_sample site_idle"}));
  sim().tick();
  ASSERT_TRUE(host().ui().press("unlock_cluster_button"));
  // The completion sound plays on the press itself, before a tick has answered the unlock command.
  EXPECT_EQ(lines("sound.play_sample").back(), "sound.play_sample site_done");
  sim().tick();
  sim().tick();
  // The site's position, 1.5 times its height further along the second axis.
  const host::Point expected = host().framework().scene_view().world_to_screen({30, 7}, 1);
  EXPECT_EQ(lines("country_view.show_artifacts_drop_on_screen").size(), 1u);
  EXPECT_NE(
      lines("country_view.show_artifacts_drop_on_screen")[0].find(
          " at " + script::number_to_text(expected.x) + "," + script::number_to_text(expected.y)),
      std::string::npos);
}

TEST_F(UnlockClusterTest, AFailedPurchaseLetsThePlayerTapAgain) {
  config.host.commands["tolv_create_items_command"].result = sim::CommandOutcome::Result::fail;
  start();
  open_cluster_2();
  sim().tick();
  ASSERT_TRUE(host().ui().press("unlock_cluster_button"));
  // The button stays inactive while the purchase is unanswered, which keeps a second press from
  // buying the same units again.
  EXPECT_EQ(w("unlock_cluster_button")->get("active"), Value(false));
  journal().clear();
  sim().tick();
  // The cancelled list has to equal the registered one, -4 gold, so that the pending change is
  // taken back in full.
  EXPECT_EQ(lines("country_view.cancel_artifacts_list"),
            (std::vector<std::string>{
                "country_view.cancel_artifacts_list {1={min_quantity=-4,type_name=\"gold\"}}"}));
  EXPECT_EQ(w("unlock_cluster_button")->get("active"), Value(true));
  EXPECT_TRUE(dialog_open());
  EXPECT_TRUE(host().ui().press("unlock_cluster_button"));
  // Both purchases are counted, the failed one and the repeat, because the command list isn't
  // emptied between them.
  EXPECT_EQ(scheduled().size(), 2u);
}

TEST_F(UnlockClusterTest, APurchaseAnsweredAfterTheDialogClosedStillGoesOn) {
  start();
  open_cluster_2();
  sim().tick();
  ASSERT_TRUE(host().ui().press("unlock_cluster_button"));
  // Closes the dialog before the tick, so the purchase's answer arrives when the dialog is already
  // gone. The code that handles the answer therefore has to rely on values kept from earlier and
  // not on the dialog's widgets.
  ASSERT_TRUE(host().ui().close("ui_unlock_cluster"));
  EXPECT_FALSE(dialog_open());
  sim().tick();
  // The gold flies from where the button was, and the unlock is sent with
  // what the dialog had read.
  EXPECT_TRUE(
      journal().contains("country_view.show_artifacts_drop_on_screen "
                         "{1={min_quantity=-4,type_name=\"gold\"}} at 50,20"));
  EXPECT_EQ(scheduled().back(), "tolv_upgrade_room_cluster_command 0 2 0");
  sim().tick();
  EXPECT_TRUE(
      journal().contains("country_view.show_artifacts_drop_on_screen {1={min_quantity=-3,"
                         "type_name=\"wood\"},2={min_quantity=-1,type_name=\"stone\"},3={"
                         "min_quantity=-100,type_name=\"coins\"},4={min_quantity=2,type_"
                         "name=\"axe\"},5={min_quantity=5,type_name=\"exp\"}} at 300,200"));
  // An answer handler that reached for something belonging to the closed dialog could show up here
  // as a logged error.
  EXPECT_TRUE(lines("error").empty());
}

TEST_F(UnlockClusterTest, GoldBelowTheWholePriceOpensTheGoldOffer) {
  // Three gold against a price of four. The offer is opened with the whole price, 4, and not with
  // the one gold that is lacking.
  config.host.rewards["gold"] = 3;
  start();
  open_cluster_2();
  sim().tick();
  journal().clear();
  ASSERT_TRUE(host().ui().press("unlock_cluster_button"));
  EXPECT_EQ(lines("dialogs.show_not_enought_gold_dialog"),
            (std::vector<std::string>{"dialogs.show_not_enought_gold_dialog 4"}));
  EXPECT_TRUE(scheduled().empty());
  EXPECT_TRUE(dialog_open());
}

// The purchase command carries one id per missing unit, so a huge shortfall would mean an equally
// huge list. The refusal therefore has to come before that list is built, and a fraction of a unit
// couldn't be listed at all.
TEST_F(UnlockClusterTest, AShortfallPastTheLimitIsRefusedBeforeTheListAndTheGold) {
  struct Row {
    const char* name;
    double needed;
    double gold;
    const char* line;
  };
  // The barn holds one wood.
  const Row rows[] = {
      {"2e9 short, no gold", -2000000001, 0,
       "print [ui_unlock_cluster] purchase refused: 2000000000 missing of type 201"},
      {"2e9 short, gold enough", -2000000001, 1e12,
       "print [ui_unlock_cluster] purchase refused: 2000000000 missing of type 201"},
      {"past 2^31", -2147483651.0, 1e12,
       "print [ui_unlock_cluster] purchase refused: 2147483650 missing of type 201"},
      {"1e300 short", -1e300, 0,
       "print [ui_unlock_cluster] purchase refused: 1e+300 missing of type 201"},
      {"half a unit", -1.5, 10,
       "print [ui_unlock_cluster] purchase refused: 0.5 missing of type 201"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    host_config_wood(row.needed);
    config.host.rewards["gold"] = row.gold;
    start();
    open_cluster_2();
    sim().tick();
    journal().clear();
    ASSERT_TRUE(host().ui().press("unlock_cluster_button"));
    EXPECT_EQ(lines("print [ui_unlock_cluster] purchase refused"),
              (std::vector<std::string>{row.line}));
    EXPECT_TRUE(lines("dialogs.show_not_enought_gold_dialog").empty());
    EXPECT_TRUE(lines("country_view.register_artifacts_list").empty());
    EXPECT_TRUE(scheduled().empty());
    EXPECT_TRUE(dialog_open());
  }
}

TEST_F(UnlockClusterTest, AFailedUnlockTellsTheTutorialAndWithdrawsNothing) {
  config.host.npc.barn_items["201"] = 3;
  config.host.commands["tolv_upgrade_room_cluster_command"].result =
      sim::CommandOutcome::Result::fail;
  start();
  open_cluster_2();
  sim().tick();
  // With nothing missing the button goes directly to the unlock, so it reads "Unlock" and the gold
  // price is hidden.
  EXPECT_EQ(caption("unlock_cluster_button"), "Unlock");
  EXPECT_EQ(w("count_lbl")->get("visible"), Value(false));
  journal().clear();
  ASSERT_TRUE(host().ui().press("unlock_cluster_button"));
  EXPECT_EQ(scheduled(), (std::vector<std::string>{"tolv_upgrade_room_cluster_command 0 2 0"}));
  sim().tick();
  sim().tick();
  EXPECT_TRUE(journal().contains("print [ui_unlock_cluster] failed to unlock cluster"));
  // The attempt is announced when the command is sent and the failure when its answer comes, so a
  // listener gets both events in this order.
  EXPECT_EQ(lines("fire_quest_event"),
            (std::vector<std::string>{"fire_quest_event cluster:unlock_cluster 1",
                                      "fire_quest_event cluster:unlock_cluster_failed 1"}));
  // Unlike the purchase, the unlock registers its items only after it succeeded. A failure thus
  // leaves no list to cancel, and no `country_view` call of any kind is expected.
  EXPECT_TRUE(lines("country_view").empty());
  EXPECT_TRUE(lines("notify_center").empty());
}

TEST_F(UnlockClusterTest, AClusterUnlockedMeanwhileEndsTheDialogAndSendsNothing) {
  config.host.npc.barn_items["201"] = 3;
  start();
  open_cluster_2();
  sim().tick();
  // Changes the running host's own configuration, since `config` was already used by `start()`.
  // The cluster was still locked when the dialog opened, so this has to be noticed at the press.
  host().host_config().navigation.unlocked_clusters[0].insert(2);
  journal().clear();
  ASSERT_TRUE(host().ui().press("unlock_cluster_button"));
  sim().tick();
  EXPECT_TRUE(journal().contains("print [ui_unlock_cluster] cluster already unlocked"));
  EXPECT_TRUE(scheduled().empty());
  EXPECT_TRUE(lines("fire_quest_event").empty());
  EXPECT_FALSE(dialog_open());
}

TEST_F(UnlockClusterTest, BackIsRefusedDuringTheTerritoryTutorial) {
  config.host.tutorial_mode = true;
  config.host.npc.quests["10100"] = {true, true, false};
  start();
  open_cluster_2();
  sim().tick();
  // Back reports true, meaning the key press was taken, although the dialog refuses to close.
  EXPECT_TRUE(host().ui().back("ui_unlock_cluster"));
  sim().tick();
  EXPECT_TRUE(dialog_open());
  EXPECT_TRUE(journal().contains(
      "print [ui_unlock_cluster] can't close unlock cluster dlg during tutorial"));
  // Only the back key is refused during the tutorial. Closing the dialog directly still works, so
  // the host can end it.
  EXPECT_TRUE(host().ui().close("ui_unlock_cluster"));
  sim().tick();
  EXPECT_FALSE(dialog_open());
}

TEST_F(UnlockClusterTest, TablesByTheNumberOfItems) {
  struct Row {
    int items;
    std::vector<std::pair<std::string, std::size_t>> tables;
  };
  // Five items are split over two tables, three and two. Eight items go into the same table as
  // six, so the number in that tag is no upper limit on its cells.
  const Row rows[] = {
      {1, {{"unlock_cluster_table_1", 1}}},
      {5, {{"item_table1", 3}, {"item_table2", 2}}},
      {6, {{"unlock_cluster_table_6", 6}}},
      {8, {{"unlock_cluster_table_6", 8}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.items);
    config = {};
    SetUp();
    std::string costs;
    for (int i = 0; i < row.items; ++i) {
      const std::string type = "good" + std::to_string(i);
      // Every generated item needs its own object info with a distinct type id: good0 gets 400,
      // good1 gets 401 and so on.
      config.host.object_infos[type] = testing::value(
          R"({"type_name": ")" + type + R"(", "type_id": )" + std::to_string(400 + i) + "}");
      costs +=
          std::string(i ? "," : "") + R"({"type_name": ")" + type + R"(", "min_quantity": -1})";
    }
    // Entry 2 is cluster 1. The outer brackets hold the stages and the inner ones the items, so
    // the joined costs form a single stage.
    config.host.territory.rooms[0]
        .as_table()
        ->get_table("clusters")
        ->get(2)
        .as_table()
        ->set("upgrade_action_items", testing::value("[[" + costs + "]]"));
    start();
    open(R"({"cluster_id": 1, "is_unlock_cluster": true})");
    for (const auto& [tag, cells] : row.tables) {
      auto table = host().ui().find(tag);
      ASSERT_NE(table, nullptr) << tag;
      EXPECT_EQ(table->cells().size(), cells) << tag;
    }
  }
}

TEST_F(UnlockClusterTest, RestoreSendsThePutAndCompletesABuildWithoutBuildTime) {
  struct Row {
    const char* name;
    const char* stage_lengths;
    std::vector<std::string> commands;
    bool drops;
  };
  // The mill is in state 1, so the restore leads to stage 2. In "[null, 60]" the second entry is
  // 60, so there is building left to do and only the put is sent. In "[]" no length is found, and
  // the completion follows at once with its rewards.
  const Row rows[] = {
      {"a stage with build time", "[null, 60]", {"tolv_put_command 77 0"}, false},
      {"no build time", "[]", {"tolv_put_command 77 0", "kel_complete_build_command 77 0"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.object_infos["old_mill"] =
        testing::value(std::string(R"({"type_name": "old_mill", "description": "An old mill",
            "restore_action_items": [{"type_name": "wood", "min_quantity": -1}],
            "complete_action_items": [[], [{"type_name": "exp", "min_quantity": 3}],
                                      [{"type_name": "exp", "min_quantity": 9}]],
            "stage_lengths": )") +
                       row.stage_lengths + "}");
    config.host.territory.objects.push_back(testing::value(
        R"({"id": 77, "type_name": "old_mill", "state": 1, "rect": [10, 10, 4, 4]})"));
    start();
    auto mill = host().territory().get_object_by_id(77);
    host().ui().dispatch([&] {
      auto d = host().ui().create_dialog(host().ui().desktop(), "ui_unlock_cluster.lua");
      // Sets the live object itself as `cluster`, which the JSON text taken by `open()` couldn't
      // carry. `is_unlock_cluster` stays unset, which selects restore mode.
      d->scripting_object().set("cluster", Value(mill));
      d->do_modal();
    });
    sim().tick();
    EXPECT_EQ(host().ui().find_dialog("ui_unlock_cluster")->get("caption"), Value("An old mill"));
    EXPECT_EQ(caption("unlock_cluster_button"), "Restore");
    journal().clear();
    ASSERT_TRUE(host().ui().press("unlock_cluster_button"));
    EXPECT_TRUE(journal().contains("fire_quest_event cluster:close_unlock_cluster_dlg 1"));
    // The completion can only be scheduled after the put has been answered, and the rewards follow
    // the completion's answer, so a single tick wouldn't be enough.
    for (int i = 0; i < 3; ++i) sim().tick();
    EXPECT_EQ(scheduled(), row.commands);
    EXPECT_EQ(lines("country_view.show_artifacts_drop_on_screen").size(), row.drops ? 1u : 0u);
    if (row.drops) {
      EXPECT_TRUE(journal().contains("scene_view.show_build_complete_fx 77"));
      // The rewards are entry 2 of `complete_action_items`, state 1 plus one: 3 exp. Using the
      // state itself would find the empty first entry, and going one too far would find 9.
      EXPECT_TRUE(journal().contains(
          "country_view.register_artifacts_list {1={min_quantity=3,type_name=\"exp\"}}"))
          << "the stage after the restored one";
    }
  }
}

TEST_F(UnlockClusterTest, AStateThatIsNoStageNumberFindsNoStageAndRestoresWithoutRewards) {
  struct Row {
    const char* name;
    const char* state;
    const char* line;
  };
  // The stage is the state plus one, so 1.5 is reported as 2.5, while 1e300 stays 1e300 in a
  // double. Cutting 2.5 down to 2 would wrongly find the length 60 and the 3 exp, which is why the
  // stage is refused and not rounded.
  const Row rows[] = {
      {"1e300", "1e300",
       "print [ui_unlock_cluster] stage 1e+300 is no whole number from -2147483648 to 2147483647, "
       "refused"},
      {"a fraction", "1.5",
       "print [ui_unlock_cluster] stage 2.5 is no whole number from -2147483648 to 2147483647, "
       "refused"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.object_infos["old_mill"] =
        testing::value(R"({"type_name": "old_mill", "description": "An old mill",
            "restore_action_items": [{"type_name": "wood", "min_quantity": -1}],
            "complete_action_items": [[], [{"type_name": "exp", "min_quantity": 3}]],
            "stage_lengths": [null, 60]})");
    config.host.territory.objects.push_back(
        testing::value(std::string(R"({"id": 77, "type_name": "old_mill", "state": )") + row.state +
                       R"(, "rect": [10, 10, 4, 4]})"));
    start();
    auto mill = host().territory().get_object_by_id(77);
    journal().clear();
    host().ui().dispatch([&] {
      auto d = host().ui().create_dialog(host().ui().desktop(), "ui_unlock_cluster.lua");
      d->scripting_object().set("cluster", Value(mill));
      d->do_modal();
    });
    sim().tick();
    // Neither the stage length nor the stage's rewards are found.
    EXPECT_EQ(lines("print [ui_unlock_cluster] stage"),
              (std::vector<std::string>{row.line, row.line}));
    ASSERT_TRUE(host().ui().press("unlock_cluster_button"));
    for (int i = 0; i < 3; ++i) sim().tick();
    // A refused stage counts as one without build time, so the completion is sent right after the
    // put instead of leaving the object waiting.
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"tolv_put_command 77 0",
                                                     "kel_complete_build_command 77 0"}));
    EXPECT_TRUE(lines("country_view.register_artifacts_list").empty());
  }
}

}  // namespace
}  // namespace moravale::market
