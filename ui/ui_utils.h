// `ui_utils`: the dialog toolkit every dialog, quest module and tutorial
// stage uses. Widget operations take the parent widget last and search only
// below it; a widget that is not found is logged ("not found " and the tag)
// and skipped. The module `ui_base` creates the one instance of the layer.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/dialog.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

using WidgetRef = std::shared_ptr<host::Widget>;

// One widget's properties for `setup_properties`.
struct WidgetProperties {
  std::string tag;
  std::vector<std::pair<std::string, script::Value>> properties;
};

// Where a message box opens: on the desktop, or on the top desktop (the
// overlay), where it stays usable during the tutorial.
enum class BoxLayer { desktop, top_desktop };

// A time split into whole units and the rest.
struct TimePart {
  double count = 0;
  double rest = 0;
};

// Splits `time` into whole `unit`s and the rest. A time not strictly greater
// than the unit is not split: {0, time}.
TimePart get_time_part(double time, double unit);
// True when the file can be opened for reading.
bool file_exists(const std::string& path);

class UiUtils {
 public:
  explicit UiUtils(core::Layer& layer) : layer_(layer) {}

  // --- Widgets -------------------------------------------------------------
  // The first descendant of `parent` with `tag`, or null (logged when there
  // is no parent).
  WidgetRef find_el(std::string_view tag, const WidgetRef& parent);
  // The same, and a widget missing below the parent is logged as
  // `log_prefix` "not found " and the tag: the form of dialogs whose log
  // lines carry their module prefix.
  WidgetRef find_el(std::string_view tag, const WidgetRef& parent, std::string_view log_prefix);
  void set_prop(std::string_view tag, std::string_view property, const script::Value& value,
                const WidgetRef& parent);
  // The property, or the empty text when the widget is not found.
  script::Value get_prop(std::string_view tag, std::string_view property, const WidgetRef& parent);
  void set_caption(std::string_view tag, std::string_view caption, const WidgetRef& parent);
  void set_caption(std::string_view tag, const script::Value& caption, const WidgetRef& parent);
  void show(std::string_view tag, bool visible, const WidgetRef& parent);
  void activate(std::string_view tag, bool active, const WidgetRef& parent);
  // Disables the widget unless `on` is true (nothing counts as false).
  void enable(std::string_view tag, std::optional<bool> on, const WidgetRef& parent);
  void set_texture_name(std::string_view tag, std::string_view name, const WidgetRef& parent);
  void set_image_name(std::string_view tag, std::string_view name, const WidgetRef& parent);
  // Writes each listed property whose current value differs (by value for
  // scalars, by identity for lists, so a rect is always written).
  void setup_properties(const WidgetRef& root, std::span<const WidgetProperties> widgets);
  // Builds a layout into a widget.
  void load_content(std::string_view layout, const WidgetRef& widget);

  // --- Dialogs -------------------------------------------------------------
  // Opens the dialog module `module_file` modally on the desktop unless a
  // widget tagged with its module name is there; writes `params` into its
  // environment first.
  void open_dialog(std::string_view module_file, const script::Table* params = nullptr);
  void set_dont_close_dialog_by_back_button(std::string_view dialog_tag);
  // The message box with one button and `text` as title and body.
  void show_message_box(std::string_view text);
  // The message box with the listed parameters of `record`.
  void show_message_box_ext(const script::Table& record, BoxLayer where = BoxLayer::desktop);
  // The host's item pop-up over `widget` for an object info; nothing without one.
  void show_popup(const WidgetRef& widget, const script::TableRef& object_info);
  // The speed-up confirmation hint at the descendant `tag` of `parent`.
  void show_confirm(const WidgetRef& parent, std::string_view tag);
  void off_confirm(const WidgetRef& confirm_widget);
  bool is_offline();
  // The host's box asking for a connection, with a retry.
  void show_need_internet_message_box(std::optional<std::string> stage, bool no_recheck,
                                      const script::TableRef& callbacks);

  // --- Grey display, images, shuffling -------------------------------------
  bool is_grayscaled_widget(const WidgetRef& widget);
  void add_grayscaled_widget(const WidgetRef& widget, std::optional<bool> cached = std::nullopt);
  void remove_grayscaled_widget(const WidgetRef& widget);
  // The image name for the device class; nothing and "" stay as they are.
  std::optional<std::string> get_image_for_dimension(std::optional<std::string_view> base);
  // Shuffles `list` in place (each position swapped with a random one of the
  // whole list) after seeding the generator with the server time.
  script::Table& get_random_shuffled_array(script::Table& list);

  // --- Texts, times, prices and money --------------------------------------
  // The localised text of `key`, or the key itself when the table has none.
  std::string tr_ru(std::string_view key);
  // Remaining-time texts: days only above `days_threshold` days (2 when
  // nothing); counts are whole numbers.
  std::string str_time(std::optional<double> seconds, bool show_zero = false,
                       std::optional<double> days_threshold = std::nullopt);
  std::string str_time_def(std::optional<double> seconds);
  std::string str_time_simple(std::optional<double> seconds);
  std::string check_walid_money_sumbol(std::string_view price);
  std::string adjust_price_string(std::string_view price);
  // A search pattern matching `text` with any whitespace run around it.
  std::string add_spaces_pattern(std::string_view text);
  // True when the player holds at least `price` of "gold" or "coins";
  // otherwise opens the host's not-enough dialog and answers false.
  bool check_enough_money(double price, std::string_view currency);
  // The file's lines, each after a line break; "" for a missing file.
  std::string read_file(const std::string& path);
  std::vector<std::string> lines_from(const std::string& path);

  // Set by the tutorial while a stage runs; read by the host.
  bool dont_close_dialog = false;
  // The lines `lines_from` read last.
  std::vector<std::string> lines;

 private:
  // The message box dialog, not yet shown; logged when the host cannot
  // make it.
  std::shared_ptr<host::Dialog> create_message_box(BoxLayer where);

  core::Layer& layer_;
};

// The layer's `ui_utils`; `ui_base` loads before any dialog opens.
UiUtils& ui_utils_of(core::Layer& layer);
// An action that hides the host's pop-up: what a touch area does when it is
// released or left.
script::Function hide_popup_action(core::Layer& layer);

}  // namespace moravale::ui
