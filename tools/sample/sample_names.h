#pragma once
// The name file of a sample database: the words, their file order and their tree.
// The individuals and marriages generators pick name numbers from the lists of the
// word kinds, so that surnames sit in surname fields and places in place fields.

#include <string>
#include <utility>
#include <vector>

#include "tools/sample/sample_random.h"

namespace vorkel {

struct SampleNames {
  std::string file;  // header and entries of NAME2.DAT
  int total = 0;
  std::vector<int> givenNames;  // name numbers by kind
  std::vector<int> surnames;
  std::vector<int> places;
  // Planted misspellings: for name number k, the number of a word one edit away from it
  // (a letter inserted, dropped, changed, or two neighbours swapped), 0 for none. Empty
  // when none are planted. The misspelt words are in none of the lists by kind.
  std::vector<int> misspeltAs;
  std::vector<std::pair<int, int>> misspellings;  // (misspelt word, the word it misspells)
};

// `total` entries (0 to 65535): NAME as entry 1, then distinct words in random order;
// the last `misspellings` of them (at most a tenth of the words) misspellings of others.
// `spaced`: the made-up words at least three edits from every other word.
SampleNames BuildSampleNames(int total, SampleRandom& random, int misspellings = 0, bool spaced = false);

}  // namespace vorkel
