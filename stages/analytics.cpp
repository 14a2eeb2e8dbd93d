/*
 * Passes tutorial progress on to the host's statistics service, which is looked up through the
 * context on each call, so nothing is stored here. The start and end reports are generic events
 * with a fixed category.
 */
#include "stages/analytics.h"

#include "core/layer.h"
#include "host/game_native.h"
#include "host/host.h"
#include "stages/idioms.h"

namespace moravale::stages {
namespace {

host::Statistics& statistics(tutorial::Ctx& ctx) {
  return layer_of(ctx).host().native().statistics();
}

}  // namespace

// The number is added, not appended: 13 gives "tutorial_quest1013", not "tutorial_quest100013".
std::string funnel_key(int module_number) {
  return "tutorial_quest" + std::to_string(1000 + module_number);
}

void funnel(tutorial::Ctx& ctx, std::string_view quest_key, std::string_view step_key) {
  statistics(ctx).send_statistics_new_tutorial_quests_progress(quest_key, step_key);
}

void visit_funnel(tutorial::Ctx& ctx, std::string_view quest_key, std::string_view step_key) {
  statistics(ctx).send_statistics_tutorial_quests_progress(quest_key, step_key);
}

// The label travels as the fourth value. The empty text before it keeps it there, so a feature
// name never lands in the text slot.
void event(tutorial::Ctx& ctx, std::string_view category, std::string_view action,
           std::string_view label) {
  statistics(ctx).send_statistics(category, action, "", label, 0);
}

void tutorial_start(tutorial::Ctx& ctx, std::string_view feature) {
  event(ctx, "tutorial", "start", feature);
}

void tutorial_end(tutorial::Ctx& ctx, std::string_view feature) {
  event(ctx, "tutorial", "end", feature);
}

void milestone(tutorial::Ctx& ctx, std::string_view name) {
  statistics(ctx).send_statistics_lunch_event(name);
}

}  // namespace moravale::stages
