/*
 * Implements the account choice and the age gate as classes whose install() binds methods to the
 * names the host calls. In the account choice, accepting, discarding and closing all end in
 * choose(), which runs the matching callback and closes the dialog. In the age gate,
 * on_init_dialog gives the wheel a delegate that builds its cells, and on_timer then reads the
 * cell in the middle and locks or unlocks Play. Cell list and selection arithmetic must agree on
 * the number of empty end cells, so both take it from kEndCells. Each dialog keeps a flag that
 * lets its result be delivered once.
 */
#include "social/account_dialogs.h"

#include <cmath>
#include <memory>
#include <optional>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/json_ui_manager.h"
#include "social/profile_dialog.h"
#include "ui/string_extensions.h"

namespace moravale::social {
namespace {

using script::Args;
using script::Function;
using script::Value;

constexpr std::string_view kAccountDialog = "ui_chose_account_dlg";
constexpr std::string_view kAgeDialog = "ui_ask_age";

// --- The account choice.

struct AccountText {
  std::string_view tag;
  std::string_view key;
  std::string_view default_text;
};

// The texts go through filled(), so {net_name} may stand in any row. A row whose tag the loaded
// layout lacks is skipped by caption_if.
constexpr AccountText kAccountTexts[] = {
    {"chose_ac_desc", "*MoraChoseAccountDescription",
     "Account {net_name} associated with a different playing field . What progress would you "
     "like to continue?"},
    {"accept_lbl_top", "*MoraChoseAccountPlayWithProgressOnNet",
     "Continue to progress on {net_name}"},
    {"accept_lbl_mid", "*MoraChoseAccountCurProgressLost", "Current progress will be lost"},
    {"accept_lbl_bot", "*MoraChoseAccountLevelNet", "Your level of {net_name}:"},
    {"discard_lbl_top", "*MoraChoseAccountPlayWithProgressCur",
     "Continue with the current progress"},
    {"discard_lbl_mid", "*MoraChoseAccountWithoutConnect",
     "Without a connection to the {net_name}"},
    {"discard_lbl_bot", "*MoraChoseAccountLevelCur", "Your current level:"},
};

class AccountChoiceDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    bind("on_init_dialog", &AccountChoiceDialog::on_init_dialog);
    bind("on_post_init_dialog", &AccountChoiceDialog::on_post_init_dialog);
    bind("on_close_button_action", &AccountChoiceDialog::discard);
  }

 private:
  // Looks the text up first and then puts the opener's net_name in place of {net_name}, so
  // translations can place the name freely. With "Game Center" the top accept label reads
  // "Continue to progress on Game Center".
  std::string filled(std::string_view key, std::string_view default_text) {
    return ui::replace_field(text(key, default_text), "net_name", param("net_name")).text;
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    // The content has to be loaded before the captions and actions below, since they look up
    // widgets that it brings in.
    d->load_content(kAccountDialog);
    d->set("caption", Value(filled("*MoraChoseAccountTitle", "SELECT ACCOUNT")));
    for (const AccountText& t : kAccountTexts) caption_if(t.tag, filled(t.key, t.default_text));
    // The levels are passed on as the opener's own values, so a number such as 31 reaches the
    // caption as a number and "4" as a string.
    set_if(d, "net_lvl_lbl", "caption", param("new_level"));
    set_if(d, "cur_lvl_lbl", "caption", param("cur_level"));
    set_if(d, "accept_btn", "action", Value(weak_action(&AccountChoiceDialog::accept)));
    set_if(d, "discard_btn", "action", Value(weak_action(&AccountChoiceDialog::discard)));
    d->set("close_button_action", Value(weak_action(&AccountChoiceDialog::discard)));
  }

  void on_post_init_dialog() {
    if (auto d = dialog()) {
      set_if(d, "theme_frame_left_element", "visible", Value(false));
      set_if(d, "theme_frame_left_1", "visible", Value(false));
    }
  }

  void accept() { choose("accept_action"); }
  void discard() { choose("discard_action"); }

  // The dialog answers once, whatever is pressed after.
  void choose(std::string_view action) {
    if (chosen_) return;
    // Set before the callback runs, so a further press or a close that arrives meanwhile finds the
    // choice already made.
    chosen_ = true;
    // When the opener passed no function under this name, nothing is called and the dialog still
    // closes.
    if (Function f = param_function(action)) f();
    close();
  }

  bool chosen_ = false;
};

// --- The age gate.

constexpr int kMinAge = 1;
constexpr int kMaxAge = 99;
// The last age before the dash. It also serves as the dash's scroll offset in cells, which holds
// only while kMinAge is 1: twenty ages come before the dash, so it is 20 steps in.
constexpr int kSplitAge = 20;
// Empty cells at each end let the first and last ages reach the middle: at scroll offset 0 the
// middle cell is index 2, which holds "1".
constexpr int kEndCells = 2;

// Colour components are scaled from 0..255 to 0..1, with full opacity.
constexpr Rgba kGrey{92.0 / 255, 92.0 / 255, 92.0 / 255, 1};
constexpr Rgba kDarkBlue{0, 36.0 / 255, 112.0 / 255, 1};

// The wheel's cells, as the host asks for them.
class AgeWheelDelegate final : public host::CellDelegate {
 public:
  // The layer is kept by reference and must outlive the delegate.
  explicit AgeWheelDelegate(core::Layer& layer) : layer_(layer) {}
  // Held weakly, so the delegate does not keep its wheel alive; create_cell returns null once the
  // wheel has gone.
  void set_owner(const std::shared_ptr<host::Widget>& owner) override { wheel_ = owner; }
  int get_cell_count() override { return static_cast<int>(age_wheel_cells().size()); }
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override {
    auto wheel = wheel_.lock();
    if (!wheel || index < 0 || index >= get_cell_count()) return nullptr;
    auto cell = wheel->create_child(rect);
    layer_.host().framework().json_ui_manager().build_from_resource("ui_ask_age_cell", cell);
    // Applied again after the build, so the cell ends up with the requested rectangle whatever the
    // resource sets.
    cell->set_rect(rect);
    set_if(cell, "age_label", "caption", Value(age_wheel_cells()[static_cast<std::size_t>(index)]));
    // Cells may be requested in any order. Slots skipped by the growth stay empty weak pointers,
    // which cell() reports as null.
    if (cells_.size() <= static_cast<std::size_t>(index))
      cells_.resize(static_cast<std::size_t>(index) + 1);
    cells_[static_cast<std::size_t>(index)] = cell;
    return cell;
  }
  // The cell made for `index`; null when none was made or it has gone.
  std::shared_ptr<host::Widget> cell(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= cells_.size()) return nullptr;
    return cells_[static_cast<std::size_t>(index)].lock();
  }

 private:
  core::Layer& layer_;
  std::weak_ptr<host::Widget> wheel_;
  std::vector<std::weak_ptr<host::Widget>> cells_;
};

class AgeDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    bind("get_dialog_init_arg", &AgeDialog::get_dialog_init_arg);
    bind("on_init_dialog", &AgeDialog::on_init_dialog);
    bind("on_post_init_dialog", &AgeDialog::on_post_init_dialog);
    bind("on_timer", &AgeDialog::on_timer);
    bind("on_end_dialog", &AgeDialog::on_end_dialog);
    bind("on_close_button_action", &AgeDialog::stay_open);
  }

 private:
  Value get_dialog_init_arg(Args) {
    auto t = script::Table::make();
    t->set("has_animation", Value(false));
    return Value(t);
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content(kAgeDialog);
    env().set("dont_close_by_back_button", Value(true));
    d->set("caption", Value(text("*MoraAskAgeDialogTitle", "WELCOME!")));
    set_if(d, "play_button", "action", Value(weak_action(&AgeDialog::play)));
    WidgetRef wheel = find("age_spinboard");
    if (!wheel) {
      layer().print("age_spinboard not found");
      set_lock(true);
      return;
    }
    // Stored only once the wheel is found. Without it on_timer returns at once, so the lock set
    // above is never lifted.
    wheel_ = wheel;
    delegate_ = std::make_shared<AgeWheelDelegate>(layer());
    wheel->set_delegate(delegate_);
    wheel->on_create();
    // Centres the dash. With a cell width of 40 and a spacing of 10 the step is 50 and the offset
    // 20 * 50 = 1000.
    wheel->set("scroll_pos", host::to_value(host::Point{(kSplitAge)*step(*wheel), 0}));
    // The dash is not a number, so the gate starts locked.
    set_lock(true);
  }

  void on_post_init_dialog() {
    if (auto d = dialog()) {
      set_if(d, "frame", "visible", Value(false));
      set_if(d, "play_button_label", "caption",
             Value(text("*MoraAskAgeDialogPlayButtonText", "Play!")));
    }
  }

  // Distance from one cell to the next. Missing properties count as 0, and age_wheel_selected_cell
  // accepts a step of 0.
  static double step(host::Widget& wheel) {
    return wheel.get("cell_width").as_number().value_or(0) +
           wheel.get("item_spacing").as_number().value_or(0);
  }

  void set_lock(bool locked) {
    // Recorded before the dialog lookup, so play() and on_timer see the new state even when there
    // is no dialog to update.
    locked_ = locked;
    auto d = dialog();
    if (!d) return;
    set_if(d, "selector_red", "visible", Value(locked));
    set_if(d, "selector_green", "visible", Value(!locked));
    set_if(d, "play_button", "active", Value(!locked));
  }

  void set_play(bool active, const Rgba& outline) {
    auto d = dialog();
    if (!d) return;
    set_if(d, "play_button", "active", Value(active));
    set_if(d, "play_button_label", "outline_color", color_value(outline));
  }

  // The selected cell's number; nothing when it holds none.
  std::optional<double> selected_age() {
    WidgetRef wheel = wheel_.lock();
    if (!wheel || !delegate_) return std::nullopt;
    const std::optional<host::Point> scroll = host::point_of(wheel->get("scroll_pos"));
    const int index = age_wheel_selected_cell(scroll ? scroll->x : 0, step(*wheel));
    // The age is read from the caption of the built cell rather than computed from the index, so a
    // cell that was never made, or has gone, yields no age.
    WidgetRef cell = delegate_->cell(index);
    WidgetRef label = cell ? cell->find_child("age_label", true, false) : nullptr;
    const std::optional<std::string> caption =
        label ? label->get("caption").as_string() : std::nullopt;
    if (!caption || caption->empty()) return std::nullopt;
    char* end = nullptr;
    const double n = std::strtod(caption->c_str(), &end);
    // The whole caption must be a finite number. "35" gives 35; for "-" strtod consumes nothing,
    // so the dash gives no age.
    if (end == caption->c_str() || *end != '\0' || !std::isfinite(n)) return std::nullopt;
    return n;
  }

  void on_timer() {
    WidgetRef wheel = wheel_.lock();
    if (!wheel) return;
    // While the wheel moves, Play is inactive but locked_ keeps its value; the lock is judged
    // again when the wheel rests.
    if (!wheel->get("scroll_complete").truthy()) {
      set_play(false, kGrey);
      return;
    }
    // This uses the lock left by the previous tick, and the check below may then change it. When
    // the wheel comes to rest on "35" while locked, set_lock activates the button in this tick and
    // the dark blue outline follows in the next one.
    set_play(!locked_, locked_ ? kGrey : kDarkBlue);
    const bool has_number = selected_age().has_value();
    if (!locked_ && !has_number)
      set_lock(true);
    else if (locked_ && has_number)
      set_lock(false);
  }

  void play() {
    if (locked_ || done_) return;
    const std::optional<double> age = selected_age();
    // Without a selected number or age rights nothing happens: done_ stays false and the dialog
    // stays open.
    if (!age || !profile().has_age_rights()) return;
    // Set before the write and the callback, so a second press cannot repeat either. The age is
    // written first, so finish_action can already rely on it.
    done_ = true;
    profile().set_age(*age);
    if (Function finish = param_function("finish_action")) finish();
    close();
  }

  Value on_end_dialog(Args) { return Value(false); }
  // Bound to the close button so that pressing it has no effect; play() is the method that calls
  // close().
  void stay_open() {}

  std::weak_ptr<host::Widget> wheel_;
  // Shared with the wheel, because selected_age() finds the built cells through it.
  std::shared_ptr<AgeWheelDelegate> delegate_;
  bool locked_ = true;
  bool done_ = false;
};

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The dash falls at index 2 + 20 = 22, which shifts later ages by one: "20" is at 21 and
// "21" at 23.
const std::vector<std::string>& age_wheel_cells() {
  static const std::vector<std::string> cells = [] {
    std::vector<std::string> out(kEndCells, "");
    for (int age = kMinAge; age <= kSplitAge; ++age) out.push_back(std::to_string(age));
    out.emplace_back("-");
    for (int age = kSplitAge + 1; age <= kMaxAge; ++age) out.push_back(std::to_string(age));
    out.insert(out.end(), kEndCells, "");
    return out;
  }();
  return cells;
}

// Adding half a step before the floor rounds to the nearest cell, halves upwards. With step 50,
// offset 1000 gives floor(1025 / 50) = 20, plus the two end cells is 22, the dash. Offsets beyond
// the ends can give an index outside the list, so callers must check it, as AgeWheelDelegate::cell
// does.
int age_wheel_selected_cell(double scroll, double step) {
  // Guards the division below for a wheel that reports no cell size.
  if (step <= 0) return kEndCells;
  // An offset that is no number of cells (a host's NaN or 1e300) selects the
  // first one.
  const std::optional<std::int64_t> cell = core::to_integer(
      std::floor((scroll + step / 2) / step),
      {core::kIntRange.min, core::kIntRange.max - kEndCells}, core::Fraction::kRefuse);
  return cell ? static_cast<int>(*cell) + kEndCells : kEndCells;
}

// Each dialog is registered under the same name that it loads its content by.
void register_account_dialogs(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<AccountChoiceDialog>(table, layer, kAccountDialog);
  ui::register_dialog_module<AgeDialog>(table, layer, kAgeDialog);
}

}  // namespace moravale::social
