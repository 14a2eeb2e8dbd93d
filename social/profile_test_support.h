// The fixture of the social and profile dialog tests: a started simulated
// layer whose layouts the test declares, and short ways to open a dialog,
// read a widget and filter the journal.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "sim/sim_host.h"
#include "testing/sim_layer_test.h"

namespace moravale::social::testing {

// "x,y,w,h", or "none".
std::string describe_rect(const std::optional<host::Rect>& r);

// A declared widget: tag, rect, properties and children.
sim::WidgetDecl widget(std::string tag, std::vector<double> rect = {},
                       std::map<std::string, script::Value> props = {},
                       std::vector<sim::WidgetDecl> children = {});

class ProfileTest : public moravale::testing::SimLayerTest {
 protected:
  void declare(const std::string& layout, std::vector<sim::WidgetDecl> widgets) {
    config.host.layouts[layout].widgets = std::move(widgets);
  }
  // Starts the layer and clears the journal.
  void begin() {
    start();
    journal().clear();
  }
  // Creates the dialog module on the desktop, writes `params`, shows it.
  std::shared_ptr<sim::SimDialog> open(
      const std::string& module,
      std::initializer_list<std::pair<const char*, script::Value>> params = {});
  script::Value prop(const std::string& tag, const std::string& property);
  std::string caption(const std::string& tag);
  bool visible(const std::string& tag);
  // A function that journals "callback <name>" each time it runs.
  script::Value recorder(const std::string& name);
  // The number of journal lines equal to `line`.
  std::size_t count(const std::string& line);
};

}  // namespace moravale::social::testing
