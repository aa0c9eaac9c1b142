/*
 * Builds the closing report of --apply and --undo as a list of lines that the caller prints.
 * ApplyClosingLines and UndoClosingLines share one course: a sentence with the counts they are
 * given, a sentence naming the .OLD files, then two commands to paste. The file names are looked
 * up in the directory when the lines are built, so the swap must be over by then. No failure is
 * reported from here: a lookup that fails falls back to the standard names.
 */
#include "commands/closing_lines.h"

#include <algorithm>
#include <optional>

#include "commands/command_steps.h"
#include "common/text_rules.h"
#include "database/file_names.h"

namespace vorkel {
namespace {

// The directory as the user would type it again: without the "/" DirectoryPath added.
std::string Shown(const std::string& directory) {
  // The size test keeps the root directory: "/" stays "/", while "data/" becomes "data" and "./"
  // becomes ".".
  return directory.size() > 1 && directory.back() == '/' ? directory.substr(0, directory.size() - 1) : directory;
}

// "472 words (480 before), 1000 individuals, 400 marriages".
std::string Contents(const DatabaseCounts& counts, std::optional<std::int64_t> wordsBefore) {
  // Without wordsBefore the bracket is left out altogether; with it the bracket is written even
  // when the two numbers are equal.
  std::string text = Counted(counts.words, "word", "words");
  if (wordsBefore) text += " (" + std::to_string(*wordsBefore) + " before)";
  return text + ", " + Counted(counts.individuals, "individual", "individuals") + ", " +
         Counted(counts.marriages, "marriage", "marriages");
}

// The three files of a generation as they stand in the directory; the upper-case names
// when one cannot be found (the lines still say which files are meant).
GenerationNames Generation(FileSystem& fs, const std::string& directory, const char* extension) {
  // A failed search may have filled some of the fields already, so its result is dropped as a
  // whole and the three standard names are given instead. The error text is dropped too: the
  // database has been replaced by now, and a missing name must not make that look like a failure.
  GenerationNames found;
  std::string error;
  if (FindGeneration(fs, directory, extension, found, error)) return found;
  return {std::string(kNameStem) + extension, std::string(kIndividualStem) + extension,
          std::string(kMarriageStem) + extension};
}

std::string Listed(const GenerationNames& files) {
  return files.names + ", " + files.individuals + " and " + files.marriages;
}

// The two commands, their labels padded so that the commands line up.
void AddCommands(std::vector<std::string>& lines, const std::string& directory, const char* checkLabel,
                 const char* undoLabel) {
  // Only the directory is quoted, and in the form shown to the user, so that the pasted command
  // names the same path as the sentence above it.
  const std::string word = ShellWord(Shown(directory));
  const auto line = [](std::string label, const std::string& command) {
    // Commands start at column 31, counted from 0: "To put the previous ones back:" has 30
    // characters and gets one blank, "To check the new files:" has 23 and gets eight. A longer
    // label would still get one blank and never be cut, but its command would no longer line up.
    label.resize(std::max<std::size_t>(label.size() + 1, 31), ' ');
    return label + command;
  };
  lines.push_back(line(checkLabel, "vorkel --check " + word));
  lines.push_back(line(undoLabel, "vorkel --undo " + word));
}

}  // namespace

std::string ShellWord(const std::string& text) {
  // Empty text must be quoted as well: written bare, it would vanish from the command line instead
  // of being an empty argument. Characters outside this list, such as a blank, "~" or a letter
  // with an accent, merely cause quoting, so leaving one out does no harm.
  const bool plain = !text.empty() && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                             "0123456789_./-+,:=@%") == std::string::npos;
  if (plain) return text;
  std::string quoted = "'";
  // Between single quotes a shell takes everything literally but the single quote itself. That one
  // closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::vector<std::string> ApplyClosingLines(FileSystem& fs, const std::string& directory, std::int64_t wordsBefore,
                                           const DatabaseCounts& now, std::size_t dictionarySpellings) {
  std::vector<std::string> lines{"Rebuilt " + Shown(directory) + ": " + Contents(now, wordsBefore) + "."};
  // No line when nothing was added to the dictionary.
  if (dictionarySpellings > 0)
    lines.push_back(Counted(static_cast<std::int64_t>(dictionarySpellings), "spelling", "spellings") +
                    " added to VORKEL.DCT, so that later runs keep " +
                    (dictionarySpellings == 1 ? "its" : "their") + " letter case.");
  lines.push_back("The previous files are kept beside them as " + Listed(Generation(fs, directory, kOldExtension)) +
                  ".");
  AddCommands(lines, directory, "To check the new files:", "To put the previous ones back:");
  return lines;
}

std::vector<std::string> UndoClosingLines(FileSystem& fs, const std::string& directory, const CheckReport& checked) {
  // The check's names are the words of the report; the count from before is not known here, hence
  // the nullopt below.
  const DatabaseCounts now{checked.names, checked.individuals, checked.marriages};
  std::vector<std::string> lines{"Put the previous files back in " + Shown(directory) + ": " +
                                 Contents(now, std::nullopt) + "."};
  lines.push_back("The files they replaced are kept beside them as " +
                  Listed(Generation(fs, directory, kOldExtension)) + ".");
  // Undo exchanges the two generations, so the same --undo command now brings back the files this
  // run set aside.
  AddCommands(lines, directory, "To check these files:", "To put the others back:");
  return lines;
}

}  // namespace vorkel
