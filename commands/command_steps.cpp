/*
 * Gives the commands their shared steps: messages on the error stream, finding the three files of
 * a generation, and writing .NEW files. Failures travel as a false result with a text in `error`,
 * which the caller prints or hands to RefuseUnchanged. NewFiles sends its writing through a
 * ledger, so that Remove knows which files this command made; Copy is one more writer passed to
 * Write and gets the same bookkeeping.
 */
#include "commands/command_steps.h"

#include <span>

#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/record_blocks.h"
#include "platform/program_exit.h"

namespace vorkel {

void SayError(CommandStreams& streams, std::string_view line) { streams.err << "vorkel: " << line << '\n'; }

void SayErrors(CommandStreams& streams, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) SayError(streams, line);
}

std::string DirectoryPath(const std::string& given) {
  // An empty argument means the current directory; merely adding "/" to it would name the root.
  if (given.empty()) return "./";
  return given.back() == '/' ? given : given + "/";
}

bool FindGeneration(FileSystem& fs, const std::string& directory, std::string_view extension,
                    GenerationNames& found, std::string& error) {
  // Each stem is paired with the field its name goes to. The search stops at the first file
  // missing, in this order, so after a false answer the later fields are as the caller left them.
  for (auto [stem, name] : {std::pair{kNameStem, &found.names}, std::pair{kIndividualStem, &found.individuals},
                            std::pair{kMarriageStem, &found.marriages}}) {
    const std::string canonical = stem + std::string(extension);
    *name = FindFileIgnoringCase(fs, directory, canonical);
    if (name->empty()) {
      // A directory that bears the standard name gets its own message, since "has no file" would
      // puzzle a user who can see the name in a listing.
      error = fs.IsDirectory(directory + canonical) ? canonical + " in " + directory + " is a directory, not a file"
                                                    : directory + " has no file " + canonical;
      return false;
    }
  }
  return true;
}

int RefuseUnchanged(CommandStreams& streams, const std::vector<std::string>& lines) {
  SayErrors(streams, lines);
  // Comes last, after the reasons, and is a promise: call this only while nothing has been written
  // to the database.
  SayError(streams, "nothing has been changed");
  return kExitFatal;
}

std::string NewFiles::PathOf(const char* stem) {
  return CompanionPath(fs_, directory_, std::string(stem) + kNewExtension);
}

bool NewFiles::Write(const char* stem, const Writer& write, std::string& error) {
  const std::string path = PathOf(stem);
  // The writer runs inside the ledger's Write, and both run inside the guard, so a failed
  // allocation in either deletes this command's .NEW files before it goes on to the caller.
  return RemovedOnLackOfMemory([&] { return ledger_.Write(fs_, path, [&] { return write(path, error); }); });
}

bool NewFiles::Copy(const char* stem, const std::string& from, ContentChecksum& copied, std::string& error) {
  // `failure` is the caller's `error`, handed through by Write. `reason` holds the bare cause, to
  // which the path and the direction, read or write, are added.
  return Write(stem, [&](const std::string& path, std::string& failure) {
    std::string reason;
    RecordBlockReader reader;
    // The source is opened before the output is created, so an unreadable source does not lead to
    // an empty .NEW file being made here.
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
      // Fed only after the block was written, so the checksum follows the output. After a false
      // answer it covers just part of the file and must not be used.
      copied.Feed(bytes);
    }
    // The copy counts as made only when Finish succeeds: an error may show up first when the file
    // is completed, after each Write has gone well.
    if (output->Finish(reason)) return true;
    failure = "cannot write " + path + ": " + reason;
    return false;
  }, error);
}

}  // namespace vorkel
