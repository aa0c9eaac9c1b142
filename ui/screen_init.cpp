#include "platform/screen_memory.h"
#include "ui/input.h"
#include "ui/screen_services.h"

namespace vorkel {

void InitScreenContext(Ui& ui, ScreenContext& ctx) {
  // The screen is always the program's own 80 x 25 text screen; whether it can show
  // colour decides between the colour and the monochrome attributes. Nothing here can
  // fail, so start-up never ends for want of a display.
  ctx.monochrome = ui.console.Monochrome();
  ctx.screenRows = kScreenRows;
  ctx.screenColumns = kScreenColumns;

  ctx.mouseButtons = static_cast<std::int16_t>(ResetMouse(ui));

  ctx.keepScreen = false;
  ctx.frameStyle = 1;
  ctx.shadowAttr = 8;  // dark grey on black
  ctx.shadowPosition = 0;
  ctx.shadowWidth = 2;
  ctx.shadowHeight = 1;
  ctx.quiet = 11;  // silent

  if (ctx.monochrome) {
    ctx.frameAttr = 7;
    ctx.normalAttr = 7;
    ctx.highlightAttr = 112;  // black on light grey
    ctx.markedAttr = 15;
  } else {
    ctx.frameAttr = 52;       // red on cyan
    ctx.normalAttr = 48;      // black on cyan
    ctx.highlightAttr = 79;   // bright white on red
    ctx.markedAttr = 49;      // blue on cyan
  }

  if (ctx.mouseButtons > 0) ConfinePointer(ui, ScreenRect{1, 1, ctx.screenRows, ctx.screenColumns});
}

}  // namespace vorkel
