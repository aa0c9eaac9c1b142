#pragma once
// Keeps made-up words apart: a set of the words' letters with up to two of them left out,
// as hashes. Two words within two edits of each other (a letter inserted, dropped or
// changed, two neighbours swapped) always share one of these; words that share one are
// at most four edits apart, so a word that shares none is at least three edits from every
// word added before it. Letter case, blanks and punctuation aside.

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorkel {

class SampleSpacing {
 public:
  // Whether the word is within two edits of a word added (a few farther ones answer
  // true too).
  bool Near(std::string_view word) const;
  void Add(std::string_view word);

 private:
  bool Holds(std::uint64_t hash) const;
  void Insert(std::uint64_t hash);

  std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(1024, 0);  // 0: empty
  std::size_t filled_ = 0;
};

}  // namespace vorkel
