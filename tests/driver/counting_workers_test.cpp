// The counting of the references on worker threads beside the thread that reads the
// files, and the alphabetising on a thread of its own beside the counting: the same
// table, counts and checksums however many threads work, and a read that fails in
// mid-file while they count and sort stops the run cleanly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/checksum.h"
#include "driver/loads_with_workers.h"
#include "load/database_load.h"
#include "names/name_table.h"
#include "platform/file_system.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "tools/sample/sample_database.h"

namespace vorkel::testing {
namespace {

// A database of many blocks: 60,000 individuals are 5.5 MB, 21 blocks of 256 KB. Its
// VORKEL.DCT respells words whose case twins the sort leaves in an order of its own.
void WriteLargeSample(TempDir& data) {
  SampleOptions sample;
  sample.dictionaryLines = 3000;
  sample.names = 20000;
  sample.individuals = 60000;
  sample.marriages = 20000;
  sample.seed = 3;
  WriteGeneratedDatabase(data, sample);
}

WorkersLoad LoadWithWorkers(const std::string& directory, int workers, bool sortAhead = true) {
  PosixFileSystem fs;
  LoadOptions options;
  options.countingWorkers = workers;
  options.sortAhead = sortAhead;
  WorkersLoad loaded = LoadWithOptions(fs, directory, options);
  EXPECT_EQ(loaded.result.failure, LoadFailure::kNone) << loaded.result.reason;
  return loaded;
}

TEST(CountingWorkers, AnyNumberOfWorkersGivesTheCountsAndChecksumsOfOneThread) {
  TempDir data;
  WriteLargeSample(data);
  const std::string directory = data.Path() + "paf/";
  const WorkersLoad alone = LoadWithWorkers(directory, 0, false);
  ASSERT_EQ(alone.words.size(), 20000u);
  ASSERT_TRUE(alone.files.dictionary.has_value());
  EXPECT_EQ(*alone.files.dictionary, data.Read("paf/VORKEL.DCT"));
  // The checksums are of the files' bytes in order.
  EXPECT_EQ(alone.files.individuals.checksum, ContentChecksum::Of(data.Read("paf/INDIV2.DAT")));
  EXPECT_EQ(alone.files.marriages.checksum, ContentChecksum::Of(data.Read("paf/MARR2.DAT")));
  for (const auto& [workers, sortAhead] : {std::pair{0, true}, {1, true}, {2, true}, {5, true}, {2, false}}) {
    SCOPED_TRACE(::testing::Message() << workers << " workers, sorting ahead " << sortAhead);
    const WorkersLoad beside = LoadWithWorkers(directory, workers, sortAhead);
    EXPECT_TRUE(beside.words == alone.words);
    EXPECT_EQ(beside.files.dictionary, alone.files.dictionary);
    EXPECT_EQ(beside.files.individuals.checksum, alone.files.individuals.checksum);
    EXPECT_EQ(beside.files.individuals.checkedBytes, alone.files.individuals.checkedBytes);
    EXPECT_EQ(beside.files.marriages.checksum, alone.files.marriages.checksum);
  }
}

// INDIV2.DAT fails to read after 3 MB, while the workers still count and checksum the
// blocks before: the run stops with the file's message, changing nothing, and a second
// run in the same process loads and rebuilds the database.
TEST(CountingWorkers, AReadThatFailsInMidFileWhileTheWorkersCountStopsCleanly) {
  TempDir data;
  WriteLargeSample(data);
  ExpectCleanStopThenRebuild(
      data, [](FaultyFileSystem& disk) { disk.FailReadingAfter("/INDIV2.DAT", 3 * 1024 * 1024, "Input/output error"); },
      "INDIV2.DAT cannot be read: Input/output error");
}

}  // namespace
}  // namespace vorkel::testing
