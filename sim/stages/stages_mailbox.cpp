/*
 * Turns a scenario's `place_mailbox` step into an object on the simulated field, and a tap on that
 * object into a quest event followed by a dialog. The JSON is checked while parsing; the returned
 * Step then places or removes the object when it runs. Placing attaches a click callback that
 * holds the layer by reference, so the layer has to outlive the object. No handle is kept between
 * placing and removing: the object's name is the link.
 */
#include "sim/stages/stages_mailbox.h"

#include <memory>

#include "host/cclasses.h"
#include "host/dialog.h"
#include "host/framework.h"
#include "host/interactive_object.h"
#include "host/matrix4x4.h"
#include "host/windows.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

constexpr std::string_view kMailbox = "mailbox";
constexpr std::string_view kTapEvent = "tutorial:tap_on_mailbox";
constexpr std::string_view kNewspaperFile = "ui_mailbox_dlg.lua";

std::string num(double d) { return script::number_to_text(d); }

// The host's answer to a tap on the mailbox; runs inside the tap's host call.
void on_mailbox_tapped(SimLayer& sim) {
  host::Framework& fw = sim.host().framework();
  fw.fire_quest_event(kTapEvent, 1);
  const std::shared_ptr<host::Dialog> newspaper =
      sim.host().cclasses().create_scriptable_dialog(fw.windows().desktop(), kNewspaperFile);
  // The event has already fired here, so a dialog that cannot be created costs only the newspaper.
  if (!newspaper) {
    sim.journal().add("mailbox: the newspaper cannot be opened");
    return;
  }
  newspaper->do_modal();
}

}  // namespace

void place_mailbox(SimLayer& sim, const host::Point& at) {
  const std::shared_ptr<host::InteractiveObject> mailbox =
      sim.host().cclasses().new_interactive_object();
  if (!mailbox) return;
  mailbox->set_name(kMailbox);
  mailbox->set_transform(host::Matrix4x4::translate(at.x, at.y, 0));
  // The simulation outlives its field's objects and their taps.
  mailbox->set_click_callback(script::Function([&sim](script::Args) {
    on_mailbox_tapped(sim);
    return script::Value();
  }));
  sim.host().field_native().add_interactive_object(mailbox);
  sim.journal().add("mailbox placed at " + num(at.x) + "," + num(at.y));
}

void remove_mailbox(SimLayer& sim) {
  host::FieldNative& field = sim.host().field_native();
  // Found by name, so a repeated removal ends in the journal line below and changes nothing.
  const std::shared_ptr<host::FieldObject> mailbox = field.find_interactive_object(kMailbox);
  if (!mailbox) {
    sim.journal().add("mailbox: none on the field to remove");
    return;
  }
  field.remove_interactive_object(mailbox);
  sim.journal().add("mailbox removed");
}

Step parse_mailbox_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"place_mailbox"});
  const json& at = j.at("place_mailbox");
  // Null has to be handled before the array check, which would reject it.
  if (at.is_null()) return Step{"place_mailbox", "place_mailbox null", remove_mailbox};
  const std::string p = f.path("place_mailbox");
  if (!at.is_array() || at.size() != 2) fail(p + " must be [x, y] or null");
  const host::Point point{number(at[0], element(p, 0)), number(at[1], element(p, 1))};
  // The point is captured by value because the step runs after this function has returned.
  return Step{"place_mailbox", "place_mailbox " + num(point.x) + "," + num(point.y),
              [point](SimLayer& sim) { place_mailbox(sim, point); }};
}

}  // namespace moravale::sim
