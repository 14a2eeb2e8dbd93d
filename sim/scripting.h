// The simulated script runtime: runs the layer's compiled-in modules by name
// from the bundle, keeps module request values, and resumes threads.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/script/task.h"
#include "host/scripting_server.h"
#include "sim/journal.h"

namespace moravale::sim {

// The resource bundle: file names and their contents. A module file's
// content names the module it holds; a broken file's content fails to load.
class SimBundle {
 public:
  void add(std::string file_name, std::string content) {
    files_.insert_or_assign(std::move(file_name), std::move(content));
  }
  void remove(const std::string& file_name) { files_.erase(file_name); }
  const std::string* find(std::string_view file_name) const;
  bool contains(std::string_view file_name) const { return find(file_name) != nullptr; }

 private:
  std::map<std::string, std::string, std::less<>> files_;
};

inline constexpr std::string_view kBrokenModule = "\x01broken";

class SimScriptingServer final : public host::ScriptingServer {
 public:
  SimScriptingServer(Journal& journal, SimBundle& bundle) : journal_(journal), bundle_(bundle) {}

  void install_modules(const script::ModuleTable& modules, script::EnvRef globals) override;
  bool load_stream(std::string_view file_name, std::string_view data, script::Env& env) override;
  script::Value request_module(std::string_view name) override;
  void start_thread(script::Task<> task) override;

  // Modules of the bundle that the layer does not build (the host's own).
  script::ModuleTable& bundle_modules() { return bundle_modules_; }
  // Called when the layer installs its modules, before they are used.
  void on_install(std::function<void(const script::ModuleTable&)> fn) { on_install_ = std::move(fn); }

  // The dialog module held by a bundle file; null when the bundle lacks the
  // file or its module does not load.
  const script::ModuleFn* find_dialog_module(std::string_view file_name) const;
  const script::EnvRef& globals() const { return globals_; }

  // Resumes every thread started before this call; a thread that raises is
  // logged and dropped.
  void resume_threads(double now_seconds);
  std::size_t thread_count() const { return threads_.size() + started_.size(); }

 private:
  const script::ModuleFn* find_module(std::string_view name) const;

  Journal& journal_;
  SimBundle& bundle_;
  const script::ModuleTable* modules_ = nullptr;
  script::ModuleTable bundle_modules_;
  script::EnvRef globals_;
  std::map<std::string, script::Value, std::less<>> requested_;
  std::vector<script::Thread> threads_;
  std::vector<script::Thread> started_;
  std::function<void(const script::ModuleTable&)> on_install_;
};

}  // namespace moravale::sim
