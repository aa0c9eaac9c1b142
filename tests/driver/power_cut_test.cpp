// The memory file system's model of what a disk holds after a power cut: data and
// changes of names pending until flushed, surviving changes closed under their
// dependencies, and a sample, always the same, where the states are too many.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/power_cut.h"

namespace vorkel::testing {
namespace {

// The states after the whole recorded run, one line each: "a=... b=..." (files of /d),
// "-" for an empty disk.
std::vector<std::string> StatesAtEnd(const std::function<void(MemoryFileSystem&)>& run, std::size_t limit = 100) {
  MemoryFileSystem fs;
  fs.Put("/d/a", "old");
  fs.MakeDirectory("/e");
  fs.RecordDurability();
  run(fs);
  std::vector<std::string> lines;
  for (const DiskFiles& state : StatesAfterPowerCut(fs.Durability(), fs.Durability().operations.size(), limit).states) {
    std::string line;
    for (const auto& [path, content] : state) line += (line.empty() ? "" : " ") + path.substr(3) + "=" + content;
    lines.push_back(line.empty() ? "-" : line);
  }
  return lines;
}

TEST(PowerCut, KeepsWhatTheModelAllows) {
  std::string e;
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> run;
    std::vector<std::string> states;
  };
  const Case cases[] = {
      {"nothing since the record began", [](MemoryFileSystem&) {}, {"a=old"}},
      {"a file written and closed: its name and any prefix of its data",
       [&](MemoryFileSystem& fs) {
         auto writer = fs.CreateForWriting("/d/b", e);
         writer->Write("data", e);
         writer->Close(e);
       },
       {"a=old", "a=old b=", "a=old b=da", "a=old b=data"}},
      {"flushed: all its data, the name still pending",
       [&](MemoryFileSystem& fs) { fs.WriteFileDurably("/d/b", "data", e); }, {"a=old", "a=old b=data"}},
      {"and the directory flushed", [&](MemoryFileSystem& fs) {
         fs.WriteFileDurably("/d/b", "data", e);
         fs.SyncDirectory("/d", e);
       }, {"a=old b=data"}},
      {"another directory's flush takes nothing of it", [&](MemoryFileSystem& fs) {
         fs.WriteFileDurably("/d/b", "data", e);
         fs.SyncDirectory("/e", e);
       }, {"a=old", "a=old b=data"}},
      {"a file written anew is another file: the old one stays whole until its name goes",
       [&](MemoryFileSystem& fs) { fs.WriteFileDurably("/d/a", "new", e); }, {"-", "a=new", "a=old"}},
      {"changes of two names survive independently",
       [&](MemoryFileSystem& fs) {
         fs.RemoveFile("/d/a", e);
         fs.WriteFileDurably("/d/b", "b", e);
       },
       {"-", "a=old", "a=old b=b", "b=b"}},
      {"a rename is whole, and what reuses a name depends on what freed it",
       [&](MemoryFileSystem& fs) {
         fs.RenameFile("/d/a", "/d/b", e);
         fs.WriteFileDurably("/d/a", "x", e);
       },
       {"a=old", "a=x b=old", "b=old"}},
      {"a replacement through a new file renamed onto the name, the directory flushed",
       [&](MemoryFileSystem& fs) { fs.WriteFileAtomically("/d/a", "new", e); }, {"a=new"}},
  };
  for (const Case& c : cases) EXPECT_EQ(StatesAtEnd(c.run), c.states) << c.what;
}

TEST(PowerCut, SamplesTheSameStatesEveryTimeWhereThereAreTooMany) {
  std::string e;
  const auto run = [&](MemoryFileSystem& fs) {
    for (const char* name : {"/d/1", "/d/2", "/d/3", "/d/4", "/d/5", "/d/6"}) {
      auto writer = fs.CreateForWriting(name, e);
      writer->Write("data", e);
      writer->Close(e);
    }
  };
  MemoryFileSystem fs;
  fs.MakeDirectory("/d");
  fs.RecordDurability();
  run(fs);
  const DurabilityRecord& record = fs.Durability();
  const PowerCut all = StatesAfterPowerCut(record, record.operations.size(), 10000);
  EXPECT_FALSE(all.sampled);
  EXPECT_EQ(all.combinations, 4096u);  // each file absent, empty, half or whole
  EXPECT_EQ(all.states.size(), 4096u);

  const PowerCut sample = StatesAfterPowerCut(record, record.operations.size(), 50);
  EXPECT_TRUE(sample.sampled);
  EXPECT_EQ(sample.combinations, 4096u);
  EXPECT_GT(sample.states.size(), 30u);
  EXPECT_LE(sample.states.size(), 52u);
  // With the two extremes: nothing of the run, and all of it.
  EXPECT_EQ(sample.states.front(), DiskFiles{});
  EXPECT_NE(std::find(sample.states.begin(), sample.states.end(), fs.Files()), sample.states.end());
  EXPECT_EQ(StatesAfterPowerCut(record, record.operations.size(), 50).states, sample.states);
}

}  // namespace
}  // namespace vorkel::testing
