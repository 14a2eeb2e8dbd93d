#pragma once

#include <string>
#include <string_view>

#include "host/npc_orders.h"
#include "host/rights_manager.h"
#include "host/script/table.h"
#include "host/tolv_room.h"

namespace moravale::host {

// `game.native.statistics`: analytics.
class Statistics {
 public:
  virtual ~Statistics() = default;
  virtual void send_statistics_tutorial_connection_off(std::string_view stage,
                                                       std::string_view event) = 0;
  // The player gained `amount` of the consumable `type_name` from `source`
  // ("level_up").
  virtual void send_statistics_consumables_gain(std::string_view source, std::string_view type_name,
                                                double amount) = 0;
  // The player obtained `amount` coins from `source`; `currency` is "coins".
  virtual void send_statistics_coins_obtaining(std::string_view source, double amount,
                                               std::string_view currency) = 0;
  // The player obtained `amount` premium currency from `source`; `kind` is
  // "donate".
  virtual void send_statistics_gold_obtaining(std::string_view source, std::string_view kind,
                                              double amount) = 0;
  // The player obtained `amount` horseshoes of `type_name` from `source`;
  // `detail` is "".
  virtual void send_statistics_horseshoes_obtaining(std::string_view source,
                                                    std::string_view type_name,
                                                    std::string_view detail, double amount) = 0;
  // A step of a tutorial funnel: the funnel's quest key
  // ("tutorial_quest1001") and the step key ("step1_garrow_appearance").
  virtual void send_statistics_new_tutorial_quests_progress(std::string_view quest_key,
                                                            std::string_view step_key) = 0;
  // A step of the friend-visit funnels ("tutorial_quest16", "stage1_...").
  virtual void send_statistics_tutorial_quests_progress(std::string_view quest_key,
                                                        std::string_view step_key) = 0;
  // A generic event: ("tutorial", "start", "", "welcome", 0).
  virtual void send_statistics(std::string_view category, std::string_view action,
                               std::string_view text, std::string_view label, double number) = 0;
  // A launch milestone ("first_interaction_required").
  virtual void send_statistics_lunch_event(std::string_view milestone) = 0;
};

// `game.native`: the game-state facade.
class GameNative {
 public:
  virtual ~GameNative() = default;
  virtual double get_server_time_sec() = 0;
  virtual double get_server_time_msec() = 0;
  virtual Statistics& statistics() = 0;
  // The host's installed flag (`get_installed`): when true, the trees
  // announcement counts as dealt with on this device.
  virtual bool get_installed() = 0;
  // The room on screen: 0 the farm, 1 the ranch, 2 a third room.
  virtual double room_id() = 0;
  // The player's user id. The host keeps the text: the view holds until the
  // ids change (a visit to another farm), so a caller that keeps it copies it.
  virtual std::string_view user_id() = 0;
  // The user id of the owner of the farm on screen (the player's own id on
  // the own farm); held as `user_id` is.
  virtual std::string_view owner_id() = 0;
  // The player's level.
  virtual double level() = 0;
  // The player's farm name; "" when the player has not named the farm.
  virtual std::string player_farm_name() = 0;
  // The shown name of the farm on screen.
  virtual std::string farm_name() = 0;
  // The name a farm has until its owner names it.
  virtual std::string default_farm_name() = 0;
  // The name and the local avatar image of the bot friend `user_id`; "" for
  // an id that is no bot.
  virtual std::string get_bot_name(std::string_view user_id) = 0;
  virtual std::string get_bot_avatar(std::string_view user_id) = 0;
  // What the player's account may do; null when the host has no record.
  virtual RightsManager* rights_manager() = 0;
  // The visitor orders and what they read.
  virtual NpcOrders& npc_orders() = 0;
  // The record of room `room_id`; null when the host has none.
  virtual TolvRoom* get_tolv_room(double room_id) = 0;
  // Whether the host offers `get_bubble_page_for_craft`.
  virtual bool has_bubble_page_for_craft() = 0;
  // The page of the crafting factory's production bubble (the factory a
  // record of the host field's lists) that holds `resource_type`.
  virtual double get_bubble_page_for_craft(const script::TableRef& factory,
                                           std::string_view resource_type) = 0;
};

// `framework.game`: the running game's host object (may be missing).
class FrameworkGame {
 public:
  virtual ~FrameworkGame() = default;
  virtual bool is_tools_sale_active() = 0;
};

}  // namespace moravale::host
