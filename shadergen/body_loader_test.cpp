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
  Body* first = loader.loadsource(text, ShaderStage::vertex);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(loader.loadsource(std::string(text), ShaderStage::vertex), first);
  EXPECT_EQ(loader.cached_source_count(), 1u);

  // One more blank is another text.
  Body* other = loader.loadsource(text + " ", ShaderStage::vertex);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(loader.cached_source_count(), 2u);
  EXPECT_EQ(loader.loadsource(text, ShaderStage::vertex), first);
  EXPECT_EQ(loader.loadsource(text + " ", ShaderStage::vertex), other);
  EXPECT_EQ(loader.cached_source_count(), 2u);
  EXPECT_TRUE(log.entries().empty());
}

TEST(BodyLoaderTest, ATextIsKeptForEachStageOnItsOwn) {
  RecordingLog log;
  BodyLoader loader(log);
  const std::string both = "float4 tint = uniforms.mDiffuse;\n";
  Body* vertex = loader.loadsource(both, ShaderStage::vertex);
  Body* fragment = loader.loadsource(both, ShaderStage::fragment);
  ASSERT_NE(vertex, nullptr);
  ASSERT_NE(fragment, nullptr);
  EXPECT_NE(vertex, fragment);
  EXPECT_EQ(loader.loadsource(both, ShaderStage::vertex), vertex);
  EXPECT_EQ(loader.loadsource(both, ShaderStage::fragment), fragment);
  EXPECT_EQ(loader.cached_source_count(), 2u);

  // Kept for its stage, rejected for the other at every call.
  const std::string vertex_only = "@unit vertex_color_unit\n";
  Body* kept = loader.loadsource(vertex_only, ShaderStage::vertex);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(loader.loadsource(vertex_only, ShaderStage::fragment), nullptr);
  EXPECT_EQ(loader.loadsource(vertex_only, ShaderStage::vertex), kept);
  EXPECT_EQ(loader.loadsource(vertex_only, ShaderStage::fragment), nullptr);
  EXPECT_EQ(loader.cached_source_count(), 3u);
  const std::string line =
      "failed load shader source\tline 1: vertex_color_unit is a vertex unit; this is a "
      "fragment body";
  EXPECT_EQ(log.lines(LogChannel::errlog), std::vector<std::string>(2, line));
}

TEST(BodyLoaderTest, ARejectedTextIsLoggedAtEveryCallAndNotKept) {
  RecordingLog log;
  BodyLoader loader(log);
  for (int call = 0; call < 3; ++call)
    EXPECT_EQ(loader.loadsource("}\n", ShaderStage::fragment), nullptr);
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
