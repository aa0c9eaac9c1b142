#include "names/dictionary.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "names/name_record.h"
#include "names/record_array.h"

namespace vorkel {
namespace {

// An alphabetised table of `total` random words with many case twins, and a dictionary
// of lines for some of them (in other cases, cut, padded or longer) and for words the
// table lacks.
struct Trial {
  std::vector<std::string> words;
  std::string dictionary;
};

Trial RandomTrial(std::mt19937& rng, int total, int lines) {
  const std::string letters = "aAbBcCmM _[\x82";
  Trial trial;
  for (int k = 0; k < total; ++k) {
    std::string word(1 + rng() % 5, ' ');
    for (char& c : word) c = letters[rng() % letters.size()];
    trial.words.push_back(word);
  }
  for (int k = 0; k < lines; ++k) {
    std::string line = trial.words[rng() % trial.words.size()];
    for (char& c : line)
      if (rng() % 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
    if (rng() % 7 == 0) line += std::string(rng() % 20, 'x');
    if (rng() % 9 == 0) line = "";
    trial.dictionary += line + (rng() % 3 ? "\r\n" : "\n");
  }
  return trial;
}

// The table after the lines are applied one by one in file order, each finding its word
// by the store's search.
std::vector<NameRecord> LineByLine(const Trial& trial, RecordArrayStore& store, NameTable& table) {
  std::size_t start = 0;
  while (start < trial.dictionary.size()) {
    std::size_t end = trial.dictionary.find('\n', start);
    std::string line = trial.dictionary.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    NameRecord key;
    SetSpelling(key, line);
    const std::int32_t found = store.FindElement(table.Handle(), 1, table.Total(), kSpellingKey, Pack(key));
    if (found < 1) continue;
    NameRecord record = table.Get(found);
    record.spelling = key.spelling;
    table.Put(found, record);
  }
  std::vector<NameRecord> records;
  for (std::int32_t k = 1; k <= table.Total(); ++k) records.push_back(table.Get(k));
  return records;
}

TEST(Dictionary, RespellsAsTheLinesDoOneByOneInFileOrder) {
  std::mt19937 rng(3);
  for (const int total : {1, 2, 3, 40, 700}) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(testing::Message() << total << " words, round " << round);
      const Trial trial = RandomTrial(rng, total, 1 + total / (round + 1));
      RecordArrayStore storeA, storeB;
      NameTable a(storeA), b(storeB);
      for (NameTable* table : {&a, &b}) {
        ASSERT_GT(table->Create(total), 0);
        for (int k = 1; k <= total; ++k) {
          NameRecord record;
          SetSpelling(record, trial.words[static_cast<std::size_t>(k - 1)]);
          record.oldNumber = k;
          table->Put(k, record);
        }
        ASSERT_EQ(table->SortAlphabetically(), 0);
      }
      ApplyDictionaryText(trial.dictionary, a);
      std::vector<NameRecord> applied;
      for (std::int32_t k = 1; k <= total; ++k) applied.push_back(a.Get(k));
      EXPECT_EQ(applied, LineByLine(trial, storeB, b));
    }
  }
}

}  // namespace
}  // namespace vorkel
