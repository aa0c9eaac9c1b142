#pragma once
// Small rules on text that every layer shares: the parts of a path.

#include <string>
#include <string_view>

namespace vorkel {

// The last component of a path: what follows its last '/', the whole path without one.
inline std::string BaseName(std::string_view path) {
  return std::string(path.substr(path.find_last_of('/') + 1));  // npos + 1 is 0
}

// The directory part of a path up to and including its last '/', empty without one.
inline std::string DirectoryPart(std::string_view path) {
  return std::string(path.substr(0, path.find_last_of('/') + 1));  // npos + 1 is 0
}

}  // namespace vorkel
