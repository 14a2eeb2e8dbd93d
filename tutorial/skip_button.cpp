/*
 * Builds the tutorial's skip button into a slot and carries out one skip request at a time. A
 * press opens a waiting overlay and schedules the skip command; acceptance starts a poll that
 * waits for the server to leave the requested block and then tears the tutorial down, while an
 * error or lost connection ends in a message box. request_ blocks further presses until finish()
 * clears it, and the shared Request carries the block, overlay and answered flag between the
 * steps.
 */
#include "tutorial/skip_button.h"

#include <utility>

#include "core/layer.h"
#include "host/enums.h"
#include "host/framework.h"
#include "host/script/error.h"
#include "tutorial/processor.h"
#include "ui/fader.h"
#include "ui/ui_utils.h"

namespace moravale::tutorial {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kLog = "[ui_tutorial_skip_button] ";

}  // namespace

// Missing, non-text and empty values all become nullopt, so two blocks can be compared directly
// and no block equals no block.
std::optional<std::string> tutorial_block_of(const script::Value& value) {
  const std::optional<std::string_view> text = value.as_string();
  if (!text || text->empty()) return std::nullopt;
  return std::string(*text);
}

// Returns the filled slot, not the button, and null when a condition for showing it fails.
WidgetRef SkipButton::cerate_skip_tutorial_button(const WidgetRef& slot) {
  if (!slot) return nullptr;
  host::Host& host = layer_.host();
  if (host.tutorial_framework().is_progress_window_visible()) return nullptr;
  if (!host.framework().is_tutorial_mode()) return nullptr;
  if (!tutorial_block_of(host.tutorial_npc().active_tutorial_block())) return nullptr;
  // Read before the build and put back after it, so the slot keeps its place whatever the resource
  // sets.
  const std::optional<host::Rect> saved = slot->rect();
  host.framework().json_ui_manager().build_from_resource(kSkipButtonModule, slot);
  if (saved) slot->set_rect(*saved);
  if (WidgetRef button = slot->find_child("skip_button", true, false)) {
    const std::weak_ptr<SkipButton> weak = weak_from_this();
    button->set("action", Value(script::Function([weak](script::Args) {
                  if (auto self = weak.lock()) self->request();
                  return Value();
                })));
  }
  return slot;
}

// Null when there is no desktop or the widget can't be created; the request then goes on without
// an overlay.
WidgetRef SkipButton::open_overlay() {
  host::Framework& fw = layer_.host().framework();
  const WidgetRef top = fw.windows().top_desktop();
  if (!top) return nullptr;
  const host::Rect rect = top->rect().value_or(host::Rect{});
  WidgetRef overlay = fw.json_ui_manager().create_widget(top, "kel_scriptable_dialog", rect);
  if (!overlay) return nullptr;
  overlay->set("dialog_type", Value(static_cast<double>(host::vexa::vexa_dialog_type::none)));
  overlay->set("tag", Value("waiting_dialog"));
  overlay->set("center_dialog", Value(false));
  if (WidgetRef progress =
          fw.json_ui_manager().create_widget(overlay, "vexa_circular_progress", rect)) {
    progress->set("theme_color", Value(1));
  }
  if (auto dialog = std::dynamic_pointer_cast<host::Dialog>(overlay)) dialog->do_modal();
  return overlay;
}

// Clears the weak reference first, so a second call finds nothing to end. An overlay already
// detached is left alone; one that isn't a dialog was never made modal and is destroyed instead.
void SkipButton::end_overlay(Request& request) {
  const WidgetRef overlay = request.overlay.lock();
  request.overlay.reset();
  if (!overlay || !overlay->is_attached()) return;
  if (auto dialog = std::dynamic_pointer_cast<host::Dialog>(overlay)) {
    dialog->end_dialog();
  } else {
    overlay->destroy();
  }
}

void SkipButton::request() {
  if (request_) {
    layer_.print(std::string(kLog) + "a skip request is running");
    return;
  }
  host::Host& host = layer_.host();
  const std::optional<std::string> block =
      tutorial_block_of(host.tutorial_npc().active_tutorial_block());
  if (!block) return;
  auto request = std::make_shared<Request>();
  request->block = *block;
  request->overlay = open_overlay();
  const Value args[] = {Value(*block), Value(host.native().room_id())};
  const std::shared_ptr<host::Command> command =
      host.cclasses().new_command(kSkipCommand, script::Args(args));
  if (!command) {
    // The overlay would block the screen for good.
    end_overlay(*request);
    throw script::ScriptError("not found command class " + std::string(kSkipCommand));
  }
  // Set only once the command exists, so the throw above leaves the way open for another press.
  request_ = request;
  const std::weak_ptr<SkipButton> weak = weak_from_this();
  // The callbacks own the request, so it lasts until an answer, but they hold the button weakly.
  command->append_complete_callback(script::Function([weak, request](script::Args) {
    if (auto self = weak.lock()) self->on_success(request);
    return Value();
  }));
  command->append_error_callback(script::Function([weak, request](script::Args) {
    if (auto self = weak.lock()) self->on_error(request);
    return Value();
  }));
  host.framework().cmd_processor().schedule(command, 0);
}

void SkipButton::finish(const std::shared_ptr<Request>& request) {
  // A request that is no longer the current one can't free the guard.
  if (request_ == request) request_.reset();
}

// Acceptance doesn't end the request: request_ stays set until the poll sees the server leave the
// block or the connection drop.
void SkipButton::on_success(const std::shared_ptr<Request>& request) {
  if (request->answered) {
    layer_.print(std::string(kLog) + "late answer of the skip command");
    return;
  }
  request->answered = true;
  host::GameNative& native = layer_.host().native();
  if (native.user_id() != native.owner_id()) layer_.host().tutorial_npc().back_home();
  std::erase_if(polls_, [](const script::ThreadHandle& t) { return t.done(); });
  polls_.push_back(layer_.host().scripting_server().start_thread(poll(request)));
}

void SkipButton::on_error(const std::shared_ptr<Request>& request) {
  if (request->answered) {
    layer_.print(std::string(kLog) + "late answer of the skip command");
    return;
  }
  request->answered = true;
  end_overlay(*request);
  finish(request);
  show_connection_lost();
}

void SkipButton::show_connection_lost() {
  host::Framework& fw = layer_.host().framework();
  std::shared_ptr<host::Dialog> box = layer_.host().cclasses().create_scriptable_dialog(
      fw.windows().top_desktop(), "ui_message_box.lua");
  if (!box) {
    layer_.print("error in message_box dialog");
    return;
  }
  const std::string text =
      fw.strings().load("*MoraInternetConnectionLost", "No internet connection");
  script::Env& env = box->scripting_object();
  env.set("dlg_title", Value(text));
  env.set("dlg_text", Value(text));
  env.set("btn1_text", Value(fw.strings().load("*TolvOk", "Ok")));
  env.set("btn2_text", Value(""));
  box->do_modal();
}

// The request is passed by value because a coroutine parameter held by reference could dangle
// across co_await.
script::Task<> SkipButton::poll(std::shared_ptr<Request> request) {
  host::TutorialNpcHost& npc_host = layer_.host().tutorial_npc();
  std::optional<std::string> block = tutorial_block_of(npc_host.server_active_tutorial_block());
  // With "a" requested, a server value of "a" waits another round, while "b" or no block ends the
  // loop; a block that has already changed needs no wait.
  while (block == request->block) {
    co_await script::wait_seconds(kSkipPollSeconds);
    block = tutorial_block_of(npc_host.server_active_tutorial_block());
    const ui::UiUtils* toolkit = layer_.ui_utils();
    // Checked after the fresh read, so being offline ends the request without teardown even if the
    // block has just changed. A missing toolkit counts as online.
    if (toolkit && layer_.ui_utils()->is_offline()) {
      end_overlay(*request);
      finish(request);
      show_connection_lost();
      co_return;
    }
  }
  // The guard is held through the teardown, so a press meanwhile is refused.
  teardown(*request);
  finish(request);
}

// Works without a processor too: it then closes the system dialog, the modals and the overlay, and
// skips the kit and the run state.
void SkipButton::teardown(Request& request) {
  auto processor =
      layer_.has_game() ? std::dynamic_pointer_cast<Processor>(layer_.game().tutorial) : nullptr;
  host::Host& host = layer_.host();
  if (processor) processor->close_npc_dialog(true);
  if (processor) {
    Kit& kit = processor->utils();
    Arrow& arrow = kit.get_arrow();
    kit.stop_and_hide_arrow(&arrow);
    arrow.destroy();
  }
  if (const WidgetRef top = host.framework().windows().top_desktop()) {
    if (WidgetRef dialog = top->find_child("ui_tutorial_system_dialog", true, false))
      dialog->destroy();
  }
  if (processor) {
    Kit& kit = processor->utils();
    const CursorRef cursor = kit.get_cursor();
    kit.stop_and_hide_cursor(cursor);
    if (cursor) cursor->destroy();
  }
  host.tutorial_framework().close_all_modals();
  // The modals closed above may include the overlay; end_overlay checks that it is still attached.
  end_overlay(request);
  if (!processor) return;
  processor->set_active_property(false);
  processor->unset_pause();
  processor->fader().deactivate();
  // The stage that ran is over: its thread goes with the run.
  processor->end_stage_thread();
  processor->set_started(false);
}

void install_skip_button(const std::shared_ptr<SkipButton>& button, script::Env& env) {
  // Weak, so a script that keeps the function doesn't keep the button; once the button is gone the
  // function returns nil.
  const std::weak_ptr<SkipButton> weak = button;
  env.set("cerate_skip_tutorial_button", Value(script::Function([weak](script::Args args) {
            auto self = weak.lock();
            auto slot = script::object_as<host::Widget>(script::arg(args, 0));
            WidgetRef built = self ? self->cerate_skip_tutorial_button(slot) : nullptr;
            return built ? Value(script::ObjectRef(built)) : Value();
          })));
}

void register_skip_button(core::Layer&, script::ModuleTable& table,
                          std::shared_ptr<SkipButton> button) {
  // The loader's own capture keeps the button alive for the weak function it installs.
  table.register_module(kSkipButtonModule, [button](script::ModuleLoad& load) {
    install_skip_button(button, load.env);
    return Value();
  });
}

}  // namespace moravale::tutorial
