#include "shadergen/body_loader.h"

#include <gtest/gtest.h>

#include "shadergen/mesh_shader_generator.h"
#include "shadergen/test_support.h"

namespace moravale::shadergen {
namespace {

using testing::RecordingLog;

TEST(BodyLoaderTest, ABodyTextIsParsedOnceAndKeptByItsExactText) {
  RecordingLog log;
  BodyLoader loader(log);
  const std::string text = "float4 tint = uniforms.mDiffuse;\n";
  Body* first = loader.loadsource(text);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(loader.loadsource(std::string(text)), first);
  EXPECT_EQ(loader.cached_source_count(), 1u);

  // One more blank is another text.
  Body* other = loader.loadsource(text + " ");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(loader.cached_source_count(), 2u);
  EXPECT_EQ(loader.loadsource(text), first);
  EXPECT_EQ(loader.loadsource(text + " "), other);
  EXPECT_EQ(loader.cached_source_count(), 2u);
  EXPECT_TRUE(log.entries().empty());
}

TEST(BodyLoaderTest, ARejectedTextIsLoggedAtEveryCallAndNotKept) {
  RecordingLog log;
  BodyLoader loader(log);
  for (int call = 0; call < 3; ++call) EXPECT_EQ(loader.loadsource("}\n"), nullptr);
  EXPECT_EQ(loader.cached_source_count(), 0u);
  const std::string line =
      "failed load shader source\tline 1: '}' closes a bracket the body did not open";
  EXPECT_EQ(log.lines(LogChannel::errlog), std::vector<std::string>(3, line));
  EXPECT_TRUE(log.lines(LogChannel::devlog).empty());
}

TEST(BodyLoaderTest, EveryFailedCallOfTheGeneratorLogsOnce) {
  RecordingLog log;
  MeshShaderGenerator generator(log);
  MeshShaderArgs args;
  args.custom_vshader_source = "@uniform float4\n";
  const std::string first = generator.generate_vertex_shader(args);
  const std::string second = generator.generate_vertex_shader(args);
  EXPECT_EQ(first, second);
  EXPECT_EQ(log.lines(LogChannel::errlog).size(), 2u);
  args.custom_vshader_source.reset();
  EXPECT_EQ(generator.generate_vertex_shader(args), first);
}

}  // namespace
}  // namespace moravale::shadergen
