// vorkel --list: the words exactly as the name list editor has them (equal spellings in
// the store's order), for every setting of the capitalisation rules and with a
// dictionary file, and nothing changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/command_run.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "support/database_builder.h"
#include "support/demo_database.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace vorkel::testing {
namespace {

// A copy of the demo database with a dictionary file of a few preferred spellings.
std::string DemoCopyWithDictionary(const TempDir& dir) {
  const std::string directory = DemoCopy(dir);
  dir.Write("paf/VORKEL.DCT", "McDonald\r\nMACLEAN\r\nnot a word\r\nsmith\r\n");
  return directory;
}

// The table the name list editor would show, from an interactive run with the rules
// switched on by their menu keys: the same lines --list prints.
std::vector<std::string> EditorTable(const std::string& directory, const std::string& ruleKeys) {
  ProgramRun run;
  TypeDirectory(run.console, directory);
  for (const char key : ruleKeys) run.console.Char(key);
  run.console.Char('0');
  std::vector<std::string> lines{"number\tcount\tspelling"};
  RunOptions options;
  options.onNamesReady = [&](RunState& state) {
    for (std::int32_t p = 1; p <= state.database.table.Total(); ++p) {
      const NameRecord record = state.database.table.Get(p);
      std::string spelling(SpellingOf(record));
      spelling.erase(spelling.find_last_not_of(' ') + 1);
      lines.push_back(std::to_string(p) + "\t" + std::to_string(record.useCount) + "\t" + Cp437ToUtf8(spelling));
    }
    EndProgram(kExitOk);
  };
  EXPECT_EQ(run.Run(options).status, kExitOk);
  return lines;
}

TEST(List, TheWordsAreTheEditorsForEveryRuleSetting) {
  TempDir dir;
  const std::string db = DemoCopyWithDictionary(dir);
  const auto before = dir.Snapshot();
  const std::pair<const char*, const char*> settings[] = {
      {"", ""}, {"first", "1"}, {"mc", "2"}, {"mac", "3"}, {"mac,first,mc", "123"}};
  for (const auto& [rules, keys] : settings) {
    SCOPED_TRACE(rules);
    std::vector<std::string> arguments{"--list", db};
    if (*rules) arguments = {"--list", "--rules", rules, db};
    const CommandResult result = RunProgram(arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Lines(result.out), EditorTable(db, keys));
  }
  EXPECT_EQ(dir.Snapshot(), before);
}

TEST(List, OneLineAWordWithNumberCountAndSpellingInUtf8) {
  TempDir dir;
  DatabaseBuilder db;
  db.words = {"NAME", "M\x81LLER", "JONES", "jones"};
  db.individuals = {PersonWith({2, 2, 3}), PersonWith({4}, 'D')};
  const CommandResult result = RunProgram({"--list", db.WriteTo(dir)});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "number\tcount\tspelling\n1\t0\tjones\n2\t1\tJones\n3\t2\tM\xC3\xBCller\n4\t0\tName\n");
}

TEST(List, CsvQuotesAndJsonEscapesAwkwardSpellings) {
  // A spelling that begins with a double quote, one with a comma, one with a backslash
  // and a code page 437 letter, one with a blank in front.
  TempDir dir;
  DatabaseBuilder db;
  db.words = {"NAME", "\"Red", "smith, jr", "o\\br\x81" "en", "van \"Bud\"", " lead"};
  db.individuals = {PersonWith({2, 2, 3, 4, 5, 6})};
  const std::string path = db.WriteTo(dir);
  const std::pair<const char*, std::string> formats[] = {
      {"tsv",
       "number\tcount\tspelling\n"
       "1\t1\t Lead\n"
       "2\t2\t\"Red\n"
       "3\t0\tName\n"
       "4\t1\to\\br\xC3\xBC" "en\n"
       "5\t1\tsmith, Jr\n"
       "6\t1\tvan \"Bud\"\n"},
      {"csv",
       "number,count,spelling\r\n"
       "1,1,\" Lead\"\r\n"
       "2,2,\"\"\"Red\"\r\n"
       "3,0,Name\r\n"
       "4,1,o\\br\xC3\xBC" "en\r\n"
       "5,1,\"smith, Jr\"\r\n"
       "6,1,\"van \"\"Bud\"\"\"\r\n"},
      {"json",
       "[\n"
       "  {\"number\": 1, \"count\": 1, \"spelling\": \" Lead\", \"name_number\": 6},\n"
       "  {\"number\": 2, \"count\": 2, \"spelling\": \"\\\"Red\", \"name_number\": 2},\n"
       "  {\"number\": 3, \"count\": 0, \"spelling\": \"Name\", \"name_number\": 1},\n"
       "  {\"number\": 4, \"count\": 1, \"spelling\": \"o\\\\br\xC3\xBC" "en\", \"name_number\": 4},\n"
       "  {\"number\": 5, \"count\": 1, \"spelling\": \"smith, Jr\", \"name_number\": 3},\n"
       "  {\"number\": 6, \"count\": 1, \"spelling\": \"van \\\"Bud\\\"\", \"name_number\": 5}\n"
       "]\n"},
  };
  for (const auto& [format, expected] : formats) {
    SCOPED_TRACE(format);
    const CommandResult result = RunProgram({"--list", "--format", format, path});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, expected);
  }
  EXPECT_EQ(RunProgram({"--list", path}).out, formats[0].second);

  // A database without words: the header line, or an empty array.
  DatabaseBuilder empty;
  const std::string none = empty.WriteTo(dir, "none");
  EXPECT_EQ(RunProgram({"--list", "--format=json", none}).out, "[]\n");
  EXPECT_EQ(RunProgram({"--list", "--format=csv", none}).out, "number,count,spelling\r\n");
}

}  // namespace
}  // namespace vorkel::testing
