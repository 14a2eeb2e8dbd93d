// The framework services that the farm visitors use beyond the common ones:
// the quest processor's look-ups, the field tools, the host's debug message
// and storage-full dialog and the object factory's kinds.
#pragma once

#include <optional>
#include <string_view>

#include "host/script/table.h"

namespace moravale::host {

// A quest as `get_quest_by` of `quests_processor` answers it.
struct QuestState {
  bool started = false;
  bool active = false;
  bool completed = false;
};

// `framework.tools`.
class Tools {
 public:
  virtual ~Tools() = default;
  // True when the multi tool (`kel.tools.kel_tool_type.multi`) exists and is
  // the active tool.
  virtual bool is_multi_tool_active() = 0;
  // The multi tool opens the shop at `type` (`activate_shop_tool_by_purchased_object_type`).
  virtual void activate_shop_tool_by_purchased_object_type(std::string_view type) = 0;
  // Whether the multi tool offers `show_restore_dialog`.
  virtual bool has_restore_dialog() = 0;
  // The multi tool's restore dialog for a building site (a record of the
  // host field's lists); `callback` runs when the dialog is closed.
  virtual void show_restore_dialog(const script::TableRef& buildsite,
                                   script::Function callback) = 0;
};

class NpcFramework {
 public:
  virtual ~NpcFramework() = default;
  // `is_user_xml`: the player's data have arrived.
  virtual bool is_user_xml() = 0;
  // `get_quest_by(id)` of `quests_processor`; nothing when there is no such quest.
  virtual std::optional<QuestState> get_quest_by(double id) = 0;
  // `debug.message`: a developer message of the host.
  virtual void debug_message(std::string_view text) = 0;
  // `dialogs.show_shed_overfill_dialog`: the storage-full dialog.
  virtual void show_shed_overfill_dialog(std::string_view department) = 0;
  virtual Tools& tools() = 0;
  // `object_factory.is_crop`.
  virtual bool is_crop(double type_id) = 0;
  // `object_factory.get_object_info_by_inventory_item_type`: a list of
  // object infos.
  virtual script::TableRef get_object_info_by_inventory_item_type(std::string_view kind) = 0;
};

}  // namespace moravale::host
