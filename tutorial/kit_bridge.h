// The processor's view of the guidance kit, made over the kit the layer has.
#pragma once

#include <memory>

#include "tutorial/kit_port.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

std::unique_ptr<KitPort> make_kit_port(core::Layer& layer);

}  // namespace moravale::tutorial
