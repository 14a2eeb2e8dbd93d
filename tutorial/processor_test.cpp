#include "tutorial/processor.h"

#include <gmock/gmock.h>

#include "core/layer.h"
#include "testing/sim_layer_test.h"

namespace moravale::tutorial {
namespace {

class ProcessorTest : public moravale::testing::SimLayerTest {
 protected:
  Processor& tutorial() {
    auto p = std::dynamic_pointer_cast<Processor>(layer().game().tutorial);
    EXPECT_TRUE(p);
    return *p;
  }
};

TEST_F(ProcessorTest, StartsIdle) {
  start();
  sim().tick();
  EXPECT_FALSE(tutorial().active());
}

}  // namespace
}  // namespace moravale::tutorial
