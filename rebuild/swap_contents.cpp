/*
 * Judges how far an interrupted swap got by comparing files with the records in its journal.
 * JudgeSwapFiles reads the disk and gathers its findings in a SwapHolding; the other public
 * functions work on that value alone, without reading again. Recovery takes a step for each file
 * set from StateByContent and then asks DictionaryFits. HoldsNothingRecorded and DescribeHolding
 * serve when those answers fit no swap.
 */
#include "rebuild/swap_contents.h"

namespace vorkel {
namespace {

// The answers in `holds` follow the order of `records`: the new file at 0, the file of before at
// 1. With `before` null there is no second answer, so it is tested before index 1 is used.
HeldFile Judge(FileSystem& fs, const std::string& directory, const std::string& name, const ContentRecord& fresh,
               const ContentRecord* before) {
  HeldFile file{name, Held::kMissing, {}};
  std::vector<ContentRecord> records{fresh};
  if (before) records.push_back(*before);
  const ContentHolding holding = JudgeFileContent(fs, directory + name, records);
  if (holding.missing) return file;
  if (!holding.readError.empty()) {
    file.held = Held::kUnreadable;
    file.readError = holding.readError;
    return file;
  }
  const bool isNew = holding.holds[0], isBefore = before && holding.holds[1];
  file.held = isNew && isBefore ? Held::kBoth : isNew ? Held::kNew : isBefore ? Held::kBefore : Held::kOther;
  return file;
}

// kBoth satisfies IsNew and IsBefore alike, so a rebuild that changed no byte can still be
// recognised at each step. An unreadable file satisfies neither, nor Missing.
bool IsNew(const HeldFile& file) { return file.held == Held::kNew || file.held == Held::kBoth; }
bool IsBefore(const HeldFile& file) { return file.held == Held::kBefore || file.held == Held::kBoth; }
bool Missing(const HeldFile& file) { return file.held == Held::kMissing; }

std::string Shown(const HeldFile& file) {
  switch (file.held) {
    case Held::kMissing: return file.name + ": missing";
    case Held::kNew: return file.name + ": the new file";
    case Held::kBefore: return file.name + ": the file of before";
    case Held::kBoth: return file.name + ": the new file, the same bytes as the file of before";
    case Held::kOther: return file.name + ": other bytes";
    case Held::kUnreadable: return file.name + ": cannot be read (" + file.readError + ")";
  }
  return file.name;
}

}  // namespace

SwapHolding JudgeSwapFiles(FileSystem& fs, const std::string& databaseDirectory, const SwapPlan& plan) {
  const std::string& dir = databaseDirectory;
  SwapHolding holding;
  for (std::size_t f = 0; f < plan.fileSets.size(); ++f) {
    const FileSetNames& names = plan.fileSets[f];
    const FileSetContents& contents = (*plan.contents)[f];
    FileSetHolding& fileSet = holding.fileSets[f];
    // Each name is compared with both records because renames move content between names: the
    // bytes of before go from .DAT to .OLD, the new ones from .NEW to .DAT.
    fileSet.dat = Judge(fs, dir, names.datName, contents.fresh, &contents.replaced);
    fileSet.fresh = Judge(fs, dir, names.newName, contents.fresh, &contents.replaced);
    fileSet.old = Judge(fs, dir, names.oldName, contents.fresh, &contents.replaced);
    fileSet.stashName = names.stashName;
    fileSet.stash = fs.IsFile(dir + names.stashName);
  }
  // A removal of VORKEL.DCT has no new file, and stands whatever VORKEL.DCT holds; the
  // undo record is never judged: one that does not hold what the journal records is
  // deleted rather than installed (swap_recovery.cpp), and blocks nothing.
  if (plan.dictionary && !plan.dictionary->removes) {
    holding.dictionary = true;
    // The journal has no record of the dictionary being replaced, so an earlier VORKEL.DCT with
    // different bytes shows as kOther.
    holding.newDictionary = Judge(fs, dir, plan.dictionary->newName, plan.dictionary->fresh, nullptr);
    holding.dictionaryFile = Judge(fs, dir, plan.dictionary->datName, plan.dictionary->fresh, nullptr);
  }
  return holding;
}

// The names that are missing keep the cases apart even when new and old bytes are equal (kBoth):
// .DAT and .NEW both present, .DAT gone, or .NEW gone.
FileSetState StateByContent(const FileSetHolding& fileSet) {
  const HeldFile &dat = fileSet.dat, &fresh = fileSet.fresh, &old = fileSet.old;
  if (IsBefore(dat) && IsNew(fresh)) {
    // Without a stash, X.OLD may hold anything, as it is still the one an earlier run left. With a
    // stash it must be gone, because setting it aside moved it there.
    if (!fileSet.stash) return FileSetState::kUntouched;
    return Missing(old) ? FileSetState::kOldSetAside : FileSetState::kUnknown;
  }
  if (Missing(dat) && IsNew(fresh) && IsBefore(old)) return FileSetState::kRetired;
  if (IsNew(dat) && Missing(fresh) && IsBefore(old)) return FileSetState::kReplaced;
  return FileSetState::kUnknown;
}

bool DictionaryFits(const SwapHolding& holding, const std::vector<FileSetState>& states) {
  if (!holding.dictionary) return true;
  bool replaced = true;
  for (const FileSetState state : states) replaced = replaced && state == FileSetState::kReplaced;
  // VORKEL.DCN is renamed only after the last file set is replaced, so finding it whole fits any
  // state.
  if (IsNew(holding.newDictionary)) return true;
  return replaced && Missing(holding.newDictionary) && IsNew(holding.dictionaryFile);
}

// One unreadable file is enough for the answer false, since it may hold what was recorded.
bool HoldsNothingRecorded(const SwapHolding& holding) {
  std::vector<const HeldFile*> files;
  for (const FileSetHolding& fileSet : holding.fileSets)
    files.insert(files.end(), {&fileSet.dat, &fileSet.fresh, &fileSet.old});
  if (holding.dictionary) files.insert(files.end(), {&holding.newDictionary, &holding.dictionaryFile});
  for (const HeldFile* file : files)
    if (file->held != Held::kMissing && file->held != Held::kOther) return false;
  return true;
}

std::vector<std::string> DescribeHolding(const SwapHolding& holding) {
  std::vector<std::string> lines;
  std::string stashes;
  for (const FileSetHolding& fileSet : holding.fileSets) {
    lines.push_back(Shown(fileSet.dat) + "; " + Shown(fileSet.fresh) + "; " + Shown(fileSet.old));
    if (fileSet.stash) stashes += (stashes.empty() ? "" : ", ") + fileSet.stashName;
  }
  if (holding.dictionary) lines.push_back(Shown(holding.newDictionary) + "; " + Shown(holding.dictionaryFile));
  if (!stashes.empty())
    lines.push_back("Also present: " + stashes + " (where a replacement keeps an earlier .OLD file).");
  return lines;
}

}  // namespace vorkel
