/*
 * Shows a time-limited pack for sale, runs its purchase and presents the rewards.
 * StarterPackDialog reads the offer from the shop promotions and ends at once if it is incomplete;
 * otherwise it fills the items, the prices and a countdown. The buy action registers the rewards,
 * starts the purchase and, on success, opens PackBonusDialog, which gets the items and the reward
 * lists as script tables. Both tables number their entries by item position, so they must come
 * from the same item list. show_pack_info draws the items for both dialogs and for scripts.
 */
#include "shop/starter_pack.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <optional>

#include "core/layer.h"
#include "host/host.h"
#include "shop/offer_support.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::shop {
namespace {

using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[ui_starter_pack_dlg] ";

bool has_inventory_type(const TableRef& info, std::string_view kind) {
  TableRef kinds = info ? info->get_table("inventory_types") : nullptr;
  for (std::int64_t i = 1, n = kinds ? kinds->length() : 0; i <= n; ++i)
    if (kinds->get(i).as_string() == kind) return true;
  return false;
}

TableRef object_info(core::Layer& layer, std::string_view type) {
  return layer.host().framework().object_factory().get_object_info_by_type_name(type);
}

// Reads the shop's positional pairs: {"gold", 50} becomes type "gold" with count 50. A pair
// without a type is dropped and later items move up, so the positions used for rewards are those
// in the returned vector, not those in the shop's list.
std::vector<PackItem> items_of(const TableRef& list) {
  std::vector<PackItem> out;
  for (std::int64_t i = 1, n = list ? list->length() : 0; i <= n; ++i) {
    TableRef pair = list->get(i).as_table();
    std::optional<std::string> type = pair ? pair->get(1).as_string() : std::nullopt;
    if (!type) continue;
    out.push_back({*type, pair->get(2).as_number().value_or(0)});
  }
  return out;
}

// Writes the named fields that from_table reads back, not the positional pairs that items_of
// reads. Every item yields one entry, so positions survive the trip between the dialogs.
TableRef table_of(const std::vector<PackItem>& items) {
  TableRef list = script::Table::make();
  for (const PackItem& item : items) {
    TableRef t = script::Table::make();
    t->set("type", Value(item.type));
    t->set("count", Value(item.count));
    list->push(Value(t));
  }
  return list;
}

std::vector<PackItem> from_table(const TableRef& list) {
  std::vector<PackItem> out;
  for (std::int64_t i = 1, n = list ? list->length() : 0; i <= n; ++i) {
    TableRef t = list->get(i).as_table();
    if (t) out.push_back({t->get_string("type").value_or(""), t->get_number("count").value_or(0)});
  }
  return out;
}

// The reward lists by pack item position (from 1), in order.
using RewardLists = std::map<std::int64_t, TableRef>;

// Keeps the map's positions as keys, so the table may have gaps: with lists at 1 and 3 there is no
// entry at 2. Readers must look positions up and not rely on the table's length.
TableRef rewards_table(const RewardLists& lists) {
  TableRef t = script::Table::make();
  for (const auto& [pos, list] : lists) t->set(pos, Value(list));
  return t;
}

// ------------------------------------------------------------ starter pack

class StarterPackDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    for (std::string_view m : {"generic_animators.lua", "print_table.lua", "ui_base.lua"})
      layer().load_script(m, env());
    bind("on_init_dialog", &StarterPackDialog::on_init_dialog);
    bind("on_post_init_dialog", &StarterPackDialog::on_post_init_dialog);
    bind("on_timer", &StarterPackDialog::set_timer_caption);
  }

 private:
  host::Host& h() { return layer().host(); }
  host::ShopServices& shop() { return h().shop_services(); }
  ui::UiUtils& utils() { return ui::ui_utils_of(layer()); }
  std::string load(std::string_view key, std::string_view default_text) {
    return h().framework().strings().load(key, default_text);
  }
  void log(std::string_view message) { layer().print(std::string(kPrefix) + std::string(message)); }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    // The data comes first because later steps read the fields it sets: with offer_time_end_ still
    // 0, set_timer_caption would take the offer as over and close the dialog.
    if (!init_start_pack_data()) {
      d->end_dialog();
      return;
    }
    d->load_content("ui_starter_pack");
    show_pack_info(layer(), d, items_);
    set_timer_caption();
    init_buy_button(d);
    if (WidgetRef price = d->find_child("new_price", true, false))
      shop().set_rotate(price, 12, true);
    utils().show("bg_price", true, d);
    if (host::ShopStatistics* stats = shop().statistics()) {
      stats->send_statistics_sale_window_open("packs", "start");
    } else {
      log("no statistics service");
    }
  }

  // Returns false, after logging, when the end time, the offer key, the pack or its items are
  // missing. The old product is optional: without it product_id_old_ is empty, pack_old_ stays
  // null and the offer is still valid.
  bool init_start_pack_data() {
    TableRef promotions = shop().get_promotions();
    TableRef branch = promotions ? promotions->get_table("start_pack") : nullptr;
    std::optional<double> end = branch ? branch->get_number("offer_time_end") : std::nullopt;
    std::optional<std::string> key = branch ? branch->get_string("offers") : std::nullopt;
    if (!end || !key) {
      log("no start pack offer");
      return false;
    }
    offer_time_end_ = whole_seconds(*end);
    product_id_ = shop().get_product_id_by_key(*key);
    pack_ = shop().get_pack_item(product_id_);
    product_id_old_ = shop().get_product_id_by_key(*key + ".old");
    if (!product_id_old_.empty()) pack_old_ = shop().get_pack_item(product_id_old_);
    TableRef pairs = pack_ ? pack_->get_table("items") : nullptr;
    items_ = items_of(pairs);
    if (!pack_ || items_.empty()) {
      log("no pack or no items for " + product_id_);
      return false;
    }
    return true;
  }

  // Prefers the price texts of the barter. If it gives none for the product, the pack's "currency"
  // number is shown in dollars, so 4.5 becomes "$ 4.50".
  void init_buy_button(const WidgetRef& d) {
    WidgetRef accept = d->find_child("accept_offer_button", true, false);
    if (!accept) log("not found accept_offer_button");
    host::MoneyBarter* barter = shop().money_barter();
    const std::string text = barter ? barter->get_price(product_id_) : "";
    const bool has_old = !product_id_old_.empty();
    const std::string old_text = barter && has_old ? barter->get_price(product_id_old_) : "";
    // Without an ".old" product there is nothing to compare the price with.
    if (!text.empty()) {
      const std::string shown = utils().check_walid_money_sumbol(text);
      const std::string old_shown = utils().check_walid_money_sumbol(old_text);
      utils().set_caption("new_price", shown, d);
      utils().set_caption("price_old_label", old_shown, d);
      // Both texts are compared in the form the player sees, so the old price is hidden when it
      // would only repeat the new one.
      utils().show("price_old_label", has_old && shown != old_shown, d);
    } else {
      auto dollars = [](const TableRef& pack) {
        return pack ? pack->get_number("currency").value_or(0) : 0.0;
      };
      utils().set_caption("new_price", fmt::format("$ {:.2f}", dollars(pack_)), d);
      utils().set_caption("price_old_label", fmt::format("${:.2f}", dollars(pack_old_)), d);
      utils().show("price_old_label", has_old && !old_text.empty(), d);
    }
    if (accept) accept->set("action", Value(weak_action(&StarterPackDialog::buy_offer)));
  }

  // Runs on init and again on each timer call. An end of 1000 and a server time of 940 leave 60
  // seconds; at 0 or less the dialog is asked to close.
  void set_timer_caption() {
    auto d = dialog();
    if (!d || over_) return;
    const double remaining = offer_time_end_ - whole_seconds(h().native().get_server_time_sec());
    if (remaining <= 0) {
      // Later timer calls return early once this is set, so the delayed close is requested from
      // here only once.
      over_ = true;
      d->delay_destroy_dialog();
    }
    if (WidgetRef label = d->find_child("progress_label", true, false))
      label->set("caption",
                 Value(h().framework().formats().format_time_as_flash(remaining, true, false)));
  }

  void on_post_init_dialog() {
    auto d = dialog();
    if (!d) return;
    for (std::string_view tag :
         {"theme_frame_left_element", "theme_frame_left_1", "theme_frame_bottom_element",
          "theme_frame_bottom_2", "theme_frame_right_element", "theme_frame_right_1"})
      utils().show(tag, false, d);
    if (WidgetRef close = d->find_child("close_button", true, false))
      close->set("action", Value(weak_action(&StarterPackDialog::close_dlg)));
  }

  void close_dlg() {
    if (auto d = dialog()) d->delay_destroy_dialog();
  }

  // A second tap waits for the first purchase's answer, so its rewards are
  // registered once.
  void buy_offer() {
    if (purchasing_) return;
    host::MoneyBarter* barter = shop().money_barter();
    TableRef packs = barter ? barter->get_packs() : nullptr;
    TableRef record;
    // The loop ends at the first pack with this product id, because record is part of its
    // condition. Without a match nothing has been registered yet and purchasing_ is still false,
    // so a later press can try again.
    for (std::int64_t i = 1, n = packs ? packs->length() : 0; i <= n && !record; ++i) {
      TableRef p = packs->get(i).as_table();
      if (p && p->get_string("product_id") == product_id_) record = p;
    }
    if (!record) {
      log("no barter pack for " + product_id_);
      return;
    }
    auto rewards = std::make_shared<RewardLists>();
    // Lists are stored under the item's position from 1, so index 0 goes to key 1. An item without
    // an object info is passed over and leaves a gap, which keeps later lists beside their own
    // items.
    for (std::size_t i = 0; i < items_.size(); ++i) {
      TableRef info = object_info(layer(), items_[i].type);
      if (!info) continue;
      TableRef list = shop().extract_complex_reward(
          info->get_string("type_name").value_or(items_[i].type), items_[i].count);
      (*rewards)[static_cast<std::int64_t>(i) + 1] = list;
      h().framework().country_view().register_artifacts_list(list);
    }
    // Set before purchase() is called: if the answer came during that call, finish would clear the
    // flag first and an assignment after it would leave the flag stuck at true.
    purchasing_ = true;
    // The callbacks may run after the dialog is gone, so they hold the reward lists and a copy of
    // the items, and reach the dialog only through a weak pointer. The rewards are thus shown or
    // withdrawn even without it. The layer is a plain pointer and has to outlive the purchase.
    core::Layer* l = &layer();
    std::weak_ptr<StarterPackDialog> weak =
        std::static_pointer_cast<StarterPackDialog>(shared_from_this());
    const std::vector<PackItem> items = items_;
    auto finish = [weak] {
      auto self = weak.lock();
      if (!self) return;
      self->purchasing_ = false;
      self->close_dlg();
    };
    shop().purchase(record,
                    std::make_shared<OnceDelegate>(
                        [l, rewards, items, finish] {
                          send_starter_pack_statistic(*l, *rewards);
                          show_rewards_dialog(*l, items, *rewards);
                          finish();
                        },
                        [l, rewards, finish](double status) {
                          for (const auto& [pos, list] : *rewards)
                            l->host().framework().country_view().cancel_artifacts_list(list);
                          rewards->clear();
                          show_purchase_error(*l, "*TolvSaleError", "The purchase failed.",
                                              "*TolvOk", "Ok", status);
                          finish();
                        }));
  }

  // Reports each reward entry by its own type, not by the pack item it came from, since one item
  // can unfold into several entries.
  static void send_starter_pack_statistic(core::Layer& l, const RewardLists& rewards) {
    host::ShopStatistics* stats = l.host().shop_services().statistics();
    if (!stats) return;
    for (const auto& [pos, list] : rewards) {
      for (std::int64_t i = 1, n = list ? list->length() : 0; i <= n; ++i) {
        TableRef e = list->get(i).as_table();
        if (!e) continue;
        const std::string t = e->get_string("type_name").value_or("");
        const double q = e->get_number("min_quantity").value_or(0);
        if (t == "coins") {
          stats->send_statistics("gold_gain", "packs", "", "coins", q);
        } else if (t == "gold") {
          stats->send_statistics("donat_gain", "real", "start_pack_bucks", "donate", q);
        } else {
          TableRef info = object_info(l, t);
          // The first matching kind wins, so an object that is both "decor" and "material" is
          // reported once, as "decor". An object with none of the three kinds, or without an info,
          // is not reported.
          if (has_inventory_type(info, "decor")) {
            stats->send_statistics("decor", "packs", "", t, q);
          } else if (has_inventory_type(info, "material")) {
            stats->send_statistics("consumables_gain", "packs", "materials", t, q);
          } else if (has_inventory_type(info, "tool")) {
            stats->send_statistics("consumables_gain", "packs", "tools", t, q);
          }
        }
      }
    }
  }

  static void show_rewards_dialog(core::Layer& l, const std::vector<PackItem>& items,
                                  const RewardLists& rewards) {
    host::Host& h = l.host();
    std::shared_ptr<host::Dialog> bonus = h.cclasses().create_scriptable_dialog(
        h.framework().windows().desktop(), "ui_pack_bonus.lua");
    if (!bonus) {
      l.print(std::string(kPrefix) + "cannot create ui_pack_bonus");
      return;
    }
    // PackBonusDialog reads these two names as its parameters, "start_pack_items" already while it
    // initialises, so both are set before do_modal.
    bonus->scripting_object().set("start_pack_items", Value(table_of(items)));
    bonus->scripting_object().set("rewards", Value(rewards_table(rewards)));
    bonus->do_modal();
  }

  double offer_time_end_ = 0;
  std::string product_id_;
  TableRef pack_;
  std::string product_id_old_;
  TableRef pack_old_;
  std::vector<PackItem> items_;
  bool purchasing_ = false;
  bool over_ = false;
};

// --------------------------------------------------------------- pack bonus

class PackBonusDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &PackBonusDialog::on_init_dialog);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_pack_bonus");
    show_pack_info(layer(), d, from_table(param_table("start_pack_items")));
    const Value receive(weak_action(&PackBonusDialog::receive_items));
    d->set("close_button_action", receive);
    if (WidgetRef button = d->find_child("receive_btn", true, false))
      button->set("action", receive);
    ui::ui_utils_of(layer()).set_caption(
        "dlg_title",
        layer().host().framework().strings().load("*MoraRewardDlgTitle", "Congratulations!"), d);
  }

  // The close button and "receive_btn" both receive; once.
  void receive_items() {
    auto d = dialog();
    if (!d || received_) return;
    // Set before the display starts, because the close is delayed and the button could be pressed
    // again in between.
    received_ = true;
    WidgetRef button = d->find_child("receive_btn", true, false);
    const host::Rect r =
        button ? host::rect_of(button->get("screen_rect")).value_or(host::Rect{}) : host::Rect{};
    TableRef all = script::Table::make();
    TableRef lists = param_table("rewards");
    // The count comes from the item list, since "rewards" may have gaps. With three items and
    // lists at 1 and 3, the loop finds nothing at 2 and still joins the third list.
    const std::size_t n = from_table(param_table("start_pack_items")).size();
    for (std::size_t pos = 1; lists && pos <= n; ++pos) {
      TableRef list = lists->get(static_cast<std::int64_t>(pos)).as_table();
      for (std::int64_t i = 1, m = list ? list->length() : 0; i <= m; ++i) all->push(list->get(i));
    }
    layer().host().reward_display().show_artifacts_drop_on_screen(all, r.center(), std::nullopt,
                                                                  script::Function());
    d->delay_destroy_dialog();
  }

  bool received_ = false;
};

}  // namespace

// Unfolds the item into its reward entries and sums them: two coin entries of 30 and 20 give type
// "coins" and count 50. The sum covers the entries whatever their type, while the type comes from
// the first one alone.
PackItemInfo get_start_pack_item_info(core::Layer& layer, const PackItem* item) {
  if (!item) return {"", -1};
  PackItemInfo out{"", 0};
  TableRef info = object_info(layer, item->type);
  if (!info) return out;
  TableRef rewards = layer.host().shop_services().extract_complex_reward(
      info->get_string("type_name").value_or(item->type), item->count);
  for (std::int64_t i = 1, n = rewards ? rewards->length() : 0; i <= n; ++i) {
    TableRef e = rewards->get(i).as_table();
    if (!e) continue;
    if (i == 1) out.type = e->get_string("type_name").value_or("");
    out.count += e->get_number("min_quantity").value_or(0);
  }
  return out;
}

// Each item is classified by what it gives, not by its own type name. Gold and coins go to a
// caption and use up no cell. For a lamp, coins and a chair, the lamp gets cell 0, the coins a
// caption and the chair cell 1.
void show_pack_info(core::Layer& layer, const std::shared_ptr<host::Widget>& widget,
                    const std::vector<PackItem>& items) {
  if (!widget) return;
  ui::UiUtils& utils = ui::ui_utils_of(layer);
  host::Host& h = layer.host();
  int k = 0;
  for (const PackItem& item : items) {
    WidgetRef cell = widget->find_child("item_cell_" + std::to_string(k), true, false);
    if (!cell) continue;
    const PackItemInfo info = get_start_pack_item_info(layer, &item);
    if (info.type == "gold") {
      utils.set_caption("acorn_count", script::number_to_text(info.count), widget);
      continue;
    }
    if (info.type == "coins") {
      utils.set_caption("coins_count", script::number_to_text(info.count), widget);
      continue;
    }
    const host::Rect cell_rect = cell->rect().value_or(host::Rect{});
    WidgetRef inner = h.framework().json_ui_manager().create_widget(
        cell, "vexa_widget", host::Rect{0, 0, cell_rect.w, cell_rect.h});
    if (inner) h.framework().json_ui_manager().build_from_resource("ui_starter_pack_cell", inner);
    TableRef object = object_info(layer, item.type);
    if (!object) return;
    const std::string image = object->get_string("shop_image_path").value_or("");
    if (!image.empty()) utils.set_texture_name("offer_item_image", image, cell);
    if (WidgetRef popup = inner ? inner->find_child("popup_widget", true, false) : nullptr) {
      // The action is stored on the popup itself, so a strong pointer in it would make the popup
      // keep itself alive. The object table is captured by value and stays valid for later
      // presses.
      std::weak_ptr<host::Widget> weak = popup;
      core::Layer* l = &layer;
      popup->set("press_action", Value(script::Function([l, weak, object](script::Args) {
                   if (WidgetRef w = weak.lock()) ui::ui_utils_of(*l).show_popup(w, object);
                   return Value();
                 })));
      popup->set("release_action", Value(ui::hide_popup_action(layer)));
    }
    // Reached only by an item that has taken its cell; the currency branches continue before it
    // and leave the number free for the next item.
    ++k;
  }
}

// Both script functions keep a plain pointer to the layer, so the layer has to outlive the scripts
// that hold them. They only convert between tables and structs and leave the work to the C++
// functions.
void register_starter_pack(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("ui_starter_pack_common", [&layer](script::ModuleLoad&) {
    TableRef common = script::Table::make();
    core::Layer* l = &layer;
    common->set(
        "get_start_pack_item_info", Value(script::Function([l](script::Args args) {
          TableRef t = args.empty() ? nullptr : args[0].as_table();
          // An argument that is not a table leaves this empty, and the script gets type "" with
          // count -1. A table without fields is still passed on as an item, with an empty type and
          // count 0.
          std::optional<PackItem> item;
          if (t)
            item = PackItem{t->get_string("type").value_or(""), t->get_number("count").value_or(0)};
          const PackItemInfo info = get_start_pack_item_info(*l, item ? &*item : nullptr);
          TableRef out = script::Table::make();
          out->set("type", Value(info.type));
          out->set("count", Value(info.count));
          return Value(out);
        })));
    common->set("show_pack_info", Value(script::Function([l](script::Args args) {
                  if (args.size() < 2) return Value();
                  auto widget = script::object_as<host::Widget>(args[0]);
                  show_pack_info(*l, widget, from_table(args[1].as_table()));
                  return Value();
                })));
    return Value(common);
  });
  ui::register_dialog_module<StarterPackDialog>(table, layer, "ui_starter_pack_dlg");
  ui::register_dialog_module<PackBonusDialog>(table, layer, "ui_pack_bonus");
}

}  // namespace moravale::shop
