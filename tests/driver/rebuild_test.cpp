// Whole runs through the rebuild on small databases whose new files were worked out by
// hand: renumbering, rewritten individuals and marriages, the name tree, the swap.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "names/name_table.h"
#include "support/database_builder.h"
#include "support/program_run.h"

namespace vorkel::testing {
namespace {

// What the editor would have done: change records by position, the replaced words
// slated (use count negated, edit mark -1), and respellings in the table.
struct Edits {
  std::vector<std::pair<int, int>> records;
  std::vector<std::pair<int, std::string>> respellings;
};

void ApplyEdits(RunState& run, const Edits& edits) {
  std::string list;
  for (const auto& [replaced, replacement] : edits.records) {
    list += U16(replaced) + U16(replacement);
    if (replaced == 0) continue;
    NameRecord r = run.database.table.Get(replaced);
    r.useCount = -r.useCount;
    r.editMark = -1;
    run.database.table.Put(replaced, r);
  }
  for (const auto& [position, spelling] : edits.respellings) {
    NameRecord r = run.database.table.Get(position);
    SetSpelling(r, spelling);
    r.editMark = 1;
    run.database.table.Put(position, r);
  }
  std::string error;
  ASSERT_TRUE(run.fs.WriteFileDurably(run.database.directory + "CHANGES.LST", list, error)) << error;
  // The change list is this run's, as the editor's would be.
  run.changes.created = run.changes.inUse = true;
  run.changes.count = static_cast<std::int32_t>(edits.records.size());
}

struct RebuildRun {
  TempDir data;
  ProgramRun run;
  std::map<std::string, std::string> before;
  RunOutcome outcome;

  void Go(const DatabaseBuilder& db, const Edits& edits = {}) {
    const std::string dir = db.WriteTo(data);
    before = data.Snapshot();
    TypeDirectory(run.console, dir);
    run.console.Char('0');
    RunOptions options;
    options.onNamesReady = [&](RunState& state) { ApplyEdits(state, edits); };
    outcome = run.Run(options);
  }
  void ExpectCompleted(const std::string& name2, const DatabaseBuilder& rewritten) {
    ASSERT_FALSE(outcome.Waiting());
    EXPECT_EQ(*outcome.status, 0);
    EXPECT_EQ(run.Row(7).substr(0, 50), "VORKEL has finished.  Check the results with FRCHK");
    EXPECT_EQ(data.Read("paf/NAME2.DAT"), name2);
    EXPECT_EQ(data.Read("paf/INDIV2.DAT"), rewritten.IndividualFile());
    EXPECT_EQ(data.Read("paf/MARR2.DAT"), rewritten.MarriageFile());
    for (const char* fileSet : {"paf/NAME2", "paf/INDIV2", "paf/MARR2"})
      EXPECT_EQ(data.Read(std::string(fileSet) + ".OLD"), before.at(std::string(fileSet) + ".DAT")) << fileSet;
    // Nothing else is left behind but the undo record: no .NEW, no change list, no journal.
    std::set<std::string> names;
    for (const auto& [name, bytes] : data.Snapshot()) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"paf/INDIV2.DAT", "paf/INDIV2.OLD", "paf/MARR2.DAT", "paf/MARR2.OLD",
                                            "paf/NAME2.DAT", "paf/NAME2.OLD", "paf/VORKEL.UND"}));
  }
};

TEST(Rebuild, WithoutChangesDropsUnusedWordsAndRebuildsAllThreeFiles) {
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "JONES", "BROWN", "ADAMS"};
  db.individuals = {PersonWith({2, 4, 0}), PersonWith({3, 5}, 'D'), PersonWith({2, 99}, 'd')};
  db.marriages = {CoupleWith({4}), CoupleWith({5, 3}, 'D')};
  RebuildRun rebuild;
  rebuild.Go(db);

  // Used: Smith (2) and Brown (2); NAME keeps number 1. New numbers in old order:
  // NAME 1, Smith 2, Brown 3. Tree in capitalised order BROWN, NAME, SMITH with the
  // root in the middle: NAME -> (Brown, Smith).
  const std::string name2 = NameHeader(3) + Entry(3, "Name", 2) + Entry(0, "Smith", 0) + Entry(0, "Brown", 0);
  DatabaseBuilder rewritten = db;
  rewritten.individuals = {PersonWith({2, 3, 0}), PersonWith({3, 5}, 'D'), PersonWith({2, 0}, 'd')};
  rewritten.marriages = {CoupleWith({3}), CoupleWith({5, 3}, 'D')};
  rebuild.ExpectCompleted(name2, rewritten);
  // The individuals' header record is copied unchanged.
  EXPECT_EQ(rebuild.data.Read("paf/INDIV2.DAT").substr(0, 92), rebuild.before.at("paf/INDIV2.DAT").substr(0, 92));
}

TEST(Rebuild, DeletionMergeWithdrawnRecordAndRespelling) {
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "SMYTH", "BROWN", "BRAUN", "GREEN"};
  db.individuals = {PersonWith({2, 3, 4}), PersonWith({5, 6}), PersonWith({3})};
  db.marriages = {CoupleWith({6, 3})};
  // Alphabetised positions: 1 Braun, 2 Brown, 3 Green, 4 Name, 5 Smith, 6 Smyth.
  Edits edits;
  edits.records = {{6, 5}, {0, 0}, {3, 0}};  // Smyth into Smith, a withdrawn one, Green deleted
  edits.respellings = {{2, "Browne"}};
  RebuildRun rebuild;
  rebuild.Go(db, edits);

  // New numbers: NAME 1, Smith 2, Browne 3, Braun 4; Smyth takes Smith's 2, Green 0.
  // Capitalised order BRAUN, BROWNE, NAME, SMITH; root at 3 of 4:
  // NAME -> (Browne, Smith), Browne -> (Braun, none).
  const std::string name2 = NameHeader(4) + Entry(3, "Name", 2) + Entry(0, "Smith", 0) + Entry(4, "Browne", 0) +
                            Entry(0, "Braun", 0);
  DatabaseBuilder rewritten = db;
  rewritten.individuals = {PersonWith({2, 2, 3}), PersonWith({4, 0}), PersonWith({2})};
  rewritten.marriages = {CoupleWith({0, 2})};
  rebuild.ExpectCompleted(name2, rewritten);
}

TEST(Rebuild, ChainedMergesEndAtTheLastWordOfTheChain) {
  DatabaseBuilder db;
  db.words = {"NAME", "AAA", "BBB", "CCC"};
  db.individuals = {PersonWith({2, 3, 4})};
  // Positions: 1 Aaa, 2 Bbb, 3 Ccc, 4 Name.
  struct Case {
    const char* name;
    Edits edits;
    std::string name2;
    Individual person;
  };
  const Case cases[] = {
      {"Aaa into Bbb, then Bbb into Ccc", {{{1, 2}, {2, 3}}, {}},
       NameHeader(2) + Entry(2, "Name", 0) + Entry(0, "Ccc", 0), PersonWith({2, 2, 2})},
      {"Aaa into Bbb, then Bbb deleted", {{{1, 2}, {2, 0}}, {}},
       NameHeader(2) + Entry(2, "Name", 0) + Entry(0, "Ccc", 0), PersonWith({0, 0, 2})},
  };
  for (const Case& c : cases) {
    RebuildRun rebuild;
    rebuild.Go(db, c.edits);
    DatabaseBuilder rewritten = db;
    rewritten.individuals = {c.person};
    SCOPED_TRACE(c.name);
    rebuild.ExpectCompleted(c.name2, rewritten);
  }
}

TEST(Rebuild, ASecondWordReadingNameIsMergedIntoTheRoot) {
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "name"};
  db.individuals = {PersonWith({3, 2})};
  RebuildRun rebuild;
  rebuild.Go(db);
  // Only the first NAME in old-number order is the root; "name" becomes it.
  const std::string name2 = NameHeader(2) + Entry(0, "Name", 2) + Entry(0, "Smith", 0);
  DatabaseBuilder rewritten = db;
  rewritten.individuals = {PersonWith({1, 2})};
  rebuild.ExpectCompleted(name2, rewritten);
}

TEST(Rebuild, TooManyWordsInUseAreRefusedBeforeAnythingIsWritten) {
  // 65,535 words in use and none of them NAME: with the root word they would need
  // 65,536 numbers.
  DatabaseBuilder db;
  for (int i = 1; i <= 65535; ++i) db.words.push_back("W" + std::to_string(i));
  for (int first = 1; first <= 65535; first += 24) {
    Individual p;
    for (int k = 0; k < 24 && first + k <= 65535; ++k) p.names[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(first + k);
    db.individuals.push_back(p);
  }
  RebuildRun rebuild;
  const std::string dir = db.WriteTo(rebuild.data);
  rebuild.before = rebuild.data.Snapshot();
  TypeDirectory(rebuild.run.console, dir);
  rebuild.run.console.Char('0');
  ProceedFromEditor(rebuild.run.console);
  rebuild.run.console.Pause(2000);
  rebuild.run.console.Char(' ');
  const RunOutcome outcome = rebuild.run.Run();
  ASSERT_FALSE(outcome.Waiting());
  EXPECT_EQ(*outcome.status, 1);
  std::string screen;
  for (int r = 1; r <= 25; ++r) screen += rebuild.run.Row(r) + "\n";
  EXPECT_NE(screen.find("65536"), std::string::npos) << screen;
  EXPECT_NE(screen.find("NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed."), std::string::npos);
  EXPECT_EQ(rebuild.data.Snapshot(), rebuild.before);
}

TEST(Rebuild, ALowerCaseDatabaseKeepsLowerCaseNames) {
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "JONES"};
  db.individuals = {PersonWith({2})};
  TempDir data;
  data.Write("paf/name2.dat", db.NameFile());
  data.Write("paf/indiv2.dat", db.IndividualFile());
  data.Write("paf/marr2.dat", db.MarriageFile());
  ProgramRun run;
  TypeDirectory(run.console, data.Path() + "paf");
  run.console.Char('0');
  ProceedFromEditor(run.console);
  const RunOutcome outcome = run.Run();
  ASSERT_FALSE(outcome.Waiting());
  EXPECT_EQ(*outcome.status, 0);
  std::set<std::string> names;
  for (const auto& [name, bytes] : data.Snapshot()) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"paf/indiv2.dat", "paf/indiv2.old", "paf/marr2.dat", "paf/marr2.old",
                                          "paf/name2.dat", "paf/name2.old", "paf/vorkel.und"}));
  EXPECT_EQ(data.Read("paf/name2.dat"), NameHeader(2) + Entry(0, "Name", 2) + Entry(0, "Smith", 0));
  EXPECT_EQ(data.Read("paf/name2.old"), db.NameFile());
}

}  // namespace
}  // namespace vorkel::testing
