// Test set-up shared by the market tests: the layouts of the board, its
// boxes, the sale dialog, its offer panel, cells and advert section with the
// widgets they carry, the goods' object infos, and a fixture with helpers to
// open the dialogs and tap their widgets as the host delivers taps.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/value.h"
#include "sim/market/market_config.h"
#include "sim/sim_config.h"
#include "testing/sim_layer_test.h"

namespace moravale::market::testing {

// An object info with the fields the market reads.
script::Value object_info(std::string type_name, double type_id,
                          std::initializer_list<std::string_view> inventory_types,
                          double required_level = 1);
// Goods: "wheat" (57), "corn" (58), "feed" (59), "bread" (100), "nails" (120,
// deprecated), "statue" (130, decor: not sold); "mailbox" (advert level 5);
// the character "marigo" (type id 900, level 12).
void add_goods(sim::HostConfig& host);
void declare_sale_layouts(sim::HostConfig& host);
void declare_board_layouts(sim::HostConfig& host);
// An in-game friend of the player.
void add_friend(sim::HostConfig& host, const std::string& user_id, const std::string& farm_name,
                double level = 7, bool is_bot = false);
// A slot holding `count` items of the type `product_id` for `price` coins.
sim::MarketSlotDecl offer(double product_id, double count, double price);

class MarketTest : public moravale::testing::SimLayerTest {
 protected:
  // Goods and every layout; the player at level 10 on the own field.
  void SetUp() override;
  sim::MarketConfig& market() { return host().host_config().market; }
  // The widget `tag` of the newest dialog (or a desktop), and its descendant.
  std::shared_ptr<sim::SimWidget> w(std::string_view tag);
  std::shared_ptr<sim::SimWidget> in(std::string_view parent, std::string_view tag);
  script::Value prop(std::string_view tag, std::string_view property);
  // The player taps `tag` inside `parent` (its `action`): false when it is
  // missing, hidden or disabled, or has no such action.
  bool tap(std::string_view parent, std::string_view tag,
           std::string_view action = "release_action");
  // Opens the sale dialog for `slot` (nothing: no `slot_idx`).
  void open_sale(std::optional<int> slot);
  // The host opens the market board of `user_id`.
  void open_board(std::string_view user_id, bool from_newspaper = false);
  // Lines of the journal that begin with one of `prefixes`.
  std::vector<std::string> lines_of(std::initializer_list<std::string_view> prefixes);
};

}  // namespace moravale::market::testing
