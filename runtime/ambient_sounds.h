// The ambient sounds `revaruvu_sounds` (module `revaruvu_sounds`, loaded at
// start-up and registered fourth on the listener hub): a general ambience
// heard in six areas of the farm and a waterfall heard at one spot, two host
// sound objects placed on the first tick. A sound that failed to start is
// tried again on every tick until it starts; after a field reset the next
// tick places new objects. Log lines begin with "[revaruvu_sounds] ".
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "core/listener.h"
#include "host/geometry.h"
#include "host/script/module_table.h"
#include "host/sound_object.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

// One area of a sound: two opposite corners in field coordinates and the
// third value the host's sound object takes with them.
struct SoundArea {
  host::Point first;
  host::Point second;
  double value;
};

inline constexpr std::array<SoundArea, 6> kAmbientAreas = {{
    {{0, 0}, {28, 28}, 20},
    {{21, 49}, {41, 74}, 20},
    {{30, 95}, {54, 126}, 20},
    {{72, 96}, {96, 133}, 20},
    {{92, 53}, {119, 80}, 20},
    {{117, 1}, {145, 29}, 20},
}};
inline constexpr std::array<SoundArea, 1> kWaterfallAreas = {{{{58, 76}, {60, 78}, 10}}};

class AmbientSounds final : public core::Listener {
 public:
  explicit AmbientSounds(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "revaruvu_sounds"; }
  core::Callbacks callbacks() const override {
    return {core::Callback::process, core::Callback::on_field_reset};
  }

  // Places the sounds when they are not placed; then starts again each sound
  // whose last start answered false. An answer that is neither true nor
  // false ends the retries.
  void process() override;
  // The next tick places new objects: the reset field holds no old ones.
  void on_field_reset() override { m_created_ = false; }

  bool created() const { return m_created_; }
  // The last answer of starting the sound of a kind ("ambient",
  // "waterfall"); nothing before the first start or for an unknown kind.
  std::optional<bool> is_played(std::string_view kind) const;

 private:
  struct Sound {
    std::string_view kind;
    std::string_view sound_name;
    std::weak_ptr<host::SoundObject> object;
    std::optional<bool> is_played;
  };
  void place();
  void place(Sound& sound, std::span<const SoundArea> areas);

  core::Layer& layer_;
  std::array<Sound, 2> sounds_{{{"ambient", "main_ambient", {}, std::nullopt},
                                {"waterfall", "Waterfall_long_loop", {}, std::nullopt}}};
  bool m_created_ = false;
};

void register_ambient_sounds(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
