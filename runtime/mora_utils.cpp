/*
 * Chains a dialog's end to a camera move and a tap, and wraps that operation as a script function
 * in a table.
 */
#include "runtime/mora_utils.h"

#include "core/layer.h"
#include "host/script/table.h"

namespace moravale::runtime {

void MoraUtils::move_camera_to_interactive_and_click(
    const std::shared_ptr<host::Dialog>& dialog, const std::shared_ptr<host::FieldObject>& object) {
  // There is no return here: the empty target makes focus_and_tap do nothing, and the dialog still
  // closes.
  if (!object) layer_.print("[mora_utils] move_camera_to_interactive_and_click: no object");
  core::Layer& layer = layer_;
  // Held weakly, so a waiting callback does not keep a destroyed object alive.
  std::weak_ptr<host::FieldObject> target = object;
  // Runs after the dialog has gone, so that the object's own action opens
  // on a free screen.
  auto focus_and_tap = [&layer, target] {
    auto o = target.lock();
    if (!o) return;
    layer.host().framework().scene_view().focus_on_interactive_object(o);
    layer.host().field_native().tap_interactive_object(o);
  };
  if (!dialog) {
    focus_and_tap();
    return;
  }
  // The callback is set before the destruction is asked for, so it is in place however soon the
  // dialog goes.
  dialog->destroy_callback(script::Function([focus_and_tap](script::Args) {
    focus_and_tap();
    return script::Value();
  }));
  dialog->delay_destroy_dialog();
}

void register_mora_utils(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("mora_utils", [&layer](script::ModuleLoad& load) {
    auto utils = std::make_shared<MoraUtils>(layer);
    auto t = script::Table::make();
    // The function holds `utils`, which therefore lives as long as the function does.
    t->set("move_camera_to_interactive_and_click",
           script::Value(script::Function([utils](script::Args args) {
             utils->move_camera_to_interactive_and_click(
                 script::object_as<host::Dialog>(script::arg(args, 0)),
                 script::object_as<host::FieldObject>(script::arg(args, 1)));
             return script::Value();
           })));
    load.env.set("mora_utils", script::Value(t));
    return script::Value();
  });
}

}  // namespace moravale::runtime
