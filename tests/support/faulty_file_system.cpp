/*
 * Puts chosen failures in front of another file system. A counted call first goes through Admit,
 * which numbers it, logs it if it changes something, and then throws, refuses it with a reason or
 * lets it through; only an admitted call reaches the wrapped file system. Failures that strike
 * after opening travel in the object handed out: a reader that gives up after a number of bytes,
 * or a writer that passes on half of its data. Counts run from construction and are not reset.
 */
#include "support/faulty_file_system.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/text_rules.h"

namespace vorkel::testing {
namespace {

// The writer of a file whose write is cut short: the first half of each piece reaches
// the file, then the call fails with `reason`, as on a disk that fills up, or, with no
// reason, throws HardStop, as when the process "dies".
class HalfWriter : public FileWriter {
 public:
  HalfWriter(std::unique_ptr<FileWriter> inner, std::optional<std::string> reason)
      : inner_(std::move(inner)), reason_(std::move(reason)) {}
  bool Write(std::string_view data, std::string& error) override {
    // The inner writer is missing when the wrapped file system refused to create the file. Of 5
    // bytes 2 are passed on; whatever the inner call puts into error is replaced by Fail.
    if (inner_) inner_->Write(data.substr(0, data.size() / 2), error);
    return Fail(error);
  }
  bool Finish(std::string& error) override { return Fail(error); }
  bool Close(std::string& error) override { return Fail(error); }

 private:
  bool Fail(std::string& error) {
    if (!reason_) throw HardStop{};
    error = *reason_;
    return false;
  }

  std::unique_ptr<FileWriter> inner_;
  std::optional<std::string> reason_;
};

}  // namespace

void FaultyFileSystem::FailCall(FileOperation operation, int n, std::string reason, bool andLater) {
  failures_.push_back({operation, n, std::move(reason), andLater});
}

void FaultyFileSystem::StopAt(int n, bool tornWrite) {
  stopAt_ = n;
  tornWrite_ = tornWrite;
}

void FaultyFileSystem::FailPath(FileOperation operation, std::string name, std::string reason, bool partialWrite) {
  pathFailures_.push_back({operation, std::move(name), std::move(reason), partialWrite});
}

const PathFailure* FaultyFileSystem::PathFailureFor(FileOperation operation, const std::string& path) const {
  if (path.empty()) return nullptr;
  // Compares endings only: NAME2.DAT also matches /db/XNAME2.DAT. Where several entries match, the
  // one set first decides.
  for (const PathFailure& failure : pathFailures_)
    if (failure.operation == operation && path.size() >= failure.name.size() &&
        path.compare(path.size() - failure.name.size(), failure.name.size(), failure.name) == 0)
      return &failure;
  return nullptr;
}

bool FaultyFileSystem::Admit(FileOperation operation, const std::string& path, const std::string& description,
                             std::string& error, const std::function<void()>& tear) {
  // Counted before any check, so a refused call uses up its number and a retry is the next one.
  const int n = ++calls_[static_cast<int>(operation)];
  // Thrown ahead of the log and the mutating count, which therefore do not show this call.
  if (outOfMemoryAt_ && outOfMemoryAt_->first == operation && outOfMemoryAt_->second == n) throw std::bad_alloc();
  if (operation != FileOperation::kRead) {
    ++mutatingCalls_;
    log_.push_back(description);
    if (mutatingCalls_ == stopAt_) {
      // Only WriteFileDurably and CreateForWriting supply a tear; elsewhere a torn stop is a plain
      // one.
      if (tornWrite_ && tear) tear();
      throw HardStop{};
    }
  }
  for (const Failure& failure : failures_) {
    // With n 2 only the second call fails; with andLater the second, the third and so on.
    if (failure.operation == operation && (n == failure.n || (failure.andLater && n > failure.n))) {
      error = failure.reason;
      return false;
    }
  }
  // Looked at after the numbered failures: when both apply, the numbered one gives the reason and
  // nothing is half written.
  if (const PathFailure* failure = PathFailureFor(operation, path)) {
    if (failure->partialWrite && tear) tear();
    error = failure->reason;
    return false;
  }
  return true;
}

bool FaultyFileSystem::ReadFile(const std::string& path, std::string& content, std::string& error) {
  return Admit(FileOperation::kRead, path, "read " + BaseName(path), error) && inner_.ReadFile(path, content, error);
}

bool FaultyFileSystem::ReadOwnFile(const std::string& path, std::string& content, std::string& error) {
  return Admit(FileOperation::kRead, path, "read " + BaseName(path), error) && inner_.ReadOwnFile(path, content, error);
}

bool FaultyFileSystem::ReadFilePrefix(const std::string& path, std::uint64_t maxBytes, std::string& content,
                                      std::string& error) {
  return Admit(FileOperation::kRead, path, "read " + BaseName(path), error) &&
         inner_.ReadFilePrefix(path, maxBytes, content, error);
}

// One counted write, whatever steps the wrapped file system takes for it: a rename or flush it
// does inside is neither counted nor open to failures here.
bool FaultyFileSystem::WriteFileAtomically(const std::string& path, const std::string& content,
                                           std::string& error) {
  // The file is replaced only once the new content is complete: a failure leaves it whole.
  return Admit(FileOperation::kWrite, path, "write " + BaseName(path), error) &&
         inner_.WriteFileAtomically(path, content, error);
}

bool FaultyFileSystem::CreateDirectories(const std::string& path, std::string& error) {
  // The empty path keeps FailPath away, but the call still takes a number among the writes.
  return Admit(FileOperation::kWrite, "", "mkdir " + BaseName(path), error) && inner_.CreateDirectories(path, error);
}

bool FaultyFileSystem::RemoveFile(const std::string& path, std::string& error) {
  return Admit(FileOperation::kRemove, path, "remove " + BaseName(path), error) && inner_.RemoveFile(path, error);
}

bool FaultyFileSystem::WriteFileDurably(const std::string& path, const std::string& content, std::string& error) {
  // Runs inside Admit, before it throws or refuses. Its own outcome is dropped, so error carries
  // the injected reason.
  const auto tear = [&] {
    std::string ignored;
    inner_.WriteFileDurably(path, content.substr(0, content.size() / 2), ignored);
  };
  return Admit(FileOperation::kWrite, path, "write " + BaseName(path), error, tear) &&
         inner_.WriteFileDurably(path, content, error);
}

namespace {

// Reads through another reader until `left` bytes are read, then fails.
class FailingReader : public FileReader {
 public:
  FailingReader(std::unique_ptr<FileReader> inner, std::uint64_t bytes, std::string reason)
      : inner_(std::move(inner)), left_(bytes), reason_(std::move(reason)) {}
  bool Read(char* buffer, std::size_t size, std::size_t& got, std::string& error) override {
    if (left_ == 0) {
      error = reason_;
      return false;
    }
    // The request is capped at what is left, so the subtraction below cannot go under zero. With
    // 10 bytes allowed and a buffer of 4, full reads bring 4, 4 and 2, and the next one fails.
    if (!inner_->Read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, left_)), got, error)) return false;
    left_ -= got;
    return true;
  }

 private:
  std::unique_ptr<FileReader> inner_;
  std::uint64_t left_;
  std::string reason_;
};

}  // namespace

std::unique_ptr<FileReader> FaultyFileSystem::OpenForReading(const std::string& path, std::string& error) {
  if (!Admit(FileOperation::kRead, path, "read " + BaseName(path), error)) return nullptr;
  std::unique_ptr<FileReader> reader = inner_.OpenForReading(path, error);
  for (const ReadFailure& failure : readFailures_)
    if (reader && path.ends_with(failure.name))
      return std::make_unique<FailingReader>(std::move(reader), failure.bytes, failure.reason);
  return reader;
}

std::unique_ptr<FileWriter> FaultyFileSystem::CreateForWriting(const std::string& path, std::string& error) {
  // A torn or partial write hands out a writer that writes half and then stops.
  bool torn = false;
  std::string ignored;
  // At opening there is no content to halve, so the tear only raises a flag and the failure moves
  // into the writer.
  try {
    if (Admit(FileOperation::kWrite, path, "write " + BaseName(path), error, [&] { torn = true; }))
      return inner_.CreateForWriting(path, error);
  } catch (const HardStop&) {
    if (!torn) throw;
    // The stop is held back until the first Write, Finish or Close of this writer; having no
    // reason is what makes it throw.
    return std::make_unique<HalfWriter>(inner_.CreateForWriting(path, ignored), std::nullopt);
  }
  if (!torn) return nullptr;
  // The wrapped call reports into ignored, so error still holds the injected reason copied here.
  return std::make_unique<HalfWriter>(inner_.CreateForWriting(path, ignored), error);
}

bool FaultyFileSystem::SyncFile(const std::string& path, std::string& error) {
  return Admit(FileOperation::kFlush, path, "flush " + BaseName(path), error) && inner_.SyncFile(path, error);
}

bool FaultyFileSystem::RenameFile(const std::string& from, const std::string& to, std::string& error) {
  return Admit(FileOperation::kRename, from, "rename " + BaseName(from) + " " + BaseName(to), error) &&
         inner_.RenameFile(from, to, error);
}

bool FaultyFileSystem::RenameOwnFile(const std::string& from, const std::string& to, std::string& error) {
  return Admit(FileOperation::kRename, from, "rename " + BaseName(from) + " " + BaseName(to), error) &&
         inner_.RenameOwnFile(from, to, error);
}

DirectoryFlush FaultyFileSystem::SyncDirectory(const std::string& path, std::string& error) {
  if (!Admit(FileOperation::kFlush, "", "flush", error)) return DirectoryFlush::kFailed;
  // Reached only by an admitted flush, so the call is counted and logged although the wrapped
  // directory is not flushed.
  if (directoryFlushErrno_ != 0) {
    error = std::strerror(directoryFlushErrno_);
    return DirectoryFlushFailure(directoryFlushErrno_);
  }
  return inner_.SyncDirectory(path, error);
}

LockResult FaultyFileSystem::LockFile(const std::string& path) {
  LockResult result;
  // A holder takes precedence over a lock failure when both are set.
  if (lockHolder_) {
    result.heldElsewhere = true;
    result.holderPid = *lockHolder_;
    return result;
  }
  if (lockFailure_) {
    result.error = *lockFailure_;
    return result;
  }
  return inner_.LockFile(path);
}

}  // namespace vorkel::testing
