// The newspaper's ads as the layer keeps them: the server's answer checked
// and copied into typed records once, where it enters; the order in which
// the ads are shown; and the text of the ad set's fingerprint.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

// One ad: one product its owner sells on the roadside market.
struct NewspaperAd {
  // The ad's id as text; nothing for an entry without one, or one whose
  // product lacks a numeric `item_id`, `count` or `price` (such an entry
  // is no ad).
  std::optional<std::string> id;
  // The advertiser's player id as text ("" when missing).
  std::string user_id;
  // The JSON text of the advertiser's extra record; nothing when absent.
  std::optional<std::string> data;
  double item_id = 0;
  double count = 0;
  double price = 0;

  bool is_ad() const { return id.has_value(); }
};

// The first response of an answer, checked.
struct NewspaperAnswer {
  std::string name;
  std::vector<NewspaperAd> ads;
  // Nothing when the answer's `next_update_time` is no number.
  std::optional<double> next_update_time;
};

// The first response of `responses`, copied; nothing (each cause logged on
// the host's channels) when the answer is no list, has no first element,
// no `data` record or no `ads` list.
std::optional<NewspaperAnswer> check_valid_newspaper_data(core::Layer& layer,
                                                          const script::Value& responses);

// Orders the ads in place so that the first of them show one ad of each
// product, the product with the fewest ads first; the other ads follow in
// the order the swaps leave them. Entries that are no ads keep their place
// and are skipped. Products with the same number of ads keep the order of
// their first ad. Costs ads x products comparisons at most.
void sort_ads_info(std::vector<NewspaperAd>& ads);

// "[1] = 17 [2] = 42 " for ads with ids 17 and 42, in list order (entries
// that are no ads are left out, positions count every entry).
std::string ads_fingerprint_text(const std::vector<NewspaperAd>& ads);

}  // namespace moravale::market
