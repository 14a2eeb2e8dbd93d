// The simulated host: every host service in memory, set up from a SimConfig,
// with a journal of every call, a clock in ticks and seconds, and a seeded
// random source. It is a working host, not a mock: state is real and can be
// inspected.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/host.h"
#include "sim/camera.h"
#include "sim/commands.h"
#include "sim/journal.h"
#include "sim/npc_world.h"
#include "sim/random.h"
#include "sim/scripting.h"
#include "sim/sim_config.h"
#include "sim/ui.h"
#include "sim/world.h"

namespace moravale::sim {

// Host time: ticks and milliseconds since start.
class SimClock {
 public:
  explicit SimClock(int tick_ms) : tick_ms_(tick_ms) {}
  void advance() {
    ++tick_;
    now_ms_ += tick_ms_;
  }
  std::int64_t tick() const { return tick_; }
  std::int64_t now_ms() const { return now_ms_; }
  double now_seconds() const { return static_cast<double>(now_ms_) / 1000.0; }
  int tick_ms() const { return tick_ms_; }

 private:
  int tick_ms_;
  std::int64_t tick_ = 0;
  std::int64_t now_ms_ = 0;
};

class SimHost final : public host::Host {
 public:
  explicit SimHost(SimConfig config = {});
  ~SimHost() override;
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  host::Framework& framework() override;
  host::GameNative& native() override;
  host::CClasses& cclasses() override { return cclasses_; }
  const host::Device& device() override;
  const host::Platform& platform() override;
  const host::Application& application() override;
  host::VideoSettings& video_settings() override;
  host::ScriptingServer& scripting_server() override { return scripting_; }
  host::Json& json() override;
  host::Log& log() override;
  host::Random& random() override { return random_; }
  std::string remote_resources_version() override { return config_.host.remote_resources_version; }
  host::FieldNative& field_native() override { return npc_world_->field(); }
  host::FriendChest* friend_chest() override;
  host::CollectionShop* collection_shop() override;
  host::FileApi& file_api() override;
  std::optional<std::string> textures_version() override {
    return config_.host.runtime.textures_version;
  }
  host::RanchMilestoneController* ranch_milestone_controller() override;

  // One host tick before the game logic: the clock moves on, due command
  // answers arrive, and the script threads are resumed.
  void begin_tick();

  const SimConfig& config() const { return config_; }
  Journal& journal() { return journal_; }
  SimClock& clock() { return clock_; }
  SimBundle& bundle() { return bundle_; }
  SimCmdProcessor& commands() { return cmd_processor_; }
  SimUi& ui() { return ui_; }
  class SimDialogs& dialogs();
  // Mutable host answers (currency amounts, object infos, layouts...).
  HostConfig& host_config() { return config_.host; }
  SimScriptingServer& scripting() { return scripting_; }
  // Bundles registered with `add_external_bundle`, as "url file".
  const std::vector<std::string>& external_bundles() const;
  // What the model manager was told.
  const std::vector<std::string>& compression_variants() const;
  bool lowres_models() const;
  // The in-memory preferences, by section and key.
  Preferences& preferences() { return preferences_; }
  // The field, its characters and the visitor orders.
  SimNpcWorld& npc_world() { return *npc_world_; }
  // Preferences, bundle downloads, resources, checkers and the message
  // queue, the local commands' game state and the layer's field objects.
  SimWorld& world() { return *world_; }
  // The field camera and its paths.
  SimCamera& camera() { return *camera_; }

 private:
  struct Services;
  void fill_bundle(const script::ModuleTable& modules);

  SimConfig config_;
  Journal journal_;
  SimClock clock_;
  SimRandom random_;
  SimBundle bundle_;
  SimScriptingServer scripting_;
  SimUi ui_;
  SimCmdProcessor cmd_processor_;
  SimCClasses cclasses_;
  // The config's shared store, or a new one seeded by `preferences`.
  std::shared_ptr<Preferences> preference_store_;
  Preferences& preferences_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<SimNpcWorld> npc_world_;
  std::unique_ptr<SimWorld> world_;
  std::unique_ptr<SimCamera> camera_;
};

}  // namespace moravale::sim
