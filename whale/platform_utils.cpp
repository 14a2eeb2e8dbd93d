/*
 * Queues animation lists per widget, works out how much of a cargo is still free to promise, and
 * offers small helpers for pictures, names, neighbourhoods and devices. push_animation fills a
 * widget's entry; lounch_next_animation takes one list off it and plays its tables through the
 * environment's generic animators. The emulator keeps one sum per cargo id, which reduce raises,
 * restore lowers and get_items_count_in_barn subtracts from the host's count.
 */
#include "whale/platform_utils.h"

#include <algorithm>

#include "core/layer.h"
#include "ui/generic_animators.h"

namespace moravale::whale {

// The pointer leads into queue_, so it holds only until an entry is added or erased. Callers must
// keep a null widget out: an entry whose widget is gone locks to null too and would match it.
AnimatorManager::Entry* AnimatorManager::find(const std::shared_ptr<host::Widget>& widget) {
  for (Entry& e : queue_) {
    if (e.widget.lock() == widget) return &e;
  }
  return nullptr;
}

void AnimatorManager::push_animation(const std::shared_ptr<host::Widget>& widget,
                                     AnimationList list) {
  if (!widget) return;
  Entry* entry = find(widget);
  if (!entry) entry = &queue_.emplace_back(Entry{widget, {}});
  entry->content.push_back(std::move(list));
}

std::optional<AnimationList> AnimatorManager::pop_animation(
    const std::shared_ptr<host::Widget>& widget) {
  if (!widget) return std::nullopt;
  Entry* entry = find(widget);
  if (!entry || entry->content.empty()) return std::nullopt;
  AnimationList list = std::move(entry->content.front());
  entry->content.pop_front();
  // A used-up entry goes at once, so queued_widgets does not report it. The test compares
  // addresses, so just this entry is erased and the others keep their order.
  if (entry->content.empty()) {
    std::erase_if(queue_, [&](const Entry& e) { return &e == entry; });
  }
  return list;
}

// The list leaves the queue before it is played, so each call uses up one list: three pushes feed
// three calls, and a fourth does nothing.
void AnimatorManager::lounch_next_animation(const std::shared_ptr<host::Widget>& widget) {
  std::optional<AnimationList> list = pop_animation(widget);
  if (!list) return;
  const bool phone = !layer_.host().device().is_tablet();
  for (const ui::AnimationTable& table : *list) animate_widget(widget, false, phone, table);
}

bool AnimatorManager::animate_widget(const std::shared_ptr<host::Widget>& widget, bool in_out,
                                     bool phone, const ui::AnimationTable& table) {
  if (auto animators = ui::generic_animators(env_))
    animators->animate_widget(widget, in_out, phone, &table);
  return true;
}

// Widgets that no longer exist are skipped, though their entries stay in the queue. The result is
// a separate list, so a caller can launch animations while walking it, even as entries are erased.
std::vector<std::shared_ptr<host::Widget>> AnimatorManager::queued_widgets() const {
  std::vector<std::shared_ptr<host::Widget>> out;
  for (const Entry& e : queue_) {
    if (auto w = e.widget.lock()) out.push_back(std::move(w));
  }
  return out;
}

double PlatformBarnEmulator::get_items_count_in_barn(std::optional<double> cargo_id) {
  if (!cargo_id) return 0;
  const double in_barn =
      layer_.host().native().npc_orders().get_barn_items_count_by_type_id(*cargo_id);
  return in_barn - reserved(*cargo_id).value_or(0);
}

void PlatformBarnEmulator::reduce(const BoxRecord& record) {
  if (!record.cargo_id) return;
  // The first reservation of a cargo starts from 0 and later ones add to it, so several boxes
  // share one sum.
  orders_queue_[*record.cargo_id] += record.count;
}

void PlatformBarnEmulator::restore(const BoxRecord& record) {
  if (!record.cargo_id) return;
  auto it = orders_queue_.find(*record.cargo_id);
  if (it == orders_queue_.end()) return;
  // With 2 held and 5 given back the entry is erased, so the sum does not fall below 0. With 4
  // held and 4 given back it stays, and reserved then returns 0 and not nothing; the barn count is
  // the same either way.
  if (it->second < record.count) {
    orders_queue_.erase(it);
  } else {
    it->second -= record.count;
  }
}

std::optional<double> PlatformBarnEmulator::reserved(double cargo_id) const {
  auto it = orders_queue_.find(cargo_id);
  if (it == orders_queue_.end()) return std::nullopt;
  return it->second;
}

bool is_own_field(core::Layer& layer) { return layer.host().whale_framework().is_own_field(); }

void set_texture_widget_image(core::Layer& layer, const std::shared_ptr<host::Widget>& widget,
                              const Picture& picture) {
  if (!widget) return;
  const std::string path = picture.path.value_or("");
  if (picture.is_local) {
    widget->set("texture_name", script::Value(path));
  } else {
    layer.host().whale_framework().set_remote_texture(widget, path, true);
  }
  widget->set_ready_progress_as_indicator();
}

void show_popup_text(core::Layer& layer, const std::shared_ptr<host::Widget>& widget,
                     std::string_view text) {
  auto params = script::Table::make();
  params->set("type", script::Value(4));
  params->set("alert_text", script::Value(text));
  layer.host().framework().dialogs().show_popup(widget, params);
}

double get_items_count_in_barn(core::Layer& layer, double type_id) {
  return layer.host().native().npc_orders().get_barn_items_count_by_type_id(type_id);
}

namespace {

bool holds_id(const std::optional<std::vector<std::string>>& ids,
              const script::TableRef& neighborhood) {
  if (!ids || !neighborhood) return false;
  const std::optional<std::string> id = id_text(neighborhood->get("id"));
  return id && std::find(ids->begin(), ids->end(), *id) != ids->end();
}

std::string trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Text of blanks alone has no first character to keep, and substr would throw on npos.
  if (first == std::string_view::npos) return "";
  const std::size_t last = text.find_last_not_of(kBlanks);
  // For "  Ada Stone " first is 2 and last is 10, which gives 9 characters; the inner blank stays.
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

bool check_own_neighborhood(core::Layer& layer, const BoxRecord* record) {
  host::NeighborhoodManager* manager = layer.host().whale_framework().neighborhood_manager();
  if (!record || !manager) return false;
  // Box records carry no slot state, so the first rule of the test, which
  // asks for state 0 without an own neighbourhood, never decides for them.
  const script::TableRef own = manager->own_neighborhood();
  if (!own) return false;
  return holds_id(record->neighborhood_ids, own);
}

bool check_neighborhood(core::Layer& layer, const BoxRecord* record) {
  host::NeighborhoodManager* manager = layer.host().whale_framework().neighborhood_manager();
  if (!record || !manager) return false;
  // A set flag is enough without any ids, but the manager must exist even then.
  if (is_set(record->neighborhood)) return true;
  return holds_id(record->neighborhood_ids, manager->neighborhood());
}

std::optional<std::string> get_user_name(core::Layer& layer, std::string_view user_id) {
  script::TableRef user = layer.host().framework().friends().find_friend(user_id);
  if (!user) {
    if (auto manager = layer.globals().get("gift_cards_manager").as_table()) {
      if (auto find = manager->get_function("find_received_user")) {
        user = script::call(find, script::Value(manager), script::Value(user_id)).as_table();
      }
    }
  }
  if (!user) return "";
  std::optional<std::string> name = user->get_string("full_name");
  if (!name) return std::nullopt;
  // The farm name steps in when the full name is present but empty; a missing full name has
  // already ended in nothing.
  if (name->empty()) name = user->get_string("farm_name").value_or("");
  return trimmed(*name);
}

int get_unused_help_amount(const HelpMap& help_map) {
  return static_cast<int>(std::count_if(help_map.begin(), help_map.end(), [](const auto& entry) {
    return entry.second.status == 0;
  }));
}

std::size_t get_table_size(const script::TableRef& table) { return table ? table->size() : 0; }

void set_sheet_rotat(const std::shared_ptr<host::Widget>& widget) {
  if (!widget) return;
  widget->set("set_angle", script::Value(-0.35));
  auto eye = script::Table::make();
  eye->push(script::Value(0.3));
  eye->push(script::Value(0.407));
  widget->set("set_eye_position", script::Value(eye));
}

std::string ipad_sign(core::Layer& layer) {
  const host::Device& device = layer.host().device();
  std::string sign;
  // The tablet test comes first, so a device that reports both tablet and phone 6 gets "_ipad".
  // The density suffix is added apart from that, so a plain high-density phone gets "@2x" alone.
  if (device.is_tablet()) {
    sign = "_ipad";
  } else if (device.is_phone_6() || device.is_phone_6plus()) {
    sign = "_iphone6";
  }
  if (device.is_hdpi()) sign += "@2x";
  return sign;
}

}  // namespace moravale::whale
