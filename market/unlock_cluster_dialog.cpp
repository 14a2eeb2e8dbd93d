/*
 * Shows what a territory cluster costs to unlock, or a building to restore, and sends the commands
 * that pay for it and carry it out. Opening reads the parameters, works out the costs and fills
 * the item tables; the button then either buys what is missing for gold or goes straight on to the
 * unlock or restore. A successful purchase continues into that same step by itself. Answers to
 * commands can arrive after the dialog has closed, so the callbacks work from captured state and
 * reach the dialog through a weak reference.
 */
#include "market/unlock_cluster_dialog.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/host_number.h"
#include "core/layer.h"
#include "core/missing_purchase.h"
#include "host/host.h"
#include "market/market_log.h"
#include "ui/dialog_module.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::market {
namespace {

using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kModule = "ui_unlock_cluster";
constexpr std::string_view kPrefix = "[ui_unlock_cluster] ";
constexpr std::string_view kCellLayout = "ui_unlock_cluster_table_cell";
constexpr std::string_view kButton = "unlock_cluster_button";
constexpr std::string_view kCreateItemsCommand = "tolv_create_items_command";
constexpr std::string_view kUnlockCommand = "tolv_upgrade_room_cluster_command";
constexpr std::string_view kPutCommand = "tolv_put_command";
constexpr std::string_view kCompleteBuildCommand = "kel_complete_build_command";
constexpr double kTerritoryQuest = 10100;

// One entry of a reward or cost list.
struct Entry {
  // The sign of the quantity carries the meaning: below zero is a cost, above zero a gain. A cost
  // of 3 wood is stored as -3.
  std::string type_name;
  double quantity = 0;
};

// Reads a script list, which counts from 1. A null list gives no entries, and elements that are no
// table or lack a type name are skipped. A missing quantity becomes 0, which later counts as
// neither cost nor gain.
std::vector<Entry> entries_of(const TableRef& list) {
  std::vector<Entry> out;
  if (!list) return out;
  for (std::int64_t i = 1, n = list->length(); i <= n; ++i) {
    TableRef e = list->get(i).as_table();
    if (!e) continue;
    std::optional<std::string> type = e->get_string("type_name");
    if (!type) continue;
    out.push_back({*type, e->get_number("min_quantity").value_or(0)});
  }
  return out;
}

// The reverse of entries_of: builds a new script list with the same two keys, so the reward
// display can take a filtered set of entries. Signs are kept.
TableRef list_of(const std::vector<Entry>& entries) {
  TableRef list = script::Table::make();
  for (const Entry& e : entries) {
    TableRef t = script::Table::make();
    t->set("type_name", Value(e.type_name));
    t->set("min_quantity", Value(e.quantity));
    list->push(Value(t));
  }
  return list;
}

// Null info or an info without the list counts as not having the kind, so callers need not check
// first.
bool has_inventory_type(const TableRef& info, std::string_view kind) {
  TableRef kinds = info ? info->get_table("inventory_types") : nullptr;
  if (!kinds) return false;
  for (std::int64_t i = 1, n = kinds->length(); i <= n; ++i)
    if (kinds->get(i).as_string() == kind) return true;
  return false;
}

// What a command's callbacks need once the dialog has gone: held by value.
struct Sent {
  // A plain pointer that does not keep the layer alive: the layer must outlive the commands whose
  // callbacks use it.
  core::Layer* layer = nullptr;
  TableRef cluster;
  // Filled for an unlock only. The restore path leaves it 0 and reads the id from the cluster
  // table instead.
  double cluster_id = 0;
  double room_id = 0;
  // The same entries as reward_entries in script form: the table goes to the reward display, the
  // vector to the statistics. Costs are in both, with negative quantities.
  TableRef rewards;
  std::vector<Entry> reward_entries;
  std::optional<std::string> obstacle;
  // True only when an obstacle was named and its info says it unlocks this very cluster, so code
  // that tests this flag may dereference the obstacle name.
  bool obstacle_matches = false;
  // In screen coordinates, fixed before the command is sent.
  std::optional<host::Point> drop_point;
  script::Function ok_cb;
  // Restore.
  std::optional<double> stage_length;
  // Handed on only when the building finishes without a waiting time; otherwise it stays null.
  TableRef complete_rewards;
};

class UnlockClusterDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &UnlockClusterDialog::on_init_dialog);
    bind("on_close_button_action", &UnlockClusterDialog::close);
  }

 private:
  // One type the player is short of. The price covers the whole missing amount, not one unit.
  struct Missing {
    double type_id = 0;
    std::string type_name;
    double missing = 0;
    double total_price = 0;
  };

  // The cell delegate of one item table.
  class Cells final : public host::CellDelegate {
   public:
    // Takes its own copy of the items, so each table counts cells from 0 over its own share.
    // Dialog and table are both held weakly, so the delegate keeps neither alive.
    Cells(std::weak_ptr<UnlockClusterDialog> owner, std::vector<Entry> items)
        : owner_(std::move(owner)), items_(std::move(items)) {}
    void set_owner(const WidgetRef& table) override { table_ = table; }
    int get_cell_count() override { return static_cast<int>(items_.size()); }
    WidgetRef create_cell(int index, const host::Rect& rect) override {
      auto self = owner_.lock();
      WidgetRef table = table_.lock();
      // A cell may be asked for after the dialog or the table has gone, or with an index outside
      // the list; the answer is then no cell.
      if (!self || !table || index < 0 || index >= get_cell_count()) return nullptr;
      WidgetRef cell = self->fill_cell(table, items_[static_cast<std::size_t>(index)], index, rect);
      // Every created cell writes this flag, so it is true only while the latest one was the last
      // of its table. buy_missing refuses to run until then.
      self->update_finished_ = index >= get_cell_count() - 1;
      return cell;
    }

   private:
    std::weak_ptr<UnlockClusterDialog> owner_;
    std::weak_ptr<host::Widget> table_;
    std::vector<Entry> items_;
  };

  host::Host& h() { return layer().host(); }
  host::TerritoryServices& t() { return h().territory_services(); }
  ui::UiUtils& utils() { return ui::ui_utils_of(layer()); }
  std::string load(std::string_view key, std::string_view default_text) {
    return h().framework().strings().load(key, default_text);
  }
  void fire(std::string_view event) { h().framework().fire_quest_event(event, 1); }
  TableRef info_of(std::string_view type) {
    return h().framework().object_factory().get_object_info_by_type_name(type);
  }
  // Joins the parts with nothing between them, so callers supply their own spaces.
  void log(std::initializer_list<std::string_view> parts) {
    std::string line(kPrefix);
    for (std::string_view p : parts) line += p;
    layer().print(line);
  }

  // --------------------------------------------------------------- opening

  void on_init_dialog() {
    // Fired before the dialog is looked up, so the event goes out even if there is none.
    fire("tutorial:build_bridge_dlg_opened");
    auto d = dialog();
    if (!d) return;
    // Everything the purchase, unlock and restore use later is read now:
    // their answers may come after the dialog has gone.
    dialog_ = d;
    // Selects the whole path: the costs, the title, the caption and which command is sent at the
    // end.
    unlock_mode_ = param_flag("is_unlock_cluster");
    open_object_ = param_string("open_object_type_name");
    sound_object_ = param_string("sound_object_type_name");
    use_text_ = param_string("use_object_text");
    ok_cb_ = param_function("ok_cb");
    const Value cluster_id = param("cluster_id");
    // An id takes precedence over a table. If the id is given but matches no cluster, the
    // "cluster" parameter is not tried and the dialog closes.
    if (!cluster_id.is_nil()) {
      cluster_ = cluster_by_id(cluster_id);
    } else {
      cluster_ = param_table("cluster");
    }
    if (!cluster_) {
      log({"cluster is nil"});
      close();
      return;
    }
    d->load_content(kModule);
    d->set("caption", Value(title()));

    std::vector<Entry> costs = unlock_mode_ ? next_stage_items() : restore_items();
    // Only costs are shown and paid here, so gains and zero quantities go. In a stage with wood
    // -3, coins -100 and axe 2, wood and coins remain.
    std::erase_if(costs, [](const Entry& e) { return e.quantity >= 0; });
    // Unlock items are never bought: the player must hold them, and then
    // they are neither shown nor paid.
    bool lacking = false;
    // Takes out every unlock item, held or not, and notes whether one was lacking. An entry whose
    // type has no info is not treated as an unlock item and stays in the list.
    std::erase_if(costs, [&](const Entry& e) {
      TableRef info = info_of(e.type_name);
      if (!info || info->get_string("item_type") != "unlock") return false;
      if (!t().get_unlocker(e.type_name)) lacking = true;
      return true;
    });
    if (lacking) {
      log({"some unlocks do not exist"});
      close();
      return;
    }
    // Also reached when the cost list could not be found, or when held unlock items were the only
    // costs.
    if (costs.empty()) {
      log({"items list is empty"});
      close();
      return;
    }
    // Must be set before the tables and the button are set up, because both read it.
    needed_ = std::move(costs);
    play_sound("idle");
    set_up_tables(d);
    fire("cluster:show_unlock_cluster_dlg");
    set_button(d);
    if (h().framework().is_tutorial_mode()) {
      std::optional<host::QuestState> quest =
          h().framework().npc_framework().get_quest_by(kTerritoryQuest);
      if (quest && quest->active) {
        // Installed only while tutorial mode is on and the territory quest is active; the handler
        // logs the refusal and returns false.
        env().set("on_end_dialog", Value(script::Function([this](script::Args) {
                    log({"can't close unlock cluster dlg during tutorial"});
                    return Value(false);
                  })));
      }
    }
  }

  // Accepts the id as a number or as text, and searches the clusters of the current room. Returns
  // null when the id is unusable, the room configuration is absent or no cluster has that id.
  TableRef cluster_by_id(const Value& raw) {
    std::optional<double> id = raw.as_number();
    if (!id) {
      if (auto text = raw.as_string()) {
        std::string s(*text);
        std::size_t used = 0;
        try {
          id = std::stod(s, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        // The whole text has to be a number: "2" is used up completely and gives 2, while "2x"
        // stops after one character and is rejected. Empty text makes stod throw, which leaves
        // used at 0 and is rejected too.
        if (used == 0 || used != s.size()) id.reset();
      }
    }
    if (!id || !t().has_rooms_config()) return nullptr;
    TableRef room = t().get_room(h().native().room_id());
    TableRef clusters = room ? room->get_table("clusters") : nullptr;
    if (!clusters) return nullptr;
    for (std::int64_t i = 1, n = clusters->length(); i <= n; ++i) {
      TableRef c = clusters->get(i).as_table();
      // The id is known to be set here, so a cluster without an id cannot match.
      if (c && c->get_number("id") == id) return c;
    }
    return nullptr;
  }

  // Dereferences the cluster, so it may only be called once opening has found one.
  double cluster_id() const { return cluster_->get_number("id").value_or(0); }

  // The fixed expansion title is for an unlock without a use-object text. Otherwise the title is
  // the description of the named type, or of the cluster's own type, and is empty if that type has
  // no info.
  std::string title() {
    const std::optional<std::string>& use_text = use_text_;
    if (unlock_mode_ && !use_text)
      return load("*MoraUnlockClusterDialogTitle", "TERRITORY EXPANSION");
    TableRef info =
        use_text ? info_of(*use_text) : info_of(cluster_->get_string("type_name").value_or(""));
    return info ? info->get_string("description").value_or("") : "";
  }

  // The entry of a per-stage table at `stage`; none without the table, and
  // none (logged) for a stage that is no whole number.
  Value at_stage(const TableRef& by_stage, double stage, std::string_view name) {
    if (!by_stage) return Value();
    const std::optional<int> index =
        core::checked_integer(h().log(), stage, {kPrefix, name, core::kIntRange});
    return index ? by_stage->get(*index) : Value();
  }

  // The cluster's next-stage entries without "level"; none without a room state.
  std::vector<Entry> next_stage_items() {
    host::TolvRoom* room = h().native().get_tolv_room(h().native().room_id());
    if (!room) return {};
    // The state counts the stages already reached and the table counts from 1, so a cluster in
    // state 0 takes list 1. The result moves on with the state.
    const double stage = room->get_cluster_state(cluster_id()) + 1;
    std::vector<Entry> items = entries_of(
        at_stage(cluster_->get_table("upgrade_action_items"), stage, "stage").as_table());
    std::erase_if(items, [](const Entry& e) { return e.type_name == "level"; });
    return items;
  }

  // Returns the restore costs and, on the way, sets stage_length_ and complete_rewards_, which
  // restore() later hands to its callbacks. It therefore has to run while the dialog opens.
  // Without an object info the costs are empty and both fields keep their defaults.
  std::vector<Entry> restore_items() {
    TableRef info = info_of(cluster_->get_string("type_name").value_or(""));
    if (!info) return {};
    double next = cluster_->get_number("state").value_or(0) + 1;
    std::optional<double> length =
        at_stage(info->get_table("stage_lengths"), next, "stage").as_number();
    // A found length uses up one stage, even if it is 0. From state 0, a length of 60 at stage 1
    // means waiting and no rewards; a length of 0 takes the rewards of stage 2; no length at all
    // takes those of stage 1.
    if (length) {
      stage_length_ = length;
      next += 1;
    }
    if (!stage_length_ || *stage_length_ == 0) {
      // The reward display is given a map from type name to quantity here, so a type listed twice
      // keeps its last quantity.
      TableRef map = script::Table::make();
      for (const Entry& e :
           entries_of(at_stage(info->get_table("complete_action_items"), next, "stage").as_table()))
        map->set(e.type_name, Value(e.quantity));
      complete_rewards_ = h().reward_display().convert_rewards(map);
    }
    return entries_of(info->get_table("restore_action_items"));
  }

  // The action is the key in the object's "sounds" table. With no sound object, no info or no
  // sample under that key, nothing is played.
  void play_sound(std::string_view action) {
    const std::optional<std::string>& type = sound_object_;
    if (!type) return;
    TableRef info = info_of(*type);
    if (!info) return;
    TableRef sounds = info->get_table("sounds");
    if (std::optional<std::string> sample = sounds ? sounds->get_string(action) : std::nullopt)
      h().framework().sound().play_sample(*sample);
  }

  // ----------------------------------------------------------------- cells

  double held(const Entry& e, const TableRef& info) {
    if (e.type_name == "coins") return t().coins();
    if (e.type_name == "gold") return t().gold();
    return t().get_barn_items_count_by_type_id(info->get_number("type_id").value_or(-1));
  }

  void set_up_tables(const WidgetRef& d) {
    const std::size_t n = needed_.size();
    auto table = [&](const std::string& tag, std::size_t from, std::size_t to) {
      WidgetRef w = d->find_child(tag, true, false);
      if (!w) return;
      w->set("set_scroll_begin_callback", Value(ui::hide_popup_action(layer())));
      std::vector<Entry> items(needed_.begin() + static_cast<std::ptrdiff_t>(from),
                               needed_.begin() + static_cast<std::ptrdiff_t>(to));
      auto self = std::static_pointer_cast<UnlockClusterDialog>(shared_from_this());
      w->set_delegate(std::make_shared<Cells>(self, std::move(items)));
      w->on_create();
    };
    // Five items are split over two tables, three in the first and two in the second. Other counts
    // use one table named after the count, and from six upwards that is the one ending in 6, which
    // then gets all the items.
    if (n == 5) {
      table("item_table1", 0, 3);
      table("item_table2", 3, 5);
    } else {
      table("unlock_cluster_table_" + std::to_string(std::min<std::size_t>(n, 6)), 0, n);
    }
  }

  // Builds one cell from the shared layout. A type without info still returns its cell, only
  // without image, amounts or popup, so the table keeps its cell count.
  WidgetRef fill_cell(const WidgetRef& table, const Entry& item, int index,
                      const host::Rect& rect) {
    WidgetRef cell = table->create_child(rect);
    if (!cell) return nullptr;
    h().framework().json_ui_manager().build_from_resource(kCellLayout, cell);
    // Cells share one layout and so one tag; the index makes the tag distinct within the table.
    cell->set("tag", Value(std::string(cell->get("tag").as_string().value_or("")) + "_" +
                           std::to_string(index)));
    TableRef info = info_of(item.type_name);
    if (!info) return cell;
    if (WidgetRef image = cell->find_child("item_image", true, false)) {
      image->set_ready_progress_as_indicator();
      image->set("image_name", Value(info->get_string("shop_image_path").value_or("")));
    }
    const double have = held(item, info);
    // Costs are stored negative, so -3 is shown as a need of 3. Holding 1 gives a red 1 before the
    // slash; holding 3 gives a plain 3/3.
    const double need = -item.quantity;
    const std::string have_text = script::number_to_text(have);
    const std::string need_text = script::number_to_text(need);
    utils().set_caption(
        "item_quantity_label",
        have < need ? "<red>" + have_text + "</red>/<base_color>" + need_text + "</base_color>"
                    : have_text + "/" + need_text,
        cell);
    if (WidgetRef alert = cell->find_child("item_alert_widget", true, false)) {
      // The action is stored on the widget itself, so a strong reference here would make the
      // widget hold itself alive.
      std::weak_ptr<host::Widget> weak = alert;
      core::Layer* l = &layer();
      alert->set("press_action", Value(script::Function([l, weak, info](script::Args) {
                   if (WidgetRef w = weak.lock()) ui::ui_utils_of(*l).show_popup(w, info);
                   return Value();
                 })));
      alert->set("release_action", Value(ui::hide_popup_action(layer())));
    }
    return cell;
  }

  // ---------------------------------------------------------------- button

  std::vector<Missing> missing_items(double& total) {
    std::vector<Missing> out;
    total = 0;
    for (const Entry& e : needed_) {
      TableRef info = info_of(e.type_name);
      if (!info) continue;
      const double missing = -e.quantity - held(e, info);
      if (missing <= 0) continue;
      const double type_id = info->get_number("type_id").value_or(-1);
      const double price = missing * info->get_number("price_in_megabucks").value_or(0);
      auto it = std::find_if(out.begin(), out.end(),
                             [&](const Missing& m) { return m.type_id == type_id; });
      if (it == out.end()) {
        out.push_back({type_id, e.type_name, missing, price});
      } else {
        *it = {type_id, e.type_name, missing, price};
      }
    }
    for (const Missing& m : out) total += m.total_price;
    return out;
  }

  // Called once, at opening: with a price to pay the button buys, otherwise it goes straight on.
  // The choice is not made again after a purchase, because on_bought calls go_on itself.
  void set_button(const WidgetRef& d) {
    double total = 0;
    missing_items(total);
    const bool use_text = use_text_.has_value();
    WidgetRef button = d->find_child(kButton, true, false);
    if (total > 0) {
      utils().set_caption("count_lbl",
                          ui::replace_fields(load("*MoraSpecialOfferAccorns", "{count} {mb_icon}"),
                                             {{"count", total}}),
                          d);
      utils().set_caption("buy_lbl", load("*MoraBuy", "Buy"), d);
      utils().show("count_lbl", true, d);
      utils().show("buy_lbl", true, d);
      utils().show("unlock_cluster_label", false, d);
      if (button) button->set("action", Value(weak_action(&UnlockClusterDialog::buy_missing)));
      utils().enable("unlock_confirm", true, d);
    } else {
      const std::string caption = unlock_mode_ && !use_text
                                      ? load("*MoraUnlockClusterUnlock", "Unlock")
                                      : load("*TolvRestoreButtonText", "Restore");
      if (button) button->set("caption", Value(caption));
      utils().show("count_lbl", false, d);
      utils().show("buy_lbl", false, d);
      utils().show("unlock_cluster_label", true, d);
      if (button) button->set("action", Value(weak_action(&UnlockClusterDialog::go_on)));
      utils().enable("unlock_confirm", false, d);
    }
  }

  void go_on() {
    if (unlock_mode_) {
      unlock();
    } else {
      restore();
    }
  }

  // ------------------------------------------------------- buying missing

  void buy_missing() {
    // A purchase already on its way: the button is inactive, but taps that
    // arrived together still reach it.
    if (!update_finished_ || purchase_pending_) return;
    auto d = dialog_.lock();
    double total = 0;
    std::vector<Missing> missing = missing_items(total);
    // The purchase names each type once per missing unit: a count that is no
    // whole number up to the limit is refused before the list or the gold.
    std::vector<int> units;
    units.reserve(missing.size());
    for (const Missing& m : missing) {
      const std::optional<int> n = core::missing_units(h().log(), kPrefix, m.missing, m.type_id);
      if (!n) return;
      units.push_back(*n);
    }
    // Having exactly the total is enough; only less opens the gold dialog.
    if (t().gold() < total) {
      h().framework().dialogs().show_not_enought_gold_dialog(total);
      return;
    }
    std::string ids;
    for (std::size_t i = 0; i < missing.size(); ++i) {
      // Two missing wood of type 201 put 201 into the list twice.
      core::append_unit_ids(ids, missing[i].type_id, units[i]);
    }
    const Value args[] = {Value(ids), Value(h().native().room_id()), Value(h().native().user_id())};
    std::shared_ptr<host::Command> command = h().cclasses().new_command(kCreateItemsCommand, args);
    if (!command) {
      log({"unknown command class", " ", kCreateItemsCommand});
      return;
    }
    // The price is registered as a negative gold entry before the command goes out. The same list
    // is then either shown on success or cancelled on error, so each outcome has to settle it.
    TableRef spend = script::Table::make();
    spend->set("gold", Value(-total));
    TableRef rewards = h().reward_display().convert_rewards(spend);
    h().framework().country_view().register_artifacts_list(rewards);
    // Set before scheduling, so a second tap is already refused while the answer is awaited. Both
    // callbacks clear it again.
    purchase_pending_ = true;
    set_button_active(false);
    // The answer is handled whether or not the dialog is still there.
    auto self = std::static_pointer_cast<UnlockClusterDialog>(shared_from_this());
    WidgetRef button = d ? d->find_child(kButton, true, false) : nullptr;
    // Read now because the button may be gone when the answer comes. Without a button the centre
    // of an empty rectangle is used.
    const host::Point from =
        (button ? host::rect_of(button->get("screen_rect")).value_or(host::Rect{}) : host::Rect{})
            .center();
    // Holds the module itself by a strong reference, so its fields and cluster are still there for
    // the answer even if the dialog is closed.
    command->append_complete_callback(
        script::Function([self, rewards, missing, from](script::Args) {
          self->on_bought(rewards, missing, from);
          return Value();
        }));
    command->append_error_callback(script::Function([self, rewards](script::Args) {
      self->h().framework().country_view().cancel_artifacts_list(rewards);
      self->purchase_pending_ = false;
      self->set_button_active(true);
      return Value();
    }));
    h().framework().cmd_processor().schedule(command, 0);
  }

  void set_button_active(bool active) {
    auto d = dialog_.lock();
    if (WidgetRef button = d ? d->find_child(kButton, true, false) : nullptr)
      button->set("active", Value(active));
  }

  void on_bought(const TableRef& rewards, const std::vector<Missing>& missing,
                 const host::Point& from) {
    h().reward_display().show_artifacts_drop_on_screen(rewards, from, std::nullopt,
                                                       script::Function());
    purchase_pending_ = false;
    set_button_active(true);
    // Keeps buy_missing blocked although the button is active again: the flag turns true only when
    // a table's last cell is created anew.
    update_finished_ = false;
    // Continues with the unlock or restore the player was paying for, without another tap. That
    // may end the dialog; the statistics below need only the module and the captured list.
    go_on();
    const std::string detail = "room_" + script::number_to_text(h().native().room_id()) + "_" +
                               script::number_to_text(cluster_id());
    for (const Missing& m : missing) {
      t().statistics().send_statistics_spent_gold("territory_unlock_material", detail,
                                                  m.total_price, m.type_name);
      t().statistics().send_statistics_gain_missed_on_cluster_unlocked(m.type_name, m.missing);
    }
  }

  // ---------------------------------------------------------------- unlock

  void unlock() {
    host::TolvRoom* room = h().native().get_tolv_room(h().native().room_id());
    if (!room) {
      log({"room info is empty"});
      return;
    }
    auto d = dialog_.lock();
    // The cluster may have been unlocked since the dialog opened, in which case the dialog just
    // ends and no command is sent.
    if (room->is_cluster_unlocked(cluster_id())) {
      log({"cluster already unlocked"});
      if (d) d->end_dialog();
      return;
    }
    auto sent = std::make_shared<Sent>();
    sent->layer = &layer();
    sent->cluster = cluster_;
    sent->cluster_id = cluster_id();
    sent->room_id = h().native().room_id();
    sent->ok_cb = ok_cb_;
    TableRef obstacle;
    if (const std::optional<std::string>& name = open_object_) {
      TableRef info = info_of(*name);
      sent->obstacle = *name;
      sent->obstacle_matches = info && info->get_number("cluster_unlock") == sent->cluster_id;
      obstacle = t().get_interactive_object_by_name(*name);
      // A named obstacle that is not on the field stops the unlock before any sound or command,
      // and leaves the dialog open.
      if (!obstacle) {
        log({"cannot find interactive object ", *name});
        return;
      }
    }
    play_sound("complete");
    TableRef sound_object;
    double sound_height = 0;
    const std::optional<std::string>& sound_type = sound_object_;
    if (sound_type) {
      sound_object = t().get_first_object_by_type_name(*sound_type);
      if (TableRef info = info_of(*sound_type))
        sound_height = info->get_number("height").value_or(0);
    }
    if (!h().cclasses().has_command_class(kUnlockCommand)) {
      log({"unknown command class ", kUnlockCommand});
      return;
    }
    const Value args[] = {Value(sent->room_id), Value(sent->cluster_id), Value(sent->room_id)};
    std::shared_ptr<host::Command> command = h().cclasses().new_command(kUnlockCommand, args);
    if (!command) {
      log({"cannot create command ", kUnlockCommand});
      return;
    }
    // Read before the command is sent, since once the state moves on the same call would name a
    // later stage. Costs and gains are both kept; unlock items and types without info are not.
    // From wood -3, bridge_key -1 and axe 2, wood and axe remain.
    for (const Entry& e : next_stage_items()) {
      TableRef info = info_of(e.type_name);
      if (!info || info->get_string("item_type") == "unlock") continue;
      sent->reward_entries.push_back(e);
    }
    sent->rewards = list_of(sent->reward_entries);
    // The drop point is taken now: the obstacle goes with the unlock.
    host::SceneView& view = h().framework().scene_view();
    if (obstacle) {
      sent->drop_point = t().get_click_point(obstacle);
    } else if (sound_type && !sound_type->empty() && sound_object) {
      TableRef pos = sound_object->get_table("position");
      const double x = pos ? pos->get(1).as_number().value_or(0) : 0;
      const double y = pos ? pos->get(2).as_number().value_or(0) : 0;
      sent->drop_point = view.world_to_screen({x, y + 1.5 * sound_height}, 1);
    }
    // The fallback for all cases that gave no point, including an obstacle without a click point:
    // the centre of the cluster.
    if (!sent->drop_point) {
      const host::Rect r = host::rect_of(cluster_->get("rect")).value_or(host::Rect{});
      sent->drop_point = view.world_to_screen(r.center(), 1);
    }
    command->append_complete_callback(script::Function([sent](script::Args) {
      on_unlocked(*sent);
      return Value();
    }));
    command->append_error_callback(script::Function([sent](script::Args) {
      core::Layer& l = *sent->layer;
      l.print(std::string(kPrefix) + "failed to unlock cluster");
      // The territory tutorial waits for the obstacle's removal after the
      // unlock event; this tells it the unlock will not come.
      l.host().framework().fire_quest_event("cluster:unlock_cluster_failed", 1);
      return Value();
    }));
    h().framework().cmd_processor().schedule(command, 0);
    fire("cluster:unlock_cluster");
    // Ends the dialog directly rather than through close(), so the close event is not fired on
    // this path.
    if (d) d->end_dialog();
  }

  // Static, so it cannot touch the dialog, which has normally ended by now. The list is registered
  // here, after success, so a failed unlock has nothing to cancel.
  static void on_unlocked(const Sent& sent) {
    core::Layer& l = *sent.layer;
    host::Host& h = l.host();
    host::TerritoryServices& t = h.territory_services();
    if (sent.ok_cb) sent.ok_cb();
    // The fences are redrawn only if the layer has a game and the field has cluster fences; the
    // rest of the answer does not depend on them.
    if (l.has_game()) {
      if (auto fences = l.game().field.clusters) fences->update_cluster(sent.cluster);
    }
    if (auto r = host::rect_of(sent.cluster->get("rect"))) t.show_fx_for_rect("butterflies", *r);
    h.framework().country_view().register_artifacts_list(sent.rewards);
    h.reward_display().show_artifacts_drop_on_screen(
        sent.rewards, sent.drop_point.value_or(host::Point{}), std::nullopt, script::Function());
    h.framework().notify_center().fire_event("cluster_event", "cluster_unlocked_event", 0,
                                             Value(sent.cluster_id));
    for (const Entry& e : sent.reward_entries) {
      // Spending is reported as a positive amount, so wood -3 is sent as 3. It is reported a
      // second time with the obstacle as subtype when that obstacle belongs to this cluster.
      if (e.quantity < 0) {
        t.statistics().send_statistics_consumables_spend("territory_unlock", e.type_name,
                                                         -e.quantity);
        if (sent.obstacle_matches)
          t.statistics().send_statistics_consumables_spend_with_subtype(
              "buildsite_extension", *sent.obstacle, e.type_name, -e.quantity);
      } else if (e.quantity > 0) {
        TableRef info = h.framework().object_factory().get_object_info_by_type_name(e.type_name);
        // Only tools and materials are reported as gains: 2 axes of kind "tool" are, 5 exp without
        // such a kind are not.
        if (has_inventory_type(info, "tool") || has_inventory_type(info, "material"))
          t.statistics().send_statistics_consumables_gain_with_subtype("quest", "bridge_build",
                                                                       e.type_name, e.quantity);
      }
    }
  }

  // --------------------------------------------------------------- restore

  void restore() {
    auto sent = std::make_shared<Sent>();
    sent->layer = &layer();
    sent->cluster = cluster_;
    sent->room_id = h().native().room_id();
    sent->stage_length = stage_length_;
    sent->complete_rewards = complete_rewards_;
    const double id = cluster_->get_number("id").value_or(0);
    const Value args[] = {Value(id), Value(sent->room_id)};
    std::shared_ptr<host::Command> command = h().cclasses().new_command(kPutCommand, args);
    if (!command) {
      log({"unknown command class ", kPutCommand});
      return;
    }
    command->append_complete_callback(script::Function([sent](script::Args) {
      // No length or a length of 0 means there is nothing to wait for, so the build is completed
      // as soon as the put has succeeded. With a length of 60 the answer does nothing more.
      if (!sent->stage_length || *sent->stage_length == 0) complete_build(*sent);
      return Value();
    }));
    command->append_error_callback(script::Function([sent](script::Args) {
      sent->layer->print(std::string(kPrefix) + "failed to restore building");
      return Value();
    }));
    h().framework().cmd_processor().schedule(command, 0);
    close();
  }

  // The second command of a restore without waiting time, sent from the first one's answer. It is
  // static and works from the Sent, because the dialog was closed when the first command went out.
  static void complete_build(const Sent& sent) {
    core::Layer& l = *sent.layer;
    host::Host& h = l.host();
    const double id = sent.cluster->get_number("id").value_or(0);
    const Value args[] = {Value(id), Value(sent.room_id)};
    std::shared_ptr<host::Command> command = h.cclasses().new_command(kCompleteBuildCommand, args);
    if (!command) {
      l.print(std::string(kPrefix) + "unknown command class " + std::string(kCompleteBuildCommand));
      return;
    }
    TableRef callbacks = sent.cluster->get_table("success_callbacks");
    script::Function on_success =
        callbacks ? callbacks->get_function("action_complete_building") : script::Function();
    // An empty reward list is turned into null, so one test covers registering, showing and
    // cancelling alike.
    TableRef rewards = sent.complete_rewards && sent.complete_rewards->length() > 0
                           ? sent.complete_rewards
                           : nullptr;
    // Comes after the command was created, so an unknown command class leaves no registered list
    // behind. On error the list is cancelled.
    if (rewards) h.framework().country_view().register_artifacts_list(rewards);
    core::Layer* lp = &l;
    TableRef object = sent.cluster;
    command->append_complete_callback(
        script::Function([lp, id, object, on_success, rewards](script::Args) {
          host::Host& host = lp->host();
          host.territory_services().show_build_complete_fx(id);
          if (on_success) on_success();
          if (rewards) {
            const host::Rect r = host::rect_of(object->get("rect")).value_or(host::Rect{});
            host.reward_display().show_artifacts_drop_on_screen(
                rewards, host.framework().scene_view().world_to_screen(r.center(), 1), std::nullopt,
                script::Function());
          }
          return Value();
        }));
    command->append_error_callback(script::Function([lp, rewards](script::Args) {
      if (rewards) lp->host().framework().country_view().cancel_artifacts_list(rewards);
      return Value();
    }));
    h.framework().cmd_processor().schedule(command, 0);
  }

  // ----------------------------------------------------------------- close

  void close() {
    fire("cluster:close_unlock_cluster_dlg");
    if (auto d = dialog_.lock()) d->end_dialog();
  }

  // Weak, because a purchase can keep this module alive longer than its dialog. Each use locks it
  // and copes with null.
  std::weak_ptr<host::Dialog> dialog_;
  bool unlock_mode_ = false;
  std::optional<std::string> open_object_;
  std::optional<std::string> sound_object_;
  std::optional<std::string> use_text_;
  script::Function ok_cb_;
  TableRef cluster_;
  // The costs left after opening, all with negative quantities and without unlock items. It is not
  // changed afterwards.
  std::vector<Entry> needed_;
  bool update_finished_ = false;
  bool purchase_pending_ = false;
  std::optional<double> stage_length_;
  TableRef complete_rewards_;
};

}  // namespace

// Registers the dialog under the same name that its content is loaded by.
void register_unlock_cluster_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<UnlockClusterDialog>(table, layer, kModule);
}

}  // namespace moravale::market
