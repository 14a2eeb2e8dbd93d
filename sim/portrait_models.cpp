/*
 * Plays each portrait's start animation once, driven by the host's ticks. Portraits are held
 * weakly; advance first drops the dead ones, then starts, counts down or ends each remaining
 * animation, and an end runs the portrait's callback through the UI.
 */
#include "sim/portrait_models.h"

#include <algorithm>

#include "sim/journal.h"
#include "sim/ui.h"

namespace moravale::sim {

void SimPortraitModels::add(const std::shared_ptr<SimWidget>& widget) {
  if (widget) portraits_.push_back(Portrait{widget, {}, 0});
}

void SimPortraitModels::advance(double tick_ms, double animation_ms) {
  std::erase_if(portraits_, [](const Portrait& p) {
    const auto w = p.widget.lock();
    return !w || w->destroyed();
  });
  // By index: a callback may make or destroy portraits.
  for (std::size_t i = 0; i < portraits_.size(); ++i) {
    const auto widget = portraits_[i].widget.lock();
    if (!widget || widget->destroyed()) continue;
    if (portraits_[i].playing.empty()) {
      const auto name = widget->get("start_animation").as_string();
      if (!name || name->empty()) continue;
      portraits_[i].playing = std::string(*name);
      portraits_[i].left_ms = animation_ms;
      journal_.add("portrait " + widget->tag_text() + " plays " + portraits_[i].playing + " once");
      // The starting tick is not counted: with 100 ms to play and ticks of 40 ms, the animation
      // ends on the third tick after this one.
      continue;
    }
    portraits_[i].left_ms -= tick_ms;
    if (portraits_[i].left_ms > 0) continue;
    const std::string done = std::move(portraits_[i].playing);
    // Cleared before the callback, so an animation the callback sets starts on the next advance.
    portraits_[i].playing.clear();
    // Played: a new start animation must be set to play again.
    widget->init_prop("start_animation", script::Value());
    journal_.add("portrait " + widget->tag_text() + ": " + done + " done");
    if (const script::Function callback = widget->get("start_animation_callback").as_function()) {
      ui_.dispatch([&] { callback(); });
    }
  }
}

}  // namespace moravale::sim
