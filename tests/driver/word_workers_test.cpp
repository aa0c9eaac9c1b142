// The words of NAME2.DAT recapitalised and put into the table on worker threads beside
// the thread that reads the file: the same table and checksum however many threads
// work, and a read that fails in mid-file while they work stops the run cleanly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/checksum.h"
#include "database/name_entry.h"
#include "database/records.h"
#include "driver/loads_with_workers.h"
#include "load/database_load.h"
#include "names/capitalisation.h"
#include "names/name_table.h"
#include "platform/file_system.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "tools/sample/sample_database.h"

namespace vorkel::testing {
namespace {

// Every word the file can hold: 65,535 entries are 1.4 MB, 21 blocks of the words'.
void WriteManyWords(TempDir& data) {
  SampleOptions sample;
  sample.names = 65535;
  sample.individuals = 3000;
  sample.marriages = 1000;
  sample.seed = 11;
  WriteGeneratedDatabase(data, sample);
}

WorkersLoad LoadWithWorkers(FileSystem& fs, const std::string& directory, int workers,
                            const CapitalisationRules& rules) {
  LoadOptions options;
  options.countingWorkers = workers;
  options.rules = rules;
  return LoadWithOptions(fs, directory, options);
}

TEST(WordWorkers, AnyNumberOfWorkersGivesTheTableAndChecksumOfOneThread) {
  TempDir data;
  WriteManyWords(data);
  const std::string directory = data.Path() + "paf/";
  const std::string file = data.Read("paf/NAME2.DAT");
  PosixFileSystem fs;
  for (const CapitalisationRules rules : {CapitalisationRules{}, CapitalisationRules{true, true, true}}) {
    const WorkersLoad alone = LoadWithWorkers(fs, directory, 0, rules);
    ASSERT_EQ(alone.result.failure, LoadFailure::kNone) << alone.result.reason;
    ASSERT_EQ(alone.words.size(), 65535u);
    EXPECT_EQ(alone.files.names.checksum, ContentChecksum::Of(file.substr(0, alone.files.names.checkedBytes)));
    // Every word is its entry's, recapitalised, whatever place the sort gave it.
    for (const LoadedWord& word : alone.words) {
      const std::string_view entry(file.data() + static_cast<std::size_t>(word.oldNumber) * kNameRecordLength,
                                   kNameRecordLength);
      std::string expected = ApplyCapitalisation(ReadNameWord(entry), rules);
      expected.resize(kNameSpellingLength, ' ');
      ASSERT_EQ(word.spelling, expected) << word.oldNumber;
    }
    for (const int workers : {1, 2, 5}) {
      SCOPED_TRACE(::testing::Message() << workers << " workers, rules " << rules.first);
      const WorkersLoad beside = LoadWithWorkers(fs, directory, workers, rules);
      ASSERT_EQ(beside.result.failure, LoadFailure::kNone) << beside.result.reason;
      EXPECT_TRUE(beside.words == alone.words);
      EXPECT_EQ(beside.files.names.checksum, alone.files.names.checksum);
      EXPECT_EQ(beside.files.names.checkedBytes, alone.files.names.checkedBytes);
    }
  }
}

// NAME2.DAT fails to read after 600 KB, while the workers still put the words of the
// blocks before: the load answers the file's failure, and the run stops with its
// message, changing nothing; a second run in the same process rebuilds the database.
TEST(WordWorkers, AReadThatFailsInMidFileWhileTheWorkersPutWordsStopsCleanly) {
  TempDir data;
  WriteManyWords(data);
  const auto before = data.Snapshot();
  for (const int workers : {0, 2, 5}) {
    PosixFileSystem posix;
    FaultyFileSystem disk(posix);
    disk.FailReadingAfter("/NAME2.DAT", 600 * 1024, "Input/output error");
    const WorkersLoad failed = LoadWithWorkers(disk, data.Path() + "paf/", workers, {});
    EXPECT_EQ(failed.result.failure, LoadFailure::kFileUnreadable) << workers;
    EXPECT_EQ(failed.result.reason, "Input/output error");
  }
  EXPECT_EQ(data.Snapshot(), before);
  ExpectCleanStopThenRebuild(
      data, [](FaultyFileSystem& disk) { disk.FailReadingAfter("/NAME2.DAT", 600 * 1024, "Input/output error"); },
      "NAME2.DAT cannot be read: Input/output error");
}

}  // namespace
}  // namespace vorkel::testing
