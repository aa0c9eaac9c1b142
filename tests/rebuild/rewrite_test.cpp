#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "names/name_table.h"
#include "names/record_array.h"
#include "platform/file_system.h"
#include "rebuild/rebuild_failure_print.h"
#include "rebuild/rewrite_references.h"
#include "rebuild/writes_failing_from.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/step_files.h"
#include "support/temp_dir.h"

namespace vorkel {
namespace {

using testing::HeaderRecord;
using testing::TempDir;

// Bytes at a 1-based column of a record.
void Put(std::string& record, int column, std::initializer_list<int> bytes) {
  // Column 1 is byte 0. The bytes must end inside the record, since indexing neither grows the
  // string nor checks its bounds.
  std::size_t at = static_cast<std::size_t>(column - 1);
  for (int b : bytes) record[at++] = static_cast<char>(b);
}

// A name table of `total` words in old-number order whose new numbers are given by old
// number; every other word has new number 0.
class Table {
 public:
  Table(std::int32_t total, std::initializer_list<std::pair<int, int>> newNumbers) : table_(store_) {
    table_.Create(total);
    for (auto [old, fresh] : newNumbers) {
      NameRecord record;
      record.oldNumber = old;
      record.newNumber = fresh;
      record.useCount = 1;
      // The element index is the old number itself, so old numbers must lie between 1 and `total`.
      table_.Put(old, record);
    }
  }
  const NameTable& operator*() const { return table_; }

 private:
  // Must stay above table_: members are built in the order of declaration, and table_ is built
  // from the store.
  RecordArrayStore store_;
  NameTable table_;
};

// Old 1 stays 1, old 2 is deleted, old 3 is merged into old 4 (new number 5), old 300
// is renumbered 17. Name numbers above 300 are above the total.
Table MappingTable() { return Table(300, {{1, 1}, {2, 0}, {3, 5}, {4, 5}, {300, 17}}); }

using Files = testing::StepFiles;

// An individual touching every kind of column, and what the rewrite must make of it.
struct RecordPair {
  std::string input, expected;
};

// Numbers are stored low byte first, so 0x2C, 0x01 is 44 + 256 = 300. The groups below cover
// columns 1 to 92 without a gap, so a rewrite that is off by one column changes bytes that the
// expected record pins down.
RecordPair IndividualCase() {
  std::string in(92, '\0');
  Put(in, 1, {0, 0});           // no name
  Put(in, 3, {0x2C, 0x01});     // 300 -> 17
  Put(in, 5, {3, 0});           // merged -> 5
  Put(in, 7, {2, 0});           // deleted -> 0
  Put(in, 9, {0x2D, 0x01});     // 301, above the total -> 0
  Put(in, 11, {'d'});           // a lower-case d is no mark
  Put(in, 12, {0, 0, 0, 2});    // empty marker -> cleared
  // 0xFF, 0xFF is outside the table whether it is read as 65535 or as -1, so it becomes 0; old 4
  // becomes 5 and old 1 stays.
  Put(in, 16, {0xFF, 0xFF, 1, 0, 4, 0, 1, 0});
  // A four-byte marker is exactly 0, 0, 0, 2. With the 2 in first place, or in third place as at
  // column 36, the bytes must come through unchanged.
  Put(in, 24, {2, 0, 0, 0});    // not a marker
  Put(in, 28, {4, 0, 4, 0, 4, 0, 4, 0});
  Put(in, 36, {0, 0, 2, 0});    // not a marker
  Put(in, 40, {1, 0, 1, 0, 1, 0, 1, 0});
  Put(in, 48, {0, 0, 0, 2});
  Put(in, 52, {0x2C, 1, 0x2C, 1, 0x2C, 1, 0x2C, 1});
  // From here on the markers are three bytes long: 0, 0, 2 is cleared, while the 2, 0, 0 at column
  // 65 stays.
  Put(in, 60, {0, 0, 2});
  Put(in, 63, {1, 0});
  Put(in, 65, {2, 0, 0});
  Put(in, 68, {3, 0});
  Put(in, 70, {0, 0, 2});
  Put(in, 73, {0x2C, 0x01});
  // Columns 75-92 look like name numbers and markers but are copied.
  Put(in, 75, {0x2C, 1, 3, 0, 0, 0, 0, 2, 0, 0, 2, 'D', 0xFF, 0xFF, 2, 0, 7, 9});

  // Starting from a copy means that a column not written below is expected unchanged, such as the
  // near-markers at 24, 36 and 65 and the old 1s at 40 and 63.
  std::string out = in;
  Put(out, 3, {0x11, 0x00});
  Put(out, 5, {5, 0});
  Put(out, 7, {0, 0});
  Put(out, 9, {0, 0});
  Put(out, 12, {0, 0, 0, 0});
  Put(out, 16, {0, 0, 1, 0, 5, 0, 1, 0});
  Put(out, 28, {5, 0, 5, 0, 5, 0, 5, 0});
  Put(out, 48, {0, 0, 0, 0});
  Put(out, 52, {17, 0, 17, 0, 17, 0, 17, 0});
  Put(out, 60, {0, 0, 0});
  Put(out, 68, {5, 0});
  Put(out, 70, {0, 0, 0});
  Put(out, 73, {17, 0});
  return {in, out};
}

// Columns 11-18 hold 300, 3, 2 and 0, which become 17, 5, 0 and 0. The copied stretches at both
// ends contain a marker, and the first also a number that would map, so a rewrite reaching too far
// shows up.
RecordPair MarriageCase() {
  std::string in(28, '\0');
  Put(in, 1, {0x2C, 1, 0, 0, 0, 2});  // columns 1-6 are copied
  Put(in, 7, {0, 0, 0, 2});
  Put(in, 11, {0x2C, 1, 3, 0, 2, 0, 0, 0});
  Put(in, 19, {0, 0, 2});
  Put(in, 22, {4, 0});
  Put(in, 24, {0, 0, 0, 2, 'd'});     // columns 24-28 are copied
  std::string out = in;
  Put(out, 7, {0, 0, 0, 0});
  Put(out, 11, {17, 0, 5, 0, 0, 0, 0, 0});
  Put(out, 19, {0, 0, 0});
  Put(out, 22, {5, 0});
  return {in, out};
}

// The same record carrying the capital D in its mark column.
std::string WithMark(std::string record, int column) {
  record[static_cast<std::size_t>(column - 1)] = 'D';
  return record;
}

TEST(RewriteReferences, IndividualsAreMappedColumnByColumnAndDMarkedOnesCopied) {
  Files f;
  const Table table = MappingTable();
  const RecordPair person = IndividualCase();
  const std::string marked = WithMark(person.input, 11);
  const std::string header = HeaderRecord(3, 92);
  f.dir.Write("INDIV2.DAT", header + person.input + marked + person.input);

  RebuildFailure failure;
  ASSERT_TRUE(RewriteIndividuals(f.fs, f.progress, f.dir.Path(), *table, 3, failure))
      << ::testing::PrintToString(failure);
  const std::string written = f.dir.Read("INDIV2.NEW");
  ASSERT_EQ(written.size(), 4u * 92);
  EXPECT_EQ(written.substr(0, 92), header);
  EXPECT_EQ(written.substr(92, 92), person.expected);
  EXPECT_EQ(written.substr(184, 92), marked);
  EXPECT_EQ(written.substr(276, 92), person.expected);
  using Pass = testing::RecordingProgress::Pass;
  EXPECT_EQ(f.progress.passes, (std::vector<Pass>{{.steps = 3, .lastStep = 3}}));
}

TEST(RewriteReferences, MarriagesAreMappedColumnByColumnAndDMarkedOnesCopied) {
  Files f;
  const Table table = MappingTable();
  const RecordPair marriage = MarriageCase();
  const std::string marked = WithMark(marriage.input, 28);
  const std::string header = HeaderRecord(2, 28);
  f.dir.Write("MARR2.DAT", header + marked + marriage.input);

  RebuildFailure failure;
  ASSERT_TRUE(RewriteMarriages(f.fs, f.progress, f.dir.Path(), *table, 2, failure))
      << ::testing::PrintToString(failure);
  EXPECT_EQ(f.dir.Read("MARR2.NEW"), header + marked + marriage.expected);
  // One pass of a step per marriage, its scale drawn at every step, to the last step.
  using Pass = testing::RecordingProgress::Pass;
  EXPECT_EQ(f.progress.passes, (std::vector<Pass>{{.steps = 2, .scaleEveryStep = true, .lastStep = 2}}));
}

TEST(RewriteReferences, OutputHoldsExactlyTheHeaderAndTheCountedEntries) {
  struct Case {
    const char* what;
    int count;
    std::string after;  // bytes in INDIV2.DAT after the counted entries
  };
  const RecordPair person = IndividualCase();
  const Case cases[] = {
      {"no individuals", 0, ""},
      {"bytes after the counted entries", 1, person.input + "partial record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    const Table table = MappingTable();
    const std::string header = HeaderRecord(c.count, 92);
    std::string input = header;
    for (int i = 0; i < c.count; ++i) input += person.input;
    f.dir.Write("INDIV2.DAT", input + c.after);
    // A longer INDIV2.NEW left by an interrupted run.
    f.dir.Write("INDIV2.NEW", std::string(92 * 10, 'S'));

    RebuildFailure failure;
    ASSERT_TRUE(RewriteIndividuals(f.fs, f.progress, f.dir.Path(), *table, c.count, failure))
        << ::testing::PrintToString(failure);
    std::string expected = header;
    for (int i = 0; i < c.count; ++i) expected += person.expected;
    EXPECT_EQ(f.dir.Read("INDIV2.NEW"), expected);
  }
}

TEST(RewriteReferences, FilesFollowTheCaseOfTheDatabase) {
  Files f;
  const Table table = MappingTable();
  f.dir.Write("name2.dat", HeaderRecord(0, 21));
  f.dir.Write("indiv2.dat", HeaderRecord(0, 92));
  f.dir.Write("marr2.dat", HeaderRecord(0, 28));
  RebuildFailure failure;
  ASSERT_TRUE(RewriteIndividuals(f.fs, f.progress, f.dir.Path(), *table, 0, failure))
      << ::testing::PrintToString(failure);
  ASSERT_TRUE(RewriteMarriages(f.fs, f.progress, f.dir.Path(), *table, 0, failure))
      << ::testing::PrintToString(failure);
  EXPECT_TRUE(f.dir.Exists("indiv2.new"));
  EXPECT_TRUE(f.dir.Exists("marr2.new"));
  EXPECT_FALSE(f.dir.Exists("INDIV2.NEW"));
}

TEST(RewriteReferences, FailuresNameTheFileAndTheReasonAndLeaveTheInputAlone) {
  struct Case {
    const char* what;
    std::string input;  // INDIV2.DAT, or empty for none
    int count;
    testing::FileOperation failing;  // kFlush: nothing fails
    RebuildFailure failure;
    int newNumber = 1;  // that of old number 1
  };
  using K = RebuildFailureKind;
  using testing::FileOperation;
  const std::string person = IndividualCase().input;
  const std::string two = HeaderRecord(2, 92) + person + person;
  const std::string error = "Input/output error";
  const Case cases[] = {
      {"missing file", "", 2, FileOperation::kFlush, {K::kFileMissing, "INDIV2.DAT", {}, {}, 0, 0}},
      {"negative count", two, -1, FileOperation::kFlush, {K::kNegativeCount, "INDIV2.DAT", {}, {}, 0, -1}},
      {"fewer entries than the header counts", HeaderRecord(3, 92) + person + person, 3, FileOperation::kFlush,
       {K::kFileShorter, "INDIV2.DAT", {}, {}, 2, 3}},
      {"header changed since loading", two, 1, FileOperation::kFlush, {K::kHeaderChanged, "INDIV2.DAT", {}, {}, 2, 1}},
      {"failing read", two, 2, FileOperation::kRead, {K::kFileUnreadable, "INDIV2.DAT", error, {}, 0, 0}},
      {"failing write", two, 2, FileOperation::kWrite, {K::kFileUnwritable, "INDIV2.NEW", error, {}, 0, 0}},
      {"a new number past 16 bits", two, 2, FileOperation::kFlush, {K::kNumberUnfit, {}, {}, {}, 1, 65536}, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    testing::FaultyFileSystem faulty(f.fs);
    if (c.failing != FileOperation::kFlush) faulty.FailCall(c.failing, 1, error);
    if (!c.input.empty()) f.dir.Write("INDIV2.DAT", c.input);
    const Table table(300, {{1, c.newNumber}, {2, 0}, {3, 5}, {4, 5}, {300, 17}});
    RebuildFailure failure;
    EXPECT_FALSE(RewriteIndividuals(faulty, f.progress, f.dir.Path(), *table, c.count, failure));
    EXPECT_EQ(failure, c.failure);
    if (!c.input.empty()) {
      EXPECT_EQ(f.dir.Read("INDIV2.DAT"), c.input);
    }
    EXPECT_FALSE(f.dir.Exists("INDIV2.NEW"));
  }
}

TEST(RewriteReferences, AWriteFailingPartWayNamesTheFileAndTheReason) {
  Files f;
  const std::string person = IndividualCase().input;
  std::string input = HeaderRecord(7000, 92);
  for (int i = 0; i < 7000; ++i) input += person;  // three blocks
  f.dir.Write("INDIV2.DAT", input);
  testing::WritesFailingFrom disk(2);  // the first block taken, the next refused
  const Table table = MappingTable();
  RebuildFailure failure;
  EXPECT_FALSE(RewriteIndividuals(disk, f.progress, f.dir.Path(), *table, 7000, failure));
  const RebuildFailure expected{RebuildFailureKind::kFileUnwritable, "INDIV2.NEW", "No space left on device", {}, 0, 0};
  EXPECT_EQ(failure, expected);
  // The first block reached the file; deleting what a stopped rebuild wrote is the
  // driver's part.
  EXPECT_EQ(f.dir.Read("INDIV2.NEW").size(), 1424u * 92u);
  EXPECT_EQ(f.dir.Read("INDIV2.DAT"), input);
}

}  // namespace
}  // namespace vorkel
