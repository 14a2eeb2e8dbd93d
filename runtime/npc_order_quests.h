// What the layer calls on the story-quest object (`game.npc_order_quests`,
// the value of module `mora_npc_order_quests`) besides its listener
// callbacks. The object implements this beside Listener; callers find it
// with a dynamic cast and skip the call when the object has no such part.
#pragma once

namespace moravale::runtime {

class NpcOrderQuests {
 public:
  virtual ~NpcOrderQuests() = default;
  // Recomputes, for the board-order story quests, the smallest player level
  // and territory cluster the next quests wait for; returns at once while
  // the story quests are switched off.
  virtual void update_needing_quests() = 0;
};

}  // namespace moravale::runtime
