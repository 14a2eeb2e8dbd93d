// What the whale loading dialog's components share: the globals that the
// dialog module's prologue sets up in the dialog's environment (the reward
// display options, the device image suffix, the barn emulator, the
// animator manager, the vehicle, the after-animation list and the
// departure time). One per dialog; it lives as long as the dialog module.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dialog.h"
#include "host/script/env.h"
#include "whale/locomotive_data.h"
#include "whale/platform_utils.h"
#include "whale/reward_options.h"
#include "whale/whale_logic.h"

namespace moravale::core {
class Layer;
}

namespace moravale::whale {

struct PlatformScope {
  PlatformScope(core::Layer& l, script::Env& e, LocomotiveData& o, std::weak_ptr<Whale> t)
      : layer(l), env(e), offer(o), train(std::move(t)), barn_emulator(l), animator_manager(l, e) {}

  // The host dialog; null once the host has destroyed it.
  std::shared_ptr<host::Dialog> dialog() const {
    return script::object_as<host::Dialog>(env.get("dialog"));
  }
  bool own() const { return is_own_field(layer); }

  core::Layer& layer;
  script::Env& env;
  LocomotiveData& offer;
  // `train`: the delivery vehicle, read once.
  std::weak_ptr<Whale> train;
  // `locomotive_dlg_options`.
  std::vector<RewardOption> options;
  std::string ipad_sign;
  PlatformBarnEmulator barn_emulator;
  AnimatorManager animator_manager;
  // `do_after_animate`: run once the reward fly animations are over.
  std::vector<std::function<void()>> do_after_animate;
  // `departure_time`: "process_end" of the offer, read once at opening.
  std::optional<double> departure_time;
};

}  // namespace moravale::whale
