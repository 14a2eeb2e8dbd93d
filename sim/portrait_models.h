// The simulated host's portrait model widgets (`kel_proxy_model_widget`).
// A portrait given a `start_animation` plays that animation once: it is
// journaled as "portrait <tag> plays <name> once", ends after the
// configured time ("portrait <tag>: <name> done"), and then the portrait
// runs its `start_animation_callback` and shows its `animation` again. A
// portrait destroyed while it plays ends nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace moravale::sim {

class Journal;
class SimUi;
class SimWidget;

class SimPortraitModels {
 public:
  SimPortraitModels(Journal& journal, SimUi& ui) : journal_(journal), ui_(ui) {}

  // A portrait widget the layer made.
  void add(const std::shared_ptr<SimWidget>& widget);
  // One host tick of `tick_ms`; a start animation plays `animation_ms`.
  void advance(double tick_ms, double animation_ms);
  bool empty() const { return portraits_.empty(); }

 private:
  struct Portrait {
    std::weak_ptr<SimWidget> widget;
    std::string playing;
    double left_ms = 0;
  };
  Journal& journal_;
  SimUi& ui_;
  std::vector<Portrait> portraits_;
};

}  // namespace moravale::sim
