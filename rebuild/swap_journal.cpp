#include "rebuild/swap_journal.h"

#include <vector>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"

namespace vorkel {
namespace {

constexpr std::string_view kTitle = "VORKEL file swap";
constexpr std::string_view kEnd = "end";

bool IsStashName(std::string_view name, const std::string& stem) {
  for (const char* extension : kStashExtensions)
    if (UpperAscii(name) == stem + "." + extension) return true;
  return false;
}

// Whether `piece`, the rest of a text from the start of one of its lines, begins with
// `line` and its CR LF, or is a part of them cut short (`complete` tells which).
bool StartsWithLine(std::string_view piece, const std::string& line, bool& complete) {
  const std::string whole = line + "\r\n";
  complete = piece.size() >= whole.size();
  return complete ? piece.substr(0, whole.size()) == whole : whole.starts_with(piece);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::string JournalPath(FileSystem& fs, const std::string& databaseDirectory) {
  return CompanionPath(fs, databaseDirectory, kSwapJournalFile);
}

std::optional<SwapPlan> PlanSwap(FileSystem& fs, const std::string& databaseDirectory, std::string& error) {
  SwapPlan plan;
  for (std::size_t f = 0; f < kFamilyStems.size(); ++f) {
    const std::string stem = kFamilyStems[f];
    FamilyNames& names = plan.families[f];
    names.datName = FindFileIgnoringCase(fs, databaseDirectory, stem + kDatExtension);
    names.newName = FindFileIgnoringCase(fs, databaseDirectory, stem + kNewExtension);
    if (names.datName.empty() || names.newName.empty()) {
      error = "The file " + stem + (names.datName.empty() ? kDatExtension : kNewExtension) +
              " is missing from the database directory.";
      return std::nullopt;
    }
    names.oldName = BaseName(CompanionPath(fs, databaseDirectory, stem + kOldExtension));
    for (const char* extension : kStashExtensions) {
      const std::string candidate = stem + "." + extension;
      if (FindFileIgnoringCase(fs, databaseDirectory, candidate).empty()) {
        names.stashName = BaseName(CompanionPath(fs, databaseDirectory, candidate));
        break;
      }
    }
    if (names.stashName.empty()) {
      error = "The directory already holds " + stem + ".PRV and " + stem +
              ".PR1 to .PR9; VORKEL needs one of these names free.";
      return std::nullopt;
    }
  }
  return plan;
}

std::string JournalText(const SwapPlan& plan) {
  std::string text = std::string(kTitle) + "\r\n";
  for (const FamilyNames& names : plan.families)
    text += names.datName + " " + names.newName + " " + names.oldName + " " + names.stashName + "\r\n";
  text += std::string(kEnd) + "\r\n";
  return text;
}

std::optional<SwapPlan> ParseJournal(std::string_view text) {
  std::vector<std::string_view> lines = Split(text, '\n');
  for (std::string_view& line : lines)
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Title, three families, the end line, and nothing after its line end.
  if (lines.size() != 6 || lines[0] != kTitle || lines[4] != kEnd || !lines[5].empty()) return std::nullopt;
  SwapPlan plan;
  for (std::size_t f = 0; f < kFamilyStems.size(); ++f) {
    const std::vector<std::string_view> names = Split(lines[f + 1], ' ');
    const std::string stem = kFamilyStems[f];
    if (names.size() != 4 || UpperAscii(names[0]) != stem + kDatExtension ||
        UpperAscii(names[1]) != stem + kNewExtension || UpperAscii(names[2]) != stem + kOldExtension ||
        !IsStashName(names[3], stem))
      return std::nullopt;
    plan.families[f] = {std::string(names[0]), std::string(names[1]), std::string(names[2]), std::string(names[3])};
  }
  return plan;
}

bool IsCutJournal(std::string_view text) {
  // The lines JournalText writes, in order: the family lines in any case of letters,
  // with any of the stash names.
  for (std::size_t line = 0; line < 5; ++line) {
    bool matched = false, complete = false;
    if (line == 0 || line == 4) {
      matched = StartsWithLine(text, std::string(line == 0 ? kTitle : kEnd), complete);
    } else {
      const std::string stem = kFamilyStems[line - 1];
      const std::string upper = UpperAscii(text.substr(0, 64));
      for (const char* extension : kStashExtensions) {
        const std::string names = stem + kDatExtension + " " + stem + kNewExtension + " " + stem + kOldExtension +
                                  " " + stem + "." + extension;
        if (StartsWithLine(upper, names, complete)) {
          matched = true;
          break;
        }
      }
    }
    if (!matched) return false;
    if (!complete) return true;
    text.remove_prefix(text.find('\n') + 1);
  }
  return false;  // the whole journal, and perhaps more
}

}  // namespace vorkel
