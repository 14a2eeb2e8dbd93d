/*
 * Turns a script's reward record into at most one analytics event. The module's loader defines a
 * script function that converts its arguments, with `Reward::from` reading the record, and hands
 * them to `RewardStatistics`. That class picks the event first by type name and then by the quest
 * tags of the object type.
 */
#include "runtime/reward_statistics.h"

#include <memory>

#include "core/layer.h"

namespace moravale::runtime {
namespace {

// Script lists count from 1. An entry that is not a string matches no tag.
bool has_tag(const script::Table& tags, std::string_view tag) {
  for (std::int64_t i = 1; i <= tags.length(); ++i) {
    if (tags.get(i).as_string() == tag) return true;
  }
  return false;
}

}  // namespace

std::optional<Reward> Reward::from(const script::Value& record) {
  const script::TableRef t = record.as_table();
  if (!t) return std::nullopt;
  return Reward{t->get_string("type_name").value_or(""), t->get_number("min_quantity").value_or(0)};
}

void RewardStatistics::send_reward_statistics(const std::optional<Reward>& reward,
                                              std::string_view type) {
  if (!reward) return;
  // Logged before the kind of reward is known, so a reward that sends no event still leaves a
  // line.
  layer_.print({"reward.type_name = ", reward->type_name});
  host::Statistics& stats = layer_.host().native().statistics();
  if (reward->type_name == "coins") {
    stats.send_statistics_coins_obtaining(type, reward->min_quantity, "coins");
    return;
  }
  if (reward->type_name == "gold") {
    stats.send_statistics_gold_obtaining(type, "donate", reward->min_quantity);
    return;
  }
  // Neither an unknown type nor one without `quest_tags` is an error: `tags` is then null and
  // nothing is sent.
  const script::TableRef info =
      layer_.host().framework().object_factory().get_object_info_by_type_name(reward->type_name);
  const script::TableRef tags = info ? info->get_table("quest_tags") : nullptr;
  if (!tags) return;
  // Tested first, so a type tagged both "tool" and "horseshoe" sends only the horseshoe event.
  if (has_tag(*tags, "horseshoe")) {
    stats.send_statistics_horseshoes_obtaining(type, reward->type_name, "", reward->min_quantity);
  } else if (has_tag(*tags, "upgrade") || has_tag(*tags, "tool")) {
    stats.send_statistics_consumables_gain(type, reward->type_name, reward->min_quantity);
  }
}

void register_reward_statistics(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("statistics", [&layer](script::ModuleLoad& load) {
    layer.load_script("kstl.lua", load.env);
    auto statistics = std::make_shared<RewardStatistics>(layer);
    // The function holds its own shared pointer, which keeps the `RewardStatistics` object alive
    // after the loader returns. A `type` that is not a string is sent as an empty label.
    load.env.set("send_reward_statistics",
                 script::Value(script::Function([statistics](script::Args args) {
                   const script::Value reward = arg(args, 0);
                   const script::Value type = arg(args, 1);
                   statistics->send_reward_statistics(
                       Reward::from(reward), type.as_string().value_or(std::string_view()));
                   return script::Value();
                 })));
    return script::Value();
  });
}

}  // namespace moravale::runtime
