// A speech bubble attached to a character in the scene (layout
// "ui_tutorial_npc_bubble"), with four tails of which the settings show one.
// The game's routines speak through the system dialog instead; this stays
// for stages that want a bubble over the character itself.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

class ScriptedNpc;

inline constexpr std::string_view kNpcBubbleLayout = "ui_tutorial_npc_bubble";
// The label is widened by this factor over its text's width.
inline constexpr double kBubbleTextWidthFactor = 1.05;

// `left`: the bubble is on the character's left; `side`: beside it rather
// than above.
struct NpcBubbleSettings {
  bool left = false;
  bool side = false;
};

class NpcBubble {
 public:
  enum Tail { tr_right, tr_left, tr_bottom_left, tr_bottom_right };

  NpcBubble(core::Layer& layer, const std::shared_ptr<host::Widget>& widget);
  // Null once destroyed.
  std::shared_ptr<host::Widget> widget() const;
  void set_text(std::string_view text);
  void destroy();
  // Shows the tail for the settings and sizes the label to its text and the
  // bubble around it, placed beside or above the tail.
  void bubble_settings(const NpcBubbleSettings& settings);

  static Tail tail_for(const NpcBubbleSettings& settings);

 private:
  std::shared_ptr<host::Widget> child(std::string_view tag) const;

  core::Layer& layer_;
  std::weak_ptr<host::Widget> widget_;
};

// The bubble over `npc`'s scene object; null, logged, when the layout or one
// of its parts is missing (nothing is left on the overlay then).
std::shared_ptr<NpcBubble> open_npc_bubble(core::Layer& layer, ScriptedNpc& npc, bool left);

}  // namespace moravale::tutorial
