// moravale-shadergen: generates one Metal shader from command-line options,
// or runs the generator's self-tests.
#include <iostream>

#include "shadergen/cli.h"

int main(int argc, char** argv) {
  return moravale::shadergen::run_cli(argc, argv, std::cout, std::cerr);
}
