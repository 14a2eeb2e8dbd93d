/*
 * Keeps a map from key to character and its quest flag, and routes the calls made on the
 * characters. Showing builds an action table from the type's row, obtains a character from the
 * tutorial, the map or a fresh creation, and starts its action; hiding starts the walk out and
 * removes the character in the end callback. Calls by type for bubbles, effects and taps go
 * through `object_of` and change nothing without a live object. Removal takes the entry out of the
 * map before the character is destroyed.
 */
#include "quests/npc_persons.h"

#include <string>
#include <utility>

#include "core/layer.h"
#include "quests/npc_order_configs.h"

namespace moravale::quests {
namespace {

using script::TableRef;
using script::Value;

constexpr std::string_view kModule = "mora_npc_order_persons";

}  // namespace

void NpcOrderPersons::log(std::string_view line) {
  layer_.print("[mora_npc_order_persons] " + std::string(line));
}

// The pointer leads into a map node: it stays valid while other entries come and go, and dies when
// its own entry is erased.
const NpcOrderPersons::Entry* NpcOrderPersons::entry(std::string_view type) const {
  auto it = npc_list_.find(type);
  return it == npc_list_.end() ? nullptr : &it->second;
}

NpcOrderPersons::Entry* NpcOrderPersons::entry(std::string_view type) {
  auto it = npc_list_.find(type);
  return it == npc_list_.end() ? nullptr : &it->second;
}

std::shared_ptr<services::Character> NpcOrderPersons::find(std::string_view type) const {
  const Entry* e = entry(type);
  return e ? e->npc : nullptr;
}

std::shared_ptr<host::NpcInteractiveObject> NpcOrderPersons::object_of(
    std::string_view type) const {
  const Entry* e = entry(type);
  return e && e->npc ? e->npc->object() : nullptr;
}

// `name` is the key, and the type stands in when there is none; `show_npc` passes no name, so its
// characters are keyed by type. An entry is given its character before this method returns, so a
// registered one can be used below without a null check.
NpcOrderPersons::Obtained NpcOrderPersons::get_npc(const TableRef& config) {
  if (!config) return {};
  std::optional<std::string> key = config->get_string("name");
  const std::string type = config->get_string("type").value_or("");
  if (!key) {
    key = type;
    config->set("name", Value(type));
  }
  std::shared_ptr<services::Tutorial> tutorial = layer_.game().tutorial;
  std::shared_ptr<services::Character> handed =
      tutorial ? tutorial->get_npc_from_tutorial(*key) : nullptr;
  auto it = npc_list_.find(*key);
  // Creation goes through the tutorial service, so without that service a new character cannot be
  // made and the result is empty.
  if (it == npc_list_.end() && !handed) {
    std::shared_ptr<services::Character> made =
        tutorial ? tutorial->create_npc(*key, type, config) : nullptr;
    if (!made) {
      log("can't create npc " + *key);
      return {};
    }
    made->set_npc_type(type);
    npc_list_.emplace(*key, Entry{made, false});
    return {std::move(made), false};
  }
  if (handed) {
    if (it == npc_list_.end()) {
      it = npc_list_.emplace(*key, Entry{}).first;
    } else if (it->second.npc && it->second.npc != handed) {
      // Two characters under one key: the registry's own one gives way.
      it->second.npc->destroy();
    }
    // Only the character is replaced: an existing entry keeps its quest flag, a new one starts
    // with false.
    it->second.npc = handed;
  }
  it->second.npc->set_action_table(config);
  return {it->second.npc, true};
}

std::shared_ptr<services::Character> NpcOrderPersons::show_npc(std::string_view type,
                                                               std::string_view animation,
                                                               int track,
                                                               std::function<void()> on_shown) {
  const NpcOrderConfig* row = find_npc_order_config(type);
  if (!row) {
    log("no config for npc " + std::string(type));
    return nullptr;
  }
  const TableRef config = make_npc_order_config_table(*row);
  Obtained got = get_npc(config);
  if (!got.npc) return nullptr;
  if (auto object = got.npc->object()) {
    object->add_text_bubble_model();
    object->hide_bubble();
  }
  std::string action = animation.empty() ? "idle" : std::string(animation);
  // "danger" is found for pemble, while zimba has no such table and plays "idle".
  if (!config->get_table(action)) {
    log("npc " + std::string(type) + " has no animation " + action);
    action = "idle";
  }
  // garrow has tracks 1 and 2, so 0 or 3 becomes 1. The check runs for a reused character too,
  // though no track is walked then.
  if (track < 1 || track > row->tracks) {
    log("npc " + std::string(type) + " has no track " + std::to_string(track));
    track = 1;
  }
  // `on_shown` runs before this method returns, so a caller cannot count on having the returned
  // pointer inside it.
  if (got.reused) {
    got.npc->do_action(action, {});
    if (on_shown) on_shown();
    return got.npc;
  }
  // Held weakly so that the callback does not keep the character alive; if it is gone when the
  // walk ends, neither the action nor `on_shown` runs.
  std::weak_ptr<services::Character> weak = got.npc;
  got.npc->do_action("show_" + std::to_string(track),
                     [weak, action, on_shown = std::move(on_shown)] {
                       auto npc = weak.lock();
                       if (!npc) return;
                       npc->do_action(action, {});
                       if (on_shown) on_shown();
                     });
  return got.npc;
}

void NpcOrderPersons::hide_npc(std::string_view type, int track) {
  Entry* e = entry(type);
  if (!e || !e->npc) return;
  if (auto object = e->npc->object()) object->hide_bubble();
  // A type without a row is treated like a missing track: logged, then walked out along "hide_1".
  if (const NpcOrderConfig* row = find_npc_order_config(e->npc->npc_type());
      !row || track < 1 || track > row->tracks) {
    log("npc " + std::string(type) + " has no track " + std::to_string(track));
    track = 1;
  }
  std::weak_ptr<services::Character> weak = e->npc;
  e->npc->do_action("hide_" + std::to_string(track), [this, weak, key = std::string(type)] {
    auto npc = weak.lock();
    // Removed, handed over or replaced meanwhile: not ours to remove.
    if (!npc || find(key) != npc) return;
    remove_npc(key);
  });
}

void NpcOrderPersons::switch_can_take_quest(std::string_view type, bool flag) {
  // Ignored for an unregistered type; the flag lives in the entry and is lost with it.
  if (Entry* e = entry(type)) e->can_take_quest = flag;
}

bool NpcOrderPersons::can_take_quest(std::string_view type) const {
  const Entry* e = entry(type);
  return e && e->can_take_quest;
}

void NpcOrderPersons::set_click_callback(std::string_view type, script::Function callback) {
  if (auto object = object_of(type)) object->set_click_callback(std::move(callback));
}

script::Function NpcOrderPersons::get_click_callback(std::string_view type) const {
  auto object = object_of(type);
  return object ? object->get_click_callback() : script::Function();
}

void NpcOrderPersons::show_npc_bubble(std::string_view type, std::string_view icon,
                                      std::string_view text) {
  auto object = object_of(type);
  if (!object) return;
  // Text wins over an icon, and with both empty a bubble already shown stays.
  if (!text.empty()) {
    object->show_text_bubble(text, kTextBubbleFont, kTextBubbleSize, kTextBubbleColour);
    return;
  }
  if (!icon.empty()) object->show_bubble(icon);
}

void NpcOrderPersons::show_npc_icon_bubble(const services::Character& npc, std::string_view icon) {
  auto object = npc.object();
  if (object && !icon.empty()) object->show_bubble(icon);
}

void NpcOrderPersons::hide_npc_bubble(std::string_view type) {
  if (auto object = object_of(type)) object->hide_bubble();
}

bool NpcOrderPersons::is_npc_bubble_showed(std::string_view type) const {
  auto object = object_of(type);
  return object && object->is_bubble_show();
}

void NpcOrderPersons::show_npc_fx(std::string_view type, std::string_view fx,
                                  std::optional<std::string_view> image) {
  auto object = object_of(type);
  if (!object) return;
  // With an image, `fx` names a mesh inside "npc_fx" and not an effect. The effect is shown first
  // because the skin goes on one of its meshes. An image that is present but empty still takes
  // this path.
  if (image) {
    object->show_fx(kImageFx);
    object->set_fx_mesh_skin(fx, *image);
  } else {
    object->show_fx(fx);
  }
  object->set_fx_clickable(true);
}

void NpcOrderPersons::hide_npc_fx(std::string_view type) {
  if (auto object = object_of(type)) object->hide_fx();
}

bool NpcOrderPersons::is_in_animation(std::string_view type, std::string_view animation) const {
  auto object = object_of(type);
  return object && object->is_main_model_in_animation(animation);
}

void NpcOrderPersons::remove_npc(std::string_view type) {
  auto it = npc_list_.find(type);
  if (it == npc_list_.end()) return;
  std::shared_ptr<services::Character> npc = std::move(it->second.npc);
  npc_list_.erase(it);
  if (npc) npc->destroy();
}

void NpcOrderPersons::remove_npc(const std::shared_ptr<services::Character>& npc) {
  if (!npc) return;
  auto it = npc_list_.find(npc->npc_type());
  // Another character may be registered under this type by now; that entry stays, and the
  // character passed in is destroyed either way.
  if (it != npc_list_.end() && it->second.npc == npc) npc_list_.erase(it);
  npc->destroy();
}

void NpcOrderPersons::remove_all_npc() {
  // Emptied first: a character's destruction may reach the registry again.
  std::map<std::string, Entry, std::less<>> list = std::exchange(npc_list_, {});
  for (auto& [key, e] : list) {
    if (e.npc) e.npc->destroy();
  }
}

bool NpcOrderPersons::is_npc_used(std::string_view type) const { return entry(type) != nullptr; }

std::shared_ptr<services::Character> NpcOrderPersons::get_npc_from_npc_order_persons(
    std::string_view type) {
  auto it = npc_list_.find(type);
  if (it == npc_list_.end() || !it->second.npc) return nullptr;
  auto object = it->second.npc->object();
  // Without a live object the hand-over is refused and the character stays registered.
  if (!object) return nullptr;
  object->hide_bubble();
  std::shared_ptr<services::Character> npc = std::move(it->second.npc);
  // Erasing also settles a walk out still under way: its end callback no longer finds the
  // character here and leaves it alone.
  npc_list_.erase(it);
  return npc;
}

std::shared_ptr<NpcOrderPersons> npc_order_persons(core::Layer& layer) {
  return script::object_as<NpcOrderPersons>(layer.request_module(kModule));
}

void register_npc_persons(core::Layer& layer, script::ModuleTable& table) {
  // The configs go to no one but the registry; their module only has to be
  // present.
  table.register_module("mora_npc_order_configs",
                        [](script::ModuleLoad&) { return script::Value(); });
  // The loader keeps a reference to `layer`, so the layer must still exist whenever the module is
  // loaded.
  table.register_module(kModule, [&layer](script::ModuleLoad&) {
    layer.request_module("mora_npc_order_configs");
    auto persons = layer.adopt(std::make_shared<NpcOrderPersons>(layer));
    return Value(script::ObjectRef(persons));
  });
}

}  // namespace moravale::quests
