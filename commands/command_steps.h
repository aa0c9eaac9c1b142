#pragma once
// Pieces every command uses: its messages, the database directory and its files.

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.h"
#include "commands/database_check.h"
#include "database/checksum.h"
#include "platform/file_system.h"
#include "rebuild/new_file_ledger.h"

namespace vorkel {

// One line on standard error, after "vorkel: ".
void SayError(CommandStreams& streams, std::string_view line);
// Lines on standard error, each after "vorkel: ".
void SayErrors(CommandStreams& streams, const std::vector<std::string>& lines);

// The directory as given, ending in "/".
std::string DirectoryPath(const std::string& given);

// Finds, as they stand in the directory, the three files of one generation: ".DAT" for
// the database, ".OLD" for the previous one. Answers false, with `error`, when one is
// missing.
bool FindGeneration(FileSystem& fs, const std::string& directory, std::string_view extension,
                    GenerationNames& found, std::string& error);

// Lines on standard error saying why a command refused, then that nothing has been
// changed; answers the fatal exit status.
int RefuseUnchanged(CommandStreams& streams, const std::vector<std::string>& lines);

// The .NEW files a command writes for a swap: noted as they are written, so that a
// command that stops before the swap deletes them, and only them. A .NEW file of an
// earlier run that this command never opened is left as it is.
class NewFiles {
 public:
  using Writer = std::function<bool(const std::string& path, std::string& error)>;

  NewFiles(FileSystem& fs, std::string directory) : fs_(fs), directory_(std::move(directory)) {}
  // Writes the .NEW file of `stem` ("NAME2") through `write`, which is given its path.
  bool Write(const char* stem, const Writer& write, std::string& error);
  // Copies the file at `from` to the .NEW file of `stem` in blocks, flushed to disk;
  // `copied` is fed every byte written.
  bool Copy(const char* stem, const std::string& from, ContentChecksum& copied, std::string& error);
  // The path the .NEW file of `stem` has or will have.
  std::string PathOf(const char* stem);
  // Deletes this command's .NEW files. While a swap journal is in the directory they
  // are kept: the next start needs them to finish or undo that swap.
  void Remove() { ledger_.Remove(fs_, directory_); }
  // Runs `step` (the swap of the files written, say); a failed allocation in it deletes
  // this command's .NEW files as a stop would before it goes on to the command's end.
  // Write does the same for itself.
  template <typename Step>
  auto RemovedOnLackOfMemory(const Step& step) -> decltype(step()) {
    try {
      return step();
    } catch (const std::bad_alloc&) {
      Remove();
      throw;
    }
  }

 private:
  FileSystem& fs_;
  std::string directory_;
  NewFileLedger ledger_;
};

}  // namespace vorkel
