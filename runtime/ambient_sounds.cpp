/*
 * Places two host sound objects and keeps trying the ones whose start answered false. Control
 * enters through process(), which places first if needed and then runs the retry loop within the
 * same tick. The stored answer decides whether a sound is retried, and the weak object pointer
 * lets a sound whose object is gone be skipped.
 */
#include "runtime/ambient_sounds.h"

#include <string>

#include "core/layer.h"

namespace moravale::runtime {

std::optional<bool> AmbientSounds::is_played(std::string_view kind) const {
  for (const Sound& s : sounds_) {
    if (s.kind == kind) return s.is_played;
  }
  return std::nullopt;
}

void AmbientSounds::process() {
  if (!m_created_) place();
  for (Sound& s : sounds_) {
    // An empty optional compares unequal to false, so a sound without an answer is skipped just
    // like a playing one.
    if (s.is_played != false) continue;
    std::shared_ptr<host::SoundObject> object = s.object.lock();
    if (!object) continue;
    s.is_played = object->set_audio(s.sound_name);
  }
}

void AmbientSounds::place() {
  layer_.print("[revaruvu_sounds] create_ambient");
  place(sounds_[0], kAmbientAreas);
  layer_.print("[revaruvu_sounds] create_waterfall");
  place(sounds_[1], kWaterfallAreas);
  layer_.print("[revaruvu_sounds] sounds created");
  // Set even when no object could be made, so a failed creation is not repeated on the next tick.
  m_created_ = true;
}

void AmbientSounds::place(Sound& sound, std::span<const SoundArea> areas) {
  sound.object.reset();
  sound.is_played.reset();
  std::shared_ptr<host::SoundObject> object = layer_.host().cclasses().new_sound_object();
  if (!object) {
    layer_.print("[revaruvu_sounds] no sound object for " + std::string(sound.kind));
    return;
  }
  for (const SoundArea& area : areas) object->add_bound(area.first, area.second, area.value);
  layer_.host().field_native().add_interactive_object(object);
  sound.is_played = object->set_audio(sound.sound_name);
  sound.object = object;
}

void register_ambient_sounds(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("revaruvu_sounds", [&layer](script::ModuleLoad& load) {
    auto sounds = layer.adopt(std::make_shared<AmbientSounds>(layer));
    load.env.set("revaruvu_sounds", script::Value(script::ObjectRef(sounds)));
    return script::Value();
  });
}

}  // namespace moravale::runtime
