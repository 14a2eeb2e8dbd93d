/*
 * Runs one named test operation of a tutorial stage against the processor's Ctx and journals it
 * under the stage's name. is_npc_stage_op tells whether a name belongs here, and run_npc_stage_op
 * picks the branch. Showing a character, waiting for a dialog click and opening the npc dialog can
 * suspend the coroutine. NpcStageState carries the system dialog and the factory widget over to
 * later operations, so system_dialog has to run before dialog_wait_click, dialog_text or
 * dialog_destroy can reach a dialog.
 */
#include "sim/tutorial/tutorial_npc_stages.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/services/system_dialog.h"
#include "sim/describe.h"
#include "tutorial/ctx.h"
#include "tutorial/npc_bubble.h"
#include "tutorial/quest_complete.h"

namespace moravale::sim {
namespace {

// Must match the branches of run_npc_stage_op: a name listed here without a branch would run and
// do nothing, without a journal line.
constexpr std::string_view kOps[] = {
    "show_npc",      "show_npc_waiting",  "remove_npc",     "orientation",
    "system_dialog", "dialog_wait_click", "dialog_text",    "dialog_destroy",
    "npc_dialog",    "final_dialog",      "factory_npc",    "destroy_factory_npc",
    "roll_rewards",  "quest_artifacts",   "quest_complete", "npc_bubble",
};

// {"point": [30, 40]} gives 30 from key 1 and 40 from key 2; a missing or non-numeric coordinate
// becomes 0, and a missing table or point gives the default Point.
host::Point point_of(const script::TableRef& t) {
  if (!t) return {};
  const script::TableRef p = t->get_table("point");
  if (!p) return {};
  return {p->get(1).as_number().value_or(0), p->get(2).as_number().value_or(0)};
}

// Only labels journal lines: the name, else the type, else "?".
std::string name_of(const script::TableRef& config) {
  if (!config) return "?";
  if (auto name = config->get_string("name")) return *name;
  return config->get_string("type").value_or("?");
}

}  // namespace

bool is_npc_stage_op(std::string_view op) {
  return std::find(std::begin(kOps), std::end(kOps), op) != std::end(kOps);
}

// The strings and arg are taken by value so that they live in the coroutine across a suspension.
// ctx, journal and state are references and must outlive the task.
script::Task<> run_npc_stage_op(tutorial::Ctx& ctx, Journal& journal, std::string stage,
                                std::string op, script::Value arg, NpcStageState& state) {
  auto note = [&journal, &stage](const std::string& what) {
    journal.add("stage " + stage + ": " + what);
  };
  const script::TableRef t = arg.as_table();
  if (op == "show_npc" || op == "show_npc_waiting") {
    const script::TableRef config = t ? t->get_table("npc") : nullptr;
    const bool nofocus = t && t->get("nofocus").truthy();
    const bool skipifexist = t && t->get("skipifexist").truthy();
    const bool background = t && t->get("background").truthy();
    // Noted before the await and again after it, so a journal with just the first line shows that
    // the operation has not finished.
    note(op + " " + name_of(config));
    std::shared_ptr<tutorial::ScriptedNpc> npc;
    if (op == "show_npc") {
      npc = co_await ctx.show_npc(config, nofocus, skipifexist, background);
    } else {
      npc = co_await ctx.show_npc_with_wating_action_complete(config, nofocus, skipifexist,
                                                              background);
    }
    note(op + " " + name_of(config) + (npc ? " -> shown" : " -> none"));
  } else if (op == "remove_npc") {
    // A table removes the character object found for its config; any other value is used as a
    // name.
    if (t) {
      const auto npc = ctx.get_npc(t->get_table("npc"));
      ctx.remove_npc(npc);
      note("remove_npc the character " + name_of(t->get_table("npc")));
    } else {
      ctx.remove_npc(arg.to_text());
      note("remove_npc " + arg.to_text());
    }
  } else if (op == "orientation") {
    const std::string o = arg.to_text();
    // Text other than "center" or "right" selects left, while the journal keeps the text as given.
    ctx.set_bubble_orientation(o == "center"  ? tutorial::BubbleOrientation::center
                               : o == "right" ? tutorial::BubbleOrientation::right
                                              : tutorial::BubbleOrientation::left);
    note("orientation " + o);
  } else if (op == "system_dialog") {
    const std::string text = t ? t->get("text").to_text() : arg.to_text();
    const std::optional<std::string> npc_name = t ? t->get_string("npc_name") : std::nullopt;
    // as_bool gives an optional, so a missing or non-boolean gray compares unequal to false and
    // stays on; only an explicit false turns it off.
    const bool gray = !t || t->get("gray").as_bool() != false;
    const bool tap = t && t->get("tap").truthy();
    state.dialog = ctx.show_system_dialog(
        text, npc_name ? std::optional<std::string_view>(*npc_name) : std::nullopt, gray, tap);
    note(std::string("system_dialog -> ") + (state.dialog ? "a dialog" : "nothing"));
  } else if (op == "dialog_wait_click") {
    if (!state.dialog) {
      note("dialog_wait_click: no dialog");
      co_return;
    }
    note("dialog_wait_click");
    co_await state.dialog->wait_for_click();
    note("dialog_wait_click -> done");
  } else if (op == "dialog_text") {
    if (state.dialog) state.dialog->set_text(arg.to_text());
    note("dialog_text " + arg.to_text());
  } else if (op == "dialog_destroy") {
    if (state.dialog) state.dialog->destroy();
    note("dialog_destroy");
  } else if (op == "npc_dialog") {
    note("npc_dialog");
    co_await ctx.show_npc_dialog(t);
    note(std::string("npc_dialog -> ") + (ctx.is_npc_dialog_opened() ? "open" : "closed"));
  } else if (op == "final_dialog") {
    note("final_dialog " + arg.to_text());
    ctx.show_final_dialog(arg.as_number().value_or(0));
  } else if (op == "factory_npc") {
    // Kept weakly: the state does not hold the widget alive, and destroy_factory_npc skips one
    // that is already gone.
    const auto widget = ctx.create_factory_npc(arg.to_text());
    state.factory_widget = widget;
    note(std::string("factory_npc -> ") + (widget ? "a widget" : "nothing"));
  } else if (op == "destroy_factory_npc") {
    if (const auto widget = state.factory_widget.lock()) widget->destroy();
    note("destroy_factory_npc");
  } else if (op == "roll_rewards") {
    const tutorial::RewardMap map =
        ctx.quest_completion().complete_rewards(arg.as_number().value_or(0));
    std::string line = "roll_rewards " + arg.to_text() + " ->";
    for (const auto& [type, count] : map) line += " " + type + "=" + script::number_to_text(count);
    if (map.empty()) line += " none";
    note(line);
  } else if (op == "quest_artifacts") {
    tutorial::QuestCompletion& completion = ctx.quest_completion();
    tutorial::RewardMap rewards;
    if (const script::TableRef map = t ? t->get_table("rewards") : nullptr) {
      // Keys become text, and counts that are not numbers become 0.
      map->for_each([&](const script::Key& key, const script::Value& value) {
        rewards[script::key_value(key).to_text()] = value.as_number().value_or(0);
      });
    }
    note("quest_artifacts");
    // The callback may run after this coroutine has ended, so it copies stage. note would not do,
    // as it refers to the stage in the coroutine's frame.
    completion.show_quest_artifacts(
        point_of(t), completion.to_reward_list(rewards),
        [&journal, stage] { journal.add("stage " + stage + ": quest_artifacts done"); });
  } else if (op == "npc_bubble") {
    const auto npc = t ? ctx.get_npc(t->get_table("npc")) : nullptr;
    const auto bubble = ctx.show_npc_bubble(npc, t);
    if (bubble) {
      bubble->set_text(t->get("text").to_text());
      bubble->bubble_settings({t->get("left").truthy(), t->get("side").truthy()});
    }
    note(std::string("npc_bubble -> ") + (bubble ? "a bubble" : "nothing"));
  } else if (op == "quest_complete") {
    const double quest = t ? t->get("quest").as_number().value_or(0) : 0;
    note("quest_complete " + script::number_to_text(quest));
    ctx.quest_completion().run_command_quest_complete(quest, point_of(t));
  }
}

}  // namespace moravale::sim
