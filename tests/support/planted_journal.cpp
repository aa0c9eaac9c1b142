/*
 * Puts an entry of a chosen kind at VORKEL.SWP and later checks that the same entry stands at
 * VORKEL.BAD. PlantJournal and CheckSetAside share no state but the disk: both derive the expected
 * text and link targets from the constants and helpers here, so a test must pass them the same
 * directory and kind. The outside file is written for each kind, since the check reads it back
 * whatever was planted.
 */
#include "support/planted_journal.h"

#include <filesystem>

namespace vorkel::testing {
namespace {

namespace fs = std::filesystem;

const char kOutsideText[] = "a file of the user's, outside the database directory\n";
const char kJunk[] = "\x01\xff not a journal \r\n\0 at all";
// A complete journal of a database whose files have lower-case names.
const char kFitsNoSwap[] =
    "VORKEL file swap\r\nname2.dat name2.new name2.old name2.prv\r\nindiv2.dat indiv2.new indiv2.old "
    "indiv2.prv\r\nmarr2.dat marr2.new marr2.old marr2.prv\r\nend\r\n";

std::string Outside(const TempDir& dir) { return dir.Path() + "outside/planted"; }

// The default serves the hard link, whose second name reads as the outside text. CheckSetAside
// answers for symbolic links before it compares any text.
std::string PlantedText(PlantedJournal kind) {
  switch (kind) {
    // The explicit length keeps the NUL inside the junk; built from the pointer alone, the string
    // would end before " at all". The 1 taken off is the literal's own terminator.
    case PlantedJournal::kJunk: return std::string(kJunk, sizeof kJunk - 1);
    case PlantedJournal::kEmpty: return {};
    case PlantedJournal::kFitsNoSwap: return kFitsNoSwap;
    default: return kOutsideText;
  }
}

}  // namespace

const std::vector<PlantedCase>& PlantedCases() {
  static const std::vector<PlantedCase> cases{
      {PlantedJournal::kJunk, "junk", "It does not read as a journal."},
      {PlantedJournal::kEmpty, "an empty file", "It does not read as a journal."},
      {PlantedJournal::kSymbolicLinkOutside, "a symbolic link to a file outside",
       "It is not a file of its own: a symbolic link."},
      {PlantedJournal::kLinkToNothing, "a symbolic link to nothing",
       "It is not a file of its own: a symbolic link that names no file."},
      {PlantedJournal::kHardLinkOutside, "a hard link to a file outside",
       "It is not a file of its own: a file with other names (a hard link)."},
      {PlantedJournal::kFitsNoSwap, "a journal whose files fit no swap",
       "The files it names are not as an interrupted replacement leaves them."},
  };
  return cases;
}

void PlantJournal(const TempDir& dir, const std::string& directory, PlantedJournal kind) {
  const std::string journal = directory + "VORKEL.SWP";
  dir.Write("outside/planted", kOutsideText);
  switch (kind) {
    case PlantedJournal::kSymbolicLinkOutside: fs::create_symlink(Outside(dir), journal); return;
    case PlantedJournal::kLinkToNothing: fs::create_symlink(dir.Path() + "outside/nothing", journal); return;
    case PlantedJournal::kHardLinkOutside: fs::create_hard_link(Outside(dir), journal); return;
    // Write takes a path relative to the temporary directory, so `directory` must begin with
    // dir.Path(): with "/t/" and "/t/db/" this writes "db/VORKEL.SWP".
    default: dir.Write(journal.substr(dir.Path().size()), PlantedText(kind)); return;
  }
}

std::string CheckSetAside(const TempDir& dir, const std::string& directory, PlantedJournal kind) {
  const fs::path journal = directory + "VORKEL.SWP", setAside = directory + "VORKEL.BAD";
  // symlink_status looks at the entry itself. A check that followed links would take a leftover
  // link to nothing for an absent journal.
  if (fs::symlink_status(journal).type() != fs::file_type::not_found) return "VORKEL.SWP is still there";
  if (dir.Read("outside/planted") != kOutsideText) return "the outside file has changed";
  const bool link = kind == PlantedJournal::kSymbolicLinkOutside || kind == PlantedJournal::kLinkToNothing;
  // Fails both ways: a link replaced by a plain file or missing, and a plain file turned into a
  // link.
  if (link != fs::is_symlink(setAside)) return "VORKEL.BAD is not the entry planted";
  if (link) {
    const fs::path target = kind == PlantedJournal::kLinkToNothing ? fs::path(dir.Path() + "outside/nothing")
                                                                   : fs::path(Outside(dir));
    // read_symlink gives the stored target without resolving it, so this works for the link to
    // nothing too.
    return fs::read_symlink(setAside) == target ? "" : "VORKEL.BAD links elsewhere";
  }
  // Equal bytes are not enough here: a copy of the outside file would pass the text comparison
  // below, but is a different file.
  if (kind == PlantedJournal::kHardLinkOutside && !fs::equivalent(setAside, Outside(dir)))
    return "VORKEL.BAD is not the outside file's second name";
  return dir.Read(setAside.string().substr(dir.Path().size())) == PlantedText(kind) ? ""
                                                                                      : "VORKEL.BAD holds other bytes";
}

}  // namespace vorkel::testing
