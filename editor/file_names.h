#pragma once
// How the editing screens name a file in a message: as it stands in the directory.

#include <string>

namespace vorkel {

// The last component of a path.
inline std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vorkel
