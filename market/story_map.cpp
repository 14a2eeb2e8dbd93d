/*
 * Runs the two dialogs of the story map. The map room takes the unlock names from the room map
 * controller, sorts and rotates them, and shows the first six as found or locked elements; closed_
 * keeps a late fade from touching a closed room. The map piece plays an intro glow and then a loop
 * that carries the image, arms its button after a second and, once tapped, hands the glow to the
 * top desktop for a flight that outlasts the dialog. There closing_ lets the close run once and
 * stops late callbacks.
 */
#include "market/story_map.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

#include "core/game.h"
#include "core/layer.h"
#include "host/script/task.h"
#include "host/shed_framework.h"
#include "market/market_log.h"
#include "ui/animators.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::market {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kRoomPrefix = "[ui_map_room] ";
constexpr std::string_view kPiecePrefix = "[piece_of_map_dlg] ";
constexpr std::string_view kRoomLayout = "ui_map_room";
constexpr std::string_view kPieceLayout = "piece_of_map_dlg";
constexpr std::string_view kNamePrefix = "room_1_map_element_";
constexpr std::string_view kNameSuffix = "_unlock";
constexpr double kMapRoom = 1;
constexpr std::size_t kMaxElements = 6;
constexpr double kDefaultPart = 6;
// Where the piece flies without an obelisk on the field.
constexpr host::Point kObeliskFieldPosition{-13, -10};
// The glow's vertical centre, as a share of the screen's height.
constexpr double kGlowHeight = 0.6;
// The loop's frames are numbered 0 to 24 and the intro's 1 to 24, so the two loops that build the
// names start differently.
constexpr int kLoopFrames = 25;
constexpr int kIntroFrames = 24;

std::optional<host::Rect> rect_of_widget(const WidgetRef& w) {
  return w ? w->rect() : std::nullopt;
}

// Accepts a null dialog, so callers can pass dialog() straight in and test the widget alone.
WidgetRef find_in(const std::shared_ptr<host::Dialog>& d, std::string_view tag) {
  return d ? d->find_child(tag, true, false) : nullptr;
}

// --- The map room ---------------------------------------------------------------

class MapRoomDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &MapRoomDialog::on_init_dialog);
    bind("on_post_init_dialog", &MapRoomDialog::on_post_init_dialog);
  }

 private:
  host::Framework& fw() { return layer().host().framework(); }
  void show(std::string_view tag, bool on) {
    if (WidgetRef w = find_in(dialog(), tag)) w->set("visible", Value(on));
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content(kRoomLayout);
    d->set("caption", Value(fw().strings().load("*", "MAP")));
  }

  void on_post_init_dialog() {
    show_map(param_string("new_unlock"));
    add_portrait();
  }

  // The portrait is an extra: without the dialog, the object info or the widget factory the room
  // opens without it.
  void add_portrait() {
    auto d = dialog();
    script::TableRef info = fw().object_factory().get_object_info_by_type_name("garrow");
    auto& factory = layer().game().create_npc_widget;
    if (!d || !info || !factory) return;
    const std::string model = info->get_string("model_path").value_or("");
    const std::string tags[] = {"content_area"};
    WidgetRef portrait = factory(model, d, tags);
    if (!portrait) return;
    const host::Device& device = layer().host().device();
    std::optional<double> x;
    // The two larger phones are asked for first, so they get 30 even if is_phone() holds for them
    // too. On a device that matches no branch, x stays empty and the portrait keeps the place the
    // factory gave it.
    if (device.is_phone_6() || device.is_phone_6plus()) {
      x = 30;
    } else if (device.is_phone()) {
      x = 15;
    } else if (device.is_tablet()) {
      x = 100;
    }
    auto r = portrait->rect();
    if (x && r) {
      r->x = *x;
      portrait->set_rect(*r);
    }
  }

  // Nothing means there is no controller, an empty list means a controller without unlocks.
  // show_map treats them differently: the first is logged and shows no map, the second counts as
  // complete.
  std::optional<std::vector<std::string>> get_need_unlocks() {
    auto controller = layer().host().shed_framework().new_room_map_controller(kMapRoom);
    if (!controller) return std::nullopt;
    std::vector<std::string> names;
    if (script::TableRef list = controller->get_map_unlocks_list()) {
      // Script lists count from 1, so the last index is the length itself.
      for (std::int64_t i = 1; i <= list->length(); ++i) {
        if (auto name = list->get(i).as_string()) {
          names.emplace_back(*name);
        } else {
          log_line(layer(), {kRoomPrefix, "an unlock of the map is no name"});
        }
      }
    }
    // The sort has to come before the rotation. Elements 0 to 5 with rising sort orders become
    // 0,1,2,3,4,5 and then 5,0,1,2,3,4.
    get_sorted_unlocks(names);
    sort_map_unlocks(names);
    return names;
  }

  // By the sort order of the object infos, smallest first; names without
  // an info or a sort order go last.
  void get_sorted_unlocks(std::vector<std::string>& names) {
    host::ObjectFactory& objects = fw().object_factory();
    std::vector<std::pair<std::optional<double>, std::string>> keyed;
    for (std::string& name : names) {
      script::TableRef info = objects.get_object_info_by_type_name(name);
      // The info was looked up on the line before, so the name can be moved away here; the list is
      // rebuilt from the pairs below.
      keyed.emplace_back(info ? info->get_number("sort_order") : std::nullopt, std::move(name));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
      // When one side alone has an order, that side goes first. Past this line both have one or
      // both lack one, and two without an order compare as equal, so the stable sort keeps them as
      // the controller listed them.
      if (a.first.has_value() != b.first.has_value()) return a.first.has_value();
      return a.first && *a.first < *b.first;
    });
    names.clear();
    for (auto& [order, name] : keyed) names.push_back(std::move(name));
  }

  // Draws the map in one pass over the shown names and adds the close button at the end, also when
  // there is no controller, so that the room can be left.
  void show_map(const std::optional<std::string>& new_unlock) {
    if (auto& quests = layer().game().npc_order_quests) quests->reset_need_show_map();
    if (auto names = get_need_unlocks()) {
      // The cut comes after the rotation: of seven sorted names the last moves to the front and
      // the sixth drops out.
      const std::size_t shown = std::min(kMaxElements, names->size());
      std::size_t found_count = 0;
      std::optional<std::string> latest;
      for (std::size_t i = 0; i < shown; ++i) {
        const std::string& name = (*names)[i];
        const std::optional<int> n = map_element_number(name);
        if (!n) {
          log_line(layer(), {kRoomPrefix, "not a map element: ", name});
          // The skipped name still counts in shown but can't be counted as found, so a list with
          // such a name among the first six doesn't open the whole map here.
          continue;
        }
        const bool found = layer().host().shed_framework().get_unlocker(name);
        // Unlock names count from 0 and widget tags from 1: element 0 of the map is drawn by
        // element_1 and element_locked_1.
        const std::string number = std::to_string(*n + 1);
        show("element_" + number, found);
        show("element_locked_" + number, !found);
        if (found) {
          // Overwritten by later finds, so the text belongs to the last found piece in the shown
          // order, which need not be the piece just received.
          latest = name;
          ++found_count;
        }
        if (new_unlock && name == *new_unlock)
          fade_in(find_in(dialog(), "element_" + number), i + 1 == shown);
      }
      // An empty list passes too, since 0 equals 0, and shows the whole map without a text.
      if (found_count == shown) show_full_map();
      if (latest) {
        script::TableRef info = fw().object_factory().get_object_info_by_type_name(*latest);
        if (WidgetRef label = find_in(dialog(), "description_text_label"); label && info) {
          label->set("caption", Value(info->get_string("description_text").value_or("")));
        }
      }
    } else {
      log_line(layer(), {kRoomPrefix, "no map controller"});
    }
    add_close_button();
  }

  // Fades in an element that show_map has already set visible. For the piece at the last shown
  // position the end of the fade also opens the whole map, without asking how many pieces are
  // found.
  void fade_in(const WidgetRef& element, bool last) {
    if (!element) return;
    ui::Animators a(layer(), kRoomPrefix);
    ui::AnimatorRef seq = a.sequence(false);
    // The tween of a hundredth of a second takes the alpha to 0 first, so that the two-second fade
    // starts from nothing.
    ui::Animators::add(seq, a.tween(ui::Tween::alpha, 1, 0, 0.01));
    ui::Animators::add(seq, a.tween(ui::Tween::alpha, 0, 1, 2));
    ui::Animators::add(seq, a.event(weak_action<MapRoomDialog>([last](MapRoomDialog& m) {
      // The room may close during the two seconds, so the event checks the dialog and closed_
      // before it changes widgets.
      if (last && m.dialog() && !m.closed_) m.show_full_map();
    })));
    ui::add_animator(layer(), element, seq);
  }

  void show_full_map() {
    show("artefacts", false);
    show("full_artefact", true);
  }

  void add_close_button() {
    auto d = dialog();
    WidgetRef top = fw().windows().top_desktop();
    if (!d || !top) return;
    // The button takes the rectangle of the top desktop, which makes a tap anywhere on it close
    // the room.
    WidgetRef button =
        fw().json_ui_manager().create_widget(d, "vexa_button", top->rect().value_or(host::Rect{}));
    if (!button) return;
    button->set("tag", Value("scrn_btn"));
    button->set("action", Value(weak_action<MapRoomDialog>([](MapRoomDialog& m) {
                  // A second tap ends here, so end_dialog runs once.
                  if (m.closed_) return;
                  m.closed_ = true;
                  if (auto dlg = m.dialog()) dlg->end_dialog();
                })));
  }

  bool closed_ = false;
};

// --- The map piece ------------------------------------------------------------------

class MapPieceDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override { bind("on_init_dialog", &MapPieceDialog::on_init_dialog); }

 private:
  host::Framework& fw() { return layer().host().framework(); }
  WidgetRef find(std::string_view tag) const { return find_in(dialog(), tag); }
  host::Rect screen() {
    WidgetRef top = fw().windows().top_desktop();
    // Without a top desktop this is an empty rectangle, and the positions below are then reckoned
    // from a screen of size 0.
    return rect_of_widget(top).value_or(host::Rect{});
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content(kPieceLayout);
    d->set("transparent", Value(true));
    const host::Rect s = screen();
    d->set_rect(s);
    const bool tablet = layer().host().device().is_tablet();
    const std::string suffix = tablet ? "_ipad" : "";

    WidgetRef intro = find("artefact_glow_begin");
    WidgetRef loop = find("artefact_glow_loop");
    // The glow needs both widgets. If one is missing no frames play, on_intro_end isn't called
    // from here and the image stays a child of the dialog.
    if (intro && loop) {
      for (const WidgetRef& glow : {intro, loop}) {
        if (auto r = glow->rect()) {
          // Centres the glow across the screen and on the 0.6 line. On a screen of 1024 by 768 a
          // glow of 200 by 200 stands at 412 and 0.6 * 768 - 100 = 360.8.
          r->x = s.w / 2 - r->w / 2;
          r->y = kGlowHeight * s.h - r->h / 2;
          glow->set_rect(*r);
        }
      }
      std::vector<std::string> loop_frames;
      // The glow's frame names end in _ipad on every device; suffix applies to the map image
      // alone.
      for (int i = 0; i < kLoopFrames; ++i)
        loop_frames.push_back("ui_artefact_glow_loop_" + std::to_string(i) + "_ipad");
      std::vector<std::string> intro_frames;
      for (int i = 1; i <= kIntroFrames; ++i)
        intro_frames.push_back("ui_artefact_glow_intro_" + std::to_string(i) + "_ipad");
      // Stored before the intro starts, because on_intro_end plays the loop from this member.
      loop_frames_ = std::move(loop_frames);
      layer().host().shed_framework().play_sprite_frames(
          intro, intro_frames, false, weak_action(&MapPieceDialog::on_intro_end));
    }

    const double part = param_number("showing_part").value_or(kDefaultPart);
    if (WidgetRef image = find("map_image")) {
      // Part 3 gives artefact_03, and artefact_03_ipad on a tablet.
      image->set("texture_name", Value("artefact_0" + script::number_to_text(part) + suffix));
      image->set("stretch", Value(true));
      host::Rect r = image->rect().value_or(host::Rect{});
      // The image size may come as a rectangle or as a list of width and height. A part that can't
      // be read leaves the widget's own width or height.
      if (auto size = host::rect_of(image->get("image_size"))) {
        r.w = size->w;
        r.h = size->h;
      } else if (auto t = image->get("image_size").as_table()) {
        r.w = t->get(1).as_number().value_or(r.w);
        r.h = t->get(2).as_number().value_or(r.h);
      }
      // The factor 0.45 puts the image's centre right of the middle by 0.05 of its width. At 200
      // wide on a 1024 screen the left edge is 512 - 90 = 422 and the centre 522.
      r.x = s.w / 2 - 0.45 * r.w;
      r.y = kGlowHeight * s.h - r.h / 2;
      image->set_rect(r);
    }
    if (WidgetRef title = find("title_label")) {
      host::Rect r = title->rect().value_or(host::Rect{});
      r.x = (s.w - r.w) / 2;
      r.y = s.h - r.h;
      title->set_rect(r);
      title->set("caption",
                 Value(fw().strings().load("*MoraMeteorPiece", "A piece of a meteorite!")));
    }
    // The button stays without an action until this thread arms it, so a tap in the first second
    // does nothing.
    thread_ = layer().host().scripting_server().start_thread(
        arm_after_a_second(std::static_pointer_cast<MapPieceDialog>(shared_from_this())));
  }

  // Swaps the intro for the endless loop and hangs the image on it, so that from here on the image
  // moves with the glow.
  void on_intro_end() {
    // The intro can end after a tap has started the close; the image must not be moved to a glow
    // that is already flying.
    if (!dialog() || closing_) return;
    WidgetRef intro = find("artefact_glow_begin");
    WidgetRef loop = find("artefact_glow_loop");
    if (!intro || !loop) return;
    intro->set("visible", Value(false));
    loop->set("visible", Value(true));
    layer().host().shed_framework().play_sprite_frames(loop, loop_frames_, true, {});
    if (WidgetRef image = find("map_image")) image->set_parent(loop);
  }

  // Static and with a weak reference by value, so that the waiting coroutine neither uses this nor
  // keeps a closed dialog's module alive.
  static script::Task<> arm_after_a_second(std::weak_ptr<MapPieceDialog> weak) {
    co_await script::wait_seconds(1);
    if (auto self = weak.lock()) self->arm_close();
  }

  void arm_close() {
    if (!dialog() || closing_) return;
    WidgetRef button = find("scrn_btn");
    // Without a button nothing could be tapped, so the dialog closes by itself after the second.
    if (!button) {
      on_close_dialog();
      return;
    }
    button->set_rect(screen());
    button->set("action", Value(weak_action(&MapPieceDialog::on_close_dialog)));
  }

  void on_close_dialog() {
    if (closing_) return;
    // Set before the events fire and the dialog ends, so that a call coming back from either finds
    // the close under way.
    closing_ = true;
    host::Framework& f = fw();
    f.fire_quest_event("tutorial:piece_of_map_picked_up", 1);
    auto d = dialog();
    WidgetRef glow = find("artefact_glow_loop");
    // Without a glow there is no flight to wait for. The second event fires at once, after the
    // first, so a quest that waits for both still gets them in order.
    if (!glow) {
      f.fire_quest_event("tutorial:map_artifacts_have_flown", 1);
      if (d) d->end_dialog();
      return;
    }
    WidgetRef top = f.windows().top_desktop();
    // The glow has to change its parent before end_dialog, or it would go down with the dialog and
    // there would be nothing left to fly.
    glow->set_parent(top);
    if (d) d->end_dialog();
    fly(glow);
  }

  // Moves and shrinks the glow for one second, fades it for a tenth and then reports the landing.
  // The start lies a quarter of the glow's size before its place: 50 for a glow of 200.
  void fly(const WidgetRef& glow) {
    const host::Rect g = glow->rect().value_or(host::Rect{});
    const host::Point start{g.x - g.w / 4, g.y - g.h / 4};
    host::ShedFramework& shed = layer().host().shed_framework();
    host::Point end = shed.field_to_screen(kObeliskFieldPosition);
    // An obelisk on the field replaces the fixed target. Its rectangle is in screen coordinates,
    // as is the result of field_to_screen, so both can be compared with the glow's place.
    if (auto obelisk = shed.interactive_object_screen_rect("obelisk")) {
      end = {0.25 * (obelisk->x + obelisk->w - g.w), obelisk->y + obelisk->h - g.h / 2};
    }
    // The animator moves the glow by offsets from where it stands.
    const host::Point from{start.x - g.x, start.y - g.y};
    const host::Point to{end.x - g.x, end.y - g.y};
    ui::Animators a(layer(), kPiecePrefix);
    ui::AnimatorRef seq = a.sequence(false);
    ui::AnimatorRef together = a.group(false);
    // Shrinking and moving share a group and run together; the fade and the event follow in the
    // sequence, so the event comes last.
    ui::Animators::add(together, a.tween(ui::Tween::scale, 1, 0.1, 1));
    ui::Animators::add(together, a.translate(from, to, 1));
    ui::Animators::add(seq, together);
    ui::Animators::add(seq, a.tween(ui::Tween::alpha, 1, 0, 0.1));
    // The glow outlives the dialog and this module: the event holds only
    // what it needs.
    core::Layer& l = layer();
    std::weak_ptr<host::Widget> weak_glow = glow;
    ui::Animators::add(seq, a.event(script::Function([&l, weak_glow](script::Args) {
      // The widget may be gone by now, but the quest event fires either way.
      if (WidgetRef w = weak_glow.lock()) w->destroy();
      l.host().framework().fire_quest_event("tutorial:map_artifacts_have_flown", 1);
      return Value();
    })));
    ui::add_animator(layer(), glow, seq);
  }

  std::vector<std::string> loop_frames_;
  script::ThreadHandle thread_;
  bool closing_ = false;
};

}  // namespace

// Accepts a name when nothing but a number stands between prefix and suffix. The name
// room_1_map_element_unlock, where the two share an underscore, leaves the text unlock and is
// refused by the parse.
std::optional<int> map_element_number(std::string_view name) {
  if (!name.starts_with(kNamePrefix) || !name.ends_with(kNameSuffix)) return std::nullopt;
  const std::string_view digits =
      name.substr(kNamePrefix.size(), name.size() - kNamePrefix.size() - kNameSuffix.size());
  if (digits.empty()) return std::nullopt;
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Stopping before the last digit character means trailing text, as in 1x; a number too large for
  // int sets ec. Both are refused, and so is a negative number.
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return std::nullopt;
  return n;
}

void sort_map_unlocks(std::vector<std::string>& list) {
  // An empty list has no last entry to take, and end() - 1 would not be valid on it.
  if (list.size() < 2) return;
  std::rotate(list.begin(), list.end() - 1, list.end());
}

void register_story_map(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<MapRoomDialog>(table, layer, kMapRoomModule);
  ui::register_dialog_module<MapPieceDialog>(table, layer, kMapPieceModule);
}

}  // namespace moravale::market
