// The game's tutorial: the ordered list of stage records, the start and skip
// conditions a record names, and the rule that localises a stage's texts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace moravale::tutorial {

// When a stage can start (`check_start` of the record).
enum class StartCheck : std::uint8_t {
  is_self_quest_started,
  is_mora_build_restore_started,
  is_build_restore_tent_started,
  is_self_quest_started_and_no_dialogs,
  // No record of the game's list names it.
  can_start_neighborhood_tutorial,
};

// When a stage counts as finished (`check_skip` of the record).
enum class SkipCheck : std::uint8_t {
  is_self_main_tutrial_quest_completed,
  is_mora_build_restore_completed,
  is_self_quest_completed,
};

// The visitor types of the game that may come while a stage runs: every
// type, or the listed ones.
struct GameNpcTypes {
  bool all = false;
  std::span<const std::string_view> types;

  bool contains(std::string_view type) const;
};

struct StageRecord {
  // The stage script's module; its bundle file is the module name with the
  // script extension.
  std::string_view script;
  std::optional<double> quest_id;
  // For the restore stages: the building to restore; its build site is the
  // type name followed by "_buildsite".
  std::string_view house;
  // Whether a field reset may reset the processor while this stage runs.
  bool can_reset = true;
  StartCheck check_start = StartCheck::is_self_quest_started;
  SkipCheck check_skip = SkipCheck::is_self_quest_completed;
  // None: no visitor of the game may come while the stage runs.
  const GameNpcTypes* use_game_npc_types = nullptr;
};

// The final quest of the main tutorial.
inline constexpr double kMainTutorialQuest = 10065;
// Stage starts of this quest leave the shown-tutorial preference alone.
inline constexpr double kNoShownFlagQuest = 10080;

// The game's 26 stage records, in the order of selection.
std::span<const StageRecord> game_stages();

// The key a stage text is looked up under: every "*" of `key` becomes
// `prefix` + "_", and one "*" goes in front ("*welcome" with prefix "p"
// gives "*p_welcome"; "name" gives "*name").
std::string localised_text_key(std::string_view key, std::string_view prefix);

}  // namespace moravale::tutorial
