#include "rebuild/name_file.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/name_entry.h"
#include "database/records.h"

namespace vorkel {
namespace {

// 0 is accepted because it stands for no child on that side.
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
  // The words are read from the table a block at a time; each entry's place in the file
  // (its new number) is asked for a few words ahead, since the words come in alphabetical
  // order and their entries lie in the order of their numbers.
  constexpr std::int32_t kBlock = 256;
  constexpr std::int32_t kAhead = 8;
  std::array<PackedNameRecord, kBlock> block;
  const auto entryAt = [&](std::int32_t number) {
    return content.data() + static_cast<std::size_t>(number) * length;
  };
  for (std::int32_t start = 1; start <= keptCount; start += kBlock) {
    const std::int32_t n = std::min(kBlock, keptCount - start + 1);
    if (table.Store().GetElementsPart(table.Handle(), start, 0, kNameRecordSize,
                                      std::span(block.front().data(), std::size_t(n) * kNameRecordSize)) != 0)
      for (std::int32_t k = 0; k < n; ++k) block[k].fill(0);  // as a failed element read: the all-zero record
    for (std::int32_t k = 0; k < n; ++k) {
      if (k + kAhead < n) {
        const std::int32_t ahead = Unpack(block[k + kAhead]).newNumber;
        if (ahead >= 1 && ahead <= keptCount) __builtin_prefetch(entryAt(ahead), 1);
      }
      const std::int32_t b = start + k;
      progress.Step(b);
      const NameRecord word = Unpack(block[k]);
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
      WriteNameEntry(std::span<char>(entryAt(word.newNumber), length), word.leftLink, SpellingOf(word),
                     word.rightLink);
    }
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
