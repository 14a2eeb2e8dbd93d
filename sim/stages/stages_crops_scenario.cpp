#include "sim/stages/stages_crops_scenario.h"

#include <string>
#include <vector>

#include "sim/json_fields.h"
#include "sim/stages/stages_crops_host.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

std::string num(double d) { return script::number_to_text(d); }

}  // namespace

// {"drag_tool_over": [4, 5], "tool": "sickle"}: the player drags the tool
// out of the open bubble over those plots, in order.
Step parse_drag_tool_over_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"drag_tool_over", "tool"});
  const json& list = j.at("drag_tool_over");
  const std::string p = f.path("drag_tool_over");
  if (!list.is_array() || list.empty()) fail(p + " must be a non-empty array of object ids");
  std::vector<double> ids;
  std::string line;
  for (std::size_t i = 0; i < list.size(); ++i) {
    ids.push_back(number(list[i], element(p, i)));
    line += (i ? "," : "") + num(ids.back());
  }
  if (!j.contains("tool")) fail(f.path("tool") + " is required");
  const std::string tool = string(j.at("tool"), f.path("tool"));
  if (tool.empty()) fail(f.path("tool") + " must not be empty");
  return Step{"drag_tool_over", "drag_tool_over " + tool + " " + line,
              [tool, ids](SimLayer& sim) { drag_tool_over_plots(sim, tool, ids); }};
}

// {"put_on_site": 2}: the player puts the material on the building site.
Step parse_put_on_site_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"put_on_site"});
  const double id = number(j.at("put_on_site"), f.path("put_on_site"));
  return Step{"put_on_site", "put_on_site " + num(id),
              [id](SimLayer& sim) { put_on_site(sim, id); }};
}

}  // namespace moravale::sim
