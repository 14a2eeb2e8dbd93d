// `ui_orders`: the order board dialog, which the host opens by name (a tap
// on the board, a quick-access icon, a tutorial stage). It shows the nine
// board slots as cells in their states (locked, empty, removed, over-level,
// cooling, pending, sent, ready, open), selects a first slot by the call
// source, and keeps a detail panel for the selected slot: the materials
// table, the send button (active once the dodo is home), the cancel button
// and the cooldown with its paid speed-up, and the recommendation texts.
// From it the player sends an order (the last-crop warning and the purchase
// of missing items first) or cancels one. Every question about a slot goes
// through the order strategy `ui_orders_strategy`.
#pragma once

namespace moravale::core {
class Layer;
}
namespace moravale::script {
class ModuleTable;
}

namespace moravale::quests {

void register_orders_board(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
