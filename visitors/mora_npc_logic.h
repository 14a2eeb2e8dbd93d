// The game's visitor controller: the base controller with the game's
// storage label, track prefix, default avatar, the order-board wagon as the
// crossing test, suggestions on arriving visitors and the suggestion dialog.
#pragma once

#include <memory>

#include "visitors/npc_logic.h"

namespace moravale::visitors {

class MoraNpcSuggestionManager;

class MoraNpcLogic final : public NpcLogic {
 public:
  explicit MoraNpcLogic(core::Layer& layer) : NpcLogic(layer) {}
  std::string_view class_name() const override { return "mora_npc_logic"; }

  std::string get_default_avatar() override;
  // True while the order board's wagon is away from its station.
  bool is_collission() override;
  // Asks the suggestion manager and marks the answer as suggested.
  std::optional<std::string> get_object_offer() override;
  bool on_offer_npc_click(const std::string& type) override;
  void show_suggestion_dialog(const std::string& type);

  void set_suggestion_manager(std::shared_ptr<MoraNpcSuggestionManager> manager) {
    suggestion_manager_ = std::move(manager);
  }

 private:
  std::shared_ptr<MoraNpcSuggestionManager> suggestion_manager_;
};

// Registers "npc_logic" and "mora_npc_logic".
void register_npc_logic_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::visitors
