/*
 * Answers the tutorial's host calls by writing journal lines and keeping the little state that can
 * be read back later. Lookups such as screen rects come from the configuration, while widgets are
 * made through the shared UI object. A room visit starts a countdown that `advance_due` runs down
 * on later ticks, so the loading screen goes only if host time keeps being fed in.
 * `build_kit_resource` stands apart from the class and uses just the UI, the configuration and the
 * parent it is given.
 */
#include "sim/tutorial/tutorial_kit_host.h"

#include <cmath>
#include <utility>

#include "host/npc_object.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "sim/field_objects.h"
#include "sim/tutorial/tutorial_kit_cursor.h"

namespace moravale::sim {
namespace {

constexpr std::string_view kCursorLayout = "tutorial_cursor";
constexpr std::string_view kArrowLayout = "tutorial_arrow";
constexpr std::string_view kLoaderTag = "background_loader";
constexpr int kArcPoints = 5;

std::string num(double d) { return script::number_to_text(d); }
std::string point(const host::Point& p) { return num(p.x) + "," + num(p.y); }
std::string position(const host::FieldPosition& p) {
  return num(p[0]) + "," + num(p[1]) + "," + num(p[2]);
}
std::string rect_text(const host::Rect& r) {
  return num(r.x) + "," + num(r.y) + "," + num(r.w) + "," + num(r.h);
}

// The key a field object's screen rect is configured under, and its name
// in the journal.
std::optional<std::string> screen_key(const script::Value& object) {
  // A table is settled here even when its `id` gives no text, so the object casts below are not
  // tried for it.
  if (script::TableRef record = object.as_table()) return script::text_or_number(record->get("id"));
  // This cast comes before the plainer one, so an object that satisfies both is keyed by its type
  // and not by its name.
  if (auto npc = script::object_as<host::NpcInteractiveObject>(object)) return npc->npc_type_name();
  if (auto interactive = script::object_as<SimInteractiveObject>(object))
    return interactive->name();
  return std::nullopt;
}

}  // namespace

SimTutorialKit::SimTutorialKit(Journal& journal, HostConfig& config, SimUi& ui)
    : journal_(journal), config_(config), ui_(ui) {}

std::vector<host::Point> SimTutorialKit::generate_arc_path(const host::Point& from,
                                                           const host::Point& to) {
  journal_.add("generate_arc_path " + point(from) + ">" + point(to));
  // From 0,0 to 30,40 the distance is 50 and the lift 12.5, so the middle point is 15,32.5 instead
  // of 15,20.
  const double lift = std::hypot(to.x - from.x, to.y - from.y) / 4;
  std::vector<host::Point> path;
  path.reserve(kArcPoints);
  for (int i = 0; i < kArcPoints; ++i) {
    // Five points have four gaps, so f runs 0, 0.25, 0.5, 0.75, 1. Without the cast, integer
    // division would give 0 for the first four.
    const double f = static_cast<double>(i) / (kArcPoints - 1);
    path.push_back({from.x + (to.x - from.x) * f,
                    from.y + (to.y - from.y) * f + lift * std::sin(f * 3.141592653589793)});
  }
  // The sine of a rounded pi is not exactly zero and the interpolation can round too, so both ends
  // are overwritten to equal the given points exactly.
  path.front() = from;
  path.back() = to;
  return path;
}

std::shared_ptr<host::Dialog> SimTutorialKit::create_script_dialog(std::string_view module,
                                                                   bool flag) {
  journal_.add("ui.create_script_dialog " + std::string(module) + (flag ? " true" : " false"));
  return ui_.create_dialog(ui_.desktop(), script::module_file_name(module));
}

std::optional<host::Rect> SimTutorialKit::get_screen_rect(const script::Value& object,
                                                          std::optional<bool> flag) {
  const std::optional<std::string> key = screen_key(object);
  std::string line = "get_screen_rect " + key.value_or("nothing");
  // An omitted flag leaves no word in the line, which keeps it distinct from false. The flag has
  // no effect on the lookup.
  if (flag) line += *flag ? " true" : " false";
  std::optional<host::Rect> rect;
  if (key) {
    auto it = config_.tutorial_kit.screen_rects.find(*key);
    if (it != config_.tutorial_kit.screen_rects.end()) rect = it->second;
  }
  journal_.add(line + " -> " + (rect ? rect_text(*rect) : std::string("nothing")));
  return rect;
}

void SimTutorialKit::visit_room(double room) {
  journal_.add("visit_room " + num(room));
  // The room is set before the checks below, so it changes even when no loading screen is shown.
  config_.player.room_id = room;
  const int show_ms = config_.tutorial_kit.visit_room_loader_ms;
  // While an earlier loader is still alive, another visit neither adds a second one nor extends
  // the time left.
  if (show_ms <= 0 || !loader_.expired()) return;
  auto loader = std::dynamic_pointer_cast<SimWidget>(
      ui_.top_desktop()->create_child(host::Rect{0, 0, 100, 100}));
  if (!loader) return;
  loader->init_prop("tag", script::Value(kLoaderTag));
  journal_.add("loading screen shown");
  // Held weakly, so this class does not keep the widget alive once its other owners let go.
  loader_ = loader;
  loader_left_ms_ = show_ms;
}

void SimTutorialKit::set_view_scroll_pos(const host::FieldPosition& p) {
  journal_.add("scene_view.scroll_pos = " + position(p));
  scroll_pos_ = p;
}

void SimTutorialKit::view_set_scroll_pos(const host::FieldPosition& p, bool validate) {
  journal_.add("scene_view.set_scroll_pos " + position(p) + (validate ? " true" : " false"));
  // Both ways of setting the scroll position end in the same field; `validate` is only journaled.
  scroll_pos_ = p;
}

void SimTutorialKit::set_view_phi(double phi) {
  journal_.add("scene_view.phi = " + num(phi));
  phi_ = phi;
}

void SimTutorialKit::view_set_zoom(double zoom, bool flag) {
  journal_.add("scene_view.set_zoom " + num(zoom) + (flag ? " true" : " false"));
  zoom_ = zoom;
}

std::shared_ptr<SimTutorialCursor> SimTutorialKit::cursor() {
  for (const auto& child : ui_.top_desktop()->children()) {
    if (auto c = std::dynamic_pointer_cast<SimTutorialCursor>(child); c && !c->destroyed())
      return c;
  }
  return nullptr;
}

void SimTutorialKit::advance_due(int ms) {
  // The cursor that moves is a direct child of the top desktop.
  if (!ui_.cursors().empty()) {
    const host::Widget* top = ui_.top_desktop().get();
    for (SimTutorialCursor* c : ui_.cursors()) {
      if (c->parent().get() == top) {
        c->advance(ms);
        // Stopping here moves one cursor per tick, and the loop does not touch the list again
        // after `advance` has run.
        break;
      }
    }
  }
  if (loader_left_ms_ > 0) {
    loader_left_ms_ -= ms;
    // With 300 ms left and ticks of 100 the third tick hides the screen. A longer tick may leave a
    // negative rest, which also counts as over.
    if (loader_left_ms_ <= 0) {
      if (auto loader = loader_.lock()) loader->destroy();
      // Resetting the pointer lets the next visit show a new loader even if something still holds
      // the old widget.
      loader_.reset();
      journal_.add("loading screen hidden");
    }
  }
}

std::optional<std::shared_ptr<SimWidget>> build_kit_resource(SimUi& ui, const HostConfig& config,
                                                             std::string_view layout,
                                                             SimWidget& parent) {
  // Checked first, so a layout listed as unbuildable stays unbuilt even when it is the cursor or
  // the arrow.
  if (config.tutorial_kit.unbuildable_layouts.contains(layout)) {
    ui.journal().add("create_from_resource " + std::string(layout) + " -> nothing");
    return std::shared_ptr<SimWidget>();
  }
  if (layout == kCursorLayout) {
    auto cursor = std::make_shared<SimTutorialCursor>(ui, config.tutorial_kit);
    parent.add_child(cursor);
    return cursor;
  }
  if (layout == kArrowLayout) {
    auto arrow =
        std::dynamic_pointer_cast<SimWidget>(parent.create_child(config.tutorial_kit.arrow_rect));
    if (!arrow) return std::shared_ptr<SimWidget>();
    arrow->init_prop("tag", script::Value(kArrowLayout));
    ui.build_layout(layout, *arrow);
    return arrow;
  }
  // An empty optional means the layout is not handled here, unlike the null widget inside a filled
  // optional returned above for a failed build.
  return std::nullopt;
}

}  // namespace moravale::sim
