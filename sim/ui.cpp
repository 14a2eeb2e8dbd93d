/*
 * Keeps the simulated widget tree, runs the life of its dialogs and feeds player input into their
 * scripts. Parents own their children; add_child and remove_child keep the upward links and the
 * descendant counts in step, and tag searches rely on these together with a process-wide tag
 * index. A dialog is created with its own script environment, shown by do_modal, queued for
 * destruction when it ends and taken down in destroy_due. Input finds a widget without making one,
 * asks input_refusal, then runs the script action through dispatch. Script callbacks may destroy
 * widgets, so the code holds shared pointers and asks destroyed() again after them.
 */
#include "sim/ui.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/enums.h"
#include "host/script/error.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "sim/describe.h"
#include "sim/scripting.h"
#include "sim/ui_layouts.h"

namespace moravale::sim {
namespace {

constexpr host::Rect kDefaultWidgetRect{0, 0, 100, 40};
constexpr host::Rect kDefaultDialogRect{0, 0, 800, 600};
constexpr double kCellHeight = 60;
// The height of a dialog frame's title bar.
constexpr double kFrameBarHeight = 60;
// `vexa_dialog_type` none and window.
constexpr double kNoFrame = static_cast<int>(host::vexa::vexa_dialog_type::none);
constexpr double kWindowFrame = static_cast<int>(host::vexa::vexa_dialog_type::window);

// The widgets alive under each tag, over all simulated hosts of the process:
// a search for a tag asks this rather than walking a subtree. The map's keys
// are the texts the widgets' tags view; entries are never removed, so those
// stay put. Never destroyed: a widget may outlive every host.
struct TagHash {
  using is_transparent = void;
  // With is_transparent and std::equal_to<> the map can be searched by a string_view without
  // building a string.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TagIndex = std::unordered_map<std::string, std::vector<SimWidget*>, TagHash, std::equal_to<>>;

TagIndex& tag_index() {
  static TagIndex* index = new TagIndex();
  return *index;
}

// The entry of the tag, made when it is new.
TagIndex::value_type& tag_entry(std::string_view tag) {
  TagIndex& index = tag_index();
  auto it = index.find(tag);
  // The insertion may rehash, but unordered_map leaves its elements where they are, so the key
  // views and list pointers that widgets hold stay good.
  if (it == index.end()) it = index.emplace(std::string(tag), std::vector<SimWidget*>()).first;
  return *it;
}

// Makes no entry. Null means no widget ever had the tag; an empty list means those that had it are
// gone or carry another one.
const std::vector<SimWidget*>* tagged(std::string_view tag) {
  const TagIndex& index = tag_index();
  const auto it = index.find(tag);
  return it == index.end() ? nullptr : &it->second;
}

}  // namespace

std::string_view refusal_text(InputRefusal refusal) {
  switch (refusal) {
    case InputRefusal::none:
      return "none";
    case InputRefusal::hidden:
      return "hidden";
    case InputRefusal::disabled:
      return "disabled";
    case InputRefusal::inactive:
      return "inactive";
    case InputRefusal::not_shown:
      return "not shown";
    case InputRefusal::destroyed:
      return "destroyed";
  }
  return "none";
}

// ---------------------------------------------------------------- SimWidget

SimWidget::SimWidget(SimUi& ui, std::string_view tag) : ui_(ui), rect_(kDefaultWidgetRect) {
  set_tag(tag);
}

// An animation may hold the transform beyond the widget; it stops then.
SimWidget::~SimWidget() {
  if (transform_) transform_->detach();
  // The index holds raw pointers, so a widget has to leave it before its memory goes.
  unindex_tag();
  // Children that live on are no longer below this one.
  for (const auto& c : children_) c->tree_parent_ = nullptr;
}

void SimWidget::set_tag(std::string_view tag) {
  // Equal text from another buffer goes through the steps below and ends at the same entry,
  // perhaps in another slot.
  if (tag == tag_ && (tag.empty() || tag.data() == tag_.data())) return;
  unindex_tag();
  // tag_list_ is null exactly when the tag is empty; untagged widgets are not in the index.
  tag_ = std::string_view();
  tag_list_ = nullptr;
  if (tag.empty()) return;
  auto& entry = tag_entry(tag);
  // Views the map's key, not the argument, whose buffer may be gone after the call.
  tag_ = entry.first;
  tag_list_ = &entry.second;
  index_tag();
}

void SimWidget::index_tag() {
  if (tag_list_ == nullptr) return;
  std::vector<SimWidget*>& all = *tag_list_;
  // The slot is remembered so that unindex_tag need not search the list.
  tag_slot_ = all.size();
  all.push_back(this);
}

void SimWidget::unindex_tag() {
  if (tag_list_ == nullptr) return;
  std::vector<SimWidget*>& all = *tag_list_;
  // The last one takes this one's place.
  SimWidget* last = all.back();
  // Removing A from [A, B, C] gives [C, B], with C now in slot 0. When this widget is itself the
  // last, both assignments change nothing. The list therefore does not keep the order of creation,
  // and find_own cannot take its first entry as the first in the tree.
  all[tag_slot_] = last;
  last->tag_slot_ = tag_slot_;
  all.pop_back();
}

// Strictly below: a widget does not hold itself. The cost is the depth of `w`, not the size of the
// subtree.
bool SimWidget::holds(const SimWidget* w) const {
  for (const SimWidget* p = w->tree_parent_; p != nullptr; p = p->tree_parent_) {
    if (p == this) return true;
  }
  return false;
}

// Changes the count of this widget and of every ancestor; n is negative on removal. A wrong count
// would make find_own skip a subtree or choose the wrong way to search it.
void SimWidget::add_descendants(std::ptrdiff_t n) {
  for (SimWidget* w = this; w != nullptr; w = w->tree_parent_) {
    w->descendants_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(w->descendants_) + n);
  }
}

std::shared_ptr<SimWidget> SimWidget::walk_own(std::string_view tag) {
  // Direct children go first, then each child's subtree in turn. So a direct child wins over a
  // deeper match below an earlier sibling.
  for (const auto& c : children_) {
    if (c->tag_ == tag) return c;
  }
  for (const auto& c : children_) {
    if (auto found = c->walk_own(tag)) return found;
  }
  return nullptr;
}

std::shared_ptr<SimWidget> SimWidget::find_own(std::string_view tag, bool recursive) {
  if (!recursive) {
    for (const auto& c : children_) {
      if (c->tag_ == tag) return c;
    }
    return nullptr;
  }
  // The empty tag is not in the index, so it can only be found by walking.
  if (tag.empty() || descendants_ == 0) return descendants_ == 0 ? nullptr : walk_own(tag);
  // The widgets of the tag, where they are fewer than the subtree: when one
  // alone is below this one, it is the one found; when several are, the
  // walk decides which comes first.
  const std::vector<SimWidget*>* all = tagged(tag);
  if (all == nullptr) return nullptr;
  // Takes the shorter way: with 40 widgets of the tag and 5 below this one it walks; with 2 of the
  // tag and 500 below, it climbs from those two.
  if (all->size() > descendants_) return walk_own(tag);
  SimWidget* found = nullptr;
  for (SimWidget* w : *all) {
    if (!holds(w)) continue;
    if (found != nullptr) return walk_own(tag);
    found = w;
  }
  return found ? found->shared_from_this() : nullptr;
}

bool SimWidget::is_attached() const {
  // In the tree: the chain of parents ends at a desktop.
  if (destroyed_) return false;
  const SimWidget* w = this;
  while (auto p = w->parent_.lock()) w = p.get();
  // Either desktop counts, as does a desktop asked about itself. A chain that ends at any other
  // widget is out of the tree.
  return w == ui_.desktop().get() || w == ui_.top_desktop().get();
}

// Never makes a widget, unlike find_child, so it suits questions that must leave the tree as it
// is.
std::shared_ptr<SimWidget> SimWidget::find_existing(std::string_view tag) {
  if (destroyed_) return nullptr;
  return find_own(tag, true);
}

void SimWidget::find_all_existing(std::string_view tag,
                                  std::vector<std::shared_ptr<SimWidget>>& out) {
  if (destroyed_) return;
  // Lists a match before those below it, and an earlier sibling's subtree before the next sibling.
  // find_nth_on_screen counts in this order for an nth above 1.
  for (const auto& c : children_) {
    if (c->tag_ == tag) out.push_back(c);
    c->find_all_existing(tag, out);
  }
}

std::shared_ptr<host::Widget> SimWidget::find_child(std::string_view tag, bool recursive, bool) {
  if (destroyed_) return nullptr;
  if (auto found = find_own(tag, recursive)) return found;
  // Under an undeclared layout a missed search makes the widget, so asking changes the tree. The
  // new widget makes children in the same way, which lets a script go on searching below it. The
  // third parameter is not used.
  if (!auto_children_ || tag.empty()) return nullptr;
  auto made = std::make_shared<SimWidget>(ui_, tag);
  made->set_auto_children(true);
  add_child(made);
  return made;
}

script::Value SimWidget::get(std::string_view property) const {
  if (property == "attached") return script::Value(is_attached());
  if (property == "screen_rect") {
    // Screen coordinates: the rect offset by every ancestor's rect.
    auto r = rect().value_or(host::Rect{});
    // A widget at {10, 5} in a parent at {100, 200} on a desktop at {0, 0} gives {110, 205}; width
    // and height stay.
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
      auto pr = p->rect().value_or(host::Rect{});
      r.x += pr.x;
      r.y += pr.y;
    }
    return host::to_value(r);
  }
  if (property == "tag" && tag_is_text_) return script::Value(tag_);
  if (property == "rect" && rect_) return host::to_value(*rect_);
  script::Value value = prop(property);
  // Lists come out as a new list on every read, as the host converts them.
  if (auto t = value.as_table()) {
    // The copy is one level deep: adding to the list leaves the property alone, but tables inside
    // it are still shared.
    auto copy = script::Table::make();
    copy->reserve(t->size());
    t->for_each([&](const script::Key& k, const script::Value& v) { copy->set_key(k, v); });
    return script::Value(copy);
  }
  return value;
}

// The typed rect wins; a rect written in another form is read from the property when it can be.
std::optional<host::Rect> SimWidget::rect() const {
  if (rect_) return rect_;
  return host::rect_of(prop("rect"));
}

void SimWidget::set_rect(const host::Rect& r) {
  if (destroyed_) {
    ui_.journal().add_parts("error: set rect on destroyed widget ", tag_view());
    return;
  }
  ui_.journal_set_rect(*this, r);
  rect_ = r;
  // Erases a rect that was written as a plain property, so the two forms never stand side by side.
  put_prop("rect", script::Value());
}

// The journaled way to write: a line first, then init_prop. Writing to a destroyed widget journals
// an error and changes nothing, so the script goes on.
void SimWidget::set(std::string_view property, const script::Value& value) {
  if (destroyed_) {
    ui_.journal().add_parts("error: set ", property, " on destroyed widget ", tag_view());
    return;
  }
  ui_.journal_set(*this, property, value);
  init_prop(property, value);
}

// Writes without a journal line and without asking destroyed(), for building widgets and for
// internal state.
void SimWidget::init_prop(std::string_view property, script::Value value) {
  if (property == "tag") {
    auto text = value.as_string();
    set_tag(text.value_or(""));
    // A tag that is not text leaves the widget untagged for searches, but the value is kept as a
    // property so that get("tag") gives back what was written.
    tag_is_text_ = text.has_value();
    if (tag_is_text_) {
      put_prop(property, script::Value());
      return;
    }
  } else if (property == "rect") {
    // A list of exactly four numbers is a rect; anything else is kept as written.
    auto t = value.as_table();
    rect_ = t && t->size() == 4 ? host::rect_of(value) : std::nullopt;
    if (rect_) {
      put_prop(property, script::Value());
      return;
    }
  }
  // Any write ends the default of true, also a write of nil: "visible" then reads as nil, which
  // input_refusal does not take for hidden.
  if (property == "visible") visible_unwritten_ = false;
  put_prop(property, std::move(value));
}

script::Value SimWidget::prop(std::string_view property) const {
  if (visible_unwritten_ && property == "visible") return script::Value(true);
  for (const auto& [key, value] : props_) {
    if (key == property) return value;
  }
  return script::Value();
}

void SimWidget::put_prop(std::string_view property, script::Value value) {
  for (auto it = props_.begin(); it != props_.end(); ++it) {
    if (it->first != property) continue;
    // Nil erases, so no nil is ever stored, and a property set to nil reads like one never
    // written.
    if (value.is_nil()) {
      props_.erase(it);
    } else {
      it->second = std::move(value);
    }
    return;
  }
  if (value.is_nil()) return;
  // Most widgets get a few properties.
  if (props_.capacity() == 0) props_.reserve(4);
  props_.emplace_back(std::string(property), std::move(value));
}

// A child already in a tree is moved: it leaves its old parent and goes to the end of this list,
// also when the parent is the same. It must not be this widget or one of its ancestors, since the
// loops up the parents would then never end.
void SimWidget::add_child(const std::shared_ptr<SimWidget>& child) {
  if (auto old = child->parent_.lock()) old->remove_child(child.get());
  // Covers a child whose weak parent link is empty while it still stands in a list. After a
  // removal above, tree_parent_ is null and this is skipped.
  if (child->tree_parent_) child->tree_parent_->remove_child(child.get());
  child->parent_ = weak_from_this();
  // A widget of an undeclared layout gets its parts one at a time.
  if (auto_children_ && children_.capacity() == 0) children_.reserve(16);
  children_.push_back(child);
  child->tree_parent_ = this;
  // The one is the child itself: a child with 3 widgets below it adds 4 to each count upwards.
  add_descendants(static_cast<std::ptrdiff_t>(child->descendants_) + 1);
}

// Clears tree_parent_ but not the weak parent_; destroy() and remove_all_children() reset that
// themselves. A widget that is no direct child is ignored.
void SimWidget::remove_child(const SimWidget* child) {
  const auto it = std::find_if(children_.begin(), children_.end(),
                               [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // Kept until its counts are taken off.
  const std::shared_ptr<SimWidget> gone = *it;
  children_.erase(it);
  gone->tree_parent_ = nullptr;
  add_descendants(-static_cast<std::ptrdiff_t>(gone->descendants_ + 1));
}

void SimWidget::set_parent(const std::shared_ptr<host::Widget>& parent) {
  auto p = std::dynamic_pointer_cast<SimWidget>(parent);
  // A null parent or one that is not a SimWidget is ignored without a journal line.
  if (!p) return;
  ui_.journal().add_parts("set_parent ", tag_view(), " -> ", p->tag_view());
  p->add_child(shared_from_this());
}

std::shared_ptr<host::Widget> SimWidget::create_child(const host::Rect& rect) {
  auto child = std::make_shared<SimWidget>(ui_, "");
  child->init_rect(rect);
  add_child(child);
  return child;
}

// Marks the whole subtree but does not take this widget out of its parent's list, which is the
// caller's work. The children stay listed and the tags stay indexed until the objects die.
// Dropping the cells and the delegate releases references that could keep widgets alive.
void SimWidget::mark_destroyed() {
  destroyed_ = true;
  if (transform_) transform_->detach();
  delegate_.reset();
  cells_.clear();
  for (const auto& c : children_) c->mark_destroyed();
}

void SimWidget::destroy() {
  ui_.journal().add_parts("destroy ", tag_view());
  // The parent may hold the last reference, and its removal would otherwise free this widget while
  // the method still runs.
  auto keep = shared_from_this();
  if (auto p = parent_.lock()) p->remove_child(this);
  // A destroyed widget is detached: it has no parent any more.
  parent_.reset();
  mark_destroyed();
}

void SimWidget::remove_all_children() {
  ui_.journal().add_parts("remove_all_children ", tag_view());
  auto keep = shared_from_this();
  // A copy, because remove_child erases from children_ during the loop. It also keeps each child
  // alive until it is marked.
  const std::vector<std::shared_ptr<SimWidget>> children = children_;
  for (const auto& c : children) {
    remove_child(c.get());
    c->parent_.reset();
    c->mark_destroyed();
  }
}

void SimWidget::set_delegate(std::shared_ptr<host::CellDelegate> delegate) {
  delegate_ = std::move(delegate);
}

void SimWidget::on_create() {
  if (!delegate_) return;
  // The owner is set before the delegate is asked for anything, so it can use the table while it
  // counts and makes cells.
  delegate_->set_owner(std::dynamic_pointer_cast<host::Widget>(shared_from_this()));
  const int count = delegate_->get_cell_count();
  ui_.journal().add_parts("on_create ", tag_view(), " cells=", count);
  make_cells(count);
}

void SimWidget::make_cells(int count) {
  const double h = get("cell_height").as_number().value_or(kCellHeight);
  const double w = rect().value_or(kDefaultWidgetRect).w;
  // A table built again drops the cells it had.
  for (const auto& cell : cells_) {
    auto old = std::dynamic_pointer_cast<SimWidget>(cell);
    if (!old || old->destroyed()) continue;
    remove_child(old.get());
    old->parent_.reset();
    old->mark_destroyed();
  }
  cells_.clear();
  for (int i = 0; i < count; ++i) {
    // Rows are stacked from the top: with the default height of 60, cells 0, 1 and 2 start at y 0,
    // 60 and 120. A null cell is not recorded but its row stays empty. Cells are only noted here;
    // this method does not add them to the tree.
    if (auto cell = delegate_->create_cell(i, host::Rect{0, i * h, w, h})) cells_.push_back(cell);
  }
}

void SimWidget::update_content() {
  if (!delegate_) {
    ui_.journal().add_parts("update_content ", tag_view());
    return;
  }
  // The host asks the delegate again: the old cells go, new ones come.
  delegate_->set_owner(std::dynamic_pointer_cast<host::Widget>(shared_from_this()));
  const int count = delegate_->get_cell_count();
  ui_.journal().add_parts("update_content ", tag_view(), " cells=", count);
  make_cells(count);
}

void SimWidget::set_ready_progress_as_indicator() {
  ui_.journal().add_parts("set_ready_progress_as_indicator ", tag_view());
}

void SimWidget::set_active_page(int page) {
  ui_.journal().add_parts("set_active_page ", tag_view(), " ", page);
  init_prop("active_page", script::Value(page));
}

void SimWidget::send_to_back() {
  ui_.journal().add_parts("send_to_back ", tag_view());
  auto p = parent_.lock();
  if (!p) return;
  auto& siblings = p->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& c) { return c.get() == this; });
  // Moves this widget to the start of the list and keeps the order of the rest: C in [A, B, C]
  // gives [C, A, B]. Since tag searches go through the same list, the order also decides which of
  // two equal tags is found first.
  if (it != siblings.end()) std::rotate(siblings.begin(), it, it + 1);
}

void SimWidget::raise() {
  ui_.journal().add_parts("raise ", tag_view());
  auto p = parent_.lock();
  if (!p) return;
  auto& siblings = p->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& c) { return c.get() == this; });
  // The counterpart of send_to_back: A in [A, B, C] goes to the end and gives [B, C, A].
  if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

void SimWidget::lower() {
  ui_.journal().add_parts("lower ", tag_view());
  auto p = parent_.lock();
  if (!p) return;
  auto& siblings = p->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& c) { return c.get() == this; });
  // Goes all the way to the start of the list, as send_to_back does, not one place down.
  if (it != siblings.end()) std::rotate(siblings.begin(), it, it + 1);
}

void SimWidget::layout_controls() { ui_.journal().add_parts("layout_controls ", tag_view()); }

std::shared_ptr<host::Transform> SimWidget::transform() {
  if (destroyed_) return nullptr;
  // Made at the first request and then shared. It gets only a weak pointer to the widget, so an
  // animation that holds the transform does not keep the widget alive.
  if (!transform_) transform_ = std::make_shared<SimTransform>(ui_, weak_from_this());
  return transform_;
}

InputRefusal SimWidget::input_refusal() const {
  if (destroyed_) return InputRefusal::destroyed;
  // A hidden ancestor hides the widget whatever else holds, so visibility is
  // asked of the whole chain first; a disabled or inactive container passes
  // that on to what it holds, as the host's widgets do.
  std::vector<const SimWidget*> chain;
  for (const SimWidget* w = this; w != nullptr; w = w->parent_.lock().get()) chain.push_back(w);
  // One pass per reason over the whole chain fixes which reason is given: a disabled button in a
  // hidden panel is refused as hidden, not as disabled.
  for (const SimWidget* w : chain) {
    if (w->prop("visible").as_bool() == false) return InputRefusal::hidden;
  }
  for (const SimWidget* w : chain) {
    if (w->prop("disabled").truthy()) return InputRefusal::disabled;
  }
  for (const SimWidget* w : chain) {
    if (w->prop("active").as_bool() == false) return InputRefusal::inactive;
  }
  for (const SimWidget* w : chain) {
    // Any dialog on the way up that do_modal has not yet shown refuses the input, also an outer
    // one.
    if (const auto* d = dynamic_cast<const SimDialog*>(w); d && !d->modal()) {
      return InputRefusal::not_shown;
    }
  }
  return InputRefusal::none;
}

SimDialog* SimWidget::owning_dialog() {
  // Starts at the widget itself, so a dialog owns its own actions; otherwise the nearest dialog
  // above it does.
  for (SimWidget* w = this; w != nullptr; w = w->parent_.lock().get()) {
    if (auto* d = dynamic_cast<SimDialog*>(w)) return d;
  }
  return nullptr;
}

// ---------------------------------------------------------------- SimDialog

SimDialog::SimDialog(SimUi& ui, std::string module, script::EnvRef env)
    : SimWidget(ui, module), module_(std::move(module)), env_(std::move(env)) {
  init_rect(kDefaultDialogRect);
}

void SimDialog::load_content(std::string_view layout) {
  ui_.journal().add_parts("load_content ", tag_view(), " ", layout);
  ui_.build_layout(layout, *this);
}

void SimDialog::do_modal() {
  if (destroyed()) {
    ui_.journal().add_parts("error: do_modal on destroyed dialog ", tag_view());
    return;
  }
  // Set before the callbacks run, so a script that asks during them finds the dialog shown, and
  // the opening animation is timed from here.
  modal_ = true;
  modal_since_ms_ = ui_.now_ms();
  ui_.journal().add_parts("do_modal ", tag_view());
  auto self = std::static_pointer_cast<SimDialog>(shared_from_this());
  auto call = [&](std::string_view name, script::Args args = {}) -> std::optional<script::Value> {
    // Asked before each callback, because the one before may have ended or destroyed the dialog. A
    // function the module lacks is skipped without a journal line.
    if (destroyed() || destroy_requested_) return std::nullopt;
    if (!env_->get(name).as_function()) return std::nullopt;
    ui_.journal().add_parts("callback ", module_, ".", name);
    std::optional<script::Value> result;
    ui_.dispatch([&] { result = env_->call(name, args); });
    return result;
  };
  // Only a numeric "right_button" is taken from the returned table; the rest is ignored.
  if (auto arg = call("get_dialog_init_arg")) {
    if (auto t = arg->as_table()) {
      if (auto rb = t->get_number("right_button")) init_prop("right_button", script::Value(*rb));
    }
  }
  call("on_init_dialog");
  // on_init_dialog may have destroyed the dialog, which then gets no frame. One that has only
  // asked for its end still gets it, but no on_post_init_dialog.
  if (destroyed()) return;
  // The frame for the dialog type, with its title and close button; a
  // module that sets no type gets a window. A part the layout already
  // carries is the frame's.
  const auto type = get("dialog_type").as_number().value_or(kWindowFrame);
  if (type != kNoFrame) {
    // The title runs along the top, the close button stands in its right corner.
    const double w = rect().value_or(kDefaultDialogRect).w;
    const std::pair<const char*, host::Rect> parts[] = {
        {"title", {0, 0, w, kFrameBarHeight}},
        {"close_button", {w - kFrameBarHeight, 0, kFrameBarHeight, kFrameBarHeight}},
    };
    for (const auto& [tag, place] : parts) {
      // Must not be find_child: under an undeclared layout that would make the part itself, with
      // the default rect instead of its place in the frame.
      if (find_existing(tag)) continue;
      auto part = std::make_shared<SimWidget>(ui_, tag);
      part->init_rect(place);
      add_child(part);
    }
    // The title bar shows the dialog's caption; without one it keeps the text
    // the module put there.
    if (auto title = find_existing("title"); title && !get("caption").is_nil()) {
      title->init_prop("caption", get("caption"));
    }
  }
  call("on_post_init_dialog");
}

void SimDialog::end_dialog() {
  if (destroyed()) {
    ui_.journal().add_parts("error: end_dialog on destroyed dialog ", tag_view());
    return;
  }
  if (destroy_requested_) return;
  ui_.journal().add_parts("end_dialog ", tag_view());
  // Set before the module's own end_dialog runs, so when that function ends the dialog again, the
  // call returns at the check above instead of recursing.
  destroy_requested_ = true;
  if (env_->get("end_dialog").as_function()) {
    ui_.journal().add_parts("callback ", module_, ".end_dialog");
    ui_.dispatch([&] { env_->call("end_dialog"); });
  }
  // Only queues the dialog. It stays in the tree until destroy_due, so the script that ended it
  // can finish with its widgets in place.
  ui_.request_destroy(*this);
}

void SimDialog::delay_destroy_dialog() {
  if (destroyed()) {
    ui_.journal().add_parts("error: delay_destroy_dialog on destroyed dialog ", tag_view());
    return;
  }
  ui_.journal().add_parts("delay_destroy_dialog ", tag_view());
  // A repeated request is journaled but not queued twice. Unlike end_dialog, this way does not
  // call the module's end_dialog.
  if (destroy_requested_) return;
  destroy_requested_ = true;
  ui_.request_destroy(*this);
}

void SimDialog::destroy_callback(script::Function callback) {
  if (destroyed()) {
    ui_.journal().add_parts("error: destroy_callback on destroyed dialog ", tag_view());
    return;
  }
  ui_.journal().add_parts("destroy_callback ", tag_view());
  destroy_callbacks_.push_back(std::move(callback));
}

void SimDialog::play_sound(std::string_view name) { ui_.journal().add_parts("play_sound ", name); }

// Drops everything the module stored, which may refer back to the dialog or to the environment and
// would keep both alive.
void SimDialog::release_env() { env_->vars().clear(); }

// ---------------------------------------------------------------- SimUi

SimUi::SimUi(Journal& journal, const HostConfig& config, SimScriptingServer& scripting)
    : journal_(journal),
      config_(config),
      scripting_(scripting),
      desktop_(std::make_shared<SimWidget>(*this, "desktop")),
      top_desktop_(std::make_shared<SimWidget>(*this, "top_desktop")) {
  // The desktops above take *this while the SimUi is still under construction, so the SimWidget
  // constructor may keep the reference but not use it.
  desktop_->init_rect(config_.screen_rect());
  top_desktop_->init_rect(config_.screen_rect());
}

void SimUi::journal_set_rect(const SimWidget& w, const host::Rect& r) {
  // The line `journal_set` writes for the rect as a list.
  journal_.add_written([&](std::string& line) {
    // Spelled out without making a table: {0, 0, 100, 40} on "box" gives "set box.rect =
    // {1=0,2=0,3=100,4=40}". A change to how journal_set describes lists has to be made here too.
    line += "set ";
    line += w.tag_view();
    line += ".rect = {";
    const double parts[] = {r.x, r.y, r.w, r.h};
    for (int i = 0; i < 4; ++i) {
      if (i > 0) line += ',';
      line += static_cast<char>('1' + i);
      line += '=';
      script::append_number_text(line, parts[i]);
    }
    line += '}';
  });
}

void SimUi::journal_set(const SimWidget& w, std::string_view property, const script::Value& v) {
  journal_.add_written([&](std::string& line) {
    line += "set ";
    line += w.tag_view();
    line += '.';
    line += property;
    line += " = ";
    describe_to(line, v);
  });
}

std::shared_ptr<SimDialog> SimUi::create_dialog(const std::shared_ptr<host::Widget>& parent,
                                                std::string_view module_file) {
  auto p = std::dynamic_pointer_cast<SimWidget>(parent);
  const std::string module(script::module_name_of(module_file));
  const std::string where = p ? p->tag_text() : "nothing";
  journal_.add_parts("create ", module_file, " on ", where);
  const script::ModuleFn* fn = scripting_.find_dialog_module(module_file);
  // A missing parent, an unknown module file and a module the config declares uncreatable all end
  // the same way: a journal line and null, with nothing added to the tree.
  if (!p || !fn || config_.uncreatable_dialogs.contains(module)) {
    journal_.add_parts("create ", module_file, " -> nothing");
    return nullptr;
  }
  auto env = script::Env::make(scripting_.globals());
  auto dialog = std::make_shared<SimDialog>(*this, module, env);
  // Set before the module is loaded below, so its top-level code can already use `dialog`.
  // destroy_now takes it out again.
  env->set("dialog", script::Value(script::ObjectRef(std::static_pointer_cast<script::Object>(
                         std::dynamic_pointer_cast<host::Dialog>(dialog)))));
  p->add_child(dialog);
  // Appended in order of creation; the searches run from the back to meet the newest dialog first.
  // The list is weak and keeps no dialog alive.
  dialogs_.push_back(dialog);
  script::ModuleLoad load{*env};
  dispatch([&] { (*fn)(load); });
  return dialog;
}

std::shared_ptr<SimDialog> SimUi::create_widget_dialog(const std::shared_ptr<host::Widget>& parent,
                                                       const host::Rect& rect) {
  auto p = std::dynamic_pointer_cast<SimWidget>(parent);
  if (!p) return nullptr;
  auto env = script::Env::make(scripting_.globals());
  // Has no module: its tag is empty, its environment gets no `dialog`, and its creation is not
  // journaled.
  auto dialog = std::make_shared<SimDialog>(*this, "", env);
  dialog->init_rect(rect);
  p->add_child(dialog);
  dialogs_.push_back(dialog);
  return dialog;
}

void SimUi::add_declared(const WidgetDecl& decl, SimWidget& parent) {
  auto w = std::make_shared<SimWidget>(*this, decl.tag);
  if (decl.rect && decl.rect->size() == 4) {
    const auto& r = *decl.rect;
    w->init_rect(host::Rect{r[0], r[1], r[2], r[3]});
  }
  // Applied after the rect, so a "rect" among the declared properties replaces it. Nothing here is
  // journaled, since init_prop writes silently.
  for (const auto& [k, v] : decl.props) w->init_prop(k, v);
  parent.add_child(w);
  w->reserve_children(decl.children.size());
  for (const auto& c : decl.children) add_declared(c, *w);
}

const LayoutDecl* SimUi::declared_layout(std::string_view layout) const {
  // The config's layouts go first, so a scenario can replace one the host declares.
  auto it = config_.layouts.find(std::string(layout));
  if (it != config_.layouts.end()) return &it->second;
  return host_layout(layout);
}

void SimUi::build_layout(std::string_view layout, SimWidget& into) {
  const LayoutDecl* decl = declared_layout(layout);
  if (!decl) {
    // Nothing is built for an undeclared layout; the widgets appear one by one as find_child asks
    // for them.
    into.set_auto_children(true);
    return;
  }
  into.reserve_children(into.children().size() + decl->widgets.size());
  for (const auto& w : decl->widgets) add_declared(w, into);
}

void SimUi::stop_after_layer_gone() {
  // The layer outlives every callback it hands the host; past its end, a
  // call would run on freed memory, so the simulation stops here instead.
  std::fputs("sim host: a call into the layer after it was destroyed\n", stderr);
  std::abort();
}

void SimUi::request_destroy(SimDialog& dialog) {
  // The queue holds the dialog strongly, so it lives until its turn even if the tree drops it
  // first.
  to_destroy_.push_back(std::static_pointer_cast<SimDialog>(dialog.shared_from_this()));
}

void SimUi::destroy_due() {
  while (!to_destroy_.empty()) {
    // Taken out as a batch, because destroy callbacks may queue further dialogs while it is worked
    // through. The outer loop goes on until none are left, so those go in the same call.
    auto batch = std::move(to_destroy_);
    to_destroy_.clear();
    for (const auto& d : batch) destroy_now(*d);
  }
}

void SimUi::destroy_now(SimDialog& dialog) {
  // Passes over a dialog that was destroyed in the meantime, for example with its parent; its
  // destroy callbacks do not run then.
  if (dialog.destroyed()) return;
  auto keep = std::static_pointer_cast<SimDialog>(dialog.shared_from_this());
  if (auto p = std::dynamic_pointer_cast<SimWidget>(dialog.parent())) p->remove_child(&dialog);
  dialog.mark_destroyed();
  // The module no longer reaches its dialog, also from its destroy callbacks.
  dialog.scripting_object().set("dialog", script::Value());
  journal_.add_parts("destroyed ", dialog.tag_view());
  for (const auto& cb : dialog.take_destroy_callbacks()) {
    journal_.add_parts("run destroy_callback of ", dialog.tag_view());
    dispatch([&] { cb(); });
  }
  // Comes last: the destroy callbacks above are script functions that may still read the module's
  // variables.
  dialog.release_env();
}

std::shared_ptr<SimDialog> SimUi::find_dialog(std::string_view tag) {
  for (const auto& root : {desktop_, top_desktop_}) {
    if (auto w = root->find_child(tag, true)) {
      // Only the first match under each root is looked at. If that is not a dialog, the search
      // goes on to the other desktop.
      if (auto d = std::dynamic_pointer_cast<SimDialog>(w)) return d;
    }
  }
  return nullptr;
}

std::shared_ptr<SimWidget> SimUi::find(std::string_view tag) {
  // The newest dialog first, then the desktops.
  for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it) {
    auto d = it->lock();
    if (!d || d->destroyed()) continue;
    // May make the widget: a dialog with an undeclared layout answers any non-empty tag, so older
    // dialogs and the desktops are then not asked. Player input goes through find_on_screen for
    // that reason.
    if (auto w = d->find_child(tag, true)) return std::dynamic_pointer_cast<SimWidget>(w);
  }
  for (const auto& root : {top_desktop_, desktop_}) {
    if (auto w = root->find_child(tag, true)) return std::dynamic_pointer_cast<SimWidget>(w);
  }
  return nullptr;
}

// The same order as find(), but only widgets that already exist are found.
std::shared_ptr<SimWidget> SimUi::find_on_screen(std::string_view tag) {
  for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it) {
    auto d = it->lock();
    if (!d || d->destroyed()) continue;
    if (auto w = d->find_existing(tag)) return w;
  }
  for (const auto& root : {top_desktop_, desktop_}) {
    if (auto w = root->find_existing(tag)) return w;
  }
  return nullptr;
}

std::shared_ptr<SimWidget> SimUi::find_nth_on_screen(std::string_view tag, int nth) {
  if (nth <= 1) return find_on_screen(tag);
  std::vector<std::shared_ptr<SimWidget>> found;
  auto nth_of = [&](SimWidget& root) -> std::shared_ptr<SimWidget> {
    found.clear();
    root.find_all_existing(tag, found);
    if (found.empty()) return nullptr;
    return static_cast<std::size_t>(nth) <= found.size() ? found[static_cast<std::size_t>(nth) - 1]
                                                         : nullptr;
  };
  for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it) {
    auto d = it->lock();
    if (!d || d->destroyed()) continue;
    // The first place that has the tag at all settles the answer: if the newest dialog has two and
    // nth is 3, the result is null and older dialogs are not counted in. `found` is still filled
    // from the last nth_of call.
    if (auto w = nth_of(*d); w || !found.empty()) return w;
  }
  for (const auto& root : {top_desktop_, desktop_}) {
    if (auto w = nth_of(*root); w || !found.empty()) return w;
  }
  return nullptr;
}

std::vector<std::shared_ptr<SimDialog>> SimUi::open_dialogs() const {
  std::vector<std::shared_ptr<SimDialog>> out;
  for (const auto& w : dialogs_) {
    if (auto d = w.lock(); d && !d->destroyed()) out.push_back(d);
  }
  return out;
}

bool SimUi::has_open_modal() const {
  for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it) {
    const std::shared_ptr<SimDialog> d = it->lock();
    // A dialog on its way out no longer counts, even though it is still in the tree.
    if (d && !d->destroyed() && d->modal() && !d->closing()) return true;
  }
  return false;
}

void SimUi::refuse(std::string_view input, std::string_view why) {
  std::string line(input);
  line += " refused: ";
  line += why;
  journal_.add(std::move(line));
}

void SimUi::refuse(std::string_view input, InputRefusal why) { refuse(input, refusal_text(why)); }

bool SimUi::press(std::string_view tag, std::string_view action, int nth) {
  // The default action is left out of the text: the second "ok" reads "press ok #2", and another
  // action follows by its name, as in "press ok hold".
  const std::string input = "press " + std::string(tag) +
                            (nth > 1 ? " #" + std::to_string(nth) : std::string()) +
                            (action == "action" ? "" : " " + std::string(action));
  auto w = find_nth_on_screen(tag, nth);
  if (!w) {
    refuse(input, "no such widget");
    return false;
  }
  if (const InputRefusal why = w->input_refusal(); why != InputRefusal::none) {
    // A tap on a widget that is shown but not active runs its
    // `unactive_action`, when it has one; its action does not run.
    if (why == InputRefusal::inactive && action == "action" &&
        w->get("active").as_bool() == false && has_action(*w, "unactive_action")) {
      // Only for a widget whose own "active" is false, not for one inside an inactive container.
      // The press still answers false, because the action asked for did not run.
      journal_.add(input + " -> unactive_action");
      run_action(*w, "unactive_action");
      return false;
    }
    refuse(input, why);
    return false;
  }
  // Journaled before the action, so the lines the script writes come after the press that caused
  // them.
  journal_.add(input);
  if (run_action(*w, action)) return true;
  journal_.add_parts("press ", tag, " -> no action");
  return false;
}

bool SimUi::has_action(SimWidget& w, std::string_view action) {
  const script::Value a = w.get(action);
  // A name counts only with a dialog whose module could hold the function; whether the module has
  // it is not checked.
  return a.as_function() || (a.as_string() && w.owning_dialog());
}

bool SimUi::run_action(SimWidget& w, std::string_view action) {
  const script::Value a = w.get(action);
  if (auto f = a.as_function()) {
    dispatch([&] { f(); });
    return true;
  }
  if (auto name = a.as_string()) {
    // An action that the layout names: a function of the dialog's module.
    if (SimDialog* d = w.owning_dialog()) {
      std::string fn(*name);
      dispatch([&] { d->scripting_object().call(fn); });
      // True says that the action was handed to the module, whatever the call gave back.
      return true;
    }
  }
  return false;
}

bool SimUi::close(std::string_view dialog_tag) {
  const std::string input = "close " + std::string(dialog_tag);
  auto d = find_dialog(dialog_tag);
  if (!d) {
    refuse(input, "no such dialog");
    return false;
  }
  if (!d->modal()) {
    refuse(input, InputRefusal::not_shown);
    return false;
  }
  // The frame's close button; a dialog of type none has one only when its
  // layout carries it (an undeclared layout is taken to).
  auto button = std::dynamic_pointer_cast<SimWidget>(d->find_child("close_button", true));
  if (!button) {
    refuse(input, "no close button");
    return false;
  }
  if (const InputRefusal why = button->input_refusal(); why != InputRefusal::none) {
    refuse(input, "close button " + std::string(refusal_text(why)));
    return false;
  }
  journal_.add(input);
  // Three handlers in order of precedence: the dialog's close_button_action, the module's
  // on_close_button_action, then a plain end_dialog. The first two decide for themselves whether
  // the dialog closes, so true means only that the press was delivered.
  if (auto f = d->get("close_button_action").as_function()) {
    dispatch([&] { f(); });
  } else if (d->scripting_object().get("on_close_button_action").as_function()) {
    dispatch([&] { d->scripting_object().call("on_close_button_action"); });
  } else {
    dispatch([&] { d->end_dialog(); });
  }
  return true;
}

bool SimUi::back(std::string_view dialog_tag) {
  auto d = find_dialog(dialog_tag);
  if (!d) {
    refuse("back " + std::string(dialog_tag), "no such dialog");
    return false;
  }
  if (!d->modal()) {
    refuse("back " + std::string(dialog_tag), InputRefusal::not_shown);
    return false;
  }
  journal_.add_parts("back ", dialog_tag);
  script::Env& env = d->scripting_object();
  // Counts as handled, so the answer is true although the dialog stays. Unlike close(), this path
  // asks nothing about a close button.
  if (env.get("dont_close_by_back_button").truthy()) {
    journal_.add_parts("back ", dialog_tag, " -> kept open");
    return true;
  }
  if (env.get("on_end_dialog").as_function()) {
    std::optional<script::Value> answer;
    dispatch([&] { answer = env.call("on_end_dialog"); });
    // The module's on_end_dialog has a veto: no answer, nil or false keeps the dialog open. It may
    // also have destroyed the dialog itself, hence the second test.
    if (answer && answer->truthy() && !d->destroyed()) dispatch([&] { d->end_dialog(); });
    return true;
  }
  dispatch([&] { d->end_dialog(); });
  return true;
}

bool SimUi::active_dialog_animation_complete() const {
  for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it) {
    auto d = it->lock();
    if (!d || d->destroyed() || !d->modal()) continue;
    // The newest shown dialog decides alone. With an animation of 300 ms, one shown at 1000 is
    // complete from 1300 on; with no shown dialog the answer is true.
    return now_ms_ - d->modal_since_ms() >= config_.dialog_open_animation_ms;
  }
  return true;
}

void SimUi::run_timers(std::int64_t now_ms) {
  // Indexed and bounded: a timer may open dialogs, which join the list.
  const std::size_t n = dialogs_.size();
  // The list may grow during the loop but must not shrink, so prune_destroyed must not be called
  // from a timer. Dialogs opened by a timer get their first on_timer in the next run.
  for (std::size_t i = 0; i < n; ++i) {
    auto d = dialogs_[i].lock();
    if (!d || d->destroyed() || !d->modal() || d->closing()) continue;
    if (!d->scripting_object().get("on_timer").as_function()) continue;
    dispatch([&] {
      if (!d->destroyed()) d->scripting_object().call_with("on_timer", now_ms);
    });
  }
}

void SimUi::prune_destroyed() {
  // Removes only list entries, since the pointers are weak. The rest keep their order, which the
  // searches for the newest dialog depend on.
  std::erase_if(dialogs_, [](const std::weak_ptr<SimDialog>& w) {
    auto d = w.lock();
    return !d || d->destroyed();
  });
}

}  // namespace moravale::sim
