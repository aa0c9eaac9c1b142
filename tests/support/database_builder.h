#pragma once
// Small databases written byte by byte for tests: words, individuals and marriages with
// chosen name numbers, D marks and value fields.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vorkel::testing {

struct Individual {
  std::array<std::uint16_t, 24> names{};  // the 24 name-number fields in column order
  char mark = ' ';                        // column 11
};

struct Marriage {
  std::array<std::uint16_t, 5> names{};  // columns 11, 13, 15, 17, 22
  char mark = ' ';                       // column 28
};

// An individual whose first name-number fields hold `names`, with a mark in column 11.
Individual PersonWith(std::initializer_list<std::uint16_t> names, char mark = ' ');
// A marriage whose first name-number fields hold `names`, with a mark in column 28.
Marriage CoupleWith(std::initializer_list<std::uint16_t> names, char mark = ' ');

class DatabaseBuilder {
 public:
  // Words are the 17-byte field contents: shorter ones are ended by NUL bytes.
  std::vector<std::string> words;
  std::vector<Individual> individuals;
  std::vector<Marriage> marriages;
  // Header counts that differ from the record counts, when set (>= 0).
  std::int64_t nameCount = -1, individualCount = -1, marriageCount = -1;

  std::string NameFile() const;
  std::string IndividualFile() const;
  std::string MarriageFile() const;
  // Writes NAME2.DAT, INDIV2.DAT and MARR2.DAT into dir/subdirectory; answers the
  // directory's path ending in "/".
  std::string WriteTo(const TempDir& dir, const std::string& subdirectory = "paf") const;
  // Individuals that use every word but the first (NAME) once, in order, 24 words to an
  // individual, in place of any there were.
  void UseEveryWordOnce();
};

// Databases sized for a file-size limit of 20,000 bytes: individuals of 92 KB (names
// and marriages of some 10 KB each), or names of 42 KB (2,000 words, all in use, in
// individuals of 8 KB and no marriages).
DatabaseBuilder ManyIndividuals();
DatabaseBuilder ManyWords();

// A small database every word of which is used: NAME, SMITH, JONES and BROWN, two
// individuals and a marriage.
DatabaseBuilder FourWordDatabase();
// The same words, of which JONES is used by nobody, so that a rebuild drops it and
// renumbers BROWN: two individuals and a marriage.
DatabaseBuilder FourWordsOneUnused();

// The bytes given, each 0 to 255.
std::string Bytes(std::initializer_list<int> values);
// A 16-bit number as its two bytes, low byte first (name numbers, change records).
std::string U16(int n);
// A NAME2 entry as the program writes it: left link, the word ended by NUL bytes, right link.
std::string Entry(int left, const std::string& word, int right);
// The header the program writes for a name file of `count` words.
std::string NameHeader(int count);

// A header record of `length` bytes stating `count`.
std::string HeaderRecord(std::int64_t count, std::size_t length);

}  // namespace vorkel::testing
