#include "rebuild/new_file_read_ahead.h"

#include <optional>
#include <system_error>

#include "database/file_queries.h"
#include "database/record_blocks.h"
#include "platform/thread_signals.h"

namespace vorkel {

NewFileReadAhead::~NewFileReadAhead() {
  cancel_ = true;
  Wait();
}

void NewFileReadAhead::Wait() {
  if (thread_.joinable()) thread_.join();
}

void NewFileReadAhead::Start(FileSystem& fs, const std::string& directory, const char* canonical,
                             const ReferenceRecordLayout& layout, std::int64_t nameLimit) {
  // The stamp comes first: the same stamp at the commit then means that nothing was
  // written to the file, nor put under its name, from before it was opened on.
  const std::string name = FindFileIgnoringCase(fs, directory, canonical);
  if (name.empty()) return;
  const std::optional<FileStamp> stamp = fs.StampOf(directory + name);
  if (!stamp) return;
  auto file = std::make_unique<NewFileReadBack>();
  SwapFailure failure;
  // Blocks of half the usual size, as the rewrite's, for the peak of memory: this one is
  // read while the next file is rewritten.
  if (!OpenNewFile(fs, directory, canonical, layout.length, true, RecordBlockReader::kBlockBytes / 2, *file, failure) ||
      file->name != name)
    return;
  name_ = name;
  stamp_ = *stamp;
  nameLimit_ = nameLimit;
  file_ = std::move(file);
  try {
    const NewThreadsTakeNoSignals quiet;
    thread_ = std::thread([this, &layout, size = stamp->size] {
      try {
        SwapFailure ignored;
        sound_ = CheckReferenceFile(*file_, size, layout, nameLimit_, content_, ignored, cancel_);
        file_.reset();
      } catch (...) {
        // A lack of memory on the way: the commit reads the file itself.
        sound_ = false;
      }
    });
  } catch (const std::system_error&) {
    file_.reset();
  }
}

bool NewFileReadAhead::Confirms(FileSystem& fs, const std::string& directory, std::int64_t nameCount,
                                ContentRecord& content) {
  if (!thread_.joinable()) return false;
  Wait();
  file_.reset();
  if (!sound_ || nameLimit_ > nameCount) return false;
  if (FindFileIgnoringCase(fs, directory, name_.c_str()) != name_) return false;
  if (fs.StampOf(directory + name_) != stamp_) return false;
  content = content_;
  return true;
}

}  // namespace vorkel
