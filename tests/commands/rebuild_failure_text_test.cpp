/*
 * Fills in rebuild failures by hand and compares the sentence made from each with the exact text
 * expected. No database or file is needed, as a failure carries all that its sentence tells: the
 * kind, names, the system's error text and two numbers.
 */
#include "commands/rebuild_failure_text.h"

#include <gtest/gtest.h>

namespace vorkel {
namespace {

// Every failure of the rebuild before its swap in the words the stop screen and the
// commands' standard error show.
TEST(RebuildFailureText, EachFailureInItsSentence) {
  using K = RebuildFailureKind;
  // The initializers go by position: kind, file, error text, word, then two numbers whose meaning
  // depends on the kind. For kFileShorter, 2 and 3 are the entries held and those the header
  // promises; for kHeaderChanged, 3 is the count now and 2 the earlier one. Reordering the fields
  // of RebuildFailure would upset these rows.
  const struct {
    RebuildFailure failure;
    const char* line;
  } cases[] = {
      {{K::kNegativeCount, "INDIV2.DAT", {}, {}, 0, -1}, "The entry count of INDIV2.DAT is negative (-1)."},
      {{K::kFileMissing, "MARR2.DAT", {}, {}, 0, 0}, "The file MARR2.DAT is missing from the database directory."},
      {{K::kFileShorter, "indiv2.dat", {}, {}, 2, 3},
       "The file indiv2.dat is shorter than its header says: it holds 2 complete entries, not 3."},
      {{K::kFileUnreadable, "MARR2.DAT", "Input/output error", {}, 0, 0},
       "The file MARR2.DAT cannot be read: Input/output error."},
      {{K::kHeaderChanged, "INDIV2.DAT", {}, {}, 3, 2},
       "The file INDIV2.DAT has changed since the names were loaded: its header now counts 3 entries, not 2."},
      {{K::kFileUnwritable, "NAME2.NEW", "File too large", {}, 0, 0},
       "The file NAME2.NEW cannot be written: File too large."},
      {{K::kNumberUnfit, {}, {}, {}, 7, 65536},
       "Name number 7 was given the new number 65536, which a 16-bit field cannot hold."},
      {{K::kTooManyNumbers, {}, {}, {}, 65536, 65535},
       "The database would need 65536 name numbers; at most 65535 fit in its files."},
      {{K::kKeptCountUnfit, {}, {}, {}, 3, 2},
       "The count of names to write (3) does not fit the name table of 2 names."},
      {{K::kNumberOutside, {}, {}, "Beta", 0, 2},
       "The word Beta has the new number 0, outside 1 to 2; NAME2.NEW was not written."},
      {{K::kLinkUnfit, {}, {}, "Beta", 0, 0},
       "The word Beta has a link that a 16-bit field cannot hold; NAME2.NEW was not written."},
      {{K::kNumberTwice, {}, {}, {}, 1, 0}, "Two words have the new number 1; NAME2.NEW was not written."},
  };
  // The sentence comes without prefix or newline, and file names appear as given, indiv2.dat in
  // lower case included.
  for (const auto& c : cases) EXPECT_EQ(RebuildFailureLine(c.failure), c.line);
}

}  // namespace
}  // namespace vorkel
