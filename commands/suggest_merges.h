#pragma once
// The merges vorkel --suggest proposes: words that look like one name written two ways,
// in groups, each group's words going into its most used word. Strongest evidence first:
// words spelled exactly alike, then alike but for letter case, then for blanks or
// punctuation too, then one edit apart (words of 4 or more letters), two edits apart
// (8 or more), and last alike in sound (American Soundex or Daitch-Mokotoff) and at most
// two edits apart.
//
// No word is both merged and merged into, and none is merged twice, so that every merge
// of the groups can be made together. The root word and unused words take part in none.

#include <cstdint>
#include <string>
#include <vector>

namespace vorkel {

// A word of the list: its spelling (code page 437, without trailing blanks), its use
// count and whether it is the root word.
struct SuggestionWord {
  std::string spelling;
  std::int32_t uses = 0;
  bool root = false;
};

enum class Likeness { kTwins, kLetterCase, kBlanksOrPunctuation, kOneEdit, kTwoEdits, kSound };

struct SuggestedGroup {
  Likeness likeness = Likeness::kTwins;
  // The list positions (1-based) of the word merged into and of the words merged, these
  // in the order their lines are written.
  std::int32_t target = 0;
  std::vector<std::int32_t> words;
  // kSound: the codes the words share with the target ("Soundex R163", "Daitch-Mokotoff
  // 739400"), separated by commas.
  std::string code;
};

// `words[p - 1]` is the word at list position p. The groups strongest evidence first.
std::vector<SuggestedGroup> SuggestMerges(const std::vector<SuggestionWord>& words);

}  // namespace vorkel
