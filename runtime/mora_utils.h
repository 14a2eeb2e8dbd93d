// The camera helper `mora_utils`, module "mora_utils": the table of camera
// operations that dialogs call by name. Loading the module writes the table
// `mora_utils` into the loading environment; a dialog finds it through its
// own environment and tells a missing operation from a present one.
//
// `move_camera_to_interactive_and_click` (dialog, object): closes the
// dialog and, once it has gone (at once without a dialog), brings the
// camera to the interactive field object and taps it as the player would,
// so that the object's own action opens.
#pragma once

#include <memory>

#include "host/dialog.h"
#include "host/field_native.h"
#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

class MoraUtils {
 public:
  explicit MoraUtils(core::Layer& layer) : layer_(layer) {}

  // Without an object only the dialog closes, logged "[mora_utils]
  // move_camera_to_interactive_and_click: no object". An object the host
  // has destroyed by the time the dialog has gone is left alone.
  void move_camera_to_interactive_and_click(const std::shared_ptr<host::Dialog>& dialog,
                                            const std::shared_ptr<host::FieldObject>& object);

 private:
  core::Layer& layer_;
};

// Registers the module "mora_utils".
void register_mora_utils(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
