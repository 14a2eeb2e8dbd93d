/*
 * Supplies the rows that tell the dialogs which rewards to show, and reads them back from a
 * sandbox. The registered module writes the built-in rows as a script list into the environment
 * that loads it; read_reward_options turns such a list, from this module or another one, into C++
 * values. The two halves meet only in the global `locomitive_options` and its field names, so a
 * spelling changed on one side must change on the other.
 */
#include "whale/reward_options.h"

#include <string_view>

#include "core/layer.h"

namespace moravale::whale {
namespace {

struct OptionRow {
  std::string_view name;
  std::string_view icon;
  std::string_view hint;
  std::string_view default_hint;
  bool use_ipad_sign;
};

constexpr OptionRow kDefaultOptions[] = {
    {"locomotive_rating", "ui_leader_icon_whale", "*TolvPlatformTicketInfo", "Ticket", true},
    {"exp", "exp_icon", "*TolvPlatformExpInfo2", "Exp", false},
    {"coins", "coins_icon", "*TolvPlatformCoinsInfo", "Coins", false},
    {"random_horseshoe", "icon_random_crystall", "", "", true},
};

}  // namespace

// A missing list gives an empty result and a log line, not an error.
std::vector<RewardOption> read_reward_options(core::Layer& layer, const script::Env& sandbox) {
  std::vector<RewardOption> out;
  const script::TableRef list = sandbox.get("locomitive_options").as_table();
  if (!list) {
    layer.print("[ui_platform_dlg] no locomitive_options");
    return out;
  }
  // Script lists count from 1, and so does the logged row number: if the second of three rows has
  // no name, "2" is logged and rows 1 and 3 are returned.
  for (std::int64_t i = 1; i <= list->length(); ++i) {
    const script::TableRef row = list->get(i).as_table();
    std::optional<std::string> name = row ? row->get_string("name") : std::nullopt;
    if (!name) {
      layer.print({"[ui_platform_dlg] invalid locomitive_options row", std::to_string(i)});
      continue;
    }
    out.push_back(RewardOption{std::move(*name), row->get_string("icon").value_or(""),
                               row->get_string("hint").value_or(""),
                               row->get_string("default_hint").value_or(""),
                               row->get("use_ipad_sign").truthy()});
  }
  return out;
}

void register_reward_options(core::Layer& /*layer*/, script::ModuleTable& table) {
  table.register_module("locomotive_dlg_options_default", [](script::ModuleLoad& load) {
    // Built anew on each load, so a sandbox that edits its list does not change another's.
    auto list = script::Table::make();
    for (const OptionRow& r : kDefaultOptions) {
      auto row = script::Table::make();
      row->set("name", script::Value(r.name));
      row->set("icon", script::Value(r.icon));
      row->set("hint", script::Value(r.hint));
      row->set("default_hint", script::Value(r.default_hint));
      row->set("use_ipad_sign", script::Value(r.use_ipad_sign));
      list->push(script::Value(row));
    }
    load.env.set("locomitive_options", script::Value(list));
    return script::Value();
  });
}

}  // namespace moravale::whale
