// The whale loading dialog `ui_platform_dlg`: the screen on which the
// player fills the whale's boxes. The host opens it when the whale waiting
// at its platform is tapped. On the own farm the player loads boxes from
// the barn (or buys the missing items for gold), asks friends or the own
// neighbourhood for help, applies help that friends gave and sends the
// whale off; on a friend's farm the player loads the boxes the friend asked
// help for, and the dialog closes itself when none is left.
//
// The mediator `platform_dialog` ties the components together: the box
// list, the offer panel, the reward panel, the send button and the
// notifier. It holds the lock, the slot whose load was started last, which
// never stops a load. Callbacks that arrive after the dialog has gone touch
// no widget; a direct load the server completes after that still reports
// its events, analytics, cargo update and reward flight.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host/script/module_table.h"
#include "host/script/value.h"
#include "host/widget.h"
#include "whale/locomotive_data.h"
#include "whale/platform_box.h"
#include "whale/platform_notifier.h"
#include "whale/platform_scope.h"
#include "whale/whale_shared.h"

namespace moravale::whale {

class PlatformOfferPanel;
class SendTrainButton;

// The dialog environment holds it as `dlg` while the dialog lives.
class PlatformDialog : public script::Object,
                       public PlatformBoxDialog,
                       public std::enable_shared_from_this<PlatformDialog> {
 public:
  explicit PlatformDialog(PlatformScope& scope);
  std::string_view class_name() const override { return "platform_dialog"; }
  ~PlatformDialog();
  PlatformDialog(const PlatformDialog&) = delete;
  PlatformDialog& operator=(const PlatformDialog&) = delete;

  // `create`: the reward display options, the layout, the notifier.
  static std::shared_ptr<PlatformDialog> create(PlatformScope& scope);
  // Makes the components and finds the hint labels.
  void init();
  // Every box from fresh records, the send button, the next available box.
  void update();
  void active_box_was_changed() override;
  void try_load_box(const std::string& slot_id);
  void request_help(const std::string& slot_id);
  void request_neighborhood_help(const std::string& slot_id);
  void active_box_apply_help() override;
  void apply_help(const BoxRecord& record) override;
  void auto_apply_help();
  void cant_close_box(const std::string& slot_id);
  void close_box(const std::string& slot_id);
  bool are_all_boxes_closed() const;
  bool are_all_boxes_help_closed() const;
  bool are_animations_done() const;
  // Ends the dialog with delay once no reward flies; else nothing.
  void close();
  void force_close();
  // The rewards of the box of the slot, for the reward display.
  script::TableRef get_rewards_by_slot(std::string_view slot_id) const;

  PlatformScope& scope() override { return scope_; }
  PlatformNotifier& notifier() { return notifier_; }
  PlatformBoxList* box_list() override { return box_list_.get(); }
  PlatformOfferPanel* offer_panel() { return offer_panel_.get(); }
  SendTrainButton* send_button() { return send_button_.get(); }
  std::weak_ptr<PlatformBoxDialog> weak_box_dialog() override { return weak_from_this(); }
  // True while the mediator's dialog exists.
  bool alive() const override { return scope_.dialog() != nullptr; }
  // True once the mediator has ended its dialog (`force_close`); the dialog
  // may still exist until the host destroys it.
  bool ended() const { return ended_; }

 private:
  PlatformScope& scope_;
  bool ended_ = false;
  PlatformNotifier notifier_;
  std::unique_ptr<PlatformOfferPanel> offer_panel_;
  std::unique_ptr<PlatformBoxList> box_list_;
  std::unique_ptr<SendTrainButton> send_button_;
  std::weak_ptr<host::Widget> send_whale_label_;
  std::weak_ptr<host::Widget> apply_help_and_send_whale_label_;
  std::optional<std::string> locked_slot_;
  // Direct own-farm loads whose command has not answered yet.
  std::set<std::string, std::less<>> direct_pending_;
  // Slots whose help has been applied from this dialog.
  std::set<std::string, std::less<>> help_applied_;
};

// Registers the dialog module "ui_platform_dlg" and the library modules of
// its prologue.
void register_platform_dialog(core::Layer& layer, script::ModuleTable& table,
                              std::shared_ptr<WhaleShared> shared);

// What a box whose load the server completed reports (`record` as it was
// shown while loading): the spent cargo; then, on the own farm, the slot and
// coin events and analytics, on a friend's farm the rating event, the main
// screen's refresh and the help's experience.
void report_spent_cargo(core::Layer& layer, const BoxRecord& record);
void report_loaded_slot(core::Layer& layer, LocomotiveData& offer, const BoxRecord& record,
                        bool own_farm);

}  // namespace moravale::whale
