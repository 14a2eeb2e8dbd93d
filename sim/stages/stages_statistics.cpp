// The statistics the tutorial stages send: funnel steps, the friend-visit
// funnels, generic events and launch milestones. Each call is journaled
// with its arguments; an empty text shows as "".
#include <string>

#include "host/script/value.h"
#include "sim/services.h"

namespace moravale::sim {
namespace {

std::string shown(std::string_view text) {
  return text.empty() ? std::string("\"\"") : std::string(text);
}

}  // namespace

void SimStatistics::send_statistics_new_tutorial_quests_progress(std::string_view quest_key,
                                                                 std::string_view step_key) {
  ++stage_calls_;
  journal_.add("statistics.send_statistics_new_tutorial_quests_progress " + shown(quest_key) + " " +
               shown(step_key));
}

void SimStatistics::send_statistics_tutorial_quests_progress(std::string_view quest_key,
                                                             std::string_view step_key) {
  ++stage_calls_;
  journal_.add("statistics.send_statistics_tutorial_quests_progress " + shown(quest_key) + " " +
               shown(step_key));
}

void SimStatistics::send_statistics(std::string_view category, std::string_view action,
                                    std::string_view text, std::string_view label, double number) {
  ++stage_calls_;
  journal_.add("statistics.send_statistics " + shown(category) + " " + shown(action) + " " +
               shown(text) + " " + shown(label) + " " + script::number_to_text(number));
}

void SimStatistics::send_statistics_lunch_event(std::string_view milestone) {
  ++stage_calls_;
  journal_.add("statistics.send_statistics_lunch_event " + shown(milestone));
}

}  // namespace moravale::sim
