// The generator's self-tests. Four test modules run units and generators on
// fixed mock arguments and compare the text produced with the text
// expected; two argument testers check arguments objects that the host
// filled with known values, to prove that the host hands every field to the
// generator intact. Both kinds signal a failure by throwing SelfTestFailure.
#pragma once

#include <span>
#include <stdexcept>
#include <string_view>

#include "shadergen/args.h"
#include "shadergen/log.h"

namespace moravale::shadergen {

class SelfTestFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Does nothing when the texts are equal. Otherwise writes two devlog lines,
// "[START]" + produced + "[END]" and "[START]" + expected + "[END]", and
// throws SelfTestFailure, which ends the test module that called it.
void assert_strings(Log& log, std::string_view produced, std::string_view expected);

// The test modules, each run on units or generators of its own.
void test_generator_units(Log& log);
void test_skeleton_generator(Log& log);
void metal_shader_generator_test(Log& log);
void metal_bb_shader_generator_test(Log& log);

struct SelfTestModule {
  std::string_view name;
  void (*run)(Log& log);
};
// The four modules above, in that order.
std::span<const SelfTestModule> self_test_modules();

struct SelfTestSummary {
  int passed = 0;
  int failed = 0;
};
// Runs every module; each failure is logged on errlog with the module's name.
SelfTestSummary run_self_tests(Log& log);

// The mesh arguments of metal_shader_generator_test: lit, a texture with
// alpha, two bones with one influence, and the components vPosition (byte 1,
// offset 4), tPosition (float 2, offset 48) and aPosition (float 4, offset 32).
MeshShaderArgs mesh_generator_test_args();
// The quad arguments of metal_bb_shader_generator_test: textured, with alpha
// and alpha test, brush mode multiply.
BbShaderArgs bb_generator_test_args();

// Checks the two known mesh argument sets; the first wrong value throws.
class MeshShaderArgumentsTester {
 public:
  explicit MeshShaderArgumentsTester(Log& log) : log_(log) {}
  void test_arguments1(const MeshShaderArgs& args);
  void test_arguments2(const MeshShaderArgs& args);

 private:
  Log& log_;
};

// Checks the two known quad argument sets; the first wrong value throws.
class BbShaderArgumentsTester {
 public:
  explicit BbShaderArgumentsTester(Log& log) : log_(log) {}
  void test_arguments1(const BbShaderArgs& args);
  void test_arguments2(const BbShaderArgs& args);

 private:
  Log& log_;
};

}  // namespace moravale::shadergen
