/*
 * Writes a journal line for each sample asked for.
 */
#include "sim/runtime/sound.h"

#include <string>

namespace moravale::sim {

void SimSound::play_sample(std::string_view name) {
  journal_.add("sound.play_sample " + std::string(name));
}

}  // namespace moravale::sim
