// The preloader task factory `preload_factory` of `game` (module
// `tolv_preloader`, loaded at start-up). While the game loads, and when the
// player moves between farms and rooms, the host shows the loading screen
// and runs loading tasks one after another: it calls `start` once and, when
// that answered true, `process` until it answers true, reading `native`
// after each call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/loading.h"
#include "host/script/module_table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

using LoadingProgress = services::LoadingProgress;
using LoadingTask = services::LoadingTask;

// Preloads named resources, at most 10 per `process` call: a model with
// `preload_model`, any other managed resource by touching it; a name the
// resource manager lacks is skipped. The progress is the share of entries
// handled before the current one, so it never reaches 1 inside the task.
class ListPreloadTask final : public LoadingTask {
 public:
  ListPreloadTask(core::Layer& layer, std::vector<std::string> names);
  bool start() override;
  bool process() override;

  static constexpr int kEntriesPerCall = 10;

 private:
  core::Layer& layer_;
  std::vector<std::string> names_;
  std::size_t pos_ = 1;  // the next entry, from 1
  std::size_t count_ = 0;
  std::string text_;  // the localised progress text before the percentage
};

// The two marks that every essential-models task shares, for the life of
// the layer.
struct EssentialModelsMarks {
  bool started = false;  // a task has started
  bool loaded = false;   // a task has finished
};

class PreloadFactory final : public script::Object, public services::PreloadFactory {
 public:
  explicit PreloadFactory(core::Layer& layer)
      : layer_(layer), essential_(std::make_shared<EssentialModelsMarks>()) {}
  std::string_view class_name() const override { return "tolv_preloader"; }

  std::unique_ptr<LoadingTask> create_preloader_for_list(std::vector<std::string> names) override;
  // The essential 3D models, read from the data module `essential_models`
  // in a sandbox. Only one essential-models task ever runs to its end: once
  // one has started, the others refuse to start. Also defines the global
  // `on_end`, which clears the "started" mark.
  std::unique_ptr<LoadingTask> create_preloader_essential_models() override;
  // Downloads and unpacks the ranch bundle when it is configured and not
  // present; waits until the host reports the downloads completed.
  std::unique_ptr<LoadingTask> create_ranch_bundle_task() override;
  // Starts the host's initial preload, when the host has a preloader.
  std::unique_ptr<LoadingTask> create_initial_preloader_task() override;
  // Waits until the farm on screen is the player's own.
  std::unique_ptr<LoadingTask> create_user_field_loading_task() override;
  // True only for room 1 while the ranch bundle is configured and its
  // downloaded file is not in the documents folder.
  bool room_need_load_bundle(double room_id) override;
  // The ranch bundle task for room 1; null for any other room.
  std::unique_ptr<LoadingTask> create_room_bundle_task(double room_id) override;

  // Clears the "started" mark of the essential models (the global `on_end`).
  void on_end() { essential_->started = false; }
  const EssentialModelsMarks& essential_models_marks() const { return *essential_; }

 private:
  core::Layer& layer_;
  std::shared_ptr<EssentialModelsMarks> essential_;
};

// Registers the module `tolv_preloader`, which sets `preload_factory` of
// `game`.
void register_preloader(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
