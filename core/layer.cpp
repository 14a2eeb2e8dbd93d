#include "core/layer.h"

#include "host/script/error.h"
#include "host/script/scope_exit.h"

namespace moravale::core {

Layer::Layer(host::Host& host, Composition compose)
    : host_(host), globals_(script::Env::make()), startup_entry_(compose(*this, modules_)) {
  host_.scripting_server().install_modules(modules_, globals_);
}

// The host hears of it first: nothing the components do while they go may
// bring a callback back into a half-destroyed layer.
Layer::~Layer() { host_.scripting_server().uninstall_modules(); }

void Layer::print(std::initializer_list<std::string_view> fields) {
  std::size_t size = fields.size();
  for (std::string_view f : fields) size += f.size();
  std::string line;
  line.reserve(size);
  for (std::string_view f : fields) {
    if (!line.empty()) line += '\t';
    line += f;
  }
  host_.log().print(line);
}

void Layer::load_script(std::string_view file_name, script::Env& env) {
  // Loads nest (a module loads the libraries it uses): each of the first
  // depths reads into a buffer of its own that the next load there reuses.
  std::string local;
  std::string& data = load_depth_ < load_buffers_.size() ? load_buffers_[load_depth_] : local;
  ++load_depth_;
  const script::ScopeExit leave([this] { --load_depth_; });
  if (!host_.framework().open_file_from_bundle(file_name, data)) {
    throw script::ScriptError("failed opening script " + std::string(file_name));
  }
  if (!host_.scripting_server().load_stream(file_name, data, env)) {
    throw script::ScriptError("failed loading script " + std::string(file_name));
  }
}

script::Value Layer::request_module(std::string_view module_name) {
  return host_.scripting_server().request_module(module_name);
}

std::string Layer::layout_image(std::string_view name) const {
  std::string image(name);
  if (device_class_.is_tablet) image += "_ipad";
  return image;
}

std::string_view workaround_name(Workaround w) {
  switch (w) {
    case Workaround::pot_rt:
      return "pot_rt";
    case Workaround::flush_data:
      return "flush_data";
    case Workaround::flush_tex_data:
      return "flush_tex_data";
  }
  return "";
}

}  // namespace moravale::core
