#pragma once
// A new individuals or marriages file read back and checked on a thread of its own as
// soon as its writer has closed it, while the rebuild goes on with its next phases, so
// that the commit's check need not read it again. The reading goes through a handle of
// its own on the file, never through the memory that was written, and checks and
// checksums the file as the commit's check does. The file's stamp, taken before the
// reading began, shows at the commit whether the file has been written since: its
// change time moves on at every write and no program can set it back. When it has been,
// or when the reading failed, found a fault, or was made for more words than the new
// name file holds, the commit reads the file back in full, as it would without this.
//
//   NewFileReadAhead ahead;
//   ahead.Start(fs, directory, kIndividualNewFile, kIndividualLayout, numbersNeeded);
//   ...                                             // the next phases
//   if (!ahead.Confirms(fs, directory, nameCount, content)) ...  // read it back now

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "database/reference_record.h"
#include "platform/file_system.h"
#include "rebuild/content_record.h"
#include "rebuild/verify.h"

namespace vorkel {

class NewFileReadAhead {
 public:
  NewFileReadAhead() = default;
  // Asks the reading to stop and waits for it.
  ~NewFileReadAhead();
  NewFileReadAhead(const NewFileReadAhead&) = delete;
  NewFileReadAhead& operator=(const NewFileReadAhead&) = delete;

  // Takes the stamp of the new file `canonical` (found whatever its letter case), opens
  // it on the calling thread and starts reading it back on a thread of its own, its name
  // numbers checked against a name file of `nameLimit` words. When the file cannot be
  // found or opened, or no thread can be had, nothing is started.
  void Start(FileSystem& fs, const std::string& directory, const char* canonical, const ReferenceRecordLayout& layout,
             std::int64_t nameLimit);
  // Waits for the reading, then answers true, with `content` set to what the file holds,
  // when the reading found the file sound for a name file of `nameLimit` words, no more
  // than `nameCount`, and the file, found again under the same name, still has the stamp
  // it had before the reading began. Once only; false when nothing was started.
  bool Confirms(FileSystem& fs, const std::string& directory, std::int64_t nameCount, ContentRecord& content);

 private:
  void Wait();

  std::string name_;
  FileStamp stamp_;
  std::int64_t nameLimit_ = 0;
  // The reader and its buffer, released by the reading thread once it is done.
  std::unique_ptr<NewFileReadBack> file_;
  std::atomic<bool> cancel_{false};
  bool sound_ = false;  // written by the reading thread, read once it is joined
  ContentRecord content_;
  std::thread thread_;
};

}  // namespace vorkel
