/*
 * Runs the loading dialog: setting it up sizes it to the desktop, loads the layout and, if asked,
 * lays an animated curtain over it. Each accepted timer tick raises the curtain while it is
 * unfinished and shows a new hint once the interval has passed. The hint counter lives in the
 * object and is written to the preferences with each hint, so a later start can go on from it.
 * Progress texts come in by separate calls and go straight to their label. Handlers look the
 * dialog up anew on each call and do nothing once it is gone.
 */
#include "runtime/splash_screen.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/animation.h"
#include "ui/dialog_module.h"
#include "ui/progress_format.h"

namespace moravale::runtime {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[splash_screen]";
constexpr std::string_view kLogPrefix = "[splash_screen] ";

// The settings module's record as typed settings; a missing field keeps
// its default.
HintSettings settings_of(host::Log& log, const Value& v) {
  HintSettings s;
  const script::TableRef t = v.as_table();
  // A module that gives no table leaves all settings at their defaults.
  if (!t) return s;
  // An interval that no timer holds in whole ms keeps its default.
  const double interval = t->get_number("show_hint_interval").value_or(s.show_hint_interval);
  // Truncation applies to the check alone: an interval of 2.5 passes and is stored as 2.5. The
  // upper bound keeps the later product with 1000 inside the range of the timer values.
  if (core::checked_integer<std::int64_t>(
          log, interval,
          {kLogPrefix, "show_hint_interval", {0, kMaxTimerMs / 1000}, core::Fraction::kTruncate}))
    s.show_hint_interval = interval;
  // An index that is no whole number keeps its default.
  s.min_hint_index =
      core::checked_integer_or(log, t->get_number("min_hint_index").value_or(s.min_hint_index),
                               {kLogPrefix, "min_hint_index", core::kIntRange}, s.min_hint_index);
  s.max_hint_index =
      core::checked_integer_or(log, t->get_number("max_hint_index").value_or(s.max_hint_index),
                               {kLogPrefix, "max_hint_index", core::kIntRange}, s.max_hint_index);
  s.hint_prefix = t->get_string("hint_prefix").value_or(s.hint_prefix);
  s.hint_default = t->get_string("hint_default").value_or(s.hint_default);
  return s;
}

// The host's timer value as whole milliseconds; nothing when it is no
// number, not finite, not whole or outside 0..kMaxTimerMs.
std::optional<std::int64_t> timer_ms(const Value& tick) {
  const std::optional<double> ms = tick.as_number();
  if (!ms) return std::nullopt;
  // Fractions are refused here rather than cut, so 5001.5 gives nothing instead of 5001.
  return core::to_integer(*ms, {0, kMaxTimerMs}, core::Fraction::kRefuse);
}

std::string rect_text(const std::optional<host::Rect>& r) {
  if (!r) return "nil";
  return script::number_to_text(r->x) + "," + script::number_to_text(r->y) + "," +
         script::number_to_text(r->w) + "," + script::number_to_text(r->h);
}

class SplashScreen final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  // The settings are read once, at install; a later change to the settings table does not reach
  // this object.
  void install() override {
    settings_ = settings_of(layer().host().log(), layer().request_module("splash_screen_cfg"));
    bind("on_init_dialog", &SplashScreen::on_init_dialog);
    bind("on_timer", &SplashScreen::on_timer);
    bind("set_progress_text", &SplashScreen::set_progress_text);
    bind("set_progress_text_key", &SplashScreen::set_progress_text_key);
    bind("raise_preloader", &SplashScreen::raise_preloader);
    bind("hide_preloader", &SplashScreen::hide_preloader);
  }

 private:
  host::Framework& fw() { return layer().host().framework(); }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    // If the desktop has no rectangle, an empty one is used for both the dialog and the curtain.
    const host::Rect desktop = fw().windows().desktop()->rect().value_or(host::Rect{});
    d->set_rect(desktop);
    layer().print({kPrefix, "screen_rect", rect_text(host::rect_of(d->get("screen_rect")))});
    d->load_content("splash_screen");
    if (!d->get("need_to_show_preloader").truthy()) {
      // With the flag set, raise_preloader does nothing, so ticks leave the widgets' stacking
      // alone.
      curtain_finished_ = true;
      return;
    }
    curtain_finished_ = false;
    build_curtain(d, desktop);
  }

  // A black colour widget over the whole screen with the "preloader" image
  // in its centre; the image fades first, then the curtain.
  void build_curtain(const std::shared_ptr<host::Dialog>& d, const host::Rect& desktop) {
    host::JsonUiManager& ui = fw().json_ui_manager();
    WidgetRef curtain = ui.create_widget(d, "vexa_color_widget", {0, 0, desktop.w, desktop.h});
    if (!curtain) {
      layer().print({kPrefix, "no curtain widget"});
      // Without a widget there is nothing to animate or raise, so the curtain counts as finished
      // at once.
      curtain_finished_ = true;
      return;
    }
    auto black = script::Table::make();
    for (double c : {0.0, 0.0, 0.0, 1.0}) black->push(Value(c));
    // hide_preloader finds the curtain by this tag, so the two strings must stay the same.
    curtain->set("tag", Value("preloader"));
    curtain->set("color", Value(black));
    curtain->set("alpha", Value(1));
    curtain->raise();
    curtain_ = curtain;

    const bool phone = layer().host().device().is_phone();
    const double w = phone ? 250 : 498;
    const double h = phone ? 38 : 77;
    // On a phone the rectangle reads [0,0,250,38], otherwise [0,0,498,77]; the alignment fields
    // ask for the centre.
    const std::string description = R"({"type":"vexa_image","rect":[0,0,)" +
                                    script::number_to_text(w) + "," + script::number_to_text(h) +
                                    R"(],"halign":"center","valign":"center"})";
    if (WidgetRef image = ui.create_from_string(description, "preloader_str", curtain)) {
      image->set("image_name", Value(phone ? "preloader" : "preloader_ipad"));
      image->set("alpha", Value(1));
      // The image is gone after 1 + 0.5 = 1.5 s, just when the curtain below starts to fade.
      play(image, {pause(1), fade(1, 0, 0.5), pause(0.5)});
    }

    // The steps add up to 1.5 + 1 + 1 + 1 = 4.5 s before the event. The curtain is transparent
    // after 2.5 s, but it is still raised on ticks until the event sets the flag.
    play(curtain, {pause(1.5), fade(1.0, 0, 1), scale(2, 1.4, 1), pause(1),
                   event(weak_action<SplashScreen>(
                       [](SplashScreen& self) { self.curtain_finished_ = true; }))});
  }

  std::shared_ptr<host::Animator> animator(std::string_view cls,
                                           std::initializer_list<Value> args) {
    // The span only views the caller's argument list, which lasts until the call ends; it must not
    // be kept.
    const std::span<const Value> a(args.begin(), args.size());
    std::shared_ptr<host::Animator> made = layer().host().cclasses().new_animator(cls, a);
    // Null goes back to the caller after the log line; play() checks for it, so the step builders
    // below need no check of their own.
    if (!made) layer().print({kPrefix, "no animator", cls});
    return made;
  }
  std::shared_ptr<host::Animator> pause(double seconds) {
    return animator("animation_animator_pause", {Value(seconds)});
  }
  std::shared_ptr<host::Animator> fade(double from, double to, double seconds) {
    return animator("animation_animator_alpha", {Value(from), Value(to), Value(seconds)});
  }
  std::shared_ptr<host::Animator> scale(double from, double to, double seconds) {
    return animator("animation_animator_scale", {Value(from), Value(to), Value(seconds)});
  }
  std::shared_ptr<host::Animator> event(script::Function fn) {
    return animator("animation_animator_event", {Value(std::move(fn))});
  }

  // Plays the steps one after another on `widget`, from now. A step the host
  // could not make leaves the whole sequence out.
  void play(const WidgetRef& widget, std::initializer_list<std::shared_ptr<host::Animator>> steps) {
    std::shared_ptr<host::Animator> sequence =
        animator("animation_animator_sequency", {Value(false)});
    if (!sequence) return;
    for (const auto& step : steps) {
      // Returning here drops the sequence before it is handed to the animation manager, so a
      // partly filled one is not played.
      if (!step || !sequence->add(step)) return;
    }
    if (std::shared_ptr<host::Transform> transform = widget->transform()) {
      fw().windows().animation().add_animator(transform, sequence);
    }
  }

  Value on_timer(script::Args args) {
    // Checked before the tick, so a closed dialog gives no log line even for a bad value.
    if (!dialog()) return Value();
    const std::optional<std::int64_t> now = timer_ms(arg(args, 0));
    if (!now) {
      layer().print({kPrefix, "tick refused", arg(args, 0).to_text()});
      return Value();
    }
    // Done on each accepted tick, whether or not a hint is due, to keep the curtain above widgets
    // raised since.
    raise_preloader();
    const auto interval = static_cast<std::int64_t>(settings_.show_hint_interval * 1000);
    // The first accepted tick shows a hint at once. After that the comparison is strict: with 5 s
    // and a last change at 0, tick 5000 shows nothing and 5001 does.
    if (!last_change_ || *now > *last_change_ + interval) {
      show_next_hint();
      // Counted from the tick itself, not from when the hint was due: after a late one at 9000 the
      // next comes at 14001.
      last_change_ = *now;
    }
    return Value();
  }

  void show_next_hint() {
    host::Preferences& prefs = fw().preferences();
    const int first = settings_.min_hint_index;
    const int last = settings_.max_hint_index;
    // The starting value -1 lies below the default range, so the first call reads the stored
    // number; later calls find the counter in range and skip the read.
    if (hint_ < first || hint_ > last) hint_ = prefs.get_int(kSplashSection, kHintNumberKey, first);
    // A stored number outside the range is wrapped: with hints 1 to 19, 0 becomes 19, and 20 or
    // 400 becomes 1.
    if (hint_ < first) {
      hint_ = last;
    } else if (hint_ > last) {
      hint_ = first;
    }
    // Number 7 with the default prefix gives the key "*MoraLoadingHint7"; a key without a string
    // falls back to the default hint.
    const std::string key = settings_.hint_prefix + std::to_string(hint_);
    const std::string text =
        fw().process_description_string(fw().strings().load(key, settings_.hint_default));
    ++hint_;
    // The stored number may be one past the last hint; the next start wraps it.
    prefs.set_int(kSplashSection, kHintNumberKey, hint_);
    // Only the counter in memory wraps: after hint 19 the store holds 20 and the counter is 1, so
    // the next call needs no new read.
    if (hint_ > last) hint_ = first;
    // The label comes last, so the number moves on even when there is nowhere to show the text.
    auto d = dialog();
    if (!d) return;
    if (WidgetRef label = d->find_child("hint_label", true, false))
      label->set("caption", Value(text));
  }

  WidgetRef progress_label() {
    auto d = dialog();
    if (!d) return nullptr;
    WidgetRef label = d->find_child("progress_label", true, false);
    if (!label) layer().print({kPrefix, "progress_label not found"});
    return label;
  }

  Value set_progress_text(script::Args args) {
    if (WidgetRef label = progress_label()) {
      const Value txt = arg(args, 0);
      // Text is shown as given and nil clears the label; other values are turned into text first.
      label->set("caption", Value(txt.as_string() ? std::string(*txt.as_string())
                                  : txt.is_nil()  ? std::string()
                                                  : txt.to_text()));
    }
    return Value();
  }

  Value set_progress_text_key(script::Args args) {
    if (WidgetRef label = progress_label()) {
      label->set("caption", Value(resolve(arg(args, 0))));
    }
    return Value();
  }

  // The localised text of the key for gender 1, its "@" placeholders made
  // whole-number ones, filled with the progress in percent.
  std::string resolve(const Value& key) {
    const std::optional<std::string_view> k = key.as_string();
    // A missing or empty key clears the label and skips the lookup, so the default text does not
    // appear.
    if (!k || k->empty()) return {};
    std::string text = fw().process_description_string(fw().get_gender_str(1, *k, "LOADING..."));
    if (text.empty()) return {};
    // "Loading %@%%" becomes "Loading %d%%" here. Each at-sign in the text is changed, not just
    // one behind a percent sign.
    for (char& c : text) {
      if (c == '@') c = 'd';
    }
    double progress = 0;
    // The dialog holds progress as a fraction, so 0.4 is shown as 40; a missing or non-numeric
    // value counts as 0.
    if (auto d = dialog()) progress = d->get("progress").as_number().value_or(0);
    return ui::format_progress_text(text, progress * 100);
  }

  void raise_preloader() {
    if (curtain_finished_) return;
    if (WidgetRef curtain = curtain_.lock()) curtain->raise();
  }

  // Only visibility changes: the finished flag stays as it is, and ticks go on raising the hidden
  // curtain until the event.
  void hide_preloader() {
    auto d = dialog();
    if (!d) return;
    if (WidgetRef curtain = d->find_child("preloader", true, false))
      curtain->set("visible", Value(false));
  }

  HintSettings settings_;
  int hint_ = -1;
  std::optional<std::int64_t> last_change_;
  // Weak, so this object does not keep the widget alive; raise_preloader skips one that is gone.
  std::weak_ptr<host::Widget> curtain_;
  // True until a curtain is built, so a raise before set-up does nothing.
  bool curtain_finished_ = true;
};

}  // namespace

void register_splash_screen(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<SplashScreen>(table, layer, "splash_screen");
  // These keys must match the ones settings_of reads, which quietly falls back to the default for
  // a key it does not find.
  table.register_module("splash_screen_cfg", [](script::ModuleLoad&) {
    const HintSettings defaults;
    auto cfg = script::Table::make();
    cfg->set("show_hint_interval", Value(defaults.show_hint_interval));
    cfg->set("min_hint_index", Value(defaults.min_hint_index));
    cfg->set("max_hint_index", Value(defaults.max_hint_index));
    cfg->set("hint_prefix", Value(defaults.hint_prefix));
    cfg->set("hint_default", Value(defaults.hint_default));
    return Value(cfg);
  });
}

}  // namespace moravale::runtime
