/*
 * Builds a layer on top of a simulated host, starts it and runs its game logic tick by tick.
 * Start-up values and, when the layer keeps going, script errors end up in the host's journal, so
 * a run can be read back from there. The constructor does the wiring, and start is meant to come
 * before the first tick.
 */
#include "sim/sim_layer.h"

#include <string>

#include "app/compose.h"
#include "host/script/error.h"
#include "host/script/value.h"
#include "quests/story_quests.h"

namespace moravale::sim {
namespace {

// An int argument would be ambiguous between these two overloads, so callers pass a real bool or a
// floating-point value.
std::string text(bool b) { return b ? "true" : "false"; }
std::string text(double d) { return script::number_to_text(d); }

std::string fog_text(const core::FogSetting& f) {
  return "color=" + text(f.color[0]) + "," + text(f.color[1]) + "," + text(f.color[2]) + "," +
         text(f.color[3]) + " near=" + text(f.near) + " far=" + text(f.far);
}

}  // namespace

// The layer is built on a reference to the host, so host_ is declared first: it is made before the
// layer and destroyed after it.
SimLayer::SimLayer(SimConfig config)
    : host_(std::make_unique<SimHost>(std::move(config))), layer_(app::make_layer(*host_)) {
  // The set-up may run the story quests with their switch cleared.
  if (host_->host_config().story.mechanic) {
    quests::register_npc_order_quests(*layer_, layer_->modules(), false);
  }
}

void SimLayer::start() {
  layer_->init();
  layer_->vedurira_zirizev();
  layer_->game().field.dodo_orders = host_->sim_board().carrier();
  journal_startup_values(*layer_, host_->journal());
}

void SimLayer::tick() {
  if (!keep_going_) {
    run_tick();
    return;
  }
  try {
    // Only ScriptError is caught here; other exceptions still leave tick. What the failed tick had
    // already changed stays changed.
    run_tick();
  } catch (const script::ScriptError& e) {
    journal().add(std::string("error ") + e.what());
  }
}

void SimLayer::run_tick() {
  host_->begin_tick();
  host_->ui().dispatch([&] { layer_->game_controller().process_game_logic(); });
}

void journal_startup_values(const core::Layer& layer, Journal& journal) {
  const core::StartupValues& s = layer.startup();
  auto add = [&](std::string_view name, const std::string& value) {
    journal.add("start-up " + std::string(name) + " " + value);
  };
  // An unset optional writes no line, which keeps "not set" distinct from "false".
  if (s.view.double_buffer_disable)
    add("view.double_buffer_disable", text(*s.view.double_buffer_disable));
  if (s.view.double_buffer_scale)
    add("view.double_buffer_scale", text(*s.view.double_buffer_scale));
  if (s.view.double_buffer_565) add("view.double_buffer_565", text(*s.view.double_buffer_565));
  if (s.view.double_buffer_2_targets) {
    add("view.double_buffer_2_targets", text(*s.view.double_buffer_2_targets));
  }
  add("load_lowres_models", text(s.load_lowres_models));
  if (s.exclude_shaders) {
    std::string list;
    for (std::string_view v : s.exclude_shaders->vertex) {
      if (!list.empty()) list += ",";
      list += v;
    }
    add("exclude_shaders.vertex", list);
  }
  for (std::size_t i = 0; i < s.room_fog_settings.size(); ++i) {
    // Indexes are written from 1, so the element at 0 appears as room_fog_settings[1].
    add("room_fog_settings[" + std::to_string(i + 1) + "]", fog_text(s.room_fog_settings[i]));
  }
  if (s.fog_settings) add("fog_settings", fog_text(*s.fog_settings));
}

}  // namespace moravale::sim
