#include "sim/scripting.h"

#include "host/script/error.h"

namespace moravale::sim {

const std::string* SimBundle::find(std::string_view file_name) const {
  auto it = files_.find(file_name);
  return it == files_.end() ? nullptr : &it->second;
}

void SimScriptingServer::install_modules(const script::ModuleTable& modules,
                                         script::EnvRef globals) {
  modules_ = &modules;
  globals_ = std::move(globals);
  if (on_install_) on_install_(modules);
}

const script::ModuleFn* SimScriptingServer::find_module(std::string_view name) const {
  if (modules_ != nullptr) {
    if (const script::ModuleFn* fn = modules_->find(name)) return fn;
  }
  return bundle_modules_.find(name);
}

const script::ModuleFn* SimScriptingServer::find_dialog_module(std::string_view file_name) const {
  const std::string* data = bundle_.find(file_name);
  if (data == nullptr || *data == kBrokenModule) return nullptr;
  return find_module(*data);
}

bool SimScriptingServer::load_stream(std::string_view file_name, std::string_view data,
                                     script::Env& env) {
  journal_.add("load_stream " + std::string(file_name));
  if (data == kBrokenModule) return false;
  const script::ModuleFn* fn = find_module(data);
  if (fn == nullptr) return false;
  script::ModuleLoad load{env};
  (*fn)(load);
  return true;
}

script::Value SimScriptingServer::request_module(std::string_view name) {
  if (auto it = requested_.find(name); it != requested_.end()) return it->second;
  journal_.add("request_module " + std::string(name));
  const std::string file = script::module_file_name(name);
  const std::string* data = bundle_.find(file);
  if (data == nullptr) throw script::ScriptError("failed opening script " + file);
  const script::ModuleFn* fn = *data == kBrokenModule ? nullptr : find_module(*data);
  if (fn == nullptr || !globals_) throw script::ScriptError("failed loading script " + file);
  script::ModuleLoad load{*globals_};
  script::Value value = (*fn)(load);
  requested_.insert_or_assign(std::string(name), value);
  return value;
}

void SimScriptingServer::start_thread(script::Task<> task) {
  journal_.add("start_thread");
  // Threads started during a pass wait for the next one; they are kept apart
  // so that the list being resumed never moves.
  started_.emplace_back(std::move(task));
}

void SimScriptingServer::resume_threads(double now_seconds) {
  for (auto& t : started_) threads_.push_back(std::move(t));
  started_.clear();
  for (auto& thread : threads_) {
    try {
      thread.resume(now_seconds);
    } catch (const std::exception& e) {
      journal_.add(std::string("errlog thread error: ") + e.what());
    }
  }
  std::erase_if(threads_, [](const script::Thread& t) { return t.done(); });
}

}  // namespace moravale::sim
