/*
 * Turns the sample tool's argument list into a SampleCommand and supplies its usage text. The list
 * is walked once from left to right, each setting going straight into the command, so a repeated
 * option takes its last value. The first mistake ends the walk with a reason in error, and
 * settings made before it stay in the command.
 */
#include "tools/sample/sample_arguments.h"

#include <charconv>

namespace vorkel {

namespace {

template <typename Number>
bool ParseWhole(std::string_view text, Number& value) {
  // from_chars skips no blanks and takes no plus sign. For "12x" it stores 12 and stops at the x,
  // so the end check fails although value has already changed.
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  return fault == std::errc{} && end == text.data() + text.size();
}

bool ParseCount(std::string_view text, int high, int& value) {
  // Parsing into a local keeps value untouched when the text is malformed or outside 0 to high,
  // both ends allowed.
  int parsed = 0;
  if (!ParseWhole(text, parsed) || parsed < 0 || parsed > high) return false;
  value = parsed;
  return true;
}

}  // namespace

bool ParseSampleArguments(std::span<const std::string_view> arguments, SampleCommand& command,
                          std::string& error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view option = arguments[i];
    if (option == "--help" || option == "-h") {
      // Parsing goes on after a help request, so a later mistake still makes the call fail.
      command.help = true;
      continue;
    }
    if (option == "--lower-case") {
      command.options.lowerCaseFileNames = true;
      continue;
    }
    if (option == "--stray-references") {
      command.options.strayReferences = true;
      continue;
    }
    if (option == "--spaced-words") {
      command.options.spacedWords = true;
      continue;
    }
    // Only options that need a value get this far. The name is not checked yet, so a last argument
    // that is misspelt gets the same message as one lacking its value.
    if (i + 1 >= arguments.size()) {
      error = "unknown option or missing value: " + std::string(option);
      return false;
    }
    // The value is consumed whatever it looks like: "--names --help" reports a bad value and does
    // not ask for help.
    const std::string_view value = arguments[++i];
    // Stays true for --output, which accepts any text, even an empty one.
    bool good = true;
    if (option == "--names")
      good = ParseCount(value, 65535, command.options.names);
    else if (option == "--individuals")
      good = ParseCount(value, kMaxSampleRecords, command.options.individuals);
    else if (option == "--marriages")
      good = ParseCount(value, kMaxSampleRecords, command.options.marriages);
    else if (option == "--dictionary")
      good = ParseCount(value, kMaxSampleDictionaryLines, command.options.dictionaryLines);
    else if (option == "--misspellings")
      good = ParseCount(value, 65535, command.options.misspellings);
    else if (option == "--seed")
      good = ParseWhole(value, command.options.seed);
    else if (option == "--output")
      command.outputDirectory = value;
    else {
      error = "unknown option: " + std::string(option);
      return false;
    }
    if (!good) {
      error = "bad value for " + std::string(option) + ": " + std::string(value);
      return false;
    }
  }
  return true;
}

std::string SampleUsage() {
  // The limits and defaults here are plain text, so they must be changed by hand along with the
  // bounds passed to ParseCount and the defaults in the options.
  return "usage: make_sample_db [options]\n"
         "Writes a sample database (NAME2.DAT, INDIV2.DAT, MARR2.DAT) made from built-in\n"
         "word lists. The same options always give the same files.\n"
         "  --names N        words in NAME2.DAT, 0 to 65535 (default 500)\n"
         "  --individuals N  individuals, 0 to 2000000 (default 1000)\n"
         "  --marriages N    marriages, 0 to 2000000 (default 400)\n"
         "  --dictionary N   also write a VORKEL.DCT of N lines (default 0: none)\n"
         "  --misspellings N plant N misspellings of given names and surnames (at most a\n"
         "                   tenth of the words), listed in MISSPELT.TXT (default 0)\n"
         "  --spaced-words   made-up words at least three edits from every other word\n"
         "  --seed N         random seed (default 1)\n"
         "  --lower-case     name the files name2.dat, indiv2.dat, marr2.dat\n"
         "  --stray-references  a few name numbers past the last word in records in use\n"
         "                   (a damaged database; otherwise the database checks clean)\n"
         "  --output DIR     directory to write into, created when missing (default .)\n";
}

}  // namespace vorkel
