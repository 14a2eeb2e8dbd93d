// The system dialog "ui_tutorial_system_dialog": a character's portrait with
// a text bubble on the overlay. Stages speak through it, and the quest
// modules and the reward-video logic borrow it; each opener gets a delegate
// that sets the text, shows, hides and destroys the dialog, builds the
// skip-tutorial button into its slot and waits for a tap anywhere.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/services/system_dialog.h"
#include "host/script/task.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

inline constexpr std::string_view kSystemDialogLayout = "ui_tutorial_system_dialog";
// The portrait's height above which it is moved up by half the excess.
inline constexpr double kPortraitHeightPhone = 320;
inline constexpr double kPortraitHeightTablet = 768;
// The portrait width when the portrait module has not run.
inline constexpr double kDefaultPortraitWidthPhone = 140;
inline constexpr double kDefaultPortraitWidthTablet = 310;

// Where the bubble goes beside the portrait.
enum class BubblePlacement { left, center, right };

// "center" and "right" as named; anything else is the left placement.
BubblePlacement bubble_placement_of(std::string_view orientation);

struct SystemDialogRequest {
  std::string_view text;
  // Nothing: a portrait without a model; "": no portrait, the bubble centred.
  std::optional<std::string_view> npc_name;
  BubblePlacement placement = BubblePlacement::left;
  bool draw_gray_bg = true;
  bool show_tap_to_continue = false;
};

// The bubble's x and width on an overlay `screen_width` wide, beside a
// portrait `portrait_width` wide, with the bubble's layout y as its margin.
struct BubbleSpan {
  double x = 0;
  double w = 0;
};
BubbleSpan bubble_span(double screen_width, double portrait_width, double margin,
                       BubblePlacement placement, bool has_portrait);

class SystemDialogDelegate final : public services::SystemDialog {
 public:
  SystemDialogDelegate(core::Layer& layer, const std::shared_ptr<host::Widget>& widget,
                       const std::shared_ptr<host::Widget>& label);

  // Null once the widget was destroyed (by `destroy` or by anyone else).
  std::shared_ptr<host::Widget> widget() const override;
  void set_text(std::string_view text) override;
  void destroy() override;
  void hide() override;
  void show() override;
  // Builds the skip-tutorial button into "skip_button_widget" when the
  // layout has that slot (the builder decides whether a button appears).
  void create_skip_tutorial_button() override;
  // Lays a full-overlay button "scrn_btn" over the dialog and waits tick by
  // tick for its press; the wait ends as well once the dialog is gone.
  script::Task<> wait_for_click() override;

 private:
  core::Layer& layer_;
  std::weak_ptr<host::Widget> widget_;
  std::weak_ptr<host::Widget> label_;
  bool destroyed_ = false;
};

// Opens the system dialog; null, with the log lines, when the layout or its
// label cannot be made. `subject_bubble` receives the dialog's widget (the
// opener's `npc_bubble`) before the text is set.
std::shared_ptr<SystemDialogDelegate> open_system_dialog(
    core::Layer& layer, const SystemDialogRequest& request,
    const std::function<void(std::shared_ptr<host::Widget>)>& subject_bubble);

}  // namespace moravale::tutorial
