#pragma once
// The whole program on a database made from a fuzz input, for the targets of the three
// record readers: the title screen, the capitalisation rules, loading and counting,
// Esc in the name list editor (no changes) and the rebuild, on a file system in memory.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorkel::fuzz {

struct DatabaseFiles {
  std::string names;        // NAME2.DAT
  std::string individuals;  // INDIV2.DAT
  std::string marriages;    // MARR2.DAT
};

// How the run goes besides the files.
struct RunSettings {
  // 1, 2 and 4 switch on the first, the Mc and the Mac capitalisation rule; 8 gives the
  // database files lower-case names (as copied from a DOS disk).
  unsigned bits = 0;
  // A file-system call that fails: none, or the nth (from 1) read, write, rename,
  // removal or directory flush.
  enum class Fault { kNone, kRead, kWrite, kRename, kRemove, kFlush } fault = Fault::kNone;
  int failingCall = 0;
};

// Settings taken from the input bytes (their sum), so that the mutations of one file
// reach every combination without a separate header; three runs in eight have no fault.
RunSettings SettingsOf(const std::uint8_t* data, std::size_t size);

// Runs the program on a directory holding the three files and checks what it did:
// the run ends by itself; a database that cannot be loaded (a header count that is not
// a number, counts beyond the files, more than 65535 names) is refused with nothing
// changed; a database with no words, or
// with every word in use and no root word, ends without a rebuild and with nothing
// changed; every other database is rebuilt: the previous files are kept as .OLD
// unchanged, the new files pass the program's own checks, every reference of a record
// without the D mark names the same word (up to letter case) or nothing when it named
// none, every other byte is carried over (empty markers cleared), no unused word is
// kept, and nothing else is left in the directory. With a failing call the run may stop
// anywhere: then the next start's recovery is made, and the database must be the
// original or rebuilt as above (a change list whose deletion failed may stay). Aborts
// when any of this fails.
void RunAndCheck(const DatabaseFiles& files, RunSettings settings);

// Small valid companions for a target that fuzzes one of the files: eight words
// (NAME, case twins, a 17-character word, an empty word, a second root word), and
// individuals and marriages referring to name numbers 0 to 40 and 65535, with D and d
// marks and empty markers.
std::string SampleNameFile();
std::string SampleIndividualFile();
std::string SampleMarriageFile();

}  // namespace vorkel::fuzz
