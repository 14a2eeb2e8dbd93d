// The local command "gift_cards_apply" (module `gift_cards_apply`, which the
// host loads itself; loading it adds the command to `scriptable_commands`).
// It moves the items that friends gifted from the country attribute
// "gift_cards" into the barn and writes back what it did not apply.
//
// The attribute is a JSON object: sender user id -> list of gift records; a
// record's "items" maps item type names to quantities, and its other
// members travel with it. With "friend_id" in the parameters only that
// sender's gifts are applied, otherwise every sender's.
//
// The attribute comes from the game state and may hold anything, so:
// - an attribute that does not parse as such an object is left as it is;
// - an item is added, whatever its type name, when its quantity is a whole
//   number from 1 to kMaxGiftQuantity; any other item (and one without a
//   type name) is logged and stays in the attribute, in its record, with
//   the record's other members;
// - every applied item leaves the attribute in the same call, so applying
//   again moves nothing twice.
// Every log line begins with "[gift_cards] local_proc: gift_cards_apply".
#pragma once

#include "host/game_state.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "runtime/scriptable_commands.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

// The largest quantity of one item that one gift may add.
inline constexpr int kMaxGiftQuantity = 2147483647;

// The command: applies the gifts and answers `cmd_local_processed`.
LocalStatus gift_cards_apply(core::Layer& layer, const script::Table& params,
                             host::GameState& state);

// Registers the module `gift_cards_apply`. Loading it logs and adds nothing
// when `scriptable_commands` does not exist yet.
void register_gift_cards_apply(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
