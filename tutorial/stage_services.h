// The processor's services to stages and to the kit's routines: waiting for
// the camera and pointing it at a field object, finding field objects,
// ordering a bed of farm plots and tracing the pointer's path over it, the
// few server commands of the tutorial, the shortened tutorial's starting
// field, small waits and switches on the screen, and the forwarding of the
// guided routines and the tool-hint loops. The processor owns one and hands
// it to its stages as `ctx.services()`; every wait runs in the stage thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/task.h"
#include "host/script/value.h"
#include "host/tutorial_guide.h"
#include "host/widget.h"
#include "tutorial/guided_routines.h"
#include "tutorial/tool_hints.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

class Processor;
class ScriptedNpc;

// The camera's rotation and zoom share when a stage points it at an object.
inline constexpr double kTargetPhi = std::numbers::pi / 8;
inline constexpr double kTargetZoomRatio = 0.8;
// How much the zoom shrinks per tick while an object does not fit.
inline constexpr double kZoomStep = 0.05;
// The polls of `wait_camera_animation`.
inline constexpr double kCameraPollSeconds = 0.1;
// The quest whose plots the shortened tutorial harvests, and its bed.
inline constexpr double kPickPlotsQuest = 10002;
inline constexpr std::size_t kShortenedPlots = 6;
inline constexpr std::size_t kPickedPlots = 3;

// A bed of plots: columns, each a list of plot records.
using PlotColumn = std::vector<script::TableRef>;
using PlotBed = std::vector<PlotColumn>;

// What `run_command` appends to the command; either may be empty.
struct CommandCallbacks {
  script::Function success;
  script::Function error;
};

class StageServices {
 public:
  StageServices(core::Layer& layer, Processor& processor);
  StageServices(const StageServices&) = delete;
  StageServices& operator=(const StageServices&) = delete;
  // The layer the kit's free operations (tool hints) take.
  core::Layer& layer() const { return layer_; }

  // --- Camera.
  // Ends once the scene view has stopped scrolling and no scripted camera
  // path runs, polling every 0.1 s (two log lines per poll).
  script::Task<> wait_camera_animation();
  void play_camera_animation(std::string_view camera_name);
  // Moves the camera to the first field object of the type and answers it;
  // null at once when there is none. `phi` turns the view (else to pi/8);
  // with `wait` the zoom goes to its target share (none with
  // `keep_current_zoom`) or lower until the object fits the screen, and the
  // answer comes once the view rests; with `hole` the fader's hole follows
  // the object meanwhile.
  script::Task<script::TableRef> scroll_to_object(std::string type_name, bool hole, bool wait,
                                                  std::optional<double> phi,
                                                  bool keep_current_zoom);
  // `scroll_to_object`, then (with `hole`) the hole on the object.
  script::Task<script::TableRef> focus_on_object(std::string type_name, bool hole, bool wait,
                                                 std::optional<double> phi, bool keep_zoom);

  // --- Field objects and plots.
  // The field's objects of the type, only those in `state` when given.
  std::vector<script::TableRef> get_objects(std::string_view type_name,
                                            std::optional<double> state = std::nullopt);
  // The first just-built object of the type, or null.
  script::TableRef get_just_build_object(std::string_view type_name);
  // Sorts `plots_in` by x (largest first) and appends its columns to
  // `plots_out`, read from the right, top first, starting at the plot with
  // the id of `first_sort_object` (when given) and wrapping round.
  void sort_farm_plots(std::vector<script::TableRef>& plots_in, PlotBed& plots_out,
                       const script::TableRef& first_sort_object);
  // One screen point per plot, column by column in a serpentine.
  std::vector<host::Point> calculate_plots_path(const PlotBed& plots);
  // Logs the count and every object's position.
  void print_objects_coordinates(const std::vector<script::TableRef>& objects);
  void print_objects_coordinates2(const PlotBed& plots);

  // --- Commands and field conditions.
  // Sends the host command of the class `name` + "_command" at once. Raises
  // ScriptError "not found command class <class>" when the host lacks it.
  // Pick and put commands are made with the object id and the room.
  void run_command(std::string_view name, std::optional<double> id, CommandCallbacks callbacks);
  // The shortened tutorial's start: the build sites completed, the plots
  // of quest 10002 half harvested.
  script::Task<> update_field_to_new_conditions();
  // Puts every barn, silo and family house site in state 0 and waits for
  // the silo while one can come; answers whether a put has succeeded.
  script::Task<bool> complete_buildings();
  void pick_plots();
  // Sends a put for every site of the building in state 0; answers false at
  // once.
  bool complete_building(std::string_view build_name);
  bool is_building_exist(std::string_view type_name);
  // A skip request of its own: a progress overlay until the server answers;
  // on success the skip button goes and the final dialog's event is raised,
  // on error the button comes back with a "No internet connection" box.
  void send_skip_tutorial_command();

  // --- Screen.
  script::Task<> wait_release_capture();
  void lock_ui_main_out(bool lock);
  // The tool bubble on the top desktop, whatever tag is asked; null when
  // none shows.
  std::shared_ptr<host::Widget> widget_is_visible(std::string_view tag);
  script::Task<> wait_server_animation();
  script::Task<> wait_action_complete(std::shared_ptr<ScriptedNpc> object);
  void set_hold_widget(bool need_hold);
  bool need_hold() const;
  // The skip button a host may hand the processor; read by
  // `send_skip_tutorial_command`.
  void set_skip_tutorial_button(const std::shared_ptr<host::Widget>& button) {
    skip_tutorial_button_ = button;
  }

  // --- Guided routines (tutorial/guided_routines.h).
  script::Task<> do_restore_building(RestoreConfig config);
  script::Task<> do_buy_objects(BuyConfig config);
  script::Task<> do_factory_building(BuildConfig config);

  // --- Tool hints (tutorial/tool_hints.h).
  script::Task<> wait_quests_progress(ProgressWait wait);
  script::Task<> wait_quests_factory_progress(StateWait wait);

 private:
  void log(std::string_view line);
  // The put commands of the shortened start, shared with their callbacks.
  struct PutState {
    int silo_outstanding = 0;
    bool silo_succeeded = false;
    bool any_succeeded = false;
  };

  core::Layer& layer_;
  Processor& processor_;
  host::TutorialGuideHost& guide_;
  std::weak_ptr<host::Widget> skip_tutorial_button_;
};

}  // namespace moravale::tutorial
