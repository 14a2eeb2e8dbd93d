// The whale's offer (module `process_locomotive_data` with the whale's send
// wrapper `mora_process_locomotive_data`): the host's locomotive record and
// help records turned into typed box records, the ordered items of the
// arrival dialog, reward rolls flattened into simple rewards, the offer's
// classification, and the loaded and empty sends with their analytics,
// social action and quest events. Nothing here keeps the offer: every caller
// re-reads the host's records. The module state (who helped, how many boxes
// were helped, whether neighbourhood help was used) describes the latest
// build, whoever made it; one object per layer holds it for the vehicle and
// every whale dialog.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/services/whale.h"
#include "host/commands.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::whale {

// `MAX_WAGON_COUNT` and `ITEMS_ON_ROW`: the grid of three wagons of four boxes.
inline constexpr int kMaxWagonCount = 3;
inline constexpr int kItemsOnRow = 4;
// `LOCOMOTIVE_HELP_PREFIX`: a help key is this text and a slot id.
inline constexpr std::string_view kLocomotiveHelpPrefix = "locomotive_slot:";

// The box types; `none` is a record that has no type (a slot state the
// offer does not know). `need_apply_help` is made only by a box's own type
// change (platform_box.h) and no display mode draws it.
enum class BoxType : std::uint8_t {
  none,
  regular,
  closed,
  help_closed,
  help,
  help_unable,
  need_apply_help
};
// The type's literal ("help_closed"); "" for none.
std::string_view box_type_name(BoxType type);

// Texture data: an image path and whether it is a local image.
struct Picture {
  std::optional<std::string> path;
  bool is_local = true;
};

// One box of the offer, made per slot. A dialog shares one record between
// the box that shows it and the offer panel, so a type change made by the
// box is seen by the panel.
struct BoxRecord {
  BoxType type = BoxType::none;
  // Absent for closed records.
  std::optional<std::string> slot_id;
  // The wagon's item id, for regular, help and help_unable records.
  std::optional<double> cargo_id;
  Picture picture;
  // The wagon's quantity.
  double count = 0;
  // The wagon's reward rolls, unchanged.
  script::TableRef rewards;
  // help_closed: the friend who loaded the box, and whether the owner has
  // still to apply that help.
  std::optional<std::string> helper_id;
  std::optional<bool> need_apply_help;
  // help_unable: the level that creating the item needs.
  std::optional<double> required_level;
  // The neighbourhood mark of the help; "set" when it is neither nil nor false.
  script::Value neighborhood_help_type;
  // From a help record whose "neighborhood" is a list: its ids as texts.
  std::optional<std::vector<std::string>> neighborhood_ids;
  // From a help record whose "neighborhood" is no list.
  script::Value neighborhood;

  bool is_closed() const { return type == BoxType::closed || type == BoxType::help_closed; }
  bool waits_for_applying_help() const {
    return type == BoxType::help_closed && need_apply_help == true;
  }
};
using BoxRef = std::shared_ptr<BoxRecord>;

// Box records by wagon (index 0 is wagon 1), each list in the order of the
// wagon's slots.
using WagonBoxes = std::array<std::vector<BoxRef>, kMaxWagonCount>;

// A help record of the host, read once.
struct HelpRecord {
  // 0: help asked and not given yet; 1: given and not applied yet.
  std::optional<double> status;
  script::Value helper_id;
  // A list of neighbourhood ids, or a single mark.
  script::Value neighborhood;
};
// Slot id -> help record.
using HelpMap = std::map<std::string, HelpRecord, std::less<>>;

// Item type name -> amount, in the order the names first appeared.
class SimpleRewards {
 public:
  std::optional<double> get(std::string_view name) const;
  double amount(std::string_view name) const { return get(name).value_or(0); }
  void set(std::string_view name, double amount);
  const std::vector<std::pair<std::string, double>>& entries() const { return entries_; }
  // As the host's table of type name -> amount.
  script::TableRef to_table() const;

 private:
  std::vector<std::pair<std::string, double>> entries_;
};

// `complete_result`.
using CompleteResult = services::CompleteResult;

// One wagon of the arrival dialog's order preview.
struct OrderedItem {
  std::optional<double> item_id;
  // The item's shop image; nothing when the object factory does not know it.
  std::optional<std::string> image;
  std::optional<double> quantity;
};
using OrderedItems = std::array<std::optional<OrderedItem>, kMaxWagonCount>;

// --- Reading host records -----------------------------------------------------
// An id as the host's commands take it: a text as it is, a number written
// without decimals ("%.0f"); nothing for any other value.
std::optional<std::string> id_text(const script::Value& id);
// A number, or a text that holds one; nothing otherwise.
std::optional<double> number_of(const script::Value& v);
// The record field counts as set: it holds a value other than nil or false.
inline bool is_set(const script::Value& v) { return v.truthy(); }
// `get_require_param(action, 0, name)` of an object info; 0 when absent.
double require_param(const script::TableRef& info, std::string_view action, std::string_view name);
// The wagon number of an "orders" key: a whole number, or a text holding one.
std::optional<std::int64_t> wagon_number(const script::Key& key);
// The order of a wagon, under its number or its number's text.
script::TableRef wagon_order(const script::TableRef& orders, int wagon);
// "locomotive_slot:" + slot id.
std::string help_key(std::string_view slot_id);
// The help map of the host's help data: every entry whose key contains
// "locomotive_slot:", keyed by the key with every occurrence of that text
// removed. A record that is no table is logged with `prefix` and left out.
HelpMap help_map_of(core::Layer& layer, const script::TableRef& help_data, std::string_view prefix);

class LocomotiveData {
 public:
  explicit LocomotiveData(core::Layer& layer) : layer_(layer) {}
  LocomotiveData(const LocomotiveData&) = delete;
  LocomotiveData& operator=(const LocomotiveData&) = delete;

  // `process_orders`: box records by wagon, or nothing without orders (the
  // module state then stays as it was). Rewrites the module state.
  std::optional<WagonBoxes> process_orders(const script::TableRef& orders, const HelpMap* help_map);
  // `process_ordered_items`: per wagon up to 3 its item id, shop image and
  // quantity; nothing without orders.
  std::optional<OrderedItems> process_ordered_items(const script::TableRef& orders);
  // `make_rewards_simplified`: the rolls under "fill_locomotive_slot", else
  // under "finish_locomotive_offer", flattened (a later entry of a type name
  // replaces an earlier one); nothing, logged, when neither key is there.
  std::optional<SimpleRewards> make_rewards_simplified(const script::TableRef& rolls);

  // The module state of the latest build.
  int get_helped_box_count() const { return helped_box_count_; }
  const std::vector<std::string>& get_helpers() const { return helpers_; }
  bool is_platform_neighborhood_help_used() const { return neighborhood_help_used_; }

  // `update_locomotive_help_data` of the vehicle: rebuilds
  // `locomotive_help_data` from the host's help data.
  void update_locomotive_help_data();
  const HelpMap& locomotive_help_data() const { return locomotive_help_data_; }
  // `is_offer_completed` of the vehicle: the offer's classification from
  // fresh records; nothing when the offer has no boxes.
  std::optional<CompleteResult> is_offer_completed();

  // `run_locomotive_send_train_command`: sends the loaded whale; the
  // statistics step, when given, replaces the default experience report.
  void run_locomotive_send_train_command(
      std::function<void(const SimpleRewards&)> statistics_step = {});
  // `run_whale_send_train_command`: the send with the whale's report.
  void run_whale_send_train_command();
  // `run_empty_locomotive_send_train_command`: the whale leaves without
  // load; "train:locomotive_send_train" fires once the server accepted it.
  void run_empty_locomotive_send_train_command();
  // `fire_coins_quest`: ":locomotive_get_coins" and
  // "train:locomotive_get_coins" with the coins of the rewards ("coins",
  // plus "coins_by_level" at the player's level), when there are any.
  void fire_coins_quest(const SimpleRewards* rewards);

  // `show_popup`: the item pop-up of the type over the widget.
  void show_popup(const std::shared_ptr<host::Widget>& widget, std::optional<double> item_type_id);
  void hide_popup();

  // Take-back bookkeeping of refused loads: a slot's goods are taken back
  // once per load of it.
  bool take_back_due(std::string_view slot_id) const { return !taken_back_.contains(slot_id); }
  void mark_taken_back(std::string_view slot_id) { taken_back_.emplace(slot_id); }
  void load_sent(std::string_view slot_id);

 private:
  core::Layer& layer_;
  HelpMap locomotive_help_data_;
  std::vector<std::string> helpers_;
  int helped_box_count_ = 0;
  bool neighborhood_help_used_ = false;
  std::set<std::string, std::less<>> taken_back_;
};

// A command of a host command class; a class the host lacks is a fault of
// the build ("not found command class " + name).
std::shared_ptr<host::Command> new_command(core::Layer& layer, std::string_view class_name,
                                           script::Args args);

}  // namespace moravale::whale
