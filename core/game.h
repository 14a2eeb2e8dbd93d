// The global registry `game`: the field table with the host's field fan-out
// entry points, the shared objects that start-up stores, and the game-level
// fan-out entry points. `init` creates it; `vedurira_zirizev` fills it.
//
// Each shared object is held by the contract its callers use
// (core/services/), or by its own type where only its subsystem and the
// simulated host reach it; absent until its module has run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "core/listener.h"
#include "core/services/boatman.h"
#include "core/services/camera_flights.h"
#include "core/services/client_objects.h"
#include "core/services/loading.h"
#include "core/services/order_board.h"
#include "core/services/reward_videos.h"
#include "core/services/story_quests.h"
#include "core/services/task_quests.h"
#include "core/services/territory.h"
#include "core/services/top_ratings.h"
#include "core/services/tutorial.h"
#include "core/services/whale.h"
#include "host/board_orders.h"
#include "host/enums.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::core {

class Layer;

// A downloadable bundle: the host downloads `url` and keeps it as `file`.
struct BundleConfig {
  std::string url;
  std::string file;
  host::kel::external_bundle_type type = host::kel::external_bundle_type::game_resources;
};

// `game.field`: the field entries and the host's field fan-out entry points.
// Each entry point calls the listener callback of the same name on every
// listener that has it, in registration order.
class Field {
 public:
  explicit Field(Layer& layer) : layer_(layer) {}

  // `tolv_clusters`, the territory fences.
  std::shared_ptr<services::ClusterFences> clusters;
  // `whale`, the delivery whale's shared record.
  std::shared_ptr<services::Whale> train;
  // `dodo_orders`, the carrier of board orders; the host's, absent when the
  // field has none.
  std::shared_ptr<host::DodoOrders> dodo_orders;

  // Listeners drop what they placed on the field; then the host's friend
  // chest, when there is one, resets.
  void reset();
  void on_object_clicked(const script::Value& object);
  void on_object_added(const script::Value& object);
  void on_interactive_object_added(const script::Value& object);
  void on_room_changed(const script::Value& room_id);
  // Always ends with the fence update, when the fences exist.
  void parse_game_state(const script::Value& state);
  // Calls `on_update_clusters` on the listeners.
  void update_clusters();
  // Reaches no listener: forwards to the host's collection shop, when there is one.
  void on_data_collections_changed();

 private:
  Layer& layer_;
};

class Game {
 public:
  explicit Game(Layer& layer) : field(layer), layer_(layer) {}

  Field field;
  // The ranch bundle, downloaded by a loading task when the ranch needs it.
  std::optional<BundleConfig> ranch_models_bundle;
  // The shared objects stored by the module-loading sequence.
  std::shared_ptr<services::Tutorial> tutorial;
  std::shared_ptr<services::CameraFlights> camera_utils;
  std::shared_ptr<services::StoryQuests> npc_order_quests;
  std::shared_ptr<services::TaskQuests> npc_order_new_quests;
  std::shared_ptr<services::OrderBoard> orders_strategy;
  std::shared_ptr<services::FactoryFader> factory_fader;
  std::shared_ptr<services::RewardVideos> cinema_logic;
  // `top_logic`, the seasonal tops.
  std::shared_ptr<services::TopRatings> top_logic;
  // `npc_boatman`, the boatman.
  std::shared_ptr<services::Boatman> npc_boatman;
  // The loading task factory (module `tolv_preloader`).
  std::shared_ptr<services::PreloadFactory> preload_factory;
  // The character portrait factories (`create_npc_widget`,
  // `create_npc_for_quests_widget`): model, parent, then the tags laid out
  // beside the portrait. Empty until their modules have run.
  using NpcWidgetFactory = std::function<std::shared_ptr<host::Widget>(
      std::string_view, const std::shared_ptr<host::Widget>&, std::span<const std::string>)>;
  NpcWidgetFactory create_npc_widget;
  NpcWidgetFactory create_npc_for_quests_widget;
  // `board_orders`: the table of the order board that the host calls back
  // (`on_complete_order_complete`); made, when missing, as the order board
  // module loads.
  script::TableRef board_orders;
  // The newspaper ads the player opened a market from (`selected_item_ids`),
  // by ad id, for the game's run; made on first use.
  std::optional<std::set<std::string>> selected_item_ids;

  void parse_game_state(const script::Value& state);
  void parse_server_response(const script::Value& state);
  void parse_server_response_end(const script::Value& state);
  void on_notification_received(const script::Value& provider_id, const script::Value& event_id,
                                const script::Value& value);

 private:
  Layer& layer_;
};

}  // namespace moravale::core
