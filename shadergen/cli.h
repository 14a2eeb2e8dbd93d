// The command line of moravale-shadergen: generates one shader from options
// and prints its text, or runs the self-tests. shadergen/README.md lists the
// subcommands and options.
#pragma once

#include <ostream>

namespace moravale::shadergen {

inline constexpr int kExitOk = 0;
// The self-tests failed, or the output file could not be written.
inline constexpr int kExitFailed = 1;
// Bad arguments; nothing was generated.
inline constexpr int kExitUsage = 2;
// A custom body was asked for and could not be used: the text printed is the
// one with the default body.
inline constexpr int kExitCustomBodyNotUsed = 3;

// Runs the command line. The shader text goes to `out` exactly as generated;
// log lines and errors go to `err`. Answers the exit status.
int run_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace moravale::shadergen
