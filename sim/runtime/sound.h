// The simulated sound service: it plays nothing and journals each sample.
#pragma once

#include <string_view>

#include "host/sound.h"
#include "sim/journal.h"

namespace moravale::sim {

class SimSound final : public host::Sound {
 public:
  explicit SimSound(Journal& journal) : journal_(journal) {}
  void play_sample(std::string_view name) override;

 private:
  Journal& journal_;
};

}  // namespace moravale::sim
