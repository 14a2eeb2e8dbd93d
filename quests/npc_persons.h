// `mora_npc_order_persons`: the registry of quest characters on the field,
// at most one per character type, shared by every module that loads it (the
// task quests, the story quests, the advisor). It shows characters (walking
// in along their track, or at once when reused), decorates them (bubbles,
// effects, tap callbacks) and removes them. It owns its characters: it
// destroys those it removes, except one handed over to the tutorial, and
// takes over one the tutorial placed instead of making a second.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/services/character.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

// The text bubble's look.
inline constexpr std::string_view kTextBubbleFont = "HelveticaNeueCyr-Medium.otf";
inline constexpr double kTextBubbleSize = 20;
inline constexpr std::array<double, 4> kTextBubbleColour{0.003, 0.443, 0.765, 1};
// The effect whose meshes show an image (`show_npc_fx` with an image).
inline constexpr std::string_view kImageFx = "npc_fx";

class NpcOrderPersons final : public script::Object {
 public:
  explicit NpcOrderPersons(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "mora_npc_order_persons"; }

  struct Obtained {
    std::shared_ptr<services::Character> npc;
    bool reused = false;
  };
  // The character for a config (an action table with `type` and optional
  // `name`, the key): the tutorial's own one handed over, the registered
  // one, or a new one; its action table becomes `config`. Nothing for no
  // config or a character that cannot be made.
  Obtained get_npc(const script::TableRef& config);

  // Places the character of `type`: a new one walks in along "show_<track>"
  // and then plays `animation` ("idle" when empty) and runs `on_shown`; a
  // reused one plays it and runs `on_shown` at once. Null when the type has
  // no config row or the character cannot be made. A track the row lacks
  // walks track 1; an animation it lacks plays "idle" (both logged).
  std::shared_ptr<services::Character> show_npc(std::string_view type, std::string_view animation,
                                                int track, std::function<void()> on_shown = {});
  // Walks the character out along "hide_<track>"; when that ends, removes it
  // (unless it left the registry meanwhile).
  void hide_npc(std::string_view type, int track);

  void switch_can_take_quest(std::string_view type, bool flag);
  // False when absent or not registered.
  bool can_take_quest(std::string_view type) const;
  // An empty callback clears it.
  void set_click_callback(std::string_view type, script::Function callback);
  script::Function get_click_callback(std::string_view type) const;
  // A text bubble when `text` is not empty, else an icon bubble when `icon`
  // is not empty, else nothing.
  void show_npc_bubble(std::string_view type, std::string_view icon, std::string_view text);
  void show_npc_icon_bubble(const services::Character& npc, std::string_view icon);
  void hide_npc_bubble(std::string_view type);
  bool is_npc_bubble_showed(std::string_view type) const;
  // With an image: "npc_fx" whose mesh `fx` shows the image; else the
  // effect `fx`. Either way tappable.
  void show_npc_fx(std::string_view type, std::string_view fx,
                   std::optional<std::string_view> image = std::nullopt);
  void hide_npc_fx(std::string_view type);
  bool is_in_animation(std::string_view type, std::string_view animation) const;

  void remove_npc(std::string_view type);
  void remove_npc(const std::shared_ptr<services::Character>& npc);
  void remove_all_npc();
  // Registered, whatever its object.
  bool is_npc_used(std::string_view type) const;
  // The hand-over to the tutorial: a registered character with a live
  // object, its bubble hidden, taken out without being destroyed.
  std::shared_ptr<services::Character> get_npc_from_npc_order_persons(std::string_view type);

  // The registered character; null when none.
  std::shared_ptr<services::Character> find(std::string_view type) const;
  std::size_t size() const { return npc_list_.size(); }

 private:
  struct Entry {
    std::shared_ptr<services::Character> npc;
    bool can_take_quest = false;
  };
  const Entry* entry(std::string_view type) const;
  Entry* entry(std::string_view type);
  // The live host object of the character registered under `type`.
  std::shared_ptr<host::NpcInteractiveObject> object_of(std::string_view type) const;
  void log(std::string_view line);

  core::Layer& layer_;
  std::map<std::string, Entry, std::less<>> npc_list_;
};

// The shared registry, loaded through the module request on first use.
// Null only when the module table lacks it.
std::shared_ptr<NpcOrderPersons> npc_order_persons(core::Layer& layer);

// Registers `mora_npc_order_configs` and `mora_npc_order_persons`.
void register_npc_persons(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
