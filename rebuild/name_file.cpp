#include "rebuild/name_file.h"

#include <span>
#include <vector>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/name_entry.h"
#include "database/records.h"

namespace vorkel {
namespace {

bool FitsField(std::int32_t link) { return link >= 0 && link <= kMaxNameNumber; }

}  // namespace

bool WriteNameFile(FileSystem& fs, RunProgress& progress, const std::string& databaseDirectory,
                   const NameTable& table, std::int32_t keptCount, RebuildFailure& failure) {
  if (keptCount < 0 || keptCount > table.Total() || keptCount > kMaxNameNumber) {
    failure = {RebuildFailureKind::kKeptCountUnfit, {}, {}, {}, keptCount, table.Total()};
    return false;
  }
  const auto length = static_cast<std::size_t>(kNameRecordLength);
  std::string content = BuildNameFileHeader(keptCount);
  content.resize((static_cast<std::size_t>(keptCount) + 1) * length, '\0');
  std::vector<bool> placed(static_cast<std::size_t>(keptCount) + 1, false);

  progress.BeginPass(keptCount);
  for (std::int32_t b = 1; b <= keptCount; ++b) {
    progress.Step(b);
    const NameRecord word = table.Get(b);
    const std::string_view spelling = SpellingOf(word);
    if (word.newNumber < 1 || word.newNumber > keptCount) {
      failure = {RebuildFailureKind::kNumberOutside, {}, {}, TrimmedSpelling(word), word.newNumber, keptCount};
      return false;
    }
    if (!FitsField(word.leftLink) || !FitsField(word.rightLink)) {
      failure = {RebuildFailureKind::kLinkUnfit, {}, {}, TrimmedSpelling(word), 0, 0};
      return false;
    }
    if (placed[static_cast<std::size_t>(word.newNumber)]) {
      failure = {RebuildFailureKind::kNumberTwice, {}, {}, {}, word.newNumber, 0};
      return false;
    }
    placed[static_cast<std::size_t>(word.newNumber)] = true;
    WriteNameEntry(std::span<char>(content.data() + static_cast<std::size_t>(word.newNumber) * length, length),
                   word.leftLink, spelling, word.rightLink);
  }

  // Closed with its data on their way to the disk; the commit flushes it.
  const std::string path = CompanionPath(fs, databaseDirectory, kNameNewFile);
  std::string reason;
  std::unique_ptr<FileWriter> output = fs.CreateForWriting(path, reason);
  if (output && output->Write(content, reason) && output->Close(reason)) return true;
  failure = {RebuildFailureKind::kFileUnwritable, BaseName(path), reason, {}, 0, 0};
  return false;
}

}  // namespace vorkel
