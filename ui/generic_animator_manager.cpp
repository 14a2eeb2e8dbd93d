/*
 * Records the generators a widget tag uses for its "in" and "out" animations, one map per
 * direction.
 */
#include "ui/generic_animator_manager.h"

#include <string>

namespace moravale::ui {

void GenericAnimatorManager::add_in_out_animation_generator(
    std::optional<std::string_view> widget_tag, const script::Function& animation_in_generator,
    const script::Function& animation_out_generator) {
  // Logged before the tag check, so a rejected call still leaves a line, with "nil" for an absent
  // tag.
  log_.print("[generic_animator_manager] add_in_out_animation_generator widget_tag=" +
             std::string(widget_tag.value_or("nil")));
  if (!widget_tag || widget_tag->empty()) return;
  if (animation_in_generator) {
    // A later registration for the same tag replaces the earlier one; an empty function leaves it
    // standing.
    animation_in_generators.insert_or_assign(std::string(*widget_tag), animation_in_generator);
  }
  if (animation_out_generator) {
    animation_out_generators.insert_or_assign(std::string(*widget_tag), animation_out_generator);
  }
}

}  // namespace moravale::ui
