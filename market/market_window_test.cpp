// The window of user ids the board requests at once.
#include "market/market_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moravale::market {
namespace {

// An empty list gives an empty string, and the order of the ids counts in each comparison.
std::string joined(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
  return out;
}

// Each row is one call. In "around e", e stands at position 5 and half of 6 is 3, so the left run
// takes positions 2 to 4, e is the fourth id, and two places remain for f and g.
TEST(MarketWindowTest, TakesRunsAroundTheWantedIdAndStopsAtLoadedOnes) {
  const std::vector<std::string> ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "own"};
  const std::vector<std::string> four = {"a", "b", "c", "own"};
  struct Row {
    const char* name;
    // A reference, so the lists must outlive the rows.
    const std::vector<std::string>& list;
    int max;
    bool from_newspaper;
    std::string wanted;
    std::string field_owner;
    std::vector<std::string> loaded;
    std::string expected;
  };
  // An odd window rounds its half down: M = 5 gives c and d before e, then f and g. A stranger
  // from the newspaper uses one of the six places, which leaves a to e. With M = 0 the wanted id
  // itself is still requested unless it owns the field.
  const Row rows[] = {
      {"around e", ten, 6, false, "e", "own", {}, "b,c,d,e,f,g"},
      {"left run stops at a loaded id", ten, 6, false, "e", "own", {"c"}, "b,e,f,g,h,i"},
      {"the first friend", ten, 6, false, "a", "own", {}, "a,b,c,d,e,f"},
      {"an odd window", ten, 5, false, "e", "own", {}, "c,d,e,f,g"},
      {"the field's owner is not asked for", ten, 6, false, "e", "e", {}, "b,c,d,f,g,h"},
      {"a short list: all of it, loaded ones too",
       four,
       54,
       false,
       "b",
       "own",
       {"a", "c"},
       "a,b,c,own"},
      {"a stranger from the newspaper", ten, 6, true, "s", "own", {}, "s,a,b,c,d,e"},
      {"a stranger from the newspaper, a loaded friend", ten, 6, true, "s", "own", {"c"}, "s,a,b"},
      {"a stranger otherwise", ten, 6, false, "s", "own", {}, "a,b,c,d,e,f"},
      {"the right run never wraps", ten, 6, false, "own", "x", {}, "g,h,i,own"},
      {"no configuration", ten, 0, false, "e", "own", {}, "e"},
      {"no configuration, the field's owner", ten, 0, false, "e", "e", {}, ""},
      {"no configuration, a stranger", ten, 0, false, "s", "own", {}, ""},
      {"no configuration, a stranger from the newspaper", ten, 0, true, "s", "own", {}, "s"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LoadedSet loaded;
    for (const std::string& id : row.loaded) loaded[id] = true;
    EXPECT_EQ(joined(get_friends_list_for_market_request(WindowRequest{
                  row.list, row.max, row.from_newspaper, row.wanted, row.field_owner, loaded})),
              row.expected);
  }
}

TEST(MarketWindowTest, AFailedRequestIsNoLongerLoaded) {
  const std::vector<std::string> ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "own"};
  // c is marked false and so joins the left run a, b, c. After d two places are left, but the run
  // takes only e because f is loaded.
  LoadedSet loaded{{"c", false}, {"f", true}};
  EXPECT_EQ(
      joined(get_friends_list_for_market_request(WindowRequest{ten, 6, false, "d", "own", loaded})),
      "a,b,c,d,e");
}

}  // namespace
}  // namespace moravale::market
