// The dictionary file VORKEL.DCT: the input is the file, applied to a small alphabetised
// table and to a table of one word. The result must be what a plain reading of the rule
// gives: each non-empty line, cut or padded to 16 characters, respells the first word in
// table order that equals it with A to Z taken without case (over a single word the search
// finds nothing), the last line for a word winning; nothing but spellings changes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/text_rules.h"
#include "harness/fuzz_check.h"
#include "names/dictionary.h"
#include "names/name_table.h"
#include "support/memory_file_system.h"

namespace {

using namespace vorkel;

const std::vector<std::string> kWords = {
    "Mcdonald", "McDonald", "MacLean", "Smith", "smith", "\x90" "bert", "\x82" "clair", "[bracket",
    "Zz",       "a",        "   ",     "ABCDEFGHIJKLMNOP", "Name",  "O'Brien", "b"};

bool EqualWithoutCase(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// The table after the rule, worked out on the records alone.
std::vector<NameRecord> Expected(std::vector<NameRecord> table, const std::string& content) {
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || table.size() <= 2) continue;  // element 0, and a single word
    NameRecord key;
    SetSpelling(key, line);
    for (std::size_t k = 1; k < table.size(); ++k) {
      if (EqualWithoutCase(SpellingOf(table[k]), SpellingOf(key))) {
        table[k].spelling = key.spelling;
        break;
      }
    }
  }
  return table;
}

void Check(const std::vector<std::string>& words, const std::string& dictionary) {
  RecordArrayStore store;
  NameTable table(store);
  const auto total = static_cast<std::int32_t>(words.size());
  fuzz::Require(table.Create(total) > 0, "the table cannot be created");
  for (std::int32_t k = 1; k <= total; ++k) {
    NameRecord record;
    SetSpelling(record, words[static_cast<std::size_t>(k - 1)]);
    record.useCount = k * 3;
    record.oldNumber = k;
    table.Put(k, record);
  }
  fuzz::Require(table.SortAlphabetically() == 0, "the table cannot be sorted");
  std::vector<NameRecord> before;
  for (std::int32_t k = 0; k <= total; ++k) before.push_back(table.Get(k));

  testing::MemoryFileSystem fs;
  fs.Put("/db/VORKEL.DCT", dictionary);
  std::string error;
  std::optional<std::string> read;
  fuzz::Require(ReadDictionary(fs, "/db/", read, error) && read, "the dictionary was not read: " + error);
  ApplyDictionaryText(*read, table);

  const std::vector<NameRecord> expected = Expected(before, dictionary);
  for (std::int32_t k = 0; k <= total; ++k) {
    const NameRecord got = table.Get(k);
    const auto& want = expected[static_cast<std::size_t>(k)];
    fuzz::Require(got == want, "element " + std::to_string(k) + " is \"" + std::string(SpellingOf(got)) +
                                   "\", expected \"" + std::string(SpellingOf(want)) + "\"");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dictionary(reinterpret_cast<const char*>(data), size);
  Check(kWords, dictionary);
  Check({"mcdonald"}, dictionary);
  return 0;
}
