/*
 * Words a rebuild failure, or a change found in a loaded file, for the user to read. Both
 * functions choose the sentence by the kind alone, and the kind also decides which other fields
 * are read. Nothing is printed or kept here: the caller gets a string, which is empty when the
 * kind is kNone.
 */
#include "commands/rebuild_failure_text.h"

namespace vorkel {

std::string RebuildFailureLine(const RebuildFailure& failure) {
  using K = RebuildFailureKind;
  // What the two numbers mean shifts with the kind: for kFileShorter they are entries held and
  // entries promised, for kNumberUnfit a name's number and its new number.
  const std::string found = std::to_string(failure.found);
  const std::string expected = std::to_string(failure.expected);
  const std::string file = "The file " + failure.file;
  switch (failure.kind) {
    case K::kNone: break;
    // The negative count itself is carried in expected; found is not used.
    case K::kNegativeCount: return "The entry count of " + failure.file + " is negative (" + expected + ").";
    case K::kFileMissing: return file + " is missing from the database directory.";
    case K::kFileShorter:
      return file + " is shorter than its header says: it holds " + found + " complete entries, not " + expected + ".";
    // The full stop is added here, so reason should come without one.
    case K::kFileUnreadable: return file + " cannot be read: " + failure.reason + ".";
    case K::kHeaderChanged:
      return file + " has changed since the names were loaded: its header now counts " + found + " entries, not " +
             expected + ".";
    case K::kFileUnwritable: return file + " cannot be written: " + failure.reason + ".";
    case K::kNumberUnfit:
      return "Name number " + found + " was given the new number " + expected + ", which a 16-bit field cannot hold.";
    case K::kTooManyNumbers:
      return "The database would need " + found + " name numbers; at most " + expected + " fit in its files.";
    case K::kKeptCountUnfit:
      return "The count of names to write (" + found + ") does not fit the name table of " + expected + " names.";
    case K::kNumberOutside:
      return "The word " + failure.word + " has the new number " + found + ", outside 1 to " + expected +
             "; NAME2.NEW was not written.";
    case K::kLinkUnfit:
      return "The word " + failure.word + " has a link that a 16-bit field cannot hold; NAME2.NEW was not written.";
    case K::kNumberTwice: return "Two words have the new number " + found + "; NAME2.NEW was not written.";
  }
  // Reached for kNone. With no default case, a compiler can warn when a new kind is not handled
  // above.
  return {};
}

std::string FileChangeText(const FileChange& change) {
  switch (change.kind) {
    case FileChangeKind::kNone: break;
    case FileChangeKind::kGone: return "it is no longer there.";
    case FileChangeKind::kReplaced: return "it has been replaced by another file.";
    case FileChangeKind::kResized: return "its size is not the same.";
    case FileChangeKind::kWrittenTo: return "it has been written to.";
    case FileChangeKind::kContent: return "its content is not the same.";
    case FileChangeKind::kUnreadable: return "it cannot be read: " + change.reason + ".";
  }
  return {};
}

}  // namespace vorkel
