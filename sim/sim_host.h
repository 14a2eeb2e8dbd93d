// The simulated host: every host service in memory, set up from a SimConfig,
// with a journal of every call, a clock in ticks and seconds, and a seeded
// random source. It is a working host, not a mock: state is real and can be
// inspected.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/host.h"
#include "host/kstl_time_game.h"
#include "sim/boatman/boatman_host.h"
#include "sim/camera.h"
#include "sim/camera_files.h"
#include "sim/commands.h"
#include "sim/journal.h"
#include "sim/market/market_services.h"
#include "sim/market/shed_host.h"
#include "sim/market/territory.h"
#include "sim/npc_world.h"
#include "sim/quests/board_host.h"
#include "sim/quests/quests_guide_host.h"
#include "sim/quests/quests_host.h"
#include "sim/quests/story_host.h"
#include "sim/random.h"
#include "sim/reward_display.h"
#include "sim/scripting.h"
#include "sim/shop/shop.h"
#include "sim/shop/shop_cinema_host.h"
#include "sim/shop/shop_gift_host.h"
#include "sim/shop/shop_sales_host.h"
#include "sim/shop/shop_wheel_host.h"
#include "sim/sim_config.h"
#include "sim/social/profile_host.h"
#include "sim/social/ratings.h"
#include "sim/stages/stages_friends_host.h"
#include "sim/stages/stages_mill_factories.h"
#include "sim/stages/stages_palms_host.h"
#include "sim/stages/stages_territory_host.h"
#include "sim/stages/stages_visit_host.h"
#include "sim/tutorial/tutorial_host.h"
#include "sim/tutorial/tutorial_kit_host.h"
#include "sim/tutorial/tutorial_npc_host.h"
#include "sim/tutorial_guide_host.h"
#include "sim/ui.h"
#include "sim/whale/whale_host.h"
#include "sim/world.h"

namespace moravale::sim {

// Host time: ticks and milliseconds since start. The frame clock
// `kstl_time_game` reads the same milliseconds: it moves on by `tick_ms`
// per tick, whatever the server's clock does.
class SimClock final : public host::KstlTimeGame {
 public:
  explicit SimClock(int tick_ms) : tick_ms_(tick_ms) {}
  double tick_count_msec_frame() override { return static_cast<double>(now_ms_); }
  void advance() {
    ++tick_;
    now_ms_ += tick_ms_;
  }
  std::int64_t tick() const { return tick_; }
  std::int64_t now_ms() const { return now_ms_; }
  double now_seconds() const { return static_cast<double>(now_ms_) / 1000.0; }
  int tick_ms() const { return tick_ms_; }

 private:
  int tick_ms_;
  std::int64_t tick_ = 0;
  std::int64_t now_ms_ = 0;
};

class SimHost final : public host::Host {
 public:
  explicit SimHost(SimConfig config = {});
  ~SimHost() override;
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  host::Framework& framework() override;
  host::GameNative& native() override;
  host::CClasses& cclasses() override { return cclasses_; }
  const host::Device& device() override;
  const host::Platform& platform() override;
  const host::Application& application() override;
  host::VideoSettings& video_settings() override;
  host::ScriptingServer& scripting_server() override { return scripting_; }
  host::Json& json() override;
  host::Log& log() override;
  host::Random& random() override { return random_; }
  host::KstlTimeGame& kstl_time_game() override { return clock_; }
  std::string remote_resources_version() override { return config_.host.remote_resources_version; }
  host::FieldNative& field_native() override { return npc_world_.field(); }
  host::FriendChest* friend_chest() override;
  host::CollectionShop* collection_shop() override;
  host::FileApi& file_api() override;
  std::optional<std::string> textures_version() override {
    return config_.host.runtime.textures_version;
  }
  host::RanchMilestoneController* ranch_milestone_controller() override;
  host::Ratings& ratings() override { return ratings_; }
  host::MarketServices& market_services() override { return market_; }
  host::WhaleNative& whale_native() override { return whale_; }
  host::WhaleFramework& whale_framework() override { return whale_; }
  host::FieldScenery& field_scenery() override { return whale_; }
  host::QuestsProcessor& quests_processor() override { return tutorial_; }
  host::TutorialFramework& tutorial_framework() override { return tutorial_; }
  host::TutorialKitHost& tutorial_kit() override { return tutorial_kit_; }
  host::TutorialNpcHost& tutorial_npc() override { return tutorial_npc_; }
  host::ShedFramework& shed_framework() override { return shed_; }
  host::ProfileServices& profile_services() override { return profile_; }
  host::TerritoryServices& territory_services() override { return territory_; }
  host::ShopServices& shop_services() override { return shop_; }
  host::BoatmanHost& boatman() override { return boatman_; }
  host::QuestsGuideHost& quests_guide() override { return quests_guide_; }
  host::NpcOrderQuests& npc_order_quests() override { return task_quests_; }
  host::TaskQuestServices& task_quest_services() override { return task_quests_; }
  host::BoardServices& board() override { return board_; }
  host::StoryQuestsHost& story_quests() override { return story_; }
  host::RewardDisplay& reward_display() override { return reward_display_; }
  host::FortuneWheelHost& fortune_wheel() override { return shop_wheel_; }
  host::ShopSalesHost& shop_sales() override { return shop_sales_; }
  host::CinemaServices& cinema_services() override { return cinema_; }
  host::GiftServices& gift_services() override { return gift_; }
  host::TutorialGuideHost& tutorial_guide() override { return tutorial_guide_; }
  host::PalmStagesHost& palm_stages() override { return palm_stages_; }
  host::ProductionHost& production() override { return production_; }
  host::VisitStagesHost& visit_stages() override { return stages_visit_; }

  // One host tick before the game logic: the clock moves on, due command
  // answers arrive, and the script threads are resumed.
  void begin_tick();

  const SimConfig& config() const { return config_; }
  Journal& journal() { return journal_; }
  SimClock& clock() { return clock_; }
  SimBundle& bundle() { return bundle_; }
  SimCmdProcessor& commands() { return cmd_processor_; }
  SimUi& ui() { return ui_; }
  class SimDialogs& dialogs();
  // Mutable host answers (currency amounts, object infos, layouts...).
  HostConfig& host_config() { return config_.host; }
  SimScriptingServer& scripting() { return scripting_; }
  // Bundles registered with `add_external_bundle`, as "url file".
  const std::vector<std::string>& external_bundles() const;
  // What the model manager was told.
  const std::vector<std::string>& compression_variants() const;
  bool lowres_models() const;
  // The in-memory preferences, by section and key.
  Preferences& preferences() { return preferences_; }
  // The field, its characters and the visitor orders.
  SimNpcWorld& npc_world() { return npc_world_; }
  // Preferences, bundle downloads, resources, checkers and the message
  // queue, the local commands' game state and the layer's field objects.
  SimWorld& world() { return world_; }
  // The field camera and its paths.
  SimCamera& camera() { return camera_; }
  // The player's tops, the top file's download and the season rewards.
  SimRatings& sim_ratings() { return ratings_; }
  // The market, the barn and silo and the player info service.
  SimMarketServices& market() { return market_; }
  // The delivery whale's host side and the server's part of its offer.
  SimWhale& whale() { return whale_; }
  // The quests and the tutorial processor's host services.
  SimTutorial& tutorial() { return tutorial_; }
  // The tutorial kit's host side: its cursor, arcs, dialogs and camera writes.
  SimTutorialKit& kit() { return tutorial_kit_; }
  // The shed controllers, the newspaper's server, promotions and the story map.
  SimShed& shed() { return shed_; }
  // The host services of the social and profile dialogs.
  SimProfile& profile() { return profile_; }
  // The territory: rooms, clusters, layouts and the fences on the field.
  SimTerritory& territory() { return territory_; }
  // The real-money store, the offers and the bank's host side.
  SimShop& shop() { return shop_; }
  // The boatman's host side: his object and records.
  SimBoatman& sim_boatman() { return boatman_; }
  // The task guide's carousel, the clocks and the advisor's object.
  SimQuestsGuide& sim_quests_guide() { return quests_guide_; }
  // The order board's model, the dodo carrier and the server's part of both.
  // The task quests' records, lists and complete command.
  SimTaskQuests& task_quests() { return task_quests_; }
  SimBoard& sim_board() { return board_; }
  // The story quests the server holds and their host calls.
  SimStory& sim_story() { return story_; }
  // The reward flights and the fortune wheel's record and control.
  SimShopWheel& shop_wheel() { return shop_wheel_; }
  // The decor sale, the departments' items and the sales' purchases.
  SimShopSales& shop_sales_host() { return shop_sales_; }
  // The reward videos' host side: the cinema records, the player, the build sites.
  SimCinema& cinema() { return cinema_; }
  // The daily gift's, the chests' and the rating prompt's host side.
  SimGift& gift() { return gift_; }
  // The tutorial guide's host side: field records, scene view, tools, shop.
  SimTutorialGuide& guide() { return tutorial_guide_; }
  // The palm lessons' host side: the grove, the palms' bubbles and states.
  SimPalmStages& palms() { return palm_stages_; }
  SimProduction& factories() { return production_; }
  // The territory lessons' host side: the cluster obstacles and their removal.
  SimTerritoryStages& territory_stages() { return territory_stages_; }
  // The friend lessons' visits (loader, home button, the friend's market)
  // and the friends panel's tutorial side.
  SimStagesVisit& stages_visit() { return stages_visit_; }
  SimStagesFriends& stages_friends() { return stages_friends_; }

 private:
  struct Services;
  static script::ModuleTable host_bundle_modules(Journal& journal);
  void fill_bundle(const script::ModuleTable& modules);

  // Members are declared, and so built, in dependency order: each is
  // constructed with references to the members above it that it uses, and
  // none is wired to another after construction.
  SimConfig config_;
  Journal journal_;
  SimClock clock_;
  SimRandom random_;
  SimBundle bundle_;
  SimProfile profile_;
  // Fills `bundle_` from the config when the layer installs its modules.
  SimScriptingServer scripting_;
  SimUi ui_;
  SimCamera camera_;
  SimCameraFiles camera_files_;
  SimRewardDisplay reward_display_;
  SimRatings ratings_;
  SimNpcWorld npc_world_;
  SimMarketServices market_;
  // The server of the whale's commands; it passes every answer to `npc_world_` first.
  SimWhale whale_;
  SimTutorialKit tutorial_kit_;
  SimTutorialNpc tutorial_npc_;
  SimShed shed_;
  SimTerritory territory_;
  SimBoatman boatman_;
  SimQuestsGuide quests_guide_;
  SimTaskQuests task_quests_;
  SimBoard board_;
  SimStory story_;
  SimShopWheel shop_wheel_;
  SimShopSales shop_sales_;
  SimCinema cinema_;
  SimGift gift_;
  SimTutorialGuide tutorial_guide_;
  SimProduction production_;
  // Fires its quest events through the framework of `services_`.
  SimTerritoryStages territory_stages_;
  // The server's side of the commands: the visitor world through the whale,
  // then the market.
  class CommandServers final : public SimCommandServer {
   public:
    CommandServers(SimWhale& whale, SimMarketServices& market, SimShed& shed,
                   SimTerritory& territory, SimShopWheel& shop_wheel, SimShopSales& shop_sales,
                   SimCinema& cinema, SimTaskQuests& task_quests, SimTutorialGuide& guide,
                   SimTerritoryStages& territory_stages)
        : whale_(whale),
          market_(market),
          shed_(shed),
          territory_(territory),
          shop_wheel_(shop_wheel),
          shop_sales_(shop_sales),
          cinema_(cinema),
          task_quests_(task_quests),
          guide_(guide),
          territory_stages_(territory_stages) {}
    void on_command_answer(const SimCommand& command, bool ok) override {
      whale_.on_command_answer(command, ok);
      market_.on_command_answer(command, ok);
      shed_.on_command_answer(command, ok);
      territory_.on_command_answer(command, ok);
      shop_wheel_.on_command_answer(command, ok);
      shop_sales_.on_command_answer(command, ok);
      cinema_.on_command_answer(command, ok);
      task_quests_.on_command_answer(command, ok);
      guide_.on_command_answer(command, ok);
      territory_stages_.on_command_answer(command, ok);
    }

   private:
    SimWhale& whale_;
    SimMarketServices& market_;
    SimShed& shed_;
    SimTerritory& territory_;
    SimShopWheel& shop_wheel_;
    SimShopSales& shop_sales_;
    SimCinema& cinema_;
    SimTaskQuests& task_quests_;
    SimTutorialGuide& guide_;
    SimTerritoryStages& territory_stages_;
  };
  CommandServers servers_;
  // Tells `servers_` each answer.
  SimCmdProcessor cmd_processor_;
  // The config's shared store, or a new one seeded by `preferences`.
  std::shared_ptr<Preferences> preference_store_;
  Preferences& preferences_;
  SimShop shop_;
  // Its scene view follows `camera_`; the ranch milestone goes on `npc_world_`'s field.
  SimWorld world_;
  SimCClasses cclasses_;
  // Quests and the tutorial's host services; hears every quest event.
  SimTutorial tutorial_;
  // The framework, game-native and the smaller services, over all of the above.
  std::unique_ptr<Services> services_;
  // Fires its quest events through the framework of `services_`.
  SimPalmStages palm_stages_;
  SimStagesVisit stages_visit_;
  // Starts its visits through `stages_visit_`.
  SimStagesFriends stages_friends_;
};

}  // namespace moravale::sim
