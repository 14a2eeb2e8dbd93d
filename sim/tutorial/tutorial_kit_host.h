// The simulated host's side of the tutorial kit: arc paths, script dialogs,
// screen rectangles of field objects, room visits with their loading screen,
// the scene view's camera writes, and the kit's layouts (the cursor widget,
// the arrow's rectangle, layouts that cannot be built). Each call is
// journaled; the cursor is advanced by host time every tick.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/camera.h"
#include "host/tutorial_kit.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimTutorialCursor;

class SimTutorialKit final : public host::TutorialKitHost {
 public:
  SimTutorialKit(Journal& journal, HostConfig& config, SimUi& ui);

  // Five points on a bow from `from` to `to`, rising by a quarter of their
  // distance in the middle. Journaled "generate_arc_path 1,2>3,4".
  std::vector<host::Point> generate_arc_path(const host::Point& from,
                                             const host::Point& to) override;
  // Journaled "ui.create_script_dialog <module> <flag>", then the dialog's
  // creation on the desktop.
  std::shared_ptr<host::Dialog> create_script_dialog(std::string_view module, bool flag) override;
  // The configured rect of a record's `id` or a character's type.
  std::optional<host::Rect> get_screen_rect(const script::Value& object,
                                            std::optional<bool> flag) override;
  // The room changes, and the loading screen shows for the configured time.
  void visit_room(double room) override;
  bool has_field() override { return config_.tutorial_kit.field; }
  void set_view_scroll_pos(const host::FieldPosition& position) override;
  void view_set_scroll_pos(const host::FieldPosition& position, bool validate) override;
  void set_view_phi(double phi) override;
  void view_set_zoom(double zoom, bool flag) override;

  // One tick of host time: the cursor plays on, the loading screen goes
  // when its time is over.
  void advance(int ms) {
    if (!ui_.cursors().empty() || loader_left_ms_ > 0) advance_due(ms);
  }
  // The cursor on the top desktop, when there is one.
  std::shared_ptr<SimTutorialCursor> cursor();

  // The camera writes, as the scene view holds them now.
  const std::optional<host::FieldPosition>& scroll_pos() const { return scroll_pos_; }
  const std::optional<double>& phi() const { return phi_; }
  const std::optional<double>& zoom() const { return zoom_; }

 private:
  void advance_due(int ms);
  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  std::optional<host::FieldPosition> scroll_pos_;
  std::optional<double> phi_;
  std::optional<double> zoom_;
  std::weak_ptr<SimWidget> loader_;
  int loader_left_ms_ = 0;
};

// What `create_from_resource` builds for the kit's layouts under `parent`:
// null for a layout the host cannot build, the cursor widget for
// "tutorial_cursor", the arrow with its configured rect for
// "tutorial_arrow"; std::nullopt for every other layout.
std::optional<std::shared_ptr<SimWidget>> build_kit_resource(SimUi& ui, const HostConfig& config,
                                                             std::string_view layout,
                                                             SimWidget& parent);

}  // namespace moravale::sim
