/*
 * Runs the tutorial character dialog as a script module. Initialisation reads the `config` record,
 * loads the layout, stretches the dialog over the screen and passes the same record to
 * set_content, which openers also call later to refill it. Filling resizes the bubble around its
 * text, so the close button and skip slot are placed after it. The button handlers share record_
 * for their callbacks and ready_, which holds back next until something has been shown.
 */
#include "tutorial/npc_dialog.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/framework.h"
#include "ui/dialog_module.h"

namespace moravale::tutorial {
namespace {

using script::Args;
using script::Function;
using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr double kThemeFlags = 2;

std::optional<std::string> text_field(const TableRef& t, std::string_view key) {
  return t ? t->get_string(key) : std::nullopt;
}

// A missing widget or one without a rect counts as all zeros, so layout sums can go on without a
// test.
host::Rect rect_of(const WidgetRef& w) {
  return w ? w->rect().value_or(host::Rect{}) : host::Rect{};
}

class NpcDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  // The names bound here are also the ones call_later uses for the button actions and openers use
  // for `set_content`, so they must stay in step.
  void install() override {
    bind("on_init_dialog", &NpcDialog::on_init_dialog);
    bind("set_content", &NpcDialog::set_content_call);
    bind("on_next", &NpcDialog::on_next);
    bind("on_window", &NpcDialog::on_window);
    bind("on_close_button_action", &NpcDialog::on_close_button_action);
  }

 private:
  WidgetRef find(std::string_view tag) {
    auto d = dialog();
    return d ? d->find_child(tag, true, false) : nullptr;
  }
  void log(std::string_view line) { layer().print(line); }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    host::Windows& windows = layer().host().framework().windows();
    // Entries such as next_button, button_text and reward_image are taken from this first record
    // alone; set_content renews just the four handler callbacks.
    record_ = NpcDialogRecord::from(param_table("config"));

    d->set("theme_flags", Value(kThemeFlags));
    d->load_content(kNpcDialogModule);
    auto top = windows.top_desktop();
    const host::Rect screen = rect_of(top);
    // Must be computed before the dialog takes the screen's rect, while it still has its own
    // height. A 768 high screen and a 667 high dialog give 101 / 2 = 50.5, rounded up to 51.
    const double dy = std::ceil((screen.h - rect_of(d).h) / 2);
    d->set_rect(screen);

    WidgetRef bg = find("bg");
    // Taken before the shift and the fill below move the background, so that the skip slot can
    // later follow the whole movement.
    const std::optional<host::Rect> bg_at_layout = bg ? bg->rect() : std::nullopt;

    WidgetRef next = find("next_button");
    if (next) {
      next->set("action", Value(call_later("on_next")));
      WidgetRef label = find("next_button_label");
      if (label && record_.button_text) label->set("caption", Value(*record_.button_text));
    }

    WidgetRef window = find("window_button");
    if (window) {
      window->set("action", Value(call_later("on_window")));
      host::Rect r = rect_of(windows.desktop());
      const host::Rect dialog_rect = rect_of(d);
      // The button's rect is relative to the dialog, so a dialog away from the origin needs the
      // negative offset for the button to start at the desktop's corner.
      if (dialog_rect.x > 0 || dialog_rect.y > 0) {
        r.x = -dialog_rect.x;
        r.y = -dialog_rect.y;
      }
      window->set_rect(r);
    }

    // The field is optional: an absent entry does not equal false and leaves the next button as
    // the layout has it. When it is hidden, the window button is raised to take the taps instead.
    if (record_.next_button == false) {
      if (next) next->set("visible", Value(false));
      if (window) window->raise();
    }

    if (record_.reward_image) {
      if (WidgetRef image = find("reward_image")) {
        image->set("visible", Value(true));
        image->set("texture_name", Value(*record_.reward_image));
        image->set_ready_progress_as_indicator();
      }
    }

    // Has to come before set_content, which works from the current rects of the background and
    // content area.
    if (dy != 0) {
      for (std::string_view tag : {"bg", "content_area"}) {
        if (WidgetRef w = find(tag)) {
          host::Rect r = rect_of(w);
          r.y += dy;
          w->set_rect(r);
        }
      }
    }

    set_content(param_table("config"));

    if (record_.add_close_btn) {
      if (WidgetRef close = find("close_button")) {
        close->set("visible", Value(true));
        // The layout gives the close button's position as an offset from the background's far
        // corner, which is final only after the fill. At x -10, with a background at 100 and 600
        // wide, it lands at 690.
        if (bg) {
          const host::Rect b = rect_of(bg);
          host::Rect r = rect_of(close);
          r.x += b.x + b.w;
          r.y += b.y + b.h;
          close->set_rect(r);
        }
        if (record_.close_btn_action) close->set("action", Value(record_.close_btn_action));
      }
    }

    if (record_.destroy_callback) d->destroy_callback(record_.destroy_callback);

    if (WidgetRef slot = find("skip_button_widget")) {
      if (bg && bg_at_layout) {
        host::Rect r = rect_of(slot);
        // Covers both the height shift and the fill: a background moved from y 100 to 211 takes a
        // slot from 10 to 121.
        r.y += rect_of(bg).y - bg_at_layout->y;
        slot->set_rect(r);
      }
      // The skip button comes with its own module; until then the slot stays empty.
      if (!env().call_with("cerate_skip_tutorial_button", script::ObjectRef(slot))) {
        log("[ui_tutorial_npc_dialog] no cerate_skip_tutorial_button");
      }
    }
  }

  Value set_content_call(Args args) {
    set_content(script::arg(args, 0).as_table());
    return Value();
  }

  // Shrinks `label` to `text`; logs a missing one.
  void size_label(const WidgetRef& label, std::string_view tag,
                  const std::optional<std::string>& text) {
    // A missing text, like a missing label, leaves the size alone; the log line says which of the
    // two was absent.
    if (!label || !text) {
      log(std::string("[ui_tutorial_npc_dialog] label size: no ") +
          (label ? "text for " : "label ") + std::string(tag));
      return;
    }
    const host::Rect r = rect_of(label);
    const host::Size size = layer().host().framework().dialogs().calc_text_size(*text, label);
    const double min_height = layer().layout_value(kLabelMinHeightPhone, kLabelMinHeightTablet);
    if (auto h = fitted_label_height(size, r, min_height)) {
      label->set_rect({r.x, r.y, r.w, *h});
    }
  }

  // Shared by initialisation and refills. The record's callbacks replace the old ones even when
  // absent, so a refill without on_close clears it. This happens before the check for the content
  // area, without which nothing is shown and ready_ stays as it was.
  void set_content(const TableRef& record) {
    env().set("config", record ? Value(record) : Value());
    const NpcDialogRecord fill = NpcDialogRecord::from(record);
    // The handlers read the newest record.
    record_.on_close = fill.on_close;
    record_.additional_button_callback = fill.additional_button_callback;
    record_.close_button_callback = fill.close_button_callback;
    record_.close_btn_action = fill.close_btn_action;
    auto d = dialog();
    WidgetRef area = find("content_area");
    if (!d || !area) return;

    // A content layout wins over text and model, which are not looked at. The old text widgets are
    // left in place.
    if (fill.content) {
      WidgetRef holder = area->create_child(rect_of(area));
      if (holder)
        layer().host().framework().json_ui_manager().build_from_resource(*fill.content, holder);
      ready_ = true;
      return;
    }

    if (fill.text) fill_text(fill, area);

    // A model alone does not make the dialog ready; only text or content does. The old portrait is
    // destroyed first so that two never stand together.
    if (fill.model) {
      if (WidgetRef old = find("person_image")) old->destroy();
      auto& factory = layer().game().create_npc_widget;
      if (factory) {
        std::vector<std::string> tags =
            fill.hide_arrow ? std::vector<std::string>{"bg", "content_area"}
                            : std::vector<std::string>{"bg", "tail", "content_area"};
        factory(*fill.model, d, tags);
      } else {
        log("[ui_tutorial_npc_dialog] no create_npc_widget");
      }
    }
  }

  void fill_text(const NpcDialogRecord& fill, const WidgetRef& area) {
    WidgetRef text = find("text");
    WidgetRef title = find("title");
    if (!text) {
      log("not found text");
      ready_ = true;
      return;
    }
    text->set("caption", Value(*fill.text));
    text->set("visible", Value(true));
    if (fill.title && !fill.title->empty()) {
      if (title) {
        title->set("caption", Value(*fill.title));
        title->set("visible", Value(true));
      } else {
        log("not found title");
      }
    }
    const host::Rect text_at_layout = rect_of(text);
    // The layout's spacing between text and title, read before either is resized. Title y 130,
    // text y 20 and text height 100 leave 10.
    const double gap = title ? rect_of(title).y - text_at_layout.y - text_at_layout.h : 0;

    size_label(text, "text", fill.text);
    host::Rect l = rect_of(text);
    host::Rect c = rect_of(area);
    if (fill.reward_image) {
      if (WidgetRef image = find("reward_image")) l.y += rect_of(image).h / 1.1;
    }
    // Shrinks the area about its middle, so y must change while c.h still has the old height. For
    // a 160 high area at y 120 and a label 20 high at y 20, y becomes 180 and the height 40.
    c.y += (c.h - l.h - l.y) / 2;
    c.h = l.h + l.y;
    // A title without a "visible" value counts as shown; only an explicit false skips it. The area
    // grows by the title and gap, and half of that is taken off y to keep the middle.
    if (title && title->get("visible").as_bool() != false) {
      size_label(title, "title", fill.title);
      host::Rect t = rect_of(title);
      c.h += t.h + gap;
      c.y -= (t.h + gap) / 2;
      t.y = l.y + l.h + gap;
      title->set_rect(t);
    }
    WidgetRef bg = find("bg");
    if (bg) {
      host::Rect b = rect_of(bg);
      // Keeps the background's margin around the area. It reads the area's old height from the
      // widget, so area->set_rect must stay after this: 200 - 160 + 40 gives 80.
      const double new_height = (b.h - rect_of(area).h) + c.h;
      b.y += (b.h - new_height) / 2;
      b.h = new_height;
      bg->set_rect(b);
      if (WidgetRef tail = find("tail")) {
        host::Rect t = rect_of(tail);
        t.y = b.y + (b.h - t.h) / 2;
        tail->set_rect(t);
        if (fill.hide_arrow) tail->set("visible", Value(false));
      }
    }
    text->set_rect(l);
    area->set_rect(c);
    ready_ = true;
  }

  // Ending the dialog is left to the callbacks or the opener.
  void on_next() {
    if (!ready_) return;
    if (record_.on_close) record_.on_close();
    if (record_.additional_button_callback) record_.additional_button_callback();
  }

  // Acts as next only where no next button can be pressed, so a tap beside a visible button does
  // nothing.
  void on_window() {
    WidgetRef next = find("next_button");
    if (!next || next->get("visible").as_bool() == false) on_next();
  }

  // Does not wait for ready_, so the dialog can be closed before it shows anything. A
  // close_btn_action replaces the whole sequence, including the ending.
  void on_close_button_action() {
    if (record_.close_btn_action) {
      record_.close_btn_action();
      return;
    }
    if (record_.on_close) record_.on_close();
    if (record_.close_button_callback) record_.close_button_callback();
    if (auto d = dialog()) d->end_dialog();
  }

  // A mix after a refill: handler callbacks from the newest record, everything else from the
  // first.
  NpcDialogRecord record_;
  bool ready_ = false;
};

}  // namespace

// A null table gives the defaults: no texts, false flags and empty callbacks.
NpcDialogRecord NpcDialogRecord::from(const TableRef& t) {
  NpcDialogRecord r;
  if (!t) return r;
  r.text = text_field(t, "text");
  r.title = text_field(t, "title");
  r.content = text_field(t, "content");
  r.model = text_field(t, "model");
  r.button_text = text_field(t, "button_text");
  r.next_button = t->get_bool("next_button");
  r.hide_arrow = t->get("hide_arrow").truthy();
  r.reward_image = text_field(t, "reward_image");
  r.add_close_btn = t->get("add_close_btn").truthy();
  r.close_btn_action = t->get_function("close_btn_action");
  r.on_close = t->get_function("on_close");
  r.additional_button_callback = t->get_function("additional_button_callback");
  r.close_button_callback = t->get_function("close_button_callback");
  r.destroy_callback = t->get_function("destroy_callback");
  return r;
}

std::optional<double> fitted_label_height(const host::Size& text_size, const host::Rect& label,
                                          double min_height) {
  const double area = text_size.width * text_size.height;
  // Equal areas keep the size, and the width test guards the division below. The comparison is
  // negated so that a NaN area also returns nothing.
  if (!(area < label.w * label.h) || label.w <= 0) return std::nullopt;
  // Spreads the text's area over the label's width: 96 by 20 in a 500 wide label gives 3.84,
  // raised to the minimum. The label's old height is the upper limit even when the minimum exceeds
  // it.
  return std::min(label.h, std::max(area / label.w, min_height));
}

void register_npc_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<NpcDialog>(table, layer, kNpcDialogModule);
}

}  // namespace moravale::tutorial
