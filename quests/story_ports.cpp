#include "quests/story_ports.h"

#include "core/layer.h"

namespace moravale::quests {

std::shared_ptr<StoryBoard> story_board(core::Layer&) { return nullptr; }

std::shared_ptr<StoryPersons> story_persons(core::Layer&) { return nullptr; }

}  // namespace moravale::quests
