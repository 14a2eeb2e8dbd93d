/*
 * Keeps the production counts of the declared factories and makes the widgets on the top desktop
 * follow them. The counts live in the host config itself, so a change made here is what the next
 * field query answers. Each change goes the same way: adjust the counts, journal them, then, where
 * the crafted count may have moved, show or destroy the ready icon. Callers look the factory up
 * before changing it.
 */
#include "sim/stages/stages_mill_factories.h"

#include <utility>

#include "host/script/table.h"
#include "sim/describe.h"

namespace moravale::sim {
namespace {

std::string num(double d) { return script::number_to_text(d); }

// A count moved by `delta`; a count that is not a number stays as it is.
void add(script::Value& count, double delta) {
  // A nil count stays nil through later changes, so a factory declared without the visible count
  // never gains one.
  if (const std::optional<double> n = count.as_number()) count = script::Value(*n + delta);
}

// A nil or non-numeric count reads as nothing waiting, so it brings up no ready icon.
double number_or_zero(const script::Value& v) { return v.as_number().value_or(0); }

std::shared_ptr<SimWidget> child(SimUi& ui, SimWidget& parent, std::string tag,
                                 const host::Rect& rect) {
  auto w = std::make_shared<SimWidget>(ui, std::move(tag));
  w->init_prop("rect", host::to_value(rect));
  parent.add_child(w);
  return w;
}

}  // namespace

FactoryDecl* SimProduction::factory(double id) {
  auto it = config_.stages_mill.factories.find(id);
  return it == config_.stages_mill.factories.end() ? nullptr : &it->second;
}

script::Value SimProduction::get_factory_field(const script::Value& object, std::string_view name) {
  const script::TableRef record = object.as_table();
  const std::optional<double> id = record ? record->get_number("id") : std::nullopt;
  const FactoryDecl* f = id ? factory(*id) : nullptr;
  // An object without a numeric id, an undeclared factory and an unknown field name are all
  // answered with nil.
  if (!f) return script::Value();
  if (name == "crafting_items_count") return f->crafting_items_count;
  if (name == "crafted_items_count") return f->crafted_items_count;
  if (name == "crafted_items_visible_count") return f->crafted_items_visible_count;
  return script::Value();
}

bool SimProduction::build_craft_menu() {
  const std::shared_ptr<SimWidget> bubble = ui_.top_desktop()->find_existing("tool_bubble");
  if (!bubble) return false;
  const std::optional<host::Rect> r = bubble->rect();
  auto menu = child(ui_, *bubble, "ui_factory", {0, 0, r ? r->w : 0, r ? r->h : 0});
  for (const auto& [tag, rect] : config_.stages_mill.craft_menu_items) child(ui_, *menu, tag, rect);
  journal_.add("craft menu ui_factory shown");
  return true;
}

void SimProduction::journal_counts(double id, const FactoryDecl& f, std::string_view what) {
  journal_.add("factory " + num(id) + " " + std::string(what) + ": crafting " +
               describe(f.crafting_items_count) + ", crafted " + describe(f.crafted_items_count) +
               ", visible " + describe(f.crafted_items_visible_count));
}

// The icon is found by a tag built from the recipe; the id only leads to that recipe.
std::shared_ptr<SimWidget> SimProduction::ready_icon(double id) {
  const FactoryDecl* f = factory(id);
  return f ? ui_.top_desktop()->find_existing("ui_ready_" + f->recipe) : nullptr;
}

void SimProduction::sync_icon(double id, const FactoryDecl& f) {
  const std::shared_ptr<SimWidget> icon = ready_icon(id);
  const bool waiting = number_or_zero(f.crafted_items_count) > 0;
  // Acts only when count and icon disagree. Going from 1 to 2 crafted items leaves the icon alone;
  // going from 1 to 0 destroys it.
  if (waiting && !icon) {
    child(ui_, *ui_.top_desktop(), "ui_ready_" + f.recipe, config_.stages_mill.ready_icon_rect);
    journal_.add("ready icon ui_ready_" + f.recipe + " shown");
  } else if (!waiting && icon) {
    icon->destroy();
    journal_.add("ready icon ui_ready_" + f.recipe + " gone");
  }
}

void SimProduction::start(double id) {
  // The lookup is dereferenced directly: the id must belong to a declared factory, here and in the
  // other changing methods.
  FactoryDecl& f = *factory(id);
  add(f.crafting_items_count, 1);
  journal_counts(id, f, "starts " + f.recipe);
}

void SimProduction::finish(double id) {
  FactoryDecl& f = *factory(id);
  // Counts of 1 crafting, 0 crafted and 0 visible become 0, 1 and 1.
  add(f.crafting_items_count, -1);
  add(f.crafted_items_count, 1);
  add(f.crafted_items_visible_count, 1);
  journal_counts(id, f, "finishes " + f.recipe);
  sync_icon(id, f);
}

void SimProduction::collect(double id) {
  FactoryDecl& f = *factory(id);
  add(f.crafted_items_count, -1);
  add(f.crafted_items_visible_count, -1);
  journal_counts(id, f, "gives " + f.product);
  sync_icon(id, f);
}

void SimProduction::set_counts(double id, const FactoryDecl& counts) {
  FactoryDecl& f = *factory(id);
  // Only the counts are taken over; recipe and product stay as declared.
  f.crafting_items_count = counts.crafting_items_count;
  f.crafted_items_count = counts.crafted_items_count;
  f.crafted_items_visible_count = counts.crafted_items_visible_count;
  journal_counts(id, f, "set");
  sync_icon(id, f);
}

}  // namespace moravale::sim
