// Writes a generated GPX track of N points (elevation, time, heart rate) for the load benchmark.
//   crestova_generate_track N FILE.gpx
#include <cstdio>
#include <cstdlib>

#include "support/generated_track.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s POINTS FILE.gpx\n", argv[0]);
    return 2;
  }
  crestova::testing_support::writeGeneratedGpx(argv[2], std::strtoul(argv[1], nullptr, 10));
  return 0;
}
