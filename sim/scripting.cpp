#include "sim/scripting.h"

#include <algorithm>
#include <iterator>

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

void SimScriptingServer::uninstall_modules() {
  layer_gone_ = true;
  modules_ = nullptr;
  globals_.reset();
  requested_.clear();
}

const script::ModuleFn* SimScriptingServer::find_module(std::string_view name) const {
  // The host's own modules first: a scenario's test stage replaces the
  // layer's stage of that name.
  if (const script::ModuleFn* fn = bundle_modules_.find(name)) return fn;
  if (modules_ != nullptr) return modules_->find(name);
  return nullptr;
}

const script::ModuleFn* SimScriptingServer::find_dialog_module(std::string_view file_name) const {
  const std::string* data = bundle_.find(file_name);
  if (data == nullptr || *data == kBrokenModule) return nullptr;
  return find_module(*data);
}

bool SimScriptingServer::load_stream(std::string_view file_name, std::string_view data,
                                     script::Env& env) {
  journal_.add_parts("load_stream ", file_name);
  if (data == kBrokenModule) return false;
  const script::ModuleFn* fn = find_module(data);
  if (fn == nullptr) return false;
  script::ModuleLoad load{env};
  (*fn)(load);
  return true;
}

script::Value SimScriptingServer::request_module(std::string_view name) {
  if (auto it = requested_.find(name); it != requested_.end()) return it->second;
  journal_.add_parts("request_module ", name);
  // The file name serves only until the module runs, which may request
  // others: one buffer serves every request.
  std::string& file = file_name_;
  file.assign(name);
  file += script::kScriptExtension;
  const std::string* data = bundle_.find(file);
  if (data == nullptr) throw script::ScriptError("failed opening script " + file);
  const script::ModuleFn* fn = *data == kBrokenModule ? nullptr : find_module(*data);
  if (fn == nullptr || !globals_) throw script::ScriptError("failed loading script " + file);
  script::ModuleLoad load{*globals_};
  script::Value value = (*fn)(load);
  requested_.insert_or_assign(std::string(name), value);
  return value;
}

script::ThreadHandle SimScriptingServer::start_thread(script::Task<> task) {
  journal_.add("start_thread");
  script::ThreadHandle handle(std::move(task));
  // Threads started during a pass wait for the next one; they are kept apart
  // so that the list being resumed never moves.
  started_.push_back({next_order_++, handle.host_ref()});
  return handle;
}

bool SimScriptingServer::wakes_later(const Sleeping& a, const Sleeping& b) {
  if (a.wake_at != b.wake_at) return a.wake_at > b.wake_at;
  return a.order > b.order;
}

void SimScriptingServer::resume_threads(double now_seconds) {
  // The sleepers that are due join the ticking threads in start order.
  woken_.clear();
  while (!sleeping_.empty() && sleeping_.front().wake_at <= now_seconds) {
    std::pop_heap(sleeping_.begin(), sleeping_.end(), wakes_later);
    woken_.push_back({sleeping_.back().order, std::move(sleeping_.back().thread)});
    sleeping_.pop_back();
  }
  if (!woken_.empty()) {
    const auto by_order = [](const Running& a, const Running& b) { return a.order < b.order; };
    std::sort(woken_.begin(), woken_.end(), by_order);
    merged_.clear();
    std::merge(std::make_move_iterator(ticking_.begin()), std::make_move_iterator(ticking_.end()),
               std::make_move_iterator(woken_.begin()), std::make_move_iterator(woken_.end()),
               std::back_inserter(merged_), by_order);
    std::swap(ticking_, merged_);
  }
  for (Running& r : started_) ticking_.push_back(std::move(r));
  started_.clear();

  // One pass, in start order: each thread is resumed and sorted out with one
  // look at it. Those that go on waiting a tick close up in order; those that
  // now wait seconds go to sleep. Threads started meanwhile wait in
  // `started_`, so the list being walked never moves: its start and size are
  // read once.
  Running* const ticking = ticking_.data();
  const std::size_t count = ticking_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Running& r = ticking[i];
    double wake_at = 0;
    script::ThreadRef::Next next = script::ThreadRef::Next::gone;
    try {
      next = r.thread.resume_and_next(now_seconds, wake_at);
    } catch (const std::exception& e) {
      journal_.add(std::string("errlog thread error: ") + e.what());
    }
    if (next == script::ThreadRef::Next::gone) continue;
    if (next == script::ThreadRef::Next::seconds) {
      sleeping_.push_back({wake_at, r.order, std::move(r.thread)});
      std::push_heap(sleeping_.begin(), sleeping_.end(), wakes_later);
      continue;
    }
    if (kept != i) ticking[kept] = std::move(r);
    ++kept;
  }
  ticking_.erase(ticking_.begin() + static_cast<std::ptrdiff_t>(kept), ticking_.end());
}

}  // namespace moravale::sim
