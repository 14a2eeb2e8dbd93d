// The preferences file: what a failed write leaves behind and how it is told.
#include "sim/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace moravale::sim {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SimPreferencesTest, AFailedWriteIsToldAndTheNextChangeWritesEverything) {
  const fs::path dir = fs::path(::testing::TempDir()) / "preferences_test_failed_write";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "prefs.json";
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // constructor reads it.
  std::ofstream(path) << R"({"s": {"old": 1}})";
  Journal journal;
  SimPreferences prefs(journal, nullptr, path.string());

  // A folder takes the file's name: the new file cannot be renamed over it.
  fs::remove(path);
  // The inner folder makes the path a directory, which rename refuses to replace with a plain
  // file.
  fs::create_directories(path / "in_the_way");
  prefs.set_int("s", "a", 1);
  ASSERT_TRUE(prefs.write_error().has_value());
  EXPECT_EQ(*prefs.write_error(),
            "cannot write preferences '" + path.string() + "': Is a directory");
  EXPECT_EQ(prefs.get_int("s", "a", 0), 1) << "the store keeps the value";
  // The one entry left is the folder standing at the file's name; a leftover temporary file would
  // make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "the new file is removed";

  fs::remove_all(path);
  // Saving goes over the whole store, so this write also brings the "a" that the failed one could
  // not put on file.
  prefs.set_int("s", "b", 2);
  EXPECT_EQ(nlohmann::json::parse(read_file(path)),
            nlohmann::json::parse(R"({"s": {"old": 1, "a": 1, "b": 2}})"));
  EXPECT_EQ(*prefs.write_error(),
            "cannot write preferences '" + path.string() + "': Is a directory")
      << "the first failure is the one told";
}

}  // namespace
}  // namespace moravale::sim
