// INDIV2.NEW is read back for the commit's check on a thread of its own while the
// rebuild goes on (MARR2.NEW written, the names sorted). Whatever that reading meets, the
// run ends as a check made at the commit alone would: a reading that fails or finds a
// fault only then has the commit read the file again, and a file written after it was
// read is read again too.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "database/reference_record.h"
#include "driver/stop_screen.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "tools/sample/sample_database.h"

namespace vorkel::testing {
namespace {

// Reads through another reader, with two bytes at `at` of the file read as 0xFF: a name
// number past every word.
class ChangingReader : public FileReader {
 public:
  ChangingReader(std::unique_ptr<FileReader> inner, std::uint64_t at) : inner_(std::move(inner)), at_(at) {}
  bool Read(char* buffer, std::size_t size, std::size_t& got, std::string& error) override {
    if (!inner_->Read(buffer, size, got, error)) return false;
    for (std::uint64_t b = at_; b < at_ + 2; ++b)
      if (b >= offset_ && b < offset_ + got) buffer[b - offset_] = static_cast<char>(0xFF);
    offset_ += got;
    return true;
  }

 private:
  std::unique_ptr<FileReader> inner_;
  std::uint64_t at_;
  std::uint64_t offset_ = 0;
};

// Reads through another reader until `left` bytes are read, then fails.
class BrokenReader : public FileReader {
 public:
  BrokenReader(std::unique_ptr<FileReader> inner, std::uint64_t left) : inner_(std::move(inner)), left_(left) {}
  bool Read(char* buffer, std::size_t size, std::size_t& got, std::string& error) override {
    if (left_ == 0) {
      error = "Input/output error";
      return false;
    }
    if (!inner_->Read(buffer, std::min<std::size_t>(size, left_), got, error)) return false;
    left_ -= got;
    return true;
  }

 private:
  std::unique_ptr<FileReader> inner_;
  std::uint64_t left_;
};

// Hands out the readers of INDIV2.NEW through `wrap`, with the opening's number (1 is
// the first reading after the file was written).
class ReadBackFaults : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  std::function<std::unique_ptr<FileReader>(std::unique_ptr<FileReader>, int opening)> wrap;
  std::unique_ptr<FileReader> OpenForReading(const std::string& path, std::string& error) override {
    std::unique_ptr<FileReader> reader = FaultyFileSystem::OpenForReading(path, error);
    if (reader && wrap && path.ends_with("/INDIV2.NEW")) return wrap(std::move(reader), ++openings_);
    return reader;
  }

 private:
  int openings_ = 0;
};

// The first byte of the first name number of entry 15,000, past the first blocks.
constexpr std::uint64_t kChangedEntry = 15000;
constexpr std::uint64_t kChangedByte = kChangedEntry * kIndividualLayout.length + kIndividualLayout.nameColumns[0] - 1;
// The check's finding for it, as the screen wraps it.
const std::string kPastTheWords =
    "The new file INDIV2.NEW failed its check: entry 15000 refers in column 1 to name\n"
    " number 65535, but the new name file holds 2999 words.";

struct Sample {
  TempDir data;
  Sample() {
    SampleOptions sample;
    sample.names = 3000;
    sample.individuals = 20000;
    sample.marriages = 5000;
    WriteGeneratedDatabase(data, sample);
  }
  int Rebuild(FileSystem& fs, ProgramRun& run) {
    ScriptRebuildWithoutEdits(run.console, data.Path() + "paf");
    return RunVorkel(run.console, fs, RunOptions{});
  }
};

TEST(NewFileReadBack, AReadingThatFailsOrFindsAFaultEndsAsTheCommitsCheckAlone) {
  // What the rebuild makes without faults, the undo record with its checksums included.
  Sample reference;
  ProgramRun plain;
  ASSERT_EQ(reference.Rebuild(plain.fs, plain), 0);
  const auto rebuilt = reference.data.Snapshot();
  ASSERT_NE(reference.data.Read("paf/INDIV2.DAT")[kChangedEntry * kIndividualLayout.length +
                                                  kIndividualLayout.markColumn - 1],
            'D');

  const auto changed = [](std::unique_ptr<FileReader> r) -> std::unique_ptr<FileReader> {
    return std::make_unique<ChangingReader>(std::move(r), kChangedByte);
  };
  const auto broken = [](std::unique_ptr<FileReader> r) -> std::unique_ptr<FileReader> {
    return std::make_unique<BrokenReader>(std::move(r), 300000);
  };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<FileReader>(std::unique_ptr<FileReader>)> fault;
    bool firstOnly;       // only the reading beside the rebuild meets it
    const char* message;  // the check's failure on the screen, or nullptr: the rebuild completes
  };
  const Case cases[] = {
      {"the first reading fails in mid-file", broken, true, nullptr},
      {"the first reading finds a number past the words", changed, true, nullptr},
      {"every reading fails in mid-file", broken, false, "Input/output error"},
      {"every reading finds a number past the words", changed, false, kPastTheWords.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sample sample;
    const auto before = sample.data.Snapshot();
    ProgramRun run;
    ReadBackFaults fs(run.fs);
    fs.wrap = [&](std::unique_ptr<FileReader> reader, int opening) {
      return c.firstOnly && opening > 1 ? std::move(reader) : c.fault(std::move(reader));
    };
    const int status = sample.Rebuild(fs, run);
    const std::string screen = run.Frame();
    if (!c.message) {
      EXPECT_EQ(status, 0) << screen;
      EXPECT_EQ(sample.data.Snapshot(), rebuilt);
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::string("The new files INDIV2.NEW, MARR2.NEW and NAME2.NEW have been deleted.\n") +
                          kDatabaseUnchanged + "\n"),
              std::string::npos)
        << screen;
    EXPECT_EQ(sample.data.Snapshot(), before);
  }
}

TEST(NewFileReadBack, ANewFileWrittenAfterItWasReadBackIsReadAgainAtTheCommit) {
  Sample sample;
  const auto before = sample.data.Snapshot();
  ProgramRun run;
  bool written = false;
  // Once NAME2.NEW is being written, INDIV2.NEW has long been read back: a name number
  // past the words written into it now must still stop the swap.
  run.console.onPresent = [&](const ScreenMemory& screen) {
    if (written || ScreenRows(screen, 1, kScreenRows).find("Writing the new NAME2.DAT file") == std::string::npos)
      return;
    written = true;
    std::fstream file(sample.data.Path() + "paf/INDIV2.NEW", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(kChangedByte));
    file.write("\xFF\xFF", 2);
  };
  EXPECT_EQ(sample.Rebuild(run.fs, run), 1);
  ASSERT_TRUE(written);
  const std::string screen = run.Frame();
  EXPECT_NE(screen.find(kPastTheWords), std::string::npos) << screen;
  EXPECT_EQ(sample.data.Snapshot(), before);
}

}  // namespace
}  // namespace vorkel::testing
