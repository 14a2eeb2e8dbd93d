/*
 * Runs the start-up module and its two host hooks in a simulated layer and checks what they leave
 * in the start-up values, the host and the journal of calls. Each test fills config first, calls
 * start(), and only then reads results, since start() is what puts the settings to work. Several
 * tests start more than once in one body; the table-driven one compares complete lists of journal
 * lines for each case, so it depends on start() beginning with an empty journal.
 */
#include <gtest/gtest.h>

#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

using testing::SimLayerTest;

// One device with its host settings, and the state expected after start-up. The bundle lines are
// compared as a whole list, while the print lines only have to occur somewhere in the journal.
struct StartupCase {
  const char* name;
  sim::DeviceConfig device;
  std::string platform;
  // Left empty when the host does not say; the module then treats an iOS build as HD.
  std::optional<bool> hd_build;
  std::string compression;
  // Expected.
  bool low_device;
  bool blur_disabled;
  bool lowres;
  std::vector<std::string> bundles;  // add_external_bundle lines
  std::vector<std::string> prints;   // print lines that must be there
};

// The platform name set here is the same for every device, iOS ones included. The module chooses
// bundles by config.platform.name, which the tests set separately.
sim::DeviceConfig dev(std::string manufacturer, std::string model, std::optional<std::string> gpu) {
  sim::DeviceConfig d;
  d.manufacturer = std::move(manufacturer);
  d.model = std::move(model);
  d.gpu = std::move(gpu);
  d.platform_name = "Android";
  return d;
}

class StartupTest : public SimLayerTest {};

TEST_F(StartupTest, DeviceProfileAndBundles) {
  // No case sets a game type or a resource version, so "moravale" and "57" come from the simulated
  // host's defaults. In the first case compression etc2 with low models gives
  // models_bundle.moravale.57.etc2_low, and the stored file adds .moravale.1.etc2_low to that.
  const StartupCase cases[] = {
      {"low-end android, no row: low models and no double buffer",
       dev("LENOVO", "S6000", "PowerVR SGX 544MP"),
       "android",
       std::nullopt,
       "etc2",
       true,
       true,
       true,
       {"add_external_bundle bundles/models_bundle.moravale.57.etc2_low.zip "
        "models_bundle.moravale.57.etc2_low.moravale.1.etc2_low game_resources"},
       {"print INIT\tthis is low device", "print use low level models cause this is low device"}},
      {"low-end iOS, no row: only fog and 3D shop off",
       dev("Fly", "Fly", "PowerVR SGX 543"),
       "ios",
       std::nullopt,
       "pvrtc",
       true,
       false,
       false,
       {"add_external_bundle bundles/models_bundle_ios.moravale.57.pvrtc.zip "
        "models_bundle_ios.moravale.57.pvrtc_ios.moravale.1.pvrtc game_resources"},
       {"print INIT\tthis is low device"}},
      {"LG-P705 matches row 8",
       dev("LGE", "LG-P705", "Adreno 200"),
       "android",
       std::nullopt,
       "etc1",
       false,
       false,
       true,
       {"add_external_bundle bundles/models_bundle.moravale.57.etc1_low.zip "
        "models_bundle.moravale.57.etc1_low.moravale.1.etc1_low game_resources"},
       {"print INIT\tthis is hi device",
        "print device performance configuration row 8: use_565=true use_lowres_models=true"}},
      {"low-end device on a row without low models",
       dev("motorola", "umts_spyder", "PowerVR"),
       "android",
       std::nullopt,
       "etc1",
       true,
       true,
       false,
       {"add_external_bundle bundles/models_bundle.moravale.57.etc1.zip "
        "models_bundle.moravale.57.etc1.moravale.1.etc1 game_resources"},
       {"print disable blur cause is low device"}},
      {"empty compression leaves it out of both names",
       dev("Google", "Pixel 9", "Mali"),
       "wstore",
       std::nullopt,
       "",
       false,
       false,
       false,
       {"add_external_bundle bundles/models_bundle.moravale.57.zip "
        "models_bundle.moravale.57.moravale.1 game_resources"},
       {"print add bundle models"}},
      {"iOS low resolution on an HD build",
       dev("Apple", "iPad1,1", "PowerVR"),
       "ios",
       std::nullopt,
       "pvrtc",
       false,
       false,
       true,
       {"add_external_bundle bundles/models_bundle.moravale.57.pvrtc_low.zip "
        "models_bundle.moravale.57.pvrtc_low.moravale.1.pvrtc_low game_resources"},
       {"print Low_res models on HD!"}},
      {"desktop registers no bundle",
       dev("Desktop", "Desktop", "GeForce"),
       "desktop",
       std::nullopt,
       "dxt",
       false,
       false,
       false,
       {},
       {"print INIT\tthis is hi device"}},
  };
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's settings, so a case depends only on its own fields.
    config = {};
    config.device = c.device;
    config.platform.name = c.platform;
    config.platform.hd_build = c.hd_build;
    config.host.best_compression = c.compression;
    start();
    const auto& s = layer().startup();
    EXPECT_EQ(layer().is_low_device(), c.low_device);
    // Comparing with the flag checks both directions: a low device must have the call in its
    // journal, and a hi device must not.
    EXPECT_EQ(journal().contains("video_settings.disable_fog"), c.low_device);
    EXPECT_EQ(journal().contains("video_settings.disable_3d_shop"), c.low_device);
    // The module never writes false here, so an unset value counts as blur left on.
    EXPECT_EQ(s.view.double_buffer_disable.value_or(false), c.blur_disabled);
    EXPECT_EQ(s.load_lowres_models, c.lowres);
    // The profile has to switch the host's model manager together with the start-up flag;
    // otherwise the bundle name and the loaded models would disagree.
    EXPECT_EQ(host().lowres_models(), c.lowres);
    // An exact comparison, so the empty list of the desktop case proves that nothing was
    // registered.
    EXPECT_EQ(lines("add_external_bundle"), c.bundles);
    for (const auto& p : c.prints) EXPECT_TRUE(journal().contains(p)) << p;
    // The compression is passed twice, the same value.
    EXPECT_EQ(host().compression_variants(),
              (std::vector<std::string>{c.compression, c.compression}));
    // The ranch bundle config exists on every platform and is not registered.
    ASSERT_TRUE(layer().game().ranch_models_bundle.has_value());
    // Only the common prefix is checked, because the rest of the name changes with each case's
    // compression and low-resolution flag.
    EXPECT_TRUE(
        layer().game().ranch_models_bundle->url.starts_with("bundles/ranch_bundle.moravale.57"));
  }
}

TEST_F(StartupTest, BundleNameRepeatsThePatternForTheStoredFile) {
  config.device = dev("Apple", "iPhone15,2", "Apple GPU");
  config.platform.name = "ios";
  config.platform.hd_build = false;
  // One-letter values make each part easy to find. The first name is models_bundle_ios.G.57.C; the
  // second pass adds _ios, .G, .1 and .C to it.
  config.host.game_type = "G";
  config.host.best_compression = "C";
  start();
  EXPECT_EQ(host().external_bundles(),
            (std::vector<std::string>{
                "bundles/models_bundle_ios.G.57.C.zip models_bundle_ios.G.57.C_ios.G.1.C"}));
  const auto& ranch = *layer().game().ranch_models_bundle;
  EXPECT_EQ(ranch.url, "bundles/ranch_bundle.G.57.C.zip");
  EXPECT_EQ(ranch.file, "ranch_bundle.G.57.C.G.1.C");
  // The message needs low-resolution models, and the names above carry no "_low".
  EXPECT_FALSE(journal().contains("print Low_res models on HD!"));
}

TEST_F(StartupTest, RenderSettingsFollowTheMatchedRow) {
  config.device = dev("LGE", "u0_x", "Adreno");
  start();
  const auto& s = layer().startup();
  EXPECT_EQ(s.view.double_buffer_disable, true) << "the row disables blur";
  // This row has no scale, and the module copies that absence instead of putting a default in its
  // place.
  EXPECT_FALSE(s.view.double_buffer_scale.has_value());
  EXPECT_EQ(s.view.double_buffer_565, true);
  EXPECT_EQ(s.view.double_buffer_2_targets, true);
  ASSERT_TRUE(s.exclude_shaders.has_value());
  EXPECT_EQ(s.exclude_shaders->vertex.size(), 4u);
  EXPECT_EQ(s.exclude_shaders->vertex.front(), "big_oak_obstacle_shader.vert");

  // Only the device changes before the second start. The empty fields checked below show that
  // nothing from the first device's row is carried over.
  config.device = dev("samsung", "manta", "Mali-T604");
  start();
  EXPECT_EQ(layer().startup().view.double_buffer_scale, 0.8);
  EXPECT_FALSE(layer().startup().exclude_shaders.has_value());
  EXPECT_FALSE(layer().startup().view.double_buffer_2_targets.has_value());
}

TEST_F(StartupTest, MemoryLimits) {
  struct Row {
    const char* name;
    std::string model;
    bool warning;
    std::optional<double> minimum, maximum, result;
  };
  // The byte values are megabytes times 1048576: 128 gives 134217728, 150 gives 157286400, 512
  // gives 536870912 and 1024 gives 1073741824. A warning takes three quarters of the minimum, so
  // 128 becomes 96 and 512 becomes 384, while the desktop maximum stays the same.
  const Row rows[] = {
      {"iPad2,5: a minimum and no result", "iPad2,5", false, 134217728.0, std::nullopt,
       std::nullopt},
      {"under a warning the minimum shrinks", "iPad2,5", true, 100663296.0, std::nullopt,
       std::nullopt},
      {"any other model: the fixed result", "Pixel 9", false, std::nullopt, std::nullopt,
       157286400.0},
      {"desktop", "Desktop", false, 536870912.0, 1073741824.0, std::nullopt},
      {"desktop under a warning", "Desktop", true, 402653184.0, 1073741824.0, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config.device = dev("x", row.model, "gpu");
    start();
    // A new limit for each row, so an expected empty value proves that the hook did not write that
    // field.
    core::MemoryLimit limit;
    limit.memory_warning = row.warning;
    layer().calc_resources_memory_limit(limit);
    EXPECT_EQ(limit.minimum, row.minimum);
    EXPECT_EQ(limit.maximum, row.maximum);
    EXPECT_EQ(limit.result, row.result);
  }
}

TEST_F(StartupTest, MemoryHookLogsOnlyOnItsFirstCallAndKeepsHostValues) {
  config.device = dev("x", "iPad2,5", "gpu");
  start();
  core::MemoryLimit limit;
  // The row for this model has a minimum but no result, so this number must survive both calls.
  limit.result = 42;
  layer().calc_resources_memory_limit(limit);
  layer().calc_resources_memory_limit(limit);
  // Two calls but one line: the module remembers that it has logged, yet still applies the row
  // each time.
  EXPECT_EQ(lines("print memory").size(), 1u);
  EXPECT_EQ(limit.result, 42) << "a value the row lacks stays as the host gave it";
}

TEST_F(StartupTest, WorkaroundOverrides) {
  config.device = dev("x", "y", "NVIDIA Tegra 3");
  start();
  auto overrides = layer().override_graphics_workarounds();
  // The matched row sets just one of the three workarounds, and sets it to false. It must still be
  // reported, because only unset values are skipped.
  ASSERT_EQ(overrides.size(), 1u);
  EXPECT_EQ(overrides[0].first, core::Workaround::flush_data);
  EXPECT_FALSE(overrides[0].second);
  EXPECT_TRUE(journal().contains("print override workaround flush_data"));

  config.device = dev("x", "y", "NVIDIA Tegra 4");
  start();
  EXPECT_TRUE(layer().override_graphics_workarounds().empty());
  // The look-up is logged even when no row matches.
  EXPECT_TRUE(journal().contains("print override_graphics_workarounds no row"));
}

}  // namespace
}  // namespace moravale::runtime
