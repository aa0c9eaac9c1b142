#pragma once
// A generator of realistic sample databases for tests, benchmarks and the bundled demo.
//
// NAME2.DAT holds the root word NAME as name number 1 and the other words in a random
// file order, linked as a binary search tree in the order that compares bytes with the
// letters A to Z folded to a to z. The tree is built the way a database grows: each
// word is inserted in file order, so entry 1 is the root; words that compare equal go
// to the right. The words are messy on purpose: the same surname in several cases
// (SMITH, Smith, smith), Mc, Mac and O' names, hyphenated and several-word names,
// code page 437 accented letters, words that fill all 17 bytes of the field with no
// NUL, and words followed after their NUL by leftovers of a longer word.
//
// INDIV2.DAT and MARR2.DAT refer to those words: mostly valid name numbers, many 0;
// numbers above the total only in the records that carry the D mark, unless stray
// references are asked for; a few records carry the D mark and a few a lower-case d;
// value fields hold the empty markers 0,0,0,2 and 0,0,2 among other values.
//
// The output depends on the options alone: the same options give the same bytes on
// every machine.

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace vorkel {

struct SampleOptions {
  int names = 500;  // entries in NAME2.DAT, 0 to 65535 (NAME is entry 1 when there are any)
  int individuals = 1000;
  int marriages = 400;
  std::uint64_t seed = 1;
  bool lowerCaseFileNames = false;  // name2.dat, indiv2.dat, marr2.dat
  // A few name numbers past the end of NAME2.DAT in records without the D mark too: a
  // damaged database, which vorkel --check reports. Without them every database made
  // checks clean.
  bool strayReferences = false;
  // Lines of a VORKEL.DCT beside the database, 0 for none: spellings of words of the
  // name file with their letter case changed, and now and then a word it lacks.
  int dictionaryLines = 0;
  // Misspellings planted among the words (at most a tenth of them), 0 for none: words one
  // edit from a given name or surname of 5 or more letters, standing in for it in about
  // one reference of its in six, so that they are rare beside it. Their list is written
  // as MISSPELT.TXT, for measuring what vorkel --suggest finds.
  int misspellings = 0;
  // The words the generator makes up (built surnames, pairs of surnames, leftovers) at
  // least three edits from every other word, so that no two words but the real names of
  // its lists (Clark, Clarke) look like misspellings of each other by chance: each merge
  // by edits that vorkel --suggest proposes beyond the planted ones is a false alarm.
  bool spacedWords = false;
};

// The complete contents of the three files.
struct SampleDatabase {
  std::string names;
  std::string individuals;
  std::string marriages;
  std::string dictionary;  // the lines of VORKEL.DCT, each ended by CR LF; empty for none
  // One line for each planted misspelling, "MISSPELT<TAB>WORD" in code page 437, each
  // ended by LF; empty for none.
  std::string misspellings;
};

struct SampleFileNames {
  std::string names;
  std::string individuals;
  std::string marriages;
  std::string dictionary;
};

inline constexpr int kMaxSampleRecords = 2'000'000;
inline constexpr int kMaxSampleDictionaryLines = 1'000'000;

// Counts outside 0..65535 (names), 0..kMaxSampleRecords (individuals, marriages) or
// 0..kMaxSampleDictionaryLines are clamped into range.
SampleDatabase BuildSampleDatabase(const SampleOptions& options);

SampleFileNames SampleFileNamesFor(bool lowerCase);

inline constexpr const char* kSampleMisspellingsFile = "MISSPELT.TXT";

// Builds the database and writes its three files, VORKEL.DCT when it has lines, and
// MISSPELT.TXT when misspellings are planted, into `directory` (created when missing), replacing files of the same names. On failure answers false with the
// reason in `error`.
bool WriteSampleDatabase(FileSystem& files, const std::string& directory,
                         const SampleOptions& options, std::string& error);

}  // namespace vorkel
