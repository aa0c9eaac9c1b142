#include "commands/command_rebuild.h"

#include <optional>

#include "commands/command_steps.h"
#include "database/checksum.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "rebuild/drop_unused.h"
#include "rebuild/kept_sort.h"
#include "rebuild/name_file.h"
#include "rebuild/renumber.h"
#include "rebuild/rewrite_references.h"
#include "rebuild/root_word.h"
#include "rebuild/swap.h"
#include "rebuild/tree_links.h"

namespace vorkel {
namespace {

const char* const kDatabaseUnchanged = "NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed.";

std::string Interrupted(int signal) {
  return "Interrupted (signal " + std::to_string(signal) + ") before the database files were replaced.";
}

class Rebuild {
 public:
  Rebuild(FileSystem& fs, const std::string& directory, LoadedNames& loaded, ProgressLine& progress,
          const std::function<int()>& pendingStop)
      : fs_(fs), directory_(directory), loaded_(loaded), table_(loaded.table), progress_(progress),
        pendingStop_(pendingStop), newFiles_(fs, directory) {}

  RebuildResult Run(const std::vector<ChangeRecord>& positions) {
    // Nothing is written over a database another program changed since it was loaded.
    if (auto lines = ChangedSinceLoaded(false); !lines.empty()) return Unchanged(std::move(lines));

    // The change records turned into old numbers, as the change list is prepared.
    std::string content;
    for (std::size_t r = 0; r < positions.size(); ++r)
      WriteChangeRecord(content, static_cast<std::int32_t>(r) + 1, positions[r]);
    const auto count = static_cast<std::int32_t>(positions.size());
    PrepareChangeList(table_, content, count);
    const std::vector<ChangeRecord> changes = ReadChangeRecords(content, count);

    progress_.Phase("Re-ordering the names");
    if (const std::int16_t code = RestoreOldOrder(table_); code != 0)
      return Unchanged({"The names could not be put back in their old order (code " + std::to_string(code) + ")."});

    progress_.Phase("Establishing the new order of names");
    std::string error;
    if (!NameNumbersFit(AssignNewNumbers(table_, changes), error)) return Unchanged({error});

    progress_.Phase("Establishing the new INDIV2.DAT");
    if (auto stop = Rewrite(kIndividualStem, loaded_.files.individuals, &RewriteIndividuals, loaded_.files.individualsCount))
      return *stop;
    progress_.Phase("Establishing the new MARR2.DAT");
    if (auto stop = Rewrite(kMarriageStem, loaded_.files.marriages, &RewriteMarriages, loaded_.files.marriagesCount)) return *stop;

    progress_.Phase("Clearing names no longer required");
    std::int32_t kept = DropUnusedNames(table_, table_.Total());
    if (auto stop = BuildNameTree(kept)) return *stop;

    progress_.Phase("Writing the new NAME2.DAT file");
    const auto writeNames = [&](const std::string&, std::string& failure) {
      return WriteNameFile(fs_, progress_, directory_, table_, kept, failure);
    };
    if (!newFiles_.Write(kNameStem, writeNames, error))
      return Unchanged({error});
    progress_.Finish();
    return Commit();
  }

 private:
  using RewriteFunction = bool (*)(FileSystem&, RebuildProgress&, const std::string&, const NameTable&, std::int32_t,
                                   std::string&, ContentChecksum*);

  RebuildResult Unchanged(std::vector<std::string> lines) {
    progress_.Finish();
    newFiles_.Remove();
    lines.push_back(kDatabaseUnchanged);
    return {RebuildEnd::kUnchanged, std::move(lines), 0};
  }

  std::optional<RebuildResult> StopIfAskedFor() {
    const int signal = pendingStop_ ? pendingStop_() : 0;
    if (signal == 0) return std::nullopt;
    progress_.Finish();
    newFiles_.Remove();
    return RebuildResult{RebuildEnd::kStopped, {Interrupted(signal), kDatabaseUnchanged}, signal};
  }

  // The first of the three files that is no longer the file loaded, judged by its
  // stamp and, with `rereadNames`, NAME2.DAT by its counted bytes read again (the
  // rewrite checksummed the other two as it read them; an equal stamp since, change
  // time included, means not written since).
  std::vector<std::string> ChangedSinceLoaded(bool rereadNames) {
    for (const LoadedFile* file : {&loaded_.files.names, &loaded_.files.individuals, &loaded_.files.marriages}) {
      std::string how = StampChange(fs_, *file);
      if (how.empty() && rereadNames && file == &loaded_.files.names) how = ContentChange(fs_, *file);
      if (!how.empty())
        return {file->path + " has changed since it was loaded: " + how,
                "Run the command again on the database as it is now."};
    }
    return {};
  }

  std::optional<RebuildResult> Rewrite(const char* stem, const LoadedFile& loaded, RewriteFunction rewrite,
                                       std::int32_t count) {
    std::string error;
    ContentChecksum read;
    const auto write = [&](const std::string&, std::string& failure) {
      return rewrite(fs_, progress_, directory_, table_, count, failure, &read);
    };
    if (!newFiles_.Write(stem, write, error))
      return Unchanged({error});
    if (const std::string how = ChecksumChange(loaded, read.Value()); !how.empty())
      return Unchanged({loaded.path + " has changed since it was loaded: " + how});
    return StopIfAskedFor();
  }

  std::optional<RebuildResult> BuildNameTree(std::int32_t& kept) {
    for (;;) {
      progress_.Phase("Alphabetizing the names");
      SortKeptNames(table_, kept, progress_);
      progress_.Phase("Developing new left and right links");
      const RootPlacement placement = PlaceRootWord(table_, table_.Total(), kept);
      switch (placement.outcome) {
        case RootOutcome::kAddedRepeatSort:
          continue;
        case RootOutcome::kNoFreeElement: {
          // As on the screens, INDIV2.NEW and MARR2.NEW stay for whoever looks into it.
          progress_.Finish();
          std::vector<std::string> lines;
          for (const std::string& line : RootSearchLines(placement))
            if (!line.empty()) lines.push_back(line);
          lines.push_back(kDatabaseUnchanged);
          return RebuildResult{RebuildEnd::kUnchanged, std::move(lines), 0};
        }
        case RootOutcome::kFound:
          LinkTree(table_, placement.rootIndex, kept);
          return std::nullopt;
      }
    }
  }

  RebuildResult Commit() {
    SwapGate gate;
    gate.refusal = [&] { return ChangedSinceLoaded(true); };
    gate.pendingStop = [&] { return pendingStop_ ? pendingStop_() : 0; };
    SwapResult swap = SwapDatabaseFiles(fs_, directory_, gate);
    switch (swap.outcome) {
      case SwapOutcome::kReplaced:
      case SwapOutcome::kReplacedWithLeftovers:
        return {RebuildEnd::kReplaced, std::move(swap.lines), 0};
      case SwapOutcome::kUnchanged:
        newFiles_.Remove();
        return {RebuildEnd::kUnchanged, std::move(swap.lines), 0};
      case SwapOutcome::kStopped:
        newFiles_.Remove();
        swap.lines.insert(swap.lines.begin(), Interrupted(swap.signal));
        swap.lines.push_back(kDatabaseUnchanged);
        return {RebuildEnd::kStopped, std::move(swap.lines), swap.signal};
      case SwapOutcome::kMixed:
        break;
    }
    return {RebuildEnd::kMixed, std::move(swap.lines), 0};
  }

  FileSystem& fs_;
  const std::string& directory_;
  LoadedNames& loaded_;
  NameTable& table_;
  ProgressLine& progress_;
  const std::function<int()>& pendingStop_;
  NewFiles newFiles_;
};

}  // namespace

RebuildResult RebuildDatabase(FileSystem& fs, const std::string& directory, LoadedNames& loaded,
                              const std::vector<ChangeRecord>& changes, ProgressLine& progress,
                              const std::function<int()>& pendingStop) {
  return Rebuild(fs, directory, loaded, progress, pendingStop).Run(changes);
}

}  // namespace vorkel
