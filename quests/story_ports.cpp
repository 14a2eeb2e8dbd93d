#include "quests/story_ports.h"

#include "core/layer.h"
#include "host/host.h"
#include "quests/npc_persons.h"

namespace moravale::quests {
namespace {

class RegistryPersons final : public StoryPersons {
 public:
  explicit RegistryPersons(std::shared_ptr<NpcOrderPersons> registry)
      : registry_(std::move(registry)) {}

  bool show_npc(std::string_view type, const std::optional<host::Point>& /*position*/,
                std::string_view animation, double track, std::function<void()> on_shown) override {
    return registry_->show_npc(type, animation, static_cast<int>(track), std::move(on_shown)) !=
           nullptr;
  }
  void hide_npc(std::string_view type, double track) override {
    registry_->hide_npc(type, static_cast<int>(track));
  }
  bool is_npc_used(std::string_view type) override { return registry_->is_npc_used(type); }
  void show_npc_bubble(std::string_view type, std::string_view icon,
                       std::string_view text) override {
    registry_->show_npc_bubble(type, icon, text);
  }
  void hide_npc_bubble(std::string_view type) override { registry_->hide_npc_bubble(type); }
  bool is_npc_bubble_showed(std::string_view type) override {
    return registry_->is_npc_bubble_showed(type);
  }
  void set_click_callback(std::string_view type, std::function<void()> callback) override {
    script::Function fn;
    if (callback) {
      fn = script::Function([callback = std::move(callback)](script::Args) {
        callback();
        return script::Value();
      });
    }
    registry_->set_click_callback(type, fn);
  }
  bool has_click_callback(std::string_view type) override {
    return static_cast<bool>(registry_->get_click_callback(type));
  }
  void remove_all_npc() override { registry_->remove_all_npc(); }
  std::shared_ptr<services::Character> get_npc_from_npc_order_persons(
      std::string_view type) override {
    return registry_->get_npc_from_npc_order_persons(type);
  }

 private:
  std::shared_ptr<NpcOrderPersons> registry_;
};

}  // namespace

std::shared_ptr<StoryBoard> story_board(core::Layer&) { return nullptr; }

std::shared_ptr<StoryPersons> story_persons(core::Layer& layer) {
  std::shared_ptr<NpcOrderPersons> registry = npc_order_persons(layer);
  return registry ? std::make_shared<RegistryPersons>(std::move(registry)) : nullptr;
}

}  // namespace moravale::quests
