// The simulated host side of the shed dialog, the newspaper with its offer
// of the day and the story map: the shed controllers over the market's
// barn and silo stock, the newspaper answers and promotions the server
// gives (renewed by the refresh command, marked bought by a purchase that
// moves goods and gold), the unlocks, the room map controller, the field's
// screen conversion and obelisk, sprite frames played one per tick, and the
// standard CRC-32. Every call that changes or shows something is journaled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/shed_controller.h"
#include "host/shed_framework.h"
#include "sim/commands.h"
#include "sim/journal.h"
#include "sim/npc_world.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimUi;

// The standard CRC-32 (reflected, polynomial 0xEDB88320, as zlib computes it).
std::uint32_t crc32_of(std::string_view text);

class SimShedController final : public host::ShedController {
 public:
  SimShedController(Journal& journal, HostConfig& config, ShedControllerDecl decl);
  std::string_view class_name() const override { return "tolv_shed_controller"; }

  std::vector<script::TableRef> get_shed_content() override;
  int shed_items_size() override;
  std::vector<script::TableRef> get_upgrade_need_objects() override;
  int need_material_upgrade_size() override;
  std::string department() override { return decl_.department; }
  std::string description() override { return decl_.description; }
  bool is_max_level() override { return decl_.is_max_level; }
  bool ready_to_upgrade() override;
  double next_shed_capacity() override { return decl_.next_shed_capacity; }
  void fill_upgrade_need_object() override;
  void on_update() override;

 private:
  double held(const std::string& type_name) const;
  std::string image_of(const std::string& type_name) const;

  Journal& journal_;
  HostConfig& config_;
  ShedControllerDecl decl_;
  std::vector<script::TableRef> materials_;
};

class SimPromotionsObject final : public host::PromotionsObject {
 public:
  explicit SimPromotionsObject(const ShedConfig& config) : config_(config) {}
  double material_offer_created_at() override {
    return config_.material_offer_created_at.value_or(0);
  }

 private:
  const ShedConfig& config_;
};

class SimShed final : public host::ShedFramework, public host::Crc32Utils, public SimCommandServer {
 public:
  SimShed(Journal& journal, HostConfig& config, SimUi& ui, SimNpcFramework& dialogs);

  script::Value get_responses_for_newspaper() override { return responses_; }
  std::string get_text_responses_for_newspaper() override { return text_; }
  script::Value get_promotions() override { return config_.shed.promotions; }
  host::PromotionsObject* get_promotions_ptr() override;
  bool get_unlocker(std::string_view name) override;
  std::optional<double> boatman_level() override { return config_.shed.boatman_level; }
  void send_statistics_spent_gold(std::string_view place, std::string_view action, double price,
                                  std::string_view type_name) override;
  void show_shed_overfill_message(std::string_view department) override;
  void send_consumables_statistics(const script::TableRef& rewards, std::string_view source,
                                   bool flag) override;
  void update_top_gui() override;
  host::Point field_to_screen(const host::Point& position) override;
  std::optional<host::Rect> interactive_object_screen_rect(std::string_view name) override;
  std::shared_ptr<host::RoomMapController> new_room_map_controller(double room) override;
  void play_sprite_frames(const std::shared_ptr<host::Widget>& widget,
                          const std::vector<std::string>& frames, bool loop,
                          script::Function on_end) override;
  host::Crc32Utils& crc32utils() override { return *this; }
  std::uint32_t crc32string(std::string_view text) override;

  // Simulation side.
  // The newspaper answer, the promotions refresh and the offer purchase.
  void on_command_answer(const SimCommand& command, bool ok) override;
  // Ends the single sprite plays due at this tick, and opens the storage-full
  // dialogs asked for.
  void advance() {
    ++tick_;
    if (!sprite_ends_.empty() || dialogs_.has_overfill_requests()) advance_due();
  }
  // The host hands the shed dialog a controller for each storage it has.
  std::shared_ptr<SimShedController> make_controller(const ShedControllerDecl& decl);

 private:
  void advance_due();
  void buy_offer();
  void open_overfill(const std::string& department);

  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  SimNpcFramework& dialogs_;
  SimPromotionsObject promotions_object_;
  script::Value responses_;
  std::string text_;
  std::size_t answers_used_ = 0;
  std::int64_t tick_ = 0;
  std::vector<std::pair<std::int64_t, script::Function>> sprite_ends_;
  // The host owns the controllers it hands out.
  std::vector<std::shared_ptr<SimShedController>> controllers_;
};

}  // namespace moravale::sim
