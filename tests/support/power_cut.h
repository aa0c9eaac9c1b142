#pragma once
// Power cuts in a run that a memory file system recorded (RecordDurability): the states
// its disk may hold when the power fails after the first k recorded operations, by the
// model of durability in memory_file_system.h, each to be made a fresh memory file
// system for the next start to run on.
//
// A cut's states are the combinations of the changes of names that may survive it (a
// set of the pending changes closed under their dependencies) with, for every file
// reachable by a name in that set whose data are not all flushed, one prefix of its
// pending data: none, the first half, or all. Where those combinations number more
// than a limit, the states are a sample drawn with a seed fixed by the cut, always
// with the two extremes: every pending change on disk with all data, and none with
// only the flushed data.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/durability_record.h"
#include "support/memory_file_system.h"

namespace vorkel::testing {

// What a disk holds: every file's content by normalised path.
using DiskFiles = std::map<std::string, std::string>;

struct PowerCut {
  std::vector<DiskFiles> states;  // distinct, in a fixed order
  // The combinations of the model at this cut (see above); 0 when there were too many
  // sets of surviving changes to count.
  std::uint64_t combinations = 0;
  bool sampled = false;  // `states` is a sample of them
};

// The states after the first `operations` operations of the record (0: the files the
// record began with, on disk), all of them or a sample of about `limit`.
PowerCut StatesAfterPowerCut(const DurabilityRecord& record, std::size_t operations, std::size_t limit);

// One line for a message, e.g. "rename /db/NAME2.NEW /db/NAME2.DAT".
std::string Describe(const DiskOperation& operation);

// A fresh memory file system, not recording, that holds `files` and the record's
// directories.
std::unique_ptr<MemoryFileSystem> Materialise(const DurabilityRecord& record, const DiskFiles& files);

}  // namespace vorkel::testing
