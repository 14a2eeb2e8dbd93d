/*
 * Builds the request from runs over the friend list, before and after the wanted id's position.
 * take_run() appends each run to the shared output, whose size then tells how many places the
 * right-hand run may fill.
 */
#include "market/market_window.h"

#include <algorithm>
#include <cstddef>

namespace moravale::market {
namespace {

bool is_loaded(const LoadedSet& loaded, std::string_view id) {
  auto it = loaded.find(id);
  // An id kept with false counts as not loaded, so a failed request can be made again.
  return it != loaded.end() && it->second;
}

// Positions `from` to `to` (1-based, inclusive) of the list, stopping at
// the first loaded id.
void take_run(const WindowRequest& r, std::ptrdiff_t from, std::ptrdiff_t to,
              std::vector<std::string>& out) {
  for (std::ptrdiff_t pos = from; pos <= to; ++pos) {
    const std::string& id = r.friends[static_cast<std::size_t>(pos - 1)];
    if (is_loaded(r.loaded, id)) return;
    out.push_back(id);
  }
}

}  // namespace

std::vector<std::string> get_friends_list_for_market_request(const WindowRequest& r) {
  const auto n = static_cast<std::ptrdiff_t>(r.friends.size());
  std::ptrdiff_t m = r.max_users;
  if (n <= m && !r.from_newspaper) return r.friends;

  std::vector<std::string> out;
  const std::ptrdiff_t half = m / 2;
  auto found = std::find(r.friends.begin(), r.friends.end(), r.wanted);
  if (found != r.friends.end()) {
    const std::ptrdiff_t c = (found - r.friends.begin()) + 1;
    // This run too walks upward: with e wanted and c loaded, it yields b and drops d.
    take_run(r, std::max<std::ptrdiff_t>(1, c - half), c - 1, out);
    if (!(r.wanted == r.field_owner && !r.from_newspaper)) out.emplace_back(r.wanted);
    // With M = 0 this can be -1, and the run is empty.
    const std::ptrdiff_t rest = m - static_cast<std::ptrdiff_t>(out.size());
    take_run(r, c + 1, std::min(n, c + rest), out);
    return out;
  }
  if (r.from_newspaper) {
    out.emplace_back(r.wanted);
    if (m > 0) --m;
  }
  take_run(r, 1, std::min(n, m), out);
  return out;
}

}  // namespace moravale::market
