/*
 * Decides whether the three file families in a directory can stand as one database, using only
 * file names, sizes and headers. SurveyFamilies gathers the facts family by family and stops at a
 * missing, bad or unreadable .DAT before it looks for traces of an interrupted swap.
 * DescribeSurvey words the same facts for display, and relies on SurveyFamilies having set each
 * stem, which has no default value.
 */
#include "rebuild/family_survey.h"

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/header_check.h"
#include "database/records.h"
#include "rebuild/swap_journal.h"

namespace vorkel {
namespace {

int RecordLength(std::string_view stem) {
  // Any stem other than the name and individual ones falls through to the marriage length, so a
  // further stem would need a case of its own.
  if (stem == kNameStem) return kNameRecordLength;
  return stem == kIndividualStem ? kIndividualRecordLength : kMarriageRecordLength;
}

// The header of a database file judged as the load judges it: a count that is a number,
// within the program's limits, with every entry it counts in the file.
bool HeaderWhole(FileSystem& fs, const std::string& path, const std::string& canonical, std::string_view stem,
                 std::string& readError) {
  std::string header;
  if (!fs.ReadFilePrefix(path, kHeaderReadLength, header, readError)) return false;
  const std::optional<std::uint64_t> size = fs.FileSize(path);
  if (!size) {
    // Setting a reason here matters: with readError empty, the caller would take the file for one
    // with a bad header.
    readError = "its size cannot be found";
    return false;
  }
  const HeaderVerdict verdict = JudgeHeader(canonical.c_str(), header, *size, RecordLength(stem), path,
                                            stem == kNameStem ? kMaxNameNumber : -1);
  return verdict.problem.empty();
}

// Families 0 to k-1 replaced (no X.NEW, an X.OLD), families k to 2 with their X.NEW.
bool LooksStoppedAfter(const DirectorySurvey& survey, std::size_t k) {
  for (std::size_t f = 0; f < survey.families.size(); ++f) {
    const FamilySurvey& family = survey.families[f];
    const bool replaced = family.fresh.empty() && !family.old.empty();
    // Families before k are tested for being replaced, the others for a waiting .NEW. For k = 2,
    // families 0 and 1 need an .OLD and no .NEW, and family 2 needs its .NEW.
    if (f < k ? !replaced : family.fresh.empty()) return false;
  }
  return true;
}

std::string Shown(const std::string& found, const char* stem, const char* extension, bool lowerCase) {
  // A file that exists keeps the spelling it has in the directory; only a missing one gets a name
  // built from stem and extension.
  if (!found.empty()) return found;
  const std::string name = std::string(stem) + extension;
  return lowerCase ? LowerAscii(name) : name;
}

}  // namespace

DirectorySurvey SurveyFamilies(FileSystem& fs, const std::string& databaseDirectory) {
  const std::string& dir = databaseDirectory;
  DirectorySurvey survey;
  bool notWhole = false;    // an X.DAT missing, or read and its header not whole
  bool unreadable = false;  // an X.DAT that could not be read
  for (std::size_t f = 0; f < kFamilyStems.size(); ++f) {
    // The same index serves the stems and the survey's array of three, so the list of stems must
    // not be longer than that array.
    FamilySurvey& family = survey.families[f];
    family.stem = kFamilyStems[f];
    const std::string stem = family.stem;
    family.dat = FindFileIgnoringCase(fs, dir, stem + kDatExtension);
    family.fresh = FindFileIgnoringCase(fs, dir, stem + kNewExtension);
    family.old = FindFileIgnoringCase(fs, dir, stem + kOldExtension);
    for (const char* extension : kStashExtensions)
      if (std::string found = FindFileIgnoringCase(fs, dir, stem + "." + extension); !found.empty())
        family.stashes.push_back(std::move(found));
    family.headerWhole =
        !family.dat.empty() && HeaderWhole(fs, dir + family.dat, stem + kDatExtension, stem, family.readError);
    // An absent .DAT lands here too, because its header was never judged and no reason was
    // recorded.
    notWhole = notWhole || (!family.headerWhole && family.readError.empty());
    unreadable = unreadable || !family.readError.empty();
  }
  if (notWhole || unreadable) {
    survey.verdict = notWhole ? SurveyVerdict::kDatabaseNotWhole : SurveyVerdict::kUnreadable;
    return survey;
  }
  for (std::size_t k = 1; k < survey.families.size(); ++k)
    if (LooksStoppedAfter(survey, k)) {
      // Reached only when every .DAT is present with a whole header, so the verdict rests on the
      // .NEW and .OLD files alone.
      survey.verdict = SurveyVerdict::kMaybeHalfSwap;
      survey.replacedFamilies = k;
      return survey;
    }
  // Three waiting .NEW files also end here, since family 0 then does not count as replaced and
  // neither k fits.
  survey.verdict = SurveyVerdict::kWhole;
  return survey;
}

std::vector<std::string> DescribeSurvey(const DirectorySurvey& survey) {
  const std::string& names = survey.families[0].dat;
  const bool lowerCase = !names.empty() && names == LowerAscii(names);
  std::vector<std::string> lines;
  std::string stashes;
  for (const FamilySurvey& family : survey.families) {
    const auto state = [](const std::string& found) { return found.empty() ? " missing" : " present"; };
    lines.push_back(Shown(family.dat, family.stem, kDatExtension, lowerCase) + state(family.dat) +
                    (family.dat.empty()          ? ""
                     : family.headerWhole        ? ", header whole"
                     : family.readError.empty() ? ", header not whole"
                                                 : ", unreadable") +
                    "; " + Shown(family.fresh, family.stem, kNewExtension, lowerCase) + state(family.fresh) +
                    "; " + Shown(family.old, family.stem, kOldExtension, lowerCase) + state(family.old));
    // The stashes of all families are gathered into one comma-separated list, which becomes a
    // single last line, or none when the list is empty.
    for (const std::string& stash : family.stashes) stashes += (stashes.empty() ? "" : ", ") + stash;
  }
  if (!stashes.empty())
    lines.push_back("Also present: " + stashes + " (where a replacement keeps an earlier .OLD file).");
  return lines;
}

}  // namespace vorkel
