/*
 * Answers the layer's navigation questions from the configuration and plays the restore dialog's
 * part. Room, cluster and bubble page answers are plain look-ups with a fallback for what is not
 * listed. The restore dialog exists only as its stored callback: showing it stores one, closing it
 * takes it out and runs it.
 */
#include "sim/runtime/navigation.h"

#include <memory>
#include <utility>

#include "sim/npc_world.h"
#include "sim/services.h"
#include "sim/ui.h"

namespace moravale::sim {

bool SimTolvRoom::is_cluster_unlocked(double cluster_id) {
  auto it = config_.navigation.unlocked_clusters.find(room_id_);
  return it != config_.navigation.unlocked_clusters.end() && it->second.contains(cluster_id);
}

double SimTolvRoom::get_cluster_state(double cluster_id) {
  auto room = config_.territory.cluster_states.find(room_id_);
  if (room == config_.territory.cluster_states.end()) return 0;
  auto it = room->second.find(cluster_id);
  return it == room->second.end() ? 0 : it->second;
}

host::TolvRoom* SimGameNative::get_tolv_room(double room_id) {
  if (config_.navigation.rooms_without_record.contains(room_id)) return nullptr;
  // Rooms are made on first request and kept in rooms_, so asking twice for a room gives the same
  // object. The caller gets a pointer it does not own.
  auto& room = rooms_[room_id];
  if (!room) room = std::make_unique<SimTolvRoom>(config_, room_id);
  return room.get();
}

double SimGameNative::get_bubble_page_for_craft(const script::TableRef& /*factory*/,
                                                std::string_view resource_type) {
  // Without a bubble_pages section, or for a resource it does not list, the page is 0.
  if (!config_.navigation.bubble_pages) return 0;
  auto it = config_.navigation.bubble_pages->find(std::string(resource_type));
  return it != config_.navigation.bubble_pages->end() ? it->second : 0;
}

void SimDialogs::show_episodes_goal_dlg() { journal_.add("dialogs.show_episodes_goal_dlg"); }

bool SimTools::has_restore_dialog() { return world_.config().navigation.restore_dialog; }

void SimTools::show_restore_dialog(const script::TableRef& buildsite, script::Function callback) {
  world_.journal().add("tools.multi.show_restore_dialog " +
                       (buildsite ? buildsite->get("id").to_text() : std::string("nil")));
  // Showing the dialog again replaces the earlier callback, which then never runs.
  restore_dialog_callback = std::move(callback);
}

bool close_restore_dialog(SimTools& tools, SimUi& ui) {
  // The callback is taken out before it runs, so one that shows the dialog again stores a new
  // callback that this call does not wipe. An empty callback counts as no open dialog.
  script::Function callback = std::exchange(tools.restore_dialog_callback, script::Function());
  if (!callback) {
    ui.journal().add("tools.multi.restore_dialog -> none open");
    return false;
  }
  ui.journal().add("tools.multi.restore_dialog closed");
  ui.dispatch([callback] { callback(); });
  return true;
}

}  // namespace moravale::sim
