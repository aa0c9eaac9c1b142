/*
 * Checks the database files of a directory and prints the problems, then the notes, then a
 * summary. An interrupted replacement is looked for before the files are read, because it bears on
 * both outcomes: it may explain files that cannot be read, and it casts doubt on files that can.
 */
#include "commands/check_command.h"

#include "commands/command_steps.h"
#include "commands/database_check.h"
#include "database/file_names.h"

namespace vorkel {

int RunCheck(const CommandRequest& request, FileSystem& fs, CommandStreams& streams) {
  const std::string directory = DirectoryPath(request.directory);
  if (!fs.IsDirectory(directory)) {
    SayError(streams, directory + " is not a directory");
    return kCheckUnreadable;
  }
  const std::string journal = InterruptedSwapJournal(fs, directory);
  GenerationNames names;
  DatabaseBytes bytes;
  std::string error;
  if (!FindGeneration(fs, directory, kDatExtension, names, error) ||
      !ReadGeneration(fs, directory, names, bytes, error)) {
    SayError(streams, error);
    if (!journal.empty())
      SayError(streams, journal + " shows that a replacement of the database files was interrupted; vorkel " +
                            request.directory + " finishes or undoes it");
    return kCheckUnreadable;
  }

  CheckReport report = CheckDatabase(bytes);
  // Put first in the list, the journal makes the check fail even when CheckDatabase finds no
  // problem.
  if (!journal.empty())
    report.problems.insert(report.problems.begin(),
                           {journal, 0,
                            "a replacement of the database files was interrupted, so they may be of two "
                            "generations; vorkel, --apply or --undo on the directory finishes or undoes it first"});
  for (const CheckFinding& problem : report.problems) streams.out << FormatFinding("problem", problem) << '\n';
  for (const CheckFinding& note : report.notes) streams.out << FormatFinding("note", note) << '\n';
  streams.out << FormatSummary(report, bytes) << '\n';
  streams.out.flush();
  // Notes do not count: a report with three notes and no problems returns 0.
  return report.problems.empty() ? 0 : kCheckProblems;
}

}  // namespace vorkel
