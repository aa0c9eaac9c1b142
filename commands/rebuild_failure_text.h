#pragma once
// A failure of the rebuild before its swap in the sentence the user reads: the same on
// the screens' stop screen and on the commands' standard error, so that both front ends
// word it here.

#include <string>

#include "database/loaded_file.h"
#include "rebuild/rebuild_failure.h"

namespace vorkel {

// The sentence that tells of `failure` (which has failed), ending in a full stop.
std::string RebuildFailureLine(const RebuildFailure& failure);

// What differs in a database file that is no longer the file loaded (`change` has
// changed), as the end of a sentence: "it is no longer there." and the like.
std::string FileChangeText(const FileChange& change);

}  // namespace vorkel
