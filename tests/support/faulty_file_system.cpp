#include "support/faulty_file_system.h"

#include <cstring>

#include "common/text_rules.h"

namespace vorkel::testing {
namespace {

// The writer of a file whose write is stopped hard: the first half of the first piece
// reaches the file, then the process "dies".
class TornWriter : public FileWriter {
 public:
  explicit TornWriter(std::unique_ptr<FileWriter> inner) : inner_(std::move(inner)) {}
  bool Write(std::string_view data, std::string& error) override {
    if (inner_) inner_->Write(data.substr(0, data.size() / 2), error);
    throw HardStop{};
  }
  bool Finish(std::string&) override { throw HardStop{}; }
  bool Close(std::string&) override { throw HardStop{}; }

 private:
  std::unique_ptr<FileWriter> inner_;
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
  for (const PathFailure& failure : pathFailures_)
    if (failure.operation == operation && path.size() >= failure.name.size() &&
        path.compare(path.size() - failure.name.size(), failure.name.size(), failure.name) == 0)
      return &failure;
  return nullptr;
}

bool FaultyFileSystem::Admit(FileOperation operation, const std::string& description, std::string& error,
                             const std::function<void()>& tear) {
  const int n = ++calls_[static_cast<int>(operation)];
  if (operation != FileOperation::kRead) {
    ++mutatingCalls_;
    log_.push_back(description);
    if (mutatingCalls_ == stopAt_) {
      if (tornWrite_ && tear) tear();
      throw HardStop{};
    }
  }
  for (const Failure& failure : failures_) {
    if (failure.operation == operation && (n == failure.n || (failure.andLater && n > failure.n))) {
      error = failure.reason;
      return false;
    }
  }
  return true;
}

bool FaultyFileSystem::ReadFile(const std::string& path, std::string& content, std::string& error) {
  if (!Admit(FileOperation::kRead, "read " + BaseName(path), error)) return false;
  if (const PathFailure* failure = PathFailureFor(FileOperation::kRead, path)) {
    error = failure->reason;
    return false;
  }
  return inner_.ReadFile(path, content, error);
}

bool FaultyFileSystem::ReadFilePrefix(const std::string& path, std::uint64_t maxBytes, std::string& content,
                                      std::string& error) {
  if (!Admit(FileOperation::kRead, "read " + BaseName(path), error)) return false;
  if (const PathFailure* failure = PathFailureFor(FileOperation::kRead, path)) {
    error = failure->reason;
    return false;
  }
  return inner_.ReadFilePrefix(path, maxBytes, content, error);
}

bool FaultyFileSystem::WriteFileAtomically(const std::string& path, const std::string& content,
                                           std::string& error) {
  if (!Admit(FileOperation::kWrite, "write " + BaseName(path), error)) return false;
  // The file is replaced only once the new content is complete: a failure leaves it whole.
  if (const PathFailure* failure = PathFailureFor(FileOperation::kWrite, path)) {
    error = failure->reason;
    return false;
  }
  return inner_.WriteFileAtomically(path, content, error);
}

bool FaultyFileSystem::CreateDirectories(const std::string& path, std::string& error) {
  return Admit(FileOperation::kWrite, "mkdir " + BaseName(path), error) && inner_.CreateDirectories(path, error);
}

bool FaultyFileSystem::RemoveFile(const std::string& path, std::string& error) {
  if (!Admit(FileOperation::kRemove, "remove " + BaseName(path), error)) return false;
  if (const PathFailure* failure = PathFailureFor(FileOperation::kRemove, path)) {
    error = failure->reason;
    return false;
  }
  return inner_.RemoveFile(path, error);
}

bool FaultyFileSystem::WriteFileDurably(const std::string& path, const std::string& content, std::string& error) {
  const auto tear = [&] {
    std::string ignored;
    inner_.WriteFileDurably(path, content.substr(0, content.size() / 2), ignored);
  };
  if (!Admit(FileOperation::kWrite, "write " + BaseName(path), error, tear)) return false;
  if (const PathFailure* failure = PathFailureFor(FileOperation::kWrite, path)) {
    if (failure->partialWrite) tear();
    error = failure->reason;
    return false;
  }
  return inner_.WriteFileDurably(path, content, error);
}

std::unique_ptr<FileReader> FaultyFileSystem::OpenForReading(const std::string& path, std::string& error) {
  if (!Admit(FileOperation::kRead, "read " + BaseName(path), error)) return nullptr;
  if (const PathFailure* failure = PathFailureFor(FileOperation::kRead, path)) {
    error = failure->reason;
    return nullptr;
  }
  return inner_.OpenForReading(path, error);
}

std::unique_ptr<FileWriter> FaultyFileSystem::CreateForWriting(const std::string& path, std::string& error) {
  bool torn = false;
  try {
    if (!Admit(FileOperation::kWrite, "write " + BaseName(path), error, [&] { torn = true; })) return nullptr;
  } catch (const HardStop&) {
    if (!torn) throw;
    std::string ignored;
    return std::make_unique<TornWriter>(inner_.CreateForWriting(path, ignored));
  }
  if (const PathFailure* failure = PathFailureFor(FileOperation::kWrite, path)) {
    error = failure->reason;
    if (!failure->partialWrite) return nullptr;
    // A disk that fills up: the first half of the first piece is written, then it fails.
    class FailingWriter : public FileWriter {
     public:
      FailingWriter(std::unique_ptr<FileWriter> inner, std::string reason)
          : inner_(std::move(inner)), reason_(std::move(reason)) {}
      bool Write(std::string_view data, std::string& error) override {
        if (inner_) inner_->Write(data.substr(0, data.size() / 2), error);
        error = reason_;
        return false;
      }
      bool Finish(std::string& error) override { return Write({}, error); }
      bool Close(std::string& error) override { return Write({}, error); }

     private:
      std::unique_ptr<FileWriter> inner_;
      std::string reason_;
    };
    std::string ignored;
    return std::make_unique<FailingWriter>(inner_.CreateForWriting(path, ignored), failure->reason);
  }
  return inner_.CreateForWriting(path, error);
}

bool FaultyFileSystem::SyncFile(const std::string& path, std::string& error) {
  if (!Admit(FileOperation::kFlush, "flush " + BaseName(path), error)) return false;
  if (const PathFailure* failure = PathFailureFor(FileOperation::kFlush, path)) {
    error = failure->reason;
    return false;
  }
  return inner_.SyncFile(path, error);
}

bool FaultyFileSystem::RenameFile(const std::string& from, const std::string& to, std::string& error) {
  if (!Admit(FileOperation::kRename, "rename " + BaseName(from) + " " + BaseName(to), error)) return false;
  if (const PathFailure* failure = PathFailureFor(FileOperation::kRename, from)) {
    error = failure->reason;
    return false;
  }
  return inner_.RenameFile(from, to, error);
}

DirectoryFlush FaultyFileSystem::SyncDirectory(const std::string& path, std::string& error) {
  if (!Admit(FileOperation::kFlush, "flush", error)) return DirectoryFlush::kFailed;
  if (directoryFlushErrno_ != 0) {
    error = std::strerror(directoryFlushErrno_);
    return DirectoryFlushFailure(directoryFlushErrno_);
  }
  return inner_.SyncDirectory(path, error);
}

LockResult FaultyFileSystem::LockFile(const std::string& path) {
  LockResult result;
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
