// Many generated databases rebuilt with random change lists: the new database is a valid
// name tree, every reference names the same word, its replacement or nothing, and the
// .OLD files are the originals; the rebuilt database checks clean.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "commands/database_check.h"
#include "database/name_entry.h"
#include "database/records.h"
#include "database/reference_record.h"
#include "names/name_table.h"
#include "support/database_builder.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "tools/sample/sample_database.h"

namespace vorkel::testing {
namespace {

std::string Capitalised(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// The words of the table by old number as the run spelled them, and the word each old
// number's references must end at (0: none).
struct Expectation {
  std::map<int, std::string> spelling;  // old number -> spelling after loading
  std::map<int, int> target;            // old number -> old number of the word referred to, or 0
};

// Checks that NAME2 is a name tree rooted at NAME (number 1) reaching every word once,
// in capitalised order; answers its words by number.
void CheckTree(const std::string& name2, std::vector<std::string>& words) {
  const std::int64_t count = ReadHeaderCount(name2.substr(0, 21));
  ASSERT_EQ(name2.size(), static_cast<std::size_t>((count + 1) * 21));
  words.assign(static_cast<std::size_t>(count) + 1, "");
  for (std::int64_t k = 1; k <= count; ++k) words[static_cast<std::size_t>(k)] = std::string(ReadNameWord(std::string_view(name2).substr(static_cast<std::size_t>(k) * 21, 21)));
  ASSERT_GE(count, 1);
  EXPECT_EQ(Capitalised(words[1]), "NAME");
  // In-order walk from number 1 reaches every word once, in capitalised order.
  std::vector<int> seen(static_cast<std::size_t>(count) + 1, 0);
  std::vector<std::string> order;
  std::vector<std::pair<int, bool>> stack{{1, false}};
  while (!stack.empty()) {
    auto [n, expanded] = stack.back();
    stack.pop_back();
    const std::string_view entry = std::string_view(name2).substr(static_cast<std::size_t>(n) * 21, 21);
    if (expanded) {
      order.push_back(Capitalised(words[static_cast<std::size_t>(n)]));
      continue;
    }
    ASSERT_EQ(seen[static_cast<std::size_t>(n)]++, 0) << "word " << n << " reached twice";
    const int left = ReadLeftLink(entry), right = ReadRightLink(entry);
    ASSERT_LE(left, count);
    ASSERT_LE(right, count);
    if (right) stack.push_back({right, false});
    stack.push_back({n, true});
    if (left) stack.push_back({left, false});
  }
  EXPECT_EQ(order.size(), static_cast<std::size_t>(count));
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  }));
}

TEST(RebuildProperty, GeneratedDatabasesWithRandomChangesStayConsistent) {
  int mergedReferences = 0, droppedReferences = 0;
  for (std::uint64_t seed = 1; seed <= 26; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed * 7919);
    SampleOptions sample;
    sample.names = 40 + static_cast<int>(random() % 300);
    sample.individuals = static_cast<int>(random() % 400);
    sample.marriages = static_cast<int>(random() % 150);
    if (seed > 24) {
      // Files of several blocks as the passes read and write them (256 KB).
      sample.individuals += 6000;
      sample.marriages += 20000;
    }
    sample.seed = seed;
    sample.strayReferences = seed % 2 == 0;
    const SampleDatabase db = BuildSampleDatabase(sample);
    TempDir data;
    data.Write("paf/NAME2.DAT", db.names);
    data.Write("paf/INDIV2.DAT", db.individuals);
    data.Write("paf/MARR2.DAT", db.marriages);

    Expectation expect;
    ProgramRun run;
    TypeDirectory(run.console, data.Path() + "paf");
    run.console.Char('0');
    RunOptions options;
    options.onNamesReady = [&](RunState& state) {
      // Random edits as the editor allows them: a replaced word is in use and not yet
      // slated, not the root word; a replacement is in use and not slated.
      const int total = state.database.table.Total();
      std::vector<NameRecord> table(static_cast<std::size_t>(total) + 1);
      for (int p = 1; p <= total; ++p) table[static_cast<std::size_t>(p)] = state.database.table.Get(p);
      std::map<int, int> replacedBy;  // old number -> old number (0 deletion)
      std::vector<int> targets;       // positions that words were merged into
      std::string list;
      int records = 0;
      const int edits = static_cast<int>(random() % 12);
      for (int e = 0; e < edits; ++e) {
        if (random() % 6 == 0) {
          list += U16(0) + U16(0);
          ++records;
          continue;
        }
        // Now and then the word replaced is one that became a target, making chains.
        int p = 1 + static_cast<int>(random() % static_cast<unsigned>(total));
        if (!targets.empty() && random() % 3 == 0) p = targets[random() % targets.size()];
        NameRecord& a = table[static_cast<std::size_t>(p)];
        if (a.useCount <= 0 || Capitalised(SpellingOf(a)) == "NAME") continue;
        int q = 0;
        if (random() % 2 == 0) {
          q = 1 + static_cast<int>(random() % static_cast<unsigned>(total));
          const NameRecord& b = table[static_cast<std::size_t>(q)];
          if (q == p || b.useCount <= 0) continue;
        }
        list += U16(p) + U16(q);
        ++records;
        if (q != 0) targets.push_back(q);
        replacedBy[a.oldNumber] = q == 0 ? 0 : table[static_cast<std::size_t>(q)].oldNumber;
        a.useCount = -a.useCount;
        a.editMark = -1;
        state.database.table.Put(p, a);
      }
      std::string error;
      ASSERT_TRUE(state.fs.WriteFileDurably(state.database.directory + "CHANGES.LST", list, error));
      state.changes.created = state.changes.inUse = true;
      state.changes.count = records;
      for (int p = 1; p <= total; ++p) {
        const NameRecord& r = table[static_cast<std::size_t>(p)];
        expect.spelling[r.oldNumber] = Trimmed(SpellingOf(r));
      }
      // Where each old number's references end: follow merges; a deletion, or a word
      // nobody uses, ends at none.
      for (int old = 1; old <= total; ++old) {
        int at = old;
        while (replacedBy.count(at) && at != 0) at = replacedBy[at];
        if (at != 0) {
          const auto it = std::find_if(table.begin() + 1, table.end(), [&](const NameRecord& r) { return r.oldNumber == at; });
          if (it->useCount <= 0 && Capitalised(SpellingOf(*it)) != "NAME") at = 0;
        }
        expect.target[old] = at;
      }
    };
    const RunOutcome outcome = run.Run(options);
    ASSERT_FALSE(outcome.Waiting());
    ASSERT_EQ(*outcome.status, 0);

    EXPECT_EQ(data.Read("paf/NAME2.OLD"), db.names);
    EXPECT_EQ(data.Read("paf/INDIV2.OLD"), db.individuals);
    EXPECT_EQ(data.Read("paf/MARR2.OLD"), db.marriages);
    const std::string name2 = data.Read("paf/NAME2.DAT");
    // Whatever the database held (name numbers past its last word included), the
    // rebuilt one checks clean.
    PosixFileSystem posix;
    DatabaseCheck check(posix, data.Path() + "paf/", {});
    std::vector<std::string> problems;
    std::string error;
    EXPECT_TRUE(check.Open(error) &&
                check.Run({[&](const CheckFinding& f) { problems.push_back(FormatFinding("problem", f)); }, {}}, error))
        << error;
    EXPECT_EQ(problems, std::vector<std::string>{});
    std::vector<std::string> words;
    CheckTree(name2, words);
    if (HasFatalFailure()) return;

    const int total = static_cast<int>(expect.spelling.size());
    const auto checkFile = [&](const std::string& oldFile, const std::string& newFile, const ReferenceRecordLayout& layout) {
      ASSERT_EQ(oldFile.size() >= newFile.size(), true);
      const std::size_t records = newFile.size() / static_cast<std::size_t>(layout.length);
      for (std::size_t i = 1; i < records; ++i) {
        const std::string_view before = std::string_view(oldFile).substr(i * static_cast<std::size_t>(layout.length), static_cast<std::size_t>(layout.length));
        const std::string_view after = std::string_view(newFile).substr(i * static_cast<std::size_t>(layout.length), static_cast<std::size_t>(layout.length));
        if (HasDMark(before, layout)) {
          EXPECT_EQ(before, after);
          continue;
        }
        for (const int column : layout.nameColumns) {
          const int v = ReadNameNumber(before, column);
          const int n = ReadNameNumber(after, column);
          const int target = v >= 1 && v <= total ? expect.target[v] : 0;
          if (target != 0 && target != v) ++mergedReferences;
          if (target == 0 && v >= 1 && v <= total) ++droppedReferences;
          if (target == 0) {
            EXPECT_EQ(n, 0) << "record " << i << " column " << column << " old " << v;
          } else {
            ASSERT_GE(n, 1);
            ASSERT_LT(static_cast<std::size_t>(n), words.size());
            EXPECT_EQ(Trimmed(words[static_cast<std::size_t>(n)]), Capitalised(expect.spelling[target]) == "NAME" ? Trimmed(words[1]) : expect.spelling[target])
                << "record " << i << " column " << column << " old " << v;
          }
        }
      }
    };
    checkFile(db.individuals, data.Read("paf/INDIV2.DAT"), kIndividualLayout);
    checkFile(db.marriages, data.Read("paf/MARR2.DAT"), kMarriageLayout);
  }
  // The random edits did reach the files: some references were merged, some dropped.
  EXPECT_GT(mergedReferences, 0);
  EXPECT_GT(droppedReferences, 0);
}

}  // namespace
}  // namespace vorkel::testing
