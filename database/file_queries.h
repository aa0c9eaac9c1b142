#pragma once
// Questions about the file system asked before a file is opened, deleted or renamed.
// They never fail: every problem answers "absent" (false) or an empty text.

#include <string>

#include "platform/file_system.h"

namespace vorkel {

// Whether a file (not a directory) of that name exists, whatever its permissions.
bool FileExists(FileSystem& fs, const std::string& path);
// Whether the path names an existing directory (a trailing "/" is ignored; "/" is the
// root).
bool DirectoryExists(FileSystem& fs, const std::string& path);
// The full path of the running program, or an empty text.
std::string ProgramPath(FileSystem& fs);

// The database and its companion files are found whatever the case of their names
// (a database copied from a DOS disk often has name2.dat). `canonical` is the upper-case
// name, e.g. "NAME2.DAT". Answers the name as it stands in the directory, or empty.
std::string FindFileIgnoringCase(FileSystem& fs, const std::string& directory, const std::string& canonical);

// A directory worth a lock and a recovery: it holds NAME2.DAT, or the journal of a swap
// that renamed it. Other directories (a mistyped path, a home directory) get no lock
// file.
bool HoldsDatabase(FileSystem& fs, const std::string& directory);

// The path to use for a file the program keeps beside the database (CHANGES.LST,
// VORKEL.DCT, the .NEW and .OLD files): an existing entry of that name in any case,
// otherwise the name in the case of the database's own NAME2.DAT.
std::string CompanionPath(FileSystem& fs, const std::string& directory, const std::string& canonical);

}  // namespace vorkel
