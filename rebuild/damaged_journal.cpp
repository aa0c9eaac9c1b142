/*
 * Decides from a survey of the database files what becomes of a swap journal that cannot be used.
 * RecoverBesideDamagedJournal takes that survey once; unless the verdict is a whole generation,
 * Refuse turns it into a failed result with advice and no file is renamed. For a whole generation
 * the journal is renamed aside and the directory is flushed afterwards. The helpers before it only
 * build text from the survey and touch no file.
 */
#include "rebuild/damaged_journal.h"

#include <vector>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "rebuild/directory_survey.h"
#include "rebuild/swap_steps.h"

namespace vorkel {
namespace {

// A name of a file set in the case of its .DAT file as it stands.
std::string InCaseOf(const std::string& dat, const std::string& canonical) {
  // A name without capitals equals its own lower-case form: name2.dat turns NAME2.NEW into
  // name2.new, while NAME2.DAT or Name2.dat leaves it as it is.
  return dat == LowerAscii(dat) ? LowerAscii(canonical) : canonical;
}

// What the files tell when they are a whole generation.
std::vector<std::string> WholeLines(const DirectorySurvey& survey) {
  std::size_t fresh = 0;
  for (const FileSetSurvey& fileSet : survey.fileSets) fresh += fileSet.fresh.empty() ? 0 : 1;
  // This line ends in a comma, so exactly one of the three continuations below has to follow it.
  std::vector<std::string> lines{"NAME2.DAT, INDIV2.DAT and MARR2.DAT are whole: each header matches its file,"};
  if (fresh == 0)
    lines.push_back("and no .NEW file is waiting to replace one.");
  else if (fresh == survey.fileSets.size())
    lines.push_back("and their .NEW files are all still beside them: none had been replaced.");
  else
    lines.push_back("and no .NEW file there is one that a replacement would still need.");
  // A stash is named only for a set whose .OLD file is absent, and of several stashes only the
  // last in the list.
  for (const FileSetSurvey& fileSet : survey.fileSets)
    if (fileSet.old.empty() && !fileSet.stashes.empty())
      lines.push_back("(" + fileSet.stashes.back() + " may be the " +
                      InCaseOf(fileSet.dat, std::string(fileSet.stem) + kOldExtension) +
                      " of before, kept aside by the replacement.)");
  return lines;
}

// What the user can do when a swap may have stopped after the first `replaced`
// file sets: the .NEW files are not needed if none did, and its steps are undone by hand
// if one did.
std::vector<std::string> HalfSwapLines(const DirectorySurvey& survey) {
  // The sets before index k count as replaced and lack their .NEW file; those from k on still have
  // theirs. With k = 1 of three sets, `missing` gets one name and `present` two, so the text says
  // "is missing" and "are there".
  const std::size_t k = survey.replacedFileSets;
  std::vector<std::string> missing, present, replaced;
  for (std::size_t f = 0; f < survey.fileSets.size(); ++f) {
    const FileSetSurvey& fileSet = survey.fileSets[f];
    if (f < k) {
      missing.push_back(InCaseOf(fileSet.dat, std::string(fileSet.stem) + kNewExtension));
      replaced.push_back(fileSet.dat);
    } else {
      present.push_back(fileSet.fresh);
    }
  }
  std::vector<std::string> lines{
      JoinNames(missing) + (k == 1 ? " is" : " are") + " missing but " + JoinNames(present) +
          (present.size() == 1 ? " is" : " are") + " there, as when a",
      "replacement is stopped halfway: " + JoinNames(replaced) + " may be " + (k == 1 ? "a new file." : "new files."),
      "VORKEL has changed nothing. If no run of VORKEL was stopped while it replaced",
      "these files, the .NEW files are not needed: delete them. If one was, undo its",
      "steps by renaming, in this order:"};
  // Runs from k - 1 down to 0, so the set replaced last is undone first. Testing before the
  // decrement keeps the unsigned index from wrapping, and k = 0 gives no lines.
  for (std::size_t f = k; f-- > 0;) {
    const FileSetSurvey& fileSet = survey.fileSets[f];
    const std::string fresh = InCaseOf(fileSet.dat, std::string(fileSet.stem) + kNewExtension);
    // The order within the line matters as well: moving .DAT to .NEW frees the name that .OLD
    // takes, and that move frees the .OLD name for the stash.
    std::string line = "  " + fileSet.dat + " to " + fresh + ", " + fileSet.old + " to " + fileSet.dat;
    if (!fileSet.stashes.empty()) line += ", " + fileSet.stashes.back() + " to " + fileSet.old;
    lines.push_back(line);
  }
  lines.push_back("Then delete VORKEL.SWP and start VORKEL again.");
  return lines;
}

std::vector<std::string> NotWholeLines() {
  return {"VORKEL has changed nothing. A database file that is missing may be under its",
          ".OLD or .NEW name: put the three files of one generation under their .DAT names,",
          "or restore them from your backup; then delete VORKEL.SWP and start VORKEL again."};
}

// A database file that could not be read may be whole: the advice is to read it again.
std::vector<std::string> UnreadableLines(const DirectorySurvey& survey) {
  std::vector<std::string> lines;
  for (const FileSetSurvey& fileSet : survey.fileSets)
    if (!fileSet.readError.empty()) lines.push_back(fileSet.dat + " cannot be read: " + fileSet.readError + ".");
  lines.push_back("VORKEL has changed nothing. Once the files can be read, start VORKEL again.");
  return lines;
}

// Puts together an opening chosen by the verdict, the survey's description indented by two spaces,
// the advice, and the closing warning about the database. Verdicts other than the two named here
// get the wording for an incomplete set, so a whole generation must not be passed in.
RecoveryResult Refuse(const DirectorySurvey& survey) {
  std::vector<std::string> lines;
  switch (survey.verdict) {
    case SurveyVerdict::kMaybeHalfSwap:
      lines.push_back("Nor can VORKEL tell from the files whether they are of one generation:");
      break;
    case SurveyVerdict::kUnreadable: lines.push_back("Nor can VORKEL read the database files to judge them:"); break;
    default: lines.push_back("Nor are the database files a whole set:"); break;
  }
  for (const std::string& line : DescribeSurvey(survey)) lines.push_back("  " + line);
  const std::vector<std::string> advice = survey.verdict == SurveyVerdict::kMaybeHalfSwap ? HalfSwapLines(survey)
                                          : survey.verdict == SurveyVerdict::kUnreadable  ? UnreadableLines(survey)
                                                                                          : NotWholeLines();
  for (const std::string& line : advice) lines.push_back(line);
  lines.push_back(kDoNotUseDatabase);
  return {RecoveryOutcome::kFailed, std::move(lines)};
}

}  // namespace

RecoveryResult RecoverBesideDamagedJournal(FileSystem& fs, const std::string& databaseDirectory,
                                           const std::string& journalName, JournalProblem problem,
                                           const std::string& reason) {
  const std::string& dir = databaseDirectory;
  // Each return goes through here, so success and failure alike carry the journal's name and what
  // was wrong with it. `stillThere` is false only after the rename has succeeded.
  const auto named = [&](RecoveryResult result, bool stillThere) {
    result.journalProblem = problem;
    result.journalReason = reason;
    result.journalName = journalName;
    result.journalStillThere = stillThere;
    return result;
  };
  const DirectorySurvey survey = SurveyFileSets(fs, dir);
  if (survey.verdict != SurveyVerdict::kWhole) return named(Refuse(survey), true);

  // Renaming acts on the directory entry: a link is moved as a link, and the file it
  // names is neither read nor written. An earlier set-aside journal is replaced.
  const std::string target = CompanionPath(fs, dir, kSetAsideJournalFile);
  // The bare name, for the messages. Cutting by length relies on the path beginning with `dir`,
  // and `dir` has to end in its separator, since names are appended to it directly.
  const std::string setAside = target.substr(dir.size());
  std::string why;
  if (!fs.RenameFile(dir + journalName, target, why)) {
    // The files are still a whole generation here, so the lines say so although the outcome is a
    // failure; `failedStep` tells this case from a refusal over the files themselves.
    RecoveryResult result(RecoveryOutcome::kFailed, WholeLines(survey));
    result.failedStep = RecoveryStep::kJournalNotSetAside;
    result.failure = SwapFailure(SwapFailureKind::kRenameFailed, journalName, setAside, why);
    return named(std::move(result), true);
  }
  std::vector<std::string> lines = WholeLines(survey);
  lines.push_back("The database is intact. VORKEL has set the journal aside as " + setAside + " and");
  lines.push_back("changed nothing else.");
  RecoveryResult result(RecoveryOutcome::kJournalSetAside, std::move(lines));
  // The rename has already been done, so a failed flush does not change the outcome: it is added
  // as a note that the new directory entry may not have reached the disk yet.
  if (!FlushDirectory(fs, dir, why)) result.notes.emplace_back(SwapFailureKind::kSetAsideUnflushed, journalName, "", why);
  return named(std::move(result), false);
}

}  // namespace vorkel
