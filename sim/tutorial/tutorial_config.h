// What the simulated host holds for the tutorial: the server quests by id,
// the host's switches the processor reads, and test stages put under stage
// names of the game's list.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/script/value.h"

namespace moravale::sim {

struct TutorialQuestDecl {
  bool started = false;
  bool active = false;
  bool completed = false;
  // What the quest's `check_requires` answers.
  bool requires_met = true;
  // `total_progress`; nothing for a quest without progress.
  std::optional<double> total_progress;
  // Quest events that advance the progress, by name: progress per count.
  std::map<std::string, double> progress_events;
  // The progress at which the quest completes by itself (active false,
  // completed true); nothing: never by progress.
  std::optional<double> goal;
  // The quest the server makes active (and started) when this one
  // completes by its goal: the server's quest chain.
  std::optional<double> next;
};

// One operation of a test stage: its name and its argument.
struct StageOpDecl {
  std::string op;
  script::Value arg;
};

// A test stage under a stage name: its texts and the operations it runs on
// `ctx`, in order.
struct StageDecl {
  std::optional<script::Value> texts_prefix;
  std::optional<script::Value> texts;
  std::vector<StageOpDecl> steps;
};

struct TutorialConfig {
  std::map<double, TutorialQuestDecl> quests;
  // Whether `force_complete` completes the quest at once (else the host
  // ignores it, as a server that has not answered yet).
  bool force_complete_completes = true;
  bool intro_movie_playing = false;
  bool progress_window_visible = false;
  // Ticks (from the first question on) until the camera's saved settings
  // are restored.
  int scroll_zoom_restored_after = 0;
  bool skip_npc_in_tutorial = false;
  bool shortened_tutor = false;
  // `game.native.neighborhood_available`; only the neighbourhood's start
  // condition reads it, which no record of the game's list names, so tests
  // set it and scenarios have no key for it.
  bool neighborhood_available = false;
  // Test stages by stage module name.
  std::map<std::string, StageDecl> stages;
};

}  // namespace moravale::sim
