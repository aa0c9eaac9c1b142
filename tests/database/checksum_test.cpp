#include "database/checksum.h"

#include <gtest/gtest.h>

#include <string>

namespace vorkel {
namespace {

TEST(ContentChecksum, IsXxh64AndTheSameHoweverTheBytesAreCut) {
  EXPECT_EQ(ContentChecksum::Of(""), 0xef46db3751d8e999ull);
  EXPECT_EQ(ContentChecksum::Of("a"), 0xd24ec4f1a98c6e5bull);
  EXPECT_EQ(ContentChecksum::Of("abc"), 0x44bc2cf5ad770999ull);

  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7));
  // Inputs of 32 bytes and more go through the four lanes: the reference XXH64 values.
  EXPECT_EQ(ContentChecksum::Of(bytes), 0x25275608a9cfc168ull);
  std::string large;
  for (int i = 0; i < 4096 * 256; ++i) large.push_back(static_cast<char>(i));
  large += "abc";
  EXPECT_EQ(ContentChecksum::Of(large), 0xd5da8fd37cfd5accull);
  // Pieces that end inside a 32-byte step, on its end and just after it.
  for (const std::size_t piece : {1u, 7u, 31u, 32u, 33u, 92u, 999u}) {
    ContentChecksum fed;
    for (std::size_t at = 0; at < bytes.size(); at += piece) fed.Feed(std::string_view(bytes).substr(at, piece));
    EXPECT_EQ(fed.Value(), ContentChecksum::Of(bytes)) << piece;
  }
  // A change of one bit anywhere shows, and so do two words changing places.
  for (std::size_t at = 0; at < bytes.size(); at += 37) {
    std::string changed = bytes;
    changed[at] ^= 1;
    EXPECT_NE(ContentChecksum::Of(changed), ContentChecksum::Of(bytes)) << at;
  }
  std::string swapped = bytes;
  swapped.replace(0, 8, bytes, 8, 8);
  swapped.replace(8, 8, bytes, 0, 8);
  EXPECT_NE(ContentChecksum::Of(swapped), ContentChecksum::Of(bytes));
}

}  // namespace
}  // namespace vorkel
