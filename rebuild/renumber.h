#pragma once
// Renumbering: from the user's decisions (the change list, in table positions) to the
// new name number of every word, the number its references take in the rebuilt files.
//
// The steps run in this order:
//   1. PrepareChangeList       (only when changes were recorded) positions -> old numbers
//   2. RestoreOldOrder         the table back in old-number order
//   3. AssignNewNumbers        new numbers, then the deletions and merges
//   4. NameNumbersFit          refuse a table whose numbers do not fit in 16 bits
// The table then stays in old-number order for the rewrite of the individuals and
// marriages, which look names up by old number.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/change_list.h"
#include "names/name_table.h"
#include "platform/file_system.h"
#include "rebuild/rebuild_failure.h"

namespace vorkel {

// The highest name number a 16-bit name-number field can hold.
inline constexpr std::int32_t kHighestNameNumber = 65535;

// Expects the table in the alphabetical order the user edited, and content holding
// records 1 to changeCount (table positions). Rewrites each of those records whose
// replaced number is not 0 to the old numbers of the two names at those positions; a
// replacement of 0 stays 0 (element 0 is the all-zero record), withdrawn records stay
// (0, 0). Records past the count are left as they are.
void PrepareChangeList(const NameTable& table, std::string& content, std::int32_t changeCount);

// PrepareChangeList on the file at `path`: reads it, rewrites records 1 to changeCount
// and writes it back, flushed. With a count below 1 the file is not touched. `prepared`
// receives records 1 to changeCount as prepared (old numbers). Answers false with the
// message in `error` when the file cannot be read, is too short, or cannot be written.
bool PrepareChangeListFile(FileSystem& fs, const std::string& path, const NameTable& table,
                           std::int32_t changeCount, std::vector<ChangeRecord>& prepared, std::string& error);

// Sorts elements 1 to total by old number, so element k is old name number k again.
// Answers the store's code: 0, or a negative failure code.
std::int16_t RestoreOldOrder(NameTable& table);

// Expects the table in old-number order and `changes` as records 1 to the change count
// in record order, holding old numbers (withdrawn records included; they are skipped).
// Numbers the words in old-number order:
//   - the first word whose spelling is the root word gets number 1 and use count 1,
//     whatever they were;
//   - every later word spelled as the root word is merged into it: number 1, so its
//     references become 1, and use count 0, so it is dropped with the unused words;
//   - every other word with a use count of 1 or more gets the next number from 2 up;
//   - every other word gets 0.
// Then every deleted or merged word takes the final number of its replacement: the
// records are applied from the last to the first, so a word merged into a word that was
// itself merged later ends with the number of the word the chain ends at, and with 0
// when the chain ends in a deletion.
// Answers how many name numbers the new files need: the root word's 1 and one per other
// word in use (the root word counts even when the table lacks it, as it is added later).
std::int32_t AssignNewNumbers(NameTable& table, std::span<const ChangeRecord> changes);

// Whether numbersNeeded (from AssignNewNumbers) fit in the 16-bit name-number fields.
// When they do not, `failure` says so (kTooManyNumbers), and nothing may be written.
bool NameNumbersFit(std::int32_t numbersNeeded, RebuildFailure& failure);

}  // namespace vorkel
