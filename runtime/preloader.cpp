/*
 * Supplies the loading tasks of the start-up and of the ranch, and the factory that creates them.
 * A task is begun with start(), which answers false when it has nothing to do, and is then driven
 * by repeated process() calls until one answers true. Progress goes out through the task's
 * `native` record. Tasks for the essential models share one set of marks with the factory, so a
 * second task does not repeat the work of the first.
 */
#include "runtime/preloader.h"

#include <utility>

#include "core/layer.h"
#include "host/script/env.h"

namespace moravale::runtime {
namespace {

constexpr std::string_view kPreloadingText = "*ProgressStatusPreloadingResources";

// The names of the list `name` of a data module's sandbox; entries that are
// no texts are left out.
void append_names(const script::Env& sandbox, std::string_view name, std::string_view suffix,
                  std::vector<std::string>& out) {
  const script::TableRef list = sandbox.get(name).as_table();
  if (!list) return;
  // Script lists count from 1. With the suffix ".7", an entry "tree" becomes "tree.7".
  for (std::int64_t i = 1; i <= list->length(); ++i) {
    if (auto s = list->get(i).as_string()) out.push_back(std::string(*s) + std::string(suffix));
  }
}

// Wraps a list task with the shared marks, so that the essential models load once even when
// several such tasks are created.
class EssentialModelsTask final : public LoadingTask {
 public:
  EssentialModelsTask(core::Layer& layer, std::vector<std::string> names,
                      std::shared_ptr<EssentialModelsMarks> marks)
      : inner_(layer, std::move(names)), marks_(std::move(marks)) {}

  bool start() override {
    // False both while another task is at work and after one has finished. The global `on_end`
    // clears `started`, which lets an interrupted run begin again; `loaded` stays set.
    if (marks_->loaded || marks_->started) return false;
    marks_->started = true;
    return inner_.start();
  }
  bool process() override {
    const bool done = inner_.process();
    // The inner task reports into its own record, so the fraction is copied to the one that
    // belongs to this task.
    native.progress = inner_.native.progress;
    if (done) marks_->loaded = true;
    return done;
  }

 private:
  ListPreloadTask inner_;
  std::shared_ptr<EssentialModelsMarks> marks_;
};

class RanchBundleTask final : public LoadingTask {
 public:
  explicit RanchBundleTask(core::Layer& layer) : layer_(layer) {}

  bool start() override {
    const std::optional<core::BundleConfig>& bundle = layer_.game().ranch_models_bundle;
    host::Framework& fw = layer_.host().framework();
    // Nothing is queued when no ranch bundle is configured or its file is already there.
    if (!bundle || fw.bundle_exists(bundle->file)) return false;
    fw.add_external_bundle(bundle->url, bundle->file, bundle->type);
    fw.download_external_bundles(true);
    return true;
  }
  bool process() override {
    host::Framework& fw = layer_.host().framework();
    native.progress = fw.download_progress();
    // Unpacking has to wait until the downloads are complete; the call that unpacks is also the
    // one that ends the task.
    if (!fw.is_external_bundles_completed()) return false;
    fw.unpack_loaded_bundles_with_revisions();
    return true;
  }

 private:
  core::Layer& layer_;
};

// Does all its work in start(), so process() is done at once. Without a preloader in the host,
// start() answers false.
class InitialPreloadTask final : public LoadingTask {
 public:
  explicit InitialPreloadTask(core::Layer& layer) : layer_(layer) {}

  bool start() override {
    host::ResourcePreloader* preloader = layer_.host().framework().resource_preloader();
    if (preloader == nullptr) return false;
    preloader->initial_preload();
    return true;
  }
  bool process() override { return true; }

 private:
  core::Layer& layer_;
};

// Does not switch fields itself: it shows a text and waits until the field's owner is the player.
class GoHomeTask final : public LoadingTask {
 public:
  explicit GoHomeTask(core::Layer& layer) : layer_(layer) {}

  bool start() override {
    native.progress_text_key = "*TolvGoHome";
    native.progress_text = "Go home...";
    return true;
  }
  bool process() override {
    host::GameNative& game = layer_.host().native();
    return game.owner_id() == game.user_id();
  }

 private:
  core::Layer& layer_;
};

}  // namespace

ListPreloadTask::ListPreloadTask(core::Layer& layer, std::vector<std::string> names)
    : layer_(layer), names_(std::move(names)) {}

// Must run before process(), which writes through progress_text and needs a string there. It also
// rewinds the position, so a task can be started again from the first entry.
bool ListPreloadTask::start() {
  pos_ = 1;
  count_ = names_.size();
  text_ = layer_.host().framework().strings().load(kPreloadingText, "Preloading resources ");
  native.progress_text = std::string();
  return true;
}

bool ListPreloadTask::process() {
  host::Framework& fw = layer_.host().framework();
  for (int handled = 0; handled < kEntriesPerCall; ++handled) {
    // Checked before the percentage, so an empty list ends here and never divides by zero. When
    // the last entry uses up a call's share, that call still answers false and the next one
    // answers true.
    if (pos_ > count_) return true;
    // The share of entries handled before this one, rounded up to a whole
    // percentage, in integers: 99 of 180 is 55%, where 99.0 / 180 * 100 in
    // floating point is a hair above 55 and rounds up to 56.
    const std::size_t done = pos_ - 1;
    // Three entries show 0%, 34% and 67%: (1 * 100 + 2) / 3 is 34. The text tells what was done
    // before the current entry, so it does not reach 100%.
    const std::size_t percent = (done * 100 + count_ - 1) / count_;
    native.progress_text->assign(text_).append(std::to_string(percent)).append("%");
    native.progress = static_cast<double>(done) / static_cast<double>(count_);

    const std::string& name = names_[pos_ - 1];
    // A name the host does not know is passed over but still counts as handled, so the progress
    // keeps moving.
    if (std::shared_ptr<host::ManagedResource> resource =
            fw.resources_mgr().get_managed_resource(name)) {
      // Models are preloaded through their own manager; a resource of another type is just
      // touched.
      if (resource->type() == host::kel::kel_resource_type::model) {
        fw.models_mgr().preload_model(name, true);
      } else {
        resource->touch();
      }
    }
    ++pos_;
  }
  return false;
}

std::unique_ptr<LoadingTask> PreloadFactory::create_preloader_for_list(
    std::vector<std::string> names) {
  return std::make_unique<ListPreloadTask>(layer_, std::move(names));
}

std::unique_ptr<LoadingTask> PreloadFactory::create_preloader_essential_models() {
  // A sandbox, so that the lists do not enter the global environment.
  script::Env sandbox;
  layer_.load_script("essential_models.lua", sandbox);
  std::vector<std::string> names;
  append_names(sandbox, "essential_models", "", names);
  // Without a textures version the suffix is empty and the names stay as they are listed.
  const std::optional<std::string> version = layer_.host().textures_version();
  append_names(sandbox, "versioned_essential_models", version ? "." + *version : std::string(),
               names);
  append_names(sandbox, "bundle_models", "", names);

  // The function below stays in the global environment, so it holds the marks weakly and does
  // nothing once they have gone.
  std::weak_ptr<EssentialModelsMarks> marks = essential_;
  layer_.globals().set("on_end", script::Value(script::Function([marks](script::Args) {
                         if (auto m = marks.lock()) m->started = false;
                         return script::Value();
                       })));
  return std::make_unique<EssentialModelsTask>(layer_, std::move(names), essential_);
}

std::unique_ptr<LoadingTask> PreloadFactory::create_ranch_bundle_task() {
  return std::make_unique<RanchBundleTask>(layer_);
}

std::unique_ptr<LoadingTask> PreloadFactory::create_initial_preloader_task() {
  return std::make_unique<InitialPreloadTask>(layer_);
}

std::unique_ptr<LoadingTask> PreloadFactory::create_user_field_loading_task() {
  return std::make_unique<GoHomeTask>(layer_);
}

bool PreloadFactory::room_need_load_bundle(double room_id) {
  const std::optional<core::BundleConfig>& bundle = layer_.game().ranch_models_bundle;
  // Room 1 is the ranch, the one room with a bundle of its own here; the answer is true when its
  // zip is configured but not yet on disk.
  if (room_id != 1 || !bundle) return false;
  const std::string path = layer_.host().file_api().get_documents_path(bundle->file, "zip");
  return !layer_.host().framework().check_external_bundle_file_exist(path, bundle->type);
}

std::unique_ptr<LoadingTask> PreloadFactory::create_room_bundle_task(double room_id) {
  // Callers must expect null for other rooms. For the ranch a task is made even if the bundle is
  // present; its start() then answers false.
  if (room_id != 1) return nullptr;
  return create_ranch_bundle_task();
}

void register_preloader(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("tolv_preloader", [&layer](script::ModuleLoad&) {
    // The factory is reached through the registry and not through a global, so the registry must
    // exist before this module loads.
    layer.game().preload_factory = layer.adopt(std::make_shared<PreloadFactory>(layer));
    return script::Value();
  });
}

}  // namespace moravale::runtime
