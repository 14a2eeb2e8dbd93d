// The reward display options of the whale dialogs (module
// `locomotive_dlg_options_default`, or a bundle's "locomotive_dlg_options.lua"
// in its place): which reward types the offer and reward panels show, in
// which order, with which icon and hint. Loading a module of them into a
// sandbox defines there the list `locomitive_options`.
#pragma once

#include <string>
#include <vector>

#include "host/script/env.h"
#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::whale {

struct RewardOption {
  // A reward type name, the key in simple rewards.
  std::string name;
  std::string icon;
  // The hint's string key and default text.
  std::string hint;
  std::string default_hint;
  // The icon name gets the dialog's device image suffix.
  bool use_ipad_sign = false;
};

// The rows of `locomitive_options` in `sandbox`, in their order; a row
// without a text `name` is logged and left out.
std::vector<RewardOption> read_reward_options(core::Layer& layer, const script::Env& sandbox);

// Registers "locomotive_dlg_options_default".
void register_reward_options(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::whale
