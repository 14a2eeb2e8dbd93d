/*
 * Gives the visitor controller its game-specific behaviour and registers the script modules that
 * build it. An offer comes from the suggestion manager; a click on a visitor who carries one opens
 * a modal dialog, and the dialog's two buttons come back through a delegate table to use the offer
 * or remove the order. The module loader must publish the controller before it loads the base
 * module, and it connects the suggestion manager last.
 */
#include "visitors/mora_npc_logic.h"

#include <iterator>

#include "core/layer.h"
#include "host/dialog.h"
#include "host/script/env.h"
#include "visitors/suggestion_manager.h"

namespace moravale::visitors {
namespace {

// A referral visitor without the friend's photo shows one of these.
constexpr std::string_view kDefaultAvatars[] = {"default_avatar", "default_avatar_1",
                                                "default_avatar_2"};

}  // namespace

std::string MoraNpcLogic::get_default_avatar() {
  const auto n = static_cast<std::int64_t>(std::size(kDefaultAvatars));
  // The pick runs from 1 to 3 and the array from 0, so a pick of 3 gives index 2,
  // "default_avatar_2".
  const std::int64_t pick = layer().host().random().random_int(1, n);
  return std::string(kDefaultAvatars[static_cast<std::size_t>(pick - 1)]);
}

bool MoraNpcLogic::is_collission() {
  const auto& wagon = layer().game().field.dodo_orders;
  // Without a wagon there is nothing to cross, and the answer is false.
  return wagon && !wagon->is_wagon_on_station();
}

std::optional<std::string> MoraNpcLogic::get_object_offer() {
  if (!suggestion_manager_) return std::nullopt;
  std::optional<std::string> offer = suggestion_manager_->get_suggestion();
  // The answer is passed on even when it is empty.
  suggestion_manager_->set_object_suggested(offer);
  return offer;
}

bool MoraNpcLogic::on_offer_npc_click(const std::string& type) {
  auto npc = active(type);
  if (!npc) {
    layer().print("[mora_npc_logic:on_offer_npc_click] npc_object not found");
    return false;
  }
  if (!npc->offer_object()) return false;
  show_suggestion_dialog(type);
  // True says that the visitor has an offer, not that a dialog was shown: the call above can
  // return early without one.
  return true;
}

void MoraNpcLogic::show_suggestion_dialog(const std::string& type) {
  auto npc = active(type);
  if (!npc) {
    layer().print("[mora_npc_logic:show_suggestion_dialog] npc_object not found");
    return;
  }
  const std::string offer = npc->offer_object().value_or("");
  // Stops before a dialog is made when the object factory does not know the offered type.
  if (!layer().host().framework().object_factory().get_object_info_by_type_name(offer)) {
    layer().print("[mora_npc_logic:show_suggestion_dialog] not found object info for " + offer);
    return;
  }
  auto dialog = create_dialog("ui_person_suggestion", "ui_person_suggestion");
  if (!dialog) return;
  layer().print("show npc suggestion dialog for " + type);
  auto data = script::Table::make();
  data->set("npc_type", script::Value(type));
  data->set("person_model", script::Value(npc->model()));
  data->set("person_animation", script::Value(configs().dialog_animation));
  data->set("product_type_name", script::Value(offer));
  // The delegate lives in the dialog's environment, so its callbacks hold the controller weakly
  // and do not keep it alive. They copy `type` and `offer`, because the references may be gone by
  // the time a button is pressed.
  std::weak_ptr<MoraNpcLogic> weak = std::static_pointer_cast<MoraNpcLogic>(shared_from_this());
  auto delegate = script::Table::make();
  delegate->set("on_btn1_action", script::Value(delegate_fn([weak, type, offer] {
                  auto self = weak.lock();
                  if (!self) return;
                  // Marked as used before the visitor is looked up, so this happens even if the
                  // visitor has left in the meantime.
                  if (self->suggestion_manager_)
                    self->suggestion_manager_->set_suggestion_used(offer);
                  // Looked up afresh, since the visitor may have gone or changed while the dialog
                  // was open.
                  auto n = self->active(type);
                  if (!n || !n->is_active()) return;
                  n->clear_offer_object();
                  // A bubble already on show is closed and opened again with the icon read after
                  // the offer was cleared. A hidden bubble stays hidden.
                  if (n->object() && n->object()->is_bubble_show()) {
                    n->object()->hide_bubble();
                    n->object()->show_bubble(n->icon());
                  }
                })));
  delegate->set("on_btn2_action", script::Value(delegate_fn([weak, type] {
                  if (auto self = weak.lock()) self->remove_current_order(type);
                })));
  script::Env& env = dialog->scripting_object();
  // Both globals have to be in the environment before `do_modal` runs the dialog.
  env.set("dlg_data", script::Value(data));
  env.set("delegate", script::Value(delegate));
  play_voice(*dialog, *npc);
  dialog->do_modal();
}

void register_npc_logic_modules(core::Layer& layer, script::ModuleTable& table) {
  // The base module adopts the object the game module made, so both names
  // reach one instance; loaded alone it makes a base controller.
  table.register_module("npc_logic", [&layer](script::ModuleLoad& load) {
    std::shared_ptr<NpcLogic> logic = script::object_as<NpcLogic>(load.env.get("npc_logic"));
    if (!logic) {
      logic = layer.adopt(std::make_shared<NpcLogic>(layer));
      load.env.set("npc_logic", script::Value(script::ObjectRef(logic)));
    }
    logic->load_base_modules(load.env);
    return script::Value();
  });
  table.register_module("mora_npc_logic", [&layer](script::ModuleLoad& load) {
    auto logic = layer.adopt(std::make_shared<MoraNpcLogic>(layer));
    // Set before the base script is loaded: that module looks for `npc_logic` and would otherwise
    // make a plain base controller of its own.
    load.env.set("npc_logic", script::Value(script::ObjectRef(logic)));
    layer.load_script("npc_logic.lua", load.env);
    layer.load_script("mora_npc_suggestion_manager.lua", load.env);
    // Read only after its script has run. If it yields no manager, `get_object_offer` simply has
    // no offers.
    logic->set_suggestion_manager(
        script::object_as<MoraNpcSuggestionManager>(load.env.get("mora_npc_suggestion_manager")));
    load.env.set("mora_npc_logic", script::Value(script::ObjectRef(logic)));
    return script::Value();
  });
}

}  // namespace moravale::visitors
