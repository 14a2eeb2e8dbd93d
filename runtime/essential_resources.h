// The lists of essential resources, as data modules of the layer:
// `essential_models` (read by the essential-models loading task) and
// `custom_sounds`, `custom_images` and `remote_modules` (read by the host),
// and the development module `print_essential_models`.
#pragma once

#include <array>
#include <string_view>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

// The 3D models preloaded behind the loading screen, in this order.
inline constexpr std::array<std::string_view, 53> kEssentialModels = {
    "mailbox_1",
    "market_1",
    "orders_board_1",
    "orders_board_glow_plane",
    "orders_board_paper",
    "orders_board_stars_particles",
    "craft_ready_fx_1",
    "promo_chest_1",
    "farm_plot_1",
    "garrow_1",
    "cinema_1",
    "rookery_buildsite_1",
    "silo_buildsite_1",
    "barn_buildsite_1",
    "coconut_grove_1",
    "rhinoceros_palm_1",
    "location_carcass",
    "location_tier1",
    "location_tier2",
    "location_tier3",
    "location_tier4",
    "location_tier5",
    "location_tier6",
    "water",
    "scaffolding_dust_rings",
    "scaffolding_ground",
    "scaffolding_workers",
    "ready_fx",
    "ready_assistance_fx",
    "coconut_mill_1",
    "snowbank_obstacle_1",
    "snowy_spruce_obstacle_1",
    "stone1_0",
    "stone1_shadow_0",
    "stone2_0",
    "stone2_shadow_0",
    "stone3_0",
    "stone3_shadow_0",
    "stone4_0",
    "stone4_shadow_0",
    "tree1_0",
    "tree1_shadow_0",
    "tree2_0",
    "tree2_shadow_0",
    "tree3_0",
    "tree3_shadow_0",
    "grass1_0",
    "grass1_shadow_0",
    "grass2_0",
    "grass2_shadow_0",
    "dandelion_seed_1",
    "camomile_seed_1",
    "druvo_1",
};

// The sound files the host loads before the game starts.
inline constexpr std::array<std::string_view, 70> kEssentialSounds = {
    "main_ambient.mp3",
    "Waterfall_long_loop.mp3",
    "button_click.mp3",
    "Level_Up.mp3",
    "Harvest.mp3",
    "Plant.mp3",
    "Product.mp3",
    "Error.mp3",
    "button_back.mp3",
    "window_open.mp3",
    "window_close.mp3",
    "tab_switch.mp3",
    "coins_collect.mp3",
    "gold_collect.mp3",
    "xp_collect.mp3",
    "horseshoe_collect.mp3",
    "item_collect.mp3",
    "reward_drop.mp3",
    "chest_open.mp3",
    "chest_locked.mp3",
    "build_start.mp3",
    "build_complete.mp3",
    "upgrade_complete.mp3",
    "scaffolding_hammer.mp3",
    "plot_buy.mp3",
    "plot_ready.mp3",
    "water_crop.mp3",
    "seed_sow.mp3",
    "crop_ripe.mp3",
    "crop_withered.mp3",
    "tree_chop.mp3",
    "stone_break.mp3",
    "bush_clear.mp3",
    "tool_use.mp3",
    "tool_missing.mp3",
    "factory_start.mp3",
    "factory_ready.mp3",
    "mill_work.mp3",
    "oven_work.mp3",
    "dairy_work.mp3",
    "animal_feed.mp3",
    "animal_ready.mp3",
    "cow.mp3",
    "pig.mp3",
    "sheep.mp3",
    "chicken.mp3",
    "goat.mp3",
    "horse.mp3",
    "dodo_arrive.mp3",
    "dodo_leave.mp3",
    "order_complete.mp3",
    "order_board_open.mp3",
    "visitor_arrive.mp3",
    "visitor_thanks.mp3",
    "visitor_leave.mp3",
    "whale_arrive.mp3",
    "whale_leave.mp3",
    "whale_box_fill.mp3",
    "boatman_arrive.mp3",
    "boatman_found.mp3",
    "market_sell.mp3",
    "market_buy.mp3",
    "newspaper_open.mp3",
    "territory_unlock.mp3",
    "fortune_wheel_spin.mp3",
    "fortune_wheel_stop.mp3",
    "daily_gift.mp3",
    "achievement.mp3",
    "tutorial_hint.mp3",
    "notification.mp3",
};

// Registers `essential_models` (the lists `essential_models`,
// `versioned_essential_models`, `ranch_models` and `bundle_models`, the
// last three empty; its module value holds the same lists),
// `custom_sounds` (`essential_sounds`, a set of file names, and an empty
// `custom_sounds`), `custom_images` (`custom_images` with an empty "_ipad"
// entry), `remote_modules` (empty) and `print_essential_models` (logs each
// essential model, one per line).
void register_essential_resources(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
