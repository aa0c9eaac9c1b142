#include "driver/load_phases.h"

#include <cstring>

#include "database/checksum.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/header_check.h"
#include "database/name_entry.h"
#include "database/record_blocks.h"
#include "database/records.h"
#include "database/reference_fields.h"
#include "database/reference_record.h"
#include "driver/driver.h"
#include "driver/stop_screen.h"
#include "names/capitalisation.h"
#include "names/dictionary.h"
#include "platform/program_exit.h"
#include "ui/input.h"
#include "ui/progress.h"

namespace vorkel {
namespace {

// One database file as the loading phases see it.
struct DatabaseFile {
  const char* name;  // its upper-case name, for the messages
  int recordLength;
  std::string path;
  std::int64_t count = 0;  // entries stated by its header
};

// Stops the run over a database file that cannot be used; no file is created, changed
// or deleted.
[[noreturn]] void StopForBadInput(RunState& run, std::vector<std::string> lines) {
  lines.push_back("");
  lines.push_back(kNothingChanged);
  StopRun(run, lines);
}

// Finds the file, reads its header and checks it against the file: a count that is a
// number, and every record it counts present (bytes after them are no concern).
DatabaseFile CheckDatabaseFile(RunState& run, const char* name, int recordLength, std::int64_t limit = -1) {
  DatabaseFile file{name, recordLength, {}, 0};
  const std::string found = FindFileIgnoringCase(run.fs, run.databaseDirectory, name);
  if (found.empty()) {
    const std::string expected = CompanionPath(run.fs, run.databaseDirectory, name);
    if (run.fs.IsDirectory(expected))
      StopForBadInput(run, {std::string("The file ") + name + " in the database directory is a directory:",
                            DisplayPath(expected)});
    StopForBadInput(run, {std::string("The database directory has no file ") + name + ":",
                          DisplayPath(run.databaseDirectory)});
  }
  file.path = run.databaseDirectory + found;
  std::string header, error;
  if (!run.fs.ReadFilePrefix(file.path, kHeaderReadLength, header, error))
    StopForBadInput(run, {std::string("The file ") + name + " cannot be read: " + error, DisplayPath(file.path)});
  const auto size = run.fs.FileSize(file.path).value_or(0);
  HeaderVerdict verdict = JudgeHeader(name, header, size, recordLength, DisplayPath(file.path), limit);
  if (!verdict.problem.empty()) StopForBadInput(run, std::move(verdict.problem));
  file.count = verdict.count;
  return file;
}

// Reads the header and the counted entries of a checked file in blocks and hands each
// entry to `entry` with its number (1 to the count); the records after them are not
// read. A file that cannot be read, or that has become shorter since it was checked,
// stops the run.
template <typename EntryFunction>
std::uint64_t ForEachEntry(RunState& run, const DatabaseFile& file, ContentChecksum& checksum, EntryFunction&& entry) {
  RecordBlockReader reader;
  std::string reason;
  const auto length = static_cast<std::size_t>(file.recordLength);
  if (!reader.Open(run.fs, file.path, file.recordLength, file.count, reason, &checksum))
    StopForBadInput(run, {std::string("The file ") + file.name + " cannot be read: " + reason, DisplayPath(file.path)});
  std::span<char> block;
  for (;;) {
    const RecordBlockReader::Result result = reader.Next(block, reason);
    if (result == RecordBlockReader::Result::kFailed)
      StopForBadInput(run, {std::string("The file ") + file.name + " cannot be read: " + reason, DisplayPath(file.path)});
    if (result == RecordBlockReader::Result::kEnd) break;
    const std::string_view records(block.data(), block.size());
    // Record r of the file is entry r - 1; record 1 is the header.
    std::int64_t record = reader.FirstRecord();
    for (std::size_t at = 0; at < records.size(); at += length, ++record)
      if (record > 1) entry(static_cast<std::int32_t>(record - 1), records.substr(at, length));
  }
  if (reader.RecordsRead() < file.count + 1)
    StopForBadInput(run, {std::string("The file ") + file.name + " became shorter while it was read.",
                          DisplayPath(file.path)});
  return static_cast<std::uint64_t>(reader.RecordsRead()) * length;
}

// Reads the counted records of a checked file as ForEachEntry does and notes what was
// read: the file's stamp before the read, and the checksum of the bytes. The rebuild
// replaces the file only while it is still that file with those bytes.
template <typename EntryFunction>
void ReadAndNote(RunState& run, const DatabaseFile& file, LoadedFile& loaded, EntryFunction&& entry) {
  const std::optional<FileStamp> stamp = run.fs.StampOf(file.path);
  ContentChecksum checksum;
  const std::uint64_t bytes = ForEachEntry(run, file, checksum, entry);
  loaded = {file.name, file.path, stamp.value_or(FileStamp{}), bytes, checksum.Value()};
}

// The table could not be created: the reason, and the program ends at once.
[[noreturn]] void StopForTableFailure(RunState& run, int code, std::int32_t total) {
  Ui& ui = run.ui;
  ui.text.Clear();
  ui.text.PrintLine("An error occurred while creating the array for names.");
  if (code == -1) {
    ui.text.PrintLine("Error was lack of memory.");
    ui.text.PrintLine();
    if (total > 8500) {
      ui.text.PrintLine("You have too many names in the NAME2.DAT file for Brindlecart!");
      ui.text.PrintLine("Contact the author for help:");
      ui.text.PrintLine();
      ui.text.PrintLine("The README file of the Brindlecart project tells how to report");
      ui.text.PrintLine("a problem and what to send with it.");
    } else {
      ui.text.PrintLine("You did not have sufficient memory for Brindlecart to load all your names.");
      ui.text.PrintLine("In 640K of RAM, you should be able to handle approximately 8500 names.");
      ui.text.PrintLine("You need to made more memory available to Brindlecart.");
      ui.text.PrintLine("Remove TSR's or other programs from memory and run again.");
    }
  } else {
    ui.text.PrintLine("Error was" + std::to_string(code));
  }
  EndProgram(kExitFatal);
}

// Counts the references of every counted record that has no D mark.
void CountReferences(RunState& run, const DatabaseFile& file, const ReferenceRecordLayout& layout,
                     bool scalePerStep, LoadedFile& loaded) {
  ProgressMeter meter(run.ui, static_cast<std::int32_t>(file.count), scalePerStep);
  ReferenceTally tally(run.table);
  WithReferenceLayout(layout, [&]<const ReferenceRecordLayout& L>() {
    ReadAndNote(run, file, loaded, [&](std::int32_t i, std::string_view record) {
      meter.Step(i);
      if (HasDMark(record, L)) return;
      tally.CountRecord<L>(record.data());
    });
  });
  tally.AddToTable();
}

}  // namespace

namespace {

const char* SortFailureText(int code) {
  switch (code) {
    case -1: return "Array unsuitable for sorting.";
    case -2: return "Not enough memory.";
    case -3: return "Insufficient workspace allocated.";
    case -4: return "Array bounds error.";
    default: return "Unidentified error in sorting.";
  }
}

}  // namespace

void EndForSortFailure(RunState& run, int code, bool clearFirst) {
  Ui& ui = run.ui;
  if (clearFirst) ui.text.Clear();
  ui.text.PrintLine(SortFailureText(code));
  ui.text.PrintLine();
  ui.text.PrintLine("Hit any key to continue.");
  WaitKeyCode(ui);
  ui.text.Clear();
  ExitNormally(run, kExitFatal);
}

void LoadNames(RunState& run) {
  const DatabaseFile names = CheckDatabaseFile(run, kNameDatFile, kNameRecordLength, kMaxNameNumber);
  const DatabaseFile individuals = CheckDatabaseFile(run, kIndividualDatFile, kIndividualRecordLength);
  const DatabaseFile marriages = CheckDatabaseFile(run, kMarriageDatFile, kMarriageRecordLength);

  const auto total = static_cast<std::int32_t>(names.count);
  const std::int16_t handle = run.table.Create(total);
  if (handle < 0) StopForTableFailure(run, handle, total);

  ProgressMeter meter(run.ui, total);
  ReadAndNote(run, names, run.loaded.names, [&](std::int32_t i, std::string_view entry) {
    meter.Step(i);
    const std::string_view read = ReadNameWord(entry);
    // The word followed by blanks: recapitalising changes only the characters before
    // its trailing blanks, so the first 16 characters are then the spelling, cut to 16
    // or padded with blanks.
    char word[kNameWordWidth];
    for (std::size_t k = 0; k < sizeof word; ++k) word[k] = k < read.size() ? read[k] : ' ';
    Recapitalise(std::span<char>(word, read.size()), run.capitaliseFirst, run.capitaliseAfterMac,
                 run.capitaliseAfterMc);
    NameRecord record;
    std::memcpy(record.spelling.data(), word, kNameSpellingLength);
    record.oldNumber = i;
    run.table.Put(i, record);
  });
  run.individualsCount = static_cast<std::int32_t>(individuals.count);
  run.marriagesCount = static_cast<std::int32_t>(marriages.count);
}

void CountIndividuals(RunState& run) {
  const DatabaseFile file = CheckDatabaseFile(run, kIndividualDatFile, kIndividualRecordLength);
  CountReferences(run, {file.name, file.recordLength, file.path, run.individualsCount}, kIndividualLayout, false,
                  run.loaded.individuals);
}

void CountMarriages(RunState& run) {
  const DatabaseFile file = CheckDatabaseFile(run, kMarriageDatFile, kMarriageRecordLength);
  CountReferences(run, {file.name, file.recordLength, file.path, run.marriagesCount}, kMarriageLayout, true,
                  run.loaded.marriages);
}

void AlphabetiseNames(RunState& run) {
  if (const int code = run.table.SortAlphabetically(); code != 0) EndForSortFailure(run, code, true);
}

void ApplyDictionaryPhase(RunState& run) {
  std::string error;
  if (!ApplyDictionary(run.fs, run.databaseDirectory, run.table, error))
    StopForBadInput(run, {"The dictionary file VORKEL.DCT cannot be read:", DisplayPath(error)});
}

}  // namespace vorkel
