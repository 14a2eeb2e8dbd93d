// What the story quests and the orders-in-process dialog use of their
// neighbours, each as one narrow view: the host's board model
// `board_orders` (with the carrier and the object infos by type id) and the
// quest characters' registry `mora_npc_order_persons`.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"

namespace moravale::core {
class Layer;
}

namespace moravale::services {
class Character;
}

namespace moravale::quests {

struct BoardItem {
  double type_id = 0;
  double count = 0;
};

struct BoardRewards {
  double coins = 0;
  std::optional<double> exp;
};

class StoryBoard {
 public:
  virtual ~StoryBoard() = default;
  // The order id of a slot (from 0); below 0 for an empty slot.
  virtual double get_id_order_by_index(double slot) = 0;
  // The order's preset; below 0 for none.
  virtual double get_order_preset_id(double order_id) = 0;
  // The slot whose order has the preset; below 0 for none.
  virtual double get_slot_idx_by_preset_id(double preset_id) = 0;
  virtual void set_need_update_board_model() = 0;
  virtual void start_order_by_order_id(double order_id) = 0;
  virtual void collect_completed_order_from_board() = 0;
  virtual double get_orders_count() = 0;
  virtual std::vector<BoardItem> get_order(double order_id) = 0;
  // The order's rewards (coins and experience).
  virtual BoardRewards get_order_rewards(double order_id) = 0;
  virtual bool is_order_started(double order_id) = 0;
  virtual bool is_order_cancelled(double order_id) = 0;
  // The delivery process's remaining time, in ms and as display text.
  virtual double get_orders_process_end() = 0;
  virtual std::string get_orders_process_end_string() = 0;
  // `run_wagon_out` of the host object `wagon`.
  virtual void run_wagon_out() = 0;
  // `shop_image_path` of the type's object info; nothing without one.
  virtual std::optional<std::string> shop_image_path(double type_id) = 0;
};

// The board of the layer's host; null when the host has no board model.
std::shared_ptr<StoryBoard> story_board(core::Layer& layer);

// The shared registry of quest characters on the field, by character type.
class StoryPersons {
 public:
  virtual ~StoryPersons() = default;
  // Places the character (walking in along its track) and runs `on_shown`
  // once it stands; false when the type cannot be placed.
  virtual bool show_npc(std::string_view type, const std::optional<host::Point>& position,
                        std::string_view animation, double track,
                        std::function<void()> on_shown) = 0;
  // Walks it out along the track and removes it.
  virtual void hide_npc(std::string_view type, double track) = 0;
  virtual bool is_npc_used(std::string_view type) = 0;
  virtual void show_npc_bubble(std::string_view type, std::string_view icon,
                               std::string_view text) = 0;
  virtual void hide_npc_bubble(std::string_view type) = 0;
  virtual bool is_npc_bubble_showed(std::string_view type) = 0;
  // An empty function clears it.
  virtual void set_click_callback(std::string_view type, std::function<void()> callback) = 0;
  virtual bool has_click_callback(std::string_view type) = 0;
  virtual void remove_all_npc() = 0;
  // The hand-over: the registered character, out of the registry.
  virtual std::shared_ptr<services::Character> get_npc_from_npc_order_persons(
      std::string_view type) = 0;
};

// The registry the layer's modules share.
std::shared_ptr<StoryPersons> story_persons(core::Layer& layer);

}  // namespace moravale::quests
