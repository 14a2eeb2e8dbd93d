// What the layer calls on the story quests (`npc_order_quests` of `game`,
// the value of module `mora_npc_order_quests`) besides its listener
// callbacks.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "host/script/table.h"

namespace moravale::services {

class Character;

class StoryQuests {
 public:
  virtual ~StoryQuests() = default;
  // Recomputes, for the board-order story quests, the smallest player level
  // and territory cluster the next quests wait for; returns at once while
  // the story quests are switched off.
  virtual void update_needing_quests() = 0;
  // Clears the flag that a received map unlock is still to be shown.
  virtual void reset_need_show_map() = 0;
  // The quest characters' registry hands its character of that name over to
  // the tutorial (bubble hidden, forgotten); null when it holds none.
  virtual std::shared_ptr<Character> get_npc_from_npc_order_persons(std::string_view name) = 0;
  // --- What the order board asks. The defaults are the answers of the
  // switched-off mechanic: no story order anywhere, and every cell shows
  // the slot of its own number.
  // True when `order_id` belongs to a story quest not yet completed.
  virtual bool has_not_complete_npc_order_quest(double /*order_id*/) { return false; }
  // Whether the story order is shown on the board.
  virtual bool is_order_exists(double /*order_id*/) { return false; }
  // A story order's pending flag and its reason text.
  virtual std::pair<bool, std::string> is_order_pending(double /*order_id*/) { return {false, ""}; }
  // The story quest whose order stands in `slot`; only an id above 0 names one.
  virtual double get_quest_id_by_slot_index(double /*slot*/) { return -1; }
  // The quest's order list of {type id, count}, its rewards map and text.
  virtual script::TableRef get_order_on_board_requires(double /*quest_id*/) { return nullptr; }
  virtual script::TableRef get_order_on_board_rewards(double /*quest_id*/) { return nullptr; }
  virtual std::string get_order_on_board_npc_text(double /*quest_id*/) { return ""; }
  // The story quest of an order id; -1 for none.
  virtual double get_quest_id_by_order_id(double /*order_id*/) { return -1; }
  // Completes the story quest `quest_id` whose order `order_id` was sent.
  virtual void complete_quest(double /*quest_id*/, double /*order_id*/) {}
  // The number N of the board cell "contract_cell_N" that shows `slot`.
  virtual double get_cell_idx(double slot) { return slot; }
  // The character type of a story quest, and the tap on that character.
  virtual std::string get_npc_type_by_quest_id(double /*quest_id*/) { return ""; }
  virtual void on_npc_click(std::string_view /*npc_type*/) {}
};

}  // namespace moravale::services
