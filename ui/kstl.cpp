#include "ui/kstl.h"

namespace moravale::ui::kstl {

std::size_t length(const script::Table& table) { return table.size(); }

std::optional<script::Key> find(const script::Table& table, const script::Value& value) {
  return find_if(table, [&](const script::Key&, const script::Value& v) { return v == value; });
}

std::size_t count(const script::Table& table, const script::Value& value) {
  return count_if(table, [&](const script::Key&, const script::Value& v) { return v == value; });
}

void detail::remove_positions(script::Table& list, std::span<const std::int64_t> positions) {
  // From the back, so the positions still to remove do not move.
  for (auto it = positions.rbegin(); it != positions.rend(); ++it) list.remove(*it);
}

void shuffle(script::Table& list, host::Random& random) {
  const std::int64_t n = list.length();
  if (n < 2) return;
  // The table gives no references to its values: shuffle copies in a vector
  // and write them back, one copy per entry rather than two per swap.
  std::vector<script::Value> items;
  items.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 1; i <= n; ++i) items.push_back(list.get(i));
  shuffle(std::span<script::Value>(items), random);
  for (std::int64_t i = 1; i <= n; ++i) {
    list.set(i, std::move(items[static_cast<std::size_t>(i - 1)]));
  }
}

}  // namespace moravale::ui::kstl
