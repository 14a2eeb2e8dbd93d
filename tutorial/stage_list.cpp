#include "tutorial/stage_list.h"

#include <algorithm>
#include <array>

namespace moravale::tutorial {
namespace {

using S = StartCheck;
using K = SkipCheck;

constexpr std::string_view kBackHomeTypes[] = {"garrow"};
constexpr GameNpcTypes kBackHomeNpc{false, kBackHomeTypes};
constexpr GameNpcTypes kEveryNpc{true, {}};

constexpr S kQuest = S::is_self_quest_started;
constexpr K kMain = K::is_self_main_tutrial_quest_completed;
constexpr K kDone = K::is_self_quest_completed;

constexpr std::array<StageRecord, 26> kGameStages{{
    {"mora_tutorial_new_stage_1", 10001, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_restore_storerooms", std::nullopt, "silo", true,
     S::is_mora_build_restore_started, K::is_mora_build_restore_completed},
    {"mora_tutorial_new_stage_2", 11002, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_3", 11003, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_5", 11005, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_14", 11014, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_15", 11015, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_10", 11010, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_restore_tent", 11021, "barn", true, S::is_build_restore_tent_started,
     K::is_mora_build_restore_completed},
    {"mora_tutorial_new_stage_6", 11006, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_4", 11004, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_7", 11007, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_8", 11008, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_9", 11009, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_13", 11013, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_11", 11011, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_12", 11012, "", true, kQuest, kMain},
    {"mora_tutorial_new_stage_65", 10065, "", true, kQuest, kDone},
    {"mora_tutorial_new_stage_18", 11018, "", true, kQuest, kDone},
    {"mora_tutorial_new_stage_20", 11020, "", true, kQuest, kDone},
    {"mora_tutorial_new_stage_16", 10016, "", true, kQuest, kDone},
    {"mora_tutorial_new_stage_17", 10017, "", false, kQuest, kDone, &kBackHomeNpc},
    {"mora_tutorial_new_stage_19", 10019, "", true, kQuest, kDone, &kEveryNpc},
    {"mora_tutorial_new_cluster_stage_1", 10100, "", true, S::is_self_quest_started_and_no_dialogs,
     kDone},
    {"mora_tutorial_new_cluster_stage_2", 10101, "", true, S::is_self_quest_started_and_no_dialogs,
     kDone},
    {"mora_tutorial_new_boatman", 10200, "", true, kQuest, kDone},
}};

}  // namespace

bool GameNpcTypes::contains(std::string_view type) const {
  return all || std::find(types.begin(), types.end(), type) != types.end();
}

std::span<const StageRecord> game_stages() { return kGameStages; }

std::string localised_text_key(std::string_view key, std::string_view prefix) {
  std::string out = "*";
  out.reserve(key.size() + prefix.size() + 2);
  for (char c : key) {
    if (c == '*') {
      out += prefix;
      out += '_';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace moravale::tutorial
