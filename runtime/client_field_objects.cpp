/*
 * Places objects on the field from the client side and takes them off again. `process` hands each
 * of two type names that has no entry yet to `create`, which asks the milestone controller or
 * reads the object info, and stores what comes back in `objects_`. The fake bridge is a side
 * effect of a `create` that returns nothing: it gets no entry, and only `fake_bridge_` records it.
 * `reset` clears both, so the next `process` starts over.
 */
#include "runtime/client_field_objects.h"

#include "core/layer.h"
#include "host/interactive_object.h"
#include "host/matrix4x4.h"

namespace moravale::runtime {
namespace {

constexpr std::string_view kRanchMilestone = "ranch_milestone";
constexpr std::string_view kDistrictBridge = "district_bridge";
constexpr host::Point kFakeBridgePosition{62, 30};

}  // namespace

// Room numbers are compared as exact doubles, and the list is read from index 1 up to its length.
// A missing info or a missing `available_rooms` list means unavailable, not available everywhere.
bool ClientFieldObjects::is_object_available_in_room(const script::TableRef& object_info) {
  if (!object_info) return false;
  const script::TableRef rooms = object_info->get_table("available_rooms");
  if (!rooms) return false;
  const double room = layer_.host().native().room_id();
  for (std::int64_t i = 1; i <= rooms->length(); ++i) {
    if (rooms->get(i).as_number() == room) return true;
  }
  return false;
}

void ClientFieldObjects::process() {
  if (!objects_) objects_.emplace();
  for (std::string_view type : {kRanchMilestone, kDistrictBridge}) {
    const std::string key(type);
    // The entry is what counts, not whether its weak pointer still leads to an object, so a type
    // is made once until `reset`.
    if (objects_->contains(key)) continue;
    if (std::optional<ClientObject> made = create(key)) objects_->insert_or_assign(key, *made);
  }
}

std::optional<ClientObject> ClientFieldObjects::create(const std::string& type) {
  host::Host& h = layer_.host();
  if (type == kRanchMilestone) {
    // Without a controller the milestone type falls through to the lookup below and ends as
    // nothing, because only the bridge type gets past the type check there.
    if (host::RanchMilestoneController* controller = h.ranch_milestone_controller()) {
      std::shared_ptr<host::FieldObject> milestone = controller->create_ranch_milestone();
      if (!milestone) return std::nullopt;
      return ClientObject{milestone};
    }
  }
  const script::TableRef info = h.framework().object_factory().get_object_info_by_type_name(type);
  if (!info) {
    // Later `process` calls come here again, as the bridge type still has no entry; the flag in
    // `place_fake_bridge` stops a second bridge.
    if (type == kDistrictBridge && h.native().room_id() == 0) place_fake_bridge();
    return std::nullopt;
  }
  if (type != kDistrictBridge || !is_object_available_in_room(info)) return std::nullopt;

  const std::optional<std::string> model = info->get_string("model_path");
  if (!model) {
    layer_.print("[tolv_client_objects] no model_path for " + type);
    return std::nullopt;
  }
  std::shared_ptr<host::InteractiveObject> object = h.cclasses().new_district_bridge_object(info);
  if (!object) {
    layer_.print("[tolv_client_objects] the host made no " + type);
    return std::nullopt;
  }
  object->set_name(type);
  object->add_model(type, *model);
  object->set_transform(host::Matrix4x4::translate(info->get_number("position_x").value_or(0),
                                                   info->get_number("position_y").value_or(0), 0));
  h.field_native().add_interactive_object(object);
  layer_.print("created object with type - " + type);
  return ClientObject{object};
}

void ClientFieldObjects::place_fake_bridge() {
  if (fake_bridge_) return;
  host::Host& h = layer_.host();
  std::shared_ptr<host::InteractiveObject> bridge = h.cclasses().new_interactive_object();
  if (!bridge) {
    layer_.print("[tolv_client_objects] the host made no fake bridge");
    return;
  }
  bridge->set_name("fake_bridge");
  bridge->add_model("main", "district_bridge_1");
  bridge->set_transform(
      host::Matrix4x4::translate(kFakeBridgePosition.x, kFakeBridgePosition.y, 0));
  // The callback holds a weak reference, so the bridge does not keep this object alive and a tap
  // after its end shows nothing. `weak_from_this` needs a shared owner, which the registration
  // below sets up with `make_shared`.
  std::weak_ptr<ClientFieldObjects> weak = weak_from_this();
  bridge->set_click_callback(script::Function([weak](script::Args) {
    if (auto self = weak.lock()) {
      host::Framework& fw = self->layer_.host().framework();
      const std::string text = fw.strings().load("*TolvComingSoon", "Coming soon");
      fw.show_tooltip(text, fw.scene_view().world_to_screen(kFakeBridgePosition, 0), std::nullopt);
    }
    return script::Value();
  }));
  if (std::shared_ptr<host::Model> main = bridge->get_model("main"))
    main->set_animation("building_1", false);
  h.field_native().add_interactive_object(bridge);
  fake_bridge_ = true;
}

void ClientFieldObjects::reset() {
  layer_.print("reset client_objects");
  if (!objects_) return;
  // The entries are moved out and the members cleared before the host is called, so the removals
  // run on a local map. The early return above can leave `fake_bridge_` alone: `process` creates
  // the map before a bridge can be placed.
  const std::map<std::string, ClientObject> objects = std::move(*objects_);
  objects_.reset();
  fake_bridge_ = false;
  for (const auto& [type, client] : objects) {
    if (std::shared_ptr<host::FieldObject> object = client.object.lock()) {
      layer_.host().field_native().remove_interactive_object(object);
    }
  }
}

void register_client_field_objects(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("tolv_client_objects", [&layer](script::ModuleLoad& load) {
    auto objects = layer.adopt(std::make_shared<ClientFieldObjects>(layer));
    load.env.set(
        "client_objects",
        script::Value(script::ObjectRef(std::static_pointer_cast<script::Object>(objects))));
    return script::Value();
  });
}

}  // namespace moravale::runtime
