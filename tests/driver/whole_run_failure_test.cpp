// Whole runs in which a file the editing screens write fails: the run stops with the
// screen's message, and the database files stay as they were.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/us_keyboard.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"

namespace vorkel::testing {
namespace {

// Fails every write of one file, named by the end of its path, from the nth on.
class FailingFile : public FaultyFileSystem {
 public:
  FailingFile(FileSystem& inner, std::string name, int n) : FaultyFileSystem(inner), name_(std::move(name)), n_(n) {}
  bool WriteFileDurably(const std::string& path, const std::string& content, std::string& error) override {
    if (Hit(path)) return Refuse(error);
    return FaultyFileSystem::WriteFileDurably(path, content, error);
  }
  bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error) override {
    if (Hit(path)) return Refuse(error);
    return FaultyFileSystem::WriteFileAtomically(path, content, error);
  }

 private:
  // The path is compared first, so && counts only writes of the matching file, and both write
  // methods share that one count. With n_ = 2 the first write gives 1 >= 2 and passes through; the
  // second and all later ones are refused.
  bool Hit(const std::string& path) {
    return path.size() >= name_.size() && path.compare(path.size() - name_.size(), name_.size(), name_) == 0 &&
           ++writes_ >= n_;
  }
  // Refusing never reaches the inner file system, so what an earlier write left on disk stays as
  // it was.
  static bool Refuse(std::string& error) {
    error = "No space left on device";
    return false;
  }
  std::string name_;
  int n_;
  int writes_ = 0;
};

struct FailingRun {
  TempDir data;
  ProgramRun run;
  std::map<std::string, std::string> before;

  FailingRun() {
    DatabaseBuilder db;
    db.words = {"NAME", "SMITH", "JONES"};
    db.individuals = {PersonWith({2, 3}), PersonWith({2})};
    const std::string dir = db.WriteTo(data);
    // Taken after the database is written and before the program runs, so later differences come
    // from the run.
    before = data.Snapshot();
    // The console plays its script in order: these keys must be queued before a test adds its own.
    TypeDirectory(run.console, dir);
    run.console.Char('0');
    run.console.Pause(1000);  // the loading phases
  }
  // An empty result means the program was still waiting for input when the script ran out, so it
  // had not stopped by itself.
  std::optional<int> Go(FileSystem& fs) {
    try {
      return RunVorkel(run.console, fs, RunOptions{});
    } catch (const HeadlessConsole::ScriptExhausted&) {
      return std::nullopt;
    }
  }
  void ExpectStoppedWith(const std::optional<int>& status, const std::string& message) {
    // Guards the dereference below; a failure here leaves only this function, and the calling test
    // goes on.
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    // Only as many characters as the message has are compared, so the rest of the row may hold
    // anything.
    EXPECT_EQ(run.Row(1).substr(0, message.size()), message);
    for (const char* name : {"paf/NAME2.DAT", "paf/INDIV2.DAT", "paf/MARR2.DAT"})
      EXPECT_EQ(data.Read(name), before.at(name)) << name;
    EXPECT_FALSE(data.Exists("paf/NAME2.OLD"));
    EXPECT_FALSE(data.Exists("paf/INDIV2.NEW"));
  }
};

TEST(WholeRunFailure, ChangeListCannotBeWritten) {
  FailingRun r;
  FailingFile fs(r.run.fs, "/CHANGES.LST", 2);  // created at the start, then the deletion fails
  r.run.console.Extended(scan::kDelete);
  r.run.console.Char(' ');
  r.ExpectStoppedWith(r.Go(fs), "The change list CHANGES.LST cannot be written: No space left on device");
  // The first write went through, so the file's absence here means the run removed it.
  EXPECT_FALSE(r.data.Exists("paf/CHANGES.LST"));
}

TEST(WholeRunFailure, DictionaryCannotBeWritten) {
  FailingRun r;
  // With n = 1 even the first write is refused.
  FailingFile fs(r.run.fs, "/VORKEL.DCT", 1);
  r.run.console.Enter();
  r.run.console.Type("jones");
  r.run.console.Enter();
  r.run.console.Char(' ');
  r.ExpectStoppedWith(r.Go(fs), "The dictionary file VORKEL.DCT cannot be written: No space left on device");
  EXPECT_FALSE(r.data.Exists("paf/VORKEL.DCT"));
}

}  // namespace
}  // namespace vorkel::testing
