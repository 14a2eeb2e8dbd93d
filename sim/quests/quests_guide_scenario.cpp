/*
 * Turns the scenario's JSON for the carousel and the advisor into host settings and runnable
 * steps. Host sections are read straight into HostConfig through the binding tables. Steps are
 * parsed up front into a Step with a name, a journal text and a function that acts on the SimLayer
 * later, when the step runs. The input steps also set the time of the last touch, and a drag or
 * tap then goes through the UI's dispatch.
 */
#include "sim/quests/quests_guide_scenario.h"

#include <string>
#include <vector>

#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

void position_of(const json& v, const std::string& path, QuestsGuideConfig& out) {
  if (!v.is_array() || v.size() != 3) fail(path + " must be [x, y, z]");
  // The numbers are gathered apart and stored once all three are read, so a bad element does not
  // leave a half-changed position.
  std::vector<double> p;
  for (std::size_t i = 0; i < 3; ++i) p.push_back(number(v[i], element(path, i)));
  out.world_position = std::move(p);
}

// The width must be above zero, but the spacing may be zero, which puts the cells edge to edge.
constexpr Binding<QuestsGuideConfig> kCarouselKeys[] = {
    {"cell_width", above_zero<&QuestsGuideConfig::cell_width>},
    {"cell_spacing", not_negative<&QuestsGuideConfig::cell_spacing>},
};

constexpr Binding<QuestsGuideConfig> kAdvisorKeys[] = {
    {"animations", member<&QuestsGuideConfig::advisor_animations>},
    {"animation_ms", above_zero<&QuestsGuideConfig::animation_ms>},
    {"world_position", position_of},
};

void read_carousel(const json& v, const std::string& path, HostConfig& c) {
  read_object(v, path, kCarouselKeys, c.quests_guide);
}

// The section also gives the host the advisor's class.
void read_advisor(const json& v, const std::string& path, HostConfig& c) {
  read_object(v, path, kAdvisorKeys, c.quests_guide);
  // An empty section is enough to set this; the animations, their time and the position then keep
  // their defaults.
  c.quests_guide.advisor_class = true;
}

constexpr HostKey kHostKeys[] = {
    {"carousel", read_carousel},
    {"advisor", read_advisor},
};

Step parse_drag_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"drag_list", "dx", "rest"});
  const std::string tag = string(j.at("drag_list"), f.path("drag_list"));
  if (!f.find("dx")) fail(f.path("dx") + " is required");
  const double dx = number(j.at("dx"), f.path("dx"));
  // A drag ends at rest unless the scenario says otherwise. With `rest` false the list may stay
  // past its limits, and the step's text ends in "(held)".
  bool rest = true;
  f.get("rest", rest);
  return Step{"drag_list",
              "drag_list " + tag + " " + script::number_to_text(dx) + (rest ? "" : " (held)"),
              [tag, dx, rest](SimLayer& sim) {
                // Looked up when the step runs, as the widget need not exist at parse time. A
                // missing list is journaled and does not count as a touch.
                auto list = sim.host().sim_quests_guide().find_list(tag);
                if (!list) {
                  sim.journal().add("drag " + tag + " -> no such list");
                  return;
                }
                // Touch first, so that a delegate reading the last touch time from on_scroll gets
                // this drag's time.
                sim.host().sim_quests_guide().touch();
                sim.host().ui().dispatch([&] { list->drag(dx, rest); });
              }};
}

Step parse_touch_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"touch"});
  // The key itself makes the step; its value is only checked to be a boolean.
  boolean(j.at("touch"), f.path("touch"));
  return Step{"touch", "touch", [](SimLayer& sim) { sim.host().sim_quests_guide().touch(); }};
}

Step parse_tap_advisor_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_advisor"});
  boolean(j.at("tap_advisor"), f.path("tap_advisor"));
  return Step{"tap_advisor", "tap_advisor", [](SimLayer& sim) {
                auto advisor = sim.host().sim_quests_guide().advisor();
                if (!advisor) {
                  sim.journal().add("tap_advisor -> no advisor");
                  return;
                }
                sim.host().sim_quests_guide().touch();
                // An advisor without a click callback still gets the tap's journal line, and
                // click()'s false result is not used here.
                sim.host().ui().dispatch([&] { advisor->click(); });
              }};
}

// Each key stands in three places that must agree: this table, the parser's list of allowed fields
// and the name of the Step it returns.
constexpr StepKind kSteps[] = {
    {"drag_list", parse_drag_step},
    {"touch", parse_touch_step},
    {"tap_advisor", parse_tap_advisor_step},
};

}  // namespace

ScenarioKinds quests_guide_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
