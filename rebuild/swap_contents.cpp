#include "rebuild/swap_contents.h"

namespace vorkel {
namespace {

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
  for (std::size_t f = 0; f < plan.families.size(); ++f) {
    const FamilyNames& names = plan.families[f];
    const FamilyContents& contents = (*plan.contents)[f];
    FamilyHolding& family = holding.families[f];
    family.dat = Judge(fs, dir, names.datName, contents.fresh, &contents.replaced);
    family.fresh = Judge(fs, dir, names.newName, contents.fresh, &contents.replaced);
    family.old = Judge(fs, dir, names.oldName, contents.fresh, &contents.replaced);
    family.stashName = names.stashName;
    family.stash = fs.IsFile(dir + names.stashName);
  }
  // A removal of VORKEL.DCT has no new file, and stands whatever VORKEL.DCT holds; the
  // undo record is never judged: one that does not hold what the journal records is
  // deleted rather than installed (swap_recovery.cpp), and blocks nothing.
  if (plan.dictionary && !plan.dictionary->removes) {
    holding.dictionary = true;
    holding.newDictionary = Judge(fs, dir, plan.dictionary->newName, plan.dictionary->fresh, nullptr);
    holding.dictionaryFile = Judge(fs, dir, plan.dictionary->datName, plan.dictionary->fresh, nullptr);
  }
  return holding;
}

FamilyState StateByContent(const FamilyHolding& family) {
  const HeldFile &dat = family.dat, &fresh = family.fresh, &old = family.old;
  if (IsBefore(dat) && IsNew(fresh)) {
    if (!family.stash) return FamilyState::kUntouched;
    return Missing(old) ? FamilyState::kOldSetAside : FamilyState::kUnknown;
  }
  if (Missing(dat) && IsNew(fresh) && IsBefore(old)) return FamilyState::kRetired;
  if (IsNew(dat) && Missing(fresh) && IsBefore(old)) return FamilyState::kReplaced;
  return FamilyState::kUnknown;
}

bool DictionaryFits(const SwapHolding& holding, const std::vector<FamilyState>& states) {
  if (!holding.dictionary) return true;
  bool replaced = true;
  for (const FamilyState state : states) replaced = replaced && state == FamilyState::kReplaced;
  if (IsNew(holding.newDictionary)) return true;
  return replaced && Missing(holding.newDictionary) && IsNew(holding.dictionaryFile);
}

bool HoldsNothingRecorded(const SwapHolding& holding) {
  std::vector<const HeldFile*> files;
  for (const FamilyHolding& family : holding.families)
    files.insert(files.end(), {&family.dat, &family.fresh, &family.old});
  if (holding.dictionary) files.insert(files.end(), {&holding.newDictionary, &holding.dictionaryFile});
  for (const HeldFile* file : files)
    if (file->held != Held::kMissing && file->held != Held::kOther) return false;
  return true;
}

std::vector<std::string> DescribeHolding(const SwapHolding& holding) {
  std::vector<std::string> lines;
  std::string stashes;
  for (const FamilyHolding& family : holding.families) {
    lines.push_back(Shown(family.dat) + "; " + Shown(family.fresh) + "; " + Shown(family.old));
    if (family.stash) stashes += (stashes.empty() ? "" : ", ") + family.stashName;
  }
  if (holding.dictionary) lines.push_back(Shown(holding.newDictionary) + "; " + Shown(holding.dictionaryFile));
  if (!stashes.empty())
    lines.push_back("Also present: " + stashes + " (where a replacement keeps an earlier .OLD file).");
  return lines;
}

}  // namespace vorkel
