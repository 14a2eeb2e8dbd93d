// The message box dialog module and its two list delegates.
#include "ui/message_box.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "core/layer.h"
#include "host/enums.h"
#include "ui/dialog_module.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::ui {
namespace {

using host::vexa::vexa_dialog_button_type;
using host::vexa::vexa_dialog_type;
using WeakWidget = std::weak_ptr<host::Widget>;

// Builds and runs one modal notice: it reads the opener's parameters from the script environment,
// picks the alert or the framed form, sizes the widgets, binds the buttons and, during a sale,
// counts down on the timer. `on_init_dialog` copies texts, items and the sale end into `params_`
// for the layout steps, while callbacks and the blocking flag are looked up at the moment of a
// press. Button presses, the close action and the end of a sale meet in `closing_`, which lets the
// first of them through. Strip and body get their cells from two delegates that hold widgets
// weakly.
constexpr std::string_view kLogPrefix = "[ui_message_box] ";
constexpr std::string_view kCellLayout = "ui_message_box_cell";

// The six button widgets of the layout.
enum Button : std::size_t {
  // The values index `kButtonTags`, `kButtonLabelTags` and `buttons_`, so a new button needs the
  // same place in both tag arrays and must stand before `kButtons`, their size. A btn0 widget is a
  // lone button; btn1 and btn2 appear as a pair.
  btn0_green,
  btn0_red,
  btn1_green,
  btn1_red,
  btn2_green,
  btn2_red,
  kButtons
};
constexpr std::array<std::string_view, kButtons> kButtonTags = {
    "btn0_green", "btn0_red", "btn1_green", "btn1_red", "btn2_green", "btn2_red"};
constexpr std::array<std::string_view, kButtons> kButtonLabelTags = {
    "btn0_green_text", "btn0_red_text",   "btn1_green_text",
    "btn1_red_text",   "btn2_green_text", "btn2_red_text"};
// The buttons whose actions a closing box clears.
constexpr std::array<Button, 4> kClearedOnClose = {btn1_green, btn1_red, btn2_red, btn2_green};

// `alert` is the form without item images: resized to a template, with its title in
// `title_template`. `framed` keeps the dialog's size and puts the title in the dialog's caption.
enum class Form { alert, framed };

bool non_empty(const std::optional<std::string>& s) { return s && !s->empty(); }

// A number, or a text that holds one (blanks around it allowed).
std::optional<double> number_of(const script::Value& v) {
  if (auto n = v.as_number()) return n;
  auto s = v.as_string();
  if (!s) return std::nullopt;
  std::string_view t = *s;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  double out = 0;
  // `from_chars` does not skip leading blanks, hence the trimming. The whole text must be
  // consumed: " 120 " gives 120, "120s" stops at the `s` and gives nothing, as does a blank text.
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
  return out;
}

// `text` with "{count}" filled by `big` (a text or a number); without one
// the placeholder stays.
std::string fill_count(const std::optional<std::string>& text, const script::Value& big) {
  std::string out = text.value_or("");
  if (big.as_string() || big.as_number()) out = replace_field(out, "count", big).text;
  return out;
}

// What the box shows, read from its environment once at initialisation.
struct Params {
  // Absent and empty differ: an absent title keeps the titled template with an empty line, while
  // "" selects the smaller template.
  std::optional<std::string> title;
  std::string text;
  std::optional<std::string> btn1_text;
  std::optional<std::string> btn2_text;
  script::Value btn1_big_text;
  script::Value btn2_big_text;
  bool btn1_ok_type = false;
  bool btn2_ok_type = false;
  std::optional<std::string> old_price_text;
  std::optional<double> sale_end;
  std::vector<MessageBoxItem> items;
  bool popups = false;
};

std::vector<MessageBoxItem> read_items(const script::TableRef& images,
                                       const script::TableRef& texts,
                                       const script::TableRef& descriptions) {
  std::vector<MessageBoxItem> items;
  if (!images) return items;
  // The image list alone sets the number of items, and script lists count from 1. Images {a, b}
  // with texts {3} give the counts "3" and none.
  const std::int64_t n = images->length();
  items.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 1; i <= n; ++i) {
    MessageBoxItem item;
    if (auto s = images->get(i).as_string()) item.image = std::string(*s);
    if (texts) item.count = script::text_or_number(texts->get(i));
    if (descriptions) item.description = descriptions->get(i).as_table();
    items.push_back(std::move(item));
  }
  return items;
}

// `install` publishes the hooks and actions, `on_init_dialog` fills the state below, and the timer
// and the presses then work on it. Widgets are kept as weak pointers and locked at each use, so
// the module does not keep a destroyed dialog's widgets alive.
class MessageBox final : public DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("get_dialog_init_arg", &MessageBox::get_dialog_init_arg);
    bind("on_init_dialog", &MessageBox::on_init_dialog);
    bind("on_post_init_dialog", &MessageBox::on_post_init_dialog);
    bind("on_timer", &MessageBox::on_timer);
    // Actions that end up on widgets hold the module weakly: a stale action
    // run after the dialog has gone finds nothing and does nothing.
    env().set("on_btn1_action", script::Value(weak_action(&MessageBox::on_btn1_action)));
    env().set("on_btn2_action", script::Value(weak_action(&MessageBox::on_btn2_action)));
    // `on_timer` calls the close action by this same string, so the two must be renamed together.
    env().set("on_message_box_close_button_action",
              script::Value(weak_action(&MessageBox::on_close_action)));
  }

 private:
  script::Value get_dialog_init_arg(script::Args) {
    auto arg = script::Table::make();
    arg->set(
        "right_button",
        script::Value(static_cast<int>(vexa_dialog_button_type::vexa_dialog_button_type_close)));
    return script::Value(arg);
  }

  Params read_params() const {
    Params p;
    p.title = script::text_or_number(param("dlg_title"));
    p.text = script::text_or_number(param("dlg_text")).value_or("");
    p.btn1_text = script::text_or_number(param("btn1_text"));
    p.btn2_text = script::text_or_number(param("btn2_text"));
    p.btn1_big_text = param("btn1_big_text");
    p.btn2_big_text = param("btn2_big_text");
    p.btn1_ok_type = param_flag("btn1_ok_type");
    p.btn2_ok_type = param_flag("btn2_ok_type");
    p.old_price_text = script::text_or_number(param("old_price_text"));
    p.sale_end = number_of(param("sale_end"));
    const script::TableRef descriptions = param_table("items_description");
    // Set by the presence of the list, not its length: with one description for two images, the
    // second cell still gets a press action, with a null description.
    p.popups = descriptions != nullptr;
    p.items =
        read_items(param_table("items_list_image"), param_table("items_list_text"), descriptions);
    // Runs after the title was read, so an error box has the empty title, not an absent one, and
    // takes the smaller template.
    if (param_string("message_type") == "error") p.title = "";
    return p;
  }

  // The order matters. The content is loaded before widgets are looked up in it, the alert form is
  // resized before `fill_body` measures the text area, and the strip creates its cells while it is
  // still one cell wide, before `centre_strip` widens it.
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    UiUtils& ui = ui_utils_of(layer());
    d->load_content(kMessageBoxModule);
    params_ = read_params();
    form_ = params_.items.empty() ? Form::alert : Form::framed;
    auto area = ui.find_el("text_area", d, kLogPrefix);
    text_area_ = area;

    if (form_ == Form::framed) {
      d->set("dialog_type", script::Value(static_cast<int>(vexa_dialog_type::window)));
      d->set("caption", script::Value(params_.title.value_or("")));
    } else {
      resize_alert_box(d, area);
      d->set("dialog_type", script::Value(static_cast<int>(vexa_dialog_type::alert)));
    }

    text_ = ui.find_el("text", d, kLogPrefix);
    for (std::size_t i = 0; i < kButtons; ++i)
      buttons_[i] = ui.find_el(kButtonTags[i], d, kLogPrefix);
    sale_label_ = ui.find_el("sale_time_left_label", d, kLogPrefix);
    auto strip = ui.find_el("message_box_spinboard", d, kLogPrefix);
    if (area) area->update_content();
    if (strip) {
      strip->set_delegate(
          std::make_shared<MessageBoxItemCells>(layer(), params_.items, params_.popups));
      strip->on_create();
      // Room for the strip: an area at y 100 under a strip 80 high moves to y 180 and keeps its
      // height.
      if (!params_.items.empty() && area) {
        if (auto r = area->rect()) {
          const double strip_h = strip->rect().value_or(host::Rect{}).h;
          area->set_rect(host::Rect{r->x, r->y + strip_h, r->w, r->h});
        }
      }
    }

    host::FrameworkGame* game = layer().host().framework().game();
    // `sale_active_` implies that `sale_end` holds a value, which `on_timer` relies on when it
    // dereferences it. A missing game, an inactive sale or an end of 0 leaves the countdown off.
    sale_active_ = game != nullptr && game->is_tools_sale_active() && params_.sale_end &&
                   *params_.sale_end > 0;
    if (sale_active_) {
      if (auto label = sale_label_.lock()) label->set("visible", script::Value(true));
    }

    lay_out_buttons(d);
    if (form_ == Form::framed && strip) centre_strip(*d, *strip);
    fill_body();
  }

  // The alert form takes the size of the template for its form (with or
  // without a title) and re-centres its content in it.
  void resize_alert_box(const std::shared_ptr<host::Dialog>& d,
                        const std::shared_ptr<host::Widget>& area) {
    UiUtils& ui = ui_utils_of(layer());
    auto content = ui.find_el("message_box_common_content", d, kLogPrefix);
    auto with_title = ui.find_el("message_box_without_spinboard_rect_widget", d, kLogPrefix);
    auto without_title =
        ui.find_el("message_box_without_spinboard_and_title_rect_widget", d, kLogPrefix);
    auto area_tpl = ui.find_el("text_area_without_spinboard_and_title_rect_widget", d, kLogPrefix);
    // Widgets and rects are all checked before the first `set_rect`, so the box is either resized
    // completely or left at its layout size.
    if (!area || !content || !with_title || !without_title || !area_tpl) return;
    const auto dialog_rect = d->rect();
    const auto area_rect = area->rect();
    const auto content_rect = content->rect();
    const auto area_tpl_rect = area_tpl->rect();
    const auto box_tpl_rect = params_.title == "" ? without_title->rect() : with_title->rect();
    if (!dialog_rect || !area_rect || !content_rect || !area_tpl_rect || !box_tpl_rect) {
      layer().print(std::string(kLogPrefix) + "no rect to resize the box");
      return;
    }
    if (params_.title == "") {
      area->set_rect(*area_tpl_rect);
    } else {
      area->set_rect(host::Rect{area_tpl_rect->x, area_rect->y, area_tpl_rect->w, area_rect->h});
    }
    // Keeps the content centred as the dialog changes width: from 800 to a template of 640 the
    // shift is (640 - 800) / 2 = -80.
    const double shift = (box_tpl_rect->w - dialog_rect->w) / 2;
    content->set_rect(
        host::Rect{content_rect->x + shift, content_rect->y, content_rect->w, content_rect->h});
    d->set_rect(host::Rect{dialog_rect->x, dialog_rect->y, box_tpl_rect->w, box_tpl_rect->h});
  }

  // Shows a button with its label and binds it to the action that `action`
  // holds now.
  void show_button(const std::shared_ptr<host::Dialog>& d, Button b, const std::string& caption,
                   std::string_view action) {
    auto button = buttons_[b].lock();
    if (!button) return;
    UiUtils& ui = ui_utils_of(layer());
    button->set("visible", script::Value(true));
    // Looked up by name here, once, so an opener's replacement counts if it was written before
    // this point; a later one does not reach the button.
    button->set("action", script::Value(param_function(action)));
    if (auto label = ui.find_el(kButtonLabelTags[b], d, kLogPrefix))
      label->set("caption", script::Value(caption));
  }

  void lay_out_buttons(const std::shared_ptr<host::Dialog>& d) {
    // One non-empty text gives a btn0 button, which takes text, colour and action from the first
    // button's parameters even if the second text was the one given. Two give a pair. Buttons that
    // are not chosen are left as they are, so the layout must declare them hidden.
    const int texts =
        (non_empty(params_.btn1_text) ? 1 : 0) + (non_empty(params_.btn2_text) ? 1 : 0);
    if (texts == 1) {
      const Button b = params_.btn1_ok_type ? btn0_green : btn0_red;
      if (b == btn0_green && non_empty(params_.old_price_text)) {
        show_sale_button(d);
      } else {
        show_button(d, b, fill_count(params_.btn1_text, params_.btn1_big_text), "on_btn1_action");
      }
    } else if (texts == 2) {
      show_button(d, params_.btn1_ok_type ? btn1_green : btn1_red,
                  fill_count(params_.btn1_text, params_.btn1_big_text), "on_btn1_action");
      show_button(d, params_.btn2_ok_type ? btn2_green : btn2_red,
                  fill_count(params_.btn2_text, params_.btn2_big_text), "on_btn2_action");
    }
  }

  // The single green button shows the old and the sale price instead of its
  // label.
  void show_sale_button(const std::shared_ptr<host::Dialog>& d) {
    auto button = buttons_[btn0_green].lock();
    if (!button) return;
    UiUtils& ui = ui_utils_of(layer());
    button->set("visible", script::Value(true));
    button->set("action", script::Value(param_function("on_btn1_action")));
    if (auto label = ui.find_el(kButtonLabelTags[btn0_green], d, kLogPrefix))
      label->set("visible", script::Value(false));
    auto container = ui.find_el("btn0_sale_container", button, kLogPrefix);
    if (!container) return;
    container->set("visible", script::Value(true));
    if (auto old_price = ui.find_el("old_price_lbl", container, kLogPrefix)) {
      // The caller has checked that the old price is present and not empty; without that the
      // dereference would be invalid.
      old_price->set("caption", script::Value(*params_.old_price_text));
    }
    if (auto sale_price = ui.find_el("sale_price_lbl", container, kLogPrefix)) {
      sale_price->set("caption",
                      script::Value(script::text_or_number(params_.btn1_big_text).value_or("")));
    }
  }

  // As many cells as there are images, but at most one cell less than the
  // dialog is wide; centred in the dialog.
  void centre_strip(host::Dialog& d, host::Widget& strip) {
    const auto strip_rect = strip.rect();
    const auto dialog_rect = d.rect();
    strip.set("visible", script::Value(true));
    if (!strip_rect || !dialog_rect) return;
    // The strip's layout width serves as the width of one cell. In a dialog 720 wide with cells of
    // 80, ten items want 800 and are cut to 640, at x (720 - 640) / 2 = 40; three take 240, at x
    // 240.
    const double cell_w = strip_rect->w;
    const double n = static_cast<double>(params_.items.size());
    const double width = std::min(cell_w * n, dialog_rect->w - cell_w);
    strip.set_rect(host::Rect{(dialog_rect->w - width) / 2, strip_rect->y, width, strip_rect->h});
  }

  // The body label fills the text area's width; a text lower than the area
  // stands vertically centred and does not scroll.
  void fill_body() {
    auto label = text_.lock();
    auto area = text_area_.lock();
    if (!label || !area) return;
    const host::Rect area_rect = area->rect().value_or(host::Rect{});
    const host::Rect label_rect = label->rect().value_or(host::Rect{});
    label->set_rect(host::Rect{label_rect.x, label_rect.y, area_rect.w, label_rect.h});
    label->set("caption", script::Value(params_.text));
    area->set_delegate(std::make_shared<MessageBoxTextCell>(label));
    // Measured after the label got its final width and caption, since the height depends on where
    // the lines wrap. The same height becomes the height of the area's single cell.
    const double text_h =
        layer().host().framework().dialogs().calc_text_size(params_.text, label).height;
    area->set("cell_height", script::Value(text_h));
    area->on_create();
    area->set("scroll_pos", host::to_value(host::Point{0, text_h}));
    // A text of 40 in an area of 180 gets a margin of 70 above it. Equal heights do not count as
    // lower, so a text of exactly 180 keeps scrolling.
    if (text_h < area_rect.h) {
      area->set("margins", host::to_value(host::Point{0, (area_rect.h - text_h) * 0.5}));
      area->set("enable_vertical_scroll", script::Value(false));
    }
  }

  void on_post_init_dialog() {
    if (form_ != Form::alert) return;
    auto d = dialog();
    if (!d) return;
    if (auto close = ui_utils_of(layer()).find_el("close_button", d, kLogPrefix)) {
      close->set("visible", script::Value(false));
    }
    auto title = d->find_child("title", true, false);
    auto title_template = d->find_child("title_template", true, false);
    if (!title || !title_template) return;
    const auto title_rect = title->rect();
    const auto template_rect = title_template->rect();
    // The alert form draws its title in the template widget, which takes x and width from the
    // frame's title and keeps its own y and height.
    if (title_rect && template_rect) {
      title_template->set_rect(
          host::Rect{title_rect->x, template_rect->y, title_rect->w, template_rect->h});
    }
    title_template->set("caption", script::Value(params_.title.value_or("")));
  }

  script::Value on_timer(script::Args) {
    if (!sale_active_ || closing_ || !dialog()) return script::Value();
    const double now = layer().host().native().get_server_time_sec();
    const double remaining = *params_.sale_end - now;
    if (remaining <= 0) {
      // Cleared before the close action runs, so a later tick cannot end the sale a second time,
      // whatever the action does.
      sale_active_ = false;
      layer().print({"[ui_message_box] sale ended", script::number_to_text(*params_.sale_end),
                     "current time", script::number_to_text(now)});
      call("on_message_box_close_button_action");
      return script::Value();
    }
    // Limits caption writes to changes of a second or more. `last_shown_` starts at 0, so with 2
    // seconds left the first tick writes at once, and the next write comes when 1 is left.
    if (std::abs(remaining - last_shown_) >= 1) {
      last_shown_ = remaining;
      if (auto label = sale_label_.lock()) {
        auto& fw = layer().host().framework();
        label->set("caption",
                   script::Value(fw.strings().load("*MoraResourceEventRemained", "Time left:") +
                                 " " + fw.formats().format_time_as_flash(remaining, false, false)));
      }
    }
    return script::Value();
  }

  void on_btn1_action() { press("btn1_callback"); }
  void on_btn2_action() { press("btn2_callback"); }

  // Shared by both buttons. The closing check comes first, so a late press makes no sound and runs
  // nothing; callback and blocking flag are read from the environment now, not from `params_`.
  void press(std::string_view callback_name) {
    if (closing_) return;
    auto d = dialog();
    if (!d) return;
    d->play_sound("button_click");
    script::Function callback = param_function(callback_name);
    if (param_flag("blocking")) {
      // The box stays open and the callback runs at the press only; it is
      // not registered to run again when the box is destroyed.
      if (callback) callback();
      return;
    }
    // The lambda holds the callback itself and not `this`, so it can run during the dialog's
    // destruction without needing the module.
    d->destroy_callback(script::Function([callback](script::Args) {
      if (callback) callback();
      return script::Value();
    }));
    close(*d);
  }

  void on_close_action() {
    if (closing_) return;
    auto d = dialog();
    if (!d) return;
    // The flag is set before the callback runs, so a callback that closes
    // the box again does not run twice.
    closing_ = true;
    if (script::Function callback = param_function("close_button_callback")) callback();
    // The dialog is fetched again because the callback may have closed it already.
    if (auto still = dialog()) close(*still);
  }

  void close(host::Dialog& d) {
    // The btn0 widgets are not in this list and keep their action; a second press on them is
    // stopped by `closing_` in `press`.
    for (Button b : kClearedOnClose) {
      if (auto button = buttons_[b].lock()) button->set("action", script::Value());
    }
    closing_ = true;
    d.delay_destroy_dialog();
  }

  Params params_;
  Form form_ = Form::alert;
  bool closing_ = false;
  bool sale_active_ = false;
  double last_shown_ = 0;
  WeakWidget text_;
  WeakWidget text_area_;
  WeakWidget sale_label_;
  std::array<WeakWidget, kButtons> buttons_;
};

}  // namespace

MessageBoxItemCells::MessageBoxItemCells(core::Layer& layer, std::vector<MessageBoxItem> items,
                                         bool popups)
    : layer_(layer), items_(std::move(items)), popups_(popups) {}

std::shared_ptr<host::Widget> MessageBoxItemCells::create_cell(int index, const host::Rect& rect) {
  auto owner = owner_.lock();
  if (!owner || index < 0 || static_cast<std::size_t>(index) >= items_.size()) return nullptr;
  const MessageBoxItem& item = items_[static_cast<std::size_t>(index)];
  auto cell = owner->create_child(rect);
  if (!cell) return nullptr;
  layer_.host().framework().json_ui_manager().build_from_resource(kCellLayout, cell);
  // Set again after the layout was built into the cell, so that the cell ends at the rect the
  // strip asked for.
  cell->set_rect(rect);
  UiUtils& ui = ui_utils_of(layer_);
  if (auto image = ui.find_el("cell_image", cell, kLogPrefix); image && item.image) {
    image->set("texture_name", script::Value(*item.image));
    image->set_ready_progress_as_indicator();
  }
  if (popups_) {
    if (auto touch = ui.find_el("cell_image_touch", cell, kLogPrefix)) {
      // The local reference keeps `this` out of the lambda, so the action does not depend on the
      // delegate's lifetime, though the layer must outlive it. The anchor is weak because the
      // touch widget owns this action, and a strong pointer back would keep the widget alive for
      // good.
      core::Layer& layer = layer_;
      WeakWidget anchor = touch;
      script::TableRef info = item.description;
      touch->set("press_action",
                 script::Value(script::Function([&layer, anchor, info](script::Args) {
                   if (UiUtils* utils = layer.ui_utils()) utils->show_popup(anchor.lock(), info);
                   return script::Value();
                 })));
      const script::Value hide(hide_popup_action(layer));
      touch->set("release_action", hide);
      touch->set("move_action", hide);
    }
  }
  if (item.count) {
    if (auto counter = ui.find_el("counter_label", cell, kLogPrefix))
      counter->set("caption", script::Value(*item.count));
  }
  return cell;
}

// Hands out the existing label instead of building a widget, so `fill_body` can set its caption
// and measure it before the area asks for its cell.
std::shared_ptr<host::Widget> MessageBoxTextCell::create_cell(int index, const host::Rect& rect) {
  auto label = label_.lock();
  if (!label || index != 0) return nullptr;
  label->set_rect(rect);
  return label;
}

void register_message_box(core::Layer& layer, script::ModuleTable& table) {
  register_dialog_module<MessageBox>(table, layer, kMessageBoxModule);
}

}  // namespace moravale::ui
