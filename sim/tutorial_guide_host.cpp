/*
 * Answers the tutorial's questions about field, camera, tool bubble and shop from HostConfig and a
 * few members, and journals the calls that change something. Field changes are written into the
 * config's own object list and positions, so later records show them. Scrolls and turns are mere
 * countdowns that advance() lowers tick by tick. The desktops own the bubble and the shop, while
 * the guide holds both weakly and finds them gone once they are destroyed. The shop asks its
 * delegate before a tab change or a purchase and tells it afterwards.
 */
#include "sim/tutorial_guide_host.h"

#include <algorithm>
#include <utility>

#include "host/script/table.h"
#include "sim/camera_files.h"
#include "sim/commands.h"

namespace moravale::sim {
namespace {

constexpr std::string_view kBuildsiteSuffix = "_buildsite";

std::string num(double d) { return script::number_to_text(d); }

// Takes the id whether the script keeps it as text or as a number. A value that is no table and a
// table without a usable id both read "nothing".
std::string name_of(const script::Value& object) {
  if (script::TableRef t = object.as_table()) {
    if (auto id = script::text_or_number(t->get("id"))) return *id;
  }
  return "nothing";
}

// The rect goes in through init_prop, so it leaves no journal line. The parent's child list owns
// the new widget, and the parent itself must already be held by a shared_ptr, because add_child
// takes a weak pointer to it.
std::shared_ptr<SimWidget> child(SimUi& ui, SimWidget& parent, std::string tag,
                                 const host::Rect& rect) {
  auto w = std::make_shared<SimWidget>(ui, std::move(tag));
  w->init_prop("rect", host::to_value(rect));
  parent.add_child(w);
  return w;
}

}  // namespace

// --- The shop.

SimShopDialog::SimShopDialog(SimUi& ui, const TutorialGuideConfig& config, int category)
    : SimWidget(ui, "ui_shop"), config_(config), category_(category) {}

// Cannot run from the constructor, where no shared_ptr owns the dialog yet and the children would
// get an empty parent link. Tabs are 80 wide with a gap of 10: three categories stand at x 0, 90
// and 180.
void SimShopDialog::build() {
  double x = 0;
  for (const int category : config_.shop_categories) {
    child(ui_, *this, "tab_" + num(category), {x, 560, 80, 40});
    x += 90;
  }
  for (const auto& [type, rect] : config_.shop_items) {
    auto item = child(ui_, *this, "shop_item_" + type, rect);
    // The icon leaves a margin of 10 on each side: an item of 100 by 80 gets an icon of 80 by 60
    // at {10, 10}.
    child(ui_, *item, "item_icon", {10, 10, rect.w - 20, rect.h - 20});
  }
}

// Reads only the shop's own "visible", which counts as true until something writes it; a hidden
// ancestor does not matter here.
bool SimShopDialog::is_shop_visible() {
  return !destroyed() && is_attached() && get("visible").truthy();
}

std::shared_ptr<host::Widget> SimShopDialog::get_category_tab(int category) {
  return find_existing("tab_" + num(category));
}

// Null is accepted and leaves the shop without a judge: choose_tab and buy then allow everything.
// This delegate is separate from the cell delegate of SimWidget, so destroying the widget does not
// clear it.
void SimShopDialog::set_delegate(std::shared_ptr<host::ShopDelegate> delegate) {
  ui_.journal().add(std::string("ui_shop.set_delegate ") + (delegate ? "set" : "nothing"));
  delegate_ = std::move(delegate);
}

void SimShopDialog::close() {
  ui_.journal().add("ui_shop.close");
  if (destroyed()) return;
  // The delegate may drop itself (and this shop's last owner) in its call.
  const std::shared_ptr<host::ShopDelegate> delegate = delegate_;
  const auto self = std::static_pointer_cast<SimShopDialog>(shared_from_this());
  // Destroyed before the delegate is told, so inside on_closed is_shop_visible is already false
  // and a nested close() returns at the check above. `self` keeps the object alive once the
  // desktop lets go of it.
  SimWidget::destroy();
  if (delegate) delegate->on_closed();
}

// One object per type, made at first use and kept, so the delegate meets the same item when it is
// picked up, put back and bought. The type is not checked against the configured items.
std::shared_ptr<SimShopItem> SimShopDialog::item(const std::string& type) {
  auto it = items_.find(type);
  if (it == items_.end()) it = items_.emplace(type, std::make_shared<SimShopItem>(type)).first;
  return it->second;
}

// The local copy keeps the delegate alive through both calls, even if it replaces itself in the
// first. category_ changes before on_category_updated, so a delegate that asks for the current
// category there gets the new one; a refusal leaves it as it was.
void SimShopDialog::choose_tab(int category) {
  const std::shared_ptr<host::ShopDelegate> delegate = delegate_;
  const bool allowed = !delegate || delegate->is_category_allowed(category);
  ui_.journal().add("ui_shop.tab " + num(category) + (allowed ? " -> shown" : " -> refused"));
  if (!allowed) return;
  category_ = category;
  if (delegate) delegate->on_category_updated();
}

void SimShopDialog::pick_up(const std::string& type) {
  ui_.journal().add("ui_shop.pick_up " + type);
  if (const std::shared_ptr<host::ShopDelegate> delegate = delegate_)
    delegate->on_item_activated(*item(type));
}

void SimShopDialog::put_back(const std::string& type) {
  ui_.journal().add("ui_shop.put_back " + type);
  if (const std::shared_ptr<host::ShopDelegate> delegate = delegate_)
    delegate->on_item_deactivated(*item(type));
}

bool SimShopDialog::buy(const std::string& type) {
  const std::shared_ptr<host::ShopDelegate> delegate = delegate_;
  const std::shared_ptr<SimShopItem> bought = item(type);
  const bool allowed = !delegate || delegate->is_allow_buy_item(*bought);
  ui_.journal().add("ui_shop.buy " + type + (allowed ? " -> bought" : " -> refused"));
  if (!allowed) return false;
  // The shop closes for the placement; the delegate hears of the purchase.
  const auto self = std::static_pointer_cast<SimShopDialog>(shared_from_this());
  // A purchase destroys the shop without on_closed; on_buy_item is the delegate's only notice. By
  // then the guide's shop() is null, so open_shop would make a new dialog. The object itself
  // reaches the field later, through place().
  SimWidget::destroy();
  if (delegate) delegate->on_buy_item(*bought);
  return true;
}

// --- The host side.

SimTutorialGuide::SimTutorialGuide(Journal& journal, HostConfig& config, SimUi& ui)
    : journal_(journal),
      config_(config),
      ui_(ui),
      phi_(config.tutorial_guide.phi),
      zoom_(config.tutorial_guide.zoom) {}

FieldObjectDecl* SimTutorialGuide::object(double id) {
  // Going through edit_field_objects counts as a change where the list keeps a revision, even if
  // no id matches, so plain lookups use find(). The pointer leads into the list and must not be
  // kept across add_object.
  auto& objects = edit_field_objects(config_.npc.field_objects);
  auto it = std::find_if(objects.begin(), objects.end(),
                         [id](const FieldObjectDecl& o) { return o.id == id; });
  return it == objects.end() ? nullptr : &*it;
}

const FieldObjectDecl* SimTutorialGuide::find(double id) const {
  for (const FieldObjectDecl& o : config_.npc.field_objects) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

// Builds a new table per call, so a script that edits it does not change the field. "position" is
// left out when the config has none for the id.
script::TableRef SimTutorialGuide::record(const FieldObjectDecl& o) const {
  auto t = script::Table::make();
  t->set("id", script::Value(o.id));
  t->set("state", script::Value(o.state));
  t->set("type_name", script::Value(o.type_name));
  auto it = config_.tutorial_guide.positions.find(o.id);
  if (it != config_.tutorial_guide.positions.end()) {
    auto p = script::Table::make();
    p->set("x", script::Value(it->second.x));
    p->set("y", script::Value(it->second.y));
    t->set("position", script::Value(p));
  }
  return t;
}

script::TableRef SimTutorialGuide::get_field_objects(std::string_view type_name) {
  auto list = script::Table::make();
  for (const FieldObjectDecl& o : config_.npc.field_objects) {
    if (o.type_name == type_name) list->push(script::Value(record(o)));
  }
  return list;
}

script::TableRef SimTutorialGuide::get_just_build_objects() {
  auto list = script::Table::make();
  // Keeps the order of the configured ids and passes over those with no object on the field.
  for (const double id : config_.tutorial_guide.just_built) {
    if (const FieldObjectDecl* o = find(id)) list->push(script::Value(record(*o)));
  }
  return list;
}

void SimTutorialGuide::disable_fx(const script::Value& object) {
  journal_.add("field_object " + name_of(object) + " disable_fx");
}

void SimTutorialGuide::show_fx(const script::Value& object, std::string_view fx_name) {
  journal_.add("field_object " + name_of(object) + " show_fx " + std::string(fx_name));
}

void SimTutorialGuide::set_phi(double phi) {
  journal_.add("scene_view.phi = " + num(phi));
  // Must be worked out before phi_ is overwritten. A turn to the present angle is complete at
  // once; otherwise, with phi_ticks 5, phi() gives the new angle immediately but
  // animate_phi_complete turns true only after five advance() calls.
  phi_left_ = phi == phi_ ? 0 : config_.tutorial_guide.phi_ticks;
  phi_ = phi;
}

void SimTutorialGuide::set_zoom(double zoom) {
  journal_.add("scene_view.zoom = " + num(zoom));
  zoom_ = zoom;
}

void SimTutorialGuide::focus_on_object(const script::Value& object) {
  journal_.add("scene_view.focus_on_object " + name_of(object) + " false");
  // No position moves; only the countdown behind scroll_complete starts again, even when the
  // object is "nothing".
  scroll_left_ = config_.tutorial_guide.scroll_ticks;
}

// A plain scale that phi, zoom and scrolls do not enter: with cell_size 10 the cell {3, 4} maps to
// {30, 40}.
host::Point SimTutorialGuide::field_to_screen(const host::Point& point) {
  const double cell = config_.tutorial_guide.cell_size;
  return {point.x * cell, point.y * cell};
}

void SimTutorialGuide::play_camera_animation(std::string_view camera_name) {
  journal_.add("country_view.play_camera_animation " + std::string(camera_name));
  if (camera_files_ != nullptr) camera_files_->play(camera_name);
}

host::MultiTool* SimTutorialGuide::multi_tool() {
  return config_.tutorial_guide.multi_tool ? this : nullptr;
}

void SimTutorialGuide::setup_last_open_category(int category) {
  journal_.add("base_farm_ui_shop_base.setup_last_open_category " + num(category));
  last_open_category_ = category;
}

void SimTutorialGuide::show_object_bubble(const script::Value& object) {
  journal_.add("tools.multi.show_object_bubble " + name_of(object));
  // At most one bubble stands at a time; the weak pointer is empty when the last one is already
  // gone.
  if (auto old = bubble_.lock()) old->destroy();
  const TutorialGuideConfig& c = config_.tutorial_guide;
  auto bubble = child(ui_, *ui_.top_desktop(), "tool_bubble", c.bubble_rect);
  std::string_view layout = c.bubble_layout;
  const script::TableRef record = object.as_table();
  const std::optional<double> id = record ? record->get_number("id") : std::nullopt;
  // The id is remembered even if the field has no such object; get_selected_object then answers
  // null.
  selected_ = id;
  if (const FieldObjectDecl* o = id ? find(*id) : nullptr) {
    // A layout declared for the object's present state overrides the general bubble_layout.
    if (auto it = c.bubble_layouts.find(o->state); it != c.bubble_layouts.end())
      layout = it->second;
  }
  // With a layout name, the items hang below a widget of that tag which fills the bubble; without
  // one they hang directly on the bubble.
  auto items = layout.empty() ? bubble
                              : child(ui_, *bubble, std::string(layout),
                                      {0, 0, c.bubble_rect.w, c.bubble_rect.h});
  for (const auto& [tag, rect] : c.bubble_items) child(ui_, *items, tag, rect);
  bubble_ = bubble;
}

script::TableRef SimTutorialGuide::get_selected_object() {
  // Looked up again on every call, so the record shows the object's present state rather than the
  // one it had when the bubble opened.
  const FieldObjectDecl* o = selected_ ? find(*selected_) : nullptr;
  return o ? record(*o) : nullptr;
}

void SimTutorialGuide::close_bubble() {
  journal_.add("tools.multi.close_bubble");
  if (auto bubble = bubble_.lock()) bubble->destroy();
  bubble_.reset();
}

void SimTutorialGuide::set_capture(bool held) {
  journal_.add(std::string("windows.capture_widget ") + (held ? "set" : "cleared"));
  capture_ = held;
}

void SimTutorialGuide::show_main_screen(const host::Rect& button) {
  if (ui_.desktop()->find_existing("ui_main")) return;
  journal_.add("ui_main shown");
  auto main = child(ui_, *ui_.desktop(), "ui_main", ui_.config().screen_rect());
  child(ui_, *main, "button_shop", button);
  // The HUD's own handler of its shop button.
  main->init_prop("on_button_shop_pressed", script::Value(script::Function([this](script::Args) {
                    journal_.add("ui_main.on_button_shop_pressed");
                    open_shop();
                    return script::Value();
                  })));
}

std::shared_ptr<SimShopDialog> SimTutorialGuide::open_shop() {
  if (auto open = shop()) return open;
  const TutorialGuideConfig& c = config_.tutorial_guide;
  // The remembered category wins only when the config keeps it: with shop_category 1 and a last
  // category 3, the shop opens on 3 with the flag and on 1 without it.
  const int category =
      c.shop_keeps_last_category && last_open_category_ ? *last_open_category_ : c.shop_category;
  auto made = std::make_shared<SimShopDialog>(ui_, config_.tutorial_guide, category);
  made->init_prop("rect", host::to_value(host::Rect{0, 0, 1024, 600}));
  ui_.desktop()->add_child(made);
  made->build();
  // Held weakly, since the desktop owns the shop. The dialog may outlive its destruction in
  // someone's hands, which is why shop() tests destroyed() as well.
  shop_ = made;
  journal_.add("ui_shop opened on category " + num(category));
  return made;
}

std::shared_ptr<SimShopDialog> SimTutorialGuide::shop() {
  auto s = shop_.lock();
  return s && !s->destroyed() ? s : nullptr;
}

void SimTutorialGuide::set_buy_tool(bool active) {
  journal_.add(std::string("tools.active_tool ") + (active ? "buy" : "none"));
  buy_tool_ = active;
}

void SimTutorialGuide::add_object(const FieldObjectDecl& o,
                                  const std::optional<host::Point>& position) {
  journal_.add("field object " + num(o.id) + " " + o.type_name + " state " + num(o.state) +
               " added");
  edit_field_objects(config_.npc.field_objects).push_back(o);
  if (position) config_.tutorial_guide.positions[o.id] = *position;
}

void SimTutorialGuide::place(const FieldObjectDecl& o, const std::optional<host::Point>& position) {
  set_buy_tool(false);
  add_object(o, position);
}

bool SimTutorialGuide::set_state(double id, double state) {
  // Asks find() first, so an unknown id does not go through the editing path and move the list's
  // revision.
  FieldObjectDecl* o = find(id) ? object(id) : nullptr;
  if (!o) {
    journal_.add("field object " + num(id) + " -> no such object");
    return false;
  }
  o->state = state;
  journal_.add("field object " + num(id) + " " + o->type_name + " state " + num(state));
  return true;
}

void SimTutorialGuide::on_command_answer(const SimCommand& command, bool ok) {
  // A failed command, or one whose first argument is no id of a field object, changes nothing.
  if (!ok || command.args().empty()) return;
  const std::optional<double> id = command.args().front().as_number();
  const FieldObjectDecl* found = id ? find(*id) : nullptr;
  if (!found) return;
  const bool put =
      command.class_name() == "tolv_put_command" && found->type_name.ends_with(kBuildsiteSuffix);
  const bool pick = command.class_name() == "kel_pick_command";
  if (!put && !pick) return;
  FieldObjectDecl* o = object(*id);
  if (put) {
    // The ends_with test above makes the subtraction sound: "barn_buildsite" has 14 characters,
    // the suffix 10, which leaves "barn".
    o->type_name.resize(o->type_name.size() - kBuildsiteSuffix.size());
    o->state = 2;
    journal_.add("field object " + num(*id) + " becomes " + o->type_name);
  } else {
    // Applies to an object of any type; a pick does not look at the type name.
    o->state = 0;
    journal_.add("field object " + num(*id) + " " + o->type_name + " picked");
  }
}

}  // namespace moravale::sim
