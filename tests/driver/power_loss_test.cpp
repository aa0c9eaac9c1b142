// A power cut at any moment of a rebuild with edits (--apply), of --undo and of the
// recovery of an interrupted swap. The memory file system records each run with its
// model of what a disk keeps (memory_file_system.h); at every cut point, every state the
// disk may hold then is made a fresh file system and given to the recovery that the
// next start runs before anything else. The database files must come out all of the
// generation before the run or all of the one after it, byte for byte, and the recovery
// must not refuse a database that is intact.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

#include "commands/command_run.h"
#include "rebuild/swap_recovery.h"
#include "support/database_builder.h"
#include "support/power_cut.h"

namespace vorkel::testing {
namespace {

// Whether VORKEL.DCT is held to the generation of the database files too: --apply
// replaces it within the swap, so a cut between the last file set's rename and the
// dictionary's must not leave the new database with the dictionary of before.
constexpr bool kDictionaryInCommit = true;
// The same for the undo record VORKEL.UND, which every swap replaces: it must always
// name the generation the database files are of.
constexpr bool kUndoRecordInCommit = true;

const std::string kDirectory = "/db/";
// The states given to the recovery at most at one cut point; where the model allows
// more, a sample of this many.
constexpr std::size_t kStatesPerCut = 300;
// The failing states shown of each kind.
constexpr std::size_t kExamples = 3;

const char* const kDatabaseFiles[] = {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"};

// The files held to one generation, by name (a missing file is absent).
DiskFiles Generation(const DiskFiles& files) {
  DiskFiles generation;
  std::vector<std::string> names(std::begin(kDatabaseFiles), std::end(kDatabaseFiles));
  if (kDictionaryInCommit) names.push_back("VORKEL.DCT");
  if (kUndoRecordInCommit) names.push_back("VORKEL.UND");
  for (const std::string& name : names)
    if (const auto it = files.find(kDirectory + name); it != files.end()) generation[name] = it->second;
  return generation;
}

// Names each file's content by where it comes from, for the messages: "old NAME2.DAT"
// is the NAME2.DAT of before the run, "new" the one after it.
class Labels {
 public:
  Labels(const DiskFiles& before, const DiskFiles& after) {
    for (const auto& [files, which] : {std::pair{&before, "old "}, std::pair{&after, "new "}})
      for (const auto& [path, content] : *files)
        if (path.compare(0, kDirectory.size(), kDirectory) == 0)
          labels_.emplace(content, which + path.substr(kDirectory.size()));
  }
  std::string Of(const DiskFiles& files) const {
    std::string text;
    for (const auto& [path, content] : files) {
      if (path.compare(0, kDirectory.size(), kDirectory) != 0) continue;
      const auto label = labels_.find(content);
      text += (text.empty() ? "" : ", ") + path.substr(kDirectory.size()) + " = " +
              (label != labels_.end() ? label->second : std::to_string(content.size()) + " other bytes");
    }
    return text;
  }

 private:
  std::map<std::string, std::string> labels_;
};

const char* OutcomeName(RecoveryOutcome outcome) {
  switch (outcome) {
    case RecoveryOutcome::kNothingToDo:
      return "nothing to do";
    case RecoveryOutcome::kCompleted:
      return "completed";
    case RecoveryOutcome::kRolledBack:
      return "rolled back";
    case RecoveryOutcome::kFailed:
      return "refused";
    case RecoveryOutcome::kJournalSetAside:
      return "journal set aside";
  }
  return "?";
}

struct Tally {
  std::size_t cutPoints = 0;
  std::size_t states = 0;    // summed over the cut points
  std::size_t distinct = 0;  // of those, different from every one before (each recovered once)
  std::size_t sampledCuts = 0;
  std::uint64_t mostCombinations = 0;  // the most the model allows at one cut point
  std::size_t mixed = 0;    // recovered to a database of neither generation
  std::size_t refused = 0;  // refused by the recovery, the database of one generation
  std::vector<std::string> mixedExamples, refusedExamples;

  void Add(const Tally& other) {
    cutPoints += other.cutPoints, states += other.states, distinct += other.distinct;
    sampledCuts += other.sampledCuts, mixed += other.mixed, refused += other.refused;
    mostCombinations = std::max(mostCombinations, other.mostCombinations);
    for (const auto& [to, from] : {std::pair{&mixedExamples, &other.mixedExamples},
                                   std::pair{&refusedExamples, &other.refusedExamples}})
      for (const std::string& example : *from)
        if (to->size() < kExamples) to->push_back(example);
  }
  std::string Summary(const char* what) const {
    return std::string(what) + ": " + std::to_string(cutPoints) + " cut points, " + std::to_string(states) +
           " states (" + std::to_string(distinct) + " distinct), " + std::to_string(sampledCuts) +
           " cut points sampled (at most " + std::to_string(mostCombinations) + " combinations at one), " +
           std::to_string(mixed) + " mixed, " + std::to_string(refused) + " refused";
  }
};

// A state on which the recovery found a swap to finish or undo, and how it ended.
using Recovered = std::function<void(const DiskFiles& state, RecoveryOutcome outcome)>;

// Every state of every cut point of the recorded run given to the recovery; the
// database must then be that of `before` or of `after`.
Tally CutEverywhere(const DurabilityRecord& record, const DiskFiles& before, const DiskFiles& after,
                    const Recovered& recovered = {}) {
  const DiskFiles oldGeneration = Generation(before), newGeneration = Generation(after);
  const Labels labels(before, after);
  Tally tally;
  std::set<DiskFiles> seen;
  for (std::size_t k = 0; k <= record.operations.size(); ++k) {
    const PowerCut cut = StatesAfterPowerCut(record, k, kStatesPerCut);
    ++tally.cutPoints;
    tally.states += cut.states.size();
    tally.sampledCuts += cut.sampled;
    tally.mostCombinations = std::max(tally.mostCombinations, cut.combinations);
    for (const DiskFiles& state : cut.states) {
      if (!seen.insert(state).second) continue;
      ++tally.distinct;
      const std::unique_ptr<MemoryFileSystem> fs = Materialise(record, state);
      const RecoveryResult result = RecoverInterruptedSwap(*fs, kDirectory);
      const DiskFiles& recoveredFiles = fs->Files();
      const DiskFiles generation = Generation(recoveredFiles);
      const bool oneGeneration = generation == oldGeneration || generation == newGeneration;
      if (recovered && result.outcome != RecoveryOutcome::kNothingToDo) recovered(state, result.outcome);
      if (oneGeneration && result.outcome != RecoveryOutcome::kFailed) continue;
      ++(oneGeneration ? tally.refused : tally.mixed);
      std::vector<std::string>& examples = oneGeneration ? tally.refusedExamples : tally.mixedExamples;
      if (examples.size() >= kExamples) continue;
      std::string example = "cut after operation " + std::to_string(k) +
                            (k > 0 ? " (" + Describe(record.operations[k - 1]) + ")" : "") + ":\n  on disk " +
                            labels.Of(state) + "\n  recovery " + OutcomeName(result.outcome) + ":";
      for (const std::string& line : result.lines) example += "\n    " + line;
      example += "\n  after it " + labels.Of(recoveredFiles);
      examples.push_back(example);
    }
  }
  return tally;
}

void Expect(const Tally& tally, const char* what) {
  std::printf("power cuts in %s\n", tally.Summary(what).c_str());
  const auto text = [](const std::vector<std::string>& examples) {
    std::string joined;
    for (const std::string& example : examples) joined += example + "\n";
    return joined;
  };
  EXPECT_EQ(tally.mixed, 0u) << tally.Summary(what) << "\n" << text(tally.mixedExamples);
  EXPECT_EQ(tally.refused, 0u) << tally.Summary(what) << "\n" << text(tally.refusedExamples);
}

// A tiny database with a sound name tree: NAME -> Jones, smyth; smyth -> SMITH, UNUSED.
std::unique_ptr<MemoryFileSystem> Database() {
  auto fs = std::make_unique<MemoryFileSystem>();
  DatabaseBuilder builder;
  builder.individuals = {PersonWith({2, 3, 4}), PersonWith({2}, 'D')};
  builder.marriages = {CoupleWith({4, 2})};
  fs->Put(kDirectory + "NAME2.DAT", NameHeader(5) + Entry(4, "NAME", 3) + Entry(0, "SMITH", 0) +
                                        Entry(2, "smyth", 5) + Entry(0, "Jones", 0) + Entry(0, "UNUSED", 0));
  fs->Put(kDirectory + "INDIV2.DAT", builder.IndividualFile());
  fs->Put(kDirectory + "MARR2.DAT", builder.MarriageFile());
  return fs;
}

// Each generation differs from the one before in every file, so that a database of two
// generations shows. By --list: 1 Jones, 2 Name, 3 Smith (SMITH), 4 smyth, 5 Unused;
// the earlier rebuild deletes Smith, renumbering the words after it.
const char* const kFirstEdits = "delete 3 \"Smith\"\n";
// Before and after that, 1 is Jones and 3 a word that is used: a merge, which
// renumbers, and a change of letter case alone, which goes to VORKEL.DCT (by number, as
// word 3 is another word after the earlier rebuild).
const char* const kSecondEdits = "merge 3 1\nrespell 1 JONES\n";

// The database files under one extension, by the names of the .DAT files.
DiskFiles Under(const DiskFiles& files, const std::string& extension) {
  DiskFiles found;
  for (const std::string dat : kDatabaseFiles)
    if (const auto it = files.find(kDirectory + dat.substr(0, dat.size() - 3) + extension); it != files.end())
      found[dat] = it->second;
  return found;
}

// Whether each database file differs in all of the generations, so that any mixture of
// them shows.
bool EachFileDiffers(const std::vector<DiskFiles>& generations) {
  for (const std::string dat : kDatabaseFiles) {
    std::set<std::string> versions;
    for (const DiskFiles& generation : generations)
      if (generation.count(dat) != 0) versions.insert(generation.at(dat));
    if (versions.size() != generations.size()) return false;
  }
  return true;
}

// Runs a command, recording it; answers the files before and after.
std::pair<DiskFiles, DiskFiles> Recorded(MemoryFileSystem& fs, std::vector<std::string> arguments) {
  const DiskFiles before = fs.Files();
  fs.RecordDurability();
  const CommandResult result = RunProgram(std::move(arguments), &fs);
  EXPECT_EQ(result.status, 0) << result.err;
  return {before, fs.Files()};
}

TEST(PowerLoss, ARebuildWithEditsCutAnywhereRecoversToOneGeneration) {
  for (const bool earlierRebuild : {false, true}) {
    SCOPED_TRACE(earlierRebuild ? "over the .OLD files of an earlier rebuild" : "a first rebuild");
    const std::unique_ptr<MemoryFileSystem> fs = Database();
    fs->Put("/edits/first.txt", kFirstEdits);
    fs->Put("/edits/second.txt", kSecondEdits);
    if (earlierRebuild) {
      ASSERT_EQ(RunProgram({"--apply", "/edits/first.txt", "/db"}, fs.get()).status, 0);
    }
    const auto [before, after] = Recorded(*fs, {"--apply", "/edits/second.txt", "--by-number", "/db"});
    ASSERT_EQ(after.at(kDirectory + "VORKEL.DCT"), "JONES\r\n");
    std::vector<DiskFiles> generations{Under(before, "DAT"), Under(after, "DAT")};
    if (earlierRebuild) generations.push_back(Under(before, "OLD"));  // the generation before the old one
    ASSERT_TRUE(EachFileDiffers(generations));
    // The states of a cut between the swap and the dictionary: the three new .DAT files
    // on disk beside the VORKEL.DCT of before. The next start completes the swap.
    std::size_t betweenSwapAndDictionary = 0;
    const auto dictionary = [](const DiskFiles& files) {
      const auto it = files.find(kDirectory + "VORKEL.DCT");
      return it == files.end() ? std::string("(none)") : it->second;
    };
    const auto between = [&](const DiskFiles& state, RecoveryOutcome outcome) {
      if (Under(state, "DAT") != Under(after, "DAT") || dictionary(state) == dictionary(after)) return;
      ++betweenSwapAndDictionary;
      EXPECT_EQ(outcome, RecoveryOutcome::kCompleted);
    };
    const Tally tally = CutEverywhere(fs->Durability(), before, after, between);
    const char* const what = earlierRebuild ? "--apply over .OLD files" : "a first --apply";
    std::printf("power cuts in %s: %zu states with the new database files and the dictionary of before\n", what,
                betweenSwapAndDictionary);
    EXPECT_GT(betweenSwapAndDictionary, 0u);
    Expect(tally, what);
  }
}

// The undo of a rebuild that added VORKEL.DCT deletes it within its swap, and the undo
// after it (the redo) puts it back through VORKEL.DCN.
TEST(PowerLoss, AnUndoCutAnywhereRecoversToOneGeneration) {
  const std::unique_ptr<MemoryFileSystem> fs = Database();
  fs->Put("/edits/first.txt", kFirstEdits);
  fs->Put("/edits/second.txt", kSecondEdits);
  ASSERT_EQ(RunProgram({"--apply", "/edits/first.txt", "/db"}, fs.get()).status, 0);
  ASSERT_EQ(RunProgram({"--apply", "/edits/second.txt", "--by-number", "/db"}, fs.get()).status, 0);
  for (const char* what : {"--undo", "--undo again"}) {
    const auto [before, after] = Recorded(*fs, {"--undo", "/db"});
    ASSERT_TRUE(EachFileDiffers({Under(before, "DAT"), Under(after, "DAT")}));
    ASSERT_NE(before.count(kDirectory + "VORKEL.DCT"), after.count(kDirectory + "VORKEL.DCT")) << what;
    Expect(CutEverywhere(fs->Durability(), before, after), what);
  }
}

// Every state a cut of a rebuild leaves where the recovery has a swap to finish or undo:
// that recovery is cut anywhere in turn, and the next one must still end in one of the
// rebuild's two generations.
TEST(PowerLoss, ARecoveryCutAnywhereRecoversToOneGeneration) {
  const std::unique_ptr<MemoryFileSystem> fs = Database();
  fs->Put("/edits/first.txt", kFirstEdits);
  fs->Put("/edits/second.txt", kSecondEdits);
  ASSERT_EQ(RunProgram({"--apply", "/edits/first.txt", "/db"}, fs.get()).status, 0);
  const auto [before, after] = Recorded(*fs, {"--apply", "/edits/second.txt", "--by-number", "/db"});
  ASSERT_TRUE(EachFileDiffers({Under(before, "DAT"), Under(after, "DAT"), Under(before, "OLD")}));
  std::vector<DiskFiles> interrupted;
  CutEverywhere(fs->Durability(), before, after, [&](const DiskFiles& state, RecoveryOutcome outcome) {
    if (outcome != RecoveryOutcome::kFailed) interrupted.push_back(state);
  });
  ASSERT_FALSE(interrupted.empty());

  Tally tally;
  std::set<RecoveryOutcome> outcomes;
  for (const DiskFiles& state : interrupted) {
    const std::unique_ptr<MemoryFileSystem> start = Materialise(fs->Durability(), state);
    start->RecordDurability();
    outcomes.insert(RecoverInterruptedSwap(*start, kDirectory).outcome);
    tally.Add(CutEverywhere(start->Durability(), before, after));
  }
  // Both ways out are cut: a swap finished and a swap undone.
  EXPECT_EQ(outcomes, (std::set<RecoveryOutcome>{RecoveryOutcome::kCompleted, RecoveryOutcome::kRolledBack}));
  Expect(tally, (std::to_string(interrupted.size()) + " recoveries").c_str());
}

}  // namespace
}  // namespace vorkel::testing
