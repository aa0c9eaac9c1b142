/*
 * Tells whether a database file is still the one that was loaded, in two ways. StampChange
 * compares only the file's stamp, while ContentChange reads the checked bytes again and hands
 * their checksum to ChecksumChange, which also serves a caller that already has one.
 */
#include "database/loaded_file.h"

#include <algorithm>
#include <vector>

#include "database/checksum.h"

namespace vorkel {

FileChange StampChange(FileSystem& fs, const LoadedFile& file) {
  const std::optional<FileStamp> now = fs.StampOf(file.path);
  if (!now) return {FileChangeKind::kGone, {}};
  // Looked at before size and times, so a different file at the same path is reported as replaced
  // even when those agree.
  if (now->inode != file.stamp.inode || now->device != file.stamp.device) return {FileChangeKind::kReplaced, {}};
  if (now->size != file.stamp.size) return {FileChangeKind::kResized, {}};
  // A change time that moved on alone tells of a write whose modification time was set
  // back afterwards.
  if (now->modifiedNanoseconds != file.stamp.modifiedNanoseconds || now->changedNanoseconds != file.stamp.changedNanoseconds)
    return {FileChangeKind::kWrittenTo, {}};
  return {};
}

FileChange ChecksumChange(const LoadedFile& file, std::uint64_t checksum) {
  return {checksum == file.checksum ? FileChangeKind::kNone : FileChangeKind::kContent, {}};
}

FileChange ContentChange(FileSystem& fs, const LoadedFile& file) {
  // Read in blocks, whatever the size of the file.
  std::string error;
  const std::unique_ptr<FileReader> reader = fs.OpenForReading(file.path, error);
  if (!reader) return {FileChangeKind::kUnreadable, error};
  std::vector<char> block(std::min<std::uint64_t>(file.checkedBytes, 256 * 1024));
  ContentChecksum checksum;
  std::uint64_t read = 0;
  while (read < file.checkedBytes) {
    std::size_t got = 0;
    // The last read is cut to what remains, so bytes past the checked ones never enter the
    // checksum.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), file.checkedBytes - read));
    if (!reader->Read(block.data(), want, got, error)) return {FileChangeKind::kUnreadable, error};
    // The file ended early; without this return the loop would never finish.
    if (got == 0) return {FileChangeKind::kResized, {}};
    checksum.Feed(std::string_view(block.data(), got));
    read += got;
  }
  return ChecksumChange(file, checksum.Value());
}

}  // namespace vorkel
