// The achievement dialog module.
#include "ui/achievement_dialog.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "core/layer.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::ui {
namespace {

using script::Args;
using script::Value;

// Passed to each `find_el` call and put before the missing-function message, so the log lines from
// this dialog can be told apart.
constexpr std::string_view kLogPrefix = "[ui_get_achievement] ";

// Each text parameter and the label that shows it.
struct TextLabel {
  std::string_view param;
  std::string_view label;
};
constexpr TextLabel kTextLabels[] = {
    {"achievement_title_v", "achievement_title"},
    {"achievement_goal_v", "achievement_goal"},
    {"bucks_award_lbl_v", "bucks_award_lbl"},
    {"exp_award_lbl_v", "exp_award_lbl"},
};

// A medal slot or medal and the value from which on it shows.
struct Threshold {
  std::string_view tag;
  double limit;
  enum Compare { greater, at_least } compare;
  // The comparison decides the boundary value. For 2, `kSlots` shows only `medal_widget_1` (2 > 1,
  // but not 2 > 2), while `kMedals` shows all three medals, since 2 >= 2 holds for `medal3`.
  bool shown_for(double value) const { return compare == greater ? value > limit : value >= limit; }
};
// Slots by the number of levels: one for more than one level, the other for
// more than two.
constexpr Threshold kSlots[] = {{"medal_widget_1", 1, Threshold::greater},
                                {"medal_widget_2", 2, Threshold::greater}};
// Medals by the highest medal reached, counted from 0.
constexpr Threshold kMedals[] = {{"medal1", 0, Threshold::at_least},
                                 {"medal2", 1, Threshold::at_least},
                                 {"medal3", 2, Threshold::at_least}};

// A number, or a text holding one; nothing for anything else.
std::optional<double> number_of(const Value& v) {
  if (auto n = v.as_number()) return n;
  auto s = v.as_string();
  if (!s || s->empty()) return std::nullopt;
  double out = 0;
  auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
  // The whole text has to be a number: "3" gives 3, while "3x" stops parsing before the end and
  // counts as absent.
  if (ec != std::errc() || end != s->data() + s->size()) return std::nullopt;
  return out;
}

class AchievementDialog final : public DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    env().set("is_sending_to_wall", Value(false));
    bind("on_init_dialog", &AchievementDialog::on_init_dialog);
    bind("close_button_action", &AchievementDialog::close_button_action);
    bind("on_accept", &AchievementDialog::on_accept);
    bind("send_quest_complete", &AchievementDialog::send_quest_complete);
    bind("set_is_quest_complete_sended", &AchievementDialog::set_is_quest_complete_sended);
    bind("get_is_quest_complete_sended", &AchievementDialog::get_is_quest_complete_sended);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    // The content is loaded before the lookups below, which search the dialog for its widgets.
    d->load_content(kAchievementModule);
    for (const TextLabel& t : kTextLabels) {
      const Value text = param(t.param);
      // A parameter that is neither text nor number leaves the caption as the layout has it. A
      // number is turned into text, so 100 shows as "100".
      if (!text.as_string() && !text.as_number()) continue;
      if (auto label = d->find_child(t.label, true, false)) {
        label->set("caption", Value(text.to_text()));
      }
    }
    if (auto icon = d->find_child("achiv_icon", true, false)) {
      icon->set("render_mode", Value(1));
      icon->set("texture_name", Value("icon_achivement"));
    }
    UiUtils& ui = ui_utils_of(layer());
    show_by(ui, d, kSlots, number_of(param("max_ach_lvl")));
    // With `max_ach_lvl` 3 and `medalN_v` 1, both slots show, and so do `medal1` and `medal2`, but
    // not `medal3`.
    show_by(ui, d, kMedals, number_of(param("medalN_v")));
    if (auto accept = ui.find_el("accept_button", d, kLogPrefix)) {
      accept->set("action", Value(call_later("on_accept")));
    }
    d->set("close_button_action", Value(call_later("close_button_action")));
    d->set("caption", Value(layer().host().framework().strings().load("*MoraNewAchivmentTitle",
                                                                      "New achivment!")));
  }

  // An absent value shows none of the widgets.
  template <std::size_t N>
  void show_by(UiUtils& ui, const WidgetRef& d, const Threshold (&widgets)[N],
               std::optional<double> value) {
    for (const Threshold& w : widgets) {
      if (auto widget = ui.find_el(w.tag, d, kLogPrefix)) {
        // Written for hidden widgets too, so the visibility set in the layout does not matter.
        // `has_value()` must be tested first, because `*value` is not defined for an empty
        // optional.
        widget->set("visible", Value(value.has_value() && w.shown_for(*value)));
      }
    }
  }

  void close_button_action() {
    call("send_quest_complete");
    // Looked up and checked only after the report, since `quest_complete` is host code and may
    // already have closed the dialog.
    if (auto d = dialog()) d->end_dialog();
  }

  void on_accept() {
    // Set before the report, so a `quest_complete` that reads the flag already sees true.
    env().set("is_sending_to_wall", Value(true));
    call("send_quest_complete");
  }

  void send_quest_complete() {
    if (sent_) return;
    // Set first: a completion that re-enters the dialog reports nothing more.
    sent_ = true;
    if (script::Function quest_complete = param_function("quest_complete")) {
      quest_complete();
    } else {
      // `sent_` is already true here, so a missing function is logged at the first attempt and
      // later accepts or closes stay silent.
      layer().print(std::string(kLogPrefix) + "no quest_complete to report the completion to");
    }
  }

  Value set_is_quest_complete_sended(Args args) {
    // A false value arms the report again: the next accept or close calls `quest_complete` once
    // more.
    sent_ = arg(args, 0).truthy();
    return Value();
  }

  Value get_is_quest_complete_sended(Args) { return Value(sent_); }

  bool sent_ = false;
};

}  // namespace

void register_achievement_dialog(core::Layer& layer, script::ModuleTable& table) {
  register_dialog_module<AchievementDialog>(table, layer, kAchievementModule);
}

}  // namespace moravale::ui
