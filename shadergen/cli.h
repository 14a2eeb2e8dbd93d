// The command line of moravale-shadergen: generates one shader from options
// and prints its text, or runs the self-tests. shadergen/README.md lists the
// subcommands and options.
#pragma once

#include <cstddef>
#include <ostream>

namespace moravale::shadergen {

inline constexpr int kExitOk = 0;
// The self-tests failed, or the text could not be written to the output file
// or the standard output.
inline constexpr int kExitFailed = 1;
// Bad arguments, or a body file that cannot be read or is too large; nothing
// was generated.
inline constexpr int kExitUsage = 2;
// A custom body was asked for and could not be used: the text printed is the
// one with the default body.
inline constexpr int kExitCustomBodyNotUsed = 3;

// The largest body file read, in bytes; a larger one is a bad argument.
inline constexpr std::size_t kMaxBodyFileBytes = 1 << 20;

// Runs the command line. The shader text goes to `out` exactly as generated,
// or with -o FILE to a new file renamed over FILE; log lines and errors go to
// `err`. Answers the exit status; kExitFailed when `out` is bad after the
// run, whatever else happened.
int run_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace moravale::shadergen
