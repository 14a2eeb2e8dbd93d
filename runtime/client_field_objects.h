// The client field objects `client_objects` (module `tolv_client_objects`,
// loaded and driven by the host; not a listener): field objects that exist
// only on the device. Each `process` makes the ones still missing, in the
// order "ranch_milestone", "district_bridge": the ranch milestone through
// the host's milestone controller when there is one, the district bridge
// from its object info when it is available in the current room. On the
// farm (room 0) a game configuration without a bridge type gets a fake
// bridge instead, which answers taps with "Coming soon".
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/services/client_objects.h"
#include "host/field_native.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

// A client object: the host field object it placed.
struct ClientObject {
  std::weak_ptr<host::FieldObject> object;
};

class ClientFieldObjects final : public script::Object,
                                 public services::ClientObjects,
                                 public std::enable_shared_from_this<ClientFieldObjects> {
 public:
  explicit ClientFieldObjects(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "client_objects"; }

  // Makes every object type that has no entry yet; a type whose creation
  // gives nothing is tried again at the next call.
  void process() override;
  // Logs "reset client_objects"; when objects were made, takes them off the
  // field and forgets them and the fake bridge. The fake bridge object
  // itself stays where it is.
  void reset() override;
  void on_field_reset() override { reset(); }

  // Whether the object info is available in the room on screen.
  bool is_object_available_in_room(const script::TableRef& object_info);
  bool is_district_bridge_can_show(const script::TableRef& object_info) {
    return is_object_available_in_room(object_info);
  }

  // The client objects made so far, by type; nothing before the first
  // `process` and after a `reset`.
  const std::optional<std::map<std::string, ClientObject>>& objects() const { return objects_; }
  bool fake_bridge_placed() const { return fake_bridge_; }

 private:
  std::optional<ClientObject> create(const std::string& type);
  void place_fake_bridge();

  core::Layer& layer_;
  std::optional<std::map<std::string, ClientObject>> objects_;
  bool fake_bridge_ = false;
};

// Registers the module `tolv_client_objects`, which creates `client_objects`.
void register_client_field_objects(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
