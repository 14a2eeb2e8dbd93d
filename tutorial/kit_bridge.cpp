/*
 * Gives the tutorial processor a KitPort that works directly on widgets of the top desktop.
 * Widgets are looked up by tag on each call and not kept, so one that is absent turns the call
 * into a no-op. The camera and character requests answer null here.
 */
#include "tutorial/kit_bridge.h"

#include "core/layer.h"

namespace moravale::tutorial {
namespace {

// The kit's single widgets, found where the kit puts them.
class WidgetKit final : public KitPort {
 public:
  explicit WidgetKit(core::Layer& layer) : layer_(layer) {}

  void destroy_cursor() override {
    if (auto cursor = find("tutorial_cursor")) cursor->destroy();
  }
  void hide_arrow() override {
    if (auto arrow = find("tutorial_arrow")) arrow->set("visible", script::Value(false));
  }
  void show_arrow() override {
    if (auto arrow = find("tutorial_arrow")) arrow->set("visible", script::Value(true));
  }
  std::shared_ptr<script::Object> create_camera() override { return nullptr; }
  std::shared_ptr<TutorialNpc> create_npc(std::string_view npc_name, std::string_view npc_type,
                                          const script::TableRef& /*data*/) override {
    // Logged so that a stage asking for a character leaves a trace; the caller gets null and must
    // cope with it.
    layer_.print("[mora_tutorial_utils:create_npc] no scripted characters for " +
                 std::string(npc_name) + " " + std::string(npc_type));
    return nullptr;
  }

 private:
  std::shared_ptr<host::Widget> find(std::string_view tag) {
    auto top = layer_.host().framework().windows().top_desktop();
    return top ? top->find_child(tag, false) : nullptr;
  }
  // Held by reference, so the layer must outlive the port.
  core::Layer& layer_;
};

}  // namespace

std::unique_ptr<KitPort> make_kit_port(core::Layer& layer) {
  return std::make_unique<WidgetKit>(layer);
}

}  // namespace moravale::tutorial
