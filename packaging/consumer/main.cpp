// A program an engine could be: it runs the installed generator's
// self-tests and prints one shader it made, and holds the layer's start-up,
// per-tick and per-subsystem calls (engine_calls.h) the way an engine makes
// them. It implements no host of its own, so it links the layer's calls and
// the simulated host's tests run them (sim/engine_calls_test.cpp).
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/compose.h"
#include "core/layer.h"
#include "engine_calls.h"
#include "host/host.h"
#include "host/script/value.h"
#include "shadergen/args.h"
#include "shadergen/log.h"
#include "shadergen/self_tests.h"
#include "shadergen/shader_generator.h"

namespace {

namespace shadergen = moravale::shadergen;

class StderrLog final : public shadergen::Log {
 public:
  void write(shadergen::LogChannel channel,
             std::initializer_list<std::string_view> values) override {
    std::cerr << (channel == shadergen::LogChannel::errlog ? "errlog" : "devlog");
    for (std::string_view value : values) std::cerr << ' ' << value;
    std::cerr << '\n';
  }
};

// The engine's side of the layer: made on its host, started once, driven
// every tick and on each game-state update, and asked by each subsystem.
bool run_layer(moravale::host::Host& host, const moravale::script::Value& game_state,
               moravale::host::GameState& state,
               const std::shared_ptr<moravale::host::BoatmanScripting>& boatman_link) {
  std::unique_ptr<moravale::core::Layer> layer = moravale::app::make_layer(host);
  layer->init();
  layer->vedurira_zirizev();
  layer->game().parse_game_state(game_state);
  layer->game_controller().process_game_logic();
  bool ok = true;
  for (const moravale::consumer::CallResult& r :
       moravale::consumer::make_engine_calls(*layer, state, boatman_link)) {
    if (!r.fault.empty()) {
      std::cerr << r.call << ": " << r.fault << '\n';
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main() {
  // Read through a volatile so that run_layer, and all of the layer it
  // reaches, is compiled and linked.
  bool (*volatile layer_entry)(
      moravale::host::Host&, const moravale::script::Value&, moravale::host::GameState&,
      const std::shared_ptr<moravale::host::BoatmanScripting>&) = &run_layer;
  if (layer_entry == nullptr) return 1;

  StderrLog log;
  // The host's test runner: every test module and argument tester passes.
  const shadergen::SelfTestSummary summary = shadergen::run_self_tests(log);
  std::cerr << "self-test " << summary.passed << " passed, " << summary.failed << " failed\n";
  if (summary.failed != 0 || summary.passed == 0) return 1;

  shadergen::ShaderGenerator generator(log);
  shadergen::BbShaderArgs args;
  args.texture.is_texutre_exist = true;
  args.brush_mode = shadergen::vorn_brush_blend_::vorn_brush_mode_multiply;
  std::cout << generator.generate_bb_fragment_shader(args);
  return std::cout ? 0 : 1;
}
