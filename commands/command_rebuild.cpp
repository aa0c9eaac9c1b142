#include "commands/command_rebuild.h"

#include <new>

#include "commands/rebuild_failure_text.h"
#include "commands/swap_failure_text.h"
#include "rebuild/database_rebuild.h"
#include "rebuild/new_file_ledger.h"
#include "rebuild/renumber.h"
#include "rebuild/swap.h"

namespace vorkel {
namespace {

std::string Interrupted(int signal) {
  return "Interrupted (signal " + std::to_string(signal) + ") before the database files were replaced.";
}

std::string Changed(const RebuildOutcome& outcome) {
  return outcome.changedFile->path + " has changed since it was loaded: " + FileChangeText(outcome.change);
}

}  // namespace

RebuildResult RebuildDatabase(FileSystem& fs, const std::string& directory, LoadedNames& loaded,
                              const std::vector<ChangeRecord>& positions, ProgressLine& progress,
                              const std::optional<std::string>& dictionary) {
  // The change records turned into old numbers, as the change list is prepared.
  const auto prepare = [&](std::vector<ChangeRecord>& changes, std::string&) {
    std::string content;
    for (std::size_t r = 0; r < positions.size(); ++r)
      WriteChangeRecord(content, static_cast<std::int32_t>(r) + 1, positions[r]);
    const auto count = static_cast<std::int32_t>(positions.size());
    PrepareChangeList(loaded.table, content, count);
    changes = ReadChangeRecords(content, count);
    return true;
  };
  NewFileLedger newFiles;
  RebuildOutcome outcome;
  try {
    outcome = RunRebuild(fs, directory, loaded.table, loaded.files, newFiles, prepare, progress, dictionary);
  } catch (const std::bad_alloc&) {
    // Stopped before the swap as any stop is (or, past its journal, left to the journal,
    // which keeps the files): the command's end tells of the failed allocation.
    progress.Finish();
    newFiles.Remove(fs, directory);
    throw;
  }

  // Stopped before the swap: this command's .NEW files go, the lines say so, and they end
  // saying that the database is as it was.
  const auto stopped = [&](CommandRebuildEnd end, std::vector<std::string> lines, int signal = 0) {
    progress.Finish();
    if (!lines.empty() && lines.back() == kDatabaseFilesUnchanged) lines.pop_back();
    for (std::string& line : RemovalLines(newFiles.Remove(fs, directory))) lines.push_back(std::move(line));
    lines.push_back(kDatabaseFilesUnchanged);
    return RebuildResult{end, std::move(lines), signal};
  };
  const auto unchanged = [&](std::vector<std::string> lines) {
    return stopped(CommandRebuildEnd::kUnchanged, std::move(lines));
  };
  switch (outcome.end) {
    case RebuildEnd::kReplaced: return {CommandRebuildEnd::kReplaced, SwapLines(outcome.swap), 0, outcome.words};
    case RebuildEnd::kUnchanged: return unchanged(std::move(outcome.lines));
    case RebuildEnd::kFailed: return unchanged({RebuildFailureLine(outcome.failure)});
    case RebuildEnd::kOrderLost:
      return unchanged(
          {"The names could not be put back in their old order (code " + std::to_string(outcome.code) + ")."});
    case RebuildEnd::kFileChanged:
      // Wherever it was seen, the same words: what changed, what to do, and that the
      // database is as the other program left it.
      return unchanged({Changed(outcome), "Run the command again on the database as it is now."});
    case RebuildEnd::kSwapRefused: return unchanged(SwapLines(outcome.swap));
    case RebuildEnd::kStopped: {
      std::vector<std::string> lines = SwapLines(outcome.swap);
      lines.insert(lines.begin(), Interrupted(outcome.signal));
      return stopped(CommandRebuildEnd::kStopped, std::move(lines), outcome.signal);
    }
    case RebuildEnd::kNoRootWord: {
      // As on the screens, INDIV2.NEW and MARR2.NEW stay for whoever looks into it.
      progress.Finish();
      std::vector<std::string> lines;
      for (const std::string& line : outcome.lines)
        if (!line.empty()) lines.push_back(line);
      lines.push_back(kDatabaseFilesUnchanged);
      return {CommandRebuildEnd::kUnchanged, std::move(lines), 0};
    }
    case RebuildEnd::kMixed: break;
  }
  return {CommandRebuildEnd::kMixed, SwapLines(outcome.swap), 0};
}

}  // namespace vorkel
