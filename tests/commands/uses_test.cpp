// vorkel --uses: who uses each word, as the counting counts it (records with the D mark
// left out, the entries the headers count, a word twice in a record twice), line for
// line on a small database and in total over generated ones; its wrong uses.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <tuple>

#include "commands/command_run.h"
#include "commands/limited_run.h"
#include "database/records.h"
#include "database/reference_record.h"
#include "platform/program_exit.h"
#include "support/database_builder.h"
#include "support/temp_dir.h"
#include "tools/sample/sample_database.h"

namespace vorkel::testing {
namespace {

TEST(Uses, EachRecordThatCountsWithItsColumnsAndWords) {
  TempDir dir;
  DatabaseBuilder db;
  // NAME 1, Smyth 2, John 3, William 4, London 5, Mary Ann 6; in the list John,
  // London, Mary Ann, Name (as the load spells the root word), Smyth, William.
  db.words = {"NAME", "Smyth", "John", "William", "London", "Mary Ann"};
  Individual full = PersonWith({3, 4, 2});
  full.names[23] = 5;  // column 73
  db.individuals = {
      full,
      PersonWith({2, 3}, 'D'),         // left out, as the count leaves it out
      PersonWith({6, 0, 2, 2, 900}, 'd'),  // a lower-case d counts; 900 is no word
      PersonWith({3}),
      PersonWith({2}),                 // past the header's count: not read
  };
  db.individualCount = 4;
  db.marriages = {CoupleWith({0, 0, 0, 0, 2}), CoupleWith({3, 6})};
  const std::string paf = db.WriteTo(dir);
  const auto before = dir.Snapshot();

  const CommandResult list = RunProgram({"--list", paf});
  EXPECT_EQ(list.out, "number\tcount\tspelling\n1\t3\tJohn\n2\t1\tLondon\n3\t2\tMary Ann\n4\t0\tName\n"
                      "5\t4\tSmyth\n6\t1\tWilliam\n");
  const CommandResult uses = RunProgram({"--uses", paf, "5", "3", "4", "5"});
  EXPECT_EQ(uses.status, kExitOk) << uses.err;
  EXPECT_EQ(uses.err, "");
  EXPECT_EQ(uses.out,
            "5 \"Smyth\" (name 2): 4 uses\n"
            "  INDIV2.DAT 1, column 5: John / William / Smyth / London\n"
            "  INDIV2.DAT 3, columns 5 and 7: Mary Ann / Smyth / Smyth\n"
            "  MARR2.DAT 1, column 22: Smyth\n"
            "3 \"Mary Ann\" (name 6): 2 uses\n"
            "  INDIV2.DAT 3, column 1: Mary Ann / Smyth / Smyth\n"
            "  MARR2.DAT 2, column 13: John / Mary Ann\n"
            "4 \"Name\" (name 1): 0 uses\n"
            "5 \"Smyth\" (name 2): 4 uses\n"
            "  INDIV2.DAT 1, column 5: John / William / Smyth / London\n"
            "  INDIV2.DAT 3, columns 5 and 7: Mary Ann / Smyth / Smyth\n"
            "  MARR2.DAT 1, column 22: Smyth\n");
  EXPECT_EQ(dir.Snapshot(), before);

  // The numbers and spellings follow the rules as --list's do.
  const CommandResult ruled = RunProgram({"--uses", "--rules", "first", paf, "1"});
  EXPECT_EQ(ruled.status, kExitOk) << ruled.err;
  EXPECT_EQ(Lines(ruled.out).front(), "1 \"John\" (name 3): 3 uses");
}

// The --uses lines of every word of a generated database: their columns add up to the
// word's count in --list, and no record they name carries the D mark.
TEST(Uses, TotalsAreTheUseCountsOverGeneratedDatabases) {
  for (const SampleOptions& options : {SampleOptions{.names = 480, .individuals = 1000, .marriages = 400, .seed = 7},
                                       SampleOptions{.names = 60, .individuals = 3000, .marriages = 900, .seed = 11,
                                                     .lowerCaseFileNames = true, .dictionaryLines = 20}}) {
    SCOPED_TRACE(options.seed);
    TempDir dir;
    PosixFileSystem fs;
    std::string error;
    ASSERT_TRUE(WriteSampleDatabase(fs, dir.Path() + "paf/", options, error)) << error;
    const std::string paf = dir.Path() + "paf/";
    // The generator's records with the D mark are random bytes, which seldom name a
    // word: every 7th individual and 5th marriage is marked here besides.
    SampleDatabase files = BuildSampleDatabase(options);
    const SampleFileNames names = SampleFileNamesFor(options.lowerCaseFileNames);
    for (auto [content, layout, step, name] :
         {std::tuple{&files.individuals, kIndividualLayout, 7, names.individuals},
          std::tuple{&files.marriages, kMarriageLayout, 5, names.marriages}}) {
      const auto length = static_cast<std::size_t>(layout.length);
      for (std::size_t at = length * static_cast<std::size_t>(step); at + length <= content->size();
           at += length * static_cast<std::size_t>(step))
        (*content)[at + static_cast<std::size_t>(layout.markColumn) - 1] = 'D';
      dir.Write("paf/" + name, *content);
    }

    // References to words held by records with the D mark: there are some, or the
    // database would not show that they are left out.
    std::int64_t marked = 0;
    for (const auto& [content, layout] : {std::pair{files.individuals, kIndividualLayout},
                                          std::pair{files.marriages, kMarriageLayout}}) {
      const auto length = static_cast<std::size_t>(layout.length);
      for (std::size_t at = length; at + length <= content.size(); at += length) {
        const std::string_view record = std::string_view(content).substr(at, length);
        if (!HasDMark(record, layout)) continue;
        for (const int column : layout.nameColumns) {
          const int n = ReadNameNumber(record, column);
          marked += n >= 1 && n <= options.names;
        }
      }
    }
    EXPECT_GT(marked, 0);

    const std::vector<std::string> list = Lines(RunProgram({"--list", paf}).out);
    std::vector<std::string> arguments{"--uses", paf};
    std::map<int, std::int64_t> counts;
    for (std::size_t i = 1; i < list.size(); ++i) {
      const std::string number = list[i].substr(0, list[i].find('\t'));
      arguments.push_back(number);
      counts[std::stoi(number)] = std::stoll(list[i].substr(number.size() + 1));
    }
    const CommandResult uses = RunProgram(arguments);
    ASSERT_EQ(uses.status, kExitOk) << uses.err;

    const std::regex word(R"((\d+) ".*" \(name \d+\): (\d+) uses?)");
    const std::regex use(R"(  (INDIV2|MARR2)\.DAT (\d+), columns? ([0-9, and]+):.*)");
    std::map<int, std::int64_t> totals;
    int current = 0;
    std::int64_t lines = 0;
    for (const std::string& line : Lines(uses.out)) {
      std::smatch m;
      if (std::regex_match(line, m, word)) {
        current = std::stoi(m[1]);
        EXPECT_EQ(std::stoll(m[2]), counts[current]) << line;
        totals[current] += 0;
        continue;
      }
      ASSERT_TRUE(std::regex_match(line, m, use)) << line;
      ++lines;
      const bool individual = m[1] == "INDIV2";
      const std::string& content = individual ? files.individuals : files.marriages;
      const ReferenceRecordLayout& layout = individual ? kIndividualLayout : kMarriageLayout;
      const std::size_t entry = std::stoul(m[2]);
      EXPECT_FALSE(HasDMark(std::string_view(content).substr(entry * static_cast<std::size_t>(layout.length)), layout))
          << line;
      const std::string columns = m[3];
      totals[current] += 1 + static_cast<std::int64_t>(std::count(columns.begin(), columns.end(), ',')) +
                         (columns.find(" and ") != std::string::npos);
    }
    EXPECT_GT(lines, options.individuals / 2);
    EXPECT_EQ(totals, counts);
  }
}

// About 20 MB of individuals and marriages, which --uses holding the files whole could not
// have within 16 MB more address space; read in blocks, they fit.
TEST(Uses, ALargeDatabaseIsReadWithinASmallAddressSpace) {
  TempDir dir;
  PosixFileSystem fs;
  std::string error;
  ASSERT_TRUE(WriteSampleDatabase(fs, dir.Path() + "paf/", {.names = 3000, .individuals = 200'000, .marriages = 60'000},
                                  error))
      << error;
  const std::string db = dir.Path() + "paf/";
  const CommandResult unlimited = RunProgram({"--uses", db, "100", "2000"});
  ASSERT_EQ(unlimited.status, kExitOk) << unlimited.err;
  ASSERT_GT(Lines(unlimited.out).size(), 20u);
  const std::optional<CommandResult> limited =
      RunWithAddressSpaceGrowth(16 << 20, [&] { return RunProgram({"--uses", db, "100", "2000"}); });
  ASSERT_TRUE(limited.has_value()) << "--uses did not finish within the limit";
  EXPECT_EQ(limited->status, unlimited.status);
  EXPECT_EQ(limited->out, unlimited.out);
}

TEST(Uses, WrongUsesAndNumbersThatAreNoWords) {
  TempDir dir;
  const std::string paf = FourWordDatabase().WriteTo(dir);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"--uses", paf}, kExitUsage,
       "vorkel: --uses needs the number of a word, as --list prints it; try 'vorkel --uses --help'\n"},
      {{"--uses"}, kExitUsage, "vorkel: --uses needs the database directory; try 'vorkel --uses --help'\n"},
      {{"--uses", paf, "2", "-1"}, kExitUsage, "vorkel: unknown option '-1'; try 'vorkel --help'\n"},
      {{"--uses", paf, "2x"}, kExitUsage,
       "vorkel: --uses takes the numbers --list prints for the words, not '2x'; try 'vorkel --uses --help'\n"},
      {{"--uses", "--format", "csv", paf, "1"}, kExitUsage, "vorkel: --format goes with --list; try 'vorkel --help'\n"},
      {{"--uses", "--list", paf, "1"}, kExitUsage,
       "vorkel: only one of --check, --list, --apply, --undo, --suggest and --uses can be given\n"},
      {{"--uses", paf, "0", "4", "5", "000000000000000000003"}, kExitFatal,
       "vorkel: 0 is no word of the list (1 to 4)\nvorkel: 5 is no word of the list (1 to 4)\n"},
      {{"--uses", paf, "99999999999999999999"}, kExitFatal,
       "vorkel: 99999999999999999999 is no word of the list (1 to 4)\n"},
      {{"--uses", dir.Path() + "none", "1"}, kExitUsage, "vorkel: " + dir.Path() + "none/ is not a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const CommandResult result = RunProgram(c.arguments);
    EXPECT_EQ(result.status, c.status);
    if (!c.err.empty()) {
      EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(result.out, "");
  }
  const CommandResult help = RunProgram({"--uses", "--help"});
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_EQ(help.out.rfind("  --uses DIRECTORY NUMBER...\n", 0), 0u) << help.out;
}

}  // namespace
}  // namespace vorkel::testing
