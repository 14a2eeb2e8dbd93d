// The whale loading dialog's boxes (`platform_box`) and their grid
// (`platform_box_list`): three wagons of up to four boxes, one per slot of
// the offer. A box draws its record in one of a small set of display modes,
// answers taps, and changes its record's type as loads and help requests
// succeed. The list keeps the active (selected) box, whose order the offer
// panel shows, moves the selection to the next box that can still be
// loaded, and answers the mediator's questions about the whole grid. A box
// that refuses a tap plays a short jolt (`box_animator`).
//
// Grey is one way: a box greyed once stays grey until the dialog closes.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/widget.h"
#include "whale/locomotive_data.h"
#include "whale/platform_scope.h"

namespace moravale::whale {

class PlatformBoxList;

// What the boxes need of their dialog: the components' shared globals, its
// box list, and the mediator's answers when the active box changes or a box
// applies help. The loading dialog implements it.
class PlatformBoxDialog {
 public:
  virtual ~PlatformBoxDialog() = default;
  virtual PlatformScope& scope() = 0;
  // True while the dialog exists.
  virtual bool alive() const = 0;
  // Null until the dialog has made its list.
  virtual PlatformBoxList* box_list() = 0;
  virtual void active_box_was_changed() = 0;
  virtual void active_box_apply_help() = 0;
  virtual void apply_help(const BoxRecord& record) = 0;
  // What a box's press and release actions hold: they do nothing once the
  // dialog has gone.
  virtual std::weak_ptr<PlatformBoxDialog> weak_box_dialog() = 0;
};

// `BOX_LIST_ITEMS_IN_ROW` and `BOX_LIST_ITEMS_ON_COLUMN`.
inline constexpr int kBoxListItemsInRow = 4;
inline constexpr int kBoxListItemsOnColumn = 3;

struct BoxPosition {
  // The wagon 1..3 and the place 1..4 of the box in it.
  int column = 0;
  int row = 0;
  // The number of records the wagon has.
  int number_in_row = 0;
};

class PlatformBox {
 public:
  // How a display mode draws the box's parts.
  struct DisplayMode;

  // Nothing without a record or without the dialog's widget "box_" +
  // wagon + place.
  static std::unique_ptr<PlatformBox> make(PlatformBoxList& list, BoxRef record,
                                           BoxPosition position);

  // The tap rule.
  void press();
  void release();
  // Shows a new record.
  void update(BoxRef record);
  // Takes a new record without redrawing.
  void update_order(BoxRef record) { record_ = std::move(record); }
  void set_box_selected(bool selected);
  void set_help_request();
  void set_neighborhood_help_request();
  // The type change after a successful load.
  void close_box();
  void show_waiting_on_slot(bool waiting);
  // The level-locked display mode, which no record type selects: a grey
  // open box with its item, and, for a record with `required_level`, the
  // lock and the level it needs. The dialog itself never shows it.
  void show_level_locked();
  // The text pop-up of the level-locked mode over the box: "Will be
  // available at level {level}".
  void show_level_locked_popup();
  // The type change to "need_apply_help" with activation and selection; no
  // display mode draws that type, so the box keeps its drawing. The dialog
  // itself never makes it.
  void set_need_apply_help();

  const BoxRef& get_order_data() const { return record_; }
  script::TableRef get_rewards() const;
  std::shared_ptr<host::Widget> get_widget() const { return widget_.lock(); }
  const BoxPosition& get_position() const { return position_; }
  bool is_selected() const { return selected_; }
  bool is_closed() const { return record_->is_closed(); }
  bool is_help_requested() const { return record_->type == BoxType::help; }
  bool is_need_apply_help() const { return record_->waits_for_applying_help(); }
  bool is_available() const;

 private:
  PlatformBox(PlatformBoxList& list, BoxRef record, BoxPosition position,
              std::shared_ptr<host::Widget> widget);
  enum class Part : std::uint8_t {
    main_box,
    box_gray_panel,
    box_panel,
    box_icon,
    box_help_mark,
    box_neighborhodd_help_mark,
    lock_icon,
    needed_level_icon,
    needed_level,
    helper_avatar,
    active_helper_bg,
    active_helper_avatar,
    circle_progress,
    completed_icon,
    completed_icon_gray,
    count_need,
    count_exist,
    count_exist_not_enough,
    count,
  };
  std::shared_ptr<host::Widget> part(Part p) const;
  void show(Part p, bool visible) const;
  void draw();
  void draw(const DisplayMode& mode);
  void set_body(std::string_view image) const;
  void make_grey();
  void draw_amounts(bool shown) const;
  void draw_icon(bool shown) const;
  void draw_help_mark(bool shown) const;
  // The helping player's avatar in `target`, `shown` beside it.
  void draw_avatar(Part shown, Part target) const;

  PlatformBoxList& list_;
  BoxRef record_;
  BoxPosition position_;
  std::weak_ptr<host::Widget> widget_;
  std::array<std::weak_ptr<host::Widget>, static_cast<std::size_t>(Part::count)> parts_;
  bool selected_ = false;
  bool grey_ = false;
};

class PlatformBoxList {
 public:
  PlatformBoxList(PlatformBoxDialog& dlg, const WagonBoxes* records);

  PlatformBox* get_active_box() const { return active_; }
  // The first box, wagon by wagon, whose record has the slot id; nothing
  // (logged) when none has.
  PlatformBox* find_box_by_slot(std::string_view slot_id) const;
  // Every box shows the record at its place; a place without one keeps its.
  void update(const WagonBoxes* records);
  // The box of the slot takes the first record with the slot id, undrawn.
  void update_box_order(std::string_view slot_id, const WagonBoxes* records);
  void set_active_box(PlatformBox* box);
  PlatformBox* get_available_box_after(int column, int row) const;
  void set_active_next_available_box();
  void active_box_apply_help();
  void apply_help_by_order(const BoxRecord& record);
  // On the own farm: the help of every box that waits for applying it.
  void apply_help();
  bool are_all_closed() const;
  bool are_all_help_closed() const;
  bool are_available_boxes() const;
  script::TableRef get_rewards_by_slot(std::string_view slot_id) const;
  // The active box shows the first record with its cargo.
  void update_active_box(const WagonBoxes* records);
  void close_box_by_id(std::string_view slot_id);

  PlatformBoxDialog& dialog() { return dlg_; }
  PlatformScope& scope();
  PlatformBox* box_at(int column, int row) const;

 private:
  template <class F>
  void each(F&& f) const {
    for (const auto& wagon : grid_) {
      for (const auto& box : wagon) {
        if (box) f(*box);
      }
    }
  }

  PlatformBoxDialog& dlg_;
  std::array<std::array<std::unique_ptr<PlatformBox>, kBoxListItemsInRow>, kBoxListItemsOnColumn>
      grid_;
  PlatformBox* active_ = nullptr;
};

// `box_animator`: the refusal jolt of a box.
class BoxAnimator {
 public:
  explicit BoxAnimator(PlatformBox& box, AnimatorManager& manager) : box_(box), manager_(manager) {}
  // Queues one jolt for the box's widget; the dialog's timer plays it.
  void press_unable_animate();

 private:
  PlatformBox& box_;
  AnimatorManager& manager_;
};

}  // namespace moravale::whale
