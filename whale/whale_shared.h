// What the whale's modules share on one layer: the offer with its module
// state, and the vehicle once `whale_logic` has made it.
#pragma once

#include <memory>

#include "whale/locomotive_data.h"
#include "whale/whale_logic.h"

namespace moravale::whale {

struct WhaleShared {
  explicit WhaleShared(core::Layer& layer) : offer(layer) {}
  LocomotiveData offer;
  std::weak_ptr<Whale> vehicle;
};

}  // namespace moravale::whale
