// The level-up dialog module and its reward cells.
#include "ui/level_up_dialog.h"

#include <cmath>
#include <memory>
#include <utility>

#include "core/layer.h"
#include "core/services/story_quests.h"
#include "host/script/error.h"
#include "ui/dialog_module.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::ui {
namespace {

using script::Args;
using script::Function;
using script::TableRef;
using script::Value;
using Rewards = std::shared_ptr<const std::vector<LevelUpReward>>;

constexpr std::string_view kLogPrefix = "[ui_level_up] ";
constexpr std::string_view kCellLayout = "ui_level_up_item_cell";
constexpr std::string_view kShareDialog = "ui_shed_upgrade_share.lua";
constexpr std::string_view kFirstRow = "level_up_items_spinboard";
constexpr std::string_view kSecondRow = "level_up_items_spinboard2";
constexpr std::string_view kThemeFrames[] = {"theme_frame_left_top", "theme_frame_top",
                                             "theme_frame_right_top"};
constexpr std::string_view kFrames[] = {"frame_left_top", "frame_top", "frame_right_top", "frame"};
constexpr std::string_view kFrameControls[] = {"title", "close_button"};
// The pop-up kind that shows a text with a caption.
constexpr int kTextPopup = 6;
// Rows hold up to this many rewards before a second row is used.
constexpr std::size_t kOneRowMax = 4;

// The level as the texts show it; nil when the opener gave no level, so a
// "{new_level}" placeholder stays rather than showing an empty level.
Value level_text(const Value& level) {
  std::optional<std::string> text = script::text_or_number(level);
  return text ? Value(std::move(*text)) : Value();
}

// Gives nothing for a value that is not a table or whose type_name is missing or empty. A missing
// amount stays an empty optional rather than 0, because the callers differ: a cell counts it as 0,
// while the statistics leave the gift out.
std::optional<LevelUpReward> reward_of(const Value& entry) {
  TableRef t = entry.as_table();
  if (!t) return std::nullopt;
  auto type_name = t->get_string("type_name");
  if (!type_name || type_name->empty()) return std::nullopt;
  return LevelUpReward{*type_name, t->get_number("amount"),
                       t->get("new").truthy() || t->get("is_new").truthy()};
}

// A widget the layout lacks is passed over, so a reduced layout still works.
void show(UiUtils& ui, const WidgetRef& parent, std::string_view tag, bool visible) {
  if (auto w = ui.find_el(tag, parent, kLogPrefix)) w->set("visible", Value(visible));
}

// The cells of one row: `count` rewards of the list from `offset` on.
class LevelUpRowCells final : public host::CellDelegate {
 public:
  // Both rows share one immutable list through the shared pointer, which also keeps it alive after
  // on_init_dialog has returned. Offset and count choose the part this row shows.
  LevelUpRowCells(core::Layer& layer, Rewards rewards, std::size_t offset, std::size_t count)
      : layer_(layer), rewards_(std::move(rewards)), offset_(offset), count_(count) {}

  // Held weakly, so the delegate does not keep its row alive; create_cell gives no cell once the
  // row is gone.
  void set_owner(const std::shared_ptr<host::Widget>& owner) override { owner_ = owner; }
  int get_cell_count() override { return static_cast<int>(count_); }

  // Builds the cell for a 0-based index within this row. With seven rewards the second row has
  // offset 3 and count 4, so its index 0 is place 3, the fourth reward. An index outside the row,
  // a lost owner or a failed child gives null.
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override {
    auto owner = owner_.lock();
    if (!owner || index < 0 || static_cast<std::size_t>(index) >= count_) return nullptr;
    const std::size_t place = offset_ + static_cast<std::size_t>(index);
    if (place >= rewards_->size()) return nullptr;
    const LevelUpReward& item = (*rewards_)[place];
    host::Framework& fw = layer_.host().framework();

    auto cell = owner->create_child(rect);
    if (!cell) return nullptr;
    fw.json_ui_manager().build_from_resource(kCellLayout, cell);
    // The suffix is the 1-based place in the whole list, not in the row, so cells of the two rows
    // get different suffixes: the first cell of a second row at offset 3 ends in "_4".
    cell->set("tag", Value(cell->tag().value_or("") + "_" + std::to_string(place + 1)));
    UiUtils& ui = ui_utils_of(layer_);

    // A type without object info still gets its amount and icons below, but no picture,
    // description or pop-up.
    if (TableRef info = fw.object_factory().get_object_info_by_type_name(item.type_name)) {
      if (auto image = ui.find_el("item_image", cell, kLogPrefix)) {
        if (auto path = info->get_string("shop_image_path"))
          image->set("texture_name", Value(*path));
        // Outside the path check on purpose of the flow: it runs for an image without a texture
        // path as well.
        image->set_ready_progress_as_indicator();
      }
      if (auto description = ui.find_el("description", cell, kLogPrefix)) {
        if (auto text = info->get_string("description")) description->set("caption", Value(*text));
      }
      if (auto touch = ui.find_el("unlocked_cell_touch_widget", cell, kLogPrefix)) {
        bind_popup(touch, item.type_name, info);
      }
    }

    const double amount = item.amount.value_or(0);
    // A gift shows its amount from just above 0, a new object only above 1: a gift of 1 reads
    // "+1", one new object shows no number. A missing amount counts as 0 and hides the amount's
    // background.
    if (item.is_new ? amount > 1 : amount > 0) {
      if (auto label = ui.find_el("item_amount", cell, kLogPrefix)) {
        label->set("caption", Value("+" + script::number_to_text(amount)));
      }
    } else {
      show(ui, cell, "bg_item_amount", false);
    }
    show(ui, cell, item.is_new ? "new_icon" : "gift_icon", true);
    show(ui, cell, item.is_new ? "bg2" : "bg", true);
    return cell;
  }

 private:
  // A press shows the type's level-up text when the client has one, else
  // the item pop-up; a release hides it.
  void bind_popup(const std::shared_ptr<host::Widget>& touch, const std::string& type_name,
                  const TableRef& info) {
    // The action captures the layer rather than `this`, so it does not depend on this delegate
    // still existing when the press comes. The layer must outlive the action.
    core::Layer& layer = layer_;
    // A shared pointer captured here would make a cycle, widget to action to widget, and neither
    // would be freed.
    std::weak_ptr<host::Widget> anchor = touch;  // the widget holds the action
    touch->set("press_action", Value(Function([&layer, anchor, type_name, info](Args) {
                 auto widget = anchor.lock();
                 if (!widget) return Value();
                 host::Framework& fw = layer.host().framework();
                 const std::string text = fw.get_client_string(type_name + "_lvlup_description");
                 // An empty client string counts as no text, and the press falls through to the
                 // item pop-up.
                 if (!text.empty()) {
                   auto record = script::Table::make();
                   record->set("type", Value(kTextPopup));
                   record->set("alert_text", Value(text));
                   record->set("caption", info->get("description"));
                   fw.dialogs().show_popup(widget, record);
                 } else if (UiUtils* ui = layer.ui_utils()) {
                   ui->show_popup(widget, info);
                 }
                 return Value();
               })));
    touch->set("release_action", Value(hide_popup_action(layer_)));
  }

  core::Layer& layer_;
  Rewards rewards_;
  std::size_t offset_;
  std::size_t count_;
  std::weak_ptr<host::Widget> owner_;
};

// Runs the dialog from filling its widgets to confirming the level-up. Two flags carry state
// between the callbacks: `notice_sent_` lets the timer announce the dialog once after
// initialisation, and `closing_` lets one close request through. Parameters are read from the
// environment when needed, so the opener's values must stay there until the dialog has closed and
// its statistics have gone out.
class LevelUpDialog final : public DialogModule {
 public:
  using DialogModule::DialogModule;

  // The names bound here are the ones the class itself uses for close_action and send_statistics,
  // so a replacement under the same name is also used by the buttons and the closing steps.
  void install() override {
    bind("on_init_dialog", &LevelUpDialog::on_init_dialog);
    bind("on_post_init_dialog", &LevelUpDialog::on_post_init_dialog);
    bind("on_timer", &LevelUpDialog::on_timer);
    bind("close_action", &LevelUpDialog::close_action);
    bind("open_social_share_dialog", &LevelUpDialog::open_social_share_dialog);
    bind("send_statistics", &LevelUpDialog::send_statistics);
  }

 private:
  std::string load(std::string_view key, std::string_view default_text) {
    return layer().host().framework().strings().load(key, default_text);
  }

  // Loads the layout first, because the labels, rows and buttons are then looked up in it by tag.
  // Each lookup may fail on its own without stopping the rest.
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    core::Layer& l = layer();
    UiUtils& ui = ui_utils_of(l);
    l.host().framework().sound().play_sample("Level_Up");
    d->load_content(kLevelUpModule);
    d->set("caption", Value(load("*MoraLevelUpTitle", "Congratulatons!")));

    const Value level = level_text(param("level"));
    if (auto label = ui.find_el("new_level_label", d, kLogPrefix)) {
      const std::string text = load("*TolvLevelUpNew", "You have reached level {new_level}!");
      // With level 12 the default text becomes "You have reached level 12!". Without a level the
      // placeholder stays here, while the plain number label below becomes empty.
      label->set("caption", Value(replace_field(text, "new_level", level).text));
    }
    if (auto label = ui.find_el("level", d, kLogPrefix)) {
      label->set("caption", Value(level.as_string().value_or("")));
    }

    const TableRef unlocked = param_table("level_up_unlocked_items_list");
    // The gifts are read first and passed in, so that unlocked objects repeating a gift's type can
    // be dropped.
    auto rewards = std::make_shared<const std::vector<LevelUpReward>>(build_level_up_rewards(
        l, read_level_up_gifts(l, param_table("level_up_gifts").get()), unlocked.get()));
    const std::size_t n = rewards->size();

    auto first = ui.find_el(kFirstRow, d, kLogPrefix);
    auto second = ui.find_el(kSecondRow, d, kLogPrefix);
    if (first) first->set("visible", Value(true));
    if (second) second->set("visible", Value(n > kOneRowMax));
    // A single row is shifted by half its height: y 200 and height 100 give y 150. This must come
    // before set_up_row, since centring reads the rectangle again and keeps its y.
    if (first && n <= kOneRowMax) {
      if (auto r = first->rect()) first->set_rect(host::Rect{r->x, r->y - r->h / 2, r->w, r->h});
    }
    // Seven rewards give rows of 3 and 4, and the second row starts at offset 3, where the first
    // one ends.
    const LevelUpRows rows = split_level_up_rows(n);
    if (first) set_up_row(d, *first, rewards, 0, rows.first);
    if (second) set_up_row(d, *second, rewards, rows.first, rows.second);

    // The false means closing by a button does not share. The call goes by name through the
    // environment, not straight to the member function.
    const Function close_request = weak_action<LevelUpDialog>(
        [](LevelUpDialog& self) { self.env().call_with("close_action", false); });
    if (auto done = ui.find_el("button_done", d, kLogPrefix))
      done->set("action", Value(close_request));
    d->set("close_button_action", Value(close_request));
    if (auto label = ui.find_el("done_label", d, kLogPrefix)) {
      label->set("caption", Value(load("*TolvInviteTitle", "Play")));
    }
    notice_sent_ = false;
  }

  // Gives the row its delegate before on_create, so the source of cells is in place when the row
  // is created; centring comes last. An empty row goes through the same set-up with a count of 0.
  void set_up_row(const std::shared_ptr<host::Dialog>& d, host::Widget& row, const Rewards& rewards,
                  std::size_t offset, std::size_t count) {
    core::Layer& l = layer();
    row.set("left_fade", Value(0));
    row.set("right_fade", Value(0));
    row.set_delegate(std::make_shared<LevelUpRowCells>(l, rewards, offset, count));
    row.on_create();
    row.set_active_page(0);

    // An empty row (the second, with four rewards or fewer) is hidden and
    // has nothing to centre; it must not hide the arrows a full first row
    // may need.
    if (count > 0) centre_row(d, row, count);
    // The same hide action as a cell's release, so the row can also take down a pop-up that a
    // press on a cell opened.
    row.set("set_cancel_popup_callback", Value(hide_popup_action(l)));
    row.set("set_touch_up_callback", Value(hide_popup_action(l)));
  }

  // A row whose cells all fit is centred in the dialog, and the paging
  // arrows are hidden.
  void centre_row(const std::shared_ptr<host::Dialog>& d, host::Widget& row, std::size_t count) {
    core::Layer& l = layer();
    const auto cell_width = row.get("cell_width").as_number();
    const auto spacing = row.get("item_spacing").as_number();
    const auto row_rect = row.rect();
    const auto dialog_rect = d->rect();
    // All four measurements are needed, and a positive sum keeps the division below meaningful. If
    // one is missing, the row stays where the layout put it and the log names it.
    if (!cell_width || !spacing || !row_rect || !dialog_rect || *cell_width + *spacing <= 0) {
      l.print(std::string(kLogPrefix) + "no cell size for " + row.tag().value_or(""));
    } else {
      // Row width 500, cell width 110 and spacing 10 give 500 / 120, rounded down to 4 cells.
      const double fits = std::floor(row_rect->w / (*cell_width + *spacing));
      const auto cells = static_cast<double>(count);
      // With more cells than fit, position and arrows stay as they are, because the row must be
      // paged.
      if (cells <= fits) {
        UiUtils& ui = ui_utils_of(l);
        show(ui, d, "spinboard_left_button", false);
        show(ui, d, "spinboard_right_button", false);
        // There is one gap fewer than there are cells: three cells of 110 with spacing 10 take
        // 350. In a dialog 800 wide, x becomes (800 - 350) / 2 - 10 = 215.
        const double width = *cell_width * cells + *spacing * (cells - 1);
        row.set_rect(host::Rect{(dialog_rect->w - width) / 2 - *spacing, row_rect->y, row_rect->w,
                                row_rect->h});
      }
    }
  }

  // Adjusts the frame around the content: the theme's top pieces are hidden, the frame pieces go
  // behind the other widgets, and title and close button are attached directly to the dialog.
  void on_post_init_dialog() {
    auto d = dialog();
    if (!d) return;
    UiUtils& ui = ui_utils_of(layer());
    for (std::string_view tag : kThemeFrames) show(ui, d, tag, false);
    for (std::string_view tag : kFrames) {
      if (auto w = ui.find_el(tag, d, kLogPrefix)) w->send_to_back();
    }
    for (std::string_view tag : kFrameControls) {
      auto w = ui.find_el(tag, d, kLogPrefix);
      if (!w) continue;
      // Read before the parent changes and written back after it, so the control keeps the same
      // rectangle values under its new parent.
      const auto r = w->rect();
      w->set_parent(d);
      if (r) w->set_rect(*r);
    }
  }

  // Each tick does nothing until initialisation is done and the opening animation has ended; the
  // first tick after that sends the notice.
  Value on_timer(Args) {
    if (notice_sent_ || !dialog()) return Value();
    host::Framework& fw = layer().host().framework();
    if (!fw.windows().active_dialog_animation_complete()) return Value();
    // Set before the event is fired, so a tick that arrives while its listeners run cannot send it
    // twice.
    notice_sent_ = true;
    fw.notify_center().fire_event("tolv_dialogs_provider_id", "tolv_ui_level_up_opened_event", 0,
                                  param("level"));
    return Value();
  }

  // In automatic mode sharing, statistics and the end of the dialog happen at once. Otherwise they
  // wait for the command: on success the dialog ends, then sharing and statistics follow; on an
  // error it ends without either.
  Value close_action(Args args) {
    if (closing_) return Value();
    const bool with_wall_share = arg(args, 0).truthy();
    core::Layer& l = layer();
    if (param_flag("use_automatic_levelup_command_generation")) {
      // Set before the share callback runs, so a close request made from inside it returns at
      // once.
      closing_ = true;
      share(with_wall_share);
      call("send_statistics");
      if (auto d = dialog()) d->end_dialog();
      return Value();
    }
    host::Host& h = l.host();
    // A named variable, because the argument list is built from its address and must point to a
    // live value during the call.
    const Value room(h.native().room_id());
    std::shared_ptr<host::Command> command =
        h.cclasses().new_command(kLevelUpCommand, Args(&room, 1));
    if (!command) {
      throw script::ScriptError("not found command class " + std::string(kLevelUpCommand));
    }
    // Set only now: a missing class must not leave a dialog that can never
    // close.
    closing_ = true;
    // Sharing happens only here in this mode, so a level-up the command did not complete is not
    // shared.
    command->append_complete_callback(
        weak_action<LevelUpDialog>([with_wall_share](LevelUpDialog& self) {
          if (auto d = self.dialog()) d->end_dialog();
          self.share(with_wall_share);
        }));
    command->append_complete_callback(
        weak_action<LevelUpDialog>([](LevelUpDialog& self) { self.call("send_statistics"); }));
    // Captures the layer, not the dialog, because the first callback has already ended the dialog
    // and the quests need updating regardless.
    command->append_complete_callback(Function([&l](Args) {
      // Checked when the command completes, not when it is scheduled: the game may have gone in
      // between.
      if (!l.has_game()) return Value();
      // The cast gives null both for an absent service and for one of another type, and the update
      // is then left out.
      if (auto quests =
              std::dynamic_pointer_cast<services::StoryQuests>(l.game().npc_order_quests)) {
        quests->update_needing_quests();
      }
      return Value();
    }));
    // `closing_` stays set, so a failed command ends the dialog and is not sent again from it.
    command->append_error_callback(weak_action<LevelUpDialog>([](LevelUpDialog& self) {
      if (auto d = self.dialog()) d->end_dialog();
    }));
    // Scheduled last, with all callbacks attached, so no outcome can arrive before there is
    // something to handle it.
    h.framework().cmd_processor().schedule(command, 0);
    return Value();
  }

  // The opener's callback is optional and runs before the social action, which is fired with or
  // without it.
  void share(bool with_wall_share) {
    if (!with_wall_share) return;
    if (Function callback = param_function("share_level_up_callback")) callback();
    auto params = script::Table::make();
    params->set("level", param("level"));
    layer().host().framework().fire_tolv_social_action("level:earn", "og_level_up", params);
  }

  // Reads the gifts from the parameter again instead of using the displayed list, so unlocked
  // objects are not reported as gains. A gift without a type name is therefore logged a second
  // time here.
  void send_statistics() {
    host::Statistics& statistics = layer().host().native().statistics();
    for (const LevelUpReward& gift :
         read_level_up_gifts(layer(), param_table("level_up_gifts").get())) {
      // An amount of 0 still passes; only missing and negative amounts are left out.
      if (!gift.amount || *gift.amount < 0) continue;
      if (gift.type_name == "coins" || gift.type_name == "gold") continue;
      statistics.send_statistics_consumables_gain("level_up", gift.type_name, *gift.amount);
    }
  }

  void open_social_share_dialog() {
    core::Layer& l = layer();
    // Focus is cleared first, so it is lost even when the share dialog then cannot be opened.
    l.host().framework().windows().set_focused(nullptr);
    UiUtils* ui = l.ui_utils();
    if (!ui) {
      l.print(std::string(kLogPrefix) + "no ui_utils for the share dialog");
      return;
    }
    const Value level = param("level");
    // The nested table carries the level as the opener gave it, while the title uses its text
    // form.
    auto action_params = script::Table::make();
    action_params->set("level", level);
    auto params = script::Table::make();
    params->set("action_name", Value("level:earn"));
    params->set("item_id", Value("og_level_up"));
    params->set("banner", Value("img_addr"));
    params->set("title",
                Value(replace_field(load("*TolvLevelUpNew", "I have reached level {new_level}!"),
                                    "new_level", level_text(level))
                          .text));
    params->set("params", Value(action_params));
    ui->open_dialog(kShareDialog, params.get());
  }

  // Set by the first accepted close request and not cleared again in this class, so one dialog
  // object closes once.
  bool closing_ = false;
  // Whether the opened notice went out. Cleared at the end of
  // initialisation; set before it, so a timer tick before initialisation
  // sends nothing.
  bool notice_sent_ = true;
};

}  // namespace

// A null list gives an empty result. Log messages use the 1-based list position: a bad second
// entry is reported as "gift 2".
std::vector<LevelUpReward> read_level_up_gifts(core::Layer& layer, const script::Table* gifts) {
  std::vector<LevelUpReward> out;
  if (!gifts) return out;
  const std::int64_t n = gifts->length();
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 1; i <= n; ++i) {
    if (auto gift = reward_of(gifts->get(i))) {
      out.push_back(std::move(*gift));
    } else {
      layer.print(std::string(kLogPrefix) + "gift " + std::to_string(i) + " has no type_name");
    }
  }
  return out;
}

// With gifts coins and axe and unlocked axe and saw, the result is coins, axe, saw. The axe keeps
// the gift's amount and flag, and only the saw is marked new.
std::vector<LevelUpReward> build_level_up_rewards(core::Layer& layer,
                                                  const std::vector<LevelUpReward>& gifts,
                                                  const script::Table* unlocked) {
  std::vector<LevelUpReward> out = gifts;
  if (!unlocked) return out;
  for (std::int64_t i = 1; i <= unlocked->length(); ++i) {
    auto item = reward_of(unlocked->get(i));
    if (!item) {
      layer.print(std::string(kLogPrefix) + "unlocked item " + std::to_string(i) +
                  " has no type_name");
      continue;
    }
    bool among_gifts = false;
    // Compares with the gifts, not with the list being built, so a type that is listed twice among
    // the unlocked objects appears twice.
    for (const LevelUpReward& gift : gifts)
      among_gifts = among_gifts || gift.type_name == item->type_name;
    if (among_gifts) continue;
    // Set whatever the record says, since the cell picks its icon, background and amount rule by
    // this flag.
    item->is_new = true;
    out.push_back(std::move(*item));
  }
  return out;
}

// Four rewards give {4, 0} and five give {2, 3}. The two parts add up to the count, so no reward
// is lost between the rows.
LevelUpRows split_level_up_rows(std::size_t count) {
  if (count > kOneRowMax) return {count / 2, count - count / 2};
  return {count, 0};
}

void register_level_up_dialog(core::Layer& layer, script::ModuleTable& table) {
  register_dialog_module<LevelUpDialog>(table, layer, kLevelUpModule);
}

}  // namespace moravale::ui
