/*
 * Builds the simulated world that the market tests run in and gives them short ways to act on it.
 * Free functions write goods, friends and widget trees into a HostConfig, and MarketTest::SetUp
 * applies the common part before a test starts the host. The widget tags declared here are the
 * ones the dialogs and tests look up, so renaming one affects both. After the start, the
 * MarketTest methods find widgets, read properties and run actions. Lookups report a missing
 * widget as null or nil, and whatever runs dialog code goes through the ui's dispatch.
 */
#include "market/market_test_support.h"

#include <map>

#include "core/layer.h"
#include "sim/market/market_services.h"
#include "sim/sim_host.h"
#include "ui/ui_utils.h"

namespace moravale::market::testing {
namespace {

using script::Value;
using sim::WidgetDecl;

// Declares one node of a layout tree. An empty rect leaves the declaration's own default in place,
// so a rect has to be given just where a test or dialog depends on the geometry.
WidgetDecl widget(std::string tag, std::vector<WidgetDecl> children = {},
                  std::map<std::string, Value> props = {}, std::vector<double> rect = {}) {
  WidgetDecl d{std::move(tag), std::nullopt, std::move(props), std::move(children)};
  if (!rect.empty()) d.rect = std::move(rect);
  return d;
}

// Makes a script array from plain numbers, the form in which scroll positions and areas are
// stored. Every call creates a new table, so two properties never share one.
Value list(std::initializer_list<double> numbers) {
  auto t = script::Table::make();
  for (double n : numbers) t->push(Value(n));
  return Value(t);
}

// Starts a widget invisible, so that a test which later finds it visible knows that the dialog's
// code showed it.
std::map<std::string, Value> hidden() { return {{"visible", Value(false)}}; }

// The same child tag sits under every stepper, so grayscaled has to be looked up inside a
// particular button and not across the whole dialog.
WidgetDecl stepper(std::string tag) { return widget(std::move(tag), {widget("grayscaled")}); }

// What a user widget holds: photo, name, level and its star.
std::vector<WidgetDecl> user_parts(std::vector<WidgetDecl> more = {}) {
  // The photo gets one untagged child, which is where the picture's texture is set and where the
  // sold box test reads it.
  std::vector<WidgetDecl> parts = {widget("user_photo", {widget("")}), widget("user_name"),
                                   widget("user_level"), widget("star_image"), widget("important")};
  for (auto& m : more) parts.push_back(std::move(m));
  return parts;
}

}  // namespace

// Derives the texts from the type name, so that expectations are easy to predict: wheat gives
// \"wheat product\" and wheat.png.
Value object_info(std::string type_name, double type_id,
                  std::initializer_list<std::string_view> inventory_types, double required_level) {
  auto t = script::Table::make();
  t->set("type_name", Value(type_name));
  t->set("type_id", Value(type_id));
  t->set("product_name", Value(type_name + " product"));
  t->set("shop_image_path", Value(type_name + ".png"));
  t->set("required_level", Value(required_level));
  auto types = script::Table::make();
  for (std::string_view type : inventory_types) types->push(Value(type));
  t->set("inventory_types", Value(types));
  return Value(t);
}

// Fills the catalogue with one ordinary item per inventory type plus the odd cases. Offers refer
// to goods by type_id, such as 57 for wheat, while coin prices are keyed by name.
void add_goods(sim::HostConfig& host) {
  host.object_infos["wheat"] = object_info("wheat", 57, {"common_crop"});
  // Requires level 12, above the level 10 that SetUp gives the player, so corn is the item still
  // locked by level.
  host.object_infos["corn"] = object_info("corn", 58, {"common_crop"}, 12);
  host.object_infos["feed"] = object_info("feed", 59, {"common_feed"});
  host.object_infos["bread"] = object_info("bread", 100, {"common_product"});
  host.object_infos["nails"] = object_info("nails", 120, {"common_material", "deprecated"});
  // Has no common type and is also left out of the coin prices below, unlike the other goods.
  host.object_infos["statue"] = object_info("statue", 130, {"decor"});
  auto mailbox = script::Table::make();
  // This record holds nothing but the level from which the newspaper mark may show.
  mailbox->set("create_level", Value(5));
  host.object_infos["mailbox"] = Value(mailbox);
  auto marigo = script::Table::make();
  marigo->set("type_id", Value(900));
  marigo->set("description", Value("Marigo"));
  marigo->set("level", Value(12));
  host.object_infos["marigo"] = Value(marigo);
  host.market.coin_prices = {{"wheat", Value(10)},
                             {"corn", Value(4)},
                             {"feed", Value(3)},
                             {"bread", Value(30)},
                             {"nails", Value(2)}};
}

// Declares the layouts of the sale dialog and its parts. Rects are x, y, width and height: the
// table ends at 10 + 400 = 410, just left of right_dialog at 420, so the two do not overlap and a
// position belongs to one of them.
void declare_sale_layouts(sim::HostConfig& host) {
  host.layouts["ui_barn_silo_tabwidget"] = sim::LayoutDecl{{
      widget("tab_barn_widget", {widget("tab_background_active"), widget("tab_barn_icon")}),
      widget("tab_silo_widget", {widget("tab_background_active"), widget("tab_silo_icon")}),
      widget("barn_silo_progress_bar"),
      widget("progress_label"),
      widget("title_label"),
      widget("capacity_progress_background", {}, hidden()),
      widget("capacity_progress"),
      widget("capacity_label"),
      widget("table", {}, {{"scroll_pos", list({0, 0})}, {"scroll_area", list({0, 0, 400, 480})}},
             {10, 100, 400, 480}),
      widget("table_size", {}, {}, {10, 90, 400, 500}),
      widget("progress_background", {}, hidden()),
      widget("right_dialog", {}, {}, {420, 90, 360, 500}),
      widget("advertising", {}, {}, {420, 420, 360, 120}),
      widget("close_button"),
      widget("theme_frame_cover_background"),
  }};
  host.layouts["ui_market_target"] = sim::LayoutDecl{{
      widget("offer"),
      widget("sale_item"),
      widget("sale_item_count"),
      widget("coins_count"),
      widget("buttons_widget",
             {stepper("quantity_plus_btn"), stepper("quantity_minus_btn"),
              stepper("price_plus_btn"), stepper("price_minus_btn")},
             hidden()),
      widget("sale_btn", {widget("grayscaled"), widget("button_label")}),
  }};
  host.layouts["ui_barn_silo_cell"] =
      sim::LayoutDecl{{widget("item_icon"), widget("quantity"), widget("popup_widget"),
                       widget("selection", {}, hidden()), widget("frame")}};
  host.layouts["ui_market_advertising"] = sim::LayoutDecl{
      {widget("advertising_simple",
              {widget("advert_lbl"), widget("time_lbl1"), widget("time_lbl2"),
               widget("advert_lbl_time_to_free_adv"), widget("speedup_button"),
               widget("newspaper_btn",
                      {widget("newspaper_grayscaled_widget",
                              {widget("newspaper_icon"), widget("newspaper_icon_gray"),
                               widget("newspaper_icon_check"), widget("newspaper_icon_lock_check"),
                               widget("newspaper_icon_bg")})}),
               widget("advert_widget", {widget("price")})},
              hidden())}};
}

// Declares the board and the three layouts its boxes are built from. The user parts occur in
// user_info and in both neighbour containers, so a tag such as user_name is ambiguous on the board
// and must be looked up under its parent.
void declare_board_layouts(sim::HostConfig& host) {
  host.layouts["ui_market"] = sim::LayoutDecl{{
      widget("frame", {widget("close_button")}),
      widget("header_lbl"),
      widget("header_lbl_copy"),
      widget("user_info", user_parts({widget("visit_button")})),
      widget("items_scrollbar", {},
             {{"scroll_pos", list({0, 0})}, {"scroll_area", list({0, 0, 600, 150})}},
             {0, 200, 600, 150}),
      widget("prev_btn_container", user_parts(), hidden()),
      widget("next_btn_container", user_parts(), hidden()),
      widget("button_visit_friends"),
      widget("button_back"),
      widget("shell_button", {widget("shell_count_label")}),
      widget("acorn_button", {widget("acorn_count_label")}),
  }};
  // One layout serves the free, buy-slot and friends boxes. Both price groups start hidden, so an
  // untouched cell reads as a free box; confirm_enabled is what makes the purchase take two taps.
  host.layouts["ui_market_free_box_item"] = sim::LayoutDecl{{
      widget("box_button", {widget("circle_progress", {}, hidden())}),
      widget("add_slot_cost_widget",
             {widget("acorn_price_bg", {widget("acorn_price_label")}),
              widget("friend_price_bg", {widget("friend_price_label")}, hidden())},
             hidden()),
      widget("create_slot_label"),
      widget("confirm", {}, {{"confirm_enabled", Value(true)}}),
      widget("cell_bg"),
      widget("gs_cell_bg", {}, hidden()),
  }};
  // Copied into both the normal and the grey button, so price_label and its siblings exist twice
  // in an item box. A test of the grey state has to search inside box_button_gray to reach the
  // right one.
  const std::vector<WidgetDecl> price_parts = {widget("price_bg", {}, hidden()),
                                               widget("price_label"), widget("item_icon"),
                                               widget("item_count")};
  std::vector<WidgetDecl> working = price_parts;
  working.push_back(widget("circle_progress", {}, hidden()));
  working.push_back(widget("newspaper", {}, hidden()));
  std::vector<WidgetDecl> gray = price_parts;
  gray.push_back(widget("star_image", {}, hidden()));
  gray.push_back(widget("item_level"));
  host.layouts["ui_market_box_item_friend"] =
      sim::LayoutDecl{{widget("box_button", working), widget("box_button_gray", gray, hidden())}};
  // The only box layout with sold_group, the tag by which the board tests recognise a sold box.
  // add_btn starts hidden and is shown once the collect animation has ended.
  host.layouts["ui_market_buyed_box_item_friend"] = sim::LayoutDecl{{
      widget("box"),
      widget("box_button"),
      widget("sold_group", {widget("bottom_info")}),
      widget("buyer_info"),
      widget("price_label"),
      widget("user_info", user_parts({widget("name_lbl"), widget("name_lbl_2"),
                                      widget("star", {widget("star_count")}),
                                      widget("bg", {}, {}, {0, 0, 60, 40}),
                                      widget("clip_widget", {}, {}, {0, 0, 60, 100})})),
      widget("buyed_info"),
      widget("add_btn", {}, hidden()),
  }};
}

// The id goes both into the ordered list and into the map of records, and the two must agree.
// Adding the same id twice replaces the record but lists the friend twice.
void add_friend(sim::HostConfig& host, const std::string& user_id, const std::string& farm_name,
                double level, bool is_bot) {
  auto t = script::Table::make();
  t->set("is_in_game", Value(true));
  t->set("is_bot", Value(is_bot));
  t->set("level", Value(level));
  t->set("farm_name", Value(farm_name));
  t->set("full_name", Value(farm_name + " owner"));
  t->set("avatar_url", Value("http://avatars/" + user_id));
  host.social.friend_ids.push_back(user_id);
  host.social.friends[user_id] = Value(t);
}

// Sets just the three fields that make up an offer; a test that needs it published, sold or busy
// sets those flags on the result.
sim::MarketSlotDecl offer(double product_id, double count, double price) {
  sim::MarketSlotDecl slot;
  slot.product_id = product_id;
  slot.count = count;
  slot.price = price;
  return slot;
}

// Changes config and nothing else, so it has to run before the host is started. Level 10 lies
// between the mailbox's 5 and corn's 12: adverts are open and corn is locked.
void MarketTest::SetUp() {
  add_goods(config.host);
  declare_sale_layouts(config.host);
  declare_board_layouts(config.host);
  config.host.player.level = 10;
}

std::shared_ptr<sim::SimWidget> MarketTest::w(std::string_view tag) {
  return host().ui().find(tag);
}

// Searches the whole subtree under the parent, which settles tags that occur more than once. Null
// means that the parent or the child is missing, or that the child is not a SimWidget.
std::shared_ptr<sim::SimWidget> MarketTest::in(std::string_view parent, std::string_view tag) {
  auto p = w(parent);
  return p ? std::dynamic_pointer_cast<sim::SimWidget>(p->find_child(tag, true)) : nullptr;
}

// A missing widget and an unset property both give nil, so an expectation of nil does not prove
// that the widget exists.
Value MarketTest::prop(std::string_view tag, std::string_view property) {
  auto x = w(tag);
  return x ? x->get(property) : Value();
}

// Acts like a player's tap: a button that cannot be pressed is refused before its action is looked
// at. True means that the handler ran, not that it achieved anything.
bool MarketTest::tap(std::string_view parent, std::string_view tag, std::string_view action) {
  auto target = in(parent, tag);
  if (!target || !target->pressable()) return false;
  // Held in a local, so the function stays valid even if the handler rebuilds the cell that it was
  // read from.
  script::Function fn = target->get(action).as_function();
  if (!fn) return false;
  host().ui().dispatch([&] { fn(); });
  return true;
}

void MarketTest::open_sale(std::optional<int> slot) {
  auto params = script::Table::make();
  // Without a slot the key is left out entirely, which keeps \"no slot\" apart from slot 0.
  if (slot) params->set("slot_idx", Value(*slot));
  host().ui().dispatch(
      [&] { layer().ui_utils()->open_dialog("ui_market_sale.lua", params.get()); });
}

// Runs no ticks, so on return the opening animation is still ahead and a test can act before the
// redraw.
void MarketTest::open_board(std::string_view user_id, bool from_newspaper) {
  host().ui().dispatch([&] { host().market().open_board(user_id, from_newspaper); });
}

// Collects the journal lines that begin with one of the prefixes, in journal order, so that the
// relative order of different events can be compared.
std::vector<std::string> MarketTest::lines_of(std::initializer_list<std::string_view> prefixes) {
  std::vector<std::string> out;
  for (const std::string& line : journal().lines()) {
    for (std::string_view p : prefixes) {
      if (line.rfind(p, 0) == 0) {
        out.push_back(line);
        // Stops at the first matching prefix; otherwise a line that matches both \"create \" and
        // \"create ui\" would be listed twice.
        break;
      }
    }
  }
  return out;
}

}  // namespace moravale::market::testing
