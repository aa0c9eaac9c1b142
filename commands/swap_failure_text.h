#pragma once
// The swap's and the recovery's failures in the sentences the user reads: the same on
// the screens and on the commands' standard error, so that both front ends word them
// here.

#include <string>
#include <vector>

#include "rebuild/swap.h"
#include "rebuild/swap_failure.h"
#include "rebuild/swap_recovery.h"

namespace vorkel {

// The line that ends every report of a rebuild that stopped before replacing anything.
inline constexpr const char* kDatabaseFilesUnchanged = "NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed.";

// The sentence that tells of `failure` (which has failed), ending in a full stop.
std::string SwapFailureLine(const SwapFailure& failure);

// What to tell the user of a swap (none when the files were simply replaced, or when
// the gate's refusal, which the caller words, held it back).
std::vector<std::string> SwapLines(const SwapResult& swap);

// Why a journal that was found cannot be used, as a sentence (`reason`: the file
// system's, for kNotOwnFile and kUnreadable).
std::string JournalProblemLine(JournalProblem problem, const std::string& reason = {});

// What to tell the user of a recovery (none for kNothingToDo).
std::vector<std::string> RecoveryLines(const RecoveryResult& recovery);

}  // namespace vorkel
