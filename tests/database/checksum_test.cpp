#include "database/checksum.h"

#include <gtest/gtest.h>

#include <string>

namespace vorkel {
namespace {

TEST(ContentChecksum, IsFnv1a64AndTheSameHoweverTheBytesAreCut) {
  EXPECT_EQ(ContentChecksum::Of(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(ContentChecksum::Of("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(ContentChecksum::Of("foobar"), 0x85944171f73967e8ull);

  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7));
  for (const std::size_t piece : {1u, 92u, 999u}) {
    ContentChecksum fed;
    for (std::size_t at = 0; at < bytes.size(); at += piece) fed.Feed(std::string_view(bytes).substr(at, piece));
    EXPECT_EQ(fed.Value(), ContentChecksum::Of(bytes)) << piece;
  }
  std::string changed = bytes;
  changed[500] ^= 1;
  EXPECT_NE(ContentChecksum::Of(changed), ContentChecksum::Of(bytes));
}

}  // namespace
}  // namespace vorkel
