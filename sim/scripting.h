// The simulated script runtime: runs the layer's compiled-in modules by name
// from the bundle, keeps module request values, and resumes threads.
#pragma once

#include <cstdint>
#include <functional>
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
  // Runs the modules of `bundle`: the layer's, once installed, then
  // `bundle_modules`, the host's own. `on_install` is called when the layer
  // installs its modules, before they are used.
  SimScriptingServer(Journal& journal, SimBundle& bundle, script::ModuleTable bundle_modules,
                     std::function<void(const script::ModuleTable&)> on_install)
      : journal_(journal),
        bundle_(bundle),
        bundle_modules_(std::move(bundle_modules)),
        on_install_(std::move(on_install)) {}

  void install_modules(const script::ModuleTable& modules, script::EnvRef globals) override;
  void uninstall_modules() override;
  bool load_stream(std::string_view file_name, std::string_view data, script::Env& env) override;
  script::Value request_module(std::string_view name) override;
  script::ThreadHandle start_thread(script::Task<> task) override;

  // Modules of the bundle that the layer does not build (the host's own).
  script::ModuleTable& bundle_modules() { return bundle_modules_; }

  // The dialog module held by a bundle file; null when the bundle lacks the
  // file or its module does not load.
  const script::ModuleFn* find_dialog_module(std::string_view file_name) const;
  const script::EnvRef& globals() const { return globals_; }
  // True once the layer has gone: the host must call nothing of it.
  bool layer_gone() const { return layer_gone_; }

  // Resumes, in the order they were started, the threads started before
  // this call that want a resume at `now_seconds`: those waiting a tick and
  // those whose wait in seconds is over. A thread that raises is logged and
  // dropped.
  void resume_threads(double now_seconds);
  // True when `resume_threads(now_seconds)` would resume some thread.
  bool threads_due(double now_seconds) const {
    return !ticking_.empty() || !started_.empty() ||
           (!sleeping_.empty() && sleeping_.front().wake_at <= now_seconds);
  }
  bool has_threads() const { return !ticking_.empty() || !sleeping_.empty() || !started_.empty(); }
  std::size_t thread_count() const { return ticking_.size() + sleeping_.size() + started_.size(); }

 private:
  // A thread and its place in the start order.
  struct Running {
    std::uint64_t order;
    script::ThreadRef thread;
  };
  // A thread waiting seconds, until `wake_at`.
  struct Sleeping {
    double wake_at;
    std::uint64_t order;
    script::ThreadRef thread;
  };
  // Orders `sleeping_` as a heap whose front wakes first (the first started
  // among equal times).
  static bool wakes_later(const Sleeping& a, const Sleeping& b);
  const script::ModuleFn* find_module(std::string_view name) const;

  Journal& journal_;
  SimBundle& bundle_;
  const script::ModuleTable* modules_ = nullptr;
  script::ModuleTable bundle_modules_;
  std::string file_name_;
  script::EnvRef globals_;
  std::map<std::string, script::Value, std::less<>> requested_;
  // Threads that want every resume, in start order; those waiting seconds
  // sit in `sleeping_` and cost nothing until they wake. `woken_` and
  // `merged_` are kept for their storage.
  std::vector<Running> ticking_;
  std::vector<Sleeping> sleeping_;
  std::vector<Running> woken_;
  std::vector<Running> merged_;
  std::vector<Running> started_;
  std::uint64_t next_order_ = 0;
  std::function<void(const script::ModuleTable&)> on_install_;
  bool layer_gone_ = false;
};

}  // namespace moravale::sim
