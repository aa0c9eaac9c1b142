/*
 * Checksums the start of a file and compares the outcome with records of size, covered length and
 * checksum. ReadPrefix does the reading both for recording a file and for judging one: it feeds
 * blocks to a running checksum and pauses at given offsets, so a single pass answers for several
 * prefix lengths. RecordFileContent covers the whole file and needs no stops, while
 * JudgeFileContent takes its stops from the records whose size fits. A file that cannot be sized
 * or read yields a reason in words, kept apart from a checksum that merely differs.
 */
#include "rebuild/content_record.h"

#include <algorithm>

#include "database/checksum.h"

namespace vorkel {
namespace {

constexpr std::size_t kBlockBytes = 1024 * 1024;

// Feeds the first `length` bytes of the file to `checksum`, stopping at each of
// `stops` (ascending, at most `length`) to call `at(stop)`. Answers false with the
// reason when the file cannot be read or ends before `length`.
template <typename At>
bool ReadPrefix(FileSystem& fs, const std::string& path, std::uint64_t length, const std::vector<std::uint64_t>& stops,
                ContentChecksum& checksum, const At& at, std::string& error) {
  const std::unique_ptr<FileReader> reader = fs.OpenForReading(path, error);
  if (!reader) return false;
  // At least one byte, so that a length of zero still gives a usable block, and at most 1 MiB: a
  // 300-byte prefix gets a 300-byte block, a 5 MiB one passes through a single 1 MiB block.
  const std::uint64_t blockBytes = std::min<std::uint64_t>(std::max<std::uint64_t>(length, 1), kBlockBytes);
  std::vector<char> block(static_cast<std::size_t>(blockBytes));
  std::uint64_t read = 0;
  std::size_t next = 0;
  for (;;) {
    while (next < stops.size() && stops[next] == read) at(stops[next++]);
    if (read == length) return true;
    // Up to the next stop, so that the checksum is asked for at its very byte.
    const std::uint64_t until = next < stops.size() ? stops[next] : length;
    // With stops at 10 and 50 the reads ask for 10 bytes, then 40; a short read leaves the rest to
    // the next turn. Stops equal to `read` are already passed, so this is above zero and an empty
    // read means the file has ended.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), until - read));
    std::size_t got = 0;
    if (!reader->Read(block.data(), want, got, error)) return false;
    if (got == 0) {
      error = "it is shorter than its size";
      return false;
    }
    checksum.Feed(std::string_view(block.data(), got));
    read += got;
  }
}

}  // namespace

std::string ChecksumText(std::uint64_t checksum) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Fills all 16 places from the last one back, four bits at a time, so leading zeros stay: 0x2f
  // becomes fourteen zeros followed by 2f.
  for (int i = 15; i >= 0; --i, checksum >>= 4) text[static_cast<std::size_t>(i)] = kDigits[checksum & 15];
  return text;
}

bool ParseChecksumText(std::string_view text, std::uint64_t& checksum) {
  if (text.size() != 16) return false;
  checksum = 0;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    checksum = checksum << 4 | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return true;
}

bool RecordFileContent(FileSystem& fs, const std::string& path, ContentRecord& record, std::string& error) {
  const std::optional<std::uint64_t> size = fs.FileSize(path);
  if (!size) {
    error = "its size cannot be found";
    return false;
  }
  ContentChecksum checksum;
  if (!ReadPrefix(fs, path, *size, {}, checksum, [](std::uint64_t) {}, error)) return false;
  record = {*size, *size, checksum.Value()};
  return true;
}

bool BytesHold(std::string_view bytes, const ContentRecord& record) {
  return bytes.size() == record.size && record.covered <= record.size &&
         ContentChecksum::Of(bytes.substr(0, record.covered)) == record.checksum;
}

ContentHolding JudgeFileContent(FileSystem& fs, const std::string& path, std::span<const ContentRecord> records) {
  ContentHolding holding;
  holding.holds.assign(records.size(), false);
  if (!fs.IsFile(path)) {
    holding.missing = true;
    return holding;
  }
  const std::optional<std::uint64_t> size = fs.FileSize(path);
  if (!size) {
    holding.readError = "its size cannot be found";
    return holding;
  }
  std::vector<std::uint64_t> stops;
  for (const ContentRecord& record : records)
    if (record.size == *size && record.covered <= record.size) stops.push_back(record.covered);
  if (stops.empty()) return holding;
  std::sort(stops.begin(), stops.end());
  // One call per offset is enough, because `at` goes through all the records itself.
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  ContentChecksum checksum;
  const auto at = [&](std::uint64_t covered) {
    for (std::size_t r = 0; r < records.size(); ++r)
      if (records[r].size == *size && records[r].covered == covered && records[r].checksum == checksum.Value())
        holding.holds[r] = true;
  };
  if (!ReadPrefix(fs, path, stops.back(), stops, checksum, at, holding.readError)) {
    if (holding.readError.empty()) holding.readError = "it cannot be read";
    // Earlier stops may have matched before the read failed; those answers are withdrawn, so a
    // read error never comes with a true entry.
    holding.holds.assign(records.size(), false);
  }
  return holding;
}

}  // namespace vorkel
