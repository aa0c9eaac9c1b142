#include "harness/database_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/records.h"
#include "database/reference_record.h"
#include "driver/driver.h"
#include "harness/fuzz_check.h"
#include "harness/show_screen.h"
#include "platform/headless_console.h"
#include "platform/program_exit.h"
#include "platform/us_keyboard.h"
#include "rebuild/swap_recovery.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"

namespace vorkel::fuzz {
namespace {

using testing::MemoryFileSystem;

const std::string kDirectory = "/db/";

// The file formats read afresh here, so that a fault in the program's own readers cannot
// hide behind the same reader in the check.

// The count in columns 2 to 11 of a header: digits among blanks; without a digit, 0.
std::int64_t HeaderCount(std::string_view file) {
  std::int64_t count = 0;
  for (std::size_t i = 1; i < 11 && i < file.size(); ++i)
    if (file[i] >= '0' && file[i] <= '9') count = count * 10 + (file[i] - '0');
  return count;
}

// The entries a database file's header counts, or nothing when loading must refuse the
// file: an empty file; count columns holding anything but digits and blanks (NUL bytes
// pass only where there is no digit, and then only in a file with no entry after its
// header); a file that ends inside its header record or before the last counted entry;
// more than `maxCount` (or 2147483647) entries.
std::optional<std::int64_t> UsableCount(const std::string& file, int length, std::int64_t maxCount) {
  if (file.empty()) return std::nullopt;
  bool digit = false, nul = false;
  for (std::size_t i = 1; i < 11 && i < file.size(); ++i) {
    if (file[i] >= '0' && file[i] <= '9')
      digit = true;
    else if (file[i] == '\0')
      nul = true;
    else if (file[i] != ' ')
      return std::nullopt;
  }
  const std::uint64_t length64 = static_cast<std::uint64_t>(length);
  if ((digit && nul) || (!digit && file.size() / length64 > 1) || file.size() < length64) return std::nullopt;
  const std::int64_t count = HeaderCount(file);
  if ((maxCount >= 0 && count > maxCount) || count > std::numeric_limits<std::int32_t>::max() ||
      file.size() < static_cast<std::uint64_t>(count + 1) * length64)
    return std::nullopt;
  return count;
}

std::uint16_t Number(std::string_view record, int column) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(record[static_cast<std::size_t>(column - 1)]) |
                                    static_cast<unsigned char>(record[static_cast<std::size_t>(column)]) << 8);
}

// The word of a name entry: columns 3 to 19 up to the first NUL byte.
std::string_view RawWord(std::string_view entry) {
  const std::string_view field = entry.substr(2, 17);
  return field.substr(0, field.find('\0'));
}

// A word as the rebuilt file must spell it, up to letter case: loading drops trailing
// blanks and keeps 16 characters, writing drops trailing blanks again; the capitalisation
// rules change only the case of a to z.
std::string Folded(std::string_view rawWord) {
  std::string word(WithoutTrailingBlanks(rawWord));
  if (word.size() > 16) word.resize(16);
  return UpperAscii(WithoutTrailingBlanks(word));
}

// A value field as the rebuilt file carries it: the empty markers 0,0,0,2 and 0,0,2
// become zero bytes.
std::string Cleared(std::string_view value) {
  if (value == std::string_view("\0\0\0\2", 4) || value == std::string_view("\0\0\2", 3))
    return std::string(value.size(), '\0');
  return std::string(value);
}

std::string_view EntryOf(const std::string& file, std::int64_t k, int length) {
  return std::string_view(file).substr(static_cast<std::size_t>(k) * static_cast<std::size_t>(length),
                                       static_cast<std::size_t>(length));
}

std::uint64_t Needed(std::int64_t count, int length) {
  return static_cast<std::uint64_t>(count + 1) * static_cast<std::uint64_t>(length);
}

// A rebuilt name file is a search tree rooted at entry 1, the word NAME: the links reach
// every entry exactly once, and the in-order walk is in the rebuild's order (a to z taken
// as capitals, bytes compared unsigned; equal words in any order).
void CheckNameTree(const std::string& file, std::int64_t count) {
  Require(count >= 1 && file.size() == Needed(count, kNameRecordLength), "the rebuilt NAME2.DAT has a wrong length");
  Require(Folded(RawWord(EntryOf(file, 1, kNameRecordLength))) == "NAME", "entry 1 of the rebuilt NAME2.DAT is not NAME");
  std::vector<bool> reached(static_cast<std::size_t>(count) + 1, false);
  std::vector<std::string> order;
  std::vector<std::pair<std::int64_t, bool>> stack{{1, false}};
  while (!stack.empty()) {
    const auto [k, visited] = stack.back();
    stack.pop_back();
    const std::string_view entry = EntryOf(file, k, kNameRecordLength);
    std::string key = UpperAscii(RawWord(entry));
    key.resize(16, ' ');
    if (visited) {
      order.push_back(key);
      continue;
    }
    Require(!reached[static_cast<std::size_t>(k)], "entry " + std::to_string(k) + " of the name tree is reached twice");
    reached[static_cast<std::size_t>(k)] = true;
    const std::uint16_t left = Number(entry, 1), right = Number(entry, 20);
    Require(left <= count && right <= count, "a link of entry " + std::to_string(k) + " points past the name file");
    if (right != 0) stack.push_back({right, false});
    stack.push_back({k, true});
    if (left != 0) stack.push_back({left, false});
  }
  Require(order.size() == static_cast<std::size_t>(count), "the name tree does not reach every entry");
  for (std::size_t i = 1; i < order.size(); ++i) {
    const auto& a = order[i - 1];
    const auto& b = order[i];
    Require(!std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
              return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            }),
            "the name tree is out of order at \"" + b + "\"");
  }
}

// What the run must do with a database, told from the files alone.
enum class Expected { kRefused, kEndsUnchanged, kRebuilt };

struct Database {
  const DatabaseFiles& files;
  // The header counts; nothing for a file that loading must refuse.
  std::optional<std::int64_t> nameCount, individualCount, marriageCount;
  std::int64_t names = 0, individuals = 0, marriages = 0;

  explicit Database(const DatabaseFiles& f)
      : files(f),
        nameCount(UsableCount(f.names, kNameRecordLength, kMaxNameNumber)),
        individualCount(UsableCount(f.individuals, kIndividualRecordLength, -1)),
        marriageCount(UsableCount(f.marriages, kMarriageRecordLength, -1)),
        names(nameCount.value_or(0)),
        individuals(individualCount.value_or(0)),
        marriages(marriageCount.value_or(0)) {}

  std::string OldWord(std::int64_t k) const { return Folded(RawWord(EntryOf(files.names, k, kNameRecordLength))); }

  // Calls `visit` with every counted record (no D mark) of a reference file.
  template <typename Visit>
  void ForEachCounted(const std::string& file, std::int64_t count, const ReferenceRecordLayout& layout,
                      Visit visit) const {
    for (std::int64_t i = 1; i <= count; ++i) {
      const std::string_view record = EntryOf(file, i, layout.length);
      if (!HasDMark(record, layout)) visit(record);
    }
  }

  Expected Predict() const {
    if (!nameCount || !individualCount || !marriageCount) return Expected::kRefused;
    if (names == 0) return Expected::kEndsUnchanged;  // the sort of an empty range fails
    // Without a root word the rebuild adds one in an element a dropped word freed; with
    // every word in use there is none, and the run ends.
    bool root = false;
    for (std::int64_t k = 1; k <= names && !root; ++k) root = OldWord(k) == "NAME";
    if (root) return Expected::kRebuilt;
    std::set<std::uint16_t> used;
    const auto count = [&](std::string_view record, const ReferenceRecordLayout& layout) {
      for (const int column : layout.nameColumns) {
        const std::uint16_t v = Number(record, column);
        if (v >= 1 && v <= names) used.insert(v);
      }
    };
    ForEachCounted(files.individuals, individuals, kIndividualLayout, [&](std::string_view r) { count(r, kIndividualLayout); });
    ForEachCounted(files.marriages, marriages, kMarriageLayout, [&](std::string_view r) { count(r, kMarriageLayout); });
    return static_cast<std::int64_t>(used.size()) == names ? Expected::kEndsUnchanged : Expected::kRebuilt;
  }
};

std::string FileName(const char* stem, const char* extension, bool lower) {
  const std::string name = std::string(stem) + extension;
  return lower ? LowerAscii(name) : name;
}

// A rebuilt reference file against the original: header and D records unchanged, every
// other byte carried over with empty markers cleared, and each reference naming the
// same word. Marks in `usedNew` the new numbers referred to.
void CheckReferenceFile(const Database& db, const std::string& before, const std::string& after, std::int64_t count,
                        const ReferenceRecordLayout& layout, const std::string& newNames, std::int64_t newCount,
                        std::vector<bool>& usedNew, const char* what) {
  const std::string name = what;
  Require(after.size() == Needed(count, layout.length), name + ": the rebuilt file is not header + counted entries");
  Require(EntryOf(after, 0, layout.length) == EntryOf(before, 0, layout.length), name + ": header record changed");
  for (std::int64_t i = 1; i <= count; ++i) {
    const std::string_view a = EntryOf(before, i, layout.length), b = EntryOf(after, i, layout.length);
    const std::string at = name + " entry " + std::to_string(i);
    if (HasDMark(a, layout)) {
      Require(a == b, at + ": a record with the D mark changed");
      continue;
    }
    std::vector<bool> covered(static_cast<std::size_t>(layout.length), false);
    for (const int column : layout.nameColumns) {
      covered[static_cast<std::size_t>(column - 1)] = covered[static_cast<std::size_t>(column)] = true;
      const std::uint16_t v = Number(a, column), n = Number(b, column);
      const std::string where = at + " column " + std::to_string(column) + ": old " + std::to_string(v) + ", new " +
                                std::to_string(n);
      if (v == 0 || v > db.names) {
        Require(n == 0, where + ": a reference to no word now names one");
        continue;
      }
      Require(n >= 1 && n <= newCount, where + ": a reference to a word now names none");
      usedNew[n] = true;
      const std::string newWord = Folded(RawWord(EntryOf(newNames, n, kNameRecordLength)));
      Require(newWord == db.OldWord(v), where + ": names \"" + newWord + "\" instead of \"" + db.OldWord(v) + "\"");
    }
    for (const ValueField field : layout.valueFields) {
      for (int c = field.column; c < field.column + field.width; ++c) covered[static_cast<std::size_t>(c - 1)] = true;
      Require(Cleared(ValueBytes(a, field)) == ValueBytes(b, field),
              at + " value at column " + std::to_string(field.column) + " not carried over");
    }
    for (int c = 1; c <= layout.length; ++c)
      if (!covered[static_cast<std::size_t>(c - 1)])
        Require(a[static_cast<std::size_t>(c - 1)] == b[static_cast<std::size_t>(c - 1)],
                at + " column " + std::to_string(c) + " changed");
  }
}

void CheckRebuilt(const Database& db, const std::map<std::string, std::string>& after, bool lower,
                  bool changeListMayStay = false) {
  const auto file = [&](const char* stem, const char* extension) -> const std::string& {
    const auto it = after.find(kDirectory + FileName(stem, extension, lower));
    Require(it != after.end(), std::string("the rebuilt directory has no ") + stem + extension);
    return it->second;
  };
  Require(file("NAME2", ".OLD") == db.files.names, "NAME2.OLD is not the original NAME2.DAT");
  Require(file("INDIV2", ".OLD") == db.files.individuals, "INDIV2.OLD is not the original INDIV2.DAT");
  Require(file("MARR2", ".OLD") == db.files.marriages, "MARR2.OLD is not the original MARR2.DAT");

  const std::string& newNames = file("NAME2", ".DAT");
  const std::int64_t newCount = HeaderCount(newNames);
  CheckNameTree(newNames, newCount);
  std::vector<bool> usedNew(static_cast<std::size_t>(newCount) + 1, false);
  CheckReferenceFile(db, db.files.individuals, file("INDIV2", ".DAT"), db.individuals, kIndividualLayout, newNames,
                     newCount, usedNew, "INDIV2.DAT");
  CheckReferenceFile(db, db.files.marriages, file("MARR2", ".DAT"), db.marriages, kMarriageLayout, newNames, newCount,
                     usedNew, "MARR2.DAT");
  for (std::int64_t n = 2; n <= newCount; ++n)
    Require(usedNew[static_cast<std::size_t>(n)], "word " + std::to_string(n) + " of the rebuilt NAME2.DAT is unused");

  std::size_t inDirectory = 0;
  bool undoRecord = false;
  for (const auto& [path, content] : after) {
    if (path.compare(0, kDirectory.size(), kDirectory) != 0) continue;
    const std::string name = UpperAscii(path.substr(kDirectory.size()));
    if (name == "VORKEL.UND") undoRecord = true;
    else if (!(changeListMayStay && name == "CHANGES.LST")) ++inDirectory;
  }
  // After a fault (`changeListMayStay`) the record may be missing: one that cannot be
  // written holds no rebuild back.
  Require(undoRecord || changeListMayStay, "the rebuilt directory holds no undo record VORKEL.UND");
  Require(inDirectory == 6, "the rebuilt directory holds other files than the three .DAT, three .OLD and VORKEL.UND");
}

void CheckUnchanged(const Database& db, const std::map<std::string, std::string>& after, bool lower,
                    bool newFilesMayStay) {
  const std::string* originals[3] = {&db.files.names, &db.files.individuals, &db.files.marriages};
  for (int f = 0; f < 3; ++f) {
    const auto it = after.find(kDirectory + FileName(kDatabaseFileStems[f], ".DAT", lower));
    Require(it != after.end() && it->second == *originals[f], std::string(kDatabaseFileStems[f]) + ".DAT was changed");
  }
  for (const auto& [path, content] : after) {
    if (path.compare(0, kDirectory.size(), kDirectory) != 0) continue;
    const std::string name = UpperAscii(path.substr(kDirectory.size()));
    const bool database = name == "NAME2.DAT" || name == "INDIV2.DAT" || name == "MARR2.DAT";
    const bool fresh = name == "INDIV2.NEW" || name == "MARR2.NEW";
    Require(database || (newFilesMayStay && fresh), "a run that changed nothing left " + path);
  }
}

// After a run with a failing call: what the next start finds once it has finished or
// undone a swap that the run left behind.
void CheckAfterFault(const Database& db, MemoryFileSystem& fs, int status, bool lower) {
  Require(status == kExitOk || status == kExitFatal, "the run ended with status " + std::to_string(status));
  const RecoveryResult recovery = RecoverInterruptedSwap(fs, kDirectory);
  Require(recovery.outcome != RecoveryOutcome::kFailed, "the next start cannot recover the directory");
  const auto& after = fs.Files();
  const bool rebuilt = after.count(kDirectory + FileName("NAME2", ".OLD", lower)) != 0;
  if (std::getenv("VORKEL_FUZZ_VERBOSE") != nullptr)
    std::fprintf(stderr, "with a failing call: exit status %d, %s\n", status, rebuilt ? "rebuilt" : "not rebuilt");
  if (rebuilt) {
    CheckRebuilt(db, after, lower, true);
    return;
  }
  const std::string* originals[3] = {&db.files.names, &db.files.individuals, &db.files.marriages};
  for (int f = 0; f < 3; ++f) {
    const auto it = after.find(kDirectory + FileName(kDatabaseFileStems[f], ".DAT", lower));
    Require(it != after.end() && it->second == *originals[f],
            std::string(kDatabaseFileStems[f]) + ".DAT is neither the original nor rebuilt after a failing call");
  }
  for (const char* stem : kDatabaseFileStems)
    Require(after.count(kDirectory + FileName(stem, ".OLD", lower)) == 0,
            std::string("a run that did not rebuild left ") + stem + ".OLD");
}

}  // namespace

RunSettings SettingsOf(const std::uint8_t* data, std::size_t size) {
  using Fault = RunSettings::Fault;
  constexpr Fault kFaults[8] = {Fault::kNone,  Fault::kNone,   Fault::kNone,   Fault::kRead,
                                Fault::kWrite, Fault::kRename, Fault::kRemove, Fault::kFlush};
  const unsigned sum = std::accumulate(data, data + size, 0u);
  return {sum & 0x0Fu, kFaults[(sum >> 4) % 8], static_cast<int>((sum >> 7) % 8) + 1};
}

void RunAndCheck(const DatabaseFiles& files, RunSettings settings) {
  const bool lower = (settings.bits & 8) != 0;
  MemoryFileSystem fs;
  fs.Put(kDirectory + FileName("NAME2", ".DAT", lower), files.names);
  fs.Put(kDirectory + FileName("INDIV2", ".DAT", lower), files.individuals);
  fs.Put(kDirectory + FileName("MARR2", ".DAT", lower), files.marriages);

  HeadlessConsole console;
  console.Extended(scan::kF1);
  for (int rule = 0; rule < 3; ++rule)
    if (settings.bits & (1u << rule)) console.Char(static_cast<std::uint8_t>('1' + rule));
  console.Char('0');
  console.Pause(1000);  // the loading phases run meanwhile
  console.Esc();        // the name list editor: proceed without changes
  for (int i = 0; i < 3; ++i) console.Esc();  // messages that wait for a key
  RunOptions options;
  options.directoryArgument = kDirectory;

  using Fault = RunSettings::Fault;
  testing::FaultyFileSystem faulty(fs);
  constexpr testing::FileOperation kOperations[] = {
      testing::FileOperation::kRead, testing::FileOperation::kRead,   testing::FileOperation::kWrite,
      testing::FileOperation::kRename, testing::FileOperation::kRemove, testing::FileOperation::kFlush};
  if (settings.fault != Fault::kNone)
    faulty.FailCall(kOperations[static_cast<int>(settings.fault)], settings.failingCall, "Input/output error");

  const ShowScreenOnFailure showScreen(console);
  int status = -1;
  try {
    status = RunVorkel(console, faulty, options);
  } catch (const HeadlessConsole::ScriptExhausted&) {
    InvariantBroken("the program waited for input the script did not foresee");
  }

  const Database db(files);
  if (settings.fault != Fault::kNone) {
    CheckAfterFault(db, fs, status, lower);
    return;
  }
  const Expected expected = db.Predict();
  if (std::getenv("VORKEL_FUZZ_VERBOSE") != nullptr)
    std::fprintf(stderr, "expected %s, exit status %d\n",
                 expected == Expected::kRefused ? "refusal" : expected == Expected::kRebuilt ? "rebuild" : "no rebuild",
                 status);
  switch (expected) {
    case Expected::kRefused:
      Require(status == kExitFatal, "a database that cannot be loaded was not refused");
      CheckUnchanged(db, fs.Files(), lower, false);
      break;
    case Expected::kEndsUnchanged:
      Require(status == kExitFatal, "a database the rebuild cannot take did not end with the failure status");
      CheckUnchanged(db, fs.Files(), lower, true);
      break;
    case Expected::kRebuilt:
      Require(status == kExitOk, "a loadable database was not rebuilt");
      CheckRebuilt(db, fs.Files(), lower);
      break;
  }
}

std::string SampleNameFile() {
  testing::DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "smith", "McDONALD", "ABCDEFGHIJKLMNOPQ", "", "van der BERG", "name"};
  return db.NameFile();
}

std::string SampleIndividualFile() {
  testing::DatabaseBuilder db;
  db.individuals = {testing::PersonWith({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 40, 65535}),
                    testing::PersonWith({12, 13, 14}, 'D'), testing::PersonWith({3, 3, 20}, 'd'),
                    testing::PersonWith({11, 21, 31})};
  std::string file = db.IndividualFile();
  // Empty markers in the first value field of the first and last individual.
  for (const std::size_t entry : {std::size_t{1}, std::size_t{4}})
    file.replace(entry * kIndividualRecordLength + 11, 4, std::string("\0\0\0\2", 4));
  return file;
}

std::string SampleMarriageFile() {
  testing::DatabaseBuilder db;
  db.marriages = {testing::CoupleWith({2, 4, 0, 65535, 10}), testing::CoupleWith({5, 6}, 'D'),
                  testing::CoupleWith({7, 30, 15})};
  std::string file = db.MarriageFile();
  file.replace(1 * kMarriageRecordLength + 18, 3, std::string("\0\0\2", 3));
  return file;
}

}  // namespace vorkel::fuzz
