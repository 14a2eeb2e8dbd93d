/*
 * Decides when an announcement dialog may join the host's message queue. At load create() asks the
 * host for a checker and keeps it weakly; the host then calls invoke(), which goes through a chain
 * of early returns before it builds the dialog. The end of the dialog writes the preference that
 * later calls read, and that stops further announcements.
 */
#include "runtime/announce_trees_checker.h"

#include "core/layer.h"

namespace moravale::runtime {
namespace {

constexpr std::string_view kSection = "announce_trees";
constexpr std::string_view kKey = "announced";

}  // namespace

void AnnounceTreesChecker::create() {
  std::shared_ptr<host::ScriptableChecker> checker =
      layer_.host().cclasses().create_checker("announce_trees_checker", shared_from_this());
  if (!checker) {
    layer_.print("[announce_trees_checker] the host made no checker");
    return;
  }
  checker_ = checker;
}

void AnnounceTreesChecker::invoke(std::uint32_t mask, const script::Value&) {
  std::shared_ptr<host::ScriptableChecker> checker = checker_.lock();
  if (!checker) return;
  if (!checker->check_bit(mask, host::kel::kel_checkers_show_flag::kel_initial_xml_complete))
    return;

  host::Framework& fw = layer_.host().framework();
  host::Preferences& prefs = fw.preferences();
  // Written before the read below, so an installed game leaves at the next line during this same
  // call.
  if (layer_.host().native().get_installed()) prefs.set_int(kSection, kKey, 1);
  if (prefs.get_int(kSection, kKey, 0) == 1) return;
  if (fw.is_tutorial_mode() || fw.message_queue().has_messages() ||
      fw.windows().get_active_modal_dialog() != nullptr) {
    return;
  }

  layer_.print("[announce_trees_checker:invoke] requires passed");
  // The preference stays unset until the dialog ends, so this test is what prevents a second
  // dialog while the first still waits.
  if (checker->message_queue_contains_message()) return;
  std::shared_ptr<host::Dialog> dialog = layer_.host().cclasses().create_scriptable_dialog(
      fw.windows().desktop(), "ui_announce_trees.lua");
  if (!dialog) return;
  // The dialog keeps the function, so a weak pointer avoids extending the checker's life; if the
  // checker is gone, ending the dialog stores nothing.
  std::weak_ptr<AnnounceTreesChecker> weak = weak_from_this();
  dialog->scripting_object().set("end_dialog", script::Value(script::Function([weak](script::Args) {
                                   if (auto self = weak.lock())
                                     self->layer_.host().framework().preferences().set_int(kSection,
                                                                                           kKey, 1);
                                   return script::Value();
                                 })));
  checker->add_dialog_to_message_queue(dialog);
}

void register_announce_trees_checker(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("announce_trees_checker", [&layer](script::ModuleLoad& load) {
    auto checker = layer.adopt(std::make_shared<AnnounceTreesChecker>(layer));
    load.env.set(
        "announce_trees_checker",
        script::Value(script::ObjectRef(std::static_pointer_cast<script::Object>(checker))));
    checker->create();
    return script::Value();
  });
}

}  // namespace moravale::runtime
