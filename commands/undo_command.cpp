#include "commands/undo_command.h"

#include <array>
#include <optional>

#include "commands/command_steps.h"
#include "commands/database_check.h"
#include "commands/undo_record_match.h"
#include "common/text_rules.h"
#include "database/checksum.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "platform/program_exit.h"
#include "rebuild/swap.h"

namespace vorkel {
namespace {

// The previous generation as it was read and judged: each .OLD file's path, its stamp
// before the read, and its bytes.
struct PreviousGeneration {
  std::array<std::string, 3> paths;
  std::array<std::optional<FileStamp>, 3> stamps;
  DatabaseBytes bytes;

  const std::string& Bytes(std::size_t f) const {
    return f == 0 ? bytes.names : f == 1 ? bytes.individuals : bytes.marriages;
  }
};

}  // namespace

int RunUndo(const CommandRequest& request, FileSystem& fs, CommandStreams& streams) {
  const std::string directory = DirectoryPath(request.directory);
  if (!fs.IsDirectory(directory)) return RefuseUnchanged(streams, {directory + " is not a directory"});
  if (!HoldsDatabase(fs, directory)) return RefuseUnchanged(streams, {directory + " has no file NAME2.DAT"});

  WritingRun run;
  if (const int status = BeginWritingRun(fs, directory, streams, run); status != 0) return status;
  const std::function<int()>& pendingStop = run.pendingStop;

  GenerationNames current, previous;
  std::string error;
  if (!FindGeneration(fs, directory, kDatExtension, current, error) ||
      !FindGeneration(fs, directory, kOldExtension, previous, error))
    return RefuseUnchanged(streams, {"cannot undo: " + error});

  PreviousGeneration old;
  const std::array<const std::string*, 3> oldNames{&previous.names, &previous.individuals, &previous.marriages};
  for (std::size_t f = 0; f < kFamilyStems.size(); ++f) {
    old.paths[f] = directory + *oldNames[f];
    old.stamps[f] = fs.StampOf(old.paths[f]);
  }
  if (!ReadGeneration(fs, directory, previous, old.bytes, error)) return RefuseUnchanged(streams, {"cannot undo: " + error});
  // .OLD files the undo record names are given back whatever problems they have: they
  // are what the user had. Others only without problems.
  const RecordedGenerations recorded = MatchUndoRecord(fs, directory, current, old.bytes);
  const CheckReport report = CheckDatabase(old.bytes);
  if (!recorded.matches && !report.problems.empty())
    return RefuseUnchanged(streams, ProblemRefusal(report, recorded));
  std::optional<std::string> dictionaryNow;
  if (!ReadDictionaryNow(fs, directory, dictionaryNow, error))
    return RefuseUnchanged(streams, {"cannot undo: " + error});

  // The previous generation is copied to the .NEW files, which the swap then puts in
  // place of the .DAT files as it does after a rebuild: the .DAT files become the .OLD
  // files, and the .OLD files set aside meanwhile are deleted only once all is done.
  NewFiles copies(fs, directory);
  for (std::size_t f = 0; f < kFamilyStems.size(); ++f) {
    if (copies.Write(kFamilyStems[f], old.Bytes(f), error)) continue;
    copies.Remove();
    return RefuseUnchanged(streams, {"cannot undo: " + error});
  }

  SwapGate gate;
  gate.verify = [&](std::string& failure) {
    for (std::size_t f = 0; f < kFamilyStems.size(); ++f) {
      const std::string path = copies.PathOf(kFamilyStems[f]);
      std::string content, reason;
      if (!fs.ReadFile(path, content, reason)) {
        failure = "The file " + path + " cannot be read back: " + reason + ".";
        return false;
      }
      if (content != old.Bytes(f)) {
        failure = "The file " + path + " does not read back as written.";
        return false;
      }
    }
    return true;
  };
  gate.refusal = [&] {
    std::vector<std::string> lines;
    for (std::size_t f = 0; f < kFamilyStems.size() && lines.empty(); ++f)
      if (fs.StampOf(old.paths[f]) != old.stamps[f])
        lines = {"The database files could not be exchanged:",
                 old.paths[f] + " has changed since it was checked.",
                 kDatabaseFilesUnchanged};
    return lines;
  };
  gate.pendingStop = pendingStop;
  const bool dictionaryBack = PlanUndoSwap(recorded, dictionaryNow, gate);
  const SwapResult swap = copies.RemovedOnLackOfMemory([&] { return SwapDatabaseFiles(fs, directory, gate); });
  switch (swap.outcome) {
    case SwapOutcome::kReplaced:
    case SwapOutcome::kReplacedWithLeftovers:
      SayErrors(streams, swap.lines);
      streams.out << current.names << ", " << current.individuals << " and " << current.marriages
                  << " are now the files that were " << previous.names << ", " << previous.individuals << " and "
                  << previous.marriages << ",\nand those are the files they replaced. vorkel --undo again "
                  << "exchanges them back.\n";
      // With leftovers, the lines above say that the next start finishes the tidying.
      if (dictionaryBack && swap.outcome == SwapOutcome::kReplaced)
        streams.out << BaseName(CompanionPath(fs, directory, kDictionaryFile))
                    << " is as it was when they were the database.\n";
      if (!report.problems.empty())
        streams.out << "vorkel --check sees " << report.problems.size()
                    << (report.problems.size() == 1 ? " problem" : " problems") << " in them; vorkel --check "
                    << request.directory << " lists them.\n";
      streams.out.flush();
      return kExitOk;
    case SwapOutcome::kUnchanged:
      copies.Remove();
      SayErrors(streams, swap.lines);
      return kExitFatal;
    case SwapOutcome::kStopped:
      copies.Remove();
      SayErrors(streams, swap.lines);
      SayError(streams, "interrupted (signal " + std::to_string(swap.signal) + "); nothing has been changed");
      return 128 + swap.signal;
    case SwapOutcome::kMixed:
      break;
  }
  SayErrors(streams, swap.lines);
  return kExitFatal;
}

}  // namespace vorkel
