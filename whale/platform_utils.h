// The whale loading dialog's utilities (library modules
// `ui_platform_animator_manager`, `ui_platform_barn_emulator`,
// `ui_platform_utils` and `ui_mora_platform_utils`): a queue of widget
// animations drained by the dialog's timer, so that each widget starts at
// most one queued animation per timer call; the barn emulator, which holds
// back the items promised to loads that wait for the server, so they are
// not offered again for another box of the same cargo; and small helpers
// for the own-farm test, box images, text pop-ups, neighbourhoods, names
// and counts. Each dialog has its own queue and reservations.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/script/env.h"
#include "host/script/table.h"
#include "host/widget.h"
#include "ui/animation_table.h"
#include "whale/locomotive_data.h"

namespace moravale::core {
class Layer;
}

namespace moravale::whale {

// Animation tables that start together.
using AnimationList = std::vector<ui::AnimationTable>;

// `animator_manager`: per widget, the queued animation lists, oldest first.
// The same widget is the key to push and to launch.
class AnimatorManager {
 public:
  // `env` is the dialog environment whose generic animators play the lists.
  AnimatorManager(core::Layer& layer, script::Env& env) : layer_(layer), env_(env) {}

  // Appends a list to the widget's queue; nothing without a widget.
  void push_animation(const std::shared_ptr<host::Widget>& widget, AnimationList list);
  // The widget's oldest list, taken off its queue; nothing when none is queued.
  std::optional<AnimationList> pop_animation(const std::shared_ptr<host::Widget>& widget);
  // Starts every table of the widget's oldest list on it (phone offsets on
  // phones); nothing when nothing is queued.
  void lounch_next_animation(const std::shared_ptr<host::Widget>& widget);
  // `animate_widget` of the generic animators; true.
  bool animate_widget(const std::shared_ptr<host::Widget>& widget, bool in_out, bool phone,
                      const ui::AnimationTable& table);
  // Drops every queued list; animations already started go on.
  void remove_all_animation() { queue_.clear(); }
  // The widgets that have something queued, oldest entry first.
  std::vector<std::shared_ptr<host::Widget>> queued_widgets() const;

 private:
  struct Entry {
    std::weak_ptr<host::Widget> widget;
    std::deque<AnimationList> content;
  };
  Entry* find(const std::shared_ptr<host::Widget>& widget);

  core::Layer& layer_;
  script::Env& env_;
  std::vector<Entry> queue_;
};

// `platform_barn_emulator`: the barn count less the reservations of loads
// that wait for the server, by cargo id.
class PlatformBarnEmulator {
 public:
  explicit PlatformBarnEmulator(core::Layer& layer) : layer_(layer) {}

  // The host's barn count for the cargo less its reservation.
  double get_items_count_in_barn(std::optional<double> cargo_id);
  // Reserves the record's count for its cargo.
  void reduce(const BoxRecord& record);
  // Gives the record's count back; a reservation smaller than the count is
  // removed, one that reaches 0 stays at 0.
  void restore(const BoxRecord& record);
  std::optional<double> reserved(double cargo_id) const;

 private:
  core::Layer& layer_;
  std::map<double, double> orders_queue_;
};

// `is_own_field`: asked anew at every call.
bool is_own_field(core::Layer& layer);
// `set_texture_widget_image`: a local image as the widget's texture, a
// remote one loaded from its path as given; both with the loading spinner.
void set_texture_widget_image(core::Layer& layer, const std::shared_ptr<host::Widget>& widget,
                              const Picture& picture);
// `show_popup_text`: the host's text pop-up (type 4) over the widget.
void show_popup_text(core::Layer& layer, const std::shared_ptr<host::Widget>& widget,
                     std::string_view text);
// `get_items_count_in_barn`: the host's barn count, without reservations.
double get_items_count_in_barn(core::Layer& layer, double type_id);
// `check_own_neighborhood`: the record's neighbourhood ids hold the
// player's own neighbourhood.
bool check_own_neighborhood(core::Layer& layer, const BoxRecord* record);
// `check_neighborhood`: the record's help came through the neighbourhood of
// the farm on screen.
bool check_neighborhood(core::Layer& layer, const BoxRecord* record);
// `get_user_name`: a friend's (or a gift-card sender's) full name, else farm
// name, trimmed; "" for nobody, nothing for a record without a full name.
std::optional<std::string> get_user_name(core::Layer& layer, std::string_view user_id);
// `get_unused_help_amount`: help records whose status is 0.
int get_unused_help_amount(const HelpMap& help_map);
// `get_table_size`: the number of entries.
std::size_t get_table_size(const script::TableRef& table);
// `set_sheet_rotat`: the tilt of a sheet widget.
void set_sheet_rotat(const std::shared_ptr<host::Widget>& widget);

// The device image suffix `ipad_sign`: "_ipad" on tablets, else "_iphone6"
// on the 6 and 6 Plus phones, then "@2x" on high-density screens.
std::string ipad_sign(core::Layer& layer);

}  // namespace moravale::whale
