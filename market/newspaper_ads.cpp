/*
 * Turns the server's answer from script tables into typed records and arranges them for display.
 * check_valid_newspaper_data() refuses the whole answer when one of its outer layers has the wrong
 * shape, while read_ad() keeps a bad entry as a record without an id. The list thus has the length
 * and positions of the server's, and sorting and fingerprint pass over such entries by is_ad().
 */
#include "market/newspaper_ads.h"

#include <algorithm>
#include <utility>

#include "core/layer.h"
#include "host/script/table.h"

namespace moravale::market {
namespace {

constexpr std::string_view kLogPrefix = "newspaper: check_valid_newspaper_data: ";

NewspaperAd read_ad(const script::Value& entry) {
  NewspaperAd ad;
  script::TableRef t = entry.as_table();
  if (!t) return ad;
  ad.user_id = script::text_or_number(t->get("user_id")).value_or("");
  if (auto data = t->get("data").as_string()) ad.data = std::string(*data);
  script::TableRef product = t->get_table("product");
  auto item_id = product ? product->get_number("item_id") : std::nullopt;
  auto count = product ? product->get_number("count") : std::nullopt;
  auto price = product ? product->get_number("price") : std::nullopt;
  if (!item_id || !count || !price) return ad;
  ad.item_id = *item_id;
  ad.count = *count;
  ad.price = *price;
  // The id is set last: an entry whose product is incomplete has already returned, and without an
  // id it is no ad.
  ad.id = script::text_or_number(t->get("id"));
  return ad;
}

}  // namespace

std::optional<NewspaperAnswer> check_valid_newspaper_data(core::Layer& layer,
                                                          const script::Value& responses) {
  host::Log& log = layer.host().log();
  auto fail = [&](std::string_view why) {
    std::string line(kLogPrefix);
    line += why;
    log.errlog(line);
    return std::nullopt;
  };
  // No answer at all goes to the development log; an answer of the wrong shape goes to the error
  // log through fail().
  if (responses.is_nil()) {
    log.devlog(std::string(kLogPrefix) + "responses is nil ");
    return std::nullopt;
  }
  script::TableRef list = responses.as_table();
  if (!list) return fail("responses is not table ");
  script::TableRef first = list->get(1).as_table();
  if (!first) return fail("responses doesn't have first element ");
  const script::Value data_value = first->get("data");
  if (data_value.is_nil()) return fail("responses doesn't have data ");
  script::TableRef data = data_value.as_table();
  if (!data) return fail("responses data is not table ");
  script::TableRef ads = data->get_table("ads");
  if (!ads) return fail("responses ads is not table ");

  NewspaperAnswer answer;
  answer.name = first->get("name").as_string().value_or("");
  answer.next_update_time = data->get_number("next_update_time");
  const std::int64_t n = ads->length();
  answer.ads.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
  // Script lists count from 1, and each entry yields a record, valid or not.
  for (std::int64_t i = 1; i <= n; ++i) answer.ads.push_back(read_ad(ads->get(i)));
  return answer;
}

// Counts the ads of each product, then swaps one ad of each into the next free front place. Items
// 57, 57, 58 give the order 58 (one ad), 57 (two), so the third ad is swapped with the first and
// the list reads 58, 57, 57.
void sort_ads_info(std::vector<NewspaperAd>& ads) {
  struct Item {
    double item_id;
    std::size_t count;
  };
  std::vector<Item> items;
  for (const NewspaperAd& ad : ads) {
    if (!ad.is_ad()) continue;
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const Item& i) { return i.item_id == ad.item_id; });
    if (it == items.end()) {
      items.push_back({ad.item_id, 1});
    } else {
      ++it->count;
    }
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.count < b.count; });

  auto next_ad = [&](std::size_t from) {
    while (from < ads.size() && !ads[from].is_ad()) ++from;
    return from;
  };
  std::size_t p = next_ad(0);
  for (const Item& item : items) {
    if (p >= ads.size()) break;
    // The search starts at p because the places before it already hold the products handled
    // earlier.
    std::size_t found = p;
    while (found < ads.size() && !(ads[found].is_ad() && ads[found].item_id == item.item_id)) {
      ++found;
    }
    if (found < ads.size() && found != p) std::swap(ads[found], ads[p]);
    p = next_ad(p + 1);
  }
}

std::string ads_fingerprint_text(const std::vector<NewspaperAd>& ads) {
  std::string text;
  for (std::size_t i = 0; i < ads.size(); ++i) {
    if (!ads[i].is_ad()) continue;
    text += "[";
    // With the position in the text, the same ids in another order give a different text.
    text += std::to_string(i + 1);
    text += "] = ";
    text += *ads[i].id;
    text += " ";
  }
  return text;
}

}  // namespace moravale::market
