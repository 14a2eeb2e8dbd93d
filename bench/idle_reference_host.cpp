// The idle farm behind the reference interface of idle_reference.h. Kept
// out of layer_bench.cpp so that the compiler cannot see through the calls.
#include "idle_reference.h"

#include <array>

namespace moravale::bench::reference {
namespace {

// Answers the idle tick's questions from a single object: each service accessor returns the object
// itself as another of its bases, so one instance stands for the whole host. Only Host is a public
// base; the service bases are private and convert just inside the class. Answers are constants or
// fields that no method changes, so calls allocate nothing and repeat identically.
class IdleHost final : public Host,
                       Framework,
                       Networks,
                       NpcFramework,
                       GameNative,
                       NpcOrders,
                       TutorialFramework,
                       QuestsProcessor,
                       FieldNative,
                       BoatmanHost {
 public:
  Framework& framework() override { return *this; }
  GameNative& native() override { return *this; }
  TutorialFramework& tutorial_framework() override { return *this; }
  QuestsProcessor& quests_processor() override { return *this; }
  FieldNative& field_native() override { return *this; }
  BoatmanHost& boatman() override { return *this; }

  Networks* networks() override { return this; }
  NpcFramework& npc_framework() override { return *this; }
  // Equals the starting current_network of RefVisitors and RefBoatman, so neither sees a network
  // change.
  int current_network() override { return 1; }
  bool is_user_xml() override { return true; }

  double room_id() override { return 0; }
  std::string_view user_id() override { return user_id_; }
  std::string_view owner_id() override { return owner_id_; }
  double level() override { return 1; }
  NpcOrders& npc_orders() override { return *this; }

  EventManager* get_tolv_event_manager() override { return nullptr; }
  bool farm_rename_complete() override { return true; }
  std::span<const std::string_view> get_npc() override { return {}; }
  bool allow_start_new_npc() override { return false; }

  bool is_intro_movie_playing() override { return false; }
  std::uint64_t revision() override { return quests_revision_; }
  std::optional<Quest> get_quest(double) override { return std::nullopt; }
  std::uint64_t objects_revision() override { return objects_revision_; }

  // Null leaves RefBoatman's object empty, so it asks again on every fifth call.
  std::shared_ptr<BoatmanObject> new_boatman_object(std::string_view, std::string_view) override {
    return nullptr;
  }
  BoatmanRecord* tolv_boatman() override { return nullptr; }
  BoatmanInfo* boatman_info() override { return nullptr; }

 private:
  std::string_view user_id_ = "1001";
  // Equal to user_id_, which takes RefVisitors and RefAdvisor past their home checks.
  std::string_view owner_id_ = "1001";
  // Both revisions match RefTutorial's starting values of 1; another field revision would add a
  // selection on each call, since process never stores it.
  std::uint64_t quests_revision_ = 1;
  std::uint64_t objects_revision_ = 1;
};

}  // namespace

std::unique_ptr<Host> make_idle_host() { return std::make_unique<IdleHost>(); }

}  // namespace moravale::bench::reference
