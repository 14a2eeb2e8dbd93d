/*
 * Plays the server and the interface behind the seasonal ratings: downloads wait in a queue until
 * the tick that answers them, and rewards are converted, held and paid from one map by type. A
 * download copies the answer set at that moment, and `advance` later hands it to the callbacks
 * stored in the parameter object. Rewards must be registered before they are paid, since payment
 * draws on what `deferred` holds.
 */
#include "sim/ratings.h"

#include <algorithm>
#include <string>

#include "host/script/table.h"

namespace moravale::sim {
namespace {

std::string amounts_text(const script::TableRef& rewards) {
  std::string out;
  if (!rewards) return out;
  rewards->for_each([&](const script::Key& key, const script::Value& amount) {
    if (!out.empty()) out += ' ';
    out += script::key_value(key).to_text() + "=" + amount.to_text();
  });
  return out;
}

}  // namespace

// An action without an entry gives an empty list.
std::vector<host::RewardRange> SimRatingConfigEntry::get_rewards_for_action(
    std::string_view action) const {
  auto it = rewards.find(std::string(action));
  return it == rewards.end() ? std::vector<host::RewardRange>{} : it->second;
}

std::shared_ptr<host::NetParam> SimRatings::new_net_param() {
  return std::make_shared<SimNetParam>();
}

void SimRatings::download(std::string_view address, const std::shared_ptr<host::NetParam>& param) {
  journal_.add("http download " + std::string(address));
  // A parameter object of another type is journaled but gets no answer.
  auto sim_param = std::dynamic_pointer_cast<SimNetParam>(param);
  if (!sim_param) return;
  pending_.push_back({sim_param, top_file, top_file.ticks});
}

void SimRatings::advance() {
  // Due downloads leave the queue before a callback runs, because a callback may start another
  // download and so grow `pending_` during the walk. With ticks 2 the first two calls count down
  // and the third answers.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->ticks_left <= 0) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      --it->ticks_left;
      ++it;
    }
  }
  for (Pending& p : due) {
    if (p.answer.fail) {
      journal_.add("http download failed");
      p.param->error();
    } else {
      journal_.add("http download complete");
      // `data()` reads the body, so it is set before the callback runs.
      p.param->body = p.answer.body;
      const script::Value args[] = {script::Value(top_url), p.answer.body};
      p.param->complete(script::Args(args));
    }
  }
}

// A null table gives an empty list; items missing from `known_items` are dropped.
script::Value SimRatings::convert_rewards(const script::TableRef& rewards) {
  auto list = script::Table::make();
  if (!rewards) return script::Value(list);
  rewards->for_each([&](const script::Key& key, const script::Value& amount) {
    const std::string type = script::key_value(key).to_text();
    if (std::find(known_items.begin(), known_items.end(), type) == known_items.end()) return;
    auto item = script::Table::make();
    item->set("type_name", script::Value(type));
    item->set("amount", amount);
    list->push(script::Value(item));
  });
  return script::Value(list);
}

void SimRatings::update_top_gui() { journal_.add("update_top_gui"); }

void SimRatings::register_deferred_rewards(const script::TableRef& rewards) {
  journal_.add("register_deferred_rewards " + amounts_text(rewards));
  if (!rewards) return;
  rewards->for_each([&](const script::Key& key, const script::Value& amount) {
    // An amount that is no number adds 0.
    deferred[script::key_value(key).to_text()] += amount.as_number().value_or(0);
  });
}

void SimRatings::pay_deferred_rewards(const script::TableRef& rewards) {
  if (!rewards) return;
  rewards->for_each([&](const script::Key& key, const script::Value& amount) {
    const std::string type = script::key_value(key).to_text();
    const double want = amount.as_number().value_or(0);
    auto it = deferred.find(type);
    const double held = it == deferred.end() ? 0 : it->second;
    // Holding 3 and asked for 5, this pays 3, leaves 0 and journals 2 as not held. A paid amount
    // above 0 means the type was found, so `it` is valid below.
    const double paid = std::min(held, want);
    if (paid > 0) {
      it->second -= paid;
      journal_.add("pay_deferred_rewards " + type + "=" + script::Value(paid).to_text());
    }
    if (want > paid) {
      journal_.add("pay_deferred_rewards " + type +
                   " not held: " + script::Value(want - paid).to_text());
    }
  });
}

void SimRatings::show_top_reward_dialog(std::string_view top, const script::Value& rewards,
                                        bool consolation, double counter) {
  const script::TableRef list = rewards.as_table();
  journal_.add("show_top_reward_dialog " + std::string(top) + " items " +
               std::to_string(list ? list->length() : 0) + (consolation ? " consolation" : "") +
               " counter " + script::Value(counter).to_text());
}

}  // namespace moravale::sim
