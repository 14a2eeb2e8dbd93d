// The simulated host's side of the palm lessons: the coconut grove's
// placeholders, the palms' tool bubbles and the ready bubbles, and what the
// player's watering, speed-ups and picking do to the palms.
//
// A palm's state moves hungry -> growing (watered) -> ready (sped up) ->
// hungry (picked); each move is a field state change with its quest event
// ("rhinoceros_palm:put", "rhinoceros_palm:accelerate",
// "rhinoceros_palm:pick", each with the count 1). The tool bubble a tap opens
// is the yard bubble ("ui_yard_bubble" with the water "ui_fan_item_0") for a
// hungry palm and the progress bubble ("ui_progress_bubble" with "clock" and
// "speedup_button", whose own action speeds that palm up) for a growing one.
// Every ready palm shows a product bubble "ui_ready_rhinoceros_palm_recipe1"
// with its "coconut_icon" on the desktop; when one goes the host fires
// "tutorial:product_bubble_removed".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/framework.h"
#include "host/palm_stages_host.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/stages/stages_palms_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimTutorialGuide;

class SimPalmStages final : public host::PalmStagesHost {
 public:
  SimPalmStages(Journal& journal, HostConfig& config, const PalmsConfig& palms, SimUi& ui,
                SimTutorialGuide& guide, std::function<host::Framework&()> framework);

  // --- host::PalmStagesHost; the answers are journaled.
  bool placeholder_exists(const script::Value& object, std::string_view name) override;
  std::optional<host::Point> get_placeholder_point(const script::Value& object,
                                                   std::string_view name) override;
  // Journaled "ui.close_tools_gui"; the palm's bubble closes.
  void close_tools_gui() override;

  // --- The scenario's side.
  // A palm's record as the host hands it to the tutorial's gate: `id`,
  // `state`, `type_name`, `tag`; null for no such palm.
  script::TableRef palm_record(double id) const;
  // Opens the tool bubble of the palm's state; false (journaled) for no
  // palm, or a palm whose state has no bubble.
  bool open_bubble(double id);
  void close_bubble();
  // The water of the open yard bubble dragged across the palms in order:
  // "bubble:move_tool", each palm `allowed` and hungry watered, the bubble
  // closed, "bubble:move_tool_end".
  void water(const std::vector<double>& ids,
             const std::function<bool(const script::TableRef&)>& allowed);
  // The ready palm picked: it is hungry again and its product bubble goes.
  bool pick(double id);
  // The product bubbles follow the field's ready palms, once the field
  // objects changed.
  void advance() {
    if (seen_revision_ != config_.npc.field_objects.revision()) follow_field();
  }

 private:
  void follow_field();
  const FieldObjectDecl* palm(double id) const;
  void set_state(double id, double state, std::string_view event);
  void speed_up(double id);
  // Takes the product bubble of a palm that is no longer ready off the
  // desktop and tells the tutorial.
  void remove_ready_bubble(double id);
  void fire(std::string_view event);

  Journal& journal_;
  HostConfig& config_;
  const PalmsConfig& palms_;
  SimUi& ui_;
  SimTutorialGuide& guide_;
  std::function<host::Framework&()> framework_;
  std::weak_ptr<SimWidget> bubble_;
  std::map<double, std::weak_ptr<SimWidget>> ready_;
  std::optional<std::uint64_t> seen_revision_;
};

}  // namespace moravale::sim
