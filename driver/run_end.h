#pragma once
// How a run ends. The phases answer it as a value and the driver acts on it in one
// place (FinishRun, stop_screen.h): what is deleted, what is shown, the exit status.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/program_exit.h"

namespace vorkel {

struct RunEnd {
  enum class Kind {
    kNormal,  // the change list the editor opened is deleted, colours 7 on 0; the screen stays
    kStop,    // the change list this run created is deleted, then `lines` on a cleared
              // screen and "Hit any key to continue.", and a key
    kSignal,  // the same without the wait: the run was ended by a signal
    kAtOnce,  // nothing is deleted and the screen stays as it is
  };
  Kind kind = Kind::kNormal;
  int status = kExitOk;
  std::vector<std::string> lines;

  static RunEnd Normal(int status = kExitOk) { return {Kind::kNormal, status, {}}; }
  static RunEnd Stop(std::vector<std::string> lines) { return {Kind::kStop, kExitFatal, std::move(lines)}; }
  static RunEnd Signal(int signal, std::vector<std::string> lines) {
    return {Kind::kSignal, 128 + signal, std::move(lines)};
  }
  static RunEnd AtOnce(int status) { return {Kind::kAtOnce, status, {}}; }
};

// What a phase that may end the run answers: no value while the run goes on.
using PhaseEnd = std::optional<RunEnd>;

}  // namespace vorkel
