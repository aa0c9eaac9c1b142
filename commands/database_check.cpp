#include "commands/database_check.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "commands/check_findings.h"
#include "commands/name_tree_check.h"
#include "common/text_rules.h"
#include "database/header_check.h"
#include "database/record_blocks.h"
#include "database/records.h"
#include "database/reference_record.h"

namespace vorkel {
namespace {

using check_internal::Findings;
using check_internal::NameFileCheck;
using check_internal::Reporter;

// How much of a file holds entries, from its size and its header, and what was found
// about them: at most a few findings, about the header record and the file's end.
struct FileShape {
  std::int64_t counted = 0;  // what the header counts (0 when it counts nothing readable)
  std::int64_t usable = 0;   // the entries to check: counted and present in the file
  bool entriesChecked = true;  // false when the header counts more than the program counts
  std::vector<std::pair<std::int64_t, std::string>> problems;  // (record, text), in the order found
  std::vector<std::pair<std::int64_t, std::string>> notes;

  // The problems before those of the entries (about the header, record 1), or after
  // them (a partial record at the end of the file).
  void Problems(Findings& findings, bool beforeEntries) const {
    for (const auto& [record, text] : problems)
      if ((record <= 1) == beforeEntries) findings.Problem(record, text);
  }
};

// Columns 2 to 11 of a header, as far as it reaches.
std::string_view CountColumns(std::string_view header) {
  return header.size() <= 1 ? std::string_view{} : header.substr(1, 10);
}

FileShape JudgeShape(const std::string& file, std::string_view header, std::uint64_t size, int recordLength,
                     std::int64_t maxCount) {
  FileShape shape;
  const auto problem = [&](std::int64_t record, std::string text) { shape.problems.emplace_back(record, std::move(text)); };
  const auto length = static_cast<std::uint64_t>(recordLength);
  if (size == 0) {
    problem(1, "the file is empty: it has no header record");
    return shape;
  }
  const std::uint64_t whole = size / length;
  const std::int64_t present = whole == 0 ? 0 : static_cast<std::int64_t>(whole - 1);
  if (size % length != 0)
    problem(static_cast<std::int64_t>(whole) + 1,
            "partial record: the file ends " + Counted(static_cast<std::int64_t>(size % length), "byte", "bytes") +
                " into it; a record takes " + std::to_string(recordLength));
  if (whole == 0) return shape;

  const HeaderCount count = ParseHeaderCount(header);
  std::int64_t counted = count.value;
  if (count.form == HeaderCountForm::kNotANumber || (count.form == HeaderCountForm::kNoDigits && present > 0)) {
    problem(1, "the header's count (columns 2 to 11, \"" + EscapedBytes(CountColumns(header)) +
                   "\") is not a number; the file holds " + Counted(present, "entry", "entries"));
    shape.usable = present;
    return shape;
  }
  shape.counted = counted;
  if (maxCount >= 0 && counted > maxCount) {
    problem(1, "the header counts " + std::to_string(counted) + " entries; name numbers reach only " +
                   std::to_string(maxCount));
    counted = maxCount;
  }
  if (counted > present) {
    problem(1, "the header counts " + std::to_string(shape.counted) + " entries, but the file holds only " +
                   std::to_string(present));
    shape.usable = present;
    return shape;
  }
  shape.usable = counted;
  // The load's own judgement refuses a count past the program's counts as well; the
  // entries of such a file are not read (there may be billions, in a file of holes).
  if (JudgeHeader(file.c_str(), header, size, recordLength, file, maxCount).fault == HeaderFault::kPastProgramCount) {
    problem(1, "the header counts " + std::to_string(counted) + " entries; VORKEL can count at most " +
                   std::to_string(kMaxProgramCount) + ", so they are not checked");
    shape.usable = 0;
    shape.entriesChecked = false;
  }
  if (present > counted)
    shape.notes.emplace_back(counted + 2, Counted(present - counted, "record follows", "records follow") + " the " +
                                              std::to_string(counted) + " the header counts (records " +
                                              std::to_string(counted + 2) + " to " + std::to_string(present + 1) +
                                              "); no reader looks at them");
  return shape;
}

// Reads the header record and the first `entries` entries of a file in blocks, handing
// each block to `block` with the number of its first record (1 is the header).
template <typename BlockFunction>
bool ReadEntries(FileSystem& fs, const std::string& path, int recordLength, std::int64_t entries, std::string& error,
                 BlockFunction&& block) {
  RecordBlockReader reader;
  std::string reason;
  if (!reader.Open(fs, path, recordLength, entries, reason)) {
    error = "cannot read " + path + ": " + reason;
    return false;
  }
  std::span<char> records;
  for (;;) {
    const RecordBlockReader::Result read = reader.Next(records, reason);
    if (read == RecordBlockReader::Result::kFailed) {
      error = "cannot read " + path + ": " + reason;
      return false;
    }
    if (read == RecordBlockReader::Result::kEnd) break;
    block(std::string_view(records.data(), records.size()), reader.FirstRecord());
  }
  if (reader.RecordsRead() < entries + 1) {
    error = path + " became shorter while it was read";
    return false;
  }
  return true;
}

// The references of INDIV2.DAT or MARR2.DAT, read in blocks: counted into `uses`, and
// every name number past the last word reported.
bool CheckReferences(FileSystem& fs, const std::string& path, Findings& findings, std::int64_t entries,
                     const ReferenceRecordLayout& layout, std::int64_t names, std::vector<std::int64_t>& uses,
                     std::string& error) {
  const auto length = static_cast<std::size_t>(layout.length);
  return ReadEntries(fs, path, layout.length, entries, error, [&](std::string_view block, std::int64_t first) {
    std::int64_t record = first;
    for (std::size_t at = 0; at < block.size(); at += length, ++record) {
      if (record == 1) continue;  // the header
      const std::string_view entry = block.substr(at, length);
      if (HasDMark(entry, layout)) continue;
      for (const int column : layout.nameColumns) {
        const std::uint16_t n = ReadNameNumber(entry, column);
        if (n > names) {
          findings.Problem(record, "the name number " + std::to_string(n) + " in columns " + std::to_string(column) +
                                       "-" + std::to_string(column + 1) + " points past the last name, " +
                                       std::to_string(names));
        } else if (n != 0) {
          ++uses[static_cast<std::size_t>(n)];
        }
      }
    }
  });
}

// The word an entry of a file is: "name" for NAME2, "individual" for INDIV2, "marriage"
// for MARR2; none for another file.
const char* EntryWord(std::string_view file) {
  const std::string upper = UpperAscii(file);
  // The dot is part of the comparison, so a longer stem that merely begins the same way does not
  // match. Any extension does, so the .OLD files get their words too.
  if (upper.starts_with(std::string(kNameStem) + '.')) return "name";
  if (upper.starts_with(std::string(kIndividualStem) + '.')) return "individual";
  if (upper.starts_with(std::string(kMarriageStem) + '.')) return "marriage";
  return nullptr;
}

}  // namespace

DatabaseCheck::DatabaseCheck(FileSystem& fs, std::string directory, GenerationNames names)
    : fs_(fs), directory_(std::move(directory)), names_(std::move(names)) {}

bool DatabaseCheck::Open(std::string& error) {
  const std::array<const std::string*, 3> names{&names_.names, &names_.individuals, &names_.marriages};
  for (std::size_t f = 0; f < files_.size(); ++f) {
    OpenedFile& file = files_[f];
    file.path = directory_ + *names[f];
    std::string reason;
    if (!fs_.ReadFilePrefix(file.path, kHeaderReadLength, file.header, reason)) {
      error = "cannot read " + file.path + ": " + reason;
      return false;
    }
    const std::optional<std::uint64_t> size = fs_.FileSize(file.path);
    if (!size) {
      error = "cannot read " + file.path + ": it is no longer there";
      return false;
    }
    file.size = *size;
  }
  return true;
}

bool DatabaseCheck::Run(const CheckOutput& output, std::string& error) {
  report_ = {};
  Reporter reporter(output, report_);
  Findings nameFindings(reporter, names_.names);
  Findings individualFindings(reporter, names_.individuals);
  Findings marriageFindings(reporter, names_.marriages);

  const FileShape names =
      JudgeShape(names_.names, files_[0].header, files_[0].size, kNameRecordLength, kMaxNameNumber);
  const FileShape individuals =
      JudgeShape(names_.individuals, files_[1].header, files_[1].size, kIndividualRecordLength, -1);
  const FileShape marriages =
      JudgeShape(names_.marriages, files_[2].header, files_[2].size, kMarriageRecordLength, -1);
  report_.names = names.counted;
  report_.individuals = individuals.counted;
  report_.marriages = marriages.counted;

  // Problems by file, in record order within each, as a reader goes through the files.
  names.Problems(nameFindings, true);
  std::string nameBytes;
  if (names.usable > 0) {
    nameBytes.reserve(static_cast<std::size_t>(names.usable + 1) * kNameRecordLength);
    if (!ReadEntries(fs_, files_[0].path, kNameRecordLength, names.usable, error,
                     [&](std::string_view block, std::int64_t) { nameBytes += block; }))
      return false;
  }
  NameFileCheck nameFile(nameFindings, nameBytes, names.usable);
  nameFile.Problems();
  names.Problems(nameFindings, false);

  std::vector<std::int64_t> uses(static_cast<std::size_t>(names.usable) + 1, 0);
  const std::array<std::pair<const FileShape*, Findings*>, 2> references{
      {{&individuals, &individualFindings}, {&marriages, &marriageFindings}}};
  const std::array<const ReferenceRecordLayout*, 2> layouts{&kIndividualLayout, &kMarriageLayout};
  for (std::size_t f = 0; f < references.size(); ++f) {
    const auto [shape, findings] = references[f];
    shape->Problems(*findings, true);
    if (shape->usable > 0 && !CheckReferences(fs_, files_[f + 1].path, *findings, shape->usable, *layouts[f],
                                              names.usable, uses, error))
      return false;
    shape->Problems(*findings, false);
  }

  // Notes in file order: the name file's (records after the counted ones first), then
  // the others'.
  for (const auto& [record, text] : names.notes) nameFindings.Note(record, text);
  nameFile.NoteTreeOrder();
  nameFile.NoteUnusedAndTwins(uses, individuals.entriesChecked && marriages.entriesChecked);
  for (const auto& [shape, findings] : references)
    for (const auto& [record, text] : shape->notes) findings->Note(record, text);
  return true;
}

// With the kind "problem", record 7 of NAME2.DAT begins "problem: NAME2.DAT record 7 (name 6): ".
// Record 1 is the header and gets no entry number, and a record of 0 or below leaves the record
// out altogether.
std::string FormatFinding(std::string_view kind, const CheckFinding& finding) {
  std::string line = std::string(kind) + ": " + finding.file;
  if (finding.record > 0) {
    line += " record " + std::to_string(finding.record);
    if (const char* word = EntryWord(finding.file); word && finding.record > 1)
      line += std::string(" (") + word + " " + std::to_string(finding.record - 1) + ")";
  }
  return line + ": " + finding.text;
}

std::string FormatSummary(const CheckReport& report, const GenerationNames& names) {
  return names.names + " " + Counted(report.names, "name", "names") + ", " + names.individuals + " " +
         Counted(report.individuals, "individual", "individuals") + ", " + names.marriages + " " +
         Counted(report.marriages, "marriage", "marriages") + ": " + Counted(report.problems, "problem", "problems") +
         ", " + Counted(report.notes, "note", "notes") + ".";
}

}  // namespace vorkel
