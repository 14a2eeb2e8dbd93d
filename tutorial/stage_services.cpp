#include "tutorial/stage_services.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/layer.h"
#include "host/script/error.h"
#include "tutorial/kit.h"
#include "tutorial/processor.h"
#include "ui/fader.h"
#include "ui/ui_utils.h"

namespace moravale::tutorial {
namespace {

using script::TableRef;
using script::Value;

constexpr std::string_view kToolBubble = "tool_bubble";
constexpr std::string_view kPickCommand = "kel_pick";
constexpr std::string_view kPutCommand = "tolv_put";
constexpr std::string_view kSkipCommandClass = "tolv_skip_tutorial_command";
constexpr std::string_view kSilo = "silo";
constexpr std::string_view kFarmPlot = "farm_plot";
constexpr std::array<std::string_view, 3> kShortenedBuildings = {"barn", "silo",
                                                                 "big_family_house"};

std::string num(double d) { return script::number_to_text(d); }
std::string flag(bool b) { return b ? "true" : "false"; }

// A plot's field position {x, y}; {0, 0} when it has none.
host::Point position_of(const TableRef& object) {
  const TableRef p = object ? object->get_table("position") : nullptr;
  if (!p) return {0, 0};
  return {p->get_number("x").value_or(p->get(1).as_number().value_or(0)),
          p->get_number("y").value_or(p->get(2).as_number().value_or(0))};
}

std::optional<double> id_of(const TableRef& object) {
  return object ? object->get_number("id") : std::nullopt;
}

std::vector<TableRef> records_of(const TableRef& list) {
  std::vector<TableRef> out;
  if (!list) return out;
  const std::int64_t n = list->length();
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 1; i <= n; ++i) {
    if (TableRef record = list->get(i).as_table()) out.push_back(std::move(record));
  }
  return out;
}

}  // namespace

StageServices::StageServices(core::Layer& layer, Processor& processor)
    : layer_(layer), processor_(processor), guide_(layer.host().tutorial_guide()) {}

void StageServices::log(std::string_view line) { layer_.print(line); }

// --- Camera.

script::Task<> StageServices::wait_camera_animation() {
  host::CountryView& country_view = layer_.host().framework().country_view();
  for (;;) {
    const bool scrolled = guide_.scroll_complete();
    const bool finished = country_view.is_camera_animation_finished();
    log("[tutorial:wait_camera_animation] scroll_complete = " + flag(scrolled));
    log("[tutorial:wait_camera_animation] is_camera_animation_finished = " + flag(finished));
    if (scrolled && finished) co_return;
    co_await script::wait_seconds(kCameraPollSeconds);
  }
}

void StageServices::play_camera_animation(std::string_view camera_name) {
  guide_.play_camera_animation(camera_name);
}

script::Task<TableRef> StageServices::scroll_to_object(std::string type_name, bool hole, bool wait,
                                                       std::optional<double> phi,
                                                       bool keep_current_zoom) {
  const std::vector<TableRef> objects = get_objects(type_name);
  if (objects.empty()) co_return nullptr;
  const TableRef object = objects.front();
  const Value object_value(object);

  bool wait_rotation = false;
  if (phi) {
    guide_.set_phi(*phi);
    wait_rotation = true;
  } else {
    guide_.set_phi(kTargetPhi);
  }
  guide_.focus_on_object(object_value);

  std::optional<double> target_zoom;
  if (!keep_current_zoom) {
    const double min = guide_.min_zoom();
    target_zoom = min + (guide_.max_zoom() - min) * kTargetZoomRatio;
  }

  host::TutorialKitHost& kit_host = layer_.host().tutorial_kit();
  while (wait && !guide_.scroll_complete()) {
    const std::optional<host::Rect> rect = kit_host.get_screen_rect(object_value, std::nullopt);
    if (hole && rect) processor_.fader().set_hole(*rect);
    const std::shared_ptr<host::Widget> desktop = layer_.host().framework().windows().desktop();
    const std::optional<host::Rect> screen = desktop ? desktop->rect() : std::nullopt;
    const double zoom = guide_.zoom();
    if (rect && screen && rect->h > screen->h && zoom >= guide_.min_zoom()) {
      guide_.set_zoom(zoom - kZoomStep);
      guide_.focus_on_object(object_value);
      target_zoom.reset();
    } else if (target_zoom && zoom != *target_zoom) {
      guide_.set_zoom(*target_zoom);
      guide_.focus_on_object(object_value);
      target_zoom.reset();
    } else if (wait_rotation && guide_.animate_phi_complete()) {
      guide_.focus_on_object(object_value);
      wait_rotation = false;
    }
    co_await script::next_tick();
  }
  while (wait && (!guide_.scroll_complete() || wait_rotation)) {
    if (wait_rotation && guide_.animate_phi_complete()) {
      guide_.focus_on_object(object_value);
      wait_rotation = false;
    }
    co_await script::next_tick();
  }
  co_return object;
}

script::Task<TableRef> StageServices::focus_on_object(std::string type_name, bool hole, bool wait,
                                                      std::optional<double> phi, bool keep_zoom) {
  TableRef object = co_await scroll_to_object(std::move(type_name), hole, wait, phi, keep_zoom);
  if (object && hole) {
    if (const std::optional<host::Rect> rect =
            layer_.host().tutorial_kit().get_screen_rect(Value(object), std::nullopt))
      processor_.fader().set_hole(*rect);
  }
  co_return object;
}

// --- Field objects and plots.

std::vector<TableRef> StageServices::get_objects(std::string_view type_name,
                                                 std::optional<double> state) {
  std::vector<TableRef> objects = records_of(guide_.get_field_objects(type_name));
  if (state) {
    std::erase_if(objects, [&](const TableRef& o) {
      return o->get_number("state") != std::optional(*state);
    });
  }
  return objects;
}

TableRef StageServices::get_just_build_object(std::string_view type_name) {
  for (TableRef& object : records_of(guide_.get_just_build_objects())) {
    if (object->get_string("type_name") == type_name) return object;
  }
  return nullptr;
}

void StageServices::sort_farm_plots(std::vector<TableRef>& plots_in, PlotBed& plots_out,
                                    const TableRef& first_sort_object) {
  if (plots_in.empty()) {
    log("[tutorial:sort_farm_plots] nothing to sort");
    return;
  }
  std::stable_sort(plots_in.begin(), plots_in.end(), [](const TableRef& a, const TableRef& b) {
    return position_of(a).x > position_of(b).x;
  });
  PlotBed columns;
  for (const TableRef& plot : plots_in) {
    if (columns.empty() || position_of(columns.back().front()).x != position_of(plot).x)
      columns.emplace_back();
    columns.back().push_back(plot);
  }
  for (PlotColumn& column : columns) {
    std::stable_sort(column.begin(), column.end(), [](const TableRef& a, const TableRef& b) {
      return position_of(a).y > position_of(b).y;
    });
  }
  std::size_t first_column = 0;
  std::size_t first_row = 0;
  if (const std::optional<double> first_id = id_of(first_sort_object)) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      for (std::size_t j = 0; j < columns[i].size(); ++j) {
        if (id_of(columns[i][j]) == first_id) {
          first_column = i;
          first_row = j;
        }
      }
    }
  }
  auto append = [&](const PlotColumn& column, std::size_t from, std::size_t to) {
    if (from >= to) return;
    plots_out.emplace_back(column.begin() + static_cast<std::ptrdiff_t>(from),
                           column.begin() + static_cast<std::ptrdiff_t>(to));
  };
  append(columns[first_column], first_row, columns[first_column].size());
  for (std::size_t i = first_column + 1; i < columns.size(); ++i)
    append(columns[i], 0, columns[i].size());
  for (std::size_t i = 0; i < first_column; ++i) append(columns[i], 0, columns[i].size());
  append(columns[first_column], 0, first_row);
}

std::vector<host::Point> StageServices::calculate_plots_path(const PlotBed& plots) {
  std::vector<host::Point> points;
  auto add = [&](const TableRef& plot) {
    const host::Point p = position_of(plot);
    const host::Point a = guide_.field_to_screen(p);
    const host::Point b = guide_.field_to_screen({p.x + 1, p.y + 1});
    const host::Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    log("add a point (" + num(mid.x) + ", " + num(mid.y) + ")");
    points.push_back(mid);
  };
  for (std::size_t i = 0; i < plots.size(); ++i) {
    const PlotColumn& column = plots[i];
    if (i % 2 == 0) {
      for (const TableRef& plot : column) add(plot);
    } else {
      for (auto it = column.rbegin(); it != column.rend(); ++it) add(*it);
    }
  }
  return points;
}

void StageServices::print_objects_coordinates(const std::vector<TableRef>& objects) {
  log("[tutorial:print_objects_coordinates] count = " + num(static_cast<double>(objects.size())));
  for (const TableRef& o : objects) {
    const host::Point p = position_of(o);
    log("[tutorial:print_objects_coordinates] (" + num(p.x) + ", " + num(p.y) + ")");
  }
}

void StageServices::print_objects_coordinates2(const PlotBed& plots) {
  log("[tutorial:print_objects_coordinates2] count = " + num(static_cast<double>(plots.size())));
  for (const PlotColumn& column : plots) print_objects_coordinates(column);
}

// --- Commands and field conditions.

void StageServices::run_command(std::string_view name, std::optional<double> id,
                                CommandCallbacks callbacks) {
  const std::string class_name = std::string(name) + "_command";
  const double room = layer_.host().native().room_id();
  std::shared_ptr<host::Command> command;
  if (name == kPickCommand || name == kPutCommand) {
    const Value args[] = {id ? Value(*id) : Value(), Value(room)};
    command = layer_.host().cclasses().new_command(class_name, args);
  } else {
    const Value args[] = {Value(room)};
    command = layer_.host().cclasses().new_command(class_name, args);
  }
  if (!command) throw script::ScriptError("not found command class " + class_name);
  if (callbacks.success) command->append_complete_callback(std::move(callbacks.success));
  if (callbacks.error) command->append_error_callback(std::move(callbacks.error));
  layer_.host().framework().cmd_processor().schedule(command, 0);
}

script::Task<> StageServices::update_field_to_new_conditions() {
  co_await complete_buildings();
  pick_plots();
}

script::Task<bool> StageServices::complete_buildings() {
  // Shared with the callbacks: an answer after the wait is gone writes into
  // a state nobody reads.
  auto puts = std::make_shared<PutState>();
  core::Layer* layer = &layer_;
  host::FieldNative& field = layer_.host().field_native();
  for (const std::string_view building : kShortenedBuildings) {
    const std::string site = std::string(building) + "_buildsite";
    for (const TableRef& object : records_of(field.get_objects_by_type_name(site))) {
      if (object->get_number("state") != std::optional(0.0)) continue;
      const std::optional<double> id = id_of(object);
      const bool silo = building == kSilo;
      if (silo) ++puts->silo_outstanding;
      std::weak_ptr<PutState> weak = puts;
      CommandCallbacks callbacks;
      callbacks.success = script::Function([weak, silo](script::Args) {
        if (auto state = weak.lock()) {
          state->any_succeeded = true;
          if (silo) {
            --state->silo_outstanding;
            state->silo_succeeded = true;
          }
        }
        return Value();
      });
      callbacks.error = script::Function([weak, silo, layer, id](script::Args) {
        layer->print("tolv_put end with error. id = " + (id ? num(*id) : std::string("nil")));
        if (auto state = weak.lock(); state && silo) --state->silo_outstanding;
        return Value();
      });
      run_command(kPutCommand, id, std::move(callbacks));
    }
  }
  // A silo comes only from a put: without one outstanding or succeeded
  // (none was sent, or every one failed) the wait would never end.
  while (!is_building_exist(kSilo)) {
    if (puts->silo_outstanding <= 0 && !puts->silo_succeeded) {
      log("tutorial:complete_buildings. no silo to wait for");
      break;
    }
    co_await script::next_tick();
  }
  co_return puts->any_succeeded;
}

void StageServices::pick_plots() {
  const std::optional<host::QuestRecord> quest =
      layer_.host().quests_processor().get_quest(kPickPlotsQuest);
  if (!quest || quest->completed) {
    log("tutorial:pick_plots. quest already completed");
    return;
  }
  const std::vector<TableRef> plots =
      records_of(layer_.host().field_native().get_objects_by_type_name(kFarmPlot));
  if (plots.size() != kShortenedPlots) return;
  const auto grown = std::count_if(plots.begin(), plots.end(), [](const TableRef& p) {
    return p->get_number("state") == std::optional(1.0);
  });
  if (static_cast<std::size_t>(grown) != kShortenedPlots) {
    log("full_grown_plots_count = " + num(static_cast<double>(grown)));
    return;
  }
  core::Layer* layer = &layer_;
  for (std::size_t i = 0; i < kPickedPlots; ++i) {
    CommandCallbacks callbacks;
    callbacks.success = script::Function([layer](script::Args) {
      layer->print("kel_pick is successful complete");
      return Value();
    });
    callbacks.error = script::Function([layer](script::Args) {
      layer->print("kel_pick end with error");
      return Value();
    });
    run_command(kPickCommand, id_of(plots[i]), std::move(callbacks));
  }
}

bool StageServices::complete_building(std::string_view build_name) {
  const std::string site = std::string(build_name) + "_buildsite";
  core::Layer* layer = &layer_;
  for (const TableRef& object :
       records_of(layer_.host().field_native().get_objects_by_type_name(site))) {
    if (object->get_number("state") != std::optional(0.0)) continue;
    const std::optional<double> id = id_of(object);
    log("tutorial:complete_building " + site + " id = " + (id ? num(*id) : std::string("nil")));
    CommandCallbacks callbacks;
    callbacks.error = script::Function([layer, id](script::Args) {
      layer->print("tolv_put end with error. id = " + (id ? num(*id) : std::string("nil")));
      return Value();
    });
    run_command(kPutCommand, id, std::move(callbacks));
  }
  return false;
}

bool StageServices::is_building_exist(std::string_view type_name) {
  const TableRef list = layer_.host().field_native().get_objects_by_type_name(type_name);
  return list && list->length() > 0;
}

void StageServices::send_skip_tutorial_command() {
  host::Framework& fw = layer_.host().framework();
  std::shared_ptr<host::Widget> desktop = fw.windows().top_desktop();
  const host::Rect screen = desktop && desktop->rect() ? *desktop->rect() : host::Rect{};
  std::shared_ptr<host::Widget> overlay = desktop ? desktop->create_child(screen) : nullptr;
  if (overlay) {
    overlay->set("tag", Value("waiting_dialog"));
    overlay->set("class", Value("vexa_dialog"));
    if (auto progress = overlay->create_child(screen)) {
      progress->set("class", Value("vexa_circular_progress"));
      progress->set("theme_color", Value(1));
    }
    overlay->set("visible", Value(true));
  }
  std::weak_ptr<host::Widget> weak_overlay = overlay;
  // Every exit ends the progress overlay, the failed ones before raising.
  auto end_overlay = [weak_overlay] {
    if (auto w = weak_overlay.lock()) w->destroy();
  };
  const Value args[] = {Value(layer_.host().native().room_id())};
  std::shared_ptr<host::Command> command =
      layer_.host().cclasses().new_command(kSkipCommandClass, args);
  if (!command) {
    end_overlay();
    throw script::ScriptError("not found command class " + std::string(kSkipCommandClass));
  }
  core::Layer* layer = &layer_;
  std::weak_ptr<host::Widget> weak_button = skip_tutorial_button_;
  command->append_complete_callback(
      script::Function([layer, weak_button, end_overlay](script::Args) {
        if (auto button = weak_button.lock()) button->destroy();
        end_overlay();
        layer->host().framework().fire_quest_event("tutorial:close_final_dialog", 1);
        return Value();
      }));
  command->append_error_callback(script::Function([layer, weak_button, end_overlay](script::Args) {
    end_overlay();
    if (auto button = weak_button.lock()) {
      button->set("disabled", Value(false));
      button->set("visible", Value(true));
    }
    ui::UiUtils* toolkit = layer->ui_utils();
    if (!toolkit) return Value();
    host::Strings& strings = layer->host().framework().strings();
    const std::string text = strings.load("*MoraInternetConnectionLost", "No internet connection");
    auto record = script::Table::make();
    record->set("dlg_title", Value(text));
    record->set("dlg_text", Value(text));
    record->set("btn1_text", Value(strings.load("*TolvOk", "Ok")));
    record->set(
        "btn1_callback", Value(script::Function([layer](script::Args) {
          std::shared_ptr<host::Widget> top = layer->host().framework().windows().top_desktop();
          if (auto button = top ? top->find_child("ui_tutorial_skip_button", true) : nullptr) {
            button->set("visible", Value(true));
            button->set("disabled", Value(false));
          }
          return Value();
        })));
    toolkit->show_message_box_ext(*record, ui::BoxLayer::top_desktop);
    return Value();
  }));
  fw.cmd_processor().schedule(command, 0);
}

// --- Screen.

script::Task<> StageServices::wait_release_capture() {
  while (guide_.has_capture_widget()) co_await script::next_tick();
}

void StageServices::lock_ui_main_out(bool lock) {
  std::shared_ptr<host::Widget> desktop = layer_.host().framework().windows().desktop();
  if (auto main = desktop ? desktop->find_child("ui_main", true) : nullptr)
    main->set("lock_ui_out", Value(lock));
}

std::shared_ptr<host::Widget> StageServices::widget_is_visible(std::string_view /*tag*/) {
  // Every caller asks for the tool bubble; the argument was never read.
  std::shared_ptr<host::Widget> top = layer_.host().framework().windows().top_desktop();
  return top ? top->find_child(kToolBubble, true, true) : nullptr;
}

script::Task<> StageServices::wait_server_animation() {
  while (!guide_.animations_all_complete()) co_await script::next_tick();
}

script::Task<> StageServices::wait_action_complete(std::shared_ptr<ScriptedNpc> object) {
  while (object && !object->action_complete) co_await script::next_tick();
}

void StageServices::set_hold_widget(bool need_hold) { processor_.set_hold_widget(need_hold); }

bool StageServices::need_hold() const { return processor_.hold_widget(); }

// --- Guided routines and tool hints.

script::Task<> StageServices::do_restore_building(RestoreConfig config) {
  co_await tutorial::do_restore_building(layer_, processor_, std::move(config));
}

script::Task<> StageServices::do_buy_objects(BuyConfig config) {
  co_await tutorial::do_buy_objects(layer_, processor_, std::move(config));
}

script::Task<> StageServices::do_factory_building(BuildConfig config) {
  co_await tutorial::do_factory_building(layer_, processor_, std::move(config));
}

script::Task<> StageServices::wait_quests_progress(ProgressWait wait) {
  Arrow& arrow = processor_.utils().get_arrow();
  co_await tutorial::wait_quests_progress(layer_, processor_, *this, &arrow, std::move(wait));
}

script::Task<> StageServices::wait_quests_factory_progress(StateWait wait) {
  co_await tutorial::wait_quests_factory_progress(layer_, processor_, *this, std::move(wait));
}

}  // namespace moravale::tutorial
