/*
 * Turns a database check into a printed report and an exit status. It looks for the journal of an
 * interrupted swap first, since both the failure message and the report mention it, then picks the
 * generation of files, opens them and prints findings while the check runs. A failure at any of
 * these later steps leaves through one shared lambda.
 */
#include "commands/check_command.h"

#include "commands/command_steps.h"
#include "commands/database_check.h"
#include "commands/directory_opening.h"
#include "database/file_names.h"

namespace vorkel {

int RunCheck(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams) {
  const std::string journal = InterruptedSwapJournal(fs, directory);
  // Flushes first, so that findings already printed come out ahead of the error.
  const auto unreadable = [&](const std::string& error) {
    streams.out.flush();
    SayError(streams, error);
    if (!journal.empty())
      SayError(streams, journal + " shows that a replacement of the database files was interrupted; vorkel " +
                            request.directory + " finishes or undoes it");
    return kCheckUnreadable;
  };
  GenerationNames names;
  std::string error;
  if (!FindGeneration(fs, directory, kDatExtension, names, error)) return unreadable(error);
  DatabaseCheck check(fs, directory, names);
  if (!check.Open(error)) return unreadable(error);

  // The report goes out as the check finds it: the files may be far larger than memory.
  std::int64_t problems = 0;
  if (!journal.empty()) {
    streams.out << FormatFinding("problem", {journal, 0,
                                             "a replacement of the database files was interrupted, so they may be "
                                             "of two generations; vorkel, --apply or --undo on the directory "
                                             "finishes or undoes it first"})
                << '\n';
    ++problems;
  }
  const CheckOutput output{
      [&](const CheckFinding& problem) { streams.out << FormatFinding("problem", problem) << '\n'; },
      [&](const CheckFinding& note) { streams.out << FormatFinding("note", note) << '\n'; }};
  // A failure here can follow printed findings; they stand, but no summary follows.
  if (!check.Run(output, error)) return unreadable(error);
  CheckReport report = check.Report();
  // Added before the summary so that it agrees with the exit status: a journal plus two problems
  // from the check gives 3.
  report.problems += problems;
  streams.out << FormatSummary(report, names) << '\n';
  streams.out.flush();
  return report.problems == 0 ? 0 : kCheckProblems;
}

}  // namespace vorkel
