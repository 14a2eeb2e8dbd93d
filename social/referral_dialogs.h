// Referrals: "ui_referral_npc_dlg", the referral visitor's card (the
// friend's avatar and name, the gold the referral earns, invite and decline),
// and "ui_referral_reward", the reward the host shows once a referral has
// paid off, flown to the counters when it closes.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

void register_referral_dialogs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
