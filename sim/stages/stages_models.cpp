/*
 * Journals what models are told to play and ends their one-shot animations after a number of
 * ticks. A model hands such an animation to the clock, which counts it down and calls back into
 * the model, where the end callback is dispatched through the UI.
 */
#include "sim/stages/stages_models.h"

#include <algorithm>
#include <utility>

#include "sim/field_objects.h"
#include "sim/ui.h"

namespace moravale::sim {

void SimModel::set_animation(std::string_view name, bool loop) {
  journal_.add(label_ + ".set_animation " + std::string(name) + (loop ? " loop" : " once"));
  playing_ = name;
  // Drops the previous animation's callback, so on_animation_end() has to be called after
  // set_animation().
  on_end_ = script::Function();
  if (!loop && clock_ != nullptr) clock_->start(shared_from_this(), name);
}

void SimModel::append_animation(std::string_view name, bool loop) {
  journal_.add(label_ + ".append_animation " + std::string(name) + (loop ? " loop" : " once"));
}

void SimModel::on_animation_end(script::Function callback) { on_end_ = std::move(callback); }

void SimModel::end_animation(std::string_view name, SimUi& ui) {
  // An animation replaced before its time was up ends without a journal line or callback.
  if (playing_ != name) return;
  journal_.add(label_ + ".animation_end " + std::string(name));
  // Taken out before it runs, so it runs once and may itself register a new one.
  const script::Function fn = std::exchange(on_end_, script::Function());
  if (fn) ui.dispatch([&] { fn(); });
}

void SimInteractiveObject::play_sound(std::string_view name) {
  journal_.add(label_ + ".play_sound " + std::string(name));
}

void SimModelClock::start(const std::shared_ptr<SimModel>& model, std::string_view name) {
  const auto it = config_.animation_ticks.find(name);
  const int ticks =
      it == config_.animation_ticks.end() ? config_.animation_default_ticks : it->second;
  running_.push_back(Running{model, std::string(name), std::max(ticks, 0)});
}

void SimModelClock::advance() {
  if (running_.empty()) return;
  // Callbacks may start further animations: they go to the end and wait
  // for the next tick.
  const std::size_t n = running_.size();
  std::vector<Running> ended;
  for (std::size_t i = 0; i < n; ++i) {
    // Lengths 0 and 1 both end on the next tick, 2 on the one after.
    if (--running_[i].ticks_left <= 0) ended.push_back(running_[i]);
  }
  std::erase_if(running_, [](const Running& r) { return r.ticks_left <= 0; });
  for (const Running& r : ended) {
    if (auto model = r.model.lock()) model->end_animation(r.name, ui_);
  }
}

}  // namespace moravale::sim
