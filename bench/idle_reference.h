// The host interface of the idle-tick reference in layer_bench: the host
// services and questions that the layer's tick listeners ask on an idle
// farm, in the shape of host/ (a service object, then its question), with
// the answers an engine can give without building anything: ids as views,
// the held orders as a span, a quest as a small record. The one
// implementation lives in idle_reference_host.cpp, another translation
// unit, so every question is a real virtual call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace moravale::bench::reference {

class Networks {
 public:
  virtual ~Networks() = default;
  virtual int current_network() = 0;
};

class NpcFramework {
 public:
  virtual ~NpcFramework() = default;
  virtual bool is_user_xml() = 0;
};

class Framework {
 public:
  virtual ~Framework() = default;
  // Null on a host without a social network service.
  virtual Networks* networks() = 0;
  virtual NpcFramework& npc_framework() = 0;
};

class EventManager {
 public:
  virtual ~EventManager() = default;
  virtual std::optional<std::string_view> get_event_name_to_order_resources_by_npc() = 0;
};

class NpcOrders {
 public:
  virtual ~NpcOrders() = default;
  // Null while no event runs.
  virtual EventManager* get_tolv_event_manager() = 0;
  virtual bool farm_rename_complete() = 0;
  // The visitor types that hold an order.
  virtual std::span<const std::string_view> get_npc() = 0;
  virtual bool allow_start_new_npc() = 0;
};

class GameNative {
 public:
  virtual ~GameNative() = default;
  virtual double room_id() = 0;
  virtual std::string_view user_id() = 0;
  virtual std::string_view owner_id() = 0;
  virtual double level() = 0;
  virtual NpcOrders& npc_orders() = 0;
};

class TutorialFramework {
 public:
  virtual ~TutorialFramework() = default;
  virtual bool is_intro_movie_playing() = 0;
};

struct Quest {
  bool active = false;
  bool completed = false;
  bool requires_met = false;
};

class QuestsProcessor {
 public:
  virtual ~QuestsProcessor() = default;
  // Grows by one whenever a quest changes.
  virtual std::uint64_t revision() = 0;
  virtual std::optional<Quest> get_quest(double id) = 0;
};

class FieldNative {
 public:
  virtual ~FieldNative() = default;
  // Grows by one whenever a field object is added or removed.
  virtual std::uint64_t objects_revision() = 0;
};

class BoatmanObject;

class BoatmanRecord {
 public:
  virtual ~BoatmanRecord() = default;
  virtual bool is_out() = 0;
};

class BoatmanInfo {
 public:
  virtual ~BoatmanInfo() = default;
  virtual std::optional<double> search_product_id() = 0;
};

class BoatmanHost {
 public:
  virtual ~BoatmanHost() = default;
  // Null on a host without the boatman's object class.
  virtual std::shared_ptr<BoatmanObject> new_boatman_object(std::string_view model,
                                                            std::string_view object_type) = 0;
  // Null while the player has no boatman record.
  virtual BoatmanRecord* tolv_boatman() = 0;
  virtual BoatmanInfo* boatman_info() = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual Framework& framework() = 0;
  virtual GameNative& native() = 0;
  virtual TutorialFramework& tutorial_framework() = 0;
  virtual QuestsProcessor& quests_processor() = 0;
  virtual FieldNative& field_native() = 0;
  virtual BoatmanHost& boatman() = 0;
};

// The idle farm of BM_IdleTick: the player at home on the farm of network
// 1, user data loaded, no event, the farm renamed, level 1, no held order,
// no intro movie, quests and field unchanged, the advisor's gate quest not
// open, no boatman class nor record.
std::unique_ptr<Host> make_idle_host();

}  // namespace moravale::bench::reference
