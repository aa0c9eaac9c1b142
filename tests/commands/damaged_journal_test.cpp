// --apply and --undo beside a journal VORKEL.SWP that no interrupted swap left: set
// aside as VORKEL.BAD with a message on standard error when the database files are a
// whole generation, and the command does its work as without the journal; refused with
// every file named, changing nothing, when they may be two generations.

#include <gtest/gtest.h>

#include <map>

#include "commands/command_run.h"
#include "support/database_builder.h"
#include "support/planted_journal.h"
#include "support/temp_dir.h"

namespace vorkel::testing {
namespace {

using Files = std::map<std::string, std::string>;

Files DatabaseFiles(const TempDir& dir) {
  Files files;
  for (const char* stem : {"NAME2", "INDIV2", "MARR2"})
    for (const char* extension : {".DAT", ".OLD", ".NEW"}) {
      const std::string name = std::string("paf/") + stem + extension;
      files[name] = dir.Exists(name) ? dir.Read(name) : "(missing)";
    }
  return files;
}

// A sound database rebuilt once by --apply without edits: the .DAT files the rebuilt
// ones, the .OLD files the originals, so that --apply and --undo both have work.
struct Database {
  TempDir dir;
  std::string db, edits;
  Database() {
    DatabaseBuilder builder;
    builder.individuals = {PersonWith({2, 3, 4}), PersonWith({2}, 'D')};
    builder.marriages = {CoupleWith({4, 2})};
    db = builder.WriteTo(dir);
    // A sound tree: NAME -> Jones, smyth; smyth -> SMITH, UNUSED.
    dir.Write("paf/NAME2.DAT", NameHeader(5) + Entry(4, "NAME", 3) + Entry(0, "SMITH", 0) + Entry(2, "smyth", 5) +
                                   Entry(0, "Jones", 0) + Entry(0, "UNUSED", 0));
    edits = dir.Path() + "edits.txt";
    dir.Write("edits.txt", "# no edits\n");
    EXPECT_EQ(RunProgram({"--apply", edits, db}).status, 0);
  }
  CommandResult Run(const std::string& command) const {
    return command == "--apply" ? RunProgram({"--apply", edits, db}) : RunProgram({"--undo", db});
  }
};

TEST(DamagedJournal, BesideAWholeDatabaseItIsSetAsideAndTheCommandGoesOn) {
  for (const std::string command : {"--apply", "--undo"}) {
    Database reference;
    ASSERT_EQ(reference.Run(command).status, 0);
    for (const PlantedCase& c : PlantedCases()) {
      SCOPED_TRACE(command + ", " + c.what);
      Database d;
      PlantJournal(d.dir, d.db, c.kind);
      const CommandResult result = d.Run(command);
      EXPECT_EQ(result.status, 0) << result.err;
      std::vector<std::string> said = Lines(result.err);
      ASSERT_GE(said.size(), 7u) << result.err;
      said.resize(7);
      EXPECT_EQ(said, (std::vector<std::string>{
                          "vorkel: The directory held VORKEL.SWP, the journal of an interrupted replacement of the",
                          "vorkel: database files, but it cannot be used:",
                          c.problem ? std::string("vorkel: ") + c.problem : said[2],
                          "vorkel: NAME2.DAT, INDIV2.DAT and MARR2.DAT are whole: each header matches its file,",
                          "vorkel: and no .NEW file is waiting to replace one.",
                          "vorkel: The database is intact. VORKEL has set the journal aside as VORKEL.BAD and",
                          "vorkel: changed nothing else.",
                      }));
      EXPECT_EQ(DatabaseFiles(d.dir), DatabaseFiles(reference.dir));
      EXPECT_EQ(CheckSetAside(d.dir, d.db, c.kind), "");
    }
  }
}

TEST(DamagedJournal, BesideWhatMayBeAHalfDoneSwapTheCommandIsRefusedNamingEveryFile) {
  for (const std::string command : {"--apply", "--undo"}) {
    SCOPED_TRACE(command);
    Database d;
    // NAME2 as a swap replaced it, INDIV2 and MARR2 with their .NEW files waiting.
    d.dir.Write("paf/INDIV2.NEW", d.dir.Read("paf/INDIV2.DAT"));
    d.dir.Write("paf/MARR2.NEW", d.dir.Read("paf/MARR2.DAT"));
    d.dir.Write("paf/VORKEL.SWP", "");
    const Files before = d.dir.Snapshot();
    const CommandResult result = d.Run(command);
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> said = Lines(result.err);
    ASSERT_GE(said.size(), 8u) << result.err;
    EXPECT_EQ(std::vector<std::string>(said.begin() + 3, said.begin() + 8),
              (std::vector<std::string>{
                  "vorkel: Nor can VORKEL tell from the files whether they are of one generation:",
                  "vorkel:   NAME2.DAT present, header whole; NAME2.NEW missing; NAME2.OLD present",
                  "vorkel:   INDIV2.DAT present, header whole; INDIV2.NEW present; INDIV2.OLD present",
                  "vorkel:   MARR2.DAT present, header whole; MARR2.NEW present; MARR2.OLD present",
                  "vorkel: NAME2.NEW is missing but INDIV2.NEW and MARR2.NEW are there, as when a",
              }));
    EXPECT_EQ(result.err.find("backup"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(d.dir.Snapshot(), before);
  }
}

}  // namespace
}  // namespace vorkel::testing
