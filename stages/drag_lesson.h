// The drag lesson of the crop stages: while no tool bubble is open the arrow
// points at the plot to tap; once a plot's bubble shows its tool, the cursor
// drags the tool's image from the bubble's first item over every plot of the
// lesson, until the stage quest reaches its target. The harvest, sow and
// camomile stages run it with the parameters that tell them apart.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/script/env.h"
#include "host/script/task.h"
#include "host/widget.h"
#include "tutorial/cursor.h"
#include "tutorial/stage_services.h"

namespace moravale::services {
class SystemDialog;
}

namespace moravale::tutorial {
class Arrow;
class Ctx;
}  // namespace moravale::tutorial

namespace moravale::stages {

// The object type of the lessons' plots, and the layout of the tool image.
inline constexpr std::string_view kFarmPlot = "farm_plot";
inline constexpr std::string_view kFanItemLayout = "tutor_fan_item";
// The plot tag opened with the lesson's action and closed at its end.
inline constexpr std::string_view kPlotBaseTag = "energy_farm_plot_base";
inline constexpr std::string_view kFirstFanItem = "ui_fan_item_0";
// Field states of a farm plot.
inline constexpr double kPlotRipe = 1;
inline constexpr double kPlotEmpty = 3;

// When the reactions send their funnel steps.
enum class FunnelGate {
  // No funnel steps from the reactions.
  none,
  // Every reaction sends its step.
  always,
  // Only while the instruction dialog exists; its text is set again.
  while_instruction,
};

// What a reaction does when no plot of the lesson's state is left.
enum class NoPlots {
  // Logs the lesson's line and ends the reaction.
  log_and_end,
  // The open reaction only hides the pointers; the closed one points nowhere.
  point_nowhere,
  // The closed reaction fires the event that completes the quest, then
  // points at the origin.
  complete_quest,
};

struct DragLessonParams {
  // The farm plot state the lesson works on.
  double plot_state = kPlotEmpty;
  // The `kel_action` member opened.
  std::string_view action;
  std::span<const std::string_view> tags;
  // The texture of the dragged image.
  std::string_view fan_texture;
  std::string_view bubble_tag;
  std::string_view item_tag = kFirstFanItem;
  // The demonstration's drag time; the kit's default when not given.
  std::optional<double> drag_time;
  FunnelGate funnel_gate = FunnelGate::none;
  std::string_view funnel_key;
  std::string_view open_step;
  std::string_view closed_step;
  NoPlots no_plots = NoPlots::point_nowhere;
  // The line of `NoPlots::log_and_end`.
  std::string_view no_plots_line;
  // The event and count `NoPlots::complete_quest` fires.
  std::string_view complete_event;
  double complete_count = 0;
  // The closed reaction hides the arrow and queues a 0.1 s wait on the
  // cursor before it looks at the plots.
  bool closed_waits_on_cursor = false;
  // The closed reaction logs its crop point, and points at the origin when
  // there is no first column.
  bool logs_crop_point = false;
};

// The lesson's part of a stage run: the cursor, the arrow and the dragged
// image it works with, the instruction dialog its reactions may retext, and
// the demonstration it has started. Made in the stage's frame: when the
// stage ends or its run is dropped, the image goes and neither a cursor
// callback nor a pending demonstration acts any more.
class DragLesson {
 public:
  DragLesson(tutorial::Ctx& ctx, const DragLessonParams& params);
  ~DragLesson();
  DragLesson(const DragLesson&) = delete;
  DragLesson& operator=(const DragLesson&) = delete;

  // Opens the gate for the lesson's action and tags, builds the dragged
  // image under the cursor and registers the cursor's "catch_tool" and
  // "release_tool".
  void open_gate_and_tool();
  // The instruction dialog whose text the reactions set again, and the
  // text (`FunnelGate::while_instruction`).
  void set_instruction(std::shared_ptr<services::SystemDialog> dialog, std::string text);
  // The processor's progress loop with the lesson's reactions, until the
  // stage quest reaches `target`.
  script::Task<> run(double target);
  // Closes the lesson's action and the plot tag (the other tags stay open
  // until the next stage's gate reset).
  void close_gate();

  const tutorial::CursorRef& cursor() const { return cursor_; }
  const std::shared_ptr<host::Widget>& fan_item() const { return fan_item_; }

 private:
  void on_bubble_open();
  void on_bubble_closed();
  // The funnel step of a reaction, as `funnel_gate` says.
  void reaction_funnel(std::string_view step);
  // The rest of the open reaction, once the camera rests.
  script::Task<> demonstrate();
  // The lesson's plots, sorted from the selected one, and their path.
  tutorial::PlotBed sorted_plots();

  tutorial::Ctx& ctx_;
  const DragLessonParams& params_;
  tutorial::CursorRef cursor_;
  std::shared_ptr<host::Widget> fan_item_;
  std::shared_ptr<services::SystemDialog> instruction_;
  std::string instruction_text_;
  // The open reaction's wait for the camera; the closed reaction drops it.
  script::ThreadHandle demonstration_;
};

// The stage's localised text under the short key; "" when it defines none.
std::string stage_text(const script::Env& sandbox, std::string_view key);

// How many plots of the state stand on the field
// (`get_objects_count_by_type_name` of the field).
double plots_in_state(tutorial::Ctx& ctx, double state);
// The target of a harvest or camomile lesson: `goal`, or the plots in
// `state` plus the current progress when that is smaller.
double capped_target(tutorial::Ctx& ctx, double goal, double state);

}  // namespace moravale::stages
