// The simulated widget tree and dialogs: desktops, widgets with properties,
// declared layouts, dialogs made from the layer's dialog modules, and the
// host's order of dialog callbacks. Destruction is deferred until the
// callback that asked for it has returned, as on the real host; then the
// destroy callbacks run. Tests and scenarios press buttons, close dialogs and
// advance timers through it.
//
// Input is as strict as a real host's: a press reaches only a widget that is
// on screen (the layer made it, a declared layout holds it, or the layer's
// own look-up in an undeclared layout made it), shown, enabled and active;
// `close` needs the dialog's close button on screen. Refused input is
// journaled with its reason ("press btn1 refused: hidden"). Several inputs
// inside one `dispatch` all arrive before the dialogs they close are
// destroyed, as fast taps do.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/dialog.h"
#include "host/script/table.h"
#include "host/widget.h"
#include "sim/animation.h"
#include "sim/journal.h"
#include "sim/portrait_models.h"
#include "sim/scripting.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimUi;
class SimTutorialCursor;

// Why the host does not hand the player's input to a widget.
enum class InputRefusal {
  none,
  // It or an ancestor has `visible` false.
  hidden,
  // It or an ancestor has `disabled` true.
  disabled,
  // It or an ancestor has `active` false.
  inactive,
  // Its dialog has been created but not shown (`do_modal`) yet.
  not_shown,
  // It was destroyed.
  destroyed,
};

// The journal's word for a refusal ("hidden", "disabled", ...).
std::string_view refusal_text(InputRefusal refusal);

class SimWidget : public virtual host::Widget, public std::enable_shared_from_this<SimWidget> {
 public:
  SimWidget(SimUi& ui, std::string_view tag);
  ~SimWidget() override;
  SimWidget(const SimWidget&) = delete;
  SimWidget& operator=(const SimWidget&) = delete;

  std::string_view class_name() const override { return "kel_widget"; }
  std::shared_ptr<host::Widget> find_child(std::string_view tag, bool recursive = true,
                                           bool flag = false) override;
  script::Value get(std::string_view property) const override;
  void set(std::string_view property, const script::Value& value) override;
  std::optional<host::Rect> rect() const override;
  void set_rect(const host::Rect& r) override;
  std::shared_ptr<host::Widget> parent() const override { return parent_.lock(); }
  bool is_attached() const override;
  void set_parent(const std::shared_ptr<host::Widget>& parent) override;
  std::shared_ptr<host::Widget> create_child(const host::Rect& rect) override;
  void destroy() override;
  void remove_all_children() override;
  void set_delegate(std::shared_ptr<host::CellDelegate> delegate) override;
  void on_create() override;
  void update_content() override;
  void set_ready_progress_as_indicator() override;
  void set_active_page(int page) override;
  void send_to_back() override;
  void raise() override;
  void lower() override;
  void layout_controls() override;
  // Made on first use; null once the widget is destroyed.
  std::shared_ptr<host::Transform> transform() override;

  // Simulation side.
  std::string tag_text() const { return std::string(tag_view()); }
  // The tag as journal lines name it ("<untagged>" for none).
  std::string_view tag_view() const { return tag_.empty() ? "<untagged>" : tag_; }
  void add_child(const std::shared_ptr<SimWidget>& child);
  void remove_child(const SimWidget* child);
  const std::vector<std::shared_ptr<SimWidget>>& children() const { return children_; }
  // A widget of an undeclared layout makes every child it is asked for.
  void set_auto_children(bool on) { auto_children_ = on; }
  bool destroyed() const { return destroyed_; }
  void mark_destroyed();
  // The first descendant with the tag, depth first; never makes one, even in
  // an undeclared layout.
  std::shared_ptr<SimWidget> find_existing(std::string_view tag);
  // Every descendant with the tag, in depth-first order (the rows of a table
  // share their tags).
  void find_all_existing(std::string_view tag, std::vector<std::shared_ptr<SimWidget>>& out);
  // Why a tap on this widget would not reach it; `none` when it would.
  InputRefusal input_refusal() const;
  bool pressable() const { return input_refusal() == InputRefusal::none; }
  // Sets a property without a journal line (layout building).
  void init_prop(std::string_view property, script::Value value);
  // Sets a text tag without a journal line (layout building).
  void init_tag(std::string_view tag) {
    set_tag(tag);
    tag_is_text_ = true;
    if (!props_.empty()) put_prop("tag", script::Value());
  }
  // Sets the rect without a journal line (layout building).
  void init_rect(const host::Rect& r) {
    rect_ = r;
    if (!props_.empty()) put_prop("rect", script::Value());
  }
  // Room for `n` children without reallocation.
  void reserve_children(std::size_t n) { children_.reserve(n); }
  // The dialog this widget belongs to, if any.
  class SimDialog* owning_dialog();
  const std::vector<std::shared_ptr<host::Widget>>& cells() const { return cells_; }

 protected:
  SimUi& ui_;

 private:
  std::shared_ptr<SimWidget> find_own(std::string_view tag, bool recursive);
  // The depth-first walk of `find_own`.
  std::shared_ptr<SimWidget> walk_own(std::string_view tag);
  // Whether `w` is in this widget's subtree (below it, not it).
  bool holds(const SimWidget* w) const;
  // Counts `n` widgets more (or fewer) below this one and its ancestors.
  void add_descendants(std::ptrdiff_t n);
  void set_tag(std::string_view tag);
  // A property as kept, "visible" true until written.
  script::Value prop(std::string_view property) const;
  // Writes a property as kept; nil removes it.
  void put_prop(std::string_view property, script::Value value);
  // Enters the widget in the index of its tag, or takes it out.
  void index_tag();
  void unindex_tag();
  // Asks the delegate for `count` cells, laid out in one column.
  void make_cells(int count);
  // The properties by name (only text keys are used). "tag" and "rect" live
  // in their own fields below when they hold a text and a rect, as they do
  // but for odd writes; only then are they kept here. "visible" reads true
  // until it is first written.
  std::vector<std::pair<std::string, script::Value>> props_;
  bool visible_unwritten_ = true;
  // The "tag" property's text ("" for none), kept once for every widget of
  // that tag; the widgets of a tag are indexed by it.
  std::string_view tag_;
  // The index's list of the widgets of that tag (entries stay put), and
  // this widget's place in it.
  std::vector<SimWidget*>* tag_list_ = nullptr;
  std::size_t tag_slot_ = 0;
  bool tag_is_text_ = true;
  std::optional<host::Rect> rect_;
  std::vector<std::shared_ptr<SimWidget>> children_;
  std::weak_ptr<SimWidget> parent_;
  // The widget whose children hold this one (the parent the host reports
  // may stay set past that), and how many widgets are below this one.
  SimWidget* tree_parent_ = nullptr;
  std::size_t descendants_ = 0;
  std::shared_ptr<host::CellDelegate> delegate_;
  std::vector<std::shared_ptr<host::Widget>> cells_;
  bool auto_children_ = false;
  bool destroyed_ = false;
  std::shared_ptr<SimTransform> transform_;
};

class SimDialog final : public SimWidget, public host::Dialog {
 public:
  SimDialog(SimUi& ui, std::string module, script::EnvRef env);

  std::string_view class_name() const override { return "kel_scriptable_dialog"; }
  void destroy() override { delay_destroy_dialog(); }

  // host::Dialog.
  script::Env& scripting_object() override { return *env_; }
  void load_content(std::string_view layout) override;
  void do_modal() override;
  void end_dialog() override;
  void delay_destroy_dialog() override;
  void destroy_callback(script::Function callback) override;
  void play_sound(std::string_view name) override;

  const std::string& module() const { return module_; }
  bool modal() const { return modal_; }
  // Host time (ms) at which `do_modal` showed the dialog.
  std::int64_t modal_since_ms() const { return modal_since_ms_; }
  bool closing() const { return destroy_requested_; }
  std::vector<script::Function> take_destroy_callbacks() { return std::move(destroy_callbacks_); }
  void release_env();

 private:
  std::string module_;
  script::EnvRef env_;
  std::vector<script::Function> destroy_callbacks_;
  bool modal_ = false;
  std::int64_t modal_since_ms_ = 0;
  bool destroy_requested_ = false;
};

class SimUi {
 public:
  SimUi(Journal& journal, const HostConfig& config, SimScriptingServer& scripting);

  std::shared_ptr<SimWidget> desktop() { return desktop_; }
  std::shared_ptr<SimWidget> top_desktop() { return top_desktop_; }

  // `kel_scriptable_dialog.create`.
  std::shared_ptr<SimDialog> create_dialog(const std::shared_ptr<host::Widget>& parent,
                                           std::string_view module_file);
  // A dialog made as a widget of the class "kel_scriptable_dialog" (no
  // module): an empty environment, at `rect` under `parent`.
  std::shared_ptr<SimDialog> create_widget_dialog(const std::shared_ptr<host::Widget>& parent,
                                                  const host::Rect& rect);
  // Builds a layout into a widget: the declared widgets, or on-demand ones.
  void build_layout(std::string_view layout, SimWidget& into);

  // Runs a host call into the layer; when the outermost one returns, the
  // dialogs whose destruction was asked for are destroyed.
  template <class Fn>
  void dispatch(Fn&& fn) {
    if (layer_gone()) stop_after_layer_gone();
    {
      DispatchDepth guard(depth_);
      std::forward<Fn>(fn)();
    }
    if (depth_ == 0) flush();
  }
  void request_destroy(SimDialog& dialog);
  bool layer_gone() const { return scripting_.layer_gone(); }
  [[noreturn]] static void stop_after_layer_gone();
  // Destroys what is due now (also at the start of every tick).
  void flush() {
    if (!to_destroy_.empty()) destroy_due();
  }

  // Player input and host events. Each answers false (and journals
  // "<input> refused: <reason>") when the host would not deliver it. Called
  // inside a `dispatch`, several inputs reach their dialogs before any of
  // them is destroyed.
  // A tap on the widget with the tag (the newest dialog's first, then the
  // desktops'), running its `action` (or `press_action` ...). A tap on a
  // widget whose own `active` is false runs its `unactive_action`, when it
  // has one, and answers false: its action did not run.
  // `nth` (from 1) picks among the widgets of that tag in the newest
  // dialog holding one, in depth-first order: the rows of a table.
  bool press(std::string_view tag, std::string_view action = "action", int nth = 1);
  // Runs the widget's action of that name (`action`, `unactive_action`,
  // ...): a function, or the name of a function of its dialog's module, as a
  // layout names it. False when it has none.
  bool run_action(SimWidget& w, std::string_view action);
  // Whether the widget has such an action.
  static bool has_action(SimWidget& w, std::string_view action);
  // A tap on the frame's close button of the dialog with the tag:
  // `close_button_action` of the dialog, else the module's
  // `on_close_button_action`, else the dialog ends.
  bool close(std::string_view dialog_tag);
  // The device's Back key on the dialog with the tag.
  bool back(std::string_view dialog_tag);
  // `on_timer` on every open dialog that has it, with the clock in ms.
  void timers(std::int64_t now_ms) {
    now_ms_ = now_ms;
    if (!dialogs_.empty()) run_timers(now_ms);
  }
  // Host time of the latest tick's timers, in ms.
  std::int64_t now_ms() const { return now_ms_; }
  // True once the newest open modal dialog has been shown for the
  // configured opening-animation time; true when none is open.
  bool active_dialog_animation_complete() const;
  // Forgets destroyed dialogs (once per tick).
  void prune() {
    if (!dialogs_.empty()) prune_destroyed();
  }

  // The open dialog with this tag (searching the desktop, then the top desktop).
  std::shared_ptr<SimDialog> find_dialog(std::string_view tag);
  std::vector<std::shared_ptr<SimDialog>> open_dialogs() const;
  // Whether a shown modal dialog that is not closing is open; asks no dialog
  // when none is open.
  bool has_open_modal() const;
  std::shared_ptr<SimWidget> find(std::string_view tag);
  // As `find`, but makes no widget of an undeclared layout: what a tap can hit.
  std::shared_ptr<SimWidget> find_on_screen(std::string_view tag);
  // The nth (from 1) widget of the tag in the newest dialog (or desktop)
  // holding one; null when that one holds fewer.
  std::shared_ptr<SimWidget> find_nth_on_screen(std::string_view tag, int nth);

  Journal& journal() { return journal_; }
  // `framework.windows.animation`.
  SimAnimation& animation() { return animation_; }
  // The portrait model widgets and their start animations.
  SimPortraitModels& portraits() { return portraits_; }
  const HostConfig& config() const { return config_; }
  void journal_set(const SimWidget& w, std::string_view property, const script::Value& v);
  void journal_set_rect(const SimWidget& w, const host::Rect& r);
  // The tutorial cursors alive, in the order made: the kit advances the one
  // on the top desktop each tick without searching the desktop.
  void add_cursor(SimTutorialCursor* cursor) { cursors_.push_back(cursor); }
  void remove_cursor(SimTutorialCursor* cursor) { std::erase(cursors_, cursor); }
  const std::vector<SimTutorialCursor*>& cursors() const { return cursors_; }

 private:
  // Counts the host calls into the layer under way, also when one raises.
  struct DispatchDepth {
    explicit DispatchDepth(int& depth) : depth_(depth) { ++depth_; }
    ~DispatchDepth() { --depth_; }
    DispatchDepth(const DispatchDepth&) = delete;
    DispatchDepth& operator=(const DispatchDepth&) = delete;
    int& depth_;
  };
  // The work of `flush`, `timers` and `prune` when there is some.
  void destroy_due();
  void run_timers(std::int64_t now_ms);
  void prune_destroyed();
  void destroy_now(SimDialog& dialog);
  // The layout a dialog or a widget builds: the scenario's, else the host's own.
  const LayoutDecl* declared_layout(std::string_view layout) const;
  void refuse(std::string_view input, InputRefusal why);
  void refuse(std::string_view input, std::string_view why);
  void add_declared(const WidgetDecl& decl, SimWidget& parent);

  Journal& journal_;
  const HostConfig& config_;
  SimScriptingServer& scripting_;
  // Before the widgets: a cursor counts itself out when the desktop goes.
  std::vector<SimTutorialCursor*> cursors_;
  std::shared_ptr<SimWidget> desktop_;
  std::shared_ptr<SimWidget> top_desktop_;
  std::vector<std::weak_ptr<SimDialog>> dialogs_;
  std::vector<std::shared_ptr<SimDialog>> to_destroy_;
  int depth_ = 0;
  std::int64_t now_ms_ = 0;
  SimAnimation animation_{journal_, *this};
  SimPortraitModels portraits_{journal_, *this};
};

}  // namespace moravale::sim
