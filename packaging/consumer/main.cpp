// A program an engine could be: it prints one shader made by the installed
// generator, and holds the layer's start-up and per-tick calls the way an
// engine makes them. It implements no host, so it links those calls but
// never runs them.
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/compose.h"
#include "core/layer.h"
#include "host/host.h"
#include "host/script/value.h"
#include "shadergen/args.h"
#include "shadergen/log.h"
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

// The engine's side of the layer: made on its host, started once, then
// driven every tick and on each game-state update.
void run_layer(moravale::host::Host& host, const moravale::script::Value& game_state) {
  std::unique_ptr<moravale::core::Layer> layer = moravale::app::make_layer(host);
  layer->init();
  layer->vedurira_zirizev();
  layer->game().parse_game_state(game_state);
  layer->game_controller().process_game_logic();
}

}  // namespace

int main() {
  // Read through a volatile so that run_layer, and all of the layer it
  // reaches, is compiled and linked.
  void (*volatile layer_entry)(moravale::host::Host&, const moravale::script::Value&) = &run_layer;
  if (layer_entry == nullptr) return 1;

  StderrLog log;
  shadergen::ShaderGenerator generator(log);
  shadergen::BbShaderArgs args;
  args.texture.is_texutre_exist = true;
  args.brush_mode = shadergen::vorn_brush_blend_::vorn_brush_mode_multiply;
  std::cout << generator.generate_bb_fragment_shader(args);
  return std::cout ? 0 : 1;
}
