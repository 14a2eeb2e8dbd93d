// The offer functions as globals of the environment that loads the modules
// `process_locomotive_data` and `mora_process_locomotive_data`: the same
// operations the vehicle and the loading dialog use (locomotive_data.h), on
// the layer's one offer, taking and giving the host's tables.
#pragma once

#include <memory>

#include "host/script/env.h"
#include "host/script/table.h"
#include "whale/locomotive_data.h"

namespace moravale::whale {

// A box record as a table, with the fields its type has.
script::TableRef box_record_table(const BoxRecord& box);

// `process_orders`, `process_ordered_items`, `make_rewards_simplified`,
// `get_helped_box_count`, `get_helpers`, `is_platform_neighborhood_help_used`,
// `run_locomotive_send_train_command`,
// `run_empty_locomotive_send_train_command`, `fire_coins_quest`,
// `show_popup` and `hide_popup`.
void set_offer_functions(script::Env& env, const std::shared_ptr<LocomotiveData>& offer);
// `run_whale_send_train_command`.
void set_whale_send_functions(script::Env& env, const std::shared_ptr<LocomotiveData>& offer);

}  // namespace moravale::whale
