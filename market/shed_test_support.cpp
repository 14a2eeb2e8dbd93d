/*
 * Opens dialogs on the simulated host and turns what they do into journal lines that tests can
 * count, place and compare. A test sets its configuration, calls begin() and then open(); begin()
 * empties the journal, so counts and positions leave out the start-up.
 */
#include "market/shed_test_support.h"

#include <algorithm>

namespace moravale::market::testing {

void ShedTest::SetUp() {
  MarketTest::SetUp();
  // No farm visitors come: their lines would only crowd the journal.
  config.host.npc.allow_start_new_npc = false;
}

void ShedTest::begin() {
  start();
  sim().tick();
  journal().clear();
}

std::shared_ptr<sim::SimDialog> ShedTest::open(std::string_view file, const script::TableRef& p,
                                               bool top_desktop) {
  auto& fw = host().framework();
  auto parent = top_desktop ? fw.windows().top_desktop() : fw.windows().desktop();
  auto d = host().cclasses().create_scriptable_dialog(parent, file);
  if (!d) return nullptr;
  if (p) {
    // The values are in the dialog's environment before do_modal runs; a key that is not text is
    // stored under its text form.
    p->for_each([&](const script::Key& k, const script::Value& v) {
      d->scripting_object().set(script::key_value(k).to_text(), v);
    });
  }
  host().ui().dispatch([&] { d->do_modal(); });
  return std::dynamic_pointer_cast<sim::SimDialog>(d);
}

std::size_t ShedTest::count(std::string_view line) {
  const auto& all = journal().lines();
  return static_cast<std::size_t>(std::count(all.begin(), all.end(), line));
}

long ShedTest::first(std::string_view prefix) {
  const auto& all = journal().lines();
  for (std::size_t i = 0; i < all.size(); ++i) {
    // rfind from position 0 can match at the start alone, so this is a prefix test.
    if (all[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
  }
  return -1;
}

script::Value ShedTest::callback(std::string name) {
  // The function copies name but holds a bare this, so it must not run after the fixture is gone.
  return script::Value(script::Function([this, name](script::Args) {
    journal().add("called " + name);
    return script::Value();
  }));
}

script::TableRef params(std::initializer_list<std::pair<std::string_view, script::Value>> fields) {
  auto t = script::Table::make();
  for (const auto& [k, v] : fields) t->set(k, v);
  return t;
}

}  // namespace moravale::market::testing
