#include "support/power_cut.h"

#include <algorithm>
#include <functional>
#include <random>
#include <set>

namespace vorkel::testing {
namespace {

using Kind = DiskOperation::Kind;

// Beyond this many sets of surviving changes at one cut they are drawn, not counted.
constexpr std::size_t kMaxChangeSets = 1u << 14;

struct FileData {
  std::string content;  // all that was written
  std::size_t flushed = 0;  // the length of the prefix that is on disk
};

// A change of names and the earlier changes it depends on: the latest change of each of
// its names before it (each of those depends on the ones before it in turn).
struct NameChange {
  const DiskOperation* operation = nullptr;
  std::vector<std::size_t> dependsOn;
  bool flushed = false;
};

std::vector<std::string> NamesOf(const DiskOperation& operation) {
  if (operation.kind == Kind::kRename) return {operation.path, operation.target};
  return {operation.path};
}

// The record played up to a cut.
struct Played {
  std::map<std::string, std::uint64_t> initialNames;
  std::map<std::uint64_t, FileData> files;
  std::vector<NameChange> changes;
  std::vector<std::size_t> pending;  // the changes not flushed, in order
};

void Flush(std::vector<NameChange>& changes, std::size_t c) {
  if (changes[c].flushed) return;
  changes[c].flushed = true;
  for (const std::size_t earlier : changes[c].dependsOn) Flush(changes, earlier);
}

Played Play(const DurabilityRecord& record, std::size_t operations) {
  Played played;
  for (const auto& [path, file] : record.initialFiles) {
    played.initialNames[path] = file.file;
    played.files[file.file] = {file.content, file.content.size()};
  }
  std::map<std::string, std::size_t> latest;  // the latest change of each name
  const std::size_t end = std::min(operations, record.operations.size());
  for (std::size_t i = 0; i < end; ++i) {
    const DiskOperation& operation = record.operations[i];
    switch (operation.kind) {
      case Kind::kCreate:
        played.files[operation.file] = {};
        [[fallthrough]];
      case Kind::kRename:
      case Kind::kRemove: {
        NameChange change{&operation, {}, false};
        for (const std::string& name : NamesOf(operation)) {
          if (const auto it = latest.find(name); it != latest.end()) change.dependsOn.push_back(it->second);
          latest[name] = played.changes.size();
        }
        played.changes.push_back(std::move(change));
        break;
      }
      case Kind::kWrite:
        played.files[operation.file].content += operation.data;
        break;
      case Kind::kSyncFile: {
        FileData& file = played.files[operation.file];
        file.flushed = file.content.size();
        break;
      }
      case Kind::kSyncDirectory:
        for (std::size_t c = 0; c < played.changes.size(); ++c)
          for (const std::string& name : NamesOf(*played.changes[c].operation))
            if (ParentOf(name) == operation.path) Flush(played.changes, c);
        break;
    }
  }
  for (std::size_t c = 0; c < played.changes.size(); ++c)
    if (!played.changes[c].flushed) played.pending.push_back(c);
  return played;
}

// Which of the pending changes survive, by their place in Played::pending.
using Survivors = std::vector<bool>;

// A pending change may survive only with every change it depends on.
bool MaySurvive(const Played& played, const std::vector<bool>& kept, std::size_t c) {
  for (const std::size_t earlier : played.changes[c].dependsOn)
    if (!kept[earlier]) return false;
  return true;
}

std::vector<bool> KeptChanges(const Played& played, const Survivors& survivors) {
  std::vector<bool> kept(played.changes.size());
  for (std::size_t c = 0; c < played.changes.size(); ++c) kept[c] = played.changes[c].flushed;
  for (std::size_t p = 0; p < played.pending.size(); ++p) kept[played.pending[p]] = survivors[p];
  return kept;
}

// Every set of surviving changes, or false when there are more than kMaxChangeSets.
bool EverySurvivorSet(const Played& played, std::vector<Survivors>& sets) {
  std::vector<bool> kept(played.changes.size());
  for (std::size_t c = 0; c < played.changes.size(); ++c) kept[c] = played.changes[c].flushed;
  Survivors survivors(played.pending.size());
  const std::function<bool(std::size_t)> choose = [&](std::size_t p) {
    if (p == played.pending.size()) {
      sets.push_back(survivors);
      return sets.size() <= kMaxChangeSets;
    }
    const std::size_t c = played.pending[p];
    if (MaySurvive(played, kept, c)) {
      kept[c] = survivors[p] = true;
      if (!choose(p + 1)) return false;
      kept[c] = survivors[p] = false;
    }
    return choose(p + 1);
  };
  return choose(0);
}

// The names on disk: the record's initial names with the kept changes made in order.
std::map<std::string, std::uint64_t> NamesAfter(const Played& played, const std::vector<bool>& kept) {
  std::map<std::string, std::uint64_t> names = played.initialNames;
  for (std::size_t c = 0; c < played.changes.size(); ++c) {
    if (!kept[c]) continue;
    const DiskOperation& operation = *played.changes[c].operation;
    switch (operation.kind) {
      case Kind::kCreate:
        names[operation.path] = operation.file;
        break;
      case Kind::kRename:
        names.erase(operation.path);
        names[operation.target] = operation.file;
        break;
      default:
        names.erase(operation.path);
        break;
    }
  }
  return names;
}

// The lengths a file may have on disk: its flushed prefix, and half or all of the rest.
std::vector<std::size_t> LengthsOf(const FileData& file) {
  const std::size_t pendingBytes = file.content.size() - file.flushed;
  std::vector<std::size_t> lengths{file.flushed};
  if (pendingBytes / 2 > 0) lengths.push_back(file.flushed + pendingBytes / 2);
  if (pendingBytes > 0) lengths.push_back(file.content.size());
  return lengths;
}

// The disk with one set of surviving changes; `pick` chooses each file's length among
// LengthsOf by index, given how many there are.
DiskFiles Disk(const Played& played, const Survivors& survivors, const std::function<std::size_t(std::size_t)>& pick) {
  DiskFiles disk;
  for (const auto& [name, id] : NamesAfter(played, KeptChanges(played, survivors))) {
    const FileData& file = played.files.at(id);
    const std::vector<std::size_t> lengths = LengthsOf(file);
    disk[name] = file.content.substr(0, lengths[lengths.size() == 1 ? 0 : pick(lengths.size())]);
  }
  return disk;
}

// Every disk of one set of surviving changes, all length choices combined.
void EveryDisk(const Played& played, const Survivors& survivors, std::set<DiskFiles>& disks) {
  std::vector<std::pair<std::string, std::vector<std::size_t>>> choices;
  DiskFiles base;
  for (const auto& [name, id] : NamesAfter(played, KeptChanges(played, survivors))) {
    const FileData& file = played.files.at(id);
    base[name] = file.content;
    choices.emplace_back(name, LengthsOf(file));
  }
  std::vector<std::size_t> at(choices.size());
  for (;;) {
    DiskFiles disk = base;
    for (std::size_t i = 0; i < choices.size(); ++i) disk[choices[i].first].resize(choices[i].second[at[i]]);
    disks.insert(std::move(disk));
    std::size_t i = 0;
    while (i < choices.size() && ++at[i] == choices[i].second.size()) at[i++] = 0;
    if (i == choices.size()) return;
  }
}

std::uint64_t Combinations(const Played& played, const Survivors& survivors) {
  std::uint64_t count = 1;
  for (const auto& [name, id] : NamesAfter(played, KeptChanges(played, survivors)))
    count *= LengthsOf(played.files.at(id)).size();
  return count;
}

}  // namespace

PowerCut StatesAfterPowerCut(const DurabilityRecord& record, std::size_t operations, std::size_t limit) {
  const Played played = Play(record, operations);
  PowerCut cut;
  std::vector<Survivors> sets;
  if (EverySurvivorSet(played, sets))
    for (const Survivors& survivors : sets) cut.combinations += Combinations(played, survivors);

  std::set<DiskFiles> disks;
  if (cut.combinations != 0 && cut.combinations <= limit) {
    for (const Survivors& survivors : sets) EveryDisk(played, survivors, disks);
  } else {
    cut.sampled = true;
    std::mt19937_64 random(operations + 1);
    const std::size_t n = played.pending.size();
    const auto all = [&](std::size_t count) { return count - 1; };
    const auto none = [](std::size_t) { return std::size_t{0}; };
    disks.insert(Disk(played, Survivors(n, true), all));
    disks.insert(Disk(played, Survivors(n, false), none));
    for (std::size_t draw = 0; draw < limit; ++draw) {
      // Each pending change survives by a coin's toss where what it depends on does.
      std::vector<bool> kept = KeptChanges(played, Survivors(n, false));
      Survivors survivors(n);
      for (std::size_t p = 0; p < n; ++p)
        kept[played.pending[p]] = survivors[p] =
            MaySurvive(played, kept, played.pending[p]) && (random() & 1) != 0;
      disks.insert(Disk(played, survivors, [&](std::size_t count) { return random() % count; }));
    }
  }
  cut.states.assign(disks.begin(), disks.end());
  return cut;
}

std::unique_ptr<MemoryFileSystem> Materialise(const DurabilityRecord& record, const DiskFiles& files) {
  auto fs = std::make_unique<MemoryFileSystem>(record.executablePath);
  for (const std::string& directory : record.directories) fs->MakeDirectory(directory);
  for (const auto& [path, content] : files) fs->Put(path, content);
  return fs;
}

std::string Describe(const DiskOperation& operation) {
  switch (operation.kind) {
    case Kind::kCreate:
      return "create " + operation.path;
    case Kind::kWrite:
      return "write " + std::to_string(operation.data.size()) + " bytes to " + operation.path;
    case Kind::kRename:
      return "rename " + operation.path + " " + operation.target;
    case Kind::kRemove:
      return "remove " + operation.path;
    case Kind::kSyncFile:
      return "flush " + operation.path;
    case Kind::kSyncDirectory:
      return "flush directory " + operation.path;
  }
  return {};
}

}  // namespace vorkel::testing
