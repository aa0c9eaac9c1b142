#include "commands/undo_command.h"

#include <array>
#include <new>
#include <optional>

#include "commands/closing_lines.h"
#include "commands/command_steps.h"
#include "commands/directory_opening.h"
#include "commands/database_check.h"
#include "commands/swap_failure_text.h"
#include "commands/undo_record_match.h"
#include "common/text_rules.h"
#include "database/checksum.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "platform/program_exit.h"
#include "rebuild/content_record.h"
#include "rebuild/swap.h"

namespace vorkel {

int RunUndo(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams) {
  WritingRun run;
  if (const int status = BeginWritingRun(fs, directory, streams, run); status != 0) return status;
  const std::function<int()>& pendingStop = run.pendingStop;

  GenerationNames current, previous;
  std::string error;
  if (!FindGeneration(fs, directory, kDatExtension, current, error) ||
      !FindGeneration(fs, directory, kOldExtension, previous, error))
    return RefuseUnchanged(streams, {"cannot undo: " + error});

  std::array<std::string, 3> oldPaths;
  std::array<std::optional<FileStamp>, 3> oldStamps;
  const std::array<const std::string*, 3> oldNames{&previous.names, &previous.individuals, &previous.marriages};
  for (std::size_t f = 0; f < kDatabaseFileStems.size(); ++f) {
    oldPaths[f] = directory + *oldNames[f];
    oldStamps[f] = fs.StampOf(oldPaths[f]);
  }
  // .OLD files the undo record names are given back whatever problems they have: they
  // are what the user had. Others only without problems.
  const RecordedGenerations recorded = MatchUndoRecord(fs, directory, current, previous);
  // The previous generation judged by the rules of --check, its headers first, read in
  // blocks as the load reads; the first few problems are kept for a refusal, the rest
  // counted.
  DatabaseCheck check(fs, directory, previous);
  std::vector<std::string> firstProblems;
  const CheckOutput output{[&](const CheckFinding& problem) {
                             if (firstProblems.size() < kRefusalProblemsShown)
                               firstProblems.push_back(FormatFinding("problem", problem));
                           },
                           {}};
  if (!check.Open(error) || !check.Run(output, error)) return RefuseUnchanged(streams, {"cannot undo: " + error});
  const std::int64_t problems = check.Report().problems;
  if (!recorded.matches && problems > 0)
    return RefuseUnchanged(streams, ProblemRefusal(problems, firstProblems, recorded));
  std::optional<std::string> dictionaryNow;
  if (!ReadDictionaryNow(fs, directory, dictionaryNow, error))
    return RefuseUnchanged(streams, {"cannot undo: " + error});

  // The previous generation is copied to the .NEW files, which the swap then puts in
  // place of the .DAT files as it does after a rebuild: the .DAT files become the .OLD
  // files, and the .OLD files set aside meanwhile are deleted only once all is done.
  // The copies are made in blocks too; what was copied is kept as its checksum, to tell
  // that each .NEW file reads back as written.
  NewFiles copies(fs, directory);
  std::array<ContentChecksum, 3> copied;
  for (std::size_t f = 0; f < kDatabaseFileStems.size(); ++f) {
    if (copies.Copy(kDatabaseFileStems[f], oldPaths[f], copied[f], error)) continue;
    copies.Remove();
    return RefuseUnchanged(streams, {"cannot undo: " + error});
  }

  SwapGate gate;
  gate.verify = [&](SwapFailure& failure, std::array<ContentRecord, 3>& fresh) {
    for (std::size_t f = 0; f < kDatabaseFileStems.size(); ++f) {
      const std::string path = copies.PathOf(kDatabaseFileStems[f]);
      std::string reason;
      if (!RecordFileContent(fs, path, fresh[f], reason)) {
        failure = SwapFailure(SwapFailureKind::kCopyUnreadable, path, {}, reason);
        return false;
      }
      if (fresh[f].checksum != copied[f].Value()) {
        failure = SwapFailure(SwapFailureKind::kCopyNotAsWritten, path);
        return false;
      }
    }
    return true;
  };
  std::vector<std::string> refusal;
  gate.refusal = [&] {
    for (std::size_t f = 0; f < kDatabaseFileStems.size() && refusal.empty(); ++f)
      if (fs.StampOf(oldPaths[f]) != oldStamps[f])
        refusal = {"The database files could not be exchanged:",
                   oldPaths[f] + " has changed since it was checked.",
                   kDatabaseFilesUnchanged};
    return !refusal.empty();
  };
  gate.pendingStop = pendingStop;
  const bool dictionaryBack = PlanUndoSwap(recorded, dictionaryNow, gate);
  const SwapResult swap = copies.RemovedOnLackOfMemory([&] { return SwapDatabaseFiles(fs, directory, gate); });
  switch (swap.outcome) {
    case SwapOutcome::kReplaced:
    case SwapOutcome::kReplacedWithLeftovers:
      SayErrors(streams, SwapLines(swap));
      try {
        for (const std::string& line : UndoClosingLines(fs, directory, check.Report())) streams.out << line << '\n';
        // With leftovers, the lines above say that the next start finishes the tidying.
        if (dictionaryBack && swap.outcome == SwapOutcome::kReplaced)
          streams.out << BaseName(CompanionPath(fs, directory, kDictionaryFile))
                      << " is as it was when they were the database.\n";
        if (problems > 0)
          streams.out << "vorkel --check sees " << problems << (problems == 1 ? " problem" : " problems")
                      << " in them; vorkel --check " << request.directory << " lists them.\n";
      } catch (const std::bad_alloc&) {
        SayError(streams, "out of memory after the previous files were put back");
        return kExitFatal;
      }
      streams.out.flush();
      return kExitOk;
    case SwapOutcome::kUnchanged:
      copies.Remove();
      SayErrors(streams, swap.refused ? refusal : SwapLines(swap));
      return kExitFatal;
    case SwapOutcome::kStopped:
      copies.Remove();
      SayErrors(streams, SwapLines(swap));
      SayError(streams, "interrupted (signal " + std::to_string(swap.signal) + "); nothing has been changed");
      return 128 + swap.signal;
    case SwapOutcome::kMixed:
      break;
  }
  SayErrors(streams, SwapLines(swap));
  return kExitFatal;
}

}  // namespace vorkel
