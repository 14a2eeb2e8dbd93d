// moravale-sim: runs a scenario on the simulated host and prints the journal.
#include <iostream>

#include "sim/runner.h"

int main(int argc, char** argv) {
  return moravale::sim::run_main(argc, argv, std::cout, std::cerr);
}
