// The loading tasks (`preload_factory` of `game`): while the game loads, and
// when the player moves between farms and rooms, the host shows the loading
// screen and runs the tasks the factory makes one after another. It calls a
// task's `start` once and, when that answered true, `process` until it
// answers true, reading `native` after each call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace moravale::services {

// The progress record the host reads after each call (`native`).
struct LoadingProgress {
  double progress = 0.0;  // 0 to 1
  std::optional<std::string> progress_text;
  // A string key whose localised text the loading screen shows.
  std::optional<std::string> progress_text_key;
};

class LoadingTask {
 public:
  virtual ~LoadingTask() = default;
  // Prepares the task; true when it has work to do. A task whose `start`
  // answered false is not run.
  virtual bool start() = 0;
  // One slice of the work; true when the task is finished.
  virtual bool process() = 0;

  LoadingProgress native;
};

class PreloadFactory {
 public:
  virtual ~PreloadFactory() = default;
  // Preloads the named resources, at most 10 per `process` call.
  virtual std::unique_ptr<LoadingTask> create_preloader_for_list(
      std::vector<std::string> names) = 0;
  // The essential 3D models; once one such task has started, every later
  // one refuses to start.
  virtual std::unique_ptr<LoadingTask> create_preloader_essential_models() = 0;
  // Downloads and unpacks the ranch bundle when it is configured and absent.
  virtual std::unique_ptr<LoadingTask> create_ranch_bundle_task() = 0;
  // Starts the host's initial preload, when the host has a preloader.
  virtual std::unique_ptr<LoadingTask> create_initial_preloader_task() = 0;
  // Waits until the farm on screen is the player's own.
  virtual std::unique_ptr<LoadingTask> create_user_field_loading_task() = 0;
  // True only for room 1 while the ranch bundle is configured and its
  // downloaded file is not in the documents folder.
  virtual bool room_need_load_bundle(double room_id) = 0;
  // The ranch bundle task for room 1; null for any other room.
  virtual std::unique_ptr<LoadingTask> create_room_bundle_task(double room_id) = 0;
};

}  // namespace moravale::services
