#pragma once
// The real file system, whose new files refuse their `first`th write and every later one
// ("No space left on device"), as a disk that fills up does; 0: every write succeeds.

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace vorkel::testing {

class WritesFailingFrom : public PosixFileSystem {
 public:
  explicit WritesFailingFrom(int first) : first_(first) {}

  std::unique_ptr<FileWriter> CreateForWriting(const std::string& path, std::string& error) override {
    auto inner = PosixFileSystem::CreateForWriting(path, error);
    return inner ? std::make_unique<Writer>(std::move(inner), first_) : nullptr;
  }

 private:
  class Writer : public FileWriter {
   public:
    Writer(std::unique_ptr<FileWriter> inner, int first) : inner_(std::move(inner)), first_(first) {}
    bool Write(std::string_view data, std::string& error) override {
      if (first_ == 0 || ++writes_ < first_) return inner_->Write(data, error);
      error = "No space left on device";
      return false;
    }
    bool Finish(std::string& error) override { return inner_->Finish(error); }
    bool Close(std::string& error) override { return inner_->Close(error); }

   private:
    std::unique_ptr<FileWriter> inner_;
    int first_, writes_ = 0;
  };
  int first_;
};

}  // namespace vorkel::testing
