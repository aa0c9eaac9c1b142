// The rewrite reads and maps its blocks on a thread of its own while the calling thread
// writes them: a read or a write that fails in mid-file while the other thread works
// ends the rewrite as one thread doing it all would, with the blocks before the fault
// written, the same failure, and the meter stepped through exactly their entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "database/checksum.h"
#include "database/record_blocks.h"
#include "names/name_table.h"
#include "names/record_array.h"
#include "platform/file_system.h"
#include "rebuild/rebuild_failure_print.h"
#include "rebuild/rewrite_references.h"
#include "rebuild/writes_failing_from.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/step_files.h"

namespace vorkel {
namespace {

using testing::FaultyFileSystem;
using testing::HeaderRecord;

constexpr int kEntries = 20000;            // 7 blocks of 2,849 entries and one of 57
constexpr std::size_t kBlock = 1424 * 92;  // a block of the rewrite of INDIV2.DAT (128 KB), in bytes

// Entries whose name numbers run through 1 to 300, some with the D mark.
std::string Individuals() {
  std::string file = HeaderRecord(kEntries, 92);
  for (int e = 0; e < kEntries; ++e) {
    std::string record(92, '\0');
    for (int k = 0; k < 8; ++k) {
      const int n = (e * 7 + k * 13) % 301;
      record[static_cast<std::size_t>(2 * k)] = static_cast<char>(n & 0xFF);
      record[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>(n >> 8);
    }
    if (e % 97 == 0) record[91] = 'D';
    file += record;
  }
  return file;
}

// New number: old 1 to 300 become 300 to 1.
struct Reversed {
  Reversed() : table(store) {
    table.Create(300);
    for (int old = 1; old <= 300; ++old) {
      NameRecord record;
      record.oldNumber = old;
      record.newNumber = 301 - old;
      record.useCount = 1;
      table.Put(old, record);
    }
  }
  RecordArrayStore store;
  NameTable table;
};

TEST(RewriteAhead, AFaultInMidFileWhileTheOtherThreadWorksEndsAfterTheBlocksBeforeIt) {
  const std::string input = Individuals();
  std::string whole;  // the rewrite with nothing failing
  {
    testing::StepFiles f;
    f.dir.Write("INDIV2.DAT", input);
    Reversed table;
    RebuildFailure failure;
    ContentChecksum read;
    ASSERT_TRUE(RewriteIndividuals(f.fs, f.progress, f.dir.Path(), table.table, kEntries, failure, &read))
        << ::testing::PrintToString(failure);
    whole = f.dir.Read("INDIV2.NEW");
    ASSERT_EQ(whole.size(), input.size());
    EXPECT_EQ(read.Value(), ContentChecksum::Of(input));
    ASSERT_EQ(f.progress.passes.size(), 1u);
    EXPECT_TRUE(f.progress.passes[0].inOrder);
    EXPECT_EQ(f.progress.passes[0].lastStep, kEntries);
  }

  struct Case {
    const char* what;
    int failingWrite;      // 0: none
    std::uint64_t readTo;  // bytes of INDIV2.DAT readable; 0: all
    RebuildFailure failure;
    std::size_t blocksWritten;
  };
  using K = RebuildFailureKind;
  const RebuildFailure unwritable{K::kFileUnwritable, "INDIV2.NEW", "No space left on device", {}, 0, 0};
  const RebuildFailure unreadable{K::kFileUnreadable, "INDIV2.DAT", "Input/output error", {}, 0, 0};
  const Case cases[] = {
      {"the third write fails while later blocks are read", 3, 0, unwritable, 2},
      {"the last write fails", 8, 0, unwritable, 7},
      {"the fifth block's reading fails while the fourth is written", 0, 4 * kBlock + 100, unreadable, 4},
      {"the reading fails in the first block after the header's", 0, kBlock + 1, unreadable, 1},
      {"a write fails before a later read would", 2, 5 * kBlock, unwritable, 1},
      {"a read fails before a later write would", 6, 3 * kBlock + 92, unreadable, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::StepFiles f;
    f.dir.Write("INDIV2.DAT", input);
    testing::WritesFailingFrom writes(c.failingWrite);
    FaultyFileSystem disk(writes);
    if (c.readTo != 0) disk.FailReadingAfter("/INDIV2.DAT", c.readTo, "Input/output error");
    Reversed table;
    RebuildFailure failure;
    EXPECT_FALSE(RewriteIndividuals(disk, f.progress, f.dir.Path(), table.table, kEntries, failure));
    EXPECT_EQ(failure, c.failure);
    const std::string written = f.dir.Read("INDIV2.NEW");
    EXPECT_TRUE(written == whole.substr(0, c.blocksWritten * kBlock))
        << written.size() << " bytes written, " << c.blocksWritten * kBlock << " expected";
    EXPECT_TRUE(f.dir.Read("INDIV2.DAT") == input);
    // The meter has stepped through the entries of the blocks written and of the one
    // whose write failed, as when one thread read, mapped and wrote each block in turn.
    const std::size_t stepped = c.failure == unwritable ? c.blocksWritten + 1 : c.blocksWritten;
    ASSERT_EQ(f.progress.passes.size(), 1u);
    EXPECT_TRUE(f.progress.passes[0].inOrder);
    EXPECT_EQ(f.progress.passes[0].lastStep, std::min<std::int32_t>(static_cast<std::int32_t>(stepped * 1424 - 1), kEntries));
  }
}

}  // namespace
}  // namespace vorkel
