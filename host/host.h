// Every host service the layer reaches, bundled. The host owns them all; the
// layer holds the Host for its whole life.
#pragma once

#include <optional>
#include <string>

#include "host/application.h"
#include "host/board_orders.h"
#include "host/boatman.h"
#include "host/cclasses.h"
#include "host/cinema.h"
#include "host/collection_shop.h"
#include "host/commands.h"
#include "host/device.h"
#include "host/field_native.h"
#include "host/field_scenery.h"
#include "host/file_api.h"
#include "host/fortune_wheel.h"
#include "host/framework.h"
#include "host/friend_chest.h"
#include "host/game_native.h"
#include "host/gift_services.h"
#include "host/json.h"
#include "host/kstl_time_game.h"
#include "host/log.h"
#include "host/market.h"
#include "host/npc_order_quests.h"
#include "host/palm_stages_host.h"
#include "host/platform.h"
#include "host/production.h"
#include "host/profile.h"
#include "host/quests_guide.h"
#include "host/quests_processor.h"
#include "host/ranch_milestone_controller.h"
#include "host/random.h"
#include "host/ratings.h"
#include "host/reward_display.h"
#include "host/scripting_server.h"
#include "host/shed_framework.h"
#include "host/shop.h"
#include "host/shop_sales.h"
#include "host/story_quests.h"
#include "host/territory.h"
#include "host/tutorial_framework.h"
#include "host/tutorial_guide.h"
#include "host/tutorial_kit.h"
#include "host/tutorial_npc_host.h"
#include "host/video_settings.h"
#include "host/visit_stages_host.h"
#include "host/whale_framework.h"
#include "host/whale_native.h"

namespace moravale::host {

class Host {
 public:
  virtual ~Host() = default;
  virtual Framework& framework() = 0;
  // `game.native`, the game-state facade.
  virtual GameNative& native() = 0;
  virtual CClasses& cclasses() = 0;
  virtual const Device& device() = 0;
  virtual const Platform& platform() = 0;
  virtual const Application& application() = 0;
  virtual VideoSettings& video_settings() = 0;
  virtual ScriptingServer& scripting_server() = 0;
  virtual Json& json() = 0;
  virtual Log& log() = 0;
  virtual Random& random() = 0;
  // `kstl_time_game`, the frame clock.
  virtual KstlTimeGame& kstl_time_game() = 0;
  // `REMOTE_RESOURCES_VERSION`: the revision written into download paths, as
  // text; empty when the host has none.
  virtual std::string remote_resources_version() = 0;
  // The optional host-side objects; null when the host has none.
  // `game.field.native`, the objects on the field.
  virtual FieldNative& field_native() = 0;
  virtual FriendChest* friend_chest() = 0;
  virtual CollectionShop* collection_shop() = 0;
  // `kel.file_api`: where the host keeps files.
  virtual FileApi& file_api() = 0;
  // `TEXTURES_VERSION`: the texture version written into versioned model
  // names; nothing when the host has none.
  virtual std::optional<std::string> textures_version() = 0;
  // The host-side ranch milestone controller; null when the host has none.
  virtual RanchMilestoneController* ranch_milestone_controller() = 0;
  // The seasonal ratings and their rewards.
  virtual Ratings& ratings() = 0;
  // The market, the storage stock and what only their dialogs use.
  virtual MarketServices& market_services() = 0;
  // What `game.native` holds of the delivery whale.
  virtual WhaleNative& whale_native() = 0;
  // The framework services the delivery whale uses beyond the common ones.
  virtual WhaleFramework& whale_framework() = 0;
  // The static scenery of `game.field.native`.
  virtual FieldScenery& field_scenery() = 0;
  // `framework.quests_processor`: the server quests.
  virtual QuestsProcessor& quests_processor() = 0;
  // What the tutorial processor uses beyond the common services.
  virtual TutorialFramework& tutorial_framework() = 0;
  // The services the tutorial's guidance kit uses beyond the common ones.
  virtual TutorialKitHost& tutorial_kit() = 0;
  // What the shed, newspaper and story map dialogs use beyond the common ones.
  virtual ShedFramework& shed_framework() = 0;
  // What only the social and profile dialogs use.
  virtual ProfileServices& profile_services() = 0;
  // The territory, the unlock and build dialogs' host calls.
  virtual TerritoryServices& territory_services() = 0;
  // The real-money store, the offers and the bank's host calls.
  virtual ShopServices& shop_services() = 0;
  // What the boatman needs of the host beyond the common services.
  virtual BoatmanHost& boatman() = 0;
  // What the tutorial's stage services, guided routines and tool hints use
  // beyond the common services.
  virtual TutorialGuideHost& tutorial_guide() = 0;
  // What the tutorial's skip button and quest completion need of the host.
  virtual TutorialNpcHost& tutorial_npc() = 0;
  // `framework.quests_processor` as the task quests use it.
  virtual NpcOrderQuests& npc_order_quests() = 0;
  // What the task quests need beyond the common services.
  virtual TaskQuestServices& task_quest_services() = 0;
  // What the task dialogs and the advisor need beyond the common services.
  virtual QuestsGuideHost& quests_guide() = 0;
  // The order board model and what only the board uses.
  virtual BoardServices& board() = 0;
  // What the board-order story quests need of the host.
  virtual StoryQuestsHost& story_quests() = 0;
  // The reward display's conversion, flights and top counters.
  virtual RewardDisplay& reward_display() = 0;
  // The fortune wheel's record, control, clock and analytics.
  virtual FortuneWheelHost& fortune_wheel() = 0;
  // What the small sales and the horseshoe shop use beyond the common ones.
  virtual ShopSalesHost& shop_sales() = 0;
  // The cinema configuration, watch records, video player and build site.
  virtual CinemaServices& cinema_services() = 0;
  // The daily gift, the chests and the rating prompt's host calls.
  virtual GiftServices& gift_services() = 0;
  // The coconut grove's placeholders and the tools interface of the palm
  // lessons.
  virtual PalmStagesHost& palm_stages() = 0;
  // The live queue counts of the factories the tutorial's lessons read.
  virtual ProductionHost& production() = 0;
  // The friend visit lessons' travel, loader, camera, coins and market slot.
  virtual VisitStagesHost& visit_stages() = 0;
};

}  // namespace moravale::host
