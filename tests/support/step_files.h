#pragma once
// What a test of one step of the load or the rebuild runs on: a temporary directory
// with the real file system over it, and a progress that records what the step reports.

#include "platform/file_system.h"
#include "support/recording_progress.h"
#include "support/temp_dir.h"

namespace vorkel::testing {

struct StepFiles {
  TempDir dir;
  PosixFileSystem fs;
  RecordingProgress progress;
};

}  // namespace vorkel::testing
