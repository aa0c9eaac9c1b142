/*
 * Looks up the .DAT, .NEW, .OLD and set-aside files of each database file set, judges every .DAT
 * by its header, and draws one verdict from the findings. SurveyFileSets fills the entries first
 * and decides afterwards, because the half-swap pattern can only be recognised across all three
 * sets together. DescribeSurvey turns a filled survey into lines of text without going back to the
 * disk. An empty file name stands for a missing file throughout.
 */
#include "rebuild/directory_survey.h"

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/header_check.h"
#include "database/records.h"
#include "rebuild/swap_journal.h"

namespace vorkel {
namespace {

int RecordLength(std::string_view stem) {
  if (stem == kNameStem) return kNameRecordLength;
  return stem == kIndividualStem ? kIndividualRecordLength : kMarriageRecordLength;
}

// The header of a database file judged as the load judges it: a count that is a number,
// within the program's limits, with every entry it counts in the file.
bool HeaderWhole(FileSystem& fs, const std::string& path, const std::string& canonical, std::string_view stem,
                 std::string& readError) {
  std::string header;
  if (!fs.ReadFilePrefix(path, kHeaderReadLength, header, readError)) return false;
  // Both ways of failing to read leave false with a reason in readError; a header that was read
  // but judged bad leaves false with readError empty. SurveyFileSets tells the two cases apart by
  // that alone.
  const std::optional<std::uint64_t> size = fs.FileSize(path);
  if (!size) {
    readError = "its size cannot be found";
    return false;
  }
  const HeaderVerdict verdict = JudgeHeader(canonical.c_str(), header, *size, RecordLength(stem), path,
                                            stem == kNameStem ? kMaxNameNumber : -1);
  return verdict.problem.empty();
}

// File sets 0 to k-1 replaced (no X.NEW, an X.OLD), file sets k to 2 with their X.NEW.
bool LooksStoppedAfter(const DirectorySurvey& survey, std::size_t k) {
  for (std::size_t f = 0; f < survey.fileSets.size(); ++f) {
    const FileSetSurvey& fileSet = survey.fileSets[f];
    const bool replaced = fileSet.fresh.empty() && !fileSet.old.empty();
    // With k = 1, set 0 must have an .OLD and no .NEW, while sets 1 and 2 must each still have a
    // .NEW; one set out of step rules this k out.
    if (f < k ? !replaced : fileSet.fresh.empty()) return false;
  }
  return true;
}

std::string Shown(const std::string& found, const char* stem, const char* extension, bool lowerCase) {
  if (!found.empty()) return found;
  const std::string name = std::string(stem) + extension;
  return lowerCase ? LowerAscii(name) : name;
}

}  // namespace

DirectorySurvey SurveyFileSets(FileSystem& fs, const std::string& databaseDirectory) {
  const std::string& dir = databaseDirectory;
  DirectorySurvey survey;
  bool notWhole = false;    // an X.DAT missing, or read and its header not whole
  bool unreadable = false;  // an X.DAT that could not be read
  for (std::size_t f = 0; f < kDatabaseFileStems.size(); ++f) {
    FileSetSurvey& fileSet = survey.fileSets[f];
    fileSet.stem = kDatabaseFileStems[f];
    const std::string stem = fileSet.stem;
    fileSet.dat = FindFileIgnoringCase(fs, dir, stem + kDatExtension);
    fileSet.fresh = FindFileIgnoringCase(fs, dir, stem + kNewExtension);
    fileSet.old = FindFileIgnoringCase(fs, dir, stem + kOldExtension);
    for (const char* extension : kStashExtensions)
      if (std::string found = FindFileIgnoringCase(fs, dir, stem + "." + extension); !found.empty())
        fileSet.stashes.push_back(std::move(found));
    // A missing .DAT skips the header check, so readError stays empty and the set counts as not
    // whole, not as unreadable. The path is joined as it stands, so the directory must end in its
    // separator.
    fileSet.headerWhole =
        !fileSet.dat.empty() && HeaderWhole(fs, dir + fileSet.dat, stem + kDatExtension, stem, fileSet.readError);
    notWhole = notWhole || (!fileSet.headerWhole && fileSet.readError.empty());
    unreadable = unreadable || !fileSet.readError.empty();
  }
  if (notWhole || unreadable) {
    // A missing or bad .DAT outweighs an unreadable one: NAME2.DAT unreadable and MARR2.DAT
    // missing gives kDatabaseNotWhole.
    survey.verdict = notWhole ? SurveyVerdict::kDatabaseNotWhole : SurveyVerdict::kUnreadable;
    return survey;
  }
  // Only 1 and 2 are tried, since 0 or 3 replaced sets would not mix generations. At most one can
  // fit: k = 1 needs a .NEW in set 1, k = 2 needs it gone.
  for (std::size_t k = 1; k < survey.fileSets.size(); ++k)
    if (LooksStoppedAfter(survey, k)) {
      survey.verdict = SurveyVerdict::kMaybeHalfSwap;
      survey.replacedFileSets = k;
      return survey;
    }
  survey.verdict = SurveyVerdict::kWhole;
  return survey;
}

std::vector<std::string> DescribeSurvey(const DirectorySurvey& survey) {
  const std::string& names = survey.fileSets[0].dat;
  // Missing files are named in the letter case of the NAME2.DAT found, or in the constants' own
  // case when there is none.
  const bool lowerCase = !names.empty() && names == LowerAscii(names);
  std::vector<std::string> lines;
  std::string stashes;
  for (const FileSetSurvey& fileSet : survey.fileSets) {
    const auto state = [](const std::string& found) { return found.empty() ? " missing" : " present"; };
    lines.push_back(Shown(fileSet.dat, fileSet.stem, kDatExtension, lowerCase) + state(fileSet.dat) +
                    (fileSet.dat.empty()          ? ""
                     : fileSet.headerWhole        ? ", header whole"
                     : fileSet.readError.empty() ? ", header not whole"
                                                 : ", unreadable") +
                    "; " + Shown(fileSet.fresh, fileSet.stem, kNewExtension, lowerCase) + state(fileSet.fresh) +
                    "; " + Shown(fileSet.old, fileSet.stem, kOldExtension, lowerCase) + state(fileSet.old));
    for (const std::string& stash : fileSet.stashes) stashes += (stashes.empty() ? "" : ", ") + stash;
  }
  if (!stashes.empty())
    lines.push_back("Also present: " + stashes + " (where a replacement keeps an earlier .OLD file).");
  return lines;
}

}  // namespace vorkel
