#include "rebuild/database_rebuild.h"

#include <array>
#include <optional>

#include "database/checksum.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/reference_record.h"
#include "rebuild/drop_unused.h"
#include "rebuild/kept_sort.h"
#include "rebuild/name_file.h"
#include "rebuild/new_file_read_ahead.h"
#include "rebuild/renumber.h"
#include "rebuild/rewrite_references.h"
#include "rebuild/root_placement.h"
#include "rebuild/swap.h"
#include "rebuild/tree_links.h"
#include "rebuild/verify.h"

namespace vorkel {
namespace {

RebuildOutcome Ended(RebuildEnd end, std::vector<std::string> lines = {}) {
  RebuildOutcome outcome;
  outcome.end = end;
  outcome.lines = std::move(lines);
  return outcome;
}

class Rebuild {
 public:
  Rebuild(FileSystem& fs, const std::string& directory, NameTable& table, const LoadedDatabase& loaded,
          NewFileLedger& newFiles, RunProgress& progress)
      : fs_(fs), directory_(directory), table_(table), loaded_(loaded), newFiles_(newFiles), progress_(progress) {}

  RebuildOutcome Run(const PrepareChanges& prepareChanges, const std::optional<std::string>& dictionary) {
    dictionary_ = &dictionary;
    // Nothing is written over a database another program changed while the names were
    // edited: the files are checked before anything is written, and again as they are
    // read and just before the swap.
    if (FindChange(false)) return Changed();
    std::vector<ChangeRecord> changes;
    std::string error;
    if (prepareChanges && !prepareChanges(changes, error)) return Unchanged(error);

    if (auto stop = Phase("Re-ordering the names", false)) return *stop;
    // INDIV2.NEW, by far the largest file written and as long as the file it replaces, is
    // made ready now (room set aside beside the phases before its writing).
    fs_.PrepareNewFile(CompanionPath(fs_, directory_, kIndividualNewFile), loaded_.individuals.checkedBytes);
    if (const std::int16_t code = RestoreOldOrder(table_); code != 0) {
      RebuildOutcome outcome = Ended(RebuildEnd::kOrderLost);
      outcome.code = code;
      return outcome;
    }

    if (auto stop = Phase("Establishing the new order of names", false)) return *stop;
    RebuildFailure failure;
    numbersNeeded_ = AssignNewNumbers(table_, changes);
    if (!NameNumbersFit(numbersNeeded_, failure)) return Failed(std::move(failure));
    // The words that stay are known now: their order is worked out beside the rewrites.
    keptOrder_.Start(table_);

    if (auto stop = Phase("Establishing the new INDIV2.DAT", true)) return *stop;
    if (auto stop = Rewrite(kIndividualNewFile, loaded_.individuals, &RewriteIndividuals, loaded_.individualsCount,
                            kIndividualLayout, readAhead_[0]))
      return *stop;
    if (auto stop = Phase("Establishing the new MARR2.DAT", true)) return *stop;
    if (auto stop = Rewrite(kMarriageNewFile, loaded_.marriages, &RewriteMarriages, loaded_.marriagesCount,
                            kMarriageLayout, readAhead_[1]))
      return *stop;

    if (auto stop = Phase("Clearing names no longer required", false)) return *stop;
    std::int32_t kept = DropUnusedNames(table_, table_.Total());
    if (auto stop = BuildNameTree(kept)) return *stop;

    if (auto stop = Phase("Writing the new NAME2.DAT file", true)) return *stop;
    const auto writeNames = [&] { return WriteNameFile(fs_, progress_, directory_, table_, kept, failure); };
    if (!WriteNew(kNameNewFile, writeNames)) return Failed(std::move(failure));
    RebuildOutcome committed = Commit();
    committed.words = kept;
    return committed;
  }

 private:
  using RewriteFunction = bool (*)(FileSystem&, RunProgress&, const std::string&, const NameTable&, std::int32_t,
                                   RebuildFailure&, ContentChecksum*);

  static RebuildOutcome Unchanged(const std::string& reason) { return Ended(RebuildEnd::kUnchanged, {reason}); }

  static RebuildOutcome Failed(RebuildFailure failure) {
    RebuildOutcome outcome = Ended(RebuildEnd::kFailed);
    outcome.failure = std::move(failure);
    return outcome;
  }

  RebuildOutcome Changed() {
    RebuildOutcome outcome = Ended(RebuildEnd::kFileChanged);
    outcome.changedFile = changedFile_;
    outcome.change = change_;
    return outcome;
  }

  static RebuildOutcome Stopped(int signal) {
    RebuildOutcome outcome = Ended(RebuildEnd::kStopped);
    outcome.signal = signal;
    return outcome;
  }

  // Notes the first of NAME2.DAT, INDIV2.DAT and MARR2.DAT that is not the file loaded,
  // judged by its stamp and, with `rereadNames`, NAME2.DAT also by the checksum of its
  // counted bytes read again. INDIV2.DAT and MARR2.DAT need no reading here once the
  // rewrite has read them: it checksums what it reads against the load, and an equal
  // stamp afterwards (its change time included) means not written since.
  bool FindChange(bool rereadNames) {
    for (const LoadedFile* file : {&loaded_.names, &loaded_.individuals, &loaded_.marriages}) {
      FileChange change = StampChange(fs_, *file);
      if (!change.Changed() && rereadNames && file == &loaded_.names) change = ContentChange(fs_, *file);
      if (change.Changed()) {
        changedFile_ = file;
        change_ = std::move(change);
        return true;
      }
    }
    return false;
  }

  // Announces the next phase, unless a stop was asked for: then the rebuild ends before
  // it, whatever phase the stop came in (the front end deletes the .NEW files written
  // so far). A stop is not left for the front end's next look for input to find.
  std::optional<RebuildOutcome> Phase(const char* title, bool meterFollows) {
    if (const int signal = progress_.PendingStop(); signal != 0) return Stopped(signal);
    progress_.BeginPhase(title, meterFollows);
    return std::nullopt;
  }

  template <typename Write>
  bool WriteNew(const char* canonical, const Write& write) {
    return newFiles_.Write(fs_, CompanionPath(fs_, directory_, canonical), write);
  }

  // Writes INDIV2.NEW or MARR2.NEW, then checks that the rewrite read the bytes loaded,
  // and starts reading the new file back for the commit's check beside the phases that
  // follow (checked against the name numbers the rebuild needs).
  std::optional<RebuildOutcome> Rewrite(const char* newName, const LoadedFile& loaded, RewriteFunction rewrite,
                                        std::int32_t count, const ReferenceRecordLayout& layout,
                                        NewFileReadAhead& readAhead) {
    RebuildFailure failure;
    ContentChecksum read;
    const auto write = [&] { return rewrite(fs_, progress_, directory_, table_, count, failure, &read); };
    if (!WriteNew(newName, write)) return Failed(std::move(failure));
    if (FileChange change = ChecksumChange(loaded, read.Value()); change.Changed()) {
      changedFile_ = &loaded;
      change_ = std::move(change);
      return Changed();
    }
    readAhead.Start(fs_, directory_, newName, layout, numbersNeeded_);
    return std::nullopt;
  }

  // Sorts the kept words, finds (or adds) the root word and links the tree.
  std::optional<RebuildOutcome> BuildNameTree(std::int32_t& kept) {
    for (;;) {
      if (auto stop = Phase("Alphabetizing the names", false)) return *stop;
      if (std::optional<KeptOrder> order = keptOrder_.Take(kept))
        PlaceKeptNames(table_, *order, progress_);
      else
        SortKeptNames(table_, kept, progress_);
      if (auto stop = Phase("Developing new left and right links", false)) return *stop;
      const RootPlacement placement = PlaceRootWord(table_, table_.Total(), kept);
      progress_.RootWordSearched(placement);
      switch (placement.outcome) {
        case RootOutcome::kAddedRepeatSort: continue;
        case RootOutcome::kNoFreeElement: return Ended(RebuildEnd::kNoRootWord, RootSearchLines(placement));
        case RootOutcome::kFound: LinkTree(table_, placement.rootIndex, kept); return std::nullopt;
      }
    }
  }

  // Replaces the database by the new files. The swap reads them back and checks them,
  // then, before its first rename, the database files are checked to be the very files
  // loaded (the stamps of all three, and the bytes of NAME2.DAT, which only the load
  // read), and a stop asked for meanwhile still stops the run. What the database files
  // hold goes into the journal from the load: the checks found them to be those bytes.
  RebuildOutcome Commit() {
    bool refused = false;
    SwapGate gate;
    gate.replaced.emplace();
    for (std::size_t f = 0; f < gate.replaced->size(); ++f) {
      const LoadedFile& file = f == 0 ? loaded_.names : f == 1 ? loaded_.individuals : loaded_.marriages;
      (*gate.replaced)[f] = {file.stamp.size, file.checkedBytes, file.checksum};
    }
    gate.dictionary = *dictionary_;
    gate.recordUndo = true;
    gate.dictionaryBefore = loaded_.dictionary;
    gate.refusal = [&] { return refused = FindChange(true); };
    gate.pendingStop = [&] { return progress_.PendingStop(); };
    // INDIV2.NEW and MARR2.NEW, read back since they were written, are not read again
    // when unchanged since.
    gate.verify = [&](SwapFailure& failure, std::array<ContentRecord, 3>& fresh) {
      return VerifyNewFiles(fs_, directory_, failure, &fresh,
                            [&](std::size_t file, std::int64_t nameCount, ContentRecord& content) {
                              return readAhead_[file - 1].Confirms(fs_, directory_, nameCount, content);
                            });
    };
    const auto ended = [](RebuildOutcome outcome, SwapResult swap) {
      outcome.swap = std::move(swap);
      return outcome;
    };
    SwapResult swap = SwapDatabaseFiles(fs_, directory_, gate);
    switch (swap.outcome) {
      case SwapOutcome::kReplaced: return ended(Ended(RebuildEnd::kReplaced), std::move(swap));
      case SwapOutcome::kReplacedWithLeftovers: {
        RebuildOutcome outcome = Ended(RebuildEnd::kReplaced);
        outcome.leftovers = true;
        return ended(std::move(outcome), std::move(swap));
      }
      case SwapOutcome::kUnchanged:
        if (refused) return Changed();
        return ended(Ended(RebuildEnd::kSwapRefused), std::move(swap));
      case SwapOutcome::kStopped: return ended(Stopped(swap.signal), std::move(swap));
      case SwapOutcome::kMixed: break;
    }
    return ended(Ended(RebuildEnd::kMixed), std::move(swap));
  }

  FileSystem& fs_;
  const std::string& directory_;
  NameTable& table_;
  const LoadedDatabase& loaded_;
  NewFileLedger& newFiles_;
  RunProgress& progress_;
  const LoadedFile* changedFile_ = nullptr;
  FileChange change_;
  const std::optional<std::string>* dictionary_ = nullptr;
  KeptOrderAhead keptOrder_;
  std::int32_t numbersNeeded_ = 0;
  NewFileReadAhead readAhead_[2];  // INDIV2.NEW, MARR2.NEW
};

}  // namespace

RebuildOutcome RunRebuild(FileSystem& fs, const std::string& directory, NameTable& table,
                          const LoadedDatabase& loaded, NewFileLedger& newFiles, const PrepareChanges& prepareChanges,
                          RunProgress& progress, const std::optional<std::string>& dictionary) {
  return Rebuild(fs, directory, table, loaded, newFiles, progress).Run(prepareChanges, dictionary);
}

}  // namespace vorkel
