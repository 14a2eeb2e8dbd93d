// What the layer calls on the story quests (`npc_order_quests` of `game`,
// the value of module `mora_npc_order_quests`) besides its listener
// callbacks.
#pragma once

#include <memory>
#include <string_view>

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
};

}  // namespace moravale::services
