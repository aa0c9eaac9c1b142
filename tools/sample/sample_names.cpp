#include "tools/sample/sample_names.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_set>

#include "common/text_rules.h"
#include "database/name_entry.h"
#include "database/records.h"
#include "tools/sample/sample_spacing.h"
#include "tools/sample/sample_words.h"

namespace vorkel {

namespace {

using namespace std::string_view_literals;

enum class Kind { kGiven, kSurname, kPlace };

struct Word {
  std::string field;  // the 17 bytes of the word field
  Kind kind;
};

// Words every database large enough carries, so that each kind of messy spelling is
// present whatever the seed. BROWN is followed by the leftovers of BROWNING.
struct ShowcaseWord {
  std::string_view field;
  Kind kind;
};
constexpr ShowcaseWord kShowcase[] = {
    {"SMITH", Kind::kSurname},       {"Smith", Kind::kSurname},
    {"smith", Kind::kSurname},       {"MCDONALD", Kind::kSurname},
    {"McDonald", Kind::kSurname},    {"MacArthur", Kind::kSurname},
    {"O'BRIEN", Kind::kSurname},     {"O'Brien", Kind::kSurname},
    {"Smith-Jones", Kind::kSurname}, {"ISLE OF MAN", Kind::kPlace},
    {"M\x81ller", Kind::kSurname},   {"Jos\x82", Kind::kGiven},
    {"Bj\x94rk", Kind::kSurname},    {"WESTON-SUPER-MARE", Kind::kPlace},
    {"BROWN\0NG"sv, Kind::kSurname}, {"Mary", Kind::kGiven},
    {"MARY", Kind::kGiven},          {"mary", Kind::kGiven},
};

std::string_view WordOf(std::string_view field) { return field.substr(0, field.find('\0')); }

std::string FieldOf(std::string_view bytes) {
  std::string field(bytes.substr(0, kNameWordWidth));
  field.resize(kNameWordWidth, '\0');
  return field;
}

// Draws distinct words: no two share their first 16 bytes (what the name table
// keeps), none is empty or has blanks at its ends, and none but entry 1 reads NAME.
// Spaced, the words it makes up (built surnames, pairs, leftovers) are at least three
// edits from every other word, and from every word of the lists; the lists' real names
// keep their real near-neighbours (Clark, Clarke).
class WordMaker {
 public:
  WordMaker(SampleRandom& random, bool spaced) : random_(random), spaced_(spaced) {
    if (!spaced) return;
    using namespace sample_words;
    for (const auto list : {Surnames(), GivenNames(), Places(), AccentedWords()})
      for (const std::string_view word : list) spacing_.Add(Kept(word));
    for (const std::string_view word : LongWords()) spacing_.Add(Kept(CutToField(word)));
    for (const ShowcaseWord& word : kShowcase) spacing_.Add(Kept(WordOf(word.field)));
  }

  bool Claim(std::string_view word) {
    if (word.empty() || word.front() == ' ' || word.back() == ' ') return false;
    if (LowerAscii(word) == "name") return false;
    return used_.insert(std::string(word.substr(0, 16))).second;
  }

  Word Make() {
    for (int attempt = 0; attempt < (spaced_ ? 10 : 40); ++attempt) {
      bool madeUp = false;
      Word word = Candidate(madeUp);
      if (madeUp && spaced_ ? ClaimSpaced(WordOf(word.field)) : Claim(WordOf(word.field))) return word;
    }
    return spaced_ ? Syllables() : Enumerated();
  }

 private:
  std::string_view Pick(std::span<const std::string_view> list) {
    return list[random_.Below(static_cast<int>(list.size()))];
  }

  // As typed, in capitals, or in small letters.
  std::string Styled(std::string_view word) {
    const int roll = random_.Below(100);
    if (roll < 50) return std::string(word);
    if (roll < 85) return UpperAscii(word);
    return LowerAscii(word);
  }

  std::string Built() {
    using namespace sample_words;
    return std::string(Pick(Stems())) + std::string(Pick(Links())) + std::string(Pick(Endings()));
  }

  // What the name table keeps of a word, and so what the words are compared by.
  static std::string_view Kept(std::string_view word) { return word.substr(0, 16); }

  // A word far from every word made so far, claimed.
  bool ClaimSpaced(std::string_view word) {
    if (spacing_.Near(Kept(word)) || !Claim(word)) return false;
    spacing_.Add(Kept(word));
    return true;
  }

  // `madeUp`: the word is none of the lists' words.
  Word Candidate(bool& madeUp) {
    using namespace sample_words;
    const int roll = random_.Below(100);
    madeUp = (roll >= 73 && roll < 91) || roll >= 97;
    if (roll < 25) return {FieldOf(Styled(Pick(GivenNames()))), Kind::kGiven};
    if (roll < 63) return {FieldOf(Styled(Pick(Surnames()))), Kind::kSurname};
    if (roll < 73) return {FieldOf(Styled(Pick(Places()))), Kind::kPlace};
    if (roll < 79) {
      const std::string pair = std::string(Pick(Surnames())) + "-" + std::string(Pick(Surnames()));
      return {FieldOf(Styled(CutToField(pair))), Kind::kSurname};
    }
    if (roll < 91) return {FieldOf(Styled(Built())), Kind::kSurname};
    if (roll < 95) return {FieldOf(Styled(Pick(AccentedWords()))), Kind::kSurname};
    if (roll < 97) return {FieldOf(Styled(CutToField(Pick(LongWords())))), Kind::kPlace};
    return Leftover();
  }

  // A long text cut to the 17 bytes of the field; a cut that ends in a blank or a
  // hyphen is dropped back to the last whole part.
  static std::string CutToField(std::string_view text) {
    std::string_view cut = text.substr(0, kNameWordWidth);
    while (!cut.empty() && (cut.back() == ' ' || cut.back() == '-')) cut.remove_suffix(1);
    return std::string(cut);
  }

  // A shorter word written over a longer one: the NUL ends the new word and the tail
  // of the old one stays behind it.
  Word Leftover() {
    std::string base =
        random_.Below(2) == 0 ? std::string(Pick(sample_words::Surnames())) : Built();
    base = Styled(base).substr(0, kNameWordWidth);
    if (base.size() < 6) return {FieldOf(base), Kind::kSurname};
    const int end = 3 + random_.Below(static_cast<int>(base.size()) - 4);
    base[end] = '\0';
    return {FieldOf(base), Kind::kSurname};
  }

  // Built surnames in a fixed sequence, for when random draws keep meeting words
  // already taken; then numbered words, which are always new.
  Word Enumerated() {
    using namespace sample_words;
    const auto stems = Stems().size(), links = Links().size(), endings = Endings().size();
    while (next_ < stems * links * endings * 3) {
      const std::size_t n = next_++;
      std::string word = std::string(Stems()[n % stems]) + std::string(Links()[n / stems % links]) +
                         std::string(Endings()[n / (stems * links) % endings]);
      const std::size_t style = n / (stems * links * endings);
      if (style == 1) word = UpperAscii(word);
      if (style == 2) word = LowerAscii(word);
      if (Claim(word)) return {FieldOf(word), Kind::kSurname};
    }
    for (;;) {
      std::string word = "Ward" + std::to_string(next_++);
      if (Claim(word)) return {FieldOf(word), Kind::kSurname};
    }
  }

  // A made-up surname of two or three syllables, when the spaced draws keep meeting
  // words near ones taken.
  Word Syllables() {
    static constexpr std::string_view kOnsets[] = {"b", "br", "c", "ch", "d", "dr", "f", "g", "gr", "h",
                                                   "j", "k", "l", "m", "n", "p", "pr", "r", "s", "sh",
                                                   "st", "t", "th", "tr", "v", "w", "y", "z"};
    static constexpr std::string_view kVowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "ou", "ie"};
    static constexpr std::string_view kCodas[] = {"", "", "", "", "n", "r", "l", "s", "m", "th"};
    for (;;) {
      std::string word;
      for (int syllable = 2 + random_.Below(2); syllable > 0; --syllable)
        word += std::string(Pick(kOnsets)) + std::string(Pick(kVowels)) + std::string(Pick(kCodas));
      word = Styled(UpperAscii(word.substr(0, 1)) + word.substr(1, kNameWordWidth - 1));
      if (ClaimSpaced(word)) return {FieldOf(word), Kind::kSurname};
    }
  }

  SampleRandom& random_;
  const bool spaced_;
  SampleSpacing spacing_;
  std::unordered_set<std::string> used_;
  std::size_t next_ = 0;
};

// Entry k's words in file order, entry 1 being NAME (index 0 unused).
std::vector<Word> DrawWords(int total, SampleRandom& random, bool spaced) {
  std::vector<Word> words;
  if (total == 0) return words;
  WordMaker maker(random, spaced);
  maker.Claim("NAME");
  const int showcase = std::min<int>(std::size(kShowcase), total - 1);
  for (int i = 0; i < showcase; ++i) maker.Claim(WordOf(kShowcase[i].field));

  std::vector<Word> drawn;
  drawn.reserve(total - 1);
  for (int i = showcase; i < total - 1; ++i) drawn.push_back(maker.Make());
  // The showcase words go to random places among the others.
  for (int i = 0; i < showcase; ++i) {
    const int at = random.Below(static_cast<int>(drawn.size()) + 1);
    drawn.insert(drawn.begin() + at, Word{FieldOf(kShowcase[i].field), kShowcase[i].kind});
  }

  words.reserve(total + 1);
  words.push_back({});
  words.push_back({FieldOf("NAME"), Kind::kSurname});
  words.insert(words.end(), drawn.begin(), drawn.end());
  return words;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A letter in the case of `like`.
char LetterLike(char like, SampleRandom& random) {
  const char small = static_cast<char>('a' + random.Below(26));
  return like >= 'A' && like <= 'Z' ? UpperAscii(small) : small;
}

// The word with one edit, never of its first letter: a letter inserted, dropped, changed
// (into another letter, not only another case), or two different neighbours swapped.
std::string Misspelt(const std::string& word, SampleRandom& random) {
  std::string spelt = word;
  const int length = static_cast<int>(word.size());
  switch (random.Below(4)) {
    case 0: {
      const int at = 1 + random.Below(length);
      spelt.insert(spelt.begin() + at, LetterLike(word[at - 1], random));
      break;
    }
    case 1: spelt.erase(spelt.begin() + 1 + random.Below(length - 1)); break;
    case 2: {
      const int at = 1 + random.Below(length - 1);
      do spelt[at] = LetterLike(word[at], random);
      while (LowerAscii(spelt[at]) == LowerAscii(word[at]));
      break;
    }
    default: {
      const int at = 1 + random.Below(length - 2);
      std::swap(spelt[at], spelt[at + 1]);
      break;
    }
  }
  return spelt;
}

bool IsShowcase(const Word& word) {
  return std::any_of(std::begin(kShowcase), std::end(kShowcase),
                     [&](const ShowcaseWord& showcase) { return FieldOf(showcase.field) == word.field; });
}

// Makes `count` of the last words (not the showcase's) misspellings of given names and
// surnames of 5 or more letters drawn from the words before them: spellings no other
// word has, whatever the letter case.
void PlantMisspellings(std::vector<Word>& words, int count, SampleRandom& random,
                       std::vector<std::pair<int, int>>& planted) {
  const int total = static_cast<int>(words.size()) - 1;
  count = std::min(count, (total - 1) / 10);
  std::unordered_set<std::string> taken;
  for (int k = 1; k <= total; ++k) taken.insert(LowerAscii(WordOf(words[k].field)));
  std::vector<bool> used(total + 1);
  const int first = total - 2 * count;  // the words misspelt come from 2 to first
  for (int slot = total; slot > first && static_cast<int>(planted.size()) < count; --slot) {
    if (IsShowcase(words[slot])) continue;
    for (int attempt = 0; attempt < 200; ++attempt) {
      const int k = 2 + random.Below(first - 1);
      const std::string word(WordOf(words[k].field));
      if (used[k] || words[k].kind == Kind::kPlace || word.size() < 5 || word.size() > 15 ||
          !std::all_of(word.begin(), word.end(), IsAsciiLetter))
        continue;
      const std::string spelt = Misspelt(word, random);
      if (!taken.insert(LowerAscii(spelt)).second) continue;
      used[k] = true;
      words[slot] = {FieldOf(spelt), words[k].kind};
      planted.emplace_back(slot, k);
      break;
    }
  }
}

struct TreeLinks {
  std::vector<std::uint16_t> left, right;
};

// Inserts entries 2..total in file order under entry 1, comparing the words with A to
// Z folded; equal words go right, so an in-order walk never decreases.
TreeLinks GrowTree(const std::vector<Word>& words, int total) {
  TreeLinks links{std::vector<std::uint16_t>(total + 1), std::vector<std::uint16_t>(total + 1)};
  std::vector<std::string> keys(total + 1);
  for (int k = 1; k <= total; ++k) keys[k] = LowerAscii(WordOf(words[k].field));
  for (int k = 2; k <= total; ++k) {
    int node = 1;
    for (;;) {
      auto& next = keys[k] < keys[node] ? links.left[node] : links.right[node];
      if (next == 0) {
        next = static_cast<std::uint16_t>(k);
        break;
      }
      node = next;
    }
  }
  return links;
}

}  // namespace

SampleNames BuildSampleNames(int total, SampleRandom& random, int misspellings, bool spaced) {
  total = std::clamp(total, 0, kMaxNameNumber);
  std::vector<Word> words = DrawWords(total, random, spaced);
  SampleNames names;
  if (misspellings > 0 && total > 10) {
    PlantMisspellings(words, misspellings, random, names.misspellings);
    names.misspeltAs.assign(total + 1, 0);
    for (const auto& [misspelt, word] : names.misspellings) names.misspeltAs[word] = misspelt;
  }
  const TreeLinks links = GrowTree(words, total);
  std::vector<bool> misspelt(total + 1);
  for (const auto& planted : names.misspellings) misspelt[planted.first] = true;

  names.total = total;
  names.file = BuildNameFileHeader(total);
  names.file.resize(static_cast<std::size_t>(total + 1) * kNameRecordLength, '\0');
  for (int k = 1; k <= total; ++k) {
    std::span<char> record(names.file.data() + static_cast<std::size_t>(k) * kNameRecordLength,
                           kNameRecordLength);
    WriteNameNumber(record, kNameLeftLinkColumn, links.left[k]);
    std::copy(words[k].field.begin(), words[k].field.end(), record.begin() + kNameWordColumn - 1);
    WriteNameNumber(record, kNameRightLinkColumn, links.right[k]);
    if (k == 1 || misspelt[k]) continue;
    switch (words[k].kind) {
      case Kind::kGiven:
        names.givenNames.push_back(k);
        break;
      case Kind::kSurname:
        names.surnames.push_back(k);
        break;
      case Kind::kPlace:
        names.places.push_back(k);
        break;
    }
  }
  return names;
}

}  // namespace vorkel
