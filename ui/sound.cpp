#include "ui/screen_services.h"

namespace vorkel {

void PlaySound(Ui& ui, int effect) {
  // There is no speaker: the console rings the terminal bell once for an effect and
  // returns without waiting for the tune's length.
  if (effect == kOpeningSound || effect == kErrorSound) ui.console.Sound(effect);
}

}  // namespace vorkel
