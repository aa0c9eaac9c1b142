#include "commands/command_steps.h"

#include "database/file_queries.h"

namespace vorkel {

void SayError(CommandStreams& streams, std::string_view line) { streams.err << "vorkel: " << line << '\n'; }

void SayErrors(CommandStreams& streams, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) SayError(streams, line);
}

std::string DirectoryPath(const std::string& given) {
  if (given.empty()) return "./";
  return given.back() == '/' ? given : given + "/";
}

bool FindGeneration(FileSystem& fs, const std::string& directory, std::string_view extension,
                    GenerationNames& found, std::string& error) {
  for (auto [stem, name] : {std::pair{"NAME2", &found.names}, std::pair{"INDIV2", &found.individuals},
                            std::pair{"MARR2", &found.marriages}}) {
    const std::string canonical = stem + std::string(extension);
    *name = FindFileIgnoringCase(fs, directory, canonical);
    if (name->empty()) {
      error = fs.IsDirectory(directory + canonical) ? canonical + " in " + directory + " is a directory, not a file"
                                                    : directory + " has no file " + canonical;
      return false;
    }
  }
  return true;
}

bool ReadGeneration(FileSystem& fs, const std::string& directory, const GenerationNames& names,
                    DatabaseBytes& bytes, std::string& error) {
  bytes.nameFile = names.names;
  bytes.individualFile = names.individuals;
  bytes.marriageFile = names.marriages;
  for (auto [name, content] : {std::pair{&names.names, &bytes.names},
                               std::pair{&names.individuals, &bytes.individuals},
                               std::pair{&names.marriages, &bytes.marriages}}) {
    std::string reason;
    if (!fs.ReadFile(directory + *name, *content, reason)) {
      error = "cannot read " + directory + *name + ": " + reason;
      return false;
    }
  }
  return true;
}

std::string InterruptedSwapJournal(FileSystem& fs, const std::string& directory) {
  return FindFileIgnoringCase(fs, directory, "VORKEL.SWP");
}

}  // namespace vorkel
