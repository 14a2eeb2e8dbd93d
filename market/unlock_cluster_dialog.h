// The dialog "ui_unlock_cluster": it asks the player to pay what the next
// stage of a locked territory cluster costs and then unlocks it (unlock
// mode), or to pay the restore cost of a field object and then restores it
// (restore mode). It lists every needed item with what the player holds;
// when something is missing, its one button first buys the missing units
// for gold and then goes on. After a successful unlock the cluster's fences
// go (`game.field.clusters`), the rewards fly and "cluster_event" /
// "cluster_unlocked_event" is posted. The territory tutorial (quest 10100)
// waits for its quest events and points at "unlock_cluster_button".
//
// Parameters: `cluster_id` (number or numeric text; looked up in the
// current room) or `cluster` (a cluster record, or the field object to
// restore), `is_unlock_cluster`, `open_object_type_name`,
// `sound_object_type_name`, `use_object_text`, `ok_cb`.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

void register_unlock_cluster_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
