/*
 * Chooses the names for a swap, writes its plan as journal text and reads that text back. The
 * reader is driven by templates: Forms() lists the allowed layouts, and FitsLine and FitsField
 * test text against them. ParseJournal demands a whole match, while IsCutJournal accepts the
 * beginning of one. JournalText does not use the templates, so a change to a line it writes must
 * also be made in MakeForm and in the order in which ParseJournal takes the lines.
 */
#include "rebuild/swap_journal.h"

#include <charconv>
#include <vector>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"

namespace vorkel {
namespace {

constexpr std::string_view kEnd = "end";

// A journal's lines, as templates: each line is fields separated by one blank.
struct Field {
  enum Kind {
    kLiteral,  // exactly `words[0]`
    kName,     // one of `words` (upper case) in any case of letters
    kNumber,   // a decimal number of 64 bits, without leading zeros
    kChecksum  // 16 hexadecimal digits in lower case
  } kind;
  // Empty for kNumber and kChecksum. The words of a kName must be in upper case, because FitsField
  // converts only the token before comparing.
  std::vector<std::string> words;
};
using Line = std::vector<Field>;

// Each word becomes a field of its own, so the two titles differ in length: "VORKEL file swap" has
// three fields, "VORKEL file swap 2" has four.
Line Literal(std::string_view text) {
  Line line;
  for (const std::string_view word : SplitOn(text, ' ')) line.push_back({Field::kLiteral, {std::string(word)}});
  return line;
}

// Ties all four names to one stem: for NAME2, a line naming INDIV2.NEW does not fit. The stash may
// have any of the ten extensions, since the one chosen depended on what was free.
Line FileSetLine(const std::string& stem) {
  Field stash{Field::kName, {}};
  for (const char* extension : kStashExtensions) stash.words.push_back(stem + "." + extension);
  return {{Field::kName, {stem + kDatExtension}}, {Field::kName, {stem + kNewExtension}},
          {Field::kName, {stem + kOldExtension}}, stash};
}

const Field kNumber{Field::kNumber, {}};
const Field kChecksum{Field::kChecksum, {}};

Line NewLine() { return {{Field::kLiteral, {"new"}}, kNumber, kChecksum}; }
// The extra number is the count of bytes the checksum covers, which for a replaced file can be
// less than its size.
Line OldLine() { return {{Field::kLiteral, {"old"}}, kNumber, kNumber, kChecksum}; }
Line CompanionLine(const char* kind, const char* newName, const char* datName) {
  return {{Field::kLiteral, {kind}}, {Field::kName, {newName}}, {Field::kName, {datName}}, kNumber, kChecksum};
}
Line DictionaryLine() { return CompanionLine("dictionary", kNewDictionaryFile, kDictionaryFile); }
Line RemovalLine() { return {{Field::kLiteral, {"remove"}}, {Field::kName, {kDictionaryFile}}}; }
Line UndoRecordLine() { return CompanionLine("undo", kNewUndoRecordFile, kUndoRecordFile); }

// What a form of the journal holds besides the file sets' names.
struct FormShape {
  bool contents = false;
  enum Dictionary { kKept, kReplaced, kRemoved } dictionary = kKept;
  bool undoRecord = false;
};

struct Form {
  FormShape shape;
  std::vector<Line> lines;
};

// The lines stand in the order JournalText writes them. The first form has 1 + 3 + 1 = 5 lines;
// the second with a dictionary and an undo record has 1 + 9 + 2 + 1 = 13.
Form MakeForm(const FormShape& shape) {
  Form form{shape, {Literal(shape.contents ? "VORKEL file swap 2" : "VORKEL file swap")}};
  for (const char* stem : kDatabaseFileStems) {
    form.lines.push_back(FileSetLine(stem));
    if (!shape.contents) continue;
    form.lines.push_back(NewLine());
    form.lines.push_back(OldLine());
  }
  if (shape.dictionary == FormShape::kReplaced) form.lines.push_back(DictionaryLine());
  if (shape.dictionary == FormShape::kRemoved) form.lines.push_back(RemovalLine());
  if (shape.undoRecord) form.lines.push_back(UndoRecordLine());
  form.lines.push_back(Literal(kEnd));
  return form;
}

// Every form of the journal: the first, then the second with each choice of the
// dictionary's line and of the undo record's.
const std::vector<Form>& Forms() {
  static const std::vector<Form> forms = [] {
    std::vector<Form> all{MakeForm({})};
    // Three dictionary choices times two for the undo record give six forms. Some have equal line
    // counts, such as a dictionary alone and an undo record alone (12 each); the first word of the
    // extra line tells them apart.
    for (const auto dictionary : {FormShape::kKept, FormShape::kReplaced, FormShape::kRemoved})
      for (const bool undoRecord : {false, true}) all.push_back(MakeForm({true, dictionary, undoRecord}));
    return all;
  }();
  return forms;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsChecksumDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// Whether `token` is the field (`whole`) or the start of one.
bool FitsField(std::string_view token, const Field& field, bool whole) {
  switch (field.kind) {
    case Field::kLiteral:
      // An empty token is the start of any word, which lets a text cut right after a blank still
      // fit.
      return whole ? token == field.words[0] : std::string_view(field.words[0]).starts_with(token);
    case Field::kName: {
      // Cutting to 16 characters first avoids converting a very long token, which the next line
      // refuses anyway.
      const std::string upper = UpperAscii(token.substr(0, 16));
      if (token.size() > 16) return false;
      for (const std::string& word : field.words)
        if (whole ? upper == word : word.starts_with(upper)) return true;
      return false;
    }
    case Field::kNumber: {
      for (const char c : token)
        if (!IsDigit(c)) return false;
      // Refuses "01" but takes "0", so each number has one spelling, the one std::to_string
      // writes.
      if (token.size() > 1 && token[0] == '0') return false;
      // The largest 64-bit value has 20 digits. For a start only the length is checked; whether
      // the value overflows is tested on whole fields, by from_chars below.
      if (!whole) return token.size() <= 20;
      std::uint64_t value = 0;
      const auto [end, problem] = std::from_chars(token.data(), token.data() + token.size(), value);
      return !token.empty() && problem == std::errc() && end == token.data() + token.size();
    }
    case Field::kChecksum:
      for (const char c : token)
        if (!IsChecksumDigit(c)) return false;
      return whole ? token.size() == 16 : token.size() <= 16;
  }
  return false;
}

// Whether `text` (without its line end) is a whole line of the template (`whole`) or
// the start of one.
bool FitsLine(std::string_view text, const Line& line, bool whole) {
  const std::vector<std::string_view> tokens = SplitOn(text, ' ');
  if (tokens.size() > line.size() || (whole && tokens.size() != line.size())) return false;
  // A token with another after it was ended by a blank, so it must be whole even in a cut line.
  // "new 14" can start a line, "ne 14" cannot.
  for (std::size_t t = 0; t < tokens.size(); ++t)
    if (!FitsField(tokens[t], line[t], whole || t + 1 < tokens.size())) return false;
  return true;
}

// The text's lines, without their line ends: a CR before the LF is dropped. The piece
// after the last LF is the last element (empty when the text ends with a line end).
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines = SplitOn(text, '\n');
  // The last piece has no LF after it, so its CR, if any, stays. Lines ended by a bare LF pass as
  // well.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (!lines[i].empty() && lines[i].back() == '\r') lines[i].remove_suffix(1);
  return lines;
}

// Meant for tokens FitsField has accepted as whole numbers; one that does not parse would come
// back as 0 without notice.
std::uint64_t Number(std::string_view token) {
  std::uint64_t value = 0;
  std::from_chars(token.data(), token.data() + token.size(), value);
  return value;
}

// A checksum field, once FitsField has found it one.
std::uint64_t ChecksumOf(std::string_view token) {
  std::uint64_t value = 0;
  ParseChecksumText(token, value);
  return value;
}

}  // namespace

std::string JournalPath(FileSystem& fs, const std::string& databaseDirectory) {
  return CompanionPath(fs, databaseDirectory, kSwapJournalFile);
}

// Fills in names only. With `contents` left unset, JournalText would write this plan in the first
// form.
std::optional<SwapPlan> PlanSwap(FileSystem& fs, const std::string& databaseDirectory, SwapFailure& failure) {
  SwapPlan plan;
  for (std::size_t f = 0; f < kDatabaseFileStems.size(); ++f) {
    const std::string stem = kDatabaseFileStems[f];
    FileSetNames& names = plan.fileSets[f];
    names.datName = FindFileIgnoringCase(fs, databaseDirectory, stem + kDatExtension);
    names.newName = FindFileIgnoringCase(fs, databaseDirectory, stem + kNewExtension);
    if (names.datName.empty() || names.newName.empty()) {
      // When both files are missing, the .DAT file is the one reported.
      failure = SwapFailure(SwapFailureKind::kFileMissing, stem + (names.datName.empty() ? kDatExtension : kNewExtension));
      return std::nullopt;
    }
    names.oldName = BaseName(CompanionPath(fs, databaseDirectory, stem + kOldExtension));
    for (const char* extension : kStashExtensions) {
      const std::string candidate = stem + "." + extension;
      // Case is ignored, so name2.prv also counts as taken. With NAME2.PRV and NAME2.PR1 present,
      // NAME2.PR2 is chosen.
      if (FindFileIgnoringCase(fs, databaseDirectory, candidate).empty()) {
        names.stashName = BaseName(CompanionPath(fs, databaseDirectory, candidate));
        break;
      }
    }
    if (names.stashName.empty()) {
      failure = SwapFailure(SwapFailureKind::kNoStashName, stem);
      return std::nullopt;
    }
  }
  return plan;
}

std::string JournalText(const SwapPlan& plan) {
  std::string text = std::string(plan.contents ? "VORKEL file swap 2" : "VORKEL file swap") + "\r\n";
  for (std::size_t f = 0; f < plan.fileSets.size(); ++f) {
    const FileSetNames& names = plan.fileSets[f];
    text += names.datName + " " + names.newName + " " + names.oldName + " " + names.stashName + "\r\n";
    if (!plan.contents) continue;
    const FileSetContents& contents = (*plan.contents)[f];
    text += "new " + std::to_string(contents.fresh.size) + " " + ChecksumText(contents.fresh.checksum) + "\r\n";
    text += "old " + std::to_string(contents.replaced.size) + " " + std::to_string(contents.replaced.covered) + " " +
            ChecksumText(contents.replaced.checksum) + "\r\n";
  }
  // `covered` is not written for new files; ParseJournal sets it to the size when reading.
  const auto companion = [&](const char* kind, const CompanionPlan& file) {
    text += std::string(kind) + " " + file.newName + " " + file.datName + " " + std::to_string(file.fresh.size) + " " +
            ChecksumText(file.fresh.checksum) + "\r\n";
  };
  // A removal is tested first because it has no new name, size or checksum to write. Without
  // `contents`, both companions are left out.
  if (plan.contents && plan.dictionary && plan.dictionary->removes)
    text += "remove " + plan.dictionary->datName + "\r\n";
  else if (plan.contents && plan.dictionary)
    companion("dictionary", *plan.dictionary);
  if (plan.contents && plan.undoRecord) companion("undo", *plan.undoRecord);
  text += std::string(kEnd) + "\r\n";
  return text;
}

std::optional<SwapPlan> ParseJournal(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  for (const Form& form : Forms()) {
    const std::vector<Line>& expected = form.lines;
    // Every line of the form, and nothing after the end line's line end.
    if (lines.size() != expected.size() + 1 || !lines.back().empty()) continue;
    bool fits = true;
    for (std::size_t i = 0; i < expected.size() && fits; ++i) fits = FitsLine(lines[i], expected[i], true);
    if (!fits) continue;
    SwapPlan plan;
    std::size_t at = 1;
    if (form.shape.contents) plan.contents.emplace();
    for (std::size_t f = 0; f < plan.fileSets.size(); ++f) {
      const std::vector<std::string_view> names = SplitOn(lines[at++], ' ');
      plan.fileSets[f] = {std::string(names[0]), std::string(names[1]), std::string(names[2]), std::string(names[3])};
      if (!form.shape.contents) continue;
      const std::vector<std::string_view> fresh = SplitOn(lines[at++], ' ');
      const std::vector<std::string_view> old = SplitOn(lines[at++], ' ');
      FileSetContents& contents = (*plan.contents)[f];
      // The one size serves twice: "new 1460 ..." gives size 1460 and 1460 bytes covered, whereas
      // "old 1500 1480 ..." gives 1500 and 1480.
      contents.fresh = {Number(fresh[1]), Number(fresh[1]), ChecksumOf(fresh[2])};
      contents.replaced = {Number(old[1]), Number(old[2]), ChecksumOf(old[3])};
      // A checksum cannot cover more bytes than the file has, so "old 1480 1500 ..." refuses the
      // whole journal, although each field fits by itself.
      if (contents.replaced.covered > contents.replaced.size) return std::nullopt;
    }
    const auto companion = [&] {
      const std::vector<std::string_view> words = SplitOn(lines[at++], ' ');
      const std::uint64_t size = Number(words[3]);
      return CompanionPlan{std::string(words[1]), std::string(words[2]), {size, size, ChecksumOf(words[4])}};
    };
    if (form.shape.dictionary == FormShape::kReplaced) plan.dictionary = companion();
    if (form.shape.dictionary == FormShape::kRemoved)
      plan.dictionary = DictionaryPlan{{}, std::string(SplitOn(lines[at++], ' ')[1]), {}, true};
    if (form.shape.undoRecord) plan.undoRecord = companion();
    return plan;
  }
  return std::nullopt;
}

bool IsCutJournal(std::string_view text) {
  const std::vector<std::string_view> pieces = SplitOn(text, '\n');
  for (const Form& shaped : Forms()) {
    // A complete journal splits into one piece more than its form has lines, the last one empty,
    // so the size test below rules it out. A text lacking just the final LF still counts as cut.
    const std::vector<Line>& form = shaped.lines;
    // Every line before the last piece whole, ended by CR LF; the last piece the start of
    // the next line, its CR included; and the form not complete.
    if (pieces.size() > form.size()) continue;
    bool fits = true;
    for (std::size_t i = 0; i + 1 < pieces.size() && fits; ++i)
      fits = pieces[i].ends_with('\r') && FitsLine(pieces[i].substr(0, pieces[i].size() - 1), form[i], true);
    if (!fits) continue;
    std::string_view last = pieces.back();
    // A CR shows that the line was written to its end, so it must then fit whole: "en" passes as a
    // start, "en" followed by CR does not.
    const bool carriageReturn = last.ends_with('\r');
    if (carriageReturn) last.remove_suffix(1);
    if (FitsLine(last, form[pieces.size() - 1], carriageReturn)) return true;
  }
  return false;
}

}  // namespace vorkel
