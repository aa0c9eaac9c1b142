/*
 * Pins the exact wording that swap failures, journal problems, file changes and whole swap or
 * recovery reports are turned into. The results are built by hand, field by field, so no file is
 * touched and no swap is run. The first tests check single sentences; the last one checks how
 * SwapLines and RecoveryLines set such sentences between headings, state lines and advice, in
 * order. Its later results copy fields from earlier ones, so those blocks depend on their order. A
 * change of wording in the code under test has to be matched here, to the letter.
 */
#include "commands/swap_failure_text.h"

#include <gtest/gtest.h>

#include "commands/rebuild_failure_text.h"

namespace vorkel {
namespace {

using K = SwapFailureKind;

// Every failure of the swap, its check and the steps a recovery shares with it, in the
// words the screens and the commands' standard error show.
TEST(SwapFailureText, EachFailureInItsSentence) {
  // Built outside the table because its two flags are set after construction. They put the
  // dictionary and the undo record, in that order, ahead of the .OLD files in the sentence; the
  // row of the same kind without flags names the .OLD files alone.
  SwapFailure tidying(K::kUnflushedAfterTidying, {}, {}, "Input/output error");
  tidying.dictionary = tidying.undoRecord = true;
  // A failure takes its kind, a file name, a second name and the system's reason, and a kind uses
  // only what its sentence needs. Names appear as passed: indiv2.new stays in lower case and
  // /db/NAME2.NEW keeps its directory. kNoStashName is the exception in form: it takes the bare
  // stem NAME2, from which the sentence makes NAME2.PRV. The kJournalUnwritable row passes no
  // name, yet its sentence says VORKEL.SWP.
  const struct {
    SwapFailure failure;
    // The reason is passed without a full stop and the sentence adds it, so "File too large" has
    // to come out as "File too large." with one stop.
    const char* line;
  } cases[] = {
      {SwapFailure(K::kFileMissing, "MARR2.NEW"), "The file MARR2.NEW is missing from the database directory."},
      {SwapFailure(K::kNoStashName, "NAME2"),
       "The directory already holds NAME2.PRV and NAME2.PR1 to .PR9; VORKEL needs one of these names free."},
      {SwapFailure(K::kNewFileUnreadable, "indiv2.new", {}, "Input/output error"),
       "The file indiv2.new cannot be read back for its check: Input/output error."},
      {SwapFailure(K::kNewFileUnsound, "NAME2.NEW", {}, "entry 1 is not the word NAME"),
       "The new file NAME2.NEW failed its check: entry 1 is not the word NAME."},
      {SwapFailure(K::kCopyUnreadable, "/db/NAME2.NEW", {}, "Input/output error"),
       "The file /db/NAME2.NEW cannot be read back: Input/output error."},
      {SwapFailure(K::kCopyNotAsWritten, "/db/NAME2.NEW"), "The file /db/NAME2.NEW does not read back as written."},
      {SwapFailure(K::kFileUnflushed, "MARR2.NEW", {}, "No space left on device"),
       "The file MARR2.NEW cannot be flushed to disk: No space left on device."},
      {SwapFailure(K::kUnreadableForJournal, "NAME2.DAT", {}, "Permission denied"),
       "The file NAME2.DAT cannot be read for the journal: Permission denied."},
      {SwapFailure(K::kDictionaryUnwritable, "VORKEL.DCN", {}, "File too large"),
       "The new dictionary VORKEL.DCN cannot be written to disk: File too large."},
      {SwapFailure(K::kDirectoryUnflushed, {}, {}, "Input/output error"),
       "The database directory cannot be flushed to disk: Input/output error."},
      {SwapFailure(K::kJournalUnwritable, {}, {}, "File too large"),
       "The swap journal VORKEL.SWP cannot be written to disk: File too large."},
      {SwapFailure(K::kJournalUndeletable, {}, {}, "Permission denied"), "VORKEL.SWP cannot be deleted: Permission denied."},
      {SwapFailure(K::kRenameFailed, "NAME2.DAT", "NAME2.OLD", "Permission denied"),
       "The file NAME2.DAT cannot be renamed to NAME2.OLD: Permission denied."},
      {SwapFailure(K::kUnflushedAfterRename, "NAME2.NEW", "NAME2.DAT", "Input/output error"),
       "The database directory cannot be flushed to disk after renaming NAME2.NEW to NAME2.DAT: Input/output error."},
      {SwapFailure(K::kUnflushedAfterTidying, {}, {}, "Input/output error"),
       "The database directory cannot be flushed to disk after deleting the earlier .OLD files: Input/output error."},
      {tidying,
       "The database directory cannot be flushed to disk after replacing the dictionary, replacing the undo record, "
       "deleting the earlier .OLD files: Input/output error."},
      {SwapFailure(K::kUnflushedAfterJournal, {}, {}, "Input/output error"),
       "The database directory cannot be flushed to disk after deleting the swap journal: Input/output error."},
      {SwapFailure(K::kDeleteFailed, "NAME2.PRV", {}, "Permission denied"),
       "The file NAME2.PRV cannot be deleted: Permission denied."},
      {SwapFailure(K::kStateUnknown, "INDIV2.DAT"),
       "The files of INDIV2.DAT are not in a state the replacement passes through."},
      {SwapFailure(K::kUndoRecordUnwritable, "VORKEL.UND", {}, "File too large"),
       "The undo record VORKEL.UND cannot be written: File too large."},
      {SwapFailure(K::kUndoRecordUnreplaced, "VORKEL.UND", {}, "Permission denied"),
       "The undo record VORKEL.UND cannot be replaced: Permission denied."},
      {SwapFailure(K::kUndoRecordNotAsRecorded, "VORKEL.UNN"),
       "That run's undo record VORKEL.UNN is not as recorded and has been deleted."},
      {SwapFailure(K::kJournalLeft), "VORKEL.SWP could not be deleted; the next start on this directory deletes it."},
  };
  // EXPECT_EQ does not end the test on a mismatch, so one run reports each row whose wording
  // differs.
  for (const auto& c : cases) EXPECT_EQ(SwapFailureLine(c.failure), c.line);
}

TEST(SwapFailureText, EachProblemOfAJournalInItsSentence) {
  // The detail is put after a colon and closed with a full stop. The three kinds below that are
  // called without a detail must end without a colon.
  EXPECT_EQ(JournalProblemLine(JournalProblem::kNotOwnFile, "a symbolic link"),
            "It is not a file of its own: a symbolic link.");
  EXPECT_EQ(JournalProblemLine(JournalProblem::kUnreadable, "Permission denied"), "It cannot be read: Permission denied.");
  EXPECT_EQ(JournalProblemLine(JournalProblem::kNotAJournal), "It does not read as a journal.");
  EXPECT_EQ(JournalProblemLine(JournalProblem::kNothingRecorded), "None of the files it names holds what it records.");
  EXPECT_EQ(JournalProblemLine(JournalProblem::kFilesNotAsLeft),
            "The files it names are not as an interrupted replacement leaves them.");
  // This kind is checked here because it concerns a journal that was moved away. Its sentence is a
  // remark in brackets, with the reason in the middle and the file name after it, unlike the
  // sentences in the table above.
  EXPECT_EQ(SwapFailureLine(SwapFailure(K::kSetAsideUnflushed, "VORKEL.SWP", {}, "Input/output error")),
            "(The directory cannot be flushed to disk: Input/output error; the next start may find VORKEL.SWP again.)");
}

TEST(SwapFailureText, EachChangeOfALoadedFileInItsWords) {
  const struct {
    // The second member is the system's reason, which only the kUnreadable row fills. The texts
    // begin in lower case and name no file, so they read as the end of a sentence begun elsewhere.
    FileChange change;
    const char* text;
  } cases[] = {
      {{FileChangeKind::kGone, {}}, "it is no longer there."},
      {{FileChangeKind::kReplaced, {}}, "it has been replaced by another file."},
      {{FileChangeKind::kResized, {}}, "its size is not the same."},
      {{FileChangeKind::kWrittenTo, {}}, "it has been written to."},
      {{FileChangeKind::kContent, {}}, "its content is not the same."},
      {{FileChangeKind::kUnreadable, "Input/output error"}, "it cannot be read: Input/output error."},
  };
  for (const auto& c : cases) EXPECT_EQ(FileChangeText(c.change), c.text);
}

// The reports around the failures: a swap held back before its first rename, one whose
// undo failed too, and a recovery whose undo failed.
TEST(SwapFailureText, TheReportsTellWhereTheFilesStand) {
  SwapResult held;
  // kJournalPresent has no row in the first table because its text takes two lines, which
  // SwapLines must return as separate elements.
  held.failure = SwapFailure(K::kJournalPresent);
  // The parentheses around the vector are needed: the preprocessor does not treat braces as
  // grouping, so the commas in the list would otherwise split it into further macro arguments.
  EXPECT_EQ(SwapLines(held), (std::vector<std::string>{
                                 "The database files could not be replaced:",
                                 "The directory holds VORKEL.SWP, the journal of an earlier replacement that was",
                                 "interrupted; start VORKEL again on this directory to finish or undo it.",
                                 kDatabaseFilesUnchanged}));

  SwapResult undone;
  undone.failure = SwapFailure(K::kRenameFailed, "INDIV2.NEW", "INDIV2.DAT", "Permission denied");
  // With this set, the report ends by saying that the steps were undone, in place of
  // kDatabaseFilesUnchanged as in the case before.
  undone.undone = true;
  // Notes are lesser troubles that do not alter the result; their sentences come after the account
  // of where the files stand.
  undone.notes = {SwapFailure(K::kJournalLeft)};
  EXPECT_EQ(SwapLines(undone),
            (std::vector<std::string>{
                "The database files could not be replaced:",
                "The file INDIV2.NEW cannot be renamed to INDIV2.DAT: Permission denied.",
                "The steps already taken have been undone: NAME2.DAT, INDIV2.DAT and MARR2.DAT",
                "and their .OLD files are as they were before this run.",
                "VORKEL.SWP could not be deleted; the next start on this directory deletes it."}));

  SwapResult mixed;
  mixed.outcome = SwapOutcome::kMixed;
  mixed.failure = undone.failure;
  // The undo runs a rename backwards. NAME2.NEW had become NAME2.DAT when INDIV2.NEW failed, so
  // going back means renaming NAME2.DAT to NAME2.NEW. As that fails too, NAME2.DAT stays the new
  // file and the earlier one stays NAME2.OLD, which is what the state line below says.
  mixed.undoFailure = SwapFailure(K::kRenameFailed, "NAME2.DAT", "NAME2.NEW", "Permission denied");
  mixed.state = {"NAME2.DAT is the new file; the one of before this run is now NAME2.OLD."};
  EXPECT_EQ(SwapLines(mixed), (std::vector<std::string>{
                                  "The database files could not be replaced:",
                                  "The file INDIV2.NEW cannot be renamed to INDIV2.DAT: Permission denied.",
                                  "Undoing the steps already taken failed too:",
                                  "The file NAME2.DAT cannot be renamed to NAME2.NEW: Permission denied.",
                                  "The database must not be used as it is now. Its files stand so:",
                                  mixed.state[0],
                                  "Start VORKEL again on this directory: it finds the interrupted replacement",
                                  "(recorded in VORKEL.SWP) and undoes or completes it."}));

  RecoveryResult setAside(RecoveryOutcome::kFailed, {"NAME2.DAT, INDIV2.DAT and MARR2.DAT are whole: ..."});
  setAside.journalProblem = JournalProblem::kNotAJournal;
  // In lower case on purpose for the check: the report must give the journal's name as it was
  // found, both in its first line and in the advice to delete it, not the usual VORKEL.SWP.
  setAside.journalName = "vorkel.swp";
  setAside.journalStillThere = true;
  setAside.failedStep = RecoveryStep::kJournalNotSetAside;
  // Only parts of this failure are shown. The report has its own line about the rename to
  // vorkel.bad, so the reason follows alone as "Is a directory." and not as the full rename
  // sentence.
  setAside.failure = SwapFailure(K::kRenameFailed, "vorkel.swp", "vorkel.bad", "Is a directory");
  EXPECT_EQ(RecoveryLines(setAside),
            (std::vector<std::string>{
                "The directory holds vorkel.swp, the journal of an interrupted replacement of the",
                "database files, but it cannot be used:", "It does not read as a journal.", setAside.lines[0],
                "The database is intact, but the journal cannot be renamed to vorkel.bad:", "Is a directory.",
                "Delete vorkel.swp or move it elsewhere, then start VORKEL again."}));

  RecoveryResult recovery(RecoveryOutcome::kFailed);
  recovery.failedStep = RecoveryStep::kUndo;
  // The same failure as in the mixed swap, but RecoveryLines puts its sentence on the same line as
  // "Undoing its steps failed:", where SwapLines gives it a line of its own.
  recovery.failure = mixed.undoFailure;
  recovery.state = mixed.state;
  EXPECT_EQ(RecoveryLines(recovery),
            (std::vector<std::string>{
                "An earlier run of VORKEL was stopped while it was replacing the database files.",
                "Undoing its steps failed: The file NAME2.DAT cannot be renamed to NAME2.NEW: Permission denied.",
                "The files stand so:", mixed.state[0],
                "Start VORKEL again once the cause is put right, or rename the files back by hand.",
                "Do not use the database with other programs until this is put right."}));
}

}  // namespace
}  // namespace vorkel
