/*
 * Turns the stages a scenario declares into bundle modules. Registration stores a loader per
 * stage; when one runs, it puts the declared texts into the module's environment and installs a
 * stage object with its own copy of the steps. Processing that stage runs the steps strictly in
 * order as a coroutine, driving the tutorial context, its fader, characters and kit, and writing
 * to the shared journal. Operations not handled here go on to the guide and NPC helpers, and the
 * name check accepts the same three groups.
 */
#include "sim/tutorial/tutorial_stages.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "core/host_number.h"
#include "host/script/error.h"
#include "sim/describe.h"
#include "sim/scripting.h"
#include "sim/tutorial/tutorial_guide_stages.h"
#include "sim/tutorial/tutorial_npc_stages.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_script.h"
#include "ui/fader.h"

namespace moravale::sim {
namespace {

using tutorial::Ctx;

// Keep this list in step with the branches of ScriptedStage::run. A name listed here without a
// branch would pass is_test_stage_op and then do nothing, without even a journal line; a branch
// without an entry would not be recognised by that check.
constexpr std::string_view kOps[] = {
    "texts",
    "allow_tag",
    "deny_tag",
    "allow_action",
    "allow_npc",
    "allow_interactive",
    "allow_cluster",
    "allowed_state",
    "add_enabled_cells",
    "clear_enabled_cells",
    "need_enabled_cells",
    "magnet_rate",
    "register_event",
    "journal_counter",
    "wait_event",
    "wait_one_of",
    "event_callback",
    "wait_ticks",
    "wait_seconds",
    "quest_progress",
    "force_complete_quest",
    "wait_quest_complete",
    "pause",
    "close_all",
    "can_reset",
    "fader",
    "click_action",
    "npc",
    "remove_all_npc",
    "close_npc_dialog",
    "raise",
    "wait_click",
    "npc_action",
    "arrow_point",
    "hide_arrow",
    "kit_dialog",
    "close_kit_dialog",
};

std::string text_of(const script::Value& v) { return v.to_text(); }

// Name and steps are the stage's own copies, but the journal and the sandbox are references, so
// both have to outlive the stage.
class ScriptedStage final : public tutorial::StageScript {
 public:
  ScriptedStage(Journal& journal, std::string name, std::vector<StageOpDecl> steps,
                script::Env& sandbox)
      : journal_(journal), name_(std::move(name)), steps_(std::move(steps)), sandbox_(sandbox) {}

  // Each step is awaited before the next starts, so a waiting step holds back the rest of the
  // list. An exception from a step leaves the loop, and "returns" is then missing from the
  // journal; that line therefore marks a stage that ran to its end.
  script::Task<> process(Ctx& ctx) override {
    note("process");
    for (const StageOpDecl& step : steps_) co_await run(ctx, step);
    note("returns");
  }

 private:
  void note(const std::string& what) { journal_.add("stage " + name_ + ": " + what); }

  // Runs one step. A co_return in here ends only that step, and process goes on with the next one.
  script::Task<> run(Ctx& ctx, const StageOpDecl& step) {
    const std::string& op = step.op;
    const script::Value& arg = step.arg;
    if (op == "texts") {
      // Looked up when the step runs, not when the stage is built, so it shows what the
      // environment holds at that moment.
      const script::TableRef texts = sandbox_.get("texts").as_table();
      if (!texts) {
        note("no texts");
        co_return;
      }
      texts->for_each([&](const script::Key& key, const script::Value& v) {
        note("text " + script::key_value(key).to_text() + " = " + v.to_text());
      });
    } else if (op == "allow_tag" || op == "deny_tag") {
      // For allow_tag, the argument "barn" stores plain true under "barn", while ["barn", 2]
      // stores the table {true, 2} under the same tag.
      const script::TableRef pair = arg.as_table();
      const std::string tag = pair ? pair->get(1).to_text() : text_of(arg);
      script::Value value(op == "allow_tag");
      if (pair) {
        auto counted = script::Table::make();
        counted->set(1, script::Value(true));
        counted->set(2, pair->get(2));
        value = script::Value(counted);
      }
      ctx.allowed_tags()->set(tag, value);
      note(op + " " + describe(arg));
    } else if (op == "allow_action") {
      ctx.allowed_actions()->set(text_of(arg), script::Value(true));
      note("allow_action " + text_of(arg));
    } else if (op == "allow_npc") {
      ctx.allowed_npc()->set(text_of(arg), script::Value(true));
      note("allow_npc " + text_of(arg));
    } else if (op == "allow_interactive") {
      ctx.allowed_interactive()->set(text_of(arg), script::Value(true));
      note("allow_interactive " + text_of(arg));
    } else if (op == "allow_cluster") {
      // An argument that yields no key adds no cluster; the journal line is written either way.
      if (const auto key = script::key_of(arg))
        ctx.allowed_clusters()->set_key(*key, script::Value(true));
      note("allow_cluster " + text_of(arg));
    } else if (op == "allowed_state") {
      ctx.allowed_state() = arg.as_number();
      note("allowed_state " + text_of(arg));
    } else if (op == "add_enabled_cells") {
      const script::TableRef r = arg.as_table();
      host::Rect rect;
      if (r) {
        // Script tables count from 1, so [x, y, w, h] sits at 1 to 4. A missing or non-numeric
        // entry becomes 0: [3, 4] gives the rect 3, 4, 0, 0.
        auto n = [&](std::int64_t i) { return r->get(i).as_number().value_or(0); };
        rect = {n(1), n(2), n(3), n(4)};
      }
      ctx.add_enabled_cells(rect);
    } else if (op == "clear_enabled_cells") {
      ctx.clear_enabled_cells();
    } else if (op == "need_enabled_cells") {
      ctx.set_need_enabled_cells(arg.truthy());
      note("need_enabled_cells " + text_of(arg));
    } else if (op == "magnet_rate") {
      const double rate = arg.as_number().value_or(0);
      // Zero stands for a reset, and a missing or non-numeric argument counts as zero, so this
      // step cannot set a rate of 0.
      if (rate == 0) {
        ctx.reset_magnet_effect_rate();
      } else {
        ctx.set_magnet_effect_rate(rate);
      }
      note("magnet_rate " + text_of(arg));
    } else if (op == "register_event") {
      ctx.events().set(text_of(arg));
      note("register_event " + text_of(arg));
    } else if (op == "journal_counter") {
      const auto record = ctx.events().find(text_of(arg));
      // "none" keeps a missing record apart from one whose counter is 0.
      note("counter " + text_of(arg) + " " +
           (record ? script::number_to_text(record->counter) : std::string("none")));
    } else if (op == "wait_event") {
      // Written before the wait, so a stage whose event does not come still shows in the journal
      // what it is waiting for.
      note("wait_event " + text_of(arg));
      co_await ctx.wait_single_event(text_of(arg));
      note("event " + text_of(arg) + " came");
    } else if (op == "wait_one_of") {
      std::vector<std::string> names;
      if (const script::TableRef list = arg.as_table()) {
        for (std::int64_t i = 1; i <= list->length(); ++i) names.push_back(list->get(i).to_text());
      }
      note("wait_one_of " + describe(arg));
      const std::string answer = co_await ctx.wait_one_of_events(names);
      note("one of the events came: " + answer);
    } else if (op == "event_callback") {
      const std::string name = text_of(arg);
      // The callback captures copies of the names and a reference to the journal instead of the
      // stage itself, so it does not depend on the stage still existing. The journal must outlive
      // it.
      ctx.set_event_callback(name, [&journal = journal_, stage = name_, name] {
        journal.add("stage " + stage + ": callback " + name);
      });
      note("event_callback " + name);
    } else if (op == "wait_ticks") {
      // A scenario's count that is no whole number of ticks waits one.
      const int n = static_cast<int>(
          core::to_integer(arg.as_number().value_or(1), {0, 1'000'000}, core::Fraction::kRefuse)
              .value_or(1));
      // Suspends once per tick. The line after the loop reports the argument as written, so 2.5
      // waits one tick but is journaled as 2.5.
      for (int i = 0; i < n; ++i) co_await script::next_tick();
      note("waited " + text_of(arg) + " ticks");
    } else if (op == "wait_seconds") {
      co_await script::wait_seconds(arg.as_number().value_or(0));
      note("waited " + text_of(arg) + " s");
    } else if (op == "quest_progress") {
      note("quest progress " + script::number_to_text(ctx.get_tutorial_quest_progress()));
    } else if (op == "force_complete_quest") {
      // The call is made while the text is being built, so whatever it journals itself comes
      // before this line.
      note("force_complete_quest -> " + script::number_to_text(ctx.force_complete_quest()));
    } else if (op == "wait_quest_complete") {
      note("wait_quest_complete " + text_of(arg));
      const bool done = co_await ctx.wait_quest_complete(arg.as_number().value_or(0));
      note(std::string("wait_quest_complete -> ") + (done ? "true" : "false"));
    } else if (op == "pause") {
      note(std::string(arg.truthy() ? "set_pause" : "unset_pause"));
      if (arg.truthy()) {
        ctx.set_pause();
      } else {
        ctx.unset_pause();
      }
    } else if (op == "close_all") {
      // Journaled ahead of the call, so entries caused by the closing follow it.
      note("close_all " + text_of(arg));
      ctx.close_all(arg.truthy());
    } else if (op == "can_reset") {
      ctx.set_can_reset(arg.truthy());
      note("can_reset " + text_of(arg));
    } else if (op == "fader") {
      const std::string what = text_of(arg);
      note("fader " + what);
      if (what == "set_hole_all") {
        ctx.fader().set_hole_all();
      } else if (what == "deactivate") {
        ctx.fader().deactivate();
      } else {
        // Any word other than the two above ends up here, not just "activate".
        ctx.fader().activate(false);
      }
    } else if (op == "click_action") {
      const std::string action = text_of(arg);
      // An empty name is passed on as no action at all, not as an action with an empty name.
      ctx.fader().set_click_action(action.empty() ? std::nullopt
                                                  : std::optional<std::string>(action));
      note("click_action " + action);
    } else if (op == "npc") {
      const auto npc = ctx.get_npc(arg.as_table());
      note(std::string("npc ") + (npc ? "got" : "none"));
    } else if (op == "remove_all_npc") {
      ctx.remove_all_npc();
      note("remove_all_npc");
    } else if (op == "close_npc_dialog") {
      ctx.close_npc_dialog(arg.truthy());
      note("close_npc_dialog " + text_of(arg));
    } else if (op == "wait_click") {
      const auto npc = ctx.get_npc(arg.as_table());
      // Without a character there is nothing to wait for; the step ends and the stage carries on.
      if (!npc) {
        note("wait_click: no character");
        co_return;
      }
      note("wait_click " + npc->npc_type());
      const bool answer = co_await npc->wait_click(&ctx);
      note(std::string("wait_click -> ") + (answer ? "true" : "false"));
    } else if (op == "npc_action") {
      const script::TableRef t = arg.as_table();
      const auto npc = t ? ctx.get_npc(t->get_table("npc")) : nullptr;
      const std::string action = t ? t->get("action").to_text() : "";
      // The character, its data and the named action are tested in this order because each test
      // relies on the one before. A failed test is journaled and do_action is not called.
      if (!npc || !npc->data || !npc->data->has(action)) {
        note("npc_action " + action + ": no such character or action");
        co_return;
      }
      // The action may end after the run (and this stage) is gone.
      npc->do_action(action, [&journal = journal_, name = name_, action] {
        journal.add("stage " + name + ": npc_action " + action + " done");
      });
      note("npc_action " + action);
    } else if (op == "arrow_point") {
      const script::TableRef p = arg.as_table();
      // Coordinates that are missing or not numbers become 0, so [30] points at 30, 0.
      const host::Point point{p ? p->get(1).as_number().value_or(0) : 0,
                              p ? p->get(2).as_number().value_or(0) : 0};
      tutorial::Kit& kit = ctx.utils();
      kit.animate_arrow_pointing(&kit.get_arrow(), point);
      note("arrow_point " + describe(arg));
    } else if (op == "hide_arrow") {
      tutorial::Kit& kit = ctx.utils();
      kit.stop_and_hide_arrow(kit.get_arrow_nocreate());
      note("hide_arrow");
    } else if (op == "kit_dialog") {
      const script::TableRef t = arg.as_table();
      // Without a table argument the config keeps its defaults, and the dialog is still requested.
      tutorial::ExtNpcDialogConfig config;
      if (t) {
        config.npc_type = t->get_string("npc_type");
        config.text = t->get_string("text");
        config.title = t->get_string("title");
      }
      const auto next = ctx.utils().show_ext_npc_dialog(config);
      note(std::string("kit_dialog -> ") + (next ? "next step widget" : "nothing"));
    } else if (op == "close_kit_dialog") {
      ctx.utils().close_ext_npc_dialog(arg.truthy());
      note("close_kit_dialog " + text_of(arg));
    } else if (op == "raise") {
      note("raise " + text_of(arg));
      // Nothing in this class catches the error, so it leaves process and reaches whoever awaits
      // the stage. The journal line has to come first because nothing after the throw runs.
      throw script::ScriptError(text_of(arg));
    } else if (is_guide_stage_op(op)) {
      // The helpers are asked only after the names above, guide before NPC, so a name used in two
      // groups goes to the earlier one.
      co_await run_guide_stage_op(ctx, journal_, name_, op, arg);
    } else if (is_npc_stage_op(op)) {
      co_await run_npc_stage_op(ctx, journal_, name_, op, arg, npc_state_);
    }
  }

  Journal& journal_;
  std::string name_;
  std::vector<StageOpDecl> steps_;
  script::Env& sandbox_;
  // Handed to each NPC step. It belongs to the stage, so it outlasts a single step, unlike the
  // locals of run.
  NpcStageState npc_state_;
};

}  // namespace

bool is_test_stage_op(std::string_view op) {
  return std::find(std::begin(kOps), std::end(kOps), op) != std::end(kOps) ||
         is_guide_stage_op(op) || is_npc_stage_op(op);
}

void register_test_stages(SimScriptingServer& scripting, Journal& journal,
                          const TutorialConfig& config) {
  for (const auto& [name, decl] : config.stages) {
    // The loader runs later, so it copies the name and the declaration, and the config may be gone
    // by then. The journal is captured by reference and must outlive the registered modules.
    scripting.bundle_modules().register_module(
        name, [&journal, name = name, decl = decl](script::ModuleLoad& load) {
          journal.add("stage " + name + ": loaded");
          if (decl.texts_prefix) load.env.set("texts_prefix", *decl.texts_prefix);
          if (decl.texts) load.env.set("texts", *decl.texts);
          // Each load builds a new stage, so loading a module again starts with fresh NPC state.
          tutorial::install_stage_process(
              load.env, std::make_shared<ScriptedStage>(journal, name, decl.steps, load.env));
          return script::Value();
        });
  }
}

}  // namespace moravale::sim
