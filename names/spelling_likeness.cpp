#include "names/spelling_likeness.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "common/text_rules.h"

namespace vorkel {
namespace {

// The code page 437 letters from 128 up: their small letter, and the base letter a to z
// they count as for the phonetic codes.
struct Cp437Letter {
  unsigned char byte, small;
  char base;
};
constexpr Cp437Letter kCp437Letters[] = {
    {0x80, 0x87, 'c'}, {0x81, 0x81, 'u'}, {0x82, 0x82, 'e'}, {0x83, 0x83, 'a'}, {0x84, 0x84, 'a'},
    {0x85, 0x85, 'a'}, {0x86, 0x86, 'a'}, {0x87, 0x87, 'c'}, {0x88, 0x88, 'e'}, {0x89, 0x89, 'e'},
    {0x8A, 0x8A, 'e'}, {0x8B, 0x8B, 'i'}, {0x8C, 0x8C, 'i'}, {0x8D, 0x8D, 'i'}, {0x8E, 0x84, 'a'},
    {0x8F, 0x86, 'a'}, {0x90, 0x82, 'e'}, {0x91, 0x91, 'a'}, {0x92, 0x91, 'a'}, {0x93, 0x93, 'o'},
    {0x94, 0x94, 'o'}, {0x95, 0x95, 'o'}, {0x96, 0x96, 'u'}, {0x97, 0x97, 'u'}, {0x98, 0x98, 'y'},
    {0x99, 0x94, 'o'}, {0x9A, 0x81, 'u'}, {0xA0, 0xA0, 'a'}, {0xA1, 0xA1, 'i'}, {0xA2, 0xA2, 'o'},
    {0xA3, 0xA3, 'u'}, {0xA4, 0xA4, 'n'}, {0xA5, 0xA4, 'n'}, {0xE1, 0xE1, 's'},
};

struct LetterTables {
  std::array<unsigned char, 256> small{};  // 0: not a letter or digit
  std::array<char, 256> base{};            // 0: not a letter
  constexpr LetterTables() {
    for (int c = 'a'; c <= 'z'; ++c) {
      small[c] = small[c - 'a' + 'A'] = static_cast<unsigned char>(c);
      base[c] = base[c - 'a' + 'A'] = static_cast<char>(c);
    }
    for (int c = '0'; c <= '9'; ++c) small[c] = static_cast<unsigned char>(c);
    for (const Cp437Letter& letter : kCp437Letters) {
      small[letter.byte] = letter.small;
      base[letter.byte] = letter.base;
    }
  }
};
constexpr LetterTables kLetters;

char BaseLetter(char c) { return kLetters.base[static_cast<unsigned char>(c)]; }

// The spelling's letters as a to z, everything else left out.
std::string BaseLetters(std::string_view cp437) {
  std::string letters;
  for (const char c : cp437)
    if (const char b = BaseLetter(c)) letters += b;
  return letters;
}

// Soundex digits: 0 for the vowels and y, which part letters of one code; h and w are
// skipped without parting them.
constexpr std::string_view kSoundexDigits = "01230120022455012623010202";  // a to z

// One line of the Daitch-Mokotoff table: the letters, and their code at the start of a
// name, before a vowel and elsewhere; "" is not coded, and a bar separates the two codes
// of a group with two sounds.
struct DmRule {
  std::string_view letters, atStart, beforeVowel, elsewhere;
};
constexpr DmRule kDmRules[] = {
    {"schtsch", "2", "4", "4"}, {"schtsh", "2", "4", "4"}, {"schtch", "2", "4", "4"}, {"shtch", "2", "4", "4"},
    {"shtsh", "2", "4", "4"},   {"stsch", "2", "4", "4"},  {"ttsch", "4", "4", "4"},  {"zhdzh", "2", "4", "4"},
    {"shch", "2", "4", "4"},    {"scht", "2", "43", "43"}, {"schd", "2", "43", "43"}, {"stch", "2", "4", "4"},
    {"strz", "2", "4", "4"},    {"strs", "2", "4", "4"},   {"stsh", "2", "4", "4"},   {"szcz", "2", "4", "4"},
    {"szcs", "2", "4", "4"},    {"ttch", "4", "4", "4"},   {"tsch", "4", "4", "4"},   {"ttsz", "4", "4", "4"},
    {"zdzh", "2", "4", "4"},    {"zsch", "4", "4", "4"},   {"chs", "5", "54", "54"},  {"csz", "4", "4", "4"},
    {"czs", "4", "4", "4"},     {"drz", "4", "4", "4"},    {"drs", "4", "4", "4"},    {"dsh", "4", "4", "4"},
    {"dsz", "4", "4", "4"},     {"dzh", "4", "4", "4"},    {"dzs", "4", "4", "4"},    {"sch", "4", "4", "4"},
    {"sht", "2", "43", "43"},   {"szt", "2", "43", "43"},  {"shd", "2", "43", "43"},  {"szd", "2", "43", "43"},
    {"tch", "4", "4", "4"},     {"trz", "4", "4", "4"},    {"trs", "4", "4", "4"},    {"tsh", "4", "4", "4"},
    {"tts", "4", "4", "4"},     {"ttz", "4", "4", "4"},    {"tzs", "4", "4", "4"},    {"tsz", "4", "4", "4"},
    {"zdz", "2", "4", "4"},     {"zhd", "2", "43", "43"},  {"zsh", "4", "4", "4"},    {"ai", "0", "1", ""},
    {"aj", "0", "1", ""},       {"ay", "0", "1", ""},      {"au", "0", "7", ""},      {"cz", "4", "4", "4"},
    {"cs", "4", "4", "4"},      {"ds", "4", "4", "4"},     {"dz", "4", "4", "4"},     {"dt", "3", "3", "3"},
    {"ei", "0", "1", ""},       {"ej", "0", "1", ""},      {"ey", "0", "1", ""},      {"eu", "1", "1", ""},
    {"fb", "7", "7", "7"},      {"ia", "1", "", ""},       {"ie", "1", "", ""},       {"io", "1", "", ""},
    {"iu", "1", "", ""},        {"ks", "5", "54", "54"},   {"kh", "5", "5", "5"},     {"mn", "66", "66", "66"},
    {"nm", "66", "66", "66"},   {"oi", "0", "1", ""},      {"oj", "0", "1", ""},      {"oy", "0", "1", ""},
    {"pf", "7", "7", "7"},      {"ph", "7", "7", "7"},     {"sh", "4", "4", "4"},     {"sc", "2", "4", "4"},
    {"st", "2", "43", "43"},    {"sd", "2", "43", "43"},   {"sz", "4", "4", "4"},     {"th", "3", "3", "3"},
    {"ts", "4", "4", "4"},      {"tc", "4", "4", "4"},     {"tz", "4", "4", "4"},     {"ui", "0", "1", ""},
    {"uj", "0", "1", ""},       {"uy", "0", "1", ""},      {"ue", "0", "1", ""},      {"zd", "2", "43", "43"},
    {"zh", "4", "4", "4"},      {"zs", "4", "4", "4"},     {"ch", "4|5", "4|5", "4|5"}, {"ck", "5|45", "5|45", "5|45"},
    {"rs", "4|94", "4|94", "4|94"}, {"rz", "4|94", "4|94", "4|94"},
    {"a", "0", "", ""},         {"b", "7", "7", "7"},      {"c", "4|5", "4|5", "4|5"}, {"d", "3", "3", "3"},
    {"e", "0", "", ""},         {"f", "7", "7", "7"},      {"g", "5", "5", "5"},      {"h", "5", "5", ""},
    {"i", "0", "", ""},         {"j", "1|4", "|4", "|4"},  {"k", "5", "5", "5"},      {"l", "8", "8", "8"},
    {"m", "6", "6", "6"},       {"n", "6", "6", "6"},      {"o", "0", "", ""},        {"p", "7", "7", "7"},
    {"q", "5", "5", "5"},       {"r", "9", "9", "9"},      {"s", "4", "4", "4"},      {"t", "3", "3", "3"},
    {"u", "0", "", ""},         {"v", "7", "7", "7"},      {"w", "7", "7", "7"},      {"x", "5", "54", "54"},
    {"y", "1", "", ""},         {"z", "4", "4", "4"},
};

bool IsDmVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// The rule for the letters at `at`: the longest group of the table that they begin with
// (the table lists the longer groups first).
const DmRule* DmRuleAt(std::string_view text) {
  for (const DmRule& rule : kDmRules)
    if (text.starts_with(rule.letters)) return &rule;
  return nullptr;
}

// One way of reading the name so far: its digits, and the code of the last letters read
// (a code equal to it is not written again; an uncoded letter, a vowel, parts them).
struct DmBranch {
  std::string digits, last;
  bool operator==(const DmBranch&) const = default;
  auto operator<=>(const DmBranch&) const = default;
};

constexpr std::size_t kDmLength = 6;

}  // namespace

std::string LikenessKey(std::string_view cp437) {
  std::string key;
  for (const char c : cp437)
    if (const unsigned char s = kLetters.small[static_cast<unsigned char>(c)]) key += static_cast<char>(s);
  return key;
}

namespace {

// The edit distance of texts of at most 64 characters, a column of the table of
// distances at a time as bits (Hyyrö's bit-vector form, with the swaps of neighbours):
// a few word operations a character of `b`.
int ShortEditDistance(std::string_view a, std::string_view b) {
  if (a.empty()) return static_cast<int>(b.size());
  // Where each character stands in `a`, as bits; all zeros between calls, so that a
  // call sets and clears only the characters of `a` (the comparisons come by the million).
  thread_local std::array<std::uint64_t, 256> match{};
  struct Clear {
    std::string_view a;
    ~Clear() {
      for (const char c : a) match[static_cast<unsigned char>(c)] = 0;
    }
  } clear{a};
  for (std::size_t i = 0; i < a.size(); ++i) match[static_cast<unsigned char>(a[i])] |= std::uint64_t{1} << i;
  const std::uint64_t top = std::uint64_t{1} << (a.size() - 1);
  std::uint64_t vp = ~std::uint64_t{0}, vn = 0, d0 = 0, pm = 0;
  int distance = static_cast<int>(a.size());
  for (const char c : b) {
    const std::uint64_t previous = pm;
    pm = match[static_cast<unsigned char>(c)];
    const std::uint64_t swapped = (((~d0) & pm) << 1) & previous;
    d0 = (((pm & vp) + vp) ^ vp) | pm | vn | swapped;
    const std::uint64_t hp = vn | ~(d0 | vp);
    const std::uint64_t hn = d0 & vp;
    if (hp & top) ++distance;
    else if (hn & top) --distance;
    const std::uint64_t x = (hp << 1) | 1;
    vn = x & d0;
    vp = (hn << 1) | ~(x | d0);
  }
  return distance;
}

}  // namespace

int EditDistance(std::string_view a, std::string_view b, int limit) {
  const int la = static_cast<int>(a.size()), lb = static_cast<int>(b.size());
  if (std::abs(la - lb) > limit) return limit + 1;
  if (la <= 64) return std::min(ShortEditDistance(a, b), limit + 1);
  // Three rows of the table of distances between the prefixes: the one before the last,
  // the last and the current (on the stack for spellings, which are short).
  constexpr int kShort = 32;
  std::array<int, 3 * kShort> rows;
  std::vector<int> longRows(lb + 1 > kShort ? 3 * (lb + 1) : 0);
  int* const cells = longRows.empty() ? rows.data() : longRows.data();
  const int stride = longRows.empty() ? kShort : lb + 1;
  int* before = cells;
  int* last = cells + stride;
  int* row = cells + 2 * stride;
  for (int j = 0; j <= lb; ++j) last[j] = j;
  for (int i = 1; i <= la; ++i) {
    row[0] = i;
    int smallest = row[0];
    for (int j = 1; j <= lb; ++j) {
      const bool same = a[i - 1] == b[j - 1];
      int d = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
      row[j] = d;
      smallest = std::min(smallest, d);
    }
    if (smallest > limit) return limit + 1;
    std::swap(before, last);
    std::swap(last, row);
  }
  return std::min(last[lb], limit + 1);
}

std::string AmericanSoundex(std::string_view cp437) {
  const std::string letters = BaseLetters(cp437);
  if (letters.empty()) return {};
  std::string code(1, UpperAscii(letters[0]));
  char last = kSoundexDigits[letters[0] - 'a'];
  for (std::size_t i = 1; i < letters.size() && code.size() < 4; ++i) {
    const char c = letters[i];
    if (c == 'h' || c == 'w') continue;
    const char digit = kSoundexDigits[c - 'a'];
    if (digit != '0' && digit != last) code += digit;
    last = digit;
  }
  code.resize(4, '0');
  return code;
}

std::vector<std::string> DaitchMokotoff(std::string_view cp437) {
  // The letters as a to z; other characters stay as separators that no group spans.
  std::string text;
  for (const char c : cp437) text += BaseLetter(c) ? BaseLetter(c) : ' ';
  std::vector<DmBranch> branches{{}};
  bool start = true;
  for (std::size_t at = 0; at < text.size();) {
    const DmRule* rule = text[at] == ' ' ? nullptr : DmRuleAt(std::string_view(text).substr(at));
    if (!rule) {
      ++at;
      continue;
    }
    const std::size_t next = at + rule->letters.size();
    const std::string_view codes = start                                          ? rule->atStart
                                   : next < text.size() && IsDmVowel(text[next]) ? rule->beforeVowel
                                                                                 : rule->elsewhere;
    const std::vector<std::string_view> alternatives = SplitOn(codes, '|');
    std::vector<DmBranch> grown;
    for (const DmBranch& branch : branches)
      for (const std::string_view code : alternatives) {
        DmBranch read = branch;
        if (!read.last.ends_with(code) || read.last.empty()) read.digits += code;
        if (read.digits.size() > kDmLength) read.digits.resize(kDmLength);
        read.last = std::string(code);
        grown.push_back(std::move(read));
      }
    std::sort(grown.begin(), grown.end());
    grown.erase(std::unique(grown.begin(), grown.end()), grown.end());
    branches = std::move(grown);
    start = false;
    at = next;
  }
  if (start) return {};
  std::vector<std::string> codes;
  for (DmBranch& branch : branches) {
    branch.digits.resize(kDmLength, '0');
    codes.push_back(std::move(branch.digits));
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

}  // namespace vorkel
