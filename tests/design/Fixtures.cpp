/*
 * Pairs each fixture's relative file name with its bytes, built in memory on every call; nothing
 * is written to disk here.
 */
#include "DesignFixtures.h"

using namespace designtest;

std::vector<std::pair<std::string, std::vector<BYTE>>> AllFixtures() {
  Album plain;
  return {
      {"empty.vnl", EmptyDesign(plain).b},
      {"rich.vnl", RichDesign().b},
      {"version300.vnl", RichDesign(300).b},
      {"version421.vnl", RichDesign(421).b},
      {"old2.vnl", OldDesign2().b},
      {"old4.vnl", OldDesign4().b},
      {"labels/two.ini", LabelsFile().b},
  };
}
