#pragma once
// The state the driver owns for the whole run and hands to the phases.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/loaded_file.h"
#include "names/capitalisation.h"
#include "names/name_table.h"
#include "names/record_array.h"
#include "platform/file_system.h"
#include "load/database_load.h"
#include "rebuild/new_file_ledger.h"
#include "ui/screen_context.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace vorkel {

struct RunOptions {
  // The directory named on the command line, or empty.
  std::string directoryArgument;
  // How the record array store obtains memory (tests make it fail).
  RecordArrayOptions storeOptions;
  // When set, called once the names are loaded, counted, alphabetised and respelled by
  // the dictionary, in place of the editing screens: tests look at the table here and
  // may record changes as the editor would.
  std::function<void(struct RunState&)> onNamesReady;
};

// What the caller of a run may need to know once it has ended.
struct RunReport {
  // Database files were renamed: a swap began, or one an earlier run left was finished
  // or undone. An interrupted run cannot then claim that no database file was changed.
  bool databaseTouched = false;
  // A line for standard error, which the program entry prints once the terminal is put
  // back (after a failed allocation ended the run), or empty.
  std::string closingLine;
};

// What the screens of the driver keep from one phase to the next: the list screens'
// context, the status and menu windows, and the notice of the menus.
struct ScreenState {
  ScreenContext ctx;
  WindowDescriptor statusWindow;
  WindowDescriptor menuWindow;
  std::string menuFooter;
  std::string statusText;
  // One line telling the user that the recent-directories file could not be read or
  // written; shown on the bottom row of the menus while it is not empty.
  std::string notice;
};

// The database the run has opened: its directory and lock, the name table, what the
// load read of the three files, and the .NEW files the rebuild wrote.
struct OpenDatabase {
  explicit OpenDatabase(const RecordArrayOptions& storeOptions) : store(storeOptions), table(store) {}

  // The database directory, ending in "/" once chosen; empty before.
  std::string directory;
  // The lock on the database directory, held from its choice to the end of the run (or
  // until another directory is chosen): one run per database.
  std::unique_ptr<FileLock> lock;
  // The name table, and what the load read of the three files (with the record counts
  // of the individuals and marriages files).
  RecordArrayStore store;
  NameTable table;
  LoadedDatabase loaded;
  // The .NEW files of this run's rebuild, in the order they were written.
  NewFileLedger newFiles;
};

// The change list CHANGES.LST the editing keeps.
struct ChangeListState {
  // The change records it holds.
  std::int32_t count = 0;
  // Created by this run's editor (none was there), which lets a stop delete it; in use
  // once the editor has opened it, created or left by an earlier run, which lets the
  // normal exit delete it. A list the editor never opened is never deleted.
  bool created = false;
  bool inUse = false;
};

// The run: its console and file system, its options, and what the phases hand on.
struct RunState {
  RunState(Ui& u, FileSystem& f, RunOptions o) : ui(u), fs(f), options(std::move(o)), database(options.storeOptions) {}

  Ui& ui;
  FileSystem& fs;
  RunOptions options;
  // Capitalisation switches, all off at the start of every run; the rules menu toggles them.
  CapitalisationRules rules;

  ScreenState screen;
  OpenDatabase database;
  ChangeListState changes;

  RunReport report;
};

}  // namespace vorkel
