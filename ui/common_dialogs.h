// The common dialogs that the order dialogs share: the yes/no question
// "ui_yes_no_dlg" and the missing-resources offer "ui_not_enough_resources".
// An opener creates one on the desktop (`create_scriptable_dialog`), writes
// the parameters below into its `scripting_object`, usually sets `tag`
// ("ui_yes_no_dlg", "buy_for_gold") and calls `do_modal`. The dialogs only
// show and call back; the opener decides what the buttons do.
//
// "ui_yes_no_dlg" (layout "ui_yes_no_dlg", cells "ui_yes_no_dlg_cell"):
//   dlg_text                the question: in "text" above the strip, else in
//                           "text_without_spinboard"
//   btn1_text, btn2_text    the labels "btn_yes_text" and "btn_no_text"
//   btn1_callback           runs after yes, once the dialog has been destroyed
//   btn2_callback           the same for no
//   close_button_callback   runs at once when the frame's close button closes
//                           the dialog; the item pop-up is hidden
//   items_list_image        a non-empty list adds the strip "spinboard", one
//                           picture per entry, centred in "content_widget"
//   list_images_and_name    {image, object type name} per picture: pressing
//                           picture i shows the pop-up of pair i
//   The buttons run the environment's `on_btn_yes_action` and
//   `on_btn_no_action`, so an opener may replace them. Only the first of yes,
//   no and close acts; every later press does nothing.
//
// "ui_not_enough_resources" (layout "ui_not_enough_resources", cells
// "ui_not_enough_resources_cell"):
//   list_images_and_name    {image, object type name} per missing item, shown
//                           in the slots "resource_1".."resource_N" of the
//                           place "resources_N" (no place: no item is shown)
//   items_list_text         entry i is the count shown on item i
//   btn1_with_bucks         true: the buy button "btn" runs btn1_callback and
//                           shows btn1_big_text; false or absent: btn2_*
//   btn1_callback, btn2_callback, btn1_big_text, btn2_big_text
//   close_button_callback   runs at once when the frame's close button closes
//                           the dialog; the item pop-up is hidden
//   The buy callback runs while the dialog still exists, then the dialog is
//   destroyed. Only the first of buy and close acts.
//
// Both log "not found object info " + the type name for an item the host
// has no object info of; that item gets no pop-up.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

// Registers "ui_yes_no_dlg" and "ui_not_enough_resources".
void register_common_dialogs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
