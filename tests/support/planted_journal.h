#pragma once
// Journals VORKEL.SWP that no swap wrote, planted beside a database: junk, an empty
// file, links to a file outside the directory, a link to nothing, and a complete
// journal that names files the directory does not hold. Each case knows what the
// recovery must leave in its place: the same entry, set aside as VORKEL.BAD.

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vorkel::testing {

enum class PlantedJournal {
  kJunk,
  kEmpty,
  kSymbolicLinkOutside,  // a symbolic link to a file of another directory
  kLinkToNothing,        // a symbolic link that names no file
  kHardLinkOutside,      // a second name of a file of another directory
  kFitsNoSwap,           // a complete journal naming the files in lower case
};

struct PlantedCase {
  PlantedJournal kind;
  const char* what;
  // The sentence the recovery says about the journal.
  const char* problem;
};

// Every kind, for tables of tests.
const std::vector<PlantedCase>& PlantedCases();

// Plants the journal as `directory` + "VORKEL.SWP" (a path inside `dir`, ending in
// "/"); a file it links to is placed in `dir`'s subdirectory "outside/".
void PlantJournal(const TempDir& dir, const std::string& directory, PlantedJournal kind);

// Whether `directory` holds VORKEL.BAD as the very entry PlantJournal made (the same
// text, or a link to the same place), no VORKEL.SWP, and the outside file unchanged.
// Answers an empty text when so, otherwise what differs.
std::string CheckSetAside(const TempDir& dir, const std::string& directory, PlantedJournal kind);

}  // namespace vorkel::testing
