/*
 * Loads the names, has SuggestMerges group those that look alike, and prints the groups as a file
 * of edits. List positions tie the steps together: words are handed over in table order, groups
 * refer to them by position, and the text looks those positions up in the same table. The text is
 * built whole before it is written.
 */
#include "commands/suggest_command.h"

#include "commands/command_steps.h"
#include "commands/edit_file.h"
#include "commands/edit_spellings.h"
#include "commands/edits_template.h"
#include "commands/name_loading.h"
#include "commands/suggest_merges.h"
#include "common/text_rules.h"
#include "names/root_word.h"
#include "platform/program_exit.h"

namespace vorkel {
namespace {

std::string Reason(const SuggestedGroup& group) {
  switch (group.likeness) {
    case Likeness::kTwins: return "spelled exactly alike";
    case Likeness::kLetterCase: return "alike but for letter case";
    case Likeness::kBlanksOrPunctuation: return "alike but for letter case, blanks or punctuation";
    case Likeness::kOneEdit: return "one edit apart";
    case Likeness::kTwoEdits: return "two edits apart";
    // The code is filled in for this likeness only, so the other cases do not mention it.
    case Likeness::kSound: return "alike in sound (" + group.code + ") and at most two edits apart";
  }
  return {};
}

std::string Header(const CapitalisationRules& rules) {
  // The edits name words as they were loaded under these rules, so the header tells the user to
  // apply with the same ones.
  const std::string option = RulesOption(rules);
  return "# Suggested merges for vorkel --apply FILE DIRECTORY: the lines that do not start with #.\n" +
         (option.empty() ? std::string("# Words as vorkel --list shows them without --rules (apply without it too).\n")
                         : "# Words as vorkel --list shows them with --rules " + option + " (apply with it too).\n") +
         "# Each group of words that look like one name goes into its most used word; the strongest\n"
         "# evidence comes first. Words spelled exactly alike are merged as the file stands; take the\n"
         "# # off any other merge to make it, or delete its line.\n";
}

std::string SuggestionsText(const NameTable& table, const std::vector<SuggestedGroup>& groups,
                            const CapitalisationRules& rules) {
  std::string text = Header(rules);
  // This form, position and spelling, is for the merge lines; counted below gives spelling and
  // uses for the comment lines.
  const auto named = [&](std::int32_t p) { return std::to_string(p) + " " + QuotedSpelling(ListedSpelling(table, p)); };
  const auto counted = [&](std::int32_t p) {
    return QuotedSpelling(ListedSpelling(table, p)) + " (" + Counted(table.Get(p).useCount, "use", "uses") + ")";
  };
  std::size_t merges = 0, active = 0;
  for (const SuggestedGroup& group : groups) {
    text += "\n# " + Reason(group) + ": " + counted(group.target);
    for (const std::int32_t p : group.words) text += ", " + counted(p);
    text += "\n";
    const bool twins = group.likeness == Likeness::kTwins;
    // Each word gets its own line, merging it into the target. A twin group with target 4 and
    // words 7 and 9 gives two live edits, 7 into 4 and 9 into 4; other groups get the same lines
    // behind a #.
    for (const std::int32_t p : group.words)
      text += std::string(twins ? "" : "# ") + "merge " + named(p) + " " + named(group.target) + "\n";
    merges += group.words.size();
    if (twins) active += group.words.size();
  }
  // The target is not among a group's words, so it does not count as a merge. A twin group of two
  // words and a letter-case group of three give 2 groups and 5 merges, 2 of them not commented
  // out.
  text += groups.empty() ? "\n# No merges to suggest.\n"
                         : "\n# " + Counted(static_cast<std::int64_t>(groups.size()), "group", "groups") + ", " +
                               Counted(static_cast<std::int64_t>(merges), "merge", "merges") + " (" +
                               std::to_string(active) + " of them not commented out).\n";
  return text;
}

}  // namespace

int RunSuggest(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams) {
  LoadedNames loaded;
  std::vector<std::string> error;
  // On failure nothing goes to streams.out, so no partial file of edits is left there.
  if (!LoadNames(fs, directory, request.rules, loaded, error)) {
    SayErrors(streams, error);
    return kExitFatal;
  }
  std::vector<SuggestionWord> words;
  words.reserve(static_cast<std::size_t>(loaded.table.Total()));
  // Every word goes in, even the unused ones and the root word, because SuggestMerges takes
  // element p - 1 for position p. Skipping one here would shift all later positions; it leaves
  // those words out of the groups itself.
  for (std::int32_t p = 1; p <= loaded.table.Total(); ++p) {
    const NameRecord record = loaded.table.Get(p);
    words.push_back({std::string(WithoutTrailingBlanks(SpellingOf(record))), record.useCount, IsRootWord(record)});
  }
  streams.out << SuggestionsText(loaded.table, SuggestMerges(words), request.rules);
  streams.out.flush();
  return kExitOk;
}

}  // namespace vorkel
