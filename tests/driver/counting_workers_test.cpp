// The counting of the references on worker threads beside the thread that reads the
// files: the same counts and checksums however many workers count, and a read that
// fails in mid-file while they count stops the run cleanly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/checksum.h"
#include "load/database_load.h"
#include "names/name_table.h"
#include "platform/file_system.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "tools/sample/sample_database.h"

namespace vorkel::testing {
namespace {

// A database of many blocks: 60,000 individuals are 5.5 MB, 21 blocks of 256 KB.
void WriteLargeSample(TempDir& data) {
  SampleOptions sample;
  sample.names = 20000;
  sample.individuals = 60000;
  sample.marriages = 20000;
  sample.seed = 3;
  WriteGeneratedDatabase(data, sample);
}

struct Loaded {
  std::vector<std::pair<std::string, std::int32_t>> words;  // spelling and use count, in table order
  LoadedDatabase files;
};

Loaded LoadWithWorkers(const std::string& directory, int workers) {
  PosixFileSystem fs;
  RecordArrayStore store;
  NameTable table(store);
  LoadOptions options;
  options.countingWorkers = workers;
  SilentProgress progress;
  Loaded loaded;
  const LoadResult result = LoadDatabase(fs, directory, options, table, loaded.files, progress);
  EXPECT_EQ(result.failure, LoadFailure::kNone) << result.reason;
  for (std::int32_t p = 1; p <= table.Total(); ++p) {
    const NameRecord record = table.Get(p);
    loaded.words.emplace_back(std::string(SpellingOf(record)), record.useCount);
  }
  return loaded;
}

TEST(CountingWorkers, AnyNumberOfWorkersGivesTheCountsAndChecksumsOfOneThread) {
  TempDir data;
  WriteLargeSample(data);
  const std::string directory = data.Path() + "paf/";
  const Loaded alone = LoadWithWorkers(directory, 0);
  ASSERT_EQ(alone.words.size(), 20000u);
  // The checksums are of the files' bytes in order.
  EXPECT_EQ(alone.files.individuals.checksum, ContentChecksum::Of(data.Read("paf/INDIV2.DAT")));
  EXPECT_EQ(alone.files.marriages.checksum, ContentChecksum::Of(data.Read("paf/MARR2.DAT")));
  for (const int workers : {1, 2, 5}) {
    SCOPED_TRACE(workers);
    const Loaded beside = LoadWithWorkers(directory, workers);
    EXPECT_EQ(beside.words, alone.words);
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
  const auto before = data.Snapshot();
  const auto runOnce = [&](FileSystem& fs, ProgramRun& run) {
    ScriptRebuildWithoutEdits(run.console, data.Path() + "paf");
    return RunVorkel(run.console, fs, RunOptions{});
  };

  ProgramRun failing;
  FaultyFileSystem disk(failing.fs);
  disk.FailReadingAfter("/INDIV2.DAT", 3 * 1024 * 1024, "Input/output error");
  EXPECT_EQ(runOnce(disk, failing), 1);
  const std::string screen = failing.Frame();
  EXPECT_NE(screen.find("INDIV2.DAT cannot be read: Input/output error"), std::string::npos) << screen;
  EXPECT_EQ(data.Snapshot(), before);

  ProgramRun again;
  EXPECT_EQ(runOnce(again.fs, again), 0);
  EXPECT_NE(again.Frame().find("VORKEL has finished."), std::string::npos) << again.Frame();
}

}  // namespace
}  // namespace vorkel::testing
