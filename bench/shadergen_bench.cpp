// Shader generation: every distinct default variant of both generators and
// both stages, beside a memcpy of the same output bytes (the floor), and the
// custom body text path, first parse against cached.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "shadergen/body_program.h"
#include "shadergen/shader_generator.h"

namespace {

using moravale::bench::allocation_count;
using namespace moravale::shadergen;

// Times shader text generation against a plain copy of the same bytes. The variant builders
// produce lists of stage and argument pairs, the two generate overloads turn such a pair into a
// generator call, and the template drivers run a whole list per iteration, so one driver serves
// both mesh and bb cases. Each driver makes an untimed pass first, which fills the generator and
// sums the output size, and only then reads the allocation count. The custom text benchmarks split
// one body text's cost into parsing, a first call and repeated calls, next to the default body.
class NullLog final : public Log {
 public:
  void write(LogChannel, std::initializer_list<std::string_view>) override {}
};

// The parameters run type, amount, offset, while the component is built as offset, type, amount,
// hash, so the two integers are easy to swap. The hash is taken from the same name the component
// is registered under.
void add(VertexDeclaration& declaration, const std::string& name, std::string type, int amount,
         int offset) {
  declaration.add_component(name, {offset, std::move(type), amount, djb2_hash(name)});
}

struct MeshCase {
  ShaderStage stage;
  MeshShaderArgs args;
};

// Vertex: normals x texture (none, plain, ETC1) x skinning (none, one bone,
// 1 to 4 influences). Fragment: no texture, and a texture (plain, ETC1) with
// no alpha, alpha, alpha and the alpha test.
std::vector<MeshCase> mesh_variants() {
  // A packed layout with byte offsets: three floats take 12 bytes, so normals start at 12 and
  // texture coordinates at 24; two floats more give 32, four single bytes give 36.
  VertexDeclaration layout;
  add(layout, "vPosition", "float", 3, 0);
  add(layout, "vNormal", "float", 3, 12);
  add(layout, "vTexCoord", "float", 2, 24);
  add(layout, "vBoneIndex", "byte", 4, 32);
  add(layout, "vBoneWeights", "float", 4, 36);

  std::vector<MeshCase> cases;
  // Pairs of bone count and bones per vertex. The order counts, because custom_text_args picks a
  // case by its index, and the last pair is the one with four influences.
  const std::pair<int, int> skinning[] = {{0, 1}, {1, 1}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};
  const TextureArgs vertex_textures[] = {
      {}, {.is_texutre_exist = true}, {.is_texutre_exist = true, .workaround = 1}};
  // The nesting fixes each case's index as lighting * 18 + texture * 6 + skinning, which gives 2 *
  // 3 * 6 = 36 vertex cases at indexes 0 to 35. Reordering the loops or adding an entry moves the
  // case custom_text_args relies on.
  for (bool lighting : {false, true}) {
    for (const TextureArgs& texture : vertex_textures) {
      for (auto [count_bones, bones_per_vertex] : skinning) {
        MeshCase c{ShaderStage::vertex, {}};
        c.args.lighting = lighting;
        c.args.texture = texture;
        c.args.declaration = layout;
        // The bone numbers go into the case's own copy of the layout, so the shared one stays
        // unchanged for the next case and for the fragment cases.
        c.args.declaration.count_bones = count_bones;
        c.args.declaration.bones_per_vertex = bones_per_vertex;
        cases.push_back(c);
      }
    }
  }
  // Fragment cases come after the vertex ones, so adding some here leaves the vertex indexes
  // alone. One untextured case and 2 * 3 textured ones bring the list to 43.
  MeshCase untextured{ShaderStage::fragment, {}};
  untextured.args.declaration = layout;
  cases.push_back(untextured);
  for (int workaround : {0, 1}) {
    // The alpha test is paired only with alpha; the combination of test without alpha is left out.
    // Spelling out the first pair's type lets the other braces convert to it.
    for (auto [alpha, alpha_test] : {std::pair{false, false}, {true, false}, {true, true}}) {
      MeshCase c{ShaderStage::fragment, {}};
      c.args.declaration = layout;
      c.args.texture = {.is_texutre_exist = true,
                        .is_have_alpha = alpha,
                        .is_alphatest_enabled = alpha_test,
                        .workaround = workaround};
      cases.push_back(c);
    }
  }
  return cases;
}

struct BbCase {
  ShaderStage stage;
  BbShaderArgs args;
};

// Vertex: untextured, textured, textured and brushed. Fragment: untextured,
// and textured with every mode and one mode beyond the table.
std::vector<BbCase> bb_variants() {
  std::vector<BbCase> cases;
  auto make = [](ShaderStage stage, bool textured, int mode) {
    BbCase c{stage, {}};
    c.args.texture.is_texutre_exist = textured;
    c.args.brush_mode = static_cast<vorn_brush_blend_>(mode);
    return c;
  };
  // Three vertex cases, then one untextured fragment and seven textured ones for modes -1 to 5,
  // make 11 in all.
  cases.push_back(make(ShaderStage::vertex, false, -1));
  cases.push_back(make(ShaderStage::vertex, true, -1));
  cases.push_back(make(ShaderStage::vertex, true, 1));
  cases.push_back(make(ShaderStage::fragment, false, -1));
  for (int mode = -1; mode <= 5; ++mode) cases.push_back(make(ShaderStage::fragment, true, mode));
  return cases;
}

// The drivers find this overload through the case type, so a new kind of case needs its own
// generate. The text comes back by reference, not as a copy, and callers use it before the next
// call.
const std::string& generate(ShaderGenerator& generator, const MeshCase& c) {
  return c.stage == ShaderStage::vertex ? generator.generate_mesh_vertex_shader(c.args)
                                        : generator.generate_mesh_fragment_shader(c.args);
}

const std::string& generate(ShaderGenerator& generator, const BbCase& c) {
  return c.stage == ShaderStage::vertex ? generator.generate_bb_vertex_shader(c.args)
                                        : generator.generate_bb_fragment_shader(c.args);
}

void report(benchmark::State& state, std::size_t shaders, std::size_t bytes,
            std::uint64_t allocations) {
  using benchmark::Counter;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * shaders));
  // The rate flag multiplies by the iterations and divides by the time, and the invert flag turns
  // that into seconds per shader: 43 shaders in 43 microseconds per iteration show as 1
  // microsecond.
  state.counters["per_shader"] =
      Counter(static_cast<double>(shaders), Counter::kIsIterationInvariantRate | Counter::kInvert);
  state.counters["allocs_per_iter"] =
      Counter(static_cast<double>(allocations), Counter::kAvgIterations);
  state.counters["shaders"] = static_cast<double>(shaders);
  state.counters["bytes_per_shader"] = static_cast<double>(bytes) / static_cast<double>(shaders);
}

template <typename Case>
void generate_all(benchmark::State& state, const std::vector<Case>& cases) {
  NullLog log;
  ShaderGenerator generator(log);
  std::size_t bytes = 0;
  // The sizes summed here stand for every timed pass too, which holds as long as equal arguments
  // give equal text.
  for (const Case& c : cases) bytes += generate(generator, c).size();  // warms the buffers
  std::uint64_t before = allocation_count();
  for (auto _ : state) {
    for (const Case& c : cases) benchmark::DoNotOptimize(generate(generator, c).data());
    benchmark::ClobberMemory();
  }
  // The count is read while the arguments are evaluated, before report adds its counters, so their
  // own allocations stay out of the figure.
  report(state, cases.size(), bytes, allocation_count() - before);
}

// Copies the same output bytes, shader by shader, into a reserved buffer.
template <typename Case>
void memcpy_floor(benchmark::State& state, const std::vector<Case>& cases) {
  NullLog log;
  ShaderGenerator generator(log);
  std::vector<std::string> texts;
  std::size_t bytes = 0;
  std::size_t longest = 0;
  for (const Case& c : cases) {
    // Copies the text out of the generator, so the timed loop reads from separate strings and
    // never calls the generator.
    texts.push_back(generate(generator, c));
    bytes += texts.back().size();
    longest = std::max(longest, texts.back().size());
  }
  // Every text is copied to the start of this one buffer, so it has to hold the longest of them.
  std::vector<char> buffer(longest);
  std::uint64_t before = allocation_count();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      std::memcpy(buffer.data(), text.data(), text.size());
      benchmark::DoNotOptimize(buffer.data());
      // The barrier sits inside the inner loop because each copy overwrites the one before; with a
      // single barrier per pass the compiler could drop the earlier copies as dead writes.
      benchmark::ClobberMemory();
    }
  }
  report(state, texts.size(), bytes, allocation_count() - before);
}

void BM_MeshDefaultVariants(benchmark::State& state) { generate_all(state, mesh_variants()); }
void BM_MeshDefaultVariantsMemcpyFloor(benchmark::State& state) {
  memcpy_floor(state, mesh_variants());
}
void BM_BbVariants(benchmark::State& state) { generate_all(state, bb_variants()); }
void BM_BbVariantsMemcpyFloor(benchmark::State& state) { memcpy_floor(state, bb_variants()); }

BENCHMARK(BM_MeshDefaultVariants);
BENCHMARK(BM_MeshDefaultVariantsMemcpyFloor);
BENCHMARK(BM_BbVariants);
BENCHMARK(BM_BbVariantsMemcpyFloor);

// A lit, textured, skinned mesh whose vertex body is a body text: the
// example of shadergen/README.md.
const char kBodyText[] =
    "@uniform float4 mTint\n"
    "@argument vertex constant float4* offsets buffer\n"
    "float4 pos = float4(vert.vPosition,1.0) + offsets[0];\n"
    "@if normals\n"
    "float4 vnorm = float4(vert.vNormal,0.0);\n"
    "@end\n"
    "@if bones\n"
    "@unit skeleton_animation_generator\n"
    "pos = pos * bone;\n"
    "@if normals\n"
    "vnorm = vnorm * bone;\n"
    "@end\n"
    "@end\n"
    "@unit vertex_color_unit\n"
    "outVert.color = outVert.color * custom_uniforms.mTint;\n"
    "@unit texture_coords_unit\n"
    "outVert.position = uniforms_matrixes.modelViewProjectionMatrix * pos;\n";

MeshShaderArgs custom_text_args() {
  // Index 35 is 1 * 18 + 2 * 6 + 5, the last vertex case.
  MeshShaderArgs args = mesh_variants()[35].args;  // lit, ETC1, four influences
  args.custom_vshader_source = kBodyText;
  return args;
}

// What a first call adds: parsing the text into its program.
void BM_CustomTextParse(benchmark::State& state) {
  std::uint64_t before = allocation_count();
  for (auto _ : state) {
    // The result is destroyed at the end of each iteration, so freeing the program is timed along
    // with building it. The next line reads through the program pointer, so the body text has to
    // parse.
    BodyProgramParse parse = parse_body_program(kBodyText, ShaderStage::vertex);
    benchmark::DoNotOptimize(parse.program->steps.data());
  }
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(allocation_count() - before), benchmark::Counter::kAvgIterations);
}

// A whole first call: parse, keep and generate, on a fresh generator.
void BM_CustomTextFirstCall(benchmark::State& state) {
  NullLog log;
  const MeshShaderArgs args = custom_text_args();
  for (auto _ : state) {
    state.PauseTiming();
    // A generator that had already seen this text would skip the parse, so each iteration gets a
    // new one, built while the clock is stopped.
    auto generator = std::make_unique<ShaderGenerator>(log);
    state.ResumeTiming();
    benchmark::DoNotOptimize(generator->generate_mesh_vertex_shader(args).data());
    state.PauseTiming();
    // Destroyed explicitly while paused; left to the end of the scope, it would be destroyed after
    // timing resumes.
    generator.reset();
    state.ResumeTiming();
  }
}

// Later calls: the kept program only runs.
void BM_CustomTextCached(benchmark::State& state) {
  NullLog log;
  ShaderGenerator generator(log);
  const MeshShaderArgs args = custom_text_args();
  // This call does the parse and keeps the program, so the loop meets only the cached path.
  std::size_t bytes = generator.generate_mesh_vertex_shader(args).size();
  std::uint64_t before = allocation_count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(generator.generate_mesh_vertex_shader(args).data());
  }
  report(state, 1, bytes, allocation_count() - before);
}

// The same mesh with the default body, for comparison.
void BM_CustomTextDefaultBodyBaseline(benchmark::State& state) {
  NullLog log;
  ShaderGenerator generator(log);
  MeshShaderArgs args = custom_text_args();
  // Clearing only the body text keeps lighting, texture and skinning the same, so the gap to
  // BM_CustomTextCached comes from the body alone.
  args.custom_vshader_source.reset();
  std::size_t bytes = generator.generate_mesh_vertex_shader(args).size();
  std::uint64_t before = allocation_count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(generator.generate_mesh_vertex_shader(args).data());
  }
  report(state, 1, bytes, allocation_count() - before);
}

BENCHMARK(BM_CustomTextParse);
BENCHMARK(BM_CustomTextFirstCall);
BENCHMARK(BM_CustomTextCached);
BENCHMARK(BM_CustomTextDefaultBodyBaseline);

}  // namespace

// Defines main, so it stands outside the unnamed namespace; the benchmarks above were registered
// during static initialization, before main runs.
BENCHMARK_MAIN();
