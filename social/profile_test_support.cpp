/*
 * Opens dialogs in the simulated host and reads back what they did. Actions go through the UI's
 * dispatch, while checks read on-screen widgets by tag or lines of the journal. A missing widget
 * does not stop a check: each reader has a fallback value.
 */
#include "social/profile_test_support.h"

#include <algorithm>

namespace moravale::social::testing {

std::string describe_rect(const std::optional<host::Rect>& r) {
  if (!r) return "none";
  return script::number_to_text(r->x) + "," + script::number_to_text(r->y) + "," +
         script::number_to_text(r->w) + "," + script::number_to_text(r->h);
}

sim::WidgetDecl widget(std::string tag, std::vector<double> rect,
                       std::map<std::string, script::Value> props,
                       std::vector<sim::WidgetDecl> children) {
  sim::WidgetDecl d;
  d.tag = std::move(tag);
  // An empty vector leaves the declaration's rectangle untouched, which differs from passing four
  // zeros.
  if (!rect.empty()) d.rect = std::move(rect);
  d.props = std::move(props);
  d.children = std::move(children);
  return d;
}

std::shared_ptr<sim::SimDialog> ProfileTest::open(
    const std::string& module,
    std::initializer_list<std::pair<const char*, script::Value>> params) {
  std::shared_ptr<sim::SimDialog> d;
  host().ui().dispatch([&] {
    d = host().ui().create_dialog(host().ui().desktop(), module + ".lua");
    if (!d) return;
    // Parameters are set before do_modal(), so the dialog has them when it starts. If creation
    // fails, the result is null.
    for (const auto& [name, value] : params) d->scripting_object().set(name, value);
    d->do_modal();
  });
  return d;
}

script::Value ProfileTest::prop(const std::string& tag, const std::string& property) {
  auto w = host().ui().find_on_screen(tag);
  return w ? w->get(property) : script::Value();
}

std::string ProfileTest::caption(const std::string& tag) {
  return prop(tag, "caption").as_string().value_or("<none>");
}

bool ProfileTest::visible(const std::string& tag) {
  // A missing widget or an unset property counts as visible, so only an explicit false gives
  // false.
  return prop(tag, "visible").as_bool().value_or(true);
}

script::Value ProfileTest::recorder(const std::string& name) {
  // The callback captures the journal's address, not the fixture, so the journal must outlive it.
  sim::Journal* j = &journal();
  return script::Value(script::Function([j, name](script::Args) {
    j->add("callback " + name);
    return script::Value();
  }));
}

std::size_t ProfileTest::count(const std::string& line) {
  const auto& all = journal().lines();
  return static_cast<std::size_t>(std::count(all.begin(), all.end(), line));
}

}  // namespace moravale::social::testing
