/*
 * Lets the player choose a barn or silo item and sends the boatman to look for it. The overrides
 * plug into a tabbed stock widget: a change of tab builds a filtered list, and a chosen item fills
 * the preview and gives the search button its action. That action starts a search on the boatman's
 * record, whose callback ends the dialog and moves the boatman out. The close button, a tap
 * outside that the tutorial does not hold, and a hire time that has run out end the dialog without
 * a search.
 */
#include "boatman/search_dialog.h"

#include <algorithm>
#include <string>
#include <utility>

#include "boatman/dialog_support.h"
#include "boatman/npc_boatman.h"
#include "core/layer.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::boatman {
namespace {

using script::Value;
using ui::StockItem;
using ui::StockList;
using ui::StorageType;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[ui_boatman_search_dialog] ";
constexpr double kThemeFlags = 2;

// Whether the object info lists the inventory item type `type`.
bool has_inventory_item_type(const StockItem& item, std::string_view type) {
  const script::TableRef types = item.info ? item.info->get_table("inventory_types") : nullptr;
  if (!types) return false;
  // Script tables count from 1, so length() itself is the last valid index.
  for (std::int64_t i = 1; i <= types->length(); ++i) {
    if (types->get(i).as_string() == type) return true;
  }
  return false;
}

class SearchDialog final : public ui::BarnSiloTabWidget {
 public:
  using BarnSiloTabWidget::BarnSiloTabWidget;

  void install() override {
    // Bound to init_dialog(), which runs the base class's on_init_dialog() itself before it adds
    // its own settings.
    bind("on_init_dialog", &SearchDialog::init_dialog);
    bind("on_post_init_dialog", &SearchDialog::on_post_init_dialog);
    bind("on_timer", &SearchDialog::on_timer);
  }

 private:
  host::TolvBoatman* record() { return boatman_record(layer(), kPrefix); }

  double hire_time() {
    host::TolvBoatman* r = record();
    const std::optional<double> t = r ? r->hire_time() : std::nullopt;
    if (r && !t) log_line(layer(), {kPrefix, "hire_time is not a number"});
    return t.value_or(0);
  }

  void show_hire_time(double seconds) {
    if (WidgetRef label = find("timer_label")) {
      label->set("caption", Value(flash_time(layer(), seconds)));
    }
  }

  void init_dialog() {
    BarnSiloTabWidget::on_init_dialog();
    auto d = dialog();
    if (!d) return;
    auto& framework = layer().host().framework();
    d->set("tag", Value(kSearchDialog));
    framework.sound().play_sample("Dog");
    d->set("caption",
           Value(framework.strings().load("*MoraBoatmanSearchCaption", "What is need find?")));
    core::Layer& l = layer();
    // The action is stored on the dialog, so it holds the dialog weakly; a shared pointer would
    // keep it alive through its own property.
    std::weak_ptr<host::Dialog> weak = d;
    d->set("close_button_action", Value(script::Function([&l, weak](script::Args) {
             // search() fires the same event, so the event alone does not tell that a search was
             // started.
             l.host().framework().fire_quest_event("npc_boatman:search_product", 1);
             if (auto dlg = weak.lock()) dlg->end_dialog();
             return Value();
           })));
    show_hire_time(hire_time());
  }

  void configure_form() override {
    auto d = dialog();
    if (!d) {
      log_line(layer(), {kPrefix, "configure_form: no dialog"});
      return;
    }
    d->set("theme_flags", Value(kThemeFlags));
    d->load_content("ui_boatman_search_dialog");
  }

  std::string_view get_cell_resource() const override { return "ui_boatman_search_item_cell"; }

  void on_shed_type_changed(StorageType type) override {
    BarnSiloTabWidget::on_shed_type_changed(type);
    host::BoatmanHost& boatman = layer().host().boatman();
    const script::TableRef items =
        type == StorageType::silo ? boatman.silo_items() : boatman.barn_items();
    if (!items) {
      log_line(layer(), {kPrefix, "!!error: empty content!!"});
      // Clears the list, so the items of the tab shown before do not stay under the new one.
      set_content({});
      return;
    }
    StockList list;
    list.reserve(static_cast<std::size_t>(items->length()));
    for (std::int64_t i = 1; i <= items->length(); ++i) {
      const script::TableRef info = items->get(i).as_table();
      // Entries that are not tables or are marked hidden are dropped here, before the filters see
      // the list.
      if (!info || info->get("hidden").truthy()) continue;
      list.push_back(StockItem::from(info));
    }
    set_content(searchable_items(*this, std::move(list), type));
  }

  // Moves the selection mark, fills the preview and arms the search button for this item. An item
  // without object info changes nothing, so the earlier selection stays.
  void select_item(const StockItem* item, double /*total_quantity*/,
                   const WidgetRef& cell) override {
    if (!item || !item->info) return;
    // The old mark is hidden before the new one is shown; the other way round, choosing the same
    // cell twice would leave it unmarked.
    if (WidgetRef previous = selected_.lock()) previous->set("visible", Value(false));
    WidgetRef mark = cell ? cell->find_child("selection", true, false) : nullptr;
    if (mark) mark->set("visible", Value(true));
    selected_ = mark;
    if (WidgetRef label = find("selected_item_label")) {
      label->set("caption", Value(item->info->get_string("description").value_or("")));
    }
    if (WidgetRef icon = find("selected_item_icon")) {
      icon->set("texture_name", Value(item->info->get_string("shop_image_path").value_or("")));
      icon->set_ready_progress_as_indicator();
    }
    const std::optional<double> type_id = item->info->get_number("type_id");
    if (!type_id) {
      log_line(layer(), {kPrefix, "no type_id in object info of ", item->type_name});
      return;
    }
    // Each choice replaces the button's action. The id is copied into it, so nothing refers to
    // `item` after this call.
    if (WidgetRef button = find("search_button")) {
      const double id = *type_id;
      button->set("action",
                  Value(weak_action<SearchDialog>([id](SearchDialog& self) { self.search(id); })));
    }
  }

  // Starts at most one search per instance. The quest event at the end is fired in every case,
  // also when a search is pending or there is no record.
  void search(double type_id) {
    auto& framework = layer().host().framework();
    host::TolvBoatman* r = record();
    if (searching_) {
      log_line(layer(), {kPrefix, "a search is pending already"});
    } else if (r) {
      // Set before the call, so it already holds if the callback runs at once. Without a record it
      // stays false and a later tap can try again.
      searching_ = true;
      core::Layer& l = layer();
      std::weak_ptr<host::Dialog> weak = dialog();
      // The dialog may be gone when the search reports back, so it is held weakly; the boatman
      // moves out either way.
      r->search_product(type_id, script::Function([&l, weak](script::Args) {
                          if (auto d = weak.lock()) d->end_dialog();
                          if (auto boatman = npc_boatman(l)) {
                            boatman->move_out();
                            boatman->on_search_success();
                          }
                          return Value();
                        }));
    }
    framework.fire_quest_event("npc_boatman:search_product", 1);
  }

  void on_post_init_dialog() override {
    auto d = dialog();
    if (!d) return;
    // Read once and captured below, so the tap outside acts on the tutorial's state at opening
    // time.
    const bool held = tutorial_holds(layer());
    auto& factory = layer().host().framework().json_ui_manager();
    const host::Rect area = d->rect().value_or(host::Rect{});
    // A button without an action, as large as the dialog: it takes taps that fall between the
    // panel's widgets, so they do not reach the closing button behind it.
    if (WidgetRef blocker = factory.create_widget(d, "vexa_button", {0, 0, area.w, area.h})) {
      blocker->send_to_back();
      blocker->set("tag", Value("bg_btn_blocker"));
    }
    const host::Rect desktop = desktop_rect(layer()).value_or(host::Rect{});
    // Positions are relative to the dialog, so its own offset is taken off: for a dialog at 200,
    // 100 on a 1024 by 768 desktop the rect is -200, -100, 1024, 768 and covers the desktop
    // exactly.
    if (WidgetRef outside =
            factory.create_widget(d, "vexa_button", {-area.x, -area.y, desktop.w, desktop.h})) {
      // Sent to the back after the blocker and therefore behind it; in the opposite order a tap on
      // the panel's background would close the dialog.
      outside->send_to_back();
      outside->set("tag", Value("bg_btn"));
      core::Layer& l = layer();
      std::weak_ptr<host::Dialog> weak = d;
      outside->set("action", Value(script::Function([&l, weak, held](script::Args) {
                     if (held) {
                       l.host().framework().fire_quest_event("boatman:tap_search_dialog", 1);
                     } else if (auto dlg = weak.lock()) {
                       dlg->end_dialog();
                     }
                     return Value();
                   })));
    }
    BarnSiloTabWidget::on_post_init_dialog();
  }

  Value on_timer(script::Args args) {
    if (!countdown_.due(script::arg(args, 0).as_number().value_or(0))) return Value();
    const double t = hire_time();
    // hire_time() also gives 0 when the record or its number is missing, so the dialog goes away
    // in that case too.
    if (t <= 0) {
      if (auto d = dialog()) d->delay_destroy_dialog();
    }
    show_hire_time(t);
    return Value();
  }

  // Points at the selection mark, not at the cell. It is weak because the cells belong to the
  // widget tree; a mark that is gone needs no hiding.
  std::weak_ptr<host::Widget> selected_;
  Countdown countdown_;
  bool searching_ = false;
};

}  // namespace

// Narrows a stock list to what the boatman may look for. Both storage types pass the event and
// deprecation filters; after that the barn goes by inventory types and the silo by the dialog's
// get_sold_items().
StockList searchable_items(ui::BarnSiloTabWidget& dialog, StockList list, StorageType type) {
  list = dialog.get_content_without_disabled_by_events(std::move(list));
  list = dialog.get_content_without_deprecated(list);
  if (type == StorageType::barn) {
    // True removes the item, and the order of the tests matters. A tool stays even if it is listed
    // as a material too; any other material goes; a craft item goes unless it is a common craft.
    // An item with none of these types stays.
    std::erase_if(list, [](const StockItem& item) {
      if (item.has_inventory_item_type(ui::InventoryType::tool)) return false;
      if (has_inventory_item_type(item, "material")) return true;
      return has_inventory_item_type(item, "craft") &&
             !item.has_inventory_item_type(ui::InventoryType::common_craft);
    });
  } else {
    list = dialog.get_sold_items(list);
  }
  // Sorted in place and last, so only the items that are left get ordered.
  dialog.sort_shed_content(&list, type, true);
  return list;
}

void register_search_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<SearchDialog>(table, layer, "ui_boatman_search_dialog");
}

}  // namespace moravale::boatman
