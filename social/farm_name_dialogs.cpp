/*
 * Asks the player to name the farm and sends the chosen name as a command. RenamePrompt::accept
 * creates the name dialog and hands it the prompt's own fire_quest_event as close callback, so the
 * quest event waits for the name dialog; in other cases the prompt fires it when it ends.
 * FarmNameDialog proposes a name, checks each text change against the field's limit, and on OK
 * cleans, filters and schedules the name. The command's callbacks hold only the host, because the
 * answer can come after the dialog has closed. Flags in both classes make repeated presses and
 * repeated endings harmless.
 */
#include "social/farm_name_dialogs.h"

#include <array>
#include <string>

#include "core/game.h"
#include "core/layer.h"
#include "host/script/error.h"
#include "social/profile_dialog.h"

namespace moravale::social {
namespace {

using script::Args;
using script::Function;
using script::Value;

constexpr std::string_view kPrompt = "ui_ask_farm_rename_dlg";
constexpr std::string_view kNameDialog = "ui_name_your_farm";
// The name accept() creates the dialog by; the module itself is registered under kNameDialog.
constexpr std::string_view kNameDialogFile = "ui_name_your_farm.lua";
constexpr std::string_view kRenameCommand = "tolv_set_farm_name_command";
constexpr std::string_view kRenameEvent = "tutorial:rename";

class RenamePrompt final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    bind("on_init_dialog", &RenamePrompt::on_init_dialog);
    bind("on_btn1_action", &RenamePrompt::accept);
    bind("on_btn2_action", &RenamePrompt::close);
    bind("end_dialog", &RenamePrompt::end_dialog);
    bind("fire_quest_event", &RenamePrompt::fire_quest_event);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->set("theme_flags", Value(2));
    d->load_content("ui_ask_farm_rename");
    // The character is optional: without a game, or without a function to build the widget, the
    // prompt opens with its text alone.
    if (layer().has_game() && layer().game().create_npc_widget) {
      static const std::array<std::string, 3> kTags = {"tail", "tail_shadow", "bg"};
      layer().game().create_npc_widget("garrow_1", d, kTags);
    }
  }

  void accept() {
    if (answered_) return;
    // Set first, so a second press cannot create a second name dialog.
    answered_ = true;
    auto desktop = host().framework().windows().desktop();
    auto name_dialog = host().cclasses().create_scriptable_dialog(desktop, kNameDialogFile);
    if (name_dialog) {
      // Hands the duty to fire the event over to the name dialog. It must be set before close(),
      // because end_dialog reads it. If the dialog could not be created it stays false and the
      // prompt fires the event itself.
      named_ = true;
      script::Env& env = name_dialog->scripting_object();
      // The farm name dialog ends after this prompt; the function keeps
      // what it needs alive.
      env.set("close_callback", Value(env_function("fire_quest_event")));
      // Replaces the default of true from FarmNameDialog::install. Both values are set before
      // do_modal, so they are in place when the player first acts.
      env.set("allow_close_empty", Value(false));
      name_dialog->do_modal();
    }
    close();
  }

  void end_dialog() {
    if (ended_) return;
    ended_ = true;
    // The event goes out before the opener's callback, so the opener finds it already fired.
    if (!named_) call("fire_quest_event");
    if (Function callback = param_function("close_callback")) callback();
  }

  void fire_quest_event() { host().framework().fire_quest_event(kRenameEvent, 1); }

  Function env_function(std::string_view name) { return env().get(name).as_function(); }

  bool answered_ = false;
  bool named_ = false;
  bool ended_ = false;
};

// Blanks and tabs the cleaning removes from the front.
bool leading_blank(char c) { return c == ' ' || c == '\t'; }

class FarmNameDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    // The default for openers that do not say otherwise: OK on an empty field closes the dialog
    // without a rename.
    env().set("allow_close_empty", Value(true));
    bind("on_init_dialog", &FarmNameDialog::on_init_dialog);
    bind("on_post_init_dialog", &FarmNameDialog::on_post_init_dialog);
    bind("on_btn_ok_action", &FarmNameDialog::on_btn_ok_action);
    bind("on_btn_cancel_action", &FarmNameDialog::close);
    bind("on_close_button_action", &FarmNameDialog::close);
    bind("end_dialog", &FarmNameDialog::end_dialog);
    bind("on_farm_text_change", &FarmNameDialog::on_farm_text_change);
    bind("do_rename_farm", &FarmNameDialog::do_rename_farm);
  }

 private:
  // Takes the first name that is not empty: the farm's present name, the user name, then the
  // host's default if it has one. With none of them the field starts empty.
  std::string proposed_name() {
    host::GameNative& native = host().native();
    std::string name = native.player_farm_name();
    if (name.empty()) name = profile().user_name();
    if (name.empty() && profile().has_default_farm_name()) name = native.default_farm_name();
    return name;
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    const std::string name = proposed_name();
    d->load_content(kNameDialog);
    d->set("close_button_action", Value(weak_action(&FarmNameDialog::close)));
    d->set("tag", Value(kNameDialog));
    d->set("center_dialog", Value(false));
    const host::Rect screen = desktop_rect();
    const host::Rect own = d->rect().value_or(host::Rect{});
    // Centred across the screen, with all the free height as y. On a 1024 x 768 desktop a dialog
    // of 800 x 600 gets x = 224 / 2 = 112 and y = 168.
    keyboard_rect_ = {(screen.w - own.w) / 2, screen.h - own.h, own.w, own.h};
    resting_rect_ = keyboard_rect_;
    // Half the free height centres the dialog vertically: 168 becomes 84.
    resting_rect_.y /= 2;
    // The dialog starts in the keyboard position, since the field is given the focus below.
    d->set_rect(keyboard_rect_);

    WidgetRef field = find("edit_name");
    field_ = field;
    if (!field) {
      layer().print({"[", kNameDialog, "] not found edit_name"});
    } else {
      field->set("caption", Value(name));
      field->set("text_change_callback", Value(call_later("on_farm_text_change")));
      field->set("keyboard_show_action", Value(weak_action<FarmNameDialog>([](auto& self) {
                   if (auto dlg = self.dialog()) dlg->set_rect(self.keyboard_rect_);
                 })));
      field->set("keyboard_hide_action", Value(weak_action<FarmNameDialog>([](auto& self) {
                   auto dlg = self.dialog();
                   // need_center_ turns false in end_dialog, so a keyboard that hides while the
                   // dialog is ending does not move it.
                   if (dlg && self.need_center_) dlg->set_rect(self.resting_rect_);
                 })));
      host().framework().windows().set_focused(field);
    }
    caption_if("Title_label", text("*MoraNameYourFarmText", "Choose a name for your camp:"));
    caption_if("btn_cancel_text", text("*MoraCancel", "Cancel"));
    caption_if("btn_save_text", text("*MoraWhalehelpCompleteSlotAlreadyFilledButton", "OK"));
  }

  void on_post_init_dialog() {
    shorten_frame_cover({.phone = 24, .tablet = 60, .phone_6 = 24},
                        "theme_frame_cover_background not found!");
  }

  // Reads the caption, which is the accepted text; a field that has gone counts as empty.
  std::string field_text() const {
    WidgetRef field = field_.lock();
    return field ? field->get("caption").as_string().value_or("") : std::string();
  }

  // Called with the field and the new text while the caption still holds the old one. Text over
  // the limit is undone by writing that caption back to "text". The limit counts bytes, so with a
  // limit of 10 the text "Ünïcödé1", 8 letters in 12 bytes, is refused, while exactly 10 bytes
  // pass. A field without max_length has no limit.
  Value on_farm_text_change(Args args) {
    auto d = dialog();
    if (!d || !d->is_attached()) {
      layer().print("Warning! Invalid ui_name_your_farm dialog");
      return Value();
    }
    auto field = script::object_as<host::Widget>(script::arg(args, 0));
    const std::optional<std::string> typed = script::arg(args, 1).as_string();
    if (!field || !typed) return Value();
    const std::optional<double> max_length = field->get("max_length").as_number();
    if (max_length && static_cast<double>(typed->size()) > *max_length) {
      layer().print("[ui_name_your_farm::on_text_change] text to long");
      field->set("text", field->get("caption"));
    }
    return Value();
  }

  void on_btn_ok_action() {
    // The check is made before the cleaning, so two blanks pass it; do_rename_farm then finds
    // nothing left and sends no command, and the dialog closes.
    if (!param_flag("allow_close_empty") && field_text().empty()) {
      layer().print("skip empty name");
      return;
    }
    call("do_rename_farm");
    close();
  }

  void do_rename_farm() {
    if (rename_scheduled_) {
      layer().print("skip already scheduled");
      return;
    }
    // Set before the checks below, so the dialog gets one attempt even if that attempt ends
    // without a command.
    rename_scheduled_ = true;
    WidgetRef field = field_.lock();
    if (!field) return;
    std::string name = field_text();
    // Only the front is trimmed: "\tGreen " becomes "Green " and keeps its trailing blank.
    while (!name.empty() && leading_blank(name.front())) {
      name.erase(0, 1);
      field->set("caption", Value(name));
    }
    if (name.find('\n') != std::string::npos) {
      // Removes newlines anywhere in the name, so "Gr\neen" becomes "Green".
      std::erase(name, '\n');
      field->set("caption", Value(name));
    }
    // Read back from the field, so the name sent is the one the field holds after cleaning.
    name = field_text();
    if (name.empty()) return;
    rename_farm(name);
  }

  void rename_farm(std::string name) {
    core::Layer& l = layer();
    host::Host& h = l.host();
    // The filter sees the cleaned name, and its result goes into the command without being written
    // back to the field.
    if (h.profile_services().has_censure_filter()) name = h.profile_services().censure(name);
    const Value arg(name);
    std::shared_ptr<host::Command> command =
        h.cclasses().new_command(kRenameCommand, Args(&arg, 1));
    if (!command)
      throw script::ScriptError("not found command class " + std::string(kRenameCommand));
    // The answer arrives after the dialog has gone: neither callback
    // touches it.
    command->append_complete_callback(Function([&h](Args) {
      h.profile_services().clear_platform_string();
      return Value();
    }));
    command->append_error_callback(Function([&h](Args) {
      auto box = script::Table::make();
      box->set("dlg_title", Value("Error"));
      box->set("dlg_text", Value("Rename farm failed"));
      box->set("button_text", Value("Ok"));
      box->set("on_ok_callback", Value(Function([](Args) { return Value(); })));
      h.framework().dialogs().show_message_box(box);
      return Value();
    }));
    // Scheduled last, so both callbacks are attached before the command can finish.
    h.framework().cmd_processor().schedule(command, 0);
  }

  // The opener's callback runs while the field is still referenced. The reference is dropped
  // afterwards, and from then on field_text() gives an empty string.
  void end_dialog() {
    if (ended_) return;
    ended_ = true;
    need_center_ = false;
    if (Function callback = param_function("close_callback")) callback();
    if (WidgetRef field = field_.lock()) profile().reset_object_pointer(field);
    field_.reset();
  }

  std::weak_ptr<host::Widget> field_;
  host::Rect keyboard_rect_;
  host::Rect resting_rect_;
  bool need_center_ = true;
  bool rename_scheduled_ = false;
  bool ended_ = false;
};

}  // namespace

void register_farm_name_dialogs(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<RenamePrompt>(table, layer, kPrompt);
  ui::register_dialog_module<FarmNameDialog>(table, layer, kNameDialog);
}

}  // namespace moravale::social
