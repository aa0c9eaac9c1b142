#include "commands/command_steps.h"

#include <span>

#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/record_blocks.h"
#include "platform/program_exit.h"
#include "rebuild/swap_recovery.h"

namespace vorkel {
namespace {

// Answers false, with the lines that say why, when another run holds the lock or the
// lock file cannot be created.
bool LockDatabase(FileSystem& fs, const std::string& directory, std::unique_ptr<FileLock>& lock,
                  std::vector<std::string>& refusal) {
  const std::string path = CompanionPath(fs, directory, kLockFile);
  LockResult result = fs.LockFile(path);
  if (result.lock) {
    lock = std::move(result.lock);
    return true;
  }
  if (result.heldElsewhere)
    refusal = {(result.holderPid > 0 ? "the database is in use by VORKEL process " + std::to_string(result.holderPid)
                                     : std::string("the database is in use by another run of VORKEL")) +
               "; only one run at a time can work on it"};
  else if (result.notOwnFile)
    refusal = {"will not use the lock file " + path + ": " + result.error + "; VORKEL never writes through a link",
               "delete " + path + " and try again"};
  else
    refusal = {"cannot create the lock file " + path + ": " + result.error};
  return false;
}

// Tells on standard error whether the swap was finished or undone; false when that
// failed and the database must not be used.
bool RecoverDatabase(FileSystem& fs, const std::string& directory, CommandStreams& streams) {
  const RecoveryResult recovery = RecoverInterruptedSwap(fs, directory);
  SayErrors(streams, recovery.lines);
  return recovery.outcome != RecoveryOutcome::kFailed;
}

}  // namespace

void SayError(CommandStreams& streams, std::string_view line) { streams.err << "vorkel: " << line << '\n'; }

void SayErrors(CommandStreams& streams, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) SayError(streams, line);
}

std::string DirectoryPath(const std::string& given) {
  if (given.empty()) return "./";
  return given.back() == '/' ? given : given + "/";
}

bool FindGeneration(FileSystem& fs, const std::string& directory, std::string_view extension,
                    GenerationNames& found, std::string& error) {
  for (auto [stem, name] : {std::pair{kNameStem, &found.names}, std::pair{kIndividualStem, &found.individuals},
                            std::pair{kMarriageStem, &found.marriages}}) {
    const std::string canonical = stem + std::string(extension);
    *name = FindFileIgnoringCase(fs, directory, canonical);
    if (name->empty()) {
      error = fs.IsDirectory(directory + canonical) ? canonical + " in " + directory + " is a directory, not a file"
                                                    : directory + " has no file " + canonical;
      return false;
    }
  }
  return true;
}

std::string InterruptedSwapJournal(FileSystem& fs, const std::string& directory) {
  return FindFileIgnoringCase(fs, directory, kSwapJournalFile);
}

int NoDirectory(CommandStreams& streams, const std::string& directory) {
  SayError(streams, directory + " is not a directory");
  return kExitUsage;
}

int RefuseUnchanged(CommandStreams& streams, const std::vector<std::string>& lines) {
  SayErrors(streams, lines);
  SayError(streams, "nothing has been changed");
  return kExitFatal;
}

int BeginWritingRun(FileSystem& fs, const std::string& directory, CommandStreams& streams, WritingRun& run) {
  run.pendingStop = streams.pendingStop;
  if (!run.pendingStop) {
    run.signals.emplace();
    run.pendingStop = [] { return StopSignals::Pending(); };
  }
  std::vector<std::string> refusal;
  if (!LockDatabase(fs, directory, run.lock, refusal)) return RefuseUnchanged(streams, refusal);
  if (!RecoverDatabase(fs, directory, streams)) return kExitFatal;
  return 0;
}

std::string NewFiles::PathOf(const char* stem) {
  return CompanionPath(fs_, directory_, std::string(stem) + kNewExtension);
}

bool NewFiles::Write(const char* stem, const Writer& write, std::string& error) {
  const std::string path = PathOf(stem);
  return RemovedOnLackOfMemory([&] { return ledger_.Write(fs_, path, [&] { return write(path, error); }); });
}

bool NewFiles::Copy(const char* stem, const std::string& from, ContentChecksum& copied, std::string& error) {
  return Write(stem, [&](const std::string& path, std::string& failure) {
    std::string reason;
    RecordBlockReader reader;
    if (!reader.Open(fs_, from, 1, -1, reason)) {
      failure = "cannot read " + from + ": " + reason;
      return false;
    }
    const std::unique_ptr<FileWriter> output = fs_.CreateForWriting(path, reason);
    if (!output) {
      failure = "cannot write " + path + ": " + reason;
      return false;
    }
    std::span<char> block;
    for (;;) {
      const RecordBlockReader::Result read = reader.Next(block, reason);
      if (read == RecordBlockReader::Result::kFailed) {
        failure = "cannot read " + from + ": " + reason;
        return false;
      }
      if (read == RecordBlockReader::Result::kEnd) break;
      const std::string_view bytes(block.data(), block.size());
      if (!output->Write(bytes, reason)) {
        failure = "cannot write " + path + ": " + reason;
        return false;
      }
      copied.Feed(bytes);
    }
    if (output->Finish(reason)) return true;
    failure = "cannot write " + path + ": " + reason;
    return false;
  }, error);
}

}  // namespace vorkel
