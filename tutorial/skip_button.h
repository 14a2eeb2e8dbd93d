// The skip-tutorial button, module "ui_tutorial_skip_button": its global
// `cerate_skip_tutorial_button` (slot widget) builds the button layout into
// a speech dialog's slot "skip_button_widget" while a tutorial block is
// active. A press covers the screen with a waiting overlay, asks the server
// to skip the block, polls until the server reports another block, and then
// takes the tutorial interface down and leaves the processor inactive.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dialog.h"
#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/script/task.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

inline constexpr std::string_view kSkipButtonModule = "ui_tutorial_skip_button";
inline constexpr std::string_view kSkipCommand = "tolv_tutorial_skip_command";
inline constexpr double kSkipPollSeconds = 0.5;

// A non-empty text block id; nothing for nil, "" or another type.
std::optional<std::string> tutorial_block_of(const script::Value& value);

class SkipButton : public std::enable_shared_from_this<SkipButton> {
 public:
  explicit SkipButton(core::Layer& layer) : layer_(layer) {}

  // Builds the button into `slot`; answers the slot, or null when there is
  // no slot or no button may appear (loading, outside tutorial mode, no
  // active block).
  std::shared_ptr<host::Widget> cerate_skip_tutorial_button(
      const std::shared_ptr<host::Widget>& slot);
  // The press: one request at a time.
  void request();
  // Whether a request waits for the server now.
  bool requesting() const { return request_ != nullptr; }

 private:
  struct Request {
    std::string block;
    std::weak_ptr<host::Widget> overlay;
    bool answered = false;
  };
  std::shared_ptr<host::Widget> open_overlay();
  void end_overlay(Request& request);
  void on_success(const std::shared_ptr<Request>& request);
  void on_error(const std::shared_ptr<Request>& request);
  script::Task<> poll(std::shared_ptr<Request> request);
  void teardown(Request& request);
  void show_connection_lost();
  void finish(const std::shared_ptr<Request>& request);

  core::Layer& layer_;
  std::shared_ptr<Request> request_;
  std::vector<script::ThreadHandle> polls_;
};

// Sets the global `cerate_skip_tutorial_button` of `env` to `button`'s
// builder.
void install_skip_button(const std::shared_ptr<SkipButton>& button, script::Env& env);

// Registers "ui_tutorial_skip_button"; each load gives the loading
// environment the builder over the layer's one button.
void register_skip_button(core::Layer& layer, script::ModuleTable& table,
                          std::shared_ptr<SkipButton> button);

}  // namespace moravale::tutorial
