/*
 * Runs the guide operations a test stage can name, so that a scenario exercises the tutorial's
 * services and helpers directly. is_guide_stage_op tells whether a name belongs here;
 * run_guide_stage_op then picks the branch of that name, reads its settings from the argument and
 * makes the call. Calls and results go to the journal as lines that begin with the stage's name.
 * Operations that wait write one line before the await and another after it, so the journal shows
 * where a stage is held up. Hints passed as callbacks are also written to the journal instead of
 * being drawn.
 */
#include "sim/tutorial/tutorial_guide_stages.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/host_number.h"
#include "core/layer.h"
#include "sim/describe.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_services.h"

namespace moravale::sim {
namespace {

using script::TableRef;
using script::Value;

// These names and the branches of run_guide_stage_op must be kept in step. A name only listed here
// would be accepted and then do nothing, and a branch whose name is not listed would be denied by
// is_guide_stage_op.
constexpr std::string_view kOps[] = {
    "build",
    "scroll_to_object",
    "focus_on_object",
    "wait_camera",
    "play_camera",
    "get_objects",
    "sort_plots",
    "run_command",
    "update_field",
    "complete_building",
    "skip_command",
    "lock_ui_main_out",
    "tool_bubble_shown",
    "wait_release",
    "hold",
    "restore",
    "buy",
    "block_field",
    "wait_progress",
    "wait_factory",
    "catch_tool",
    "release_tool",
    "item_point",
    "tap_on_object",
    "hide_bubble",
    "building_fx",
    "camera_name",
};

std::string num(double d) { return script::number_to_text(d); }

// Joins the ids with spaces: objects 3 and 7 give "3 7". An empty list gives "none", so the
// journal line does not simply break off.
std::string ids(const std::vector<TableRef>& objects) {
  std::string out;
  for (const TableRef& o : objects) out += (out.empty() ? "" : " ") + o->get("id").to_text();
  return out.empty() ? "none" : out;
}

std::string point_text(const host::Point& p) { return "(" + num(p.x) + ", " + num(p.y) + ")"; }

// A null table reads like a missing field, so callers can pass the argument's table untested.
std::optional<std::string> text(const TableRef& t, std::string_view key) {
  return t ? t->get_string(key) : std::nullopt;
}

// The image the test stage drags: a widget on the top desktop, made once.
std::shared_ptr<host::Widget> dragged_item(core::Layer& layer) {
  std::shared_ptr<host::Widget> top = layer.host().framework().windows().top_desktop();
  if (!top) return nullptr;
  // Finds the widget made by an earlier call through the tag set below. Without that tag each call
  // would add another widget to the desktop.
  if (auto found = top->find_child("dragged_item", true)) return found;
  auto made = top->create_child({0, 0, 40, 40});
  if (made) {
    made->set("tag", Value("dragged_item"));
    // Starts hidden, so a journal line saying "shown" means that a tool call made it visible.
    made->set("visible", Value(false));
  }
  return made;
}

}  // namespace

bool is_guide_stage_op(std::string_view op) {
  return std::find(std::begin(kOps), std::end(kOps), op) != std::end(kOps);
}

// A coroutine: stage, op and arg are taken by value so that they live in its frame across each
// await. ctx and journal are references and must outlive the task. A name without a branch
// finishes with no effect.
script::Task<> run_guide_stage_op(tutorial::Ctx& ctx, Journal& journal, std::string stage,
                                  std::string op, Value arg) {
  // Refers to the stage held in this coroutine's frame, so it may be used only while the coroutine
  // lives. Callbacks handed to services copy the stage and write to the journal themselves.
  auto note = [&journal, &stage](const std::string& what) {
    journal.add("stage " + stage + ": " + what);
  };
  tutorial::StageServices& services = ctx.services();
  core::Layer& layer = services.layer();
  const TableRef t = arg.as_table();
  // A flag is off when the argument is no table as well as when the field is missing or false.
  auto flag = [&t](std::string_view key) { return t && t->get(key).truthy(); };

  if (op == "scroll_to_object" || op == "focus_on_object") {
    const std::string type = text(t, "type").value_or("");
    const std::optional<double> phi = t ? t->get_number("phi") : std::nullopt;
    note(op + " " + type);
    // Each await is a statement of its own: an await inside a conditional
    // expression is not safe with every compiler.
    TableRef object;
    if (op == "scroll_to_object") {
      object = co_await services.scroll_to_object(type, flag("hole"), flag("wait"), phi,
                                                  flag("keep_zoom"));
    } else {
      object = co_await services.focus_on_object(type, flag("hole"), flag("wait"), phi,
                                                 flag("keep_zoom"));
    }
    // Both operations end here. A null object means that the service returned none and is written
    // as "nothing".
    note(op + " -> " + (object ? object->get("id").to_text() : std::string("nothing")));
  } else if (op == "wait_camera") {
    note("wait_camera_animation");
    co_await services.wait_camera_animation();
    note("camera at rest");
  } else if (op == "play_camera") {
    services.play_camera_animation(arg.to_text());
    note("play_camera " + arg.to_text());
  } else if (op == "get_objects") {
    const std::string type = text(t, "type").value_or("");
    note("get_objects " + type + " -> " + ids(services.get_objects(type, t->get_number("state"))));
  } else if (op == "sort_plots") {
    // Without a type the plots are the objects of type farm_plot.
    std::vector<TableRef> plots = services.get_objects(text(t, "type").value_or("farm_plot"));
    TableRef first;
    if (const std::optional<double> id = t ? t->get_number("first") : std::nullopt) {
      for (const TableRef& p : plots) {
        // The loop does not stop at a match, so with duplicate ids the last plot wins. If no plot
        // has the id, first stays null and the sort gets no starting plot.
        if (p->get_number("id") == id) first = p;
      }
    }
    tutorial::PlotBed bed;
    // The sort fills bed, which both the column listing and the path below read, so it has to run
    // before them. Columns holding plots 1, 2 and 3, 4 are written as " [1 2] [3 4]".
    services.sort_farm_plots(plots, bed, first);
    std::string columns;
    for (const tutorial::PlotColumn& column : bed) columns += " [" + ids(column) + "]";
    note("sorted plots:" + (columns.empty() ? std::string(" none") : columns));
    std::string path;
    for (const host::Point& p : services.calculate_plots_path(bed)) path += " " + point_text(p);
    note("plots path:" + (path.empty() ? std::string(" none") : path));
  } else if (op == "run_command") {
    const std::string name = text(t, "name").value_or("");
    tutorial::CommandCallbacks callbacks;
    // run_command is not awaited, so the answer may arrive after this coroutine has ended. The
    // callbacks therefore own copies of stage and name and hold only the journal by reference.
    callbacks.success = script::Function([&journal, stage, name](script::Args) {
      journal.add("stage " + stage + ": " + name + " succeeded");
      return Value();
    });
    callbacks.error = script::Function([&journal, stage, name](script::Args) {
      journal.add("stage " + stage + ": " + name + " failed");
      return Value();
    });
    note("run_command " + name);
    services.run_command(name, t ? t->get_number("id") : std::nullopt, std::move(callbacks));
  } else if (op == "update_field") {
    note("update_field_to_new_conditions");
    co_await services.update_field_to_new_conditions();
    note("field updated");
  } else if (op == "complete_building") {
    note("complete_building " + arg.to_text() + " -> " +
         (services.complete_building(arg.to_text()) ? "true" : "false"));
  } else if (op == "skip_command") {
    note("send_skip_tutorial_command");
    services.send_skip_tutorial_command();
  } else if (op == "lock_ui_main_out") {
    services.lock_ui_main_out(arg.truthy());
    note("lock_ui_main_out " + arg.to_text());
  } else if (op == "tool_bubble_shown") {
    note(std::string("widget_is_visible -> ") +
         (services.widget_is_visible("anything") ? "tool_bubble" : "nothing"));
  } else if (op == "wait_release") {
    note("wait_release_capture");
    co_await services.wait_release_capture();
    note("touch released");
  } else if (op == "hold") {
    // The setting is read back through need_hold, so the journal shows what the service answers
    // rather than what was asked for.
    services.set_hold_widget(arg.truthy());
    note(std::string("need_hold ") + (services.need_hold() ? "true" : "false"));
  } else if (op == "restore") {
    tutorial::RestoreConfig config;
    config.npc_config = t ? t->get_table("npc") : nullptr;
    config.buildsite = text(t, "buildsite").value_or("");
    config.object_type = text(t, "object_type").value_or("");
    config.text_first = text(t, "text_first").value_or("");
    // Stays optional, so a missing second text differs from an empty one; the other texts here
    // fall back to an empty string.
    config.text_second = text(t, "text_second");
    // Written before the call because config is moved away there and its buildsite can no longer
    // be read.
    note("do_restore_building " + config.buildsite);
    co_await services.do_restore_building(std::move(config));
    note("do_restore_building done");
  } else if (op == "buy") {
    tutorial::BuyConfig config;
    const double until = t ? t->get_number("until").value_or(0) : 0;
    // The purchase counts as unfinished while the quest's progress is below until: with until 3,
    // progress 2 gives true and 3 gives false. With no_complete_func set, the function stays empty
    // and only the object count below carries the number.
    if (!t || !t->get("no_complete_func").truthy()) {
      config.is_not_complete_func = [&ctx, until] {
        return ctx.get_tutorial_quest_progress() < until;
      };
    }
    config.need_objects_count = until;
    // A category that is no shop category's number is the first one.
    config.shop_category =
        static_cast<int>(core::to_integer(t ? t->get_number("category").value_or(0) : 0,
                                          core::kIntRange, core::Fraction::kTruncate)
                             .value_or(0));
    config.object_type = text(t, "object_type").value_or("");
    config.pre_action_text = text(t, "pre_action_text");
    config.container_object = text(t, "container");
    // Assigned only when given, so that BuyConfig's own delay holds otherwise.
    if (t && t->get_number("delay")) config.move_to_field_delay = *t->get_number("delay");
    config.tap_and_put_animation = [&journal, stage](const tutorial::CursorRef&,
                                                     const host::Point& p,
                                                     std::optional<bool> first) {
      journal.add("stage " + stage + ": tap_and_put hint at " + point_text(p) +
                  (first ? " first" : " again"));
    };
    config.arrow_animation = [&journal, stage](tutorial::Arrow&, const host::Point& p) {
      journal.add("stage " + stage + ": arrow hint at " + point_text(p));
    };
    if (const std::optional<std::string> buy_text = text(t, "buy_text")) {
      config.on_buy_text_generator = [buy_text] { return buy_text; };
    }
    note("do_buy_objects " + config.object_type);
    co_await services.do_buy_objects(std::move(config));
    note("do_buy_objects done");
  } else if (op == "build") {
    tutorial::BuildConfig config;
    config.npc_config = t ? t->get_table("npc") : nullptr;
    config.buildsite = text(t, "buildsite").value_or("");
    config.object_type = text(t, "object_type").value_or("");
    config.text_first = text(t, "text_first").value_or("");
    config.text_second = text(t, "text_second").value_or("");
    config.dialog_text = text(t, "dialog_text");
    // Stands in for the speed-up animation: the journal shows that the service asked for the hint.
    config.on_show_speed_up_cb = [&journal, stage] {
      journal.add("stage " + stage + ": speed-up hint");
    };
    note("do_factory_building " + config.buildsite);
    co_await services.do_factory_building(std::move(config));
    note("do_factory_building done");
  } else if (op == "block_field") {
    std::vector<std::string> path;
    path = script::strings_of(t ? t->get_table("path") : nullptr);
    tutorial::block_field(ctx, text(t, "tag").value_or(""), path);
    note("block_field " + text(t, "tag").value_or(""));
  } else if (op == "wait_progress" || op == "wait_factory") {
    tutorial::Kit& kit = ctx.utils();
    const tutorial::CursorRef cursor = kit.get_cursor();
    // Both kinds of wait use these two hints. They copy the stage because they are stored in the
    // wait settings.
    auto bubble_hint = [&journal, stage] { journal.add("stage " + stage + ": bubble hint"); };
    auto tap_hint = [&journal, stage] { journal.add("stage " + stage + ": tap hint"); };
    if (op == "wait_progress") {
      tutorial::ProgressWait wait;
      wait.goal = t ? t->get_number("goal").value_or(0) : 0;
      wait.cursor = cursor;
      wait.bubble_hint = bubble_hint;
      wait.tap_hint = tap_hint;
      wait.sync_mode = flag("sync");
      // Reports each change the service announces, for example "progress 1 -> 2".
      wait.on_progress_change = [&journal, stage](double last, double now) {
        journal.add("stage " + stage + ": progress " + num(last) + " -> " + num(now));
      };
      note("wait_quests_progress " + num(wait.goal));
      co_await services.wait_quests_progress(std::move(wait));
    } else {
      tutorial::StateWait wait;
      wait.state = t ? t->get_number("state").value_or(0) : 0;
      wait.type_name = text(t, "type").value_or("");
      wait.cursor = cursor;
      wait.bubble_hint = bubble_hint;
      wait.tap_hint = tap_hint;
      wait.sync_mode = flag("sync");
      note("wait_quests_factory_progress " + wait.type_name + " " + num(wait.state));
      co_await services.wait_quests_factory_progress(std::move(wait));
    }
    note(op + " done");
  } else if (op == "catch_tool" || op == "release_tool") {
    const std::string bubble = text(t, "bubble").value_or("");
    const std::string item = text(t, "item").value_or("");
    // Catch and release look up the same widget, so a release in a later operation acts on the
    // image an earlier catch used. It is null when there is no top desktop.
    const std::shared_ptr<host::Widget> image = dragged_item(layer);
    if (op == "catch_tool") {
      tutorial::catch_tool(layer, image, bubble, item);
    } else {
      tutorial::release_tool(layer, image, bubble, item);
    }
    // Read after the call, so it shows the state the tool function left; a null image counts as
    // hidden.
    note(op + ": image " + (image && image->get("visible").truthy() ? "shown" : "hidden"));
  } else if (op == "item_point") {
    const std::string bubble = text(t, "bubble").value_or("");
    const std::string item = text(t, "item").value_or("");
    const host::Point p = flag("top") ? tutorial::get_top_item_point(layer, bubble, item)
                                      : tutorial::get_item_point(layer, bubble, item);
    note("item_point " + point_text(p));
  } else if (op == "tap_on_object") {
    const std::vector<TableRef> objects = services.get_objects(arg.to_text());
    // Only the first object of the type is tapped. When there is none, an empty value is passed on
    // instead of reading the front of an empty list.
    tutorial::tap_on_object(layer, objects.empty() ? Value() : Value(objects.front()),
                            ctx.utils().get_cursor());
    note("tap_on_object " + arg.to_text());
  } else if (op == "hide_bubble") {
    tutorial::hide_bubble(layer);
  } else if (op == "building_fx") {
    const std::string type = text(t, "type").value_or("");
    // The presence of fx selects the direction: with it the named effect is shown on the building
    // type, without it the type's effect is disabled.
    if (const std::optional<std::string> fx = text(t, "fx")) {
      tutorial::show_building_fx(layer, services, type, *fx);
    } else {
      tutorial::disable_building_fx(layer, services, type);
    }
    note("building_fx " + type);
  } else if (op == "camera_name") {
    note("camera_name -> " +
         tutorial::get_camera_name(layer, text(t, "file").value_or(""), flag("ab_test")));
  }
}

}  // namespace moravale::sim
