// `ui_utils`: widget look-ups and properties, dialogs opened once, the
// message box short forms, pop-ups, the offline test and connection box,
// grey wrappers, device-class images and the in-place shuffle.
#include "ui/ui_utils.h"

#include <cassert>
#include <limits>
#include <string>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/enums.h"
#include "host/script/table.h"
#include "host/windows.h"

namespace moravale::ui {
namespace {

// Marks a grey wrapper. `add_grayscaled_widget` writes this tag and `is_grayscaled_widget`
// recognises a wrapper by nothing else, so both must use the same text.
constexpr std::string_view kGrayscaled = "grayscaled";

// The ten message box parameters that the record form copies.
constexpr std::string_view kMessageBoxParams[] = {
    "dlg_title",    "dlg_text",      "btn1_text",
    "btn2_text",    "btn1_callback", "btn2_callback",
    "btn1_ok_type", "btn2_ok_type",  "close_button_callback",
    "tag",
};

}  // namespace

WidgetRef UiUtils::find_el(std::string_view tag, const WidgetRef& parent) {
  if (!parent) {
    layer_.print("no parent for " + std::string(tag) + "found");
    return nullptr;
  }
  return parent->find_child(tag, true, false);
}

// A missing parent is logged by the inner call already; the test for `parent` keeps this form from
// adding a second line for it.
WidgetRef UiUtils::find_el(std::string_view tag, const WidgetRef& parent,
                           std::string_view log_prefix) {
  WidgetRef w = find_el(tag, parent);
  if (!w && parent) layer_.print(std::string(log_prefix) + "not found " + std::string(tag));
  return w;
}

// With a null parent two lines are logged, one by `find_el` and one here. The list form of `print`
// puts a tab between its parts.
void UiUtils::set_prop(std::string_view tag, std::string_view property, const script::Value& value,
                       const WidgetRef& parent) {
  WidgetRef w = find_el(tag, parent);
  if (!w) {
    layer_.print({"not found ", tag});
    return;
  }
  w->set(property, value);
}

script::Value UiUtils::get_prop(std::string_view tag, std::string_view property,
                                const WidgetRef& parent) {
  WidgetRef w = find_el(tag, parent);
  if (!w) {
    layer_.print({"not found ", tag});
    // An empty text rather than nil, so `as_string` still gives a text while `as_number` gives
    // nothing. The caller can't tell this from a property that is itself empty.
    return script::Value("");
  }
  return w->get(property);
}

void UiUtils::set_caption(std::string_view tag, std::string_view caption, const WidgetRef& parent) {
  set_prop(tag, "caption", script::Value(caption), parent);
}

void UiUtils::set_caption(std::string_view tag, const script::Value& caption,
                          const WidgetRef& parent) {
  set_prop(tag, "caption", caption, parent);
}

void UiUtils::show(std::string_view tag, bool visible, const WidgetRef& parent) {
  set_prop(tag, "visible", script::Value(visible), parent);
}

void UiUtils::activate(std::string_view tag, bool active, const WidgetRef& parent) {
  set_prop(tag, "active", script::Value(active), parent);
}

// The host property has the opposite sense: true writes `disabled` = false, while false and
// nothing both write `disabled` = true.
void UiUtils::enable(std::string_view tag, std::optional<bool> on, const WidgetRef& parent) {
  set_prop(tag, "disabled", script::Value(!on.value_or(false)), parent);
}

void UiUtils::set_texture_name(std::string_view tag, std::string_view name,
                               const WidgetRef& parent) {
  set_prop(tag, "texture_name", script::Value(name), parent);
}

void UiUtils::set_image_name(std::string_view tag, std::string_view name, const WidgetRef& parent) {
  set_prop(tag, "image_name", script::Value(name), parent);
}

void UiUtils::setup_properties(const WidgetRef& root, std::span<const WidgetProperties> widgets) {
  for (const WidgetProperties& entry : widgets) {
    // A null root is treated like a missing widget, so each entry is logged and the loop goes on.
    WidgetRef w = root ? root->find_child(entry.tag, true, false) : nullptr;
    if (!w) {
      layer_.print("not found " + entry.tag);
      continue;
    }
    for (const auto& [name, value] : entry.properties) {
      // Nil means "leave as it is": it can't be used here to clear a property.
      if (value.is_nil()) continue;
      if (!(w->get(name) == value)) w->set(name, value);
    }
  }
}

void UiUtils::load_content(std::string_view layout, const WidgetRef& widget) {
  layer_.host().framework().json_ui_manager().build_from_resource(layout, widget);
}

void UiUtils::open_dialog(std::string_view module_file, const script::Table* params) {
  auto& fw = layer_.host().framework();
  WidgetRef desktop = fw.windows().desktop();
  // The module name doubles as the tag to look for: "ui_market_sale.lua" gives "ui_market_sale".
  const std::string_view tag = script::module_name_of(module_file);
  // The search covers the desktop and not the top desktop, so a widget with the same tag on the
  // overlay doesn't stop the dialog from opening.
  if (desktop && desktop->find_child(tag, true, false)) return;
  auto dialog = layer_.host().cclasses().create_scriptable_dialog(desktop, module_file);
  if (!dialog) return;
  // The parameters have to be in the environment before `do_modal`, because a dialog may read them
  // in its `on_init_dialog` handler. Keys are turned into text first, since variables are set by
  // name.
  if (params != nullptr) {
    script::Env& env = dialog->scripting_object();
    params->for_each([&](const script::Key& key, const script::Value& value) {
      const std::string name = script::key_value(key).to_text();
      env.set(name, value);
      layer_.print("key = " + name + " value = " + value.to_text());
    });
  }
  dialog->do_modal();
}

void UiUtils::set_dont_close_dialog_by_back_button(std::string_view dialog_tag) {
  WidgetRef desktop = layer_.host().framework().windows().desktop();
  WidgetRef found = desktop ? desktop->find_child(dialog_tag, true, false) : nullptr;
  // The cast gives null both when nothing was found and when the tag belongs to a widget that is
  // no dialog; both end in the same log line.
  auto dialog = std::dynamic_pointer_cast<host::Dialog>(found);
  if (!dialog) {
    layer_.print(
        {"[ui_utils.set_dont_close_dialog_by_back_button] dialog ", dialog_tag, " was not found"});
    return;
  }
  dialog->scripting_object().set("dont_close_by_back_button", script::Value(true));
}

// Makes a new box on each call, with no look-up for one already open, unlike `open_dialog`. The
// caller must test for null, fill the environment and then call `do_modal`.
std::shared_ptr<host::Dialog> UiUtils::create_message_box(BoxLayer where) {
  host::Windows& windows = layer_.host().framework().windows();
  auto dialog = layer_.host().cclasses().create_scriptable_dialog(
      where == BoxLayer::top_desktop ? windows.top_desktop() : windows.desktop(),
      "ui_message_box.lua");
  if (!dialog) layer_.print("error in message_box dialog");
  return dialog;
}

void UiUtils::show_message_box(std::string_view text) {
  auto& fw = layer_.host().framework();
  auto dialog = create_message_box(BoxLayer::desktop);
  if (!dialog) return;
  script::Env& env = dialog->scripting_object();
  env.set("dlg_title", script::Value(text));
  env.set("dlg_text", script::Value(text));
  env.set("btn1_text", script::Value(fw.strings().load("*TolvOk", "Ok")));
  env.set("btn2_text", script::Value(""));
  dialog->do_modal();
}

void UiUtils::show_message_box_ext(const script::Table& record, BoxLayer where) {
  auto dialog = create_message_box(where);
  if (!dialog) return;
  script::Env& env = dialog->scripting_object();
  for (std::string_view name : kMessageBoxParams) {
    const script::Value v = record.get(name);
    // Nil and false are skipped, but an empty text is copied. A record with `btn2_text` = "" and
    // `btn1_ok_type` = false sets the first variable and leaves the second unset.
    if (v.truthy()) env.set(name, v);
  }
  // A tag that is absent, empty or not a text leaves the dialog's own tag alone. Otherwise the
  // dialog takes it over before it is shown and can be found under it, for example as
  // "platform_error".
  if (auto tag = env.get("tag").as_string(); tag && !tag->empty()) {
    dialog->set("tag", script::Value(*tag));
  }
  dialog->do_modal();
}

void UiUtils::show_popup(const WidgetRef& widget, const script::TableRef& object_info) {
  if (!object_info) return;
  // A fresh table is filled, so the caller's object info is not changed. The product name travels
  // as the alert text.
  auto record = script::Table::make();
  record->set("type_name", object_info->get("type_name"));
  record->set("posture", script::Value(0));
  record->set("alert_level", script::Value(1));
  record->set("alert_text", object_info->get("product_name"));
  layer_.host().framework().dialogs().show_popup(widget, record);
}

void UiUtils::show_confirm(const WidgetRef& parent, std::string_view tag) {
  auto& fw = layer_.host().framework();
  if (fw.is_tutorial_mode()) return;
  // The origin is the fallback when the parent or target is missing or `screen_rect` holds no
  // rectangle; the tooltip is shown all the same. A target at 0, 0 with size 50 by 20 gives the
  // point 25, 10.
  host::Point point{0, 0};
  if (WidgetRef target = parent ? parent->find_child(tag, true, false) : nullptr) {
    if (auto r = host::rect_of(target->get("screen_rect"))) point = r->center();
  }
  fw.show_tooltip(fw.strings().load("*SpeedUpConfirm", "SpeedUpConfirm"), point, std::nullopt);
}

void UiUtils::off_confirm(const WidgetRef& confirm_widget) {
  if (confirm_widget) confirm_widget->set("is_pulse", script::Value(false));
}

bool UiUtils::is_offline() {
  using S = host::kel::processor::kel_local_proxy_state;
  // The state is read anew on each call, so the answer can change between two calls. Three states
  // count as offline and the rest as online.
  const S state = layer_.host().framework().cmd_processor().state();
  return state == S::kel_local_proxy_offline_saved ||
         state == S::kel_local_proxy_offline_need_save || state == S::kel_local_proxy_offline;
}

void UiUtils::show_need_internet_message_box(std::optional<std::string> stage, bool no_recheck,
                                             const script::TableRef& callbacks) {
  auto& fw = layer_.host().framework();
  // An empty stage counts as none. The flag also guards each `*stage` below, so the optional is
  // read only when it holds a text.
  const bool has_stage = stage && !stage->empty();
  // The function runs after this method has returned, so it holds copies of the stage and the
  // callbacks. It keeps `this` as a plain pointer, so this object must outlive the box.
  script::Function retry([this, stage, has_stage, no_recheck, callbacks](script::Args) {
    // Read once, so that the reopening and the "connection_appeared" report go by the same answer
    // even if `on_retry` changes the connection in between.
    const bool offline = is_offline();
    auto& statistics = layer_.host().native().statistics();
    if (has_stage) statistics.send_statistics_tutorial_connection_off(*stage, "pressed_retry");
    // The next box gets no callbacks, so `on_retry` runs for the first box alone, and it runs
    // after the next box has been requested. Passing false for `no_recheck` makes later boxes keep
    // coming back while offline.
    if (offline && !no_recheck) show_need_internet_message_box(stage, false, nullptr);
    if (callbacks) {
      if (script::Function on_retry = callbacks->get_function("on_retry")) on_retry();
    }
    if (!offline && has_stage) {
      statistics.send_statistics_tutorial_connection_off(*stage, "connection_appeared");
    }
    return script::Value();
  });
  auto record = script::Table::make();
  record->set("dlg_text",
              script::Value(fw.strings().load(
                  "*TutorialNeedInternet", "Need internet. Check connection and press \"Retry\"")));
  record->set("button_text",
              script::Value(fw.formats().toupper(fw.strings().load("*TolvOk", "Ok"))));
  // Both ways of leaving the box run the same function, so closing it while offline opens it again
  // just as the button does, unless `no_recheck` was set.
  record->set("on_ok_callback", script::Value(retry));
  record->set("on_close_callback", script::Value(retry));
  record->set("on_top_desktop", script::Value(true));
  record->set("tag", script::Value("visible_in_tutorial"));
  fw.dialogs().show_message_box(record);
}

// Looks at the direct parent only; a widget deeper inside a wrapped one does not count as wrapped.
bool UiUtils::is_grayscaled_widget(const WidgetRef& widget) {
  if (!widget) return false;
  WidgetRef parent = widget->parent();
  return parent && parent->tag() == kGrayscaled;
}

void UiUtils::add_grayscaled_widget(const WidgetRef& widget, std::optional<bool> cached) {
  if (!widget || is_grayscaled_widget(widget)) return;
  // The wrapper takes over the widget's place in the old parent. A widget at 10, 20 with size 50
  // by 30 gets a wrapper with that rectangle and then sits inside it at 0, 0 with size 50 by 30.
  const host::Rect rect = widget->rect().value_or(host::Rect{});
  WidgetRef wrapper = layer_.host().framework().json_ui_manager().create_widget(
      widget->parent(), "vexa_grayscaled", rect);
  // Nothing has been changed on the widget yet, so it simply stays where it was.
  if (!wrapper) return;
  if (cached) wrapper->set("cached", script::Value(*cached));
  wrapper->set("tag", script::Value(kGrayscaled));
  widget->set_parent(wrapper);
  const host::Rect wr = wrapper->rect().value_or(rect);
  widget->set_rect(host::Rect{0, 0, wr.w, wr.h});
}

void UiUtils::remove_grayscaled_widget(const WidgetRef& widget) {
  if (!is_grayscaled_widget(widget)) return;
  // Kept in a local reference because after the next call the widget's parent is no longer the
  // wrapper, which is still needed for its rectangle and for `destroy`.
  WidgetRef wrapper = widget->parent();
  widget->set_parent(wrapper->parent());
  // The wrapper's rectangle is in the coordinates of the parent the widget returns to, so the
  // widget also picks up a move or resize made while it was grey. The wrapper is destroyed last,
  // once the widget is out of it.
  if (auto r = wrapper->rect()) widget->set_rect(*r);
  wrapper->destroy();
}

std::optional<std::string> UiUtils::get_image_for_dimension(std::optional<std::string_view> base) {
  if (!base) return std::nullopt;
  std::string name(*base);
  if (name.empty()) return name;
  const host::Device& d = layer_.host().device();
  // The order of the tests decides: a tablet with a high-density screen gives "bg_ipad@2x" and
  // never reaches the later cases. The phone 6 classes get "@2x" whatever `is_hdpi` says, so they
  // must come before the plain high-density test.
  if (d.is_tablet()) return name + "_ipad" + (d.is_hdpi() ? "@2x" : "");
  if (d.is_phone_6() || d.is_phone_6plus()) return name + "_iphone6@2x";
  if (d.is_hdpi()) return name + "@2x";
  return name;
}

script::Table& UiUtils::get_random_shuffled_array(script::Table& list) {
  host::Random& random = layer_.host().random();
  // A server time that is no count of milliseconds seeds with 0.
  random.randomseed(core::checked_integer_or<std::uint64_t>(
      layer_.host().log(), layer_.host().native().get_server_time_msec(),
      {"[ui_utils] ",
       "server time",
       {0, std::numeric_limits<std::int64_t>::max()},
       core::Fraction::kTruncate},
      0));
  // Positions are counted from 1, as in script tables. An empty list gives 0, so the loop makes no
  // draw and the list is returned as it was.
  const std::int64_t n = list.length();
  for (std::int64_t i = 1; i <= n; ++i) {
    const std::int64_t r = random.random_int(1, n);
    // Kept aside because the next line overwrites position `i`. With A, B, C, `i` = 1 and `r` = 3
    // the list becomes C, B, A; when `r` equals `i` it stays the same.
    script::Value a = list.get(i);
    list.set(i, list.get(r));
    list.set(r, std::move(a));
  }
  return list;
}

script::Function hide_popup_action(core::Layer& layer) {
  // The layer is captured by reference, so it must outlive the function. The dialogs object is
  // looked up when the action runs, not when it is made.
  return script::Function([&layer](script::Args) {
    layer.host().framework().dialogs().hide_popup();
    return script::Value();
  });
}

UiUtils& ui_utils_of(core::Layer& layer) {
  UiUtils* utils = layer.ui_utils();
  // The check disappears in builds with `NDEBUG`, so callers have to keep the load order
  // themselves: the instance must exist before this is called.
  assert(utils != nullptr && "ui_base loads before any dialog opens");
  return *utils;
}

}  // namespace moravale::ui
