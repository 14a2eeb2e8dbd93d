/*
 * Shows one task of the guide in full: its goals with their buttons, the rewards, the character's
 * portrait and the countdown. `update` draws a task and keeps a copy of it, and the skip button
 * and the timer work from that copy later. The dialog and the element's root widget are held
 * weakly and locked at each use, so a call that comes after they are gone skips that part of the
 * work. `init` has to succeed first, because without a root widget `update` returns before it
 * draws or stores anything.
 */
#include "quests/task_element.h"

#include <cmath>
#include <string>

#include "core/layer.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::quests {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

std::string number(double d) { return script::number_to_text(d); }

}  // namespace

void TaskElement::init(const WidgetRef& widget) {
  if (!widget) return;
  // A widget without a rect counts as zero sized. The inner widget starts at 0, 0 and takes the
  // full width and height, so it covers its parent. It is kept in `task_widget_` only once it
  // exists and has its content.
  const host::Rect r = widget->rect().value_or(host::Rect{});
  WidgetRef inner = layer_.host().framework().json_ui_manager().create_widget(
      widget, "vexa_widget", host::Rect{0, 0, r.w, r.h});
  if (!inner) return;
  layer_.ui_utils()->load_content(kTaskElementModule, inner);
  task_widget_ = inner;
}

// Clears what an earlier task left behind: after a task with three goals, one with a single goal
// would otherwise still show the second and third. Children tagged "task_container" or
// "item_image" stay visible, and a child without a tag is hidden.
void TaskElement::hide_group(const WidgetRef& group) {
  layer_.host().quests_guide().iterate_childs(group, [](const WidgetRef& child) {
    const std::optional<std::string> tag = child->tag();
    if (tag && (*tag == "task_container" || *tag == "item_image")) return;
    child->set("visible", Value(false));
  });
}

void TaskElement::update(const TaskView& task) {
  WidgetRef root = task_widget_.lock();
  if (!root) return;
  auto& ui = *layer_.ui_utils();
  if (auto d = main_dialog_.lock()) ui.set_caption("main_title", task.caption, d);
  // Stored before the goals are drawn, because `set_buttons` takes the quest id from this copy.
  current_npc_task_ = task;
  if (WidgetRef container = root->find_child("task_container")) {
    hide_group(container);
    for (std::size_t n = 0; n < task.tasks.size(); ++n) {
      // Places are numbered from 1, so the first goal goes to "target_1". Goals beyond the places
      // in the layout are not shown.
      WidgetRef cell = container->find_child("target_" + std::to_string(n + 1));
      if (!cell) continue;
      show_goal(cell, task.tasks[n]);
    }
  }
  ui.set_caption("npc_descr_text", task.main_text, root);
  show_rewards(task);
  show_portrait(task);
}

void TaskElement::show_goal(const WidgetRef& cell, const GoalView& goal) {
  auto& ui = *layer_.ui_utils();
  cell->set("visible", Value(true));
  ui.set_prop("item_image", "texture_name", Value(goal.texture_name), cell);
  const bool ready = goal.is_target_ready();
  // Each part is switched in both branches, shown in one and hidden in the other, because the same
  // cell is used again for other goals and may still show the opposite state.
  if (!ready) {
    ui.show("task_desc_container", true, cell);
    ui.show("task_cell", true, cell);
    ui.show("buttons_container", true, cell);
    ui.show("redy_target", false, cell);
    ui.show("task_cell_ready", false, cell);
    ui.show("task_redy_check", false, cell);
    set_buttons(cell, goal);
  } else {
    ui.set_caption("redy_target", goal.text, cell);
    ui.show("task_desc_container", false, cell);
    ui.show("task_cell", false, cell);
    ui.show("buttons_container", false, cell);
    ui.show("redy_target", true, cell);
    ui.show("task_cell_ready", true, cell);
    ui.show("task_redy_check", true, cell);
  }
  // A level goal shows its progress in labels of its own, for example 4 of 7 as "4/7" with 7 in
  // "lvl". Its special background is there only while the goal is open; once reached, the common
  // one takes its place.
  if (goal.object_klass == "level") {
    ui.set_caption("lvl", number(goal.needed), cell);
    ui.show("target_result_lvl", true, cell);
    ui.set_caption("target_result_lvl", number(goal.ready) + "/" + number(goal.needed), cell);
    ui.show("target_result", false, cell);
    ui.set_caption("target_description", "<red>" + goal.text + "</red>", cell);
    ui.show("task_cell_lvl_bg", !ready, cell);
    ui.show("bg_container", ready, cell);
  } else {
    ui.set_caption("target_description", "<base_color>" + goal.text + "</base_color>", cell);
    ui.show("target_result", true, cell);
    ui.set_caption("target_result",
                   "<red>" + number(goal.ready) + "</red>/<base_color>" + number(goal.needed) +
                       "</base_color>",
                   cell);
    ui.show("lvl", false, cell);
    ui.show("task_cell_lvl_bg", false, cell);
    ui.show("target_result_lvl", false, cell);
    ui.show("bg_container", true, cell);
  }
}

void TaskElement::set_buttons(const WidgetRef& cell, const GoalView& goal) {
  auto& ui = *layer_.ui_utils();
  auto& fw = layer_.host().framework();
  WidgetRef skip = cell->find_child("skip_button");
  WidgetRef build = cell->find_child("build_button");
  // Skipping comes first: if a goal has both actions, only the skip button appears. With neither
  // action both buttons are hidden.
  if (goal.skip_button_action) {
    ui.show("skip_button", true, cell);
    ui.show("build_button", false, cell);
    if (skip) {
      const std::string price =
          ui::replace_fields(fw.strings().load("*MoraNpcSkipTarget", "Skip for {count}  {mb_icon}"),
                             {{"count", goal.skip_price}});
      ui.set_caption("price", price, skip);
      // The id is copied into the action when the button is drawn, so a press refers to the task
      // it was drawn for, even if the current task has changed since.
      const double quest_id = current_npc_task_ ? current_npc_task_->quest_id : 0;
      skip->set("action",
                Value(action([skip_action = goal.skip_button_action, quest_id](TaskElement& self) {
                  self.on_skip(skip_action, quest_id);
                })));
    }
  } else if (goal.go_button_action) {
    ui.show("skip_button", false, cell);
    ui.show("build_button", true, cell);
    if (build) {
      ui.set_caption("build_button_text",
                     fw.strings().load("*MoraNpcTaskProceed", "MoraNpcTaskProceed"), build);
      // Only a goal of class promo_chest can make the button inactive, namely when no such object
      // is on the field at the time of drawing. A press then runs the inactive action with the
      // tooltip.
      const bool active = goal.object_klass != "promo_chest" ||
                          layer_.host().field_native().find_interactive_object("promo_chest");
      build->set("active", Value(active));
      build->set("action", Value(goal.go_button_action));
      // The action is stored in the button itself, so a strong reference to the button inside it
      // would form a cycle and keep the widget alive.
      std::weak_ptr<host::Widget> weak = build;
      build->set("unactive_action",
                 Value(action([weak](TaskElement& self) { self.show_inactive_tooltip(weak); })));
    }
  } else {
    ui.show("skip_button", false, cell);
    ui.show("build_button", false, cell);
  }
}

void TaskElement::show_inactive_tooltip(const std::weak_ptr<host::Widget>& button) {
  WidgetRef b = button.lock();
  if (!b) return;
  // The tooltip points at the middle of the button on the screen: x 100 with a width of 40 gives
  // 120.
  const host::Rect r = host::rect_of(b->get("screen_rect")).value_or(host::Rect{});
  auto& fw = layer_.host().framework();
  fw.show_tooltip(fw.strings().load("*MoraSearchMeteors", "MoraSearchMeteors"),
                  host::Point{r.x + r.w / 2, r.y + r.h / 2}, host::TooltipArgs{0, false});
}

void TaskElement::on_skip(const script::Function& skip, double quest_id) {
  // Runs before the task list is read again, so the new list can already reflect the skip.
  skip();
  // Refreshed in any case: with too little gold the view shows the same state.
  auto d = main_dialog_.lock();
  if (!d || !layer_.game().npc_order_new_quests) return;
  npc_guid_info_->dialog_info =
      task_views_of(layer_.game().npc_order_new_quests->get_quests_dialog_info(d));
  // The task is found by its id, as its position may differ in the new list. If it is no longer
  // there, the element keeps what it shows, and the carousel is still refreshed below.
  for (const TaskView& task : npc_guid_info_->dialog_info) {
    if (task.quest_id != quest_id) continue;
    // A copy: the update replaces what the list holds.
    const TaskView shown = task;
    update(shown);
    break;
  }
  if (WidgetRef carousel = d->find_child("items_scrollbar")) {
    if (auto list = layer_.host().quests_guide().scroll_list(carousel)) list->update_content();
  }
}

void TaskElement::show_rewards(const TaskView& task) {
  WidgetRef root = task_widget_.lock();
  if (!root) return;
  WidgetRef element = root->find_child("reward_and_timer_element");
  if (!element) return;
  auto& ui = *layer_.ui_utils();
  const bool timed = task.end_time.has_value();
  ui.show("element_with_timer", timed, element);
  ui.show("element_without_timer", !timed, element);
  // The layout holds two versions of the reward row, and from here on only the visible one is
  // filled.
  WidgetRef variant = element->find_child(timed ? "element_with_timer" : "element_without_timer");
  if (!variant) return;
  hide_group(variant);
  if (timed) ui.show("time_widget", true, variant);
  // Exactly two rewards without a timer have places of their own, "2_rewards_bg_1" and
  // "2_rewards_bg_2". Other counts and timed tasks use "rewards_bg_1" and so on.
  const bool two_places = task.rewards.size() == 2 && !timed;
  auto& fw = layer_.host().framework();
  for (std::size_t i = 0; i < task.rewards.size(); ++i) {
    const RewardView& reward = task.rewards[i];
    const std::string name =
        std::string(two_places ? "2_" : "") + "rewards_bg_" + std::to_string(i + 1);
    WidgetRef place = variant->find_child(name);
    if (!place) continue;
    ui.set_caption("reward_lbl", reward.count, place);
    place->set("visible", Value(true));
    const script::TableRef info =
        fw.object_factory().get_object_info_by_type_name(reward.reward_type);
    // Without object info the reward still shows its count, but gets no picture and no hint.
    if (!info) continue;
    ui.set_prop("item_image", "texture_name", info->get("shop_image_path"), place);
    WidgetRef hint = place->find_child("hint_widget");
    if (!hint) continue;
    std::weak_ptr<host::Widget> weak = hint;
    hint->set("press_action", Value(action([weak, info](TaskElement& self) {
                if (auto h = weak.lock()) self.layer_.ui_utils()->show_popup(h, info);
              })));
    // The popup lasts only while the hint is held: moving and releasing share this one action.
    const Value hide(
        action([](TaskElement& self) { self.layer_.host().framework().dialogs().hide_popup(); }));
    hint->set("move_action", hide);
    hint->set("release_action", hide);
  }
}

void TaskElement::show_portrait(const TaskView& task) {
  auto d = main_dialog_.lock();
  // A dialog that already has its "person_image" is left alone, so repeated updates do not pile up
  // portraits.
  if (!d || d->find_child("person_image")) return;
  WidgetRef place = d->find_child("npc_element");
  auto& factory = layer_.game().create_npc_for_quests_widget;
  if (!place || !factory) return;
  WidgetRef portrait = factory(task.npc_name + "_1", d, {});
  if (!portrait) return;
  portrait->send_to_back();
  host::Rect rect = portrait->rect().value_or(host::Rect{});
  // Only x is taken from the place on the screen; y, width and height stay as the factory made
  // them.
  rect.x = host::rect_of(place->get("screen_rect")).value_or(host::Rect{}).x;
  portrait->set_rect(rect);
}

void TaskElement::on_timer() {
  // `closing_` stops later timer calls once the end has been reached, so the dialog is asked to
  // close only once.
  if (!current_npc_task_ || !current_npc_task_->end_time || closing_) return;
  WidgetRef root = task_widget_.lock();
  const double left =
      std::ceil(*current_npc_task_->end_time - layer_.host().native().get_server_time_sec());
  if (root) {
    const std::string text =
        layer_.host().framework().formats().format_time_as_flash(left, true, false);
    const WidgetRef label = root->find_child("timer_lbl");
    // The caption is written only when the text has changed, since several calls can fall within
    // the same second.
    if (!label || label->get("caption").to_text() != text) {
      layer_.ui_utils()->set_caption("timer_lbl", text, root);
    }
  }
  if (left <= 0) {
    closing_ = true;
    if (auto d = main_dialog_.lock()) d->delay_destroy_dialog();
  }
}

void register_task_element(core::Layer& layer, script::ModuleTable& table) {
  (void)layer;
  // The guide makes its element itself; the module stands in the bundle so
  // that the guide's load of it finds it.
  table.register_module(kTaskElementModule, [](script::ModuleLoad&) { return Value(); });
}

}  // namespace moravale::quests
