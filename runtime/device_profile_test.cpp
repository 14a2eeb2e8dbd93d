/*
 * Checks the row tables, the low-end set and the log text with made-up device records. Each lookup
 * test runs a table of devices through `first_match` and compares 1-based row numbers, so a row
 * inserted in a production table shifts the expected numbers after it. The log text is compared in
 * full, including the order of the entries.
 */
#include "runtime/device_profile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace moravale::runtime {
namespace {

// The default GPU and platform texts meet no condition in the tables, so a test that gives only
// manufacturer and model depends on those two alone. Passing `nullopt` is different: it makes
// conditions on that field count as met.
DeviceInfo device(std::string manufacturer, std::string model,
                  std::optional<std::string> gpu = "Adreno (TM) 330",
                  std::optional<std::string> platform = "Android") {
  return DeviceInfo{std::move(manufacturer), std::move(model), std::move(gpu), std::move(platform)};
}

TEST(DeviceProfileTest, DeviceRowsFirstMatch) {
  struct Row {
    const char* name;
    DeviceInfo device;
    std::size_t row;  // 0: none
  };
  // Near misses stand beside the hits: a prefix with no digit after it, a prefix that is not at
  // the start, and a manufacturer in another case all give 0.
  const Row rows[] = {
      {"asus TF700T", device("asus", "K00C TF700T"), 1},
      {"motorola spyder", device("motorola", "umts_spyder"), 2},
      {"Acer on Tegra 3", device("Acer", "A510", "NVIDIA Tegra 3"), 3},
      {"other on Tegra 3", device("HTC", "One X", "NVIDIA Tegra 3"), 4},
      {"no gpu text skips the gpu condition", device("HTC", "One X", std::nullopt), 4},
      {"iPad1 followed by a digit", device("Apple", "iPad1,1"), 5},
      {"iPad1 comma alone", device("Apple", "iPad1,"), 0},
      {"iPad1 not at the start", device("Apple", "xiPad1,1"), 0},
      {"iPod3", device("Apple", "iPod3,1"), 6},
      {"iPod4", device("Apple", "iPod4,9"), 7},
      {"LGE LG-P705", device("LGE", "LG-P705"), 8},
      {"samsung manta", device("samsung", "manta"), 9},
      {"GT-I9100 begins", device("samsung", "GT-I9100P"), 10},
      {"GT-I9100 not at start", device("samsung", "xGT-I9100"), 0},
      {"GT-P7510", device("samsung", "GT-P7510"), 11},
      {"espresso10rf", device("samsung", "espresso10rfxx"), 12},
      {"VideoCore", device("MegaFon", "MegaFon_SP-A20i", "VideoCore IV HW"), 13},
      {"LGE u0", device("LGE", "u0_sm"), 14},
      {"desktop", device("Desktop", "Desktop", "GeForce", "Desktop-qt"), 15},
      {"case counts", device("Samsung", "manta"), 0},
      {"ordinary phone", device("Google", "Pixel 9"), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(first_match(device_rows(), row.device).number, row.row);
  }
}

TEST(DeviceProfileTest, MemoryAndWorkaroundRows) {
  struct Row {
    const char* name;
    DeviceInfo device;
    std::size_t memory_row;
    std::size_t workaround_row;
  };
  // The memory row is never 0, as row 11 accepts any device. Without a GPU text the model
  // conditions still apply, so "y" passes over memory rows 9 and 10, while the first workaround
  // row, which tests only the GPU, matches.
  const Row rows[] = {
      {"iPad2,5", device("Apple", "iPad2,5", "PowerVR"), 1, 0},
      {"iPad2,1", device("Apple", "iPad2,1", "PowerVR"), 2, 0},
      {"iPad5,3", device("Apple", "iPad5,3", "PowerVR"), 7, 0},
      {"Desktop", device("Desktop", "Desktop", "GeForce"), 8, 0},
      {"TF700T on Tegra 3", device("asus", "TF700T", "NVIDIA Tegra 3"), 9, 1},
      {"ends with NVIDIA Tegra", device("x", "y", "NVIDIA Tegra"), 11, 2},
      {"later Tegra generation", device("x", "y", "NVIDIA Tegra 4"), 11, 0},
      {"no gpu: workaround conditions skipped", device("x", "y", std::nullopt), 11, 1},
      {"any other", device("Google", "Pixel 9"), 11, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(first_match(memory_rows(), row.device).number, row.memory_row);
    EXPECT_EQ(first_match(workaround_rows(), row.device).number, row.workaround_row);
  }
}

TEST(DeviceProfileTest, LowDeviceSetByFullNameOrManufacturer) {
  const auto set = low_devices();
  EXPECT_TRUE(std::is_sorted(set.begin(), set.end())) << "binary search needs a sorted set";
  EXPECT_TRUE(is_low_device(device("samsung", "espresso10rf")));
  EXPECT_TRUE(is_low_device(device("LENOVO", "S6000")));
  EXPECT_FALSE(is_low_device(device("lenovo", "S6000"))) << "case counts";
  // The trailing space makes the full name differ, and the false result also shows that "LENOVO"
  // alone is not in the set.
  EXPECT_FALSE(is_low_device(device("LENOVO", "S6000 ")));
  EXPECT_FALSE(is_low_device(device("samsung", "GT-I9100")));
}

TEST(DeviceProfileTest, DescribeNamesTheRowAndItsEntries) {
  const auto m = first_match(device_rows(), device("Acer", "A510", "NVIDIA Tegra 3"));
  EXPECT_EQ(describe("device performance configuration", m),
            "device performance configuration row 3: scale=0.5 use_565=true");
  // "Desktop" is looked for in the model, so the manufacturer "a" plays no part. The row has no
  // result value, and the line leaves it out.
  EXPECT_EQ(describe("memory", first_match(memory_rows(), device("a", "Desktop"))),
            "memory row 8: minimum=512 maximum=1024");
  EXPECT_EQ(describe("x", RowMatch<DeviceRow>{}), "x no row");
}

}  // namespace
}  // namespace moravale::runtime
