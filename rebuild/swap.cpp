#include "rebuild/swap.h"

#include "common/text_rules.h"
#include "database/checksum.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "rebuild/swap_journal.h"
#include "rebuild/swap_steps.h"
#include "rebuild/undo_record.h"
#include "rebuild/verify.h"

namespace vorkel {
namespace {

SwapResult NotStarted(SwapFailure failure) {
  SwapResult result;
  result.failure = std::move(failure);
  return result;
}

// Records what the .NEW and .DAT files hold, for the journal: what the verifying read
// (`fresh`) and the gate already know, the .DAT files read here when the gate does not
// know them. On failure answers false with `error` set.
bool RecordContents(FileSystem& fs, const std::string& dir, SwapPlan& plan, const std::array<ContentRecord, 3>& fresh,
                    const std::optional<std::array<ContentRecord, 3>>& replaced, SwapFailure& error) {
  plan.contents.emplace();
  std::string reason;
  for (std::size_t f = 0; f < plan.fileSets.size(); ++f) {
    const FileSetNames& names = plan.fileSets[f];
    FileSetContents& contents = (*plan.contents)[f];
    contents.fresh = fresh[f];
    if (replaced) {
      contents.replaced = (*replaced)[f];
    } else if (!RecordFileContent(fs, dir + names.datName, contents.replaced, reason)) {
      error = SwapFailure(SwapFailureKind::kUnreadableForJournal, names.datName, {}, reason);
      return false;
    }
  }
  return true;
}

// The new dictionary, created anew under its own name and flushed to disk; its entry
// reaches the disk with the flush of the directory that takes the .NEW files' entries.
bool WriteNewDictionary(FileSystem& fs, const std::string& dir, SwapPlan& plan, const std::string& content,
                        SwapFailure& error) {
  DictionaryPlan dictionary{BaseName(CompanionPath(fs, dir, kNewDictionaryFile)),
                            BaseName(CompanionPath(fs, dir, kDictionaryFile)),
                            {content.size(), content.size(), ContentChecksum::Of(content)}};
  std::string reason;
  if (!fs.WriteFileDurably(dir + dictionary.newName, content, reason)) {
    std::string ignored;
    if (fs.IsFile(dir + dictionary.newName)) fs.RemoveFile(dir + dictionary.newName, ignored);
    error = SwapFailure(SwapFailureKind::kDictionaryUnwritable, dictionary.newName, {}, reason);
    return false;
  }
  plan.dictionary = std::move(dictionary);
  return true;
}

// The undo record of the swap, created anew under its own name and flushed to disk
// like the new dictionary. One that cannot be written is no reason to hold the swap
// back: it goes on without one, with a note in `notes` saying so, and a record of an
// earlier swap is deleted, so that it cannot be taken for the record of the files this
// one sets aside.
void WriteUndoRecord(FileSystem& fs, const std::string& dir, SwapPlan& plan,
                     const std::optional<std::string>& dictionaryBefore, std::vector<SwapFailure>& notes) {
  UndoRecord record;
  for (std::size_t f = 0; f < plan.fileSets.size(); ++f) {
    record.setAside[f] = (*plan.contents)[f].replaced;
    record.inPlace[f] = (*plan.contents)[f].fresh;
  }
  record.dictionary = dictionaryBefore;
  const std::string text = UndoRecordText(record);
  CompanionPlan file{BaseName(CompanionPath(fs, dir, kNewUndoRecordFile)),
                     BaseName(CompanionPath(fs, dir, kUndoRecordFile)),
                     {text.size(), text.size(), ContentChecksum::Of(text)}};
  // Named in the plan first, so that whatever ends the swap before its journal (a failed
  // allocation included) deletes it.
  plan.undoRecord = file;
  std::string reason, ignored;
  if (fs.WriteFileDurably(dir + file.newName, text, reason)) return;
  plan.undoRecord.reset();
  if (fs.IsFile(dir + file.newName)) fs.RemoveFile(dir + file.newName, ignored);
  if (fs.IsFile(dir + file.datName)) fs.RemoveFile(dir + file.datName, ignored);
  notes.emplace_back(SwapFailureKind::kUndoRecordUnwritable, file.datName, "", reason);
}

// Deletes the new dictionary and the new undo record of a swap that stopped before its
// first rename or was undone: they must not replace VORKEL.DCT and VORKEL.UND. One that
// stays is harmless, as only a journal naming it would install it; the next swap writes
// its own.
void RemoveNewCompanions(FileSystem& fs, const std::string& dir, const SwapPlan& plan) {
  std::string ignored;
  for (const std::optional<CompanionPlan>* file : {&plan.dictionary, &plan.undoRecord})
    if (*file && !(*file)->removes && fs.IsFile(dir + (*file)->newName)) fs.RemoveFile(dir + (*file)->newName, ignored);
}

}  // namespace

SwapResult SwapDatabaseFiles(FileSystem& fs, const std::string& databaseDirectory, const SwapGate& gate) {
  const std::string& dir = databaseDirectory;
  const std::string journal = JournalPath(fs, dir);
  if (fs.IsFile(journal)) return NotStarted(SwapFailure(SwapFailureKind::kJournalPresent));

  SwapFailure error;
  std::string reason;
  std::optional<SwapPlan> plan = PlanSwap(fs, dir, error);
  if (!plan) return NotStarted(error);
  // The new files are read back and checked, and the gate asked, while their data are
  // still on the way to the disk (their writers set them going); then the flushes wait
  // for whatever is left of that. The verifying read records what they hold.
  std::array<ContentRecord, 3> fresh;
  if (!(gate.verify ? gate.verify(error, fresh) : VerifyNewFiles(fs, dir, error, &fresh))) return NotStarted(error);
  if (gate.refusal && gate.refusal()) {
    SwapResult result;
    result.refused = true;
    return result;
  }
  for (const FileSetNames& names : plan->fileSets)
    if (!fs.SyncFile(dir + names.newName, reason))
      return NotStarted(SwapFailure(SwapFailureKind::kFileUnflushed, names.newName, {}, reason));
  if (!RecordContents(fs, dir, *plan, fresh, gate.replaced, error)) return NotStarted(error);
  if (gate.dictionary && !WriteNewDictionary(fs, dir, *plan, *gate.dictionary, error)) return NotStarted(error);
  if (!gate.dictionary && gate.removeDictionary)
    plan->dictionary = DictionaryPlan{{}, BaseName(CompanionPath(fs, dir, kDictionaryFile)), {}, true};
  // Until the journal names them, the new dictionary and undo record are deleted
  // whatever ends the swap, a failed allocation included, unless a journal that may name
  // them stands (one written in part when the allocation failed).
  struct CompanionGuard {
    FileSystem& fs;
    const std::string& dir;
    const std::string& journal;
    const SwapPlan& plan;
    bool armed = true;
    ~CompanionGuard() {
      if (armed && !fs.IsFile(journal)) RemoveNewCompanions(fs, dir, plan);
    }
  } guard{fs, dir, journal, *plan};
  std::vector<SwapFailure> notes;
  if (gate.recordUndo) WriteUndoRecord(fs, dir, *plan, gate.dictionaryBefore, notes);
  // The new files' names must be on disk before the journal's: a journal that survives
  // a power cut while a .NEW entry does not would have the recovery take a file set whose
  // .NEW name is missing for one already replaced.
  if (!FlushDirectory(fs, dir, reason))
    return NotStarted(SwapFailure(SwapFailureKind::kDirectoryUnflushed, {}, {}, reason));

  // The journal must be on disk before the first rename: a start after an interruption
  // finds the swap through it. From its creation on, a journal may name the new
  // dictionary and undo record, which stay for it whatever ends the swap, unless it is
  // deleted.
  if (!fs.WriteFileDurably(journal, JournalText(*plan), reason) || !FlushDirectory(fs, dir, reason)) {
    std::string ignored;
    if (fs.IsFile(journal)) fs.RemoveFile(journal, ignored);
    return NotStarted(SwapFailure(SwapFailureKind::kJournalUnwritable, {}, {}, reason));
  }
  guard.armed = false;

  // The commit point: a stop asked for until now still leaves the database as it was.
  if (const int signal = gate.pendingStop ? gate.pendingStop() : 0; signal != 0) {
    SwapResult result;
    result.outcome = SwapOutcome::kStopped;
    result.signal = signal;
    std::string ignored;
    if (!fs.RemoveFile(journal, reason) || !FlushDirectory(fs, dir, ignored))
      result.notes.emplace_back(SwapFailureKind::kJournalLeft);
    else
      RemoveNewCompanions(fs, dir, *plan);
    return result;
  }

  for (const FileSetNames& names : plan->fileSets) {
    if (AdvanceFileSet(fs, dir, names, error)) continue;
    SwapResult result;
    result.failure = std::move(error);
    if (!UndoSwap(fs, dir, *plan, result.undoFailure)) {
      result.outcome = SwapOutcome::kMixed;
      result.state = DescribeSwapState(fs, dir, *plan);
      return result;
    }
    result.undone = true;
    std::string ignored;
    if (!fs.RemoveFile(journal, reason) || !FlushDirectory(fs, dir, ignored))
      result.notes.emplace_back(SwapFailureKind::kJournalLeft);
    else
      RemoveNewCompanions(fs, dir, *plan);
    return result;
  }

  SwapResult result;
  result.outcome = SwapOutcome::kReplaced;
  if (!FinishSwap(fs, dir, *plan, journal, error, &notes)) {
    result.outcome = SwapOutcome::kReplacedWithLeftovers;
    result.failure = std::move(error);
  }
  result.notes = std::move(notes);
  return result;
}

}  // namespace vorkel
