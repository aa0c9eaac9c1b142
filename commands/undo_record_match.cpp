/*
 * Decides whether the undo record describes the .OLD and .DAT files now in the directory, and what
 * follows from that. RunUndo passes the result of MatchUndoRecord either to ProblemRefusal, which
 * words why the files are not given back, or, with the content read by ReadDictionaryNow, to
 * PlanUndoSwap, which fills in the gate before the swap.
 */
#include "commands/undo_record_match.h"

#include "database/file_names.h"
#include "database/file_queries.h"

namespace vorkel {
namespace {

// The index order, names, individuals, marriages, has to agree with kDatabaseFileStems and with
// the record's arrays. Any index above 1 gives the marriages.
const std::string& Name(const GenerationNames& names, std::size_t f) {
  return f == 0 ? names.names : f == 1 ? names.individuals : names.marriages;
}

// Why the undo record cannot be used, as the end of a sentence.
std::string ProblemText(const UndoRecordRead& read) {
  switch (read.problem) {
    case UndoRecordProblem::kNone: break;
    case UndoRecordProblem::kSymbolicLink: return "it is a symbolic link";
    case UndoRecordProblem::kHardLink: return "it is a file with other names (a hard link)";
    case UndoRecordProblem::kUnreadable: return "it cannot be read: " + read.reason;
    case UndoRecordProblem::kNotWhole: return "it is not a whole undo record";
  }
  return {};
}

}  // namespace

RecordedGenerations MatchUndoRecord(FileSystem& fs, const std::string& directory, const GenerationNames& current,
                                    const GenerationNames& previous) {
  RecordedGenerations recorded;
  recorded.read = ReadUndoRecord(fs, directory);
  // `mismatch` stays empty here; the reason is in `read`, where ProblemRefusal looks for it.
  if (!recorded.read.record) return recorded;
  const UndoRecord& record = *recorded.read.record;
  for (std::size_t f = 0; f < kDatabaseFileStems.size(); ++f) {
    // The .OLD files as they stand; the stamps the undo takes of them before this hold
    // them to it until the swap.
    const ContentRecord setAside[] = {record.setAside[f]};
    // One candidate is passed, so its verdict is holds[0]. The .OLD file is held against what was
    // set aside, the .DAT file below against what was put in place; the first that differs ends
    // the search and is the only one named.
    if (!JudgeFileContent(fs, directory + Name(previous, f), setAside).holds[0]) {
      recorded.mismatch = Name(previous, f) + " is not the file it records as set aside";
      return recorded;
    }
    const ContentRecord inPlace[] = {record.inPlace[f]};
    if (!JudgeFileContent(fs, directory + Name(current, f), inPlace).holds[0]) {
      recorded.mismatch = Name(current, f) + " is not the file it records as put in place";
      return recorded;
    }
  }
  // Set only once all three pairs have held, so a partial match counts as none.
  recorded.matches = true;
  return recorded;
}

bool ReadDictionaryNow(FileSystem& fs, const std::string& directory, std::optional<std::string>& content,
                       std::string& error) {
  // An absent dictionary is left as no value, which differs from an empty file, an empty string.
  content.reset();
  const std::string path = CompanionPath(fs, directory, kDictionaryFile);
  // A directory of that name is not taken for an absent file: the read refuses it.
  if (!FileExists(fs, path) && !fs.IsDirectory(path)) return true;
  std::string reason;
  // The string is created before the read, so after a failure `content` has a value that must not
  // be used; the return value decides.
  if (!fs.ReadFile(path, content.emplace(), reason)) {
    error = "cannot read " + path + ": " + reason;
    return false;
  }
  return true;
}

bool PlanUndoSwap(const RecordedGenerations& recorded, const std::optional<std::string>& dictionaryNow,
                  SwapGate& gate) {
  gate.recordUndo = true;
  gate.dictionaryBefore = dictionaryNow;
  // `matches` is tested first because only a match guarantees a record to dereference. Two absent
  // dictionaries compare equal, so nothing is planned for them.
  if (!recorded.matches || recorded.read.record->dictionary == dictionaryNow) return false;
  gate.dictionary = recorded.read.record->dictionary;
  // A record without a dictionary means there was none then, so the present one is to be removed
  // rather than replaced.
  gate.removeDictionary = !gate.dictionary;
  return true;
}

std::vector<std::string> ProblemRefusal(std::int64_t problems, const std::vector<std::string>& first,
                                        const RecordedGenerations& recorded) {
  // With 12 problems and 5 lines given, the heading says "the first 5" and the list ends in "...
  // and 7 more".
  const auto shown = static_cast<std::int64_t>(first.size());
  std::vector<std::string> lines{"cannot undo: the previous generation has " + std::to_string(problems) +
                                 (problems == 1 ? " problem" : " problems") + " (by vorkel --check)" +
                                 (problems > shown ? ", the first " + std::to_string(shown) : "") + ":"};
  for (const std::string& line : first) lines.push_back(line);
  if (problems > shown) lines.push_back("... and " + std::to_string(problems - shown) + " more");
  const std::string& name = recorded.read.name;
  // The order matters: without a name there is no record to speak of, and `mismatch` is filled
  // only when a record was read.
  const std::string why =
      name.empty() ? "No undo record (" + std::string(kUndoRecordFile) + ") says they are the files a rebuild set aside"
      : !recorded.read.record ? "The undo record " + name + " cannot be used: " + ProblemText(recorded.read)
                              : "The undo record " + name + " names other files: " + recorded.mismatch;
  lines.push_back(why + "; .OLD files from elsewhere are given back only without problems.");
  return lines;
}

}  // namespace vorkel
