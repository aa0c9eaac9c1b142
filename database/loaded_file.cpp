#include "database/loaded_file.h"

#include "database/checksum.h"

namespace vorkel {

std::string StampChange(FileSystem& fs, const LoadedFile& file) {
  const std::optional<FileStamp> now = fs.StampOf(file.path);
  if (!now) return "it is no longer there.";
  if (now->inode != file.stamp.inode || now->device != file.stamp.device)
    return "it has been replaced by another file.";
  if (now->size != file.stamp.size) return "its size is not the same.";
  if (now->modifiedNanoseconds != file.stamp.modifiedNanoseconds) return "it has been written to.";
  return {};
}

std::string ChecksumChange(const LoadedFile& file, std::uint64_t checksum) {
  return checksum == file.checksum ? std::string() : "its content is not the same.";
}

std::string ContentChange(FileSystem& fs, const LoadedFile& file) {
  std::string content, error;
  if (!fs.ReadFilePrefix(file.path, file.checkedBytes, content, error)) return "it cannot be read: " + error + ".";
  if (content.size() != file.checkedBytes) return "its size is not the same.";
  return ChecksumChange(file, ContentChecksum::Of(content));
}

}  // namespace vorkel
