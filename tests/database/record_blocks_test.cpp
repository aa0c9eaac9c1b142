/*
 * Checks that a RecordBlockReader cuts a file into blocks of whole records and accounts for the
 * bytes left over. The fixture writes a file into a directory of its own, ReadAll drains the
 * reader block by block, and the joined bytes are compared with the start of that file. Open comes
 * first, and the totals are read once the blocks have run out.
 */
#include "database/record_blocks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vorkel {
namespace {

namespace fs = std::filesystem;

// Bytes that tell every position apart (a 92-byte record is never a copy of another).
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // The i / 251 term breaks the 256-byte cycle of i * 7. Without it, 92-byte records that lie 64
  // apart would be equal, since 64 * 92 = 5888 = 23 * 256.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

class RecordBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorkel-blocks-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& bytes) {
    const fs::path path = dir_ / "FILE.DAT";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // its path reaches the reader.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // Reads every block; answers their bytes joined, checking that each block holds whole
  // records and follows the one before.
  std::string ReadAll(RecordBlockReader& reader, int length, int& blocks) {
    std::string joined, reason;
    std::span<char> block;
    blocks = 0;
    for (RecordBlockReader::Result r; (r = reader.Next(block, reason)) == RecordBlockReader::Result::kBlock;) {
      EXPECT_EQ(block.size() % static_cast<std::size_t>(length), 0u);
      EXPECT_LE(block.size(), RecordBlockReader::kBlockBytes);
      // Records are numbered from 1, the header being the first: after a block of 2849 records the
      // next must begin at 2850.
      EXPECT_EQ(reader.FirstRecord(), static_cast<std::int64_t>(joined.size() / static_cast<std::size_t>(length)) + 1);
      joined.append(block.data(), block.size());
      ++blocks;
    }
    return joined;
  }

  PosixFileSystem files_;
  fs::path dir_;
};

TEST_F(RecordBlocks, WholeRecordsInBlocksUpToTheCountOrToTheEnd) {
  struct Case {
    const char* what;
    std::size_t fileBytes;
    std::int64_t entries;  // asked for; -1 for all
    std::int64_t records;  // whole records read, the header included
    std::size_t trailing;
    int blocks;
  };
  // 2,849 records of 92 bytes fit in a block.
  const Case cases[] = {
      {"counted entries of a longer file", 8001 * 92 + 50, 8000, 8001, 0, 3},
      {"every record, and the bytes of a part record", 8001 * 92 + 50, -1, 8001, 50, 3},
      {"a file shorter than the count", 3000 * 92 + 10, 8000, 3000, 10, 2},
      {"exactly one block", 2849 * 92, -1, 2849, 0, 1},
      {"the header only", 92, 0, 1, 0, 1},
      {"less than a header", 40, 0, 0, 40, 0},
      {"an empty file", 0, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = Pattern(c.fileBytes);
    RecordBlockReader reader;
    std::string reason;
    ASSERT_TRUE(reader.Open(files_, Write(bytes), 92, c.entries, reason)) << reason;
    int blocks = 0;
    const std::string read = ReadAll(reader, 92, blocks);
    EXPECT_EQ(read, bytes.substr(0, static_cast<std::size_t>(c.records) * 92));
    EXPECT_EQ(reader.RecordsRead(), c.records);
    // With 8000 entries asked for, reading stops at record 8001 and the 50 bytes after it are not
    // reported; only a read that meets the end of the file reports a remainder.
    EXPECT_EQ(reader.TrailingBytes(), c.trailing);
    EXPECT_EQ(blocks, c.blocks);
  }
}

TEST_F(RecordBlocks, AFileThatCannotBeOpenedIsReported) {
  RecordBlockReader reader;
  std::string reason;
  EXPECT_FALSE(reader.Open(files_, (dir_ / "MISSING.DAT").string(), 28, 5, reason));
  EXPECT_EQ(reason, "No such file or directory");
  // A plain POSIX open for reading succeeds on a directory, so this refusal needs a check of its
  // own.
  EXPECT_FALSE(reader.Open(files_, dir_.string(), 28, 5, reason));
  EXPECT_EQ(reason, "A directory, not a file");
}

}  // namespace
}  // namespace vorkel
