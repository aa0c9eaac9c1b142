/*
 * Builds the closing text as a list of lines, of which only the first depends on the argument.
 */
#include "rebuild/final_message.h"

namespace vorkel {

std::vector<std::string> FinalMessageLines(const std::string& databaseDirectory) {
  std::string finished = "VORKEL has finished.  Check the results with FRCHK";
  const std::string& dir = databaseDirectory;
  // "/data/" adds " /data" before the full stop; "/" and an empty string add nothing, and the size
  // test keeps back() off an empty string.
  if (dir.size() > 1) finished += " " + (dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir);
  return {finished + ".",
          "The original copies of INDIV2.DAT, MARR2.DAT, and NAME2.DAT have been renamed",
          "to INDIV2.OLD, MARR2.OLD, and NAME2.OLD.  If there are any problems reported",
          "by FRCHK, you can delete the new files VORKEL has made and rename the .OLD",
          "files to their original names (see your DOS manual for details).",
          "If you have any questions, read the VORKELxx.DOC file."};
}

}  // namespace vorkel
