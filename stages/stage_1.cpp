/*
 * Plays the welcome stage: the guide arrives, a chest appears on the field, and the player's tap
 * sends a piece of map flying into a dialog, followed by the map room. WelcomeStage::process is
 * the stage's thread, while WelcomeRun holds the chest and the flight, which run on host
 * callbacks. The two meet in quest events, which process records before the chest exists and polls
 * once a tick, and in on_opened_, through which the run has the stage open its dialog. When the
 * guide, chest, image or a dialog cannot be had, the stage logs it and goes on.
 */
#include "stages/stage_1.h"

#include <memory>
#include <string>
#include <utility>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/cclasses.h"
#include "host/device.h"
#include "host/dialog.h"
#include "host/field_native.h"
#include "host/framework.h"
#include "host/host.h"
#include "host/interactive_object.h"
#include "host/json_ui_manager.h"
#include "host/matrix4x4.h"
#include "host/scene_view.h"
#include "host/script/scope_exit.h"
#include "host/scripting_server.h"
#include "host/widget.h"
#include "host/windows.h"
#include "stages/analytics.h"
#include "stages/camera.h"
#include "stages/idioms.h"
#include "stages/stage_module.h"
#include "tutorial/arrow.h"
#include "tutorial/kit.h"
#include "tutorial/stage_services.h"
#include "ui/animators.h"
#include "ui/fader.h"
#include "ui/ui_utils.h"

namespace moravale::stages {
namespace {

using script::Value;

constexpr std::string_view kLog = "[tolv_tutorial_stage_1] ";
constexpr std::string_view kFunnel = "tutorial_quest1001";
constexpr std::string_view kMeteorClicked = "tutorial:meteor_clicked";
constexpr std::string_view kMeteorOpened = "tutorial:meteor_opend";
constexpr std::string_view kPiecePickedUp = "tutorial:piece_of_map_picked_up";
constexpr std::string_view kArtifactsFlown = "tutorial:map_artifacts_have_flown";
constexpr std::string_view kShowGarrow = "tutorial:show_garrow";
constexpr std::string_view kPieceDialog = "piece_of_map_dlg";
constexpr std::string_view kMapRoom = "ui_map_room";

constexpr StageText kTexts[] = {
    {"*dialog_new",
     "Hello! I am Garrow, Garrow the Wanderer. Strange things are happening around here..."},
    {"*meteor_dialog1",
     "Look, meteorites are falling from the sky! Stay close and I will teach you to survive."},
    {"*meteor_dialog2", "Tap the meteorite!"},
    {"*meteor_dialog3", "Wow! It opened!"},
    {"*meteor_dialog4",
     "It is a piece of a map! The map shows the secret entrance to the land of Lumeria."},
};

void log(core::Layer& layer, std::string_view line) {
  layer.print(std::string(kLog) + std::string(line));
}

void fire(core::Layer& layer, std::string_view event) {
  layer.host().framework().fire_quest_event(event, 1);
}

// What the chest and its fly-out share with the stage thread. Callbacks the
// host keeps (the chest's tap, the animation events) hold it weakly, so that
// they do nothing once the run has ended; an untapped chest goes with it.
class WelcomeRun : public std::enable_shared_from_this<WelcomeRun> {
 public:
  explicit WelcomeRun(core::Layer& layer) : layer_(layer) {}
  WelcomeRun(const WelcomeRun&) = delete;
  WelcomeRun& operator=(const WelcomeRun&) = delete;
  ~WelcomeRun() {
    if (chest_ && !m_is_clicked) remove_chest();
    // Cleans up a flight cut short; the lock fails when the image is already gone.
    if (auto image = image_.lock()) image->destroy();
  }

  // Creates the chest on the field; false when the host cannot make it.
  bool create_chest() {
    host::Host& host = layer_.host();
    chest_ = host.cclasses().new_interactive_object();
    if (!chest_) {
      log(layer_, "no chest object");
      return false;
    }
    chest_->add_model("main", "promo_chest_1");
    chest_->add_model("glow", "chest_glow");
    chest_->set_name(kChestName);
    chest_->set_transform(host::Matrix4x4::translate(kChestPosition.x, kChestPosition.y, 0));
    // A shared pointer here would form a cycle from run to chest to callback and back, and the run
    // would not be freed. The run itself has to be owned by a shared_ptr, as otherwise this
    // pointer is empty and taps do nothing.
    const std::weak_ptr<WelcomeRun> weak = weak_from_this();
    chest_->set_click_callback(script::Function([weak](script::Args) {
      if (auto run = weak.lock()) run->on_click();
      return Value();
    }));
    // Added after the callback, name and position are set, so the chest is complete when it
    // becomes tappable.
    host.field_native().add_interactive_object(chest_);
    play(chest_->get_model("main"), "appear", "idle_1");
    play(chest_->get_model("glow"), "appear", "idle");
    return true;
  }

  // The host's tap on the chest: the first one only.
  void on_click() {
    if (m_is_clicked) return;
    // Set before the action, so a second tap during it starts no second flight.
    m_is_clicked = true;
    click_action();
  }

  bool m_is_clicked = false;

 private:
  static void play(const std::shared_ptr<host::Model>& model, std::string_view first,
                   std::string_view then) {
    if (!model) return;
    model->set_animation(first, false);
    model->append_animation(then, true);
  }

  void remove_chest() {
    // May be called again: the reset below leaves chest_ empty, and an empty chest_ is skipped.
    if (chest_) layer_.host().field_native().remove_interactive_object(chest_);
    chest_.reset();
  }

  void click_action() {
    log(layer_, " click on meteor");
    chest_->play_sound("Frying_2");
    fire(layer_, kMeteorClicked);
    fly_thread_ = layer_.host().scripting_server().start_thread(fly_out_and_pick());
  }

  // Has no co_await and so runs to its end in one go; the flight and the pick animation carry on
  // by themselves and report through callbacks.
  script::Task<> fly_out_and_pick() {
    host::SceneView& view = layer_.host().framework().scene_view();
    const host::Point bottom = view.world_to_screen(kChestPosition, 1);
    const host::Point top = view.world_to_screen(kChestPosition, 2);
    do_map_artifacts_imitation_to_dlg(bottom, top);
    if (const std::shared_ptr<host::Model> main = chest_->get_model("main")) {
      const std::weak_ptr<WelcomeRun> weak = weak_from_this();
      main->set_animation("pick", false);
      main->on_animation_end(script::Function([weak](script::Args) {
        if (auto run = weak.lock()) run->remove_chest();
        return Value();
      }));
    } else {
      // Without a main model no animation end would come to remove the chest.
      remove_chest();
    }
    co_return;
  }

  void do_map_artifacts_imitation_to_dlg(host::Point bottom, host::Point top) {
    host::Host& host = layer_.host();
    const std::shared_ptr<host::Widget> desktop = host.framework().windows().top_desktop();
    const host::Rect screen = desktop ? desktop->rect().value_or(host::Rect{}) : host::Rect{};
    const double s = host.device().is_tablet() ? kPieceImageSizeTablet : kPieceImageSize;
    const host::Point end = fly_out_end({screen.w, screen.h}, s);
    std::shared_ptr<host::Widget> image =
        desktop
            ? host.framework().json_ui_manager().create_widget(desktop, "vexa_image", {0, 0, s, s})
            : nullptr;
    if (!image) {
      log(layer_, "no map piece image: the piece opens at once");
      // The stage waits for the opened event, so a missing image must still lead to it.
      opened();
      return;
    }
    image->set("transparent", Value(true));
    image->set("stretch", Value(true));
    image->set("texture_name", Value("artefact_06"));
    image->set("tag", Value("map_artifact"));
    image_ = image;
    // Moves the top point left by half the width the image has at scale 0.7, so its middle sits
    // over the chest: for a side of 100 that is 35.
    top.x -= s * 0.7 / 2;

    ui::Animators a(layer_, kLog);
    // The sequence plays rise, arc and fade one after another, and a group plays its members
    // together. The rise lasts 0.2, the arc 1 and the fade 0.1, so about 1.3 in all.
    ui::AnimatorRef seq = a.sequence(false);
    ui::AnimatorRef rise = a.group(false);
    ui::Animators::add(rise, a.tween(ui::Tween::alpha, 0, 1, 0.2));
    ui::Animators::add(rise, a.tween(ui::Tween::scale, 0, 0.7, 0.2));
    ui::Animators::add(rise, a.translate(bottom, top, 0.2));
    ui::Animators::add(seq, rise);
    ui::AnimatorRef arc = a.group(false);
    ui::Animators::add(arc, a.tween(ui::Tween::scale, 0.7, 1.0, 1));
    // The arc starts at the point and at the scale of 0.7 where the rise stopped, so the image
    // does not jump; change one and the other must follow.
    const Value parabola_args[] = {host::to_value(top), host::to_value(end), Value(1.0)};
    ui::Animators::add(
        arc, host.cclasses().new_animator("animation_animator_parabola_translate", parabola_args));
    ui::Animators::add(seq, arc);
    ui::AnimatorRef fade = a.group(false);
    ui::Animators::add(fade, a.tween(ui::Tween::alpha, 1, 0, 0.1));
    const std::weak_ptr<WelcomeRun> weak = weak_from_this();
    ui::Animators::add(fade, a.event(script::Function([weak](script::Args) {
      if (auto run = weak.lock()) {
        if (auto w = run->image_.lock()) w->destroy();
        run->opened();
      }
      return Value();
    })));
    ui::Animators::add(seq, fade);
    ui::add_animator(layer_, image, seq);
  }

 public:
  // The open action: the chest's piece goes into the map-piece dialog.
  void opened() {
    // The event is fired first and the dialog opened second, but within one call: the stage looks
    // once a tick, so when it sees the event, piece_dialog and piece_failed are already set.
    fire(layer_, kMeteorOpened);
    if (on_opened_) on_opened_();
  }

  std::function<void()> on_opened_;

 private:
  core::Layer& layer_;
  std::shared_ptr<host::InteractiveObject> chest_;
  std::weak_ptr<host::Widget> image_;
  script::ThreadHandle fly_thread_;
};

class WelcomeStage final : public tutorial::StageScript {
 public:
  explicit WelcomeStage(const script::Env& sandbox) : texts_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    core::Layer& layer = layer_of(ctx);
    log(layer, "started");
    tutorial_start(ctx, "welcome");
    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);

    co_await run_camera(ctx, stage_camera_base(1));
    NpcRef npc = co_await ctx.show_npc(guide(), true, false, true);
    funnel(ctx, kFunnel, "step1_garrow_appearance");
    if (npc) {
      npc->do_action("show");
      co_await script::wait_seconds(2);
      npc->do_action("idle");
    } else {
      log(layer, "no guide: going on as if it had come");
    }
    set_fader_click_action(ctx);
    co_await wait_action_complete(npc);

    funnel(ctx, kFunnel, "step2_greeting");
    milestone(ctx, "first_interaction_required");
    co_await say(ctx, texts_.get(ctx, "*dialog_new"));
    milestone(ctx, "first_interaction_completed");

    // The chest, and the map-piece dialog it opens.
    auto run = std::make_shared<WelcomeRun>(layer);
    std::weak_ptr<host::Dialog> piece_dialog;
    bool piece_failed = false;
    // The dialog's destroy callback fires its event only while the run lasts.
    auto running = std::make_shared<bool>(true);
    // Refers to locals of this coroutine, so it must not run after the frame is gone. The host's
    // callbacks reach it through a weak pointer to the run, which `run` here keeps alive.
    run->on_opened_ = [&ctx, &layer, &piece_dialog, &piece_failed, running] {
      piece_dialog = open_piece_dialog(ctx, layer, running);
      piece_failed = piece_dialog.expired();
    };
    // The run's dialogs go with it, however it ends.
    const script::ScopeExit close_piece([&piece_dialog, running] {
      *running = false;
      // The flag is cleared before this destroy, because the destroy callback would otherwise fire
      // the picked-up event for a run that is ending.
      if (auto d = piece_dialog.lock()) d->destroy();
    });
    // The records are made before the chest exists, so a tap that comes while a line is still on
    // show is counted; the later wait then passes at once.
    const std::shared_ptr<tutorial::EventRecord> clicked = ctx.events().set(kMeteorClicked);
    const std::shared_ptr<tutorial::EventRecord> opened = ctx.events().set(kMeteorOpened);
    const std::shared_ptr<tutorial::EventRecord> picked = ctx.events().set(kPiecePickedUp);
    const std::shared_ptr<tutorial::EventRecord> flown = ctx.events().set(kArtifactsFlown);
    co_await run_camera(ctx, stage_camera_base(1, 2));
    GateStep chest_gate(ctx);
    const bool has_chest = run->create_chest();
    if (has_chest) {
      chest_gate.grab_field().interactive(kChestName);
      set_fader_click_action(ctx);
    }

    funnel(ctx, kFunnel, "step3_meteorite_shower");
    co_await say(ctx, texts_.get(ctx, "*meteor_dialog1"));
    DialogRef instruction = instruct(ctx, texts_.get(ctx, "*meteor_dialog2"));
    // Covers a run dropped while it waits for the tap; otherwise the dialog is closed below, and
    // this calls close_dialog on it a second time.
    const script::ScopeExit close_instruction([&instruction] { close_dialog(instruction); });
    point_at_chest(ctx, layer);

    funnel(ctx, kFunnel, "step4_click_meteorite");
    // The tap and the landing are waited for apart: after the first the hint and arrow go, after
    // the second the piece has flown. Without a chest no tap would bring either event, so both
    // waits are skipped and opened is called directly.
    if (has_chest) co_await wait_counted(clicked);
    close_dialog(instruction);
    hide_arrow(ctx);
    if (has_chest) {
      co_await wait_counted(opened);
    } else {
      // Nothing to tap: the piece comes out at once.
      log(layer, "no chest: going on as if it was tapped");
      run->opened();
    }
    ctx.events().erase(kMeteorClicked);
    ctx.events().erase(kMeteorOpened);
    chest_gate.close();

    // The centre setting is for this one dialog; it goes back to left at once, so later ones are
    // not affected.
    ctx.set_bubble_orientation(tutorial::BubbleOrientation::center);
    DialogRef amazed = ctx.show_system_dialog(texts_.get(ctx, "*meteor_dialog3"), "", false, true);
    ctx.set_bubble_orientation(tutorial::BubbleOrientation::left);
    const script::ScopeExit close_amazed([&amazed] { close_dialog(amazed); });
    if (amazed && amazed->widget()) amazed->widget()->lower();

    funnel(ctx, kFunnel, "step5_piece_of_map");
    if (piece_failed) {
      // Without the dialog no one fires the events the stage waits for:
      // the piece counts as taken and flown.
      log(layer, "map piece dialog not opened: the piece counts as taken and flown");
    } else {
      // Passing the dialog lets its disappearance end the wait as well. The wait for the flight
      // below goes by its event alone.
      co_await wait_counted(picked, piece_dialog);
      close_dialog(amazed);
      co_await wait_counted(flown);
    }
    close_dialog(amazed);
    ctx.events().erase(kPiecePickedUp);
    ctx.events().erase(kArtifactsFlown);

    // Held weakly: the host may end the room itself (its own full-screen
    // button), and then it is gone.
    const std::weak_ptr<host::Dialog> room = open_map_room(ctx, layer);
    const script::ScopeExit close_room([room] {
      if (auto d = room.lock()) d->end_dialog();
    });
    DialogRef line =
        ctx.show_system_dialog(texts_.get(ctx, "*meteor_dialog4"), kGuidePortrait, false, true);
    funnel(ctx, kFunnel, "step6_path_to_lumeria");
    if (line) {
      co_await line->wait_for_click();
      line->destroy();
    }
    if (auto d = room.lock()) d->end_dialog();

    fire(layer, kShowGarrow);
    co_await wait_progress(ctx, 1);
    end_stage(ctx);
  }

 private:
  static script::TableRef guide() {
    script::TableRef npc = guide_config(Walk::walk, "move");
    return npc;
  }

  // Waits until the record has counted its event (once is enough, however
  // often it comes); a dialog given that the player or host destroyed
  // counts as the event.
  static script::Task<> wait_counted(std::shared_ptr<tutorial::EventRecord> record,
                                     std::weak_ptr<host::Dialog> dialog = {}) {
    // Read once on entry: an empty pointer is expired from the start, so without this flag a wait
    // given no dialog would end at its first check. A dialog already gone on entry is not watched
    // either.
    const bool watch_dialog = !dialog.expired();
    while (record->counter < 1) {
      if (watch_dialog && dialog.expired()) break;
      co_await script::next_tick();
    }
  }

  static void point_at_chest(Ctx& ctx, core::Layer& layer) {
    tutorial::Arrow& arrow = take_arrow(ctx);
    const host::Point p = layer.host().framework().scene_view().world_to_screen(kChestPosition, 2);
    const host::Rect r =
        arrow.widget() ? arrow.widget()->rect().value_or(host::Rect{}) : host::Rect{};
    // Centres the arrow over the chest and moves it by its own height: with the point at (200,
    // 100) and an arrow of 40 by 60 it goes from (180, 100) to (180, 160). An arrow without a
    // widget or rectangle counts as size zero.
    const host::Point from{p.x - r.w / 2, p.y};
    ctx.utils().play_custom_arrow_animation(from, {from.x, from.y + r.h}, 0);
    ctx.utils().arrow_raise(&arrow);
  }

  static std::weak_ptr<host::Dialog> open_piece_dialog(Ctx& ctx, core::Layer& layer,
                                                       std::shared_ptr<bool> running) {
    host::Host& host = layer.host();
    std::shared_ptr<host::Dialog> dialog = host.cclasses().create_scriptable_dialog(
        host.framework().windows().top_desktop(), script::module_file_name(kPieceDialog));
    if (!dialog) {
      log(layer, "can't create piece_of_map_dlg");
      return {};
    }
    // Closing the dialog is what counts as taking the piece. The flag is shared and copied into
    // the callback because the dialog may be destroyed after process has ended.
    dialog->destroy_callback(script::Function([&layer, running](script::Args) {
      if (*running) fire(layer, kPiecePickedUp);
      return Value();
    }));
    dialog->do_modal();
    // The dialog is on the top desktop, where it was made.
    ctx.fader().focus_on_widget(host.framework().windows().top_desktop(),
                                std::vector<std::string>{std::string(kPieceDialog), "scrn_btn"},
                                false, true);
    dialog->scripting_object().set("dont_close_by_back_button", Value(true));
    return dialog;
  }

  static std::shared_ptr<host::Dialog> open_map_room(Ctx& ctx, core::Layer& layer) {
    host::Host& host = layer.host();
    std::shared_ptr<host::Dialog> room = host.cclasses().create_scriptable_dialog(
        host.framework().windows().desktop(), script::module_file_name(kMapRoom));
    // A null result leaves the caller's weak pointer empty, so its later closing steps do nothing.
    if (!room) {
      log(layer, "can't create ui_map_room");
      return nullptr;
    }
    room->do_modal();
    if (ui::UiUtils* toolkit = layer.ui_utils()) {
      const ui::WidgetProperties props[] = {
          {"person_image", {{"visible", Value(false)}}},
          {"bg", {{"visible", Value(false)}}},
          {"element_6", {{"visible", Value(true)}}},
      };
      toolkit->setup_properties(room, props);
    }
    guard_dialog(ctx, kMapRoom);
    return room;
  }

  StageTexts texts_;
};

}  // namespace

// Returns the top left corner that puts the image's middle at half the width and six tenths of the
// height: a 1000 by 500 desktop and a size of 100 give (450, 250).
host::Point fly_out_end(const host::Point& desktop_size, double image_size) {
  return {desktop_size.x * 0.5 - image_size / 2, desktop_size.y * 0.6 - image_size / 2};
}

void register_stage_1(script::ModuleTable& table) {
  register_stage(table, {kStage1, "tutorial_stage_welcom", kTexts, [](const script::Env& sandbox) {
                           return std::make_shared<WelcomeStage>(sandbox);
                         }});
}

}  // namespace moravale::stages
