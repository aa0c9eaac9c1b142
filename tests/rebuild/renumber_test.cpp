/*
 * Exercises the steps that give the words of a name table their new numbers. PrepareChangeList
 * turns table positions in the change records into old numbers, RestoreOldOrder puts the words
 * back in old-number order, and AssignNewNumbers then numbers the used words and sends replaced
 * words to their replacements. The root word, spelled NAME in either case, takes number 1, and the
 * other used words follow from 2. The last tests carry the result on to DropUnusedNames and to the
 * 16-bit limit.
 */
#include "rebuild/renumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "names/record_array.h"
#include "platform/file_system.h"
#include "rebuild/drop_unused.h"
#include "rebuild/rebuild_failure_print.h"
#include "support/temp_dir.h"

namespace vorkel {

// Change records in failure messages.
inline void PrintTo(const ChangeRecord& record, std::ostream* out) {
  *out << "(" << record.replaced << ", " << record.replacement << ")";
}

namespace {

struct Word {
  std::string spelling;
  // Above zero for a word in use, zero for an unused one; the cases give a negative count to words
  // that a change record deletes or merges.
  std::int32_t useCount = 0;
};

// A name table in old-number order: element k is old name number k.
class RenumberTest : public ::testing::Test {
 protected:
  // A failed assertion here ends Fill but not the test that called it.
  void Fill(const std::vector<Word>& words) {
    ASSERT_GT(table.Create(static_cast<std::int32_t>(words.size())), 0);
    for (std::size_t k = 1; k <= words.size(); ++k) {
      NameRecord name;
      SetSpelling(name, words[k - 1].spelling);
      name.useCount = words[k - 1].useCount;
      name.oldNumber = static_cast<std::int32_t>(k);
      table.Put(static_cast<std::int32_t>(k), name);
    }
  }
  // `count` used words called W1, W2, ... with use count 1.
  void FillUsed(std::int32_t count) {
    // None of these is spelled as the root word, so a test that needs one has to put it in itself.
    std::vector<Word> words;
    for (std::int32_t k = 1; k <= count; ++k) words.push_back({"W" + std::to_string(k), 1});
    Fill(words);
  }
  std::vector<std::int32_t> NewNumbers() {
    std::vector<std::int32_t> numbers;
    for (std::int32_t k = 1; k <= table.Total(); ++k) numbers.push_back(table.Get(k).newNumber);
    return numbers;
  }

  // Declared before the table, which is built on it; members are constructed in this order and
  // destroyed in reverse.
  RecordArrayStore store;
  NameTable table{store};
};

TEST_F(RenumberTest, PrepareChangeListTurnsPositionsIntoOldNumbers) {
  // An alphabetised table of 20 words: position 17 holds old number 203, position 4
  // holds 88, every other position p holds 300 + p.
  std::vector<Word> words(20, Word{"X", 1});
  Fill(words);
  for (std::int32_t p = 1; p <= 20; ++p) {
    NameRecord name = table.Get(p);
    name.oldNumber = (p == 17) ? 203 : (p == 4) ? 88 : 300 + p;
    table.Put(p, name);
  }
  std::string content;
  WriteChangeRecord(content, 1, {17, 4});  // merge
  WriteChangeRecord(content, 2, {0, 0});   // withdrawn
  WriteChangeRecord(content, 3, {5, 0});   // deletion
  WriteChangeRecord(content, 4, {17, 4});  // past the change count
  // Only the first three records are converted. The fourth repeats the first, so a conversion
  // running past the count would show as 203 and 88 there.
  PrepareChangeList(table, content, 3);

  // Position 5 becomes old number 305, while a zero stays zero, as it stands for no word.
  const std::vector<ChangeRecord> expected = {{203, 88}, {0, 0}, {305, 0}, {17, 4}};
  EXPECT_EQ(ReadChangeRecords(content, 4), expected);
  // A record is two 16-bit numbers, low byte first.
  EXPECT_EQ(content.substr(0, 4), std::string({static_cast<char>(203), 0, 88, 0}));
}

TEST_F(RenumberTest, PrepareChangeListFileRewritesTheFileAndAnswersTheRecords) {
  Fill({{"A", 1}, {"B", 1}, {"C", 0}});
  for (std::int32_t p = 1; p <= 3; ++p) {  // alphabetised: position p holds old number 4 - p
    NameRecord name = table.Get(p);
    // Position 3 now holds old number 1 and position 1 holds 3, so the record (3, 1) must become
    // (1, 3).
    name.oldNumber = 4 - p;
    table.Put(p, name);
  }
  testing::TempDir dir;
  PosixFileSystem fs;
  std::string content, error;
  WriteChangeRecord(content, 1, {3, 1});
  WriteChangeRecord(content, 2, {2, 0});
  dir.Write(kChangeListFile, content);

  std::vector<ChangeRecord> prepared;
  ASSERT_TRUE(PrepareChangeListFile(fs, dir / kChangeListFile, table, 1, prepared, error)) << error;
  EXPECT_EQ(prepared, (std::vector<ChangeRecord>{{1, 3}}));
  std::string expected;
  WriteChangeRecord(expected, 1, {1, 3});
  WriteChangeRecord(expected, 2, {2, 0});  // past the count: as it was
  EXPECT_EQ(dir.Read(kChangeListFile), expected);

  // Without changes the file is neither needed nor touched.
  EXPECT_TRUE(PrepareChangeListFile(fs, dir / "absent", table, 0, prepared, error));
  // The list still held a record from the call before, so a call without changes has to empty it.
  EXPECT_TRUE(prepared.empty());
  EXPECT_FALSE(dir.Exists("absent"));

  // Three records are asked of a file that holds two. The call must refuse before it writes, which
  // the unchanged content below confirms.
  EXPECT_FALSE(PrepareChangeListFile(fs, dir / kChangeListFile, table, 3, prepared, error));
  EXPECT_EQ(error, "The change list CHANGES.LST is too short: it holds 2 change records, but 3 were recorded.");
  EXPECT_EQ(dir.Read(kChangeListFile), expected);
}

TEST_F(RenumberTest, RestoreOldOrderPutsEveryWordBackAtItsOldNumber) {
  FillUsed(500);
  std::vector<std::int32_t> order(500);
  std::iota(order.begin(), order.end(), 1);
  // The fixed seed gives the same shuffle on each run.
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  // Replaces the words put in by FillUsed, so position p holds a word whose old number is
  // generally not p.
  for (std::int32_t p = 1; p <= 500; ++p) {
    NameRecord name;
    SetSpelling(name, "W" + std::to_string(order[p - 1]));
    name.oldNumber = order[p - 1];
    table.Put(p, name);
  }
  EXPECT_EQ(RestoreOldOrder(table), 0);
  for (std::int32_t k = 1; k <= 500; ++k) {
    NameRecord expected;
    SetSpelling(expected, "W" + std::to_string(k));
    EXPECT_EQ(table.Get(k).oldNumber, k);
    EXPECT_EQ(SpellingOf(table.Get(k)), SpellingOf(expected));
  }
  // Element 0 belongs to no word and must still be blank after all the moves.
  EXPECT_EQ(table.Get(0), NameRecord{});
}

TEST_F(RenumberTest, NumbersUsedWordsInOldOrderWithTheRootWordFirst) {
  Fill({{"Smith", 3}, {"Jones", 0}, {"Brown", 7}, {"NAME", 1}, {"Lee", 0}});
  NameRecord respelled = table.Get(3);
  respelled.editMark = 1;  // respelled words keep their place
  table.Put(3, respelled);

  // Smith and Brown get 2 and 3 in old order, NAME gets 1 although it comes after them, and the
  // unused words get 0. The answer is the highest number given.
  EXPECT_EQ(AssignNewNumbers(table, {}), 3);
  EXPECT_EQ(NewNumbers(), (std::vector<std::int32_t>{2, 0, 3, 1, 0}));
  EXPECT_EQ(table.Get(4).useCount, 1);
  EXPECT_EQ(table.Get(3).useCount, 7);
  EXPECT_EQ(table.Get(3).editMark, 1);
}

TEST_F(RenumberTest, RootWordGetsNumberOneAndUseCountOneWhateverItsCount) {
  // A count of zero or below would cost another word its number, but the root word stays and its
  // count is set to 1.
  for (std::int32_t count : {0, 5, -2}) {
    RecordArrayStore freshStore;
    NameTable fresh(freshStore);
    ASSERT_GT(fresh.Create(2), 0);
    NameRecord word, root;
    SetSpelling(word, "Ames");
    word.useCount = 2;
    SetSpelling(root, "name");
    root.useCount = count;
    fresh.Put(1, word);
    fresh.Put(2, root);
    EXPECT_EQ(AssignNewNumbers(fresh, {}), 2);
    EXPECT_EQ(fresh.Get(2).newNumber, 1) << count;
    EXPECT_EQ(fresh.Get(2).useCount, 1) << count;
    EXPECT_EQ(fresh.Get(1).newNumber, 2);
  }
}

TEST_F(RenumberTest, ChangeRecordsGiveReplacedWordsTheFinalNumberOfTheirReplacement) {
  // Old numbers 1 to 40; the words are all used except where a case says otherwise.
  struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, std::int32_t>> useCounts;  // (old number, use count)
    std::vector<ChangeRecord> changes;
    std::vector<std::pair<std::int32_t, std::int32_t>> expected;  // (old number, replacement's old number or 0)
  } cases[] = {
      {"deletion", {{9, -3}}, {{9, 0}}, {{9, 0}}},
      {"merge of a slated word", {{12, -4}, {30, 6}}, {{12, 30}}, {{12, 30}}},
      {"withdrawn between live records", {{7, -1}, {8, -2}}, {{7, 0}, {0, 0}, {8, 2}}, {{7, 0}, {8, 2}}},
      {"chain A into B into C", {{3, -2}, {5, -4}}, {{3, 5}, {5, 20}}, {{3, 20}, {5, 20}}},
      {"chain A into B, then B deleted", {{3, -2}, {5, -4}}, {{3, 5}, {5, 0}}, {{3, 0}, {5, 0}}},
      {"two merged into one, which is merged on",
       {{1, -1}, {2, -1}, {4, -5}},
       {{1, 4}, {2, 4}, {4, 10}, {0, 0}},
       {{1, 10}, {2, 10}, {4, 10}}},
      {"three links of a chain", {{6, -1}, {7, -1}, {8, -1}}, {{6, 7}, {7, 8}, {8, 9}}, {{6, 9}, {7, 9}, {8, 9}}},
      {"merge into the root word", {{11, -2}}, {{11, 40}}, {{11, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordArrayStore freshStore;
    NameTable fresh(freshStore);
    ASSERT_GT(fresh.Create(40), 0);
    for (std::int32_t k = 1; k <= 40; ++k) {
      NameRecord name;
      SetSpelling(name, k == 40 ? "Name" : "W" + std::to_string(k));
      name.useCount = 1;
      for (auto [old, count] : c.useCounts)
        if (old == k) name.useCount = count;
      name.oldNumber = k;
      fresh.Put(k, name);
    }
    // A first run without change records gives the numbers to compare with. Words with a negative
    // count get none, so in the chain case old number 20 has 19: the root word and 17 used words
    // come before it. Words 3 and 5 must both end at 19.
    AssignNewNumbers(fresh, {});
    std::vector<std::int32_t> before(41);
    for (std::int32_t k = 1; k <= 40; ++k) before[k] = fresh.Get(k).newNumber;

    // The same table is numbered again, so the numbers of the first run have to be overwritten.
    AssignNewNumbers(fresh, c.changes);
    for (std::int32_t k = 1; k <= 40; ++k) {
      std::int32_t want = before[k];
      // Words not listed keep their first number, so the changes may not shift anyone else.
      for (auto [old, replacement] : c.expected)
        if (old == k) want = replacement == 0 ? 0 : before[replacement];
      EXPECT_EQ(fresh.Get(k).newNumber, want) << "old number " << k;
    }
  }
}

TEST_F(RenumberTest, LaterRootWordsAreMergedIntoTheFirstAndDropped) {
  Fill({{"Abel", 2}, {"NAME", 0}, {" NAME", 3}, {"name", 4}, {"Names", 1}, {"Name  ", 0}, {"Zorn", 1}, {"Ames", -2}});
  // Ames merged into the third root-spelled word.
  const std::vector<ChangeRecord> changes = {{8, 6}};
  // Trailing spaces and letter case do not keep a word from being the root word, but a leading
  // space does: " NAME" gets a number of its own, 3. Ames is merged into old number 6, itself
  // merged into the first root word, and so ends at 1.
  EXPECT_EQ(AssignNewNumbers(table, changes), 5);
  EXPECT_EQ(NewNumbers(), (std::vector<std::int32_t>{2, 1, 3, 1, 4, 1, 5, 1}));
  EXPECT_EQ(table.Get(2).useCount, 1);  // the root word
  // The later root words share number 1, so their count must be zero for the drop below to remove
  // them.
  EXPECT_EQ(table.Get(4).useCount, 0);
  EXPECT_EQ(table.Get(6).useCount, 0);

  // Only the root word with number 1 stays; every number is held once.
  const std::int32_t kept = DropUnusedNames(table, table.Total());
  std::vector<std::int32_t> keptOld, keptNew;
  for (std::int32_t k = 1; k <= kept; ++k) {
    keptOld.push_back(table.Get(k).oldNumber);
    keptNew.push_back(table.Get(k).newNumber);
  }
  // Old numbers 4, 6 and 8 are gone, which leaves 1 to 5 each held once.
  EXPECT_EQ(keptOld, (std::vector<std::int32_t>{1, 2, 3, 5, 7}));
  EXPECT_EQ(keptNew, (std::vector<std::int32_t>{2, 1, 3, 4, 5}));
}

TEST_F(RenumberTest, RefusesWhenTheNumbersWouldPassTheSixteenBitLimit) {
  RebuildFailure failure;
  // 65,535 used words and no root word: the root word to be added needs one more.
  FillUsed(65535);
  // Number 1 is kept free for a root word even when the table has none, so 65,535 used words run
  // from 2 to 65,536.
  EXPECT_EQ(AssignNewNumbers(table, {}), 65536);
  EXPECT_EQ(table.Get(65535).newNumber, 65536);
  EXPECT_FALSE(NameNumbersFit(65536, failure));
  EXPECT_EQ(failure, (RebuildFailure{RebuildFailureKind::kTooManyNumbers, {}, {}, {}, 65536, 65535}));

  // With one of them the root word, or one of them deleted, every number fits.
  NameRecord root = table.Get(100);
  SetSpelling(root, "NAME");
  table.Put(100, root);
  // The root word takes 1 and the other 65,534 words take 2 to 65,535, the last number 16 bits can
  // hold.
  EXPECT_EQ(AssignNewNumbers(table, {}), 65535);
  NameRecord deleted = table.Get(100);
  SetSpelling(deleted, "Gone");
  deleted.useCount = -1;
  table.Put(100, deleted);
  const std::vector<ChangeRecord> deletion = {{100, 0}};
  // The deleted word takes the place of the root word, so 65,534 used words remain and again end
  // at 65,535.
  EXPECT_EQ(AssignNewNumbers(table, deletion), 65535);
  // Cleared of the refusal above, so that Failed() speaks for the next call alone.
  failure = {};
  EXPECT_TRUE(NameNumbersFit(65535, failure));
  EXPECT_FALSE(failure.Failed());
}

}  // namespace
}  // namespace vorkel
