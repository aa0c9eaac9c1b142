/*
 * Checks the three database files from bytes already in memory and gathers problems and notes in
 * one report. CheckDatabase first judges from each file's size and header how many entries can be
 * read, and these usable counts bound all later reading. It then loads the words and links of the
 * name file, walks their tree, and tallies how often the other two files refer to each name. The
 * notes on tree order and unused names come last, because they need the results of the walk and
 * the full tally. The two Format functions turn the result into lines of text.
 */
#include "commands/database_check.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/header_check.h"
#include "database/name_entry.h"
#include "database/records.h"
#include "database/reference_record.h"
#include "platform/cp437.h"
#include "rebuild/kept_sort.h"
#include "rebuild/root_word.h"

namespace vorkel {
namespace {

std::string Plural(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A word as the report quotes it: UTF-8 between double quotes.
std::string Quoted(std::string_view cp437) {
  std::string quoted(1, '"');
  quoted += Cp437ToUtf8(cp437);
  quoted += '"';
  return quoted;
}

// What the report says about one file.
class Findings {
 public:
  // Several Findings write into the same report, each under its own file name. Record numbers
  // start at 1 with the header, so callers pass k + 1 for entry k.
  Findings(CheckReport& report, std::string file) : report_(report), file_(std::move(file)) {}
  void Problem(std::int64_t record, std::string text) { report_.problems.push_back({file_, record, std::move(text)}); }
  void Note(std::int64_t record, std::string text) { report_.notes.push_back({file_, record, std::move(text)}); }

 private:
  CheckReport& report_;
  std::string file_;
};

// How much of a file holds entries, from its size and its header.
struct FileShape {
  std::int64_t counted = 0;  // what the header counts (0 when it counts nothing readable)
  std::int64_t usable = 0;   // the entries to check: counted and present in the file
};

// A negative `maxCount` means the count has no upper limit. Whichever way it ends, `usable` does
// not exceed the whole entries present, so later slices stay inside the bytes.
FileShape JudgeShape(Findings& findings, std::string_view bytes, int recordLength, std::int64_t maxCount) {
  FileShape shape;
  const auto length = static_cast<std::uint64_t>(recordLength);
  const std::uint64_t size = bytes.size();
  if (size == 0) {
    findings.Problem(1, "the file is empty: it has no header record");
    return shape;
  }
  const std::uint64_t whole = size / length;
  // The header takes one record. With records of 10 bytes, a file of 35 bytes has 3 whole records,
  // so 2 entries are present and the 5 bytes left over are reported as record 4.
  const std::int64_t present = whole == 0 ? 0 : static_cast<std::int64_t>(whole - 1);
  if (size % length != 0)
    findings.Problem(static_cast<std::int64_t>(whole) + 1,
                     "partial record: the file ends " +
                         Plural(static_cast<std::int64_t>(size % length), "byte", "bytes") +
                         " into it; a record takes " + std::to_string(recordLength));
  // Not even the header is whole; the partial record has just been reported as record 1.
  if (whole == 0) return shape;

  const HeaderCount count = ParseHeaderCount(bytes.substr(0, kHeaderReadLength));
  std::int64_t counted = count.value;
  // A count without digits is a problem only when entries follow the header; a file with a header
  // alone passes.
  if (count.form == HeaderCountForm::kNotANumber || (count.form == HeaderCountForm::kNoDigits && present > 0)) {
    findings.Problem(1, "the header's count (columns 2 to 11, \"" + EscapedBytes(bytes.substr(1, 10)) +
                            "\") is not a number; the file holds " + Plural(present, "entry", "entries"));
    // With no count to go by, every whole entry is checked, while `counted` stays 0 and shows as 0
    // in the summary.
    shape.usable = present;
    return shape;
  }
  // Keeps what the header claims, for the summary and the messages; the local `counted` may be
  // lowered below.
  shape.counted = counted;
  if (maxCount >= 0 && counted > maxCount) {
    findings.Problem(1, "the header counts " + std::to_string(counted) + " entries; name numbers reach only " +
                            std::to_string(maxCount));
    counted = maxCount;
  }
  if (counted > present) {
    findings.Problem(1, "the header counts " + std::to_string(shape.counted) + " entries, but the file holds only " +
                            std::to_string(present));
    shape.usable = present;
    return shape;
  }
  shape.usable = counted;
  // If the header counts 3 and 5 entries are present, entries 4 and 5 are records 5 and 6, and the
  // note is placed at record 5.
  if (present > counted)
    findings.Note(counted + 2, Plural(present - counted, "record follows", "records follow") + " the " +
                                   std::to_string(counted) + " the header counts (records " +
                                   std::to_string(counted + 2) + " to " + std::to_string(present + 1) +
                                   "); no reader looks at them");
  return shape;
}

// Entry k starts at k * length because the header fills slot 0. k must not exceed the file's
// usable count.
std::string_view EntryOf(std::string_view bytes, int length, std::int64_t k) {
  return bytes.substr(static_cast<std::size_t>(k) * static_cast<std::size_t>(length), static_cast<std::size_t>(length));
}

// A word as the name table keeps it: its first 16 characters, padded with blanks.
std::string TableSpelling(std::string_view word) {
  std::string spelling(word.substr(0, kNameSpellingLength));
  spelling.resize(kNameSpellingLength, ' ');
  return spelling;
}

// The words of NAME2.DAT and their tree.
class NameFileCheck {
 public:
  NameFileCheck(Findings& findings, std::string_view bytes, std::int64_t total)
      : findings_(findings), total_(total) {
    // One slot more than there are names, so that name numbers index directly. Slot 0 stays
    // unused, as link 0 means no child.
    words_.resize(static_cast<std::size_t>(total) + 1);
    left_.assign(static_cast<std::size_t>(total) + 1, 0);
    right_.assign(static_cast<std::size_t>(total) + 1, 0);
    for (std::int64_t k = 1; k <= total; ++k) {
      const std::string_view entry = EntryOf(bytes, kNameRecordLength, k);
      words_[Index(k)] = std::string(ReadNameWord(entry));
      left_[Index(k)] = ReadLeftLink(entry);
      right_[Index(k)] = ReadRightLink(entry);
    }
  }

  const std::string& Word(std::int64_t k) const { return words_[Index(k)]; }
  bool RootAtOne() const { return total_ >= 1 && IsRootSpelling(Word(1)); }

  void CheckRootAndLinks() {
    if (total_ >= 1 && !RootAtOne())
      findings_.Problem(2, "no root word: name 1 is " + Quoted(Word(1)) + ", not NAME");
    for (std::int64_t k = 1; k <= total_; ++k) {
      for (const auto& [side, link] : {std::pair{"left", left_[Index(k)]}, std::pair{"right", right_[Index(k)]}}) {
        // Link 0 passes here as well, being the mark for no child.
        if (link <= total_) continue;
        findings_.Problem(k + 1, std::string("the ") + side + " link " + std::to_string(link) +
                                     " points past the last name, " + std::to_string(total_));
        // Keeps NoteTreeOrder from following a link outside the vectors.
        linksSound_ = false;
      }
    }
  }

  // Walks the tree from name 1, depth first, and reports every link that leads to a word
  // already reached (a cycle when that word is above it, else a shared child) and every
  // word the walk does not reach.
  void CheckTreeShape() {
    if (total_ < 1) return;
    // kOnPath marks the words from name 1 down to the current one, kDone those whose two links
    // have both been followed. Meeting the first again is a cycle, meeting the second a shared
    // child. The path is an explicit stack, so a tree as deep as a long list does not use up the
    // call stack.
    enum : std::uint8_t { kUnseen, kOnPath, kDone };
    std::vector<std::uint8_t> state(static_cast<std::size_t>(total_) + 1, kUnseen);
    std::vector<std::int64_t> parent(static_cast<std::size_t>(total_) + 1, 0);
    // (word, links looked at so far)
    std::vector<std::pair<std::int64_t, int>> path{{1, 0}};
    state[1] = kOnPath;
    while (!path.empty()) {
      auto& [k, next] = path.back();
      if (next == 2) {
        state[Index(k)] = kDone;
        path.pop_back();
        continue;
      }
      const char* side = next == 0 ? "left" : "right";
      const std::int64_t child = next == 0 ? left_[Index(k)] : right_[Index(k)];
      ++next;
      // Links past the last name were reported by CheckRootAndLinks; following one here would
      // index outside `state`.
      if (child == 0 || child > total_) continue;
      const std::string link = std::string("its ") + side + " link to name " + std::to_string(child);
      // Tested before the states, since the word itself is on the path and would otherwise be
      // reported as a longer cycle.
      if (child == k) {
        findings_.Problem(k + 1, link + " points to the word itself");
        treeSound_ = false;
      } else if (state[Index(child)] == kOnPath) {
        findings_.Problem(k + 1, link + " makes a cycle: name " + std::to_string(child) + " is above it in the tree");
        treeSound_ = false;
      } else if (state[Index(child)] == kDone) {
        // If both links of name 2 lead to name 5, the left one sets parent[5] to 2 and the right
        // one is reported here, naming 2 as the first way. Name 1 cannot turn up here, because it
        // is done only when the walk ends.
        findings_.Problem(k + 1, link + " is a second way to that word, which name " +
                                     std::to_string(parent[Index(child)]) + " links to");
        treeSound_ = false;
      } else {
        parent[Index(child)] = k;
        state[Index(child)] = kOnPath;
        path.emplace_back(child, 0);  // k and next refer into path: not used after this
      }
    }
    // A cut-off subtree gives one problem for each of its words, not just for its top.
    for (std::int64_t k = 1; k <= total_; ++k) {
      if (state[Index(k)] != kUnseen) continue;
      findings_.Problem(k + 1, Quoted(Word(k)) + " is not reached from name 1");
      treeSound_ = false;
    }
  }

  // The order a rebuild writes: 16-character spellings, letters a-z as capitals, byte by
  // byte; equal spellings in any order.
  void NoteTreeOrder() {
    // The walk below has no guard of its own: a cycle would keep it from ending and a link out of
    // range would read outside the vectors. Both flags start out true, so CheckRootAndLinks and
    // CheckTreeShape must have run before.
    if (total_ < 2 || !linksSound_ || !treeSound_) return;
    std::vector<std::int64_t> order;
    order.reserve(static_cast<std::size_t>(total_));
    std::vector<std::int64_t> stack;
    // Visits the left subtree, the word, then the right subtree, with `stack` holding the words
    // whose left side is under way. Name 1 with left link 2 and right link 3 gives the order 2, 1,
    // 3.
    for (std::int64_t k = 1; k != 0 || !stack.empty();) {
      if (k != 0) {
        stack.push_back(k);
        k = left_[Index(k)];
        continue;
      }
      k = stack.back();
      stack.pop_back();
      order.push_back(k);
      k = right_[Index(k)];
    }
    std::int64_t outOfOrder = 0, firstBefore = 0, firstAfter = 0;
    for (std::size_t i = 1; i < order.size(); ++i) {
      // Compares neighbours only, so the count is of places where the order drops, not of
      // misplaced words: A, C, B, D counts one, at C before B.
      if (!CapitalisedGreater(TableSpelling(Word(order[i - 1])), TableSpelling(Word(order[i])))) continue;
      if (outOfOrder++ == 0) {
        firstBefore = order[i - 1];
        firstAfter = order[i];
      }
    }
    if (outOfOrder == 0) return;
    findings_.Note(firstAfter + 1, "the tree has " + Quoted(Word(firstAfter)) + " after name " +
                                       std::to_string(firstBefore) + " (" + Quoted(Word(firstBefore)) +
                                       "), where a rebuild writes it before; the tree's order differs from a " +
                                       "rebuild's at " + Plural(outOfOrder, "place", "places"));
  }

  // `uses` needs a slot for every name and must already hold the references of both other files,
  // or names in use would be noted as unused.
  void NoteUnusedAndTwins(const std::vector<std::int64_t>& uses) {
    // emplace keeps the first entry, so each twin is compared with the lowest-numbered name of
    // that spelling. With name 2 Smith, 3 SMITH and 4 Smith, name 3 is noted as differing from 2
    // in case only, and name 4 as spelled exactly as 2.
    std::map<std::string, std::int64_t> exact, folded;
    for (std::int64_t k = 1; k <= total_; ++k) {
      // Cut to the table's length first, so two words that differ only after the 16th character
      // count as the same spelling.
      const std::string spelling = std::string(WithoutTrailingBlanks(TableSpelling(Word(k))));
      // A root word in first place is exempt, as it heads the tree whether or not a record refers
      // to it.
      if (uses[Index(k)] == 0 && !(k == 1 && RootAtOne())) findings_.Note(k + 1, Quoted(Word(k)) + " is not used");
      const auto [same, newSpelling] = exact.emplace(spelling, k);
      const auto [twin, newFolded] = folded.emplace(UpperAscii(spelling), k);
      if (!newSpelling)
        findings_.Note(k + 1, Quoted(Word(k)) + " is spelled exactly as name " + std::to_string(same->second));
      else if (!newFolded)
        findings_.Note(k + 1, Quoted(Word(k)) + " differs from name " + std::to_string(twin->second) + " (" +
                                  Quoted(Word(twin->second)) + ") only in letter case");
    }
  }

 private:
  static std::size_t Index(std::int64_t k) { return static_cast<std::size_t>(k); }

  Findings& findings_;
  std::int64_t total_;
  std::vector<std::string> words_;
  std::vector<std::int64_t> left_, right_;
  // Cleared by the two checks above and read by NoteTreeOrder.
  bool linksSound_ = true;
  bool treeSound_ = true;
};

// The references of INDIV2.DAT or MARR2.DAT: counted into `uses`, and every name number
// past the last word reported.
void CheckReferences(Findings& findings, std::string_view bytes, std::int64_t entries,
                     const ReferenceRecordLayout& layout, std::int64_t names, std::vector<std::int64_t>& uses) {
  for (std::int64_t i = 1; i <= entries; ++i) {
    const std::string_view record = EntryOf(bytes, layout.length, i);
    // Such a record is passed over whole: its numbers are neither checked nor counted, so a name
    // that appears only there is noted as not used.
    if (HasDMark(record, layout)) continue;
    for (const int column : layout.nameColumns) {
      const std::uint16_t n = ReadNameNumber(record, column);
      // Also guards the tally, which has no slot past `names`. A number of 0 is neither a problem
      // nor a use.
      if (n > names) {
        findings.Problem(i + 1, "the name number " + std::to_string(n) + " in columns " + std::to_string(column) +
                                    "-" + std::to_string(column + 1) + " points past the last name, " +
                                    std::to_string(names));
      } else if (n != 0) {
        ++uses[static_cast<std::size_t>(n)];
      }
    }
  }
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

CheckReport CheckDatabase(const DatabaseBytes& database) {
  CheckReport report;
  Findings nameFindings(report, database.nameFile);
  Findings individualFindings(report, database.individualFile);
  Findings marriageFindings(report, database.marriageFile);

  // Only the name file has a limit, because references hold name numbers in 16 bits; the -1 below
  // means none.
  const FileShape names = JudgeShape(nameFindings, database.names, kNameRecordLength, kMaxNameNumber);
  const FileShape individuals =
      JudgeShape(individualFindings, database.individuals, kIndividualRecordLength, -1);
  const FileShape marriages = JudgeShape(marriageFindings, database.marriages, kMarriageRecordLength, -1);
  // These are the header's claims, which can be higher than the number of entries actually
  // checked.
  report.names = names.counted;
  report.individuals = individuals.counted;
  report.marriages = marriages.counted;

  NameFileCheck nameFile(nameFindings, database.names, names.usable);
  nameFile.CheckRootAndLinks();
  nameFile.CheckTreeShape();

  std::vector<std::int64_t> uses(static_cast<std::size_t>(names.usable) + 1, 0);
  // The bound is the usable names, so a reference to a name that the header counts but the file
  // lacks is a problem.
  CheckReferences(individualFindings, database.individuals, individuals.usable, kIndividualLayout, names.usable, uses);
  CheckReferences(marriageFindings, database.marriages, marriages.usable, kMarriageLayout, names.usable, uses);

  // Notes in file order: the name file's, then the others' (records after the counted
  // ones, found while the shapes were judged, come first within their file).
  std::vector<CheckFinding> shapeNotes = std::move(report.notes);
  // A vector that has been moved from is in an unspecified state, so it is cleared before it
  // collects again. Up to here only JudgeShape has added notes, which is why all of them can be
  // taken as shape notes.
  report.notes.clear();
  nameFile.NoteTreeOrder();
  nameFile.NoteUnusedAndTwins(uses);
  std::vector<CheckFinding> wordNotes = std::move(report.notes);
  report.notes.clear();
  for (const std::string* file : {&database.nameFile, &database.individualFile, &database.marriageFile}) {
    for (const CheckFinding& note : shapeNotes)
      if (note.file == *file) report.notes.push_back(note);
    // The word notes all belong to the name file and keep the order they were made in: the tree
    // order first, then the words by number.
    if (file == &database.nameFile) report.notes.insert(report.notes.end(), wordNotes.begin(), wordNotes.end());
  }
  // Problems by file, in record order within each, as a reader goes through the files.
  std::stable_sort(report.problems.begin(), report.problems.end(), [&](const CheckFinding& a, const CheckFinding& b) {
    const auto rank = [&](const std::string& file) {
      return file == database.nameFile ? 0 : file == database.individualFile ? 1 : 2;
    };
    // Because the sort is stable, several problems of one record stay in the order they were
    // found, such as a link out of range before the same word being unreachable.
    if (rank(a.file) != rank(b.file)) return rank(a.file) < rank(b.file);
    return a.record < b.record;
  });
  return report;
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

// Gives a line such as "NAME2.DAT 120 names, INDIV2.DAT 1 individual, MARR2.DAT 0 marriages: 2
// problems, 1 note."
std::string FormatSummary(const CheckReport& report, const DatabaseBytes& database) {
  return database.nameFile + " " + Plural(report.names, "name", "names") + ", " + database.individualFile + " " +
         Plural(report.individuals, "individual", "individuals") + ", " + database.marriageFile + " " +
         Plural(report.marriages, "marriage", "marriages") + ": " +
         Plural(static_cast<std::int64_t>(report.problems.size()), "problem", "problems") + ", " +
         Plural(static_cast<std::int64_t>(report.notes.size()), "note", "notes") + ".";
}

}  // namespace vorkel
