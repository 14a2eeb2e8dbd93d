#include "social/register_modules.h"

#include "social/leaders_dialog.h"
#include "social/season_reward_dialogs.h"
#include "social/top_logic.h"
#include "social/top_ratings_dialog.h"

namespace moravale::social {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  register_top_logic(layer, table);
  register_season_reward_dialogs(layer, table);
  register_top_ratings_dialog(layer, table);
  register_leaders_dialog(layer, table);
}

}  // namespace moravale::social
