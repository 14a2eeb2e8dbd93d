/*
 * Draws the grid of boxes on the whale's platform and turns presses into changes of selection,
 * help and closing. `draw()` maps a box's record to a row of a fixed table of display modes, and
 * that row sets the widgets, so methods that change a record do so first and draw afterwards. The
 * list owns the boxes, keeps at most one of them active and reports changes to the dialog, through
 * which the boxes also reach their shared scope. Widgets and the dialog are held weakly in
 * handlers, because they can go away first.
 */
#include "whale/platform_box.h"

#include <string>

#include "core/layer.h"
#include "ui/string_extensions.h"

namespace moravale::whale {
namespace {

constexpr std::string_view kPrefix = "[ui_platform_dlg]";

// Indexed by the numeric value of `Part`, so the order here must match that enum. A tag moved out
// of place would make `part()` return the wrong widget.
constexpr std::string_view kPartTags[] = {
    "main_box",        "box_gray_panel",    "box_panel",
    "box_icon",        "box_help_mark",     "box_neighborhodd_help_mark",
    "lock_icon",       "needed_level_icon", "needed_level",
    "helper_avatar",   "active_helper_bg",  "active_helper_avatar",
    "circle_progress", "completed_icon",    "completed_icon_gray",
    "count_need",      "count_exist",       "count_exist_not_enough"};

// How a display mode draws each part.
enum class Shown : std::uint8_t { no, yes, unchanged };
// `active` shows the helper while the help still waits to be taken, `plain` shows the helper in a
// finished box, and `unchanged` leaves the avatar parts alone.
enum class Avatars : std::uint8_t { unchanged, active, plain };
// `selectable` picks its image by whether the box is selected; `common` and `finished` ignore the
// selection.
enum class Body : std::uint8_t { common, selectable, finished, unchanged };

}  // namespace

// One row of the table. The flags are written at each draw, whether true or false, while
// `unchanged` values leave the widget as the last draw left it. For `grey` only `Shown::yes` acts.
struct PlatformBox::DisplayMode {
  Body body;
  Shown grey;
  bool amounts;
  bool completed;
  bool icon;
  bool help_mark;
  Avatars avatars;
};

namespace {

using Mode = PlatformBox::DisplayMode;

constexpr Mode kRegular{Body::selectable, Shown::no, true, false, true, false, Avatars::unchanged};
constexpr Mode kRegularFriend{Body::common, Shown::yes,        true, false, true,
                              false,        Avatars::unchanged};
constexpr Mode kClosed{Body::finished, Shown::no, false, true, false, false, Avatars::unchanged};
// A request meant for a neighbourhood, seen on another player's platform: grey, with the mark but
// without amounts, as `press()` refuses it.
constexpr Mode kUnableNeighbourhood{Body::common, Shown::yes,        false, false, true,
                                    true,         Avatars::unchanged};
constexpr Mode kHelp{Body::selectable, Shown::no, true, false, true, true, Avatars::unchanged};
// The helper's avatar takes the place of icon, amounts and marks until the owner presses the box.
constexpr Mode kNeedApplyHelp{Body::selectable, Shown::unchanged, false, false, false, false,
                              Avatars::active};
constexpr Mode kHelpedClosed{Body::finished, Shown::no, false, true, false, false, Avatars::plain};
// Level-locked: chosen by no record type, only by `show_level_locked`.
constexpr Mode kLevelLocked{Body::common, Shown::yes,        false, false, true,
                            false,        Avatars::unchanged};

// The row of the display-mode table for the record; nothing for a type the
// table does not know (the box keeps its drawing).
const Mode* mode_of(const BoxRecord& r, bool own) {
  switch (r.type) {
    case BoxType::regular:
      return own ? &kRegular : &kRegularFriend;
    case BoxType::closed:
      return &kClosed;
    case BoxType::help:
      // The same record draws differently by owner: the owner sees an ordinary help box, a visitor
      // the grey one if a neighbourhood is set.
      return !own && is_set(r.neighborhood) ? &kUnableNeighbourhood : &kHelp;
    case BoxType::help_closed:
      // `press()` clears this flag when the owner takes the help, so the next draw moves on to the
      // finished row.
      return r.need_apply_help == true ? &kNeedApplyHelp : &kHelpedClosed;
    case BoxType::help_unable:
      return &kHelp;
    case BoxType::need_apply_help:
    case BoxType::none:
      break;
  }
  return nullptr;
}

script::Value function_of(std::function<void()> fn) {
  return script::Value(script::Function([fn = std::move(fn)](script::Args) {
    fn();
    return script::Value();
  }));
}

}  // namespace

PlatformBox::PlatformBox(PlatformBoxList& list, BoxRef record, BoxPosition position,
                         std::shared_ptr<host::Widget> widget)
    : list_(list), record_(std::move(record)), position_(position), widget_(widget) {}

// Returns null when the record, the dialog or the box's widget is missing; the grid cell then
// stays empty.
std::unique_ptr<PlatformBox> PlatformBox::make(PlatformBoxList& list, BoxRef record,
                                               BoxPosition position) {
  if (!record) return nullptr;
  PlatformScope& scope = list.scope();
  auto dialog = scope.dialog();
  // The widget is found by column and row and then given a longer tag: column 2, row 1 is looked
  // up as `box_21` and becomes `box_21_1`.
  const std::string tag = "box_" + std::to_string(position.column) + std::to_string(position.row);
  std::shared_ptr<host::Widget> widget = dialog ? dialog->find_child(tag, true) : nullptr;
  if (!widget) return nullptr;
  std::unique_ptr<PlatformBox> box(new PlatformBox(list, std::move(record), position, widget));
  widget->set("visible", script::Value(true));
  scope.layer.host().framework().json_ui_manager().build_from_resource("ui_platform_box", widget);
  widget->set("tag", script::Value(tag + "_" + std::to_string(position.row)));
  std::weak_ptr<PlatformBoxDialog> weak = list.dialog().weak_box_dialog();
  const int column = position.column;
  const int row = position.row;
  // The handlers keep the place in the grid, not a pointer to the box, and look the box up at each
  // press. A press that comes after the dialog or its list has gone therefore does nothing.
  widget->set("press_action", function_of([weak, column, row] {
                auto d = weak.lock();
                if (!d || !d->alive() || !d->box_list()) return;
                if (PlatformBox* b = d->box_list()->box_at(column, row)) b->press();
              }));
  widget->set("release_action", function_of([weak, column, row] {
                auto d = weak.lock();
                if (!d || !d->alive() || !d->box_list()) return;
                if (PlatformBox* b = d->box_list()->box_at(column, row)) b->release();
              }));
  // The parts are looked up after `build_from_resource` has filled the widget, and before
  // `draw()`, which needs them.
  for (std::size_t i = 0; i < box->parts_.size(); ++i)
    box->parts_[i] = widget->find_child(kPartTags[i], true);
  box->draw();
  // A short row is centred by moving each box right by half a width per missing box: with two
  // missing, every box moves by one full width.
  if (position.number_in_row < kBoxListItemsInRow) {
    if (std::optional<host::Rect> r = widget->rect()) {
      r->x += (kBoxListItemsInRow - position.number_in_row) * r->w / 2;
      widget->set_rect(*r);
    }
  }
  return box;
}

// Null when the part was not found or its widget has gone, so callers test the result before use.
std::shared_ptr<host::Widget> PlatformBox::part(Part p) const {
  return parts_[static_cast<std::size_t>(p)].lock();
}

void PlatformBox::show(Part p, bool visible) const {
  if (auto w = part(p)) w->set("visible", script::Value(visible));
}

// The scope's `ipad_sign` is appended to every body image, so the images must exist under the name
// with that ending.
void PlatformBox::set_body(std::string_view image) const {
  if (auto w = part(Part::main_box))
    w->set("image_name", script::Value(std::string(image) + list_.scope().ipad_sign));
}

// Greying happens once and stays: the panel is moved under the grey one, and the flag keeps later
// draws from moving it again.
void PlatformBox::make_grey() {
  if (grey_) return;
  grey_ = true;
  auto gray = part(Part::box_gray_panel);
  if (gray) gray->set("visible", script::Value(true));
  if (auto panel = part(Part::box_panel); panel && gray) panel->set_parent(gray);
}

void PlatformBox::draw_amounts(bool shown) const {
  if (!shown) {
    show(Part::count_need, false);
    show(Part::count_exist, false);
    show(Part::count_exist_not_enough, false);
    return;
  }
  // The amounts come from the barn emulator at each draw, so a box shows a new stock only once it
  // is drawn again.
  const double need = record_->count;
  const double have = list_.scope().barn_emulator.get_items_count_in_barn(record_->cargo_id);
  if (auto w = part(Part::count_need)) {
    w->set("caption", script::Value("/" + script::number_to_text(need)));
    w->set("visible", script::Value(true));
  }
  // Exactly one of the two stock labels shows, and a stock equal to the need is enough. With a
  // need of 5, a stock of 5 uses `count_exist` and a stock of 3 uses `count_exist_not_enough`,
  // both beside "/5".
  const bool enough = have >= need;
  for (const auto& [p, visible] :
       {std::pair{Part::count_exist, enough}, std::pair{Part::count_exist_not_enough, !enough}}) {
    auto w = part(p);
    if (!w) continue;
    if (visible) w->set("caption", script::Value(script::number_to_text(have)));
    w->set("visible", script::Value(visible));
  }
}

// The picture is loaded only when the icon is to be shown.
void PlatformBox::draw_icon(bool shown) const {
  auto icon = part(Part::box_icon);
  if (!icon) return;
  icon->set("visible", script::Value(shown));
  if (shown) set_texture_widget_image(list_.scope().layer, icon, record_->picture);
}

// At most one of the two marks is visible. Any one of three signs makes it the neighbourhood mark:
// the own-neighbourhood check, the record's `neighborhood` or its `neighborhood_help_type`.
void PlatformBox::draw_help_mark(bool shown) const {
  const bool neighbourhood =
      shown && (check_own_neighborhood(list_.scope().layer, record_.get()) ||
                is_set(record_->neighborhood) || is_set(record_->neighborhood_help_type));
  show(Part::box_neighborhodd_help_mark, shown && neighbourhood);
  show(Part::box_help_mark, shown && !neighbourhood);
}

// `shown` is the part made visible and `target` the one that receives the picture. They differ for
// the active helper, where the background is switched on and the avatar is filled. Without a
// helper the part is hidden and no player data is asked for.
void PlatformBox::draw_avatar(Part shown, Part target) const {
  show(shown, record_->helper_id.has_value());
  if (!record_->helper_id) return;
  core::Layer& layer = list_.scope().layer;
  host::PlayerInfoManager* players = layer.host().whale_framework().player_info_manager();
  if (!players) return;
  std::weak_ptr<host::Widget> avatar = part(target);
  const std::string id = *record_->helper_id;
  // The id is copied because the answer may come after the record has changed. The layer is held
  // by reference and has to outlive the request.
  players->get_player_info(id, script::Function([&layer, avatar, id](script::Args args) {
                             // The answer writes only into its own avatar widget, and nothing once
                             // the dialog has gone with it.
                             auto w = avatar.lock();
                             const script::TableRef info = script::arg(args, 0).as_table();
                             if (!w || !info) return script::Value();
                             if (layer.host().whale_framework().has_property(w, "item_id"))
                               w->set("item_id", script::Value(id));
                             w->layout_controls();
                             if (auto url = info->get_string("avatar_url"); url && !url->empty()) {
                               w->set("reset_avatar_widget", script::Value(*url));
                             }
                             return script::Value();
                           }));
}

// Redraws from the record and the platform's owner. It has to be called after each change of type,
// since nothing else brings the widgets in line.
void PlatformBox::draw() {
  if (const Mode* mode = mode_of(*record_, list_.scope().own())) draw(*mode);
}

void PlatformBox::draw(const DisplayMode& m) {
  const Mode* mode = &m;
  switch (mode->body) {
    case Body::common:
      set_body("slot_common");
      break;
    case Body::selectable:
      set_body(selected_ ? "slot_selected" : "slot_common");
      break;
    case Body::finished:
      set_body("slot_finished");
      break;
    case Body::unchanged:
      break;
  }
  if (mode->grey == Shown::yes) make_grey();
  draw_amounts(mode->amounts);
  show(Part::completed_icon, mode->completed);
  draw_icon(mode->icon);
  draw_help_mark(mode->help_mark);
  switch (mode->avatars) {
    case Avatars::active:
      draw_avatar(Part::active_helper_bg, Part::active_helper_avatar);
      break;
    case Avatars::plain:
      // In a finished box one widget is both the part shown and the one filled, and the background
      // of the active state is switched off.
      draw_avatar(Part::helper_avatar, Part::helper_avatar);
      show(Part::active_helper_bg, false);
      break;
    case Avatars::unchanged:
      break;
  }
}

// Bypasses the table lookup, so it works for any record type. Without a required level the box is
// only drawn grey, with no lock.
void PlatformBox::show_level_locked() {
  draw(kLevelLocked);
  if (!record_->required_level) return;
  show(Part::lock_icon, true);
  show(Part::needed_level_icon, true);
  if (auto w = part(Part::needed_level)) {
    w->set("caption", script::Value(script::number_to_text(*record_->required_level)));
    w->set("visible", script::Value(true));
  }
}

void PlatformBox::show_level_locked_popup() {
  core::Layer& layer = list_.scope().layer;
  const std::string text = layer.host().framework().strings().load(
      "*MoraWillBeAvailableAtLevel", "Will be available at level {level}");
  // A required level of 12 gives "Will be available at level 12" with the default text; without a
  // level the field is filled with nothing.
  const std::string level =
      record_->required_level ? script::number_to_text(*record_->required_level) : "";
  show_popup_text(layer, get_widget(), ui::replace_field(text, "level", level).text);
}

// The type is set before `set_active_box`, because that call notifies the dialog, which then
// already finds the new type in the record.
void PlatformBox::set_need_apply_help() {
  record_->type = BoxType::need_apply_help;
  list_.set_active_box(this);
  set_box_selected(true);
}

// Handles three cases in order: the owner taking help that waits, a press that is refused with a
// short jolt, and a plain selection.
void PlatformBox::press() {
  const bool own = list_.scope().own();
  const BoxType type = record_->type;
  if (own && record_->waits_for_applying_help()) {
    // Flag and type change before the draw, so the box appears finished. It is then made active
    // because `active_box_apply_help` works on the active box, and only after that does the
    // selection move on; the closed box no longer counts as available, so it is not picked again.
    record_->need_apply_help = false;
    record_->type = BoxType::help_closed;
    draw();
    list_.set_active_box(this);
    set_box_selected(true);
    list_.active_box_apply_help();
    list_.set_active_next_available_box();
    return;
  }
  // Finished boxes are refused for everyone. A visitor may press only `help` without a
  // neighbourhood and `help_unable`, the same types `is_available()` accepts for a visitor, so the
  // two conditions must change together.
  const bool refused = type == BoxType::help_closed || type == BoxType::closed ||
                       (!own && type != BoxType::help && type != BoxType::help_unable) ||
                       (!own && type == BoxType::help && is_set(record_->neighborhood));
  if (refused) {
    BoxAnimator(*this, list_.scope().animator_manager).press_unable_animate();
    return;
  }
  list_.set_active_box(this);
  set_box_selected(true);
}

void PlatformBox::release() { list_.scope().offer.hide_popup(); }

// A null record is ignored and the box keeps the old one, so `record_` is never null.
void PlatformBox::update(BoxRef record) {
  if (!record) return;
  record_ = std::move(record);
  draw();
}

// Changes only this box. The list's active pointer is moved separately by `set_active_box`, so
// callers use the two together.
void PlatformBox::set_box_selected(bool selected) {
  selected_ = selected;
  draw();
}

void PlatformBox::set_help_request() {
  record_->type = BoxType::help;
  list_.set_active_box(this);
  set_box_selected(true);
}

// Setting `neighborhood_help_type` is what makes `draw_help_mark` choose the neighbourhood mark
// instead of the plain one.
void PlatformBox::set_neighborhood_help_request() {
  record_->type = BoxType::help;
  record_->neighborhood_help_type = script::Value(true);
  list_.set_active_box(this);
  set_box_selected(true);
}

// The owner's regular and help boxes become `closed`, and a visitor's help box becomes
// `help_closed`. Any other combination leaves the record alone, so closing a box twice does no
// harm.
void PlatformBox::close_box() {
  const bool own = list_.scope().own();
  if (own && record_->type == BoxType::help) {
    record_->type = BoxType::regular;
    draw();
    record_->type = BoxType::closed;
    draw();
  } else if (own && record_->type == BoxType::regular) {
    record_->type = BoxType::closed;
    draw();
  } else if (!own && record_->type == BoxType::help) {
    record_->type = BoxType::help_closed;
    draw();
  }
}

// The indicator is set up before the circle becomes visible, and only when waiting starts.
void PlatformBox::show_waiting_on_slot(bool waiting) {
  auto w = part(Part::circle_progress);
  if (!w) return;
  if (waiting) w->set_ready_progress_as_indicator();
  w->set("visible", script::Value(waiting));
}

// When the offer yields no simplified rewards, an empty table is converted, so the converter gets
// a table in either case.
script::TableRef PlatformBox::get_rewards() const {
  PlatformScope& scope = list_.scope();
  const std::optional<SimpleRewards> simple = scope.offer.make_rewards_simplified(record_->rewards);
  return scope.layer.host().reward_display().convert_rewards(simple ? simple->to_table()
                                                                    : script::Table::make());
}

// Tells whether the box can be picked as the next active one. For the owner that means regular and
// help boxes, for a visitor help that is not tied to a neighbourhood.
bool PlatformBox::is_available() const {
  const BoxType type = record_->type;
  if (list_.scope().own()) return type == BoxType::regular || type == BoxType::help;
  return (type == BoxType::help && !is_set(record_->neighborhood)) || type == BoxType::help_unable;
}

// --- The list --------------------------------------------------------------------

PlatformBoxList::PlatformBoxList(PlatformBoxDialog& dlg, const WagonBoxes* records) : dlg_(dlg) {
  // Without records the grid stays empty. Otherwise `records` must hold an entry for each column,
  // while a wagon may have fewer boxes than a row can take; its size is passed on so that `make`
  // can centre the row.
  if (!records) return;
  for (int c = 1; c <= kBoxListItemsOnColumn; ++c) {
    const std::vector<BoxRef>& wagon = (*records)[static_cast<std::size_t>(c - 1)];
    for (int r = 1; r <= kBoxListItemsInRow; ++r) {
      if (static_cast<std::size_t>(r) > wagon.size()) break;
      grid_[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)] = PlatformBox::make(
          *this, wagon[static_cast<std::size_t>(r - 1)], {c, r, static_cast<int>(wagon.size())});
    }
  }
}

PlatformScope& PlatformBoxList::scope() { return dlg_.scope(); }

// Columns and rows count from 1. A place outside the grid gives null, and so does an empty cell.
PlatformBox* PlatformBoxList::box_at(int column, int row) const {
  if (column < 1 || column > kBoxListItemsOnColumn || row < 1 || row > kBoxListItemsInRow)
    return nullptr;
  return grid_[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)].get();
}

// If several boxes had the same slot id, the first one visited would win. A missing slot is logged
// and gives null, which callers have to check.
PlatformBox* PlatformBoxList::find_box_by_slot(std::string_view slot_id) const {
  PlatformBox* found = nullptr;
  each([&](PlatformBox& box) {
    if (!found && box.get_order_data()->slot_id == slot_id) found = &box;
  });
  if (!found) dlg_.scope().layer.print({std::string(kPrefix) + " no box for slot", slot_id});
  return found;
}

// Refreshes existing boxes only. A box whose row lies beyond the new wagon's size keeps its old
// record, and no box is added.
void PlatformBoxList::update(const WagonBoxes* records) {
  if (!records) return;
  each([&](PlatformBox& box) {
    const BoxPosition& p = box.get_position();
    const std::vector<BoxRef>& wagon = (*records)[static_cast<std::size_t>(p.column - 1)];
    if (static_cast<std::size_t>(p.row) <= wagon.size())
      box.update(wagon[static_cast<std::size_t>(p.row - 1)]);
  });
}

void PlatformBoxList::update_box_order(std::string_view slot_id, const WagonBoxes* records) {
  if (!records) return;
  PlatformBox* box = find_box_by_slot(slot_id);
  if (!box) return;
  for (const auto& wagon : *records) {
    for (const BoxRef& r : wagon) {
      if (r->slot_id == slot_id) {
        box->update_order(r);
        return;
      }
    }
  }
}

// Deselects the box that was active before, but not `box` itself, and does not select the new one.
// The dialog is told even when the box stays the same, and null leaves no box active.
void PlatformBoxList::set_active_box(PlatformBox* box) {
  if (active_ && active_ != box) active_->set_box_selected(false);
  active_ = box;
  dlg_.active_box_was_changed();
}

PlatformBox* PlatformBoxList::get_available_box_after(int column, int row) const {
  int n = 0;
  for (const auto& box : grid_[0]) {
    if (box) ++n;
  }
  // Places are numbered column by column, with the first column's box count as the step. With 4
  // boxes per column, column 2, row 3 is place 4 + 3 = 7, so row 2 (6) is passed over and row 4
  // (8) can be found. The starting place itself is included.
  const int start = (column - 1) * n + row;
  PlatformBox* found = nullptr;
  each([&](PlatformBox& box) {
    const BoxPosition& p = box.get_position();
    if (!found && (p.column - 1) * n + p.row >= start && box.is_available()) found = &box;
  });
  return found;
}

// The search begins at the active box's own place, so a box that is still available stays active.
void PlatformBoxList::set_active_next_available_box() {
  PlatformBox* found = nullptr;
  if (active_)
    found = get_available_box_after(active_->get_position().column, active_->get_position().row);
  // Column 0 and row 0 give a start below every real place, so this second search covers the whole
  // grid and wraps round to the boxes before the active one.
  if (!found) found = get_available_box_after(0, 0);
  // With nothing available, the null passed on deselects the old box and leaves none active.
  if (found) found->set_box_selected(true);
  set_active_box(found);
}

void PlatformBoxList::active_box_apply_help() {
  if (active_) dlg_.active_box_apply_help();
}

void PlatformBoxList::apply_help_by_order(const BoxRecord& record) { dlg_.apply_help(record); }

// Only the owner can take help, so on another player's platform this does nothing.
void PlatformBoxList::apply_help() {
  if (!dlg_.scope().own()) return;
  each([&](PlatformBox& box) {
    if (box.is_need_apply_help()) apply_help_by_order(*box.get_order_data());
  });
}

// True for a grid without boxes as well, as is `are_all_help_closed`.
bool PlatformBoxList::are_all_closed() const {
  bool all = true;
  each([&](PlatformBox& box) { all = all && box.is_closed(); });
  return all;
}

// Asks only that no box still has help waiting to be applied; regular and open help boxes do not
// make it false.
bool PlatformBoxList::are_all_help_closed() const {
  bool all = true;
  each([&](PlatformBox& box) { all = all && !box.is_need_apply_help(); });
  return all;
}

bool PlatformBoxList::are_available_boxes() const {
  bool any = false;
  each([&](PlatformBox& box) { any = any || box.is_available(); });
  return any;
}

// Null means that the slot has no box; a box without rewards goes through `get_rewards` and its
// empty table instead.
script::TableRef PlatformBoxList::get_rewards_by_slot(std::string_view slot_id) const {
  PlatformBox* box = find_box_by_slot(slot_id);
  return box ? box->get_rewards() : nullptr;
}

void PlatformBoxList::update_active_box(const WagonBoxes* records) {
  if (!active_ || !records) return;
  const std::optional<double> cargo = active_->get_order_data()->cargo_id;
  for (const auto& wagon : *records) {
    for (const BoxRef& r : wagon) {
      if (r->cargo_id == cargo) {
        active_->update(r);
        return;
      }
    }
  }
}

void PlatformBoxList::close_box_by_id(std::string_view slot_id) {
  if (PlatformBox* box = find_box_by_slot(slot_id)) box->close_box();
}

// The answer to a refused press: a single position track from 0.0 to 0.1 on the box's inner
// container. The record and the selection are not touched.
void BoxAnimator::press_unable_animate() {
  ui::WidgetAnimation jolt{"whole_box_container", true, {}};
  ui::AnimationEntry key;
  key.begin = 0.0;
  key.end = 0.1;
  key.value = ui::PositionValue{{0, 0}, {2, 2}, {0, 0}, {2, 2}};
  jolt.tracks.push_back(ui::AnimationTrack{ui::AnimationKey::position, {key}});
  manager_.push_animation(box_.get_widget(), AnimationList{ui::AnimationTable{{jolt}}});
}

}  // namespace moravale::whale
