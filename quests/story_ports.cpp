/*
 * Thin adapters that let the quest code reach the host through two narrow interfaces. The board
 * adapter forwards calls to the host's board model and turns its script tables into plain structs,
 * replacing absent values with defaults. The persons adapter forwards to the shared character
 * registry, converting track numbers and click callbacks on the way. The two factory functions at
 * the end build these adapters and return null when the host side has nothing to wrap.
 */
#include "quests/story_ports.h"

#include "core/host_number.h"
#include "core/layer.h"
#include "host/host.h"
#include "quests/npc_persons.h"

namespace moravale::quests {
namespace {

constexpr double kSlots = 9;

// Holds plain references to the layer and the host's board model and owns neither, so an instance
// must not outlive them.
class HostStoryBoard final : public StoryBoard {
 public:
  HostStoryBoard(core::Layer& layer, host::BoardOrders& board) : layer_(layer), board_(board) {}

  double get_id_order_by_index(double slot) override { return board_.get_id_order_by_index(slot); }
  double get_order_preset_id(double order_id) override {
    return board_.get_order_preset_id(order_id);
  }
  // Searches the slots from 0 to 8 and returns the first whose order has the preset. With ids -1,
  // 40 and 41 in slots 0 to 2, the preset of order 41 gives 2. A negative preset is refused up
  // front, because it means "none" and could otherwise match an order that has no preset.
  double get_slot_idx_by_preset_id(double preset_id) override {
    if (preset_id < 0) return -1;
    for (double slot = 0; slot < kSlots; ++slot) {
      const double id = board_.get_id_order_by_index(slot);
      if (id >= 0 && board_.get_order_preset_id(id) == preset_id) return slot;
    }
    return -1;
  }
  void set_need_update_board_model() override { board_.set_need_update_board_model(true); }
  void start_order_by_order_id(double order_id) override {
    board_.start_order_by_order_id(order_id);
  }
  void collect_completed_order_from_board() override {
    board_.collect_completed_order_from_board();
  }
  double get_orders_count() override { return board_.get_orders_count().value_or(0); }
  // Reads a script list of {type id, count} pairs, both levels indexed from 1. An entry that is no
  // table or lacks either number is left out, so the result can be shorter than the list. An order
  // without a list gives an empty vector.
  std::vector<BoardItem> get_order(double order_id) override {
    std::vector<BoardItem> items;
    const script::TableRef list = board_.get_order(order_id);
    if (!list) return items;
    for (std::int64_t i = 1; i <= list->length(); ++i) {
      const script::TableRef pair = list->get(i).as_table();
      const std::optional<double> type = pair ? pair->get(1).as_number() : std::nullopt;
      const std::optional<double> count = pair ? pair->get(2).as_number() : std::nullopt;
      if (type && count) items.push_back({*type, *count});
    }
    return items;
  }
  // Missing coins become 0, while missing experience stays empty, so a caller can tell "no
  // experience given" from a reward of 0.
  BoardRewards get_order_rewards(double order_id) override {
    const script::TableRef rewards = board_.get_order_rewards(order_id);
    if (!rewards) return {};
    return {rewards->get_number("coins").value_or(0), rewards->get_number("exp")};
  }
  bool is_order_started(double order_id) override { return board_.is_order_started(order_id); }
  bool is_order_cancelled(double order_id) override { return board_.is_order_cancelled(order_id); }
  double get_orders_process_end() override { return board_.get_orders_process_end(); }
  std::string get_orders_process_end_string() override {
    return board_.get_orders_process_end_string();
  }
  void run_wagon_out() override { layer_.host().board().run_wagon_out(); }
  std::optional<std::string> shop_image_path(double type_id) override {
    const script::TableRef info = layer_.host().board().get_object_info_by_type_id(type_id);
    if (!info) return std::nullopt;
    return info->get_string("shop_image_path");
  }

 private:
  core::Layer& layer_;
  host::BoardOrders& board_;
};

class RegistryPersons final : public StoryPersons {
 public:
  RegistryPersons(host::Log& log, std::shared_ptr<NpcOrderPersons> registry)
      : log_(log), registry_(std::move(registry)) {}

  // The position is not used here: the registry gets only the type, the animation and the track.
  // Success means that the registry returned a character.
  bool show_npc(std::string_view type, const std::optional<host::Point>& /*position*/,
                std::string_view animation, double track, std::function<void()> on_shown) override {
    return registry_->show_npc(type, animation, track_number(track), std::move(on_shown)) !=
           nullptr;
  }
  void hide_npc(std::string_view type, double track) override {
    registry_->hide_npc(type, track_number(track));
  }
  bool is_npc_used(std::string_view type) override { return registry_->is_npc_used(type); }
  void show_npc_bubble(std::string_view type, std::string_view icon,
                       std::string_view text) override {
    registry_->show_npc_bubble(type, icon, text);
  }
  void hide_npc_bubble(std::string_view type) override { registry_->hide_npc_bubble(type); }
  bool is_npc_bubble_showed(std::string_view type) override {
    return registry_->is_npc_bubble_showed(type);
  }
  void set_click_callback(std::string_view type, std::function<void()> callback) override {
    script::Function fn;
    // An empty callback is passed on as an empty script function, which clears the click. Wrapping
    // it would register a handler that throws when clicked and makes has_click_callback answer
    // true.
    if (callback) {
      fn = script::Function([callback = std::move(callback)](script::Args) {
        callback();
        return script::Value();
      });
    }
    registry_->set_click_callback(type, fn);
  }
  bool has_click_callback(std::string_view type) override {
    return static_cast<bool>(registry_->get_click_callback(type));
  }
  void remove_all_npc() override { registry_->remove_all_npc(); }
  std::shared_ptr<services::Character> get_npc_from_npc_order_persons(
      std::string_view type) override {
    return registry_->get_npc_from_npc_order_persons(type);
  }

 private:
  // A track that is no track number is the first one.
  int track_number(double track) {
    return core::checked_integer_or(log_, track,
                                    {"[mora_npc_order_quests] ", "track", core::kIntRange}, 1);
  }

  host::Log& log_;
  std::shared_ptr<NpcOrderPersons> registry_;
};

}  // namespace

// Makes a new adapter on each call, so the board model is looked up afresh and no state is kept
// between calls.
std::shared_ptr<StoryBoard> story_board(core::Layer& layer) {
  host::BoardOrders* board = layer.host().board().board_orders();
  return board ? std::make_shared<HostStoryBoard>(layer, *board) : nullptr;
}

// The adapter is new on each call, but it shares ownership of the layer's one registry, so
// characters placed through one adapter are seen through another.
std::shared_ptr<StoryPersons> story_persons(core::Layer& layer) {
  std::shared_ptr<NpcOrderPersons> registry = npc_order_persons(layer);
  return registry ? std::make_shared<RegistryPersons>(layer.host().log(), std::move(registry))
                  : nullptr;
}

}  // namespace moravale::quests
