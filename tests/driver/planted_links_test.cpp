// A database directory another account can write (a shared file set-history folder, a
// mounted disk) may hold a link, planted under the name of a file the program writes,
// to a file outside it. Whatever the run, that file is never written: a file the program
// writes is created anew under its name, and the files it opens as they stand (the lock
// file, a change list left behind) refuse such a name.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "commands/command_run.h"
#include "support/database_builder.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

namespace stdfs = std::filesystem;

const std::string kPrecious = "the outside file: years of work\n";

enum class Link { kSymbolic, kHard };
enum class Mode { kScreens, kApply, kUndo };

const char* NameOf(Link link) { return link == Link::kSymbolic ? "symbolic link" : "hard link"; }
const char* NameOf(Mode mode) {
  switch (mode) {
    case Mode::kScreens: return "screens";
    case Mode::kApply: return "--apply";
    case Mode::kUndo: return "--undo";
  }
  return "";
}

bool IsFileOfItsOwn(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

struct PlantedRun {
  Mode mode;
  TempDir data, outside;
  ProgramRun program;
  std::string dir;
  std::map<std::string, std::string> before;  // the database's files, by name in dir
  RunOutcome screens;
  CommandResult command;

  explicit PlantedRun(Mode m) : mode(m) {
    dir = FourWordDatabase().WriteTo(data);
    if (mode == Mode::kUndo) {  // two rebuilds: a generation to give back that checks
      data.Write("nothing", "");
      for (int i = 0; i < 2; ++i) EXPECT_EQ(RunProgram({"--apply", data / "nothing", dir}).status, 0);
      stdfs::remove(data / "nothing");
    }
    for (const auto& [name, bytes] : data.Snapshot()) before[name.substr(4)] = bytes;
    outside.Write("precious", kPrecious);
  }

  // Plants `name` (relative to the database directory, or to the program's directory
  // with "bin/") as a link to the outside file.
  void Plant(const std::string& name, Link link) {
    const std::string path = name.rfind("bin/", 0) == 0 ? program.home / name : dir + name;
    if (link == Link::kSymbolic)
      stdfs::create_symlink(outside / "precious", path);
    else
      stdfs::create_hard_link(outside / "precious", path);
  }

  // Runs the mode; the screens' script goes as far as `stage` (the typed directory, the
  // rules menu's Proceed, the editor's Esc) and then waits.
  enum class Stage { kDirectory, kEditor };
  void Go(Stage stage = Stage::kEditor) {
    switch (mode) {
      case Mode::kScreens:
        TypeDirectory(program.console, dir);
        if (stage == Stage::kEditor) {
          program.console.Char('0');
          ProceedFromEditor(program.console);
        }
        screens = program.Run();
        break;
      case Mode::kApply: {
        data.Write("edits", "delete 2 \"Jones\"\nrespell 4 \"Smith\" smith\n");  // SMITH to smith, a change of case
        command = RunProgram({"--apply", data / "edits", dir});
        break;
      }
      case Mode::kUndo: command = RunProgram({"--undo", dir}); break;
    }
  }

  std::string Screen() const { return program.Frame(); }
  bool Rebuilt() const {
    if (mode == Mode::kScreens) return screens.status == 0;
    return command.status == 0;
  }
  void ExpectOutsideUntouched(const std::string& what) const {
    EXPECT_EQ(outside.Read("precious"), kPrecious) << what;
  }
  void ExpectDatabaseUnchanged(const std::string& what) const {
    for (const auto& [name, bytes] : before) EXPECT_EQ(data.Read("paf/" + name), bytes) << what << ": " << name;
  }
  // Replaced: the previous files are the .OLD ones, the database files and the .OLD
  // files are files of their own, and no .NEW file is left.
  void ExpectReplaced(const std::string& what) const {
    for (const char* stem : {"NAME2", "INDIV2", "MARR2"}) {
      const std::string dat = std::string(stem) + ".DAT", old = std::string(stem) + ".OLD";
      EXPECT_EQ(data.Read("paf/" + old), before.at(dat)) << what << ": " << old;
      EXPECT_TRUE(IsFileOfItsOwn(dir + dat)) << what << ": " << dat;
      EXPECT_TRUE(IsFileOfItsOwn(dir + old)) << what << ": " << old;
      EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(dir + stem + ".NEW"))) << what;
    }
  }
};

TEST(PlantedLinks, ANewFileOrTheDictionarysTemporaryIsCreatedAnewAndTheRunCompletes) {
  struct Case {
    const char* name;
    std::vector<Mode> modes;
  };
  const Case cases[] = {
      {"NAME2.NEW", {Mode::kScreens, Mode::kApply, Mode::kUndo}},
      {"INDIV2.NEW", {Mode::kScreens, Mode::kApply, Mode::kUndo}},
      {"MARR2.NEW", {Mode::kScreens, Mode::kApply, Mode::kUndo}},
      {"VORKEL.DCT.tmp", {Mode::kApply}},
      {"bin/vorkel.CFG", {Mode::kScreens}},
      {"bin/vorkel.CFG.tmp", {Mode::kScreens}},
  };
  for (const Case& c : cases) {
    for (const Mode mode : c.modes) {
      for (const Link link : {Link::kSymbolic, Link::kHard}) {
        const std::string what = std::string(c.name) + " as a " + NameOf(link) + ", " + NameOf(mode);
        PlantedRun run(mode);
        run.Plant(c.name, link);
        run.Go();
        EXPECT_TRUE(run.Rebuilt()) << what << "\n" << run.Screen() << run.command.err;
        run.ExpectOutsideUntouched(what);
        run.ExpectReplaced(what);
        if (mode == Mode::kApply) {
          EXPECT_EQ(run.data.Read("paf/VORKEL.DCT"), "smith\r\n") << what;
          EXPECT_TRUE(IsFileOfItsOwn(run.dir + "VORKEL.DCT")) << what;
        }
        if (mode == Mode::kScreens) {
          // Read through the link it was (reading may follow one), written as a file of its own.
          EXPECT_EQ(run.program.home.Read("bin/vorkel.CFG").substr(0, run.dir.size() + 2), run.dir + "\r\n") << what;
          EXPECT_TRUE(IsFileOfItsOwn(run.program.home / "bin/vorkel.CFG")) << what;
        }
      }
    }
  }
}

TEST(PlantedLinks, ALockFileOrALeftChangeListThatIsALinkIsRefusedAndNamed) {
  for (const Link link : {Link::kSymbolic, Link::kHard}) {
    const std::string reason = link == Link::kSymbolic ? "A symbolic link, never followed"
                                                       : "Also named elsewhere (a hard link)";
    for (const Mode mode : {Mode::kScreens, Mode::kApply, Mode::kUndo}) {
      const std::string what = std::string("VORKEL.LCK as a ") + NameOf(link) + ", " + NameOf(mode);
      PlantedRun run(mode);
      run.Plant("VORKEL.LCK", link);
      run.Go(PlantedRun::Stage::kDirectory);
      run.ExpectOutsideUntouched(what);
      run.ExpectDatabaseUnchanged(what);
      EXPECT_FALSE(run.data.Exists("paf/NAME2.NEW")) << what;
      if (mode == Mode::kScreens) {
        // Refused like a directory that cannot be used: the menu comes back.
        EXPECT_TRUE(run.screens.Waiting()) << what;
        EXPECT_EQ(Trimmed(run.program.Row(1)), "VORKEL will not use the lock file in the directory you have selected:");
        EXPECT_EQ(Trimmed(run.program.Row(2)), "VORKEL.LCK: " + reason + ".");
        EXPECT_EQ(Trimmed(run.program.Row(3)), "VORKEL never writes through a link; delete VORKEL.LCK and try again.");
      } else {
        EXPECT_EQ(run.command.status, 1) << what;
        EXPECT_EQ(Lines(run.command.err),
                  (std::vector<std::string>{"vorkel: will not use the lock file " + run.dir + "VORKEL.LCK: " + reason +
                                                "; VORKEL never writes through a link",
                                            "vorkel: delete " + run.dir + "VORKEL.LCK and try again",
                                            "vorkel: nothing has been changed"}))
            << what;
      }
    }

    // A change list left behind is taken over by the name list editor, which reads it
    // as it stands.
    const std::string what = std::string("CHANGES.LST as a ") + NameOf(link);
    PlantedRun run(Mode::kScreens);
    run.Plant("CHANGES.LST", link);
    run.Go();
    run.ExpectOutsideUntouched(what);
    run.ExpectDatabaseUnchanged(what);
    EXPECT_FALSE(run.data.Exists("paf/NAME2.NEW")) << what;
    EXPECT_NE(run.Screen().find("The change list CHANGES.LST cannot be read: " + reason), std::string::npos)
        << what << "\n" << run.Screen();
    EXPECT_TRUE(stdfs::exists(stdfs::symlink_status(run.dir + "CHANGES.LST"))) << what;  // left where it is
  }
}

}  // namespace
}  // namespace vorkel::testing
