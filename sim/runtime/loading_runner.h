// The host's side of loading: it runs the layer's loading tasks one after
// another behind the loading screen. For each task it calls `start` once
// and, when that answered true, `process` once per tick until it answers
// true, reading the task's progress after each call; while the loading
// screen ("splash_screen") is open it sets the dialog's `progress` and
// forwards the task's text (`set_progress_text_key` for a key, else
// `set_progress_text`). Between two `process` calls one host tick passes
// (timers, downloads, animations; no game logic).
#pragma once

#include <string>
#include <vector>

namespace moravale::sim {

class SimLayer;

// One operation of the task factory `game.preload_factory`: a task to run
// ("create_preloader_for_list" with `names`, "create_room_bundle_task" with
// `room_id`, or one of the others), or the question
// "room_need_load_bundle" with `room_id`.
struct LoadingOp {
  std::string op;
  std::vector<std::string> names;
  double room_id = 0;
};

// The operations the host knows, for the scenario parser.
bool is_loading_op(std::string_view op);

// Runs the operations in order. Journals "loading <op>", "loading <op>
// start -> true|false" (or "-> nothing" when the factory made no task),
// "loading <op> process -> false progress=0.5 ..." per call, and gives up
// on a task after `max_ticks` ticks ("loading <op> gave up").
void run_loading(SimLayer& sim, const std::vector<LoadingOp>& ops, int max_ticks = 10000);

}  // namespace moravale::sim
