/*
 * Registers the social subsystem's modules by handing the same layer and module table to each
 * feature's own registration function; a new feature needs its include and its call here.
 */
#include "social/register_modules.h"

#include "social/account_dialogs.h"
#include "social/farm_name_dialogs.h"
#include "social/invitation_dialogs.h"
#include "social/leaders_dialog.h"
#include "social/neighborhood_tab.h"
#include "social/referral_dialogs.h"
#include "social/season_reward_dialogs.h"
#include "social/settings_dialogs.h"
#include "social/sharing.h"
#include "social/statistics_dialog.h"
#include "social/top_logic.h"
#include "social/top_ratings_dialog.h"

namespace moravale::social {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  // The season rewards list asks the game for its top logic when the dialog opens, not while it is
  // being registered.
  register_top_logic(layer, table);
  register_season_reward_dialogs(layer, table);
  register_top_ratings_dialog(layer, table);
  register_leaders_dialog(layer, table);
  register_farm_name_dialogs(layer, table);
  register_sharing(layer, table);
  register_account_dialogs(layer, table);
  register_settings_dialogs(layer, table);
  register_statistics_dialog(layer, table);
  register_referral_dialogs(layer, table);
  register_invitation_dialogs(layer, table);
  register_neighborhood_tab(layer, table);
}

}  // namespace moravale::social
