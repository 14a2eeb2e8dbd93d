// The dialog protocol on the simulated host: creation from a module, the
// environment, the host's callback order, deferred destruction and destroy
// callbacks, and the faults a real host can produce (two presses, a close
// during a callback, a dialog destroyed while a callback is pending).
#include <gtest/gtest.h>

#include "core/layer.h"
#include "testing/sim_layer_test.h"
#include "ui/dialog_module.h"

namespace moravale::ui {
namespace {

// A module that records every callback and closes on its button.
class ProbeDialog final : public DialogModule {
 public:
  using DialogModule::DialogModule;
  void install() override {
    env().set("module_ran", script::Value(true));
    bind("get_dialog_init_arg", &ProbeDialog::get_dialog_init_arg);
    bind("on_init_dialog", &ProbeDialog::on_init_dialog);
    bind("on_post_init_dialog", &ProbeDialog::on_post_init_dialog);
    bind("on_timer", &ProbeDialog::on_timer);
    bind("on_btn_action", &ProbeDialog::on_btn_action);
    bind("on_close_button_action", &ProbeDialog::on_close);
    // Held by the test the way a widget or a command holds an action.
    env().set("weak_member", script::Value(weak_action(&ProbeDialog::on_weak_member)));
    env().set("weak_callable", script::Value(weak_action<ProbeDialog>(
                                   [](ProbeDialog& self) { self.log("weak callable"); })));
  }

 private:
  void log(std::string line) { layer().print("[probe] " + line); }
  script::Value get_dialog_init_arg(script::Args) {
    log("get_dialog_init_arg");
    auto t = script::Table::make();
    t->set("right_button", script::Value(1));
    return script::Value(t);
  }
  void on_init_dialog() {
    log("on_init_dialog param=" + param("param").to_text());
    dialog()->load_content("ui_probe");
    dialog()->set("dialog_type", script::Value(1));
    if (auto btn = dialog()->find_child("btn", true))
      btn->set("action", script::Value(call_later("on_btn_action")));
    log(std::string("title before frame: ") + (dialog()->find_child("title", true) ? "yes" : "no"));
  }
  void on_post_init_dialog() {
    log(std::string("title after frame: ") + (dialog()->find_child("title", true) ? "yes" : "no"));
  }
  script::Value on_timer(script::Args args) {
    ++timers;
    if (timers == 1) log("on_timer " + args[0].to_text());
    return script::Value();
  }
  void on_btn_action() {
    log("on_btn_action");
    if (closing_) return;
    closing_ = true;
    auto d = dialog();
    d->destroy_callback(param_function("after_close"));
    d->delay_destroy_dialog();
    log(std::string("still there inside the callback: ") + (dialog() ? "yes" : "no"));
  }
  void on_close() {
    log("on_close_button_action");
    dialog()->end_dialog();
  }
  void on_weak_member() { log("weak member"); }
  bool closing_ = false;
  int timers = 0;
};

class DialogProtocolTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    make();
    layer().modules().register_module("ui_probe", [this](script::ModuleLoad& load) {
      auto m = std::make_shared<ProbeDialog>(layer(), load.env);
      m->install();
      return script::Value();
    });
    host().bundle().add("ui_probe.lua", "ui_probe");
    host().host_config().layouts["ui_probe"] =
        sim::LayoutDecl{{sim::WidgetDecl{"btn", std::nullopt, {}, {}}}};
    sim().start();
    journal().clear();
  }
  std::shared_ptr<host::Dialog> create() {
    return layer().host().cclasses().create_scriptable_dialog(
        layer().host().framework().windows().desktop(), "ui_probe.lua");
  }
  std::vector<std::string> probe_lines() { return lines("print [probe] "); }
};

TEST_F(DialogProtocolTest, CallbacksRunInTheHostsOrderAfterDoModal) {
  auto d = create();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->scripting_object().get("module_ran").truthy()) << "the module runs at creation";
  EXPECT_TRUE(probe_lines().empty()) << "no callback before do_modal";
  d->scripting_object().set("param", script::Value("written by the opener"));
  d->do_modal();
  sim().tick();
  EXPECT_EQ(probe_lines(), (std::vector<std::string>{
                               "print [probe] get_dialog_init_arg",
                               "print [probe] on_init_dialog param=written by the opener",
                               "print [probe] title before frame: no",
                               "print [probe] title after frame: yes",
                               "print [probe] on_timer 50",
                           }));
  // The dialog is found on the desktop under its module name.
  auto found = layer().host().framework().windows().desktop()->find_child("ui_probe", true);
  EXPECT_EQ(found, std::dynamic_pointer_cast<host::Widget>(d));
  // Its environment falls through to the globals.
  layer().globals().set("shared_global", script::Value(5));
  EXPECT_EQ(d->scripting_object().get("shared_global").as_number(), 5);
}

TEST_F(DialogProtocolTest, DestroyedAfterTheCallbackReturnsThenDestroyCallbacksRun) {
  auto d = create();
  int after = 0;
  d->scripting_object().set("after_close", script::Value(script::Function([&](script::Args) {
                              ++after;
                              return script::Value();
                            })));
  d->do_modal();
  std::weak_ptr<host::Dialog> weak = d;
  d.reset();
  ASSERT_TRUE(host().ui().press("btn"));
  EXPECT_TRUE(journal().contains("print [probe] still there inside the callback: yes"));
  EXPECT_TRUE(weak.expired()) << "the host dropped the dialog after the callback";
  EXPECT_EQ(after, 1);
  auto l = journal().lines();
  auto destroyed = std::find(l.begin(), l.end(), "destroyed ui_probe");
  auto ran = std::find(l.begin(), l.end(), "run destroy_callback of ui_probe");
  ASSERT_NE(destroyed, l.end());
  EXPECT_LT(destroyed, ran) << "destroy callbacks run after destruction";
  // A second press finds nothing to press.
  EXPECT_FALSE(host().ui().press("btn"));
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(DialogProtocolTest, ARepeatedPressBeforeDestructionIsIgnoredByTheModule) {
  auto d = create();
  int after = 0;
  d->scripting_object().set("after_close", script::Value(script::Function([&](script::Args) {
                              ++after;
                              return script::Value();
                            })));
  d->do_modal();
  auto btn = d->find_child("btn", true);
  // Two presses inside one host callback: destruction waits until it returns.
  host().ui().dispatch([&] {
    btn->get("action").as_function()();
    btn->get("action").as_function()();
  });
  EXPECT_EQ(after, 1);
  EXPECT_EQ(lines("delay_destroy_dialog").size(), 1u);
}

TEST_F(DialogProtocolTest, AReplacedFunctionIsWhatTheLayoutActionRuns) {
  auto d = create();
  int replaced = 0;
  d->scripting_object().set("on_btn_action", script::Value(script::Function([&](script::Args) {
                              ++replaced;
                              return script::Value();
                            })));
  d->do_modal();
  host().ui().press("btn");
  EXPECT_EQ(replaced, 1);
  EXPECT_TRUE(probe_lines().size() >= 2);
  EXPECT_FALSE(journal().contains("print [probe] on_btn_action"));
}

TEST_F(DialogProtocolTest, CloseButtonEndsTheDialogAndCallsTheEnvironmentsEndDialog) {
  auto d = create();
  int ended = 0;
  d->scripting_object().set("end_dialog", script::Value(script::Function([&](script::Args) {
                              ++ended;
                              return script::Value();
                            })));
  d->do_modal();
  d.reset();
  ASSERT_TRUE(host().ui().close("ui_probe"));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(host().ui().find_dialog("ui_probe"), nullptr);
}

TEST_F(DialogProtocolTest, CallbacksNeverReachADestroyedDialog) {
  auto d = create();
  d->do_modal();
  auto btn = d->find_child("btn", true);
  script::Function action = btn->get("action").as_function();
  host().ui().close("ui_probe");
  d.reset();
  btn.reset();
  // The action outlived its dialog (a stale reference in the host's queue):
  // running it must not touch the destroyed dialog.
  action();
  sim().tick();
  EXPECT_TRUE(lines("error:").empty());
  EXPECT_FALSE(journal().contains("print [probe] on_btn_action"));
}

TEST_F(DialogProtocolTest, WeakActionsRunOnTheModuleWhileItLivesAndDoNothingAfter) {
  auto d = create();
  d->do_modal();
  const script::Function actions[] = {d->scripting_object().get("weak_member").as_function(),
                                      d->scripting_object().get("weak_callable").as_function()};
  journal().clear();
  for (const auto& action : actions) action();
  EXPECT_EQ(probe_lines(),
            (std::vector<std::string>{"print [probe] weak member", "print [probe] weak callable"}));
  // The actions do not keep the module alive: once the dialog is gone, so is
  // the module, and they do nothing.
  host().ui().close("ui_probe");
  d.reset();
  sim().tick();
  journal().clear();
  for (const auto& action : actions) action();
  EXPECT_TRUE(probe_lines().empty());
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(DialogProtocolTest, DialogsThatCannotBeMadeGiveNothing) {
  auto desktop = layer().host().framework().windows().desktop();
  EXPECT_EQ(layer().host().cclasses().create_scriptable_dialog(desktop, "ui_missing.lua"), nullptr);
  EXPECT_EQ(layer().host().cclasses().create_scriptable_dialog(nullptr, "ui_probe.lua"), nullptr);
}

}  // namespace
}  // namespace moravale::ui
