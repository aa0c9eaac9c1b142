// The command line: the help of each command, the version, and the usage status with a
// one-line message for every wrong use.

#include <gtest/gtest.h>

#include "commands/command_run.h"

namespace vorkel::testing {
namespace {

// Each command's help is held against the whole help by its first line only, and must be strictly
// shorter, so a command that printed the whole help would fail.
TEST(Options, EachCommandHasItsHelpAndTheWholeHelpHasThemAll) {
  const CommandResult whole = RunProgram({"--help"});
  EXPECT_EQ(whole.status, 0);
  for (const char* command : {"--check", "--list", "--apply", "--undo", "--suggest", "--uses"}) {
    SCOPED_TRACE(command);
    const CommandResult one = RunProgram({command, "--help"});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.err, "");
    EXPECT_TRUE(one.out.starts_with(std::string("  ") + command)) << one.out;
    EXPECT_NE(whole.out.find(one.out.substr(0, one.out.find('\n'))), std::string::npos);
    EXPECT_LT(one.out.size(), whole.out.size());
  }
  EXPECT_NE(RunProgram({"--apply", "--help"}).out.find("--rules RULES"), std::string::npos);
  EXPECT_NE(RunProgram({"--list", "--help"}).out.find("--format FORMAT"), std::string::npos);
  EXPECT_EQ(RunProgram({"--version"}).out, "vorkel (Brindlecart) " VORKEL_VERSION "\n");
}

// The whole help is made of the commands' parts: each command's usage, its part and each
// option once, an option that two commands take (--rules) after the last of them.
TEST(Options, TheWholeHelpTellsEachCommandAndOptionOnce) {
  const std::string whole = RunProgram({"--help"}).out;
  // Counts how often a text occurs in the whole help. The search resumes one character after each
  // find, so overlapping occurrences count too.
  const auto count = [&](const std::string& part) {
    int found = 0;
    for (std::size_t at = whole.find(part); at != std::string::npos; at = whole.find(part, at + 1)) ++found;
    return found;
  };
  const std::string rules = "  --rules RULES\n";
  for (const char* command : {"--check", "--list", "--apply", "--undo", "--suggest", "--uses"}) {
    SCOPED_TRACE(command);
    const std::string one = RunProgram({command, "--help"}).out;
    // Where a command takes --rules, its help is cut there: in the whole help that option follows
    // the last command that takes it, so the two pieces need not be adjacent. Without --rules the
    // position is npos, and substr(0, npos) takes the entire help as one piece.
    const std::size_t shared = one.find(rules);
    EXPECT_EQ(count(one.substr(0, shared)), 1);
    if (shared != std::string::npos) {
      // The tail runs to the end of the command's help, so --rules has to stay the last option of
      // each command that takes it, in the same words, for the tail to be found once.
      EXPECT_EQ(count(one.substr(shared)), 1);
    }
    // The seven blanks pick out the usage lines, and the blank after the command keeps a longer
    // option from matching. --list has two such lines, the others one.
    EXPECT_EQ(count(std::string("       vorkel ") + command + " "), command == std::string("--list") ? 2 : 1);
  }
  for (const char* option : {"  --format FORMAT\n", "  --list --edits DIRECTORY\n", "  --by-number\n", "  --dry-run\n"})
    EXPECT_EQ(count(option), 1) << option;
  // A missing --uses line fails the comparison below too, since npos is less than nothing; the
  // count here rules out a missing --rules.
  EXPECT_EQ(count(rules), 1);
  // Told once, after the last command that takes it.
  EXPECT_LT(whole.find("  --uses DIRECTORY NUMBER...\n"), whole.find(rules));
}

TEST(Options, WrongUseIsOneLineAndStatusTwo) {
  // Messages stand without the "vorkel: " prefix and the newline, which the loop adds. No
  // directory or file is made for these cases: the complaint about the options has to come before
  // any about /a. With --apply the first operand is the file of edits, so "edits.txt" alone leaves
  // the directory missing.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--check"}, "--check needs the database directory; try 'vorkel --check --help'"},
      {{"--apply", "edits.txt"}, "--apply needs the database directory; try 'vorkel --apply --help'"},
      {{"--apply"}, "--apply needs the file of edits; try 'vorkel --help'"},
      {{"--undo", "/a", "/b"}, "only one database directory can be given; try 'vorkel --help'"},
      {{"--check", "--undo", "/a"}, "only one of --check, --list, --apply, --undo, --suggest and --uses can be given"},
      {{"--list", "--rules", "first,macc", "/a"}, "unknown capitalisation rule 'macc' (the rules are first, mc and mac)"},
      {{"--rules=mc", "/a"}, "--rules goes with --list, --apply, --suggest or --uses; try 'vorkel --help'"},
      {{"--list", "--format", "xml", "/a"}, "unknown list format 'xml' (the formats are tsv, csv and json)"},
      {{"--list", "--format"}, "--format needs the format of the list (tsv, csv or json); try 'vorkel --help'"},
      {{"--check", "--format=csv", "/a"}, "--format goes with --list; try 'vorkel --help'"},
      {{"--check=/a"}, "--check takes no value; try 'vorkel --help'"},
      {{"--cheque", "/a"}, "unknown option '--cheque'; try 'vorkel --help'"},
      {{"--apply", "e.txt", "--edits", "/a"}, "--edits goes with --list; try 'vorkel --list --help'"},
      {{"--list", "--dry-run", "/a"}, "--dry-run goes with --apply; try 'vorkel --apply --help'"},
      {{"--by-number", "--check", "/a"}, "--by-number goes with --apply; try 'vorkel --apply --help'"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments.front());
    const CommandResult result = RunProgram(arguments);
    EXPECT_EQ(result.status, 2);
    // The whole of standard error is compared, so a second line fails as well.
    EXPECT_EQ(result.err, "vorkel: " + message + "\n");
    EXPECT_EQ(result.out, "");
  }
  // A directory that is an option's lookalike follows "--".
  EXPECT_EQ(RunProgram({"--check", "--", "--nowhere"}).err, "vorkel: --nowhere/ is not a directory\n");
}

// Every command says the same of a directory that does not exist, with the same status.
TEST(Options, ADirectoryThatDoesNotExistIsStatusTwoForEveryCommand) {
  // No edits.txt is written for the --apply cases, yet the message expected is the directory's, so
  // the directory has to be looked at before the edits are read.
  const std::vector<std::string> commands[] = {
      {"--check"}, {"--list"}, {"--list", "--edits"}, {"--apply", "edits.txt"}, {"--apply", "edits.txt", "--dry-run"},
      {"--undo"}};
  // Taken by value, since the directory is appended to each. The trace is set before that and so
  // shows the last argument that tells the cases apart, such as --edits or --dry-run.
  for (std::vector<std::string> arguments : commands) {
    SCOPED_TRACE(arguments.back());
    arguments.push_back("/nonexistent/paf");
    const CommandResult result = RunProgram(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "vorkel: /nonexistent/paf/ is not a directory\n");
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace vorkel::testing
