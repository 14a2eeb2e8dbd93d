/*
 * Drives the layer's preload tasks from the host's side, strictly one after another. Each
 * operation is either a question answered at once or a task that is made, started and then
 * processed once per tick until it is done or runs out of ticks. After each call the task's
 * progress goes to the journal and, if the loading screen is open, to its dialog. A missing
 * factory, a missing task or a refused start ends only that operation, and the next one still
 * runs.
 */
#include "sim/runtime/loading_runner.h"

#include <algorithm>
#include <memory>

#include "core/layer.h"
#include "core/services/loading.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

// The scenario parser accepts exactly these names. A new one that makes a task also needs a branch
// in make(), whose last return takes whatever it did not compare.
constexpr std::string_view kOps[] = {
    "create_preloader_for_list",      "create_preloader_essential_models",
    "create_ranch_bundle_task",       "create_initial_preloader_task",
    "create_user_field_loading_task", "create_room_bundle_task",
    "room_need_load_bundle",
};

// Text and key are added only when the task has set them, so the journal tells an unset text from
// an empty one.
std::string progress_text(const services::LoadingProgress& p) {
  std::string out = " progress=" + script::number_to_text(p.progress);
  if (p.progress_text) out += " text=\"" + *p.progress_text + "\"";
  if (p.progress_text_key) out += " key=" + *p.progress_text_key;
  return out;
}

// What the host shows on the loading screen after each call of a task.
void show(SimLayer& sim, const services::LoadingProgress& p) {
  // Looked up afresh on each call, because the dialog can open or close between ticks; one that is
  // closing gets no more updates.
  std::shared_ptr<SimDialog> splash = sim.host().ui().find_dialog("splash_screen");
  if (!splash || splash->destroyed() || splash->closing()) return;
  splash->init_prop("progress", script::Value(p.progress));
  script::Env& env = splash->scripting_object();
  sim.host().ui().dispatch([&] {
    // A key wins over a text, but an empty key counts as none: key "" with text "Loading" shows
    // the text.
    if (p.progress_text_key && !p.progress_text_key->empty()) {
      env.call_with("set_progress_text_key", *p.progress_text_key);
    } else if (p.progress_text) {
      env.call_with("set_progress_text", *p.progress_text);
    }
  });
}

std::unique_ptr<services::LoadingTask> make(services::PreloadFactory& f, const LoadingOp& op) {
  if (op.op == "create_preloader_for_list") return f.create_preloader_for_list(op.names);
  if (op.op == "create_preloader_essential_models") return f.create_preloader_essential_models();
  if (op.op == "create_ranch_bundle_task") return f.create_ranch_bundle_task();
  if (op.op == "create_initial_preloader_task") return f.create_initial_preloader_task();
  if (op.op == "create_user_field_loading_task") return f.create_user_field_loading_task();
  return f.create_room_bundle_task(op.room_id);
}

}  // namespace

bool is_loading_op(std::string_view op) {
  return std::find(std::begin(kOps), std::end(kOps), op) != std::end(kOps);
}

void run_loading(SimLayer& sim, const std::vector<LoadingOp>& ops, int max_ticks) {
  Journal& journal = sim.journal();
  const std::shared_ptr<services::PreloadFactory> factory = sim.layer().game().preload_factory;
  for (const LoadingOp& op : ops) {
    // Only the two operations that use a room carry its number in the journal name.
    const std::string name =
        op.op + (op.op.ends_with("room_bundle_task") || op.op == "room_need_load_bundle"
                     ? " " + script::number_to_text(op.room_id)
                     : std::string());
    if (!factory) {
      journal.add("loading " + name + " -> no preload_factory");
      continue;
    }
    if (op.op == "room_need_load_bundle") {
      journal.add("loading " + name + " -> " +
                  (factory->room_need_load_bundle(op.room_id) ? "true" : "false"));
      continue;
    }
    journal.add("loading " + name);
    std::unique_ptr<services::LoadingTask> task = make(*factory, op);
    if (!task) {
      journal.add("loading " + name + " -> nothing");
      continue;
    }
    const bool started = task->start();
    journal.add("loading " + name + " start -> " + (started ? "true" : "false"));
    if (!started) continue;
    // The limit is tested after processing, so a task gets up to max_ticks + 1 calls: with
    // max_ticks 0 it is processed once and then given up.
    for (int ticks = 0;; ++ticks) {
      const bool done = task->process();
      journal.add("loading " + name + " process -> " + (done ? "true" : "false") +
                  progress_text(task->native));
      // Comes before the test for done, so the final progress reaches the screen too.
      show(sim, task->native);
      if (done) break;
      if (ticks >= max_ticks) {
        journal.add("loading " + name + " gave up");
        break;
      }
      sim.host().begin_tick();
    }
  }
}

}  // namespace moravale::sim
