#pragma once
// The name file of a sample database: the words, their file order and their tree.
// The individuals and marriages generators pick name numbers from the lists of the
// word kinds, so that surnames sit in surname fields and places in place fields.

#include <string>
#include <vector>

#include "tools/sample/sample_random.h"

namespace vorkel {

struct SampleNames {
  std::string file;  // header and entries of NAME2.DAT
  int total = 0;
  std::vector<int> givenNames;  // name numbers by kind
  std::vector<int> surnames;
  std::vector<int> places;
};

// `total` entries (0 to 65535): NAME as entry 1, then distinct words in random order.
SampleNames BuildSampleNames(int total, SampleRandom& random);

}  // namespace vorkel
