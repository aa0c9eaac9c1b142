/*
 * Exercises the screen layer on an in-memory console and compares the cell grid with small text
 * pictures. One fixture fills the screen with a known pattern and holds a context and a box;
 * drawing, saving and restoring all take their rectangle from that box and their colours and
 * shadow from that context. Tests therefore set the context first, then the box, then act, and
 * read back characters and attributes separately. Saving must come before drawing wherever the old
 * picture is to return. Error results are checked together with the error code left in the shared
 * Ui, which persists between the cases of a table until the fixture is set up again.
 */
#include "ui/screen_services.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless_console.h"
#include "ui/saved_area.h"

namespace vorkel {
namespace {

constexpr std::uint8_t kPaper = 0x17;  // the attribute the screen starts with in these tests

// Characters of a screen region, rows joined by '\n'.
std::string Chars(const ScreenMemory& s, int top, int left, int bottom, int right) {
  // Bounds are 1-based and inclusive. The newline goes in before every row but the first, so the
  // result has no trailing newline and compares directly with a picture built by Lines.
  std::string text;
  for (int r = top; r <= bottom; ++r) {
    if (r > top) text += '\n';
    for (int c = left; c <= right; ++c) text += static_cast<char>(s.At(r, c).ch);
  }
  return text;
}

// A region's attributes as a picture: '#' for `marked`, '.' for anything else.
std::string AttrMap(const ScreenMemory& s, int top, int left, int bottom, int right, std::uint8_t marked) {
  // A '.' says just that the attribute is not the marked one. Where a cell must still have its
  // original colour, the tests ask for a map of kPaper instead.
  std::string map;
  for (int r = top; r <= bottom; ++r) {
    if (r > top) map += '\n';
    for (int c = left; c <= right; ++c) map += s.At(r, c).attr == marked ? '#' : '.';
  }
  return map;
}

// Joins picture rows in the layout Chars and AttrMap return. The separator depends on the text so
// far being non-empty, so the first row must not be empty: {"", "ab"} would give "ab" without a
// newline.
std::string Lines(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* row : rows) text += (text.empty() ? "" : "\n") + std::string(row);
  return text;
}

// Draw and Save read box and ctx at the moment they are called, so a test has to change both
// beforehand. SetUp leaves box as it was; a case that needs another rectangle calls Box again.
class ScreenServicesTest : public ::testing::Test {
 protected:
  // Every cell holds a letter that depends on its position, in kPaper; no saved areas;
  // the context as the program starts with it. Table-driven tests call it for each case.
  void SetUp() override {
    // Neighbours in a row differ by one letter and rows by seven, so text moved by a cell or a row
    // no longer matches. Cell (1,1) gives (7 + 1) % 26 = 8, an 'i'; cell (2,1) gives 15, a 'p'.
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenColumns; ++c)
        ui.Screen().At(r, c) = Cell{static_cast<std::uint8_t>('a' + (r * 7 + c) % 26), kPaper};
    // One Ui serves all the cases of a table, so areas saved by an earlier case would otherwise
    // still count towards the limit and break the checks for an empty list.
    ui.savedAreas.clear();
    ui.lastError = 0;
    // The context is replaced before it is initialised because InitScreenContext leaves some
    // fields alone. This also undoes what the previous case set, such as a shadow attribute of 0,
    // and brings back the 52, 48 and 8 that the pictures look for.
    ctx = ScreenContext{};
    InitScreenContext(ui, ctx);
  }
  // Stores the rectangle without drawing. Bounds are 1-based and inclusive, in the order top,
  // left, bottom, right, and may lie off the screen on purpose.
  void Box(int top, int left, int bottom, int right) { box = ScreenRect{top, left, bottom, right}; }
  // The box, its frame and its shadow as the context describes them.
  void Draw() { DrawBox(ui, box, BoxStyleOf(ctx)); }
  // The shadow goes along because the saved area has to cover the cells the shadow will darken,
  // not just the box.
  int Save(bool keep = false) { return SaveRect(ui, box, ShadowOf(ctx), keep); }
  ScreenMemory& Screen() { return ui.Screen(); }

  // Must stay above ui: members are initialised in the order of their declaration, and ui is built
  // from con.
  HeadlessConsole con;
  Ui ui{con};
  ScreenContext ctx;
  ScreenRect box;
};

// --- InitScreenContext ---

TEST(InitScreenContext, ColourDisplayWithMouse) {
  HeadlessConsole con(2, false);
  Ui ui(con);
  ScreenContext ctx;
  // Values that differ from what initialising writes: topRow and rightColumn must survive the
  // call, while confineTop must change from 7 to 1. With neutral values, a field left alone and a
  // field overwritten would look the same.
  ctx.topRow = 5;
  ctx.rightColumn = 9;
  ui.mouse.confineTop = 7;
  InitScreenContext(ui, ctx);
  EXPECT_FALSE(ctx.monochrome);
  EXPECT_EQ(ctx.screenRows, 25);
  EXPECT_EQ(ctx.screenColumns, 80);
  EXPECT_EQ(ctx.mouseButtons, 2);
  EXPECT_FALSE(ctx.keepScreen);
  EXPECT_EQ(ctx.frameStyle, 1);
  EXPECT_EQ(ctx.shadowAttr, 8);
  EXPECT_EQ(ctx.shadowPosition, 0);
  EXPECT_EQ(ctx.shadowWidth, 2);
  EXPECT_EQ(ctx.shadowHeight, 1);
  EXPECT_EQ(ctx.quiet, 11);
  // Attributes hold the background in the high four bits and the foreground in the low four. The
  // frame's 52 is 3 * 16 + 4, red on cyan, and the highlight's 79 is 4 * 16 + 15, bright white on
  // red.
  EXPECT_EQ(ctx.frameAttr, 52);
  EXPECT_EQ(ctx.normalAttr, 48);
  EXPECT_EQ(ctx.highlightAttr, 79);
  EXPECT_EQ(ctx.markedAttr, 49);
  // The pointer is held to the whole screen; the context's own rectangle is left alone.
  EXPECT_TRUE(ui.mouse.present);
  EXPECT_EQ(ui.mouse.confineTop, 1);
  EXPECT_EQ(ui.mouse.confineLeft, 1);
  EXPECT_EQ(ui.mouse.confineBottom, 25);
  EXPECT_EQ(ui.mouse.confineRight, 80);
  EXPECT_EQ(ctx.topRow, 5);
  EXPECT_EQ(ctx.rightColumn, 9);
}

TEST(InitScreenContext, MonochromeDisplayWithoutMouse) {
  HeadlessConsole con(0, true);
  Ui ui(con);
  ScreenContext ctx;
  InitScreenContext(ui, ctx);
  EXPECT_TRUE(ctx.monochrome);
  EXPECT_EQ(ctx.mouseButtons, 0);
  EXPECT_FALSE(ui.mouse.present);
  // Without colours, text and frame share 7, and the highlight is its reverse: 112 is 7 * 16 + 0.
  // Marked text differs from normal text by the intensity bit alone, 7 + 8 = 15. The shadow
  // attribute stays the same as on a colour display.
  EXPECT_EQ(ctx.frameAttr, 7);
  EXPECT_EQ(ctx.normalAttr, 7);
  EXPECT_EQ(ctx.highlightAttr, 112);
  EXPECT_EQ(ctx.markedAttr, 15);
  EXPECT_EQ(ctx.shadowAttr, 8);
}

// --- DrawBox ---

TEST_F(ScreenServicesTest, DrawBoxFrameStyles) {
  struct Case {
    int style;
    std::array<int, 8> chars;  // TL TR BL BR top left bottom right
  };
  // Styles 0 to 7 have character sets of their own. A number above that is itself the character
  // for all eight positions, as 8 and 177 show; 8 is the first such value, so it guards the
  // boundary.
  const std::vector<Case> cases = {
      {0, {32, 32, 32, 32, 32, 32, 32, 32}},
      {1, {218, 191, 192, 217, 196, 179, 196, 179}},
      {2, {201, 187, 200, 188, 205, 186, 205, 186}},
      {3, {213, 184, 212, 190, 205, 179, 205, 179}},
      {4, {214, 183, 211, 189, 196, 186, 196, 186}},
      {5, {219, 219, 219, 219, 223, 221, 220, 222}},
      {6, {220, 220, 223, 223, 220, 221, 223, 222}},
      {7, {219, 219, 219, 219, 223, 219, 220, 219}},
      {8, {8, 8, 8, 8, 8, 8, 8, 8}},
      {177, {177, 177, 177, 177, 177, 177, 177, 177}},
  };
  for (const Case& c : cases) {
    SetUp();
    ctx.frameStyle = static_cast<std::int16_t>(c.style);
    ctx.shadowAttr = 0;
    Box(3, 10, 6, 15);
    Draw();
    const auto& k = c.chars;
    // The box spans columns 10 to 15, six cells, which leaves four between the corners or edges.
    // For style 1 the top row is 218, four times 196, then 191.
    auto row = [](int a, int b, int d) {
      return std::string(1, static_cast<char>(a)) + std::string(4, static_cast<char>(b)) + static_cast<char>(d);
    };
    const std::string expected = row(k[0], k[4], k[1]) + '\n' + row(k[5], ' ', k[7]) + '\n' +
                                 row(k[5], ' ', k[7]) + '\n' + row(k[2], k[6], k[3]);
    EXPECT_EQ(Chars(Screen(), 3, 10, 6, 15), expected) << "style " << c.style;
    // The frame has attribute 52 and the interior 48, so the hollow picture also proves that the
    // interior is not painted in the frame's colour.
    EXPECT_EQ(AttrMap(Screen(), 3, 10, 6, 15, 52), Lines({"######", "#....#", "#....#", "######"}))
        << "style " << c.style;
  }
}

TEST_F(ScreenServicesTest, DrawBoxInteriorBlankInNormalAttrOrLeftAloneWithZero) {
  ctx.shadowAttr = 0;
  Box(3, 10, 5, 14);
  Draw();
  EXPECT_EQ(Chars(Screen(), 4, 11, 4, 13), "   ");
  EXPECT_EQ(AttrMap(Screen(), 4, 11, 4, 13, 48), "###");

  // The first half left blanks inside the box, so the pattern is laid down again before it is
  // recorded. Without that, an interior wrongly blanked would compare equal to the blanks already
  // there.
  SetUp();
  const std::string before = Chars(Screen(), 4, 11, 4, 13);
  ctx.shadowAttr = 0;
  ctx.normalAttr = 0;
  Box(3, 10, 5, 14);
  Draw();
  EXPECT_EQ(Chars(Screen(), 4, 11, 4, 13), before);
  EXPECT_EQ(AttrMap(Screen(), 4, 11, 4, 13, kPaper), "###");
}

TEST_F(ScreenServicesTest, DrawBoxDefaultShadowRepaintsAttributesOnly) {
  Screen().cursor = Cursor{2, 3, true, CursorShape::Block};
  // These are the cells the shadow falls on, read before drawing. The box covers rows 4 to 7 and
  // columns 9 to 15, so the side band is columns 16 and 17 on rows 5 to 8, and the lower band is
  // row 8 from column 11 to 17.
  const std::string sideBefore = Chars(Screen(), 5, 16, 8, 17);
  const std::string belowBefore = Chars(Screen(), 8, 11, 8, 17);
  Box(4, 9, 7, 15);
  Draw();
  // Two columns on the right one row lower, and one row below two columns to the right.
  EXPECT_EQ(AttrMap(Screen(), 3, 7, 9, 18, 8), Lines({"............",
                                                     "............",
                                                     ".........##.",
                                                     ".........##.",
                                                     ".........##.",
                                                     "....#######.",
                                                     "............"}));
  EXPECT_EQ(Chars(Screen(), 5, 16, 8, 17), sideBefore);
  EXPECT_EQ(Chars(Screen(), 8, 11, 8, 17), belowBefore);
  EXPECT_EQ(Screen().cursor, (Cursor{2, 3, true, CursorShape::Block}));
}

TEST_F(ScreenServicesTest, DrawBoxShadowPositions) {
  struct Case {
    int position, width, height;
    std::string map;  // rows 3..9, columns 7..18 around the box rows 5..7, columns 10..14
  };
  // Position 0 puts the shadow right and below, 1 left and below, 2 right and above, 3 left and
  // above. The bands shift by the shadow's own size: with width 3 and height 2 the side band takes
  // columns 15 to 17 from row 5 + 2 = 7, and the lower band rows 8 and 9 from column 10 + 3 = 13
  // to 17.
  const std::vector<Case> cases = {
      {1, 2, 1, Lines({"............", "............", "............", ".##.........", ".##.........",
                       ".#####......", "............"})},
      {2, 2, 1, Lines({"............", ".....#####..", "........##..", "........##..", "............",
                       "............", "............"})},
      {3, 2, 1, Lines({"............", ".#####......", ".##.........", ".##.........", "............",
                       "............", "............"})},
      // No rows of shadow: the side band alone, not shifted down.
      {0, 2, 0, Lines({"............", "............", "........##..", "........##..", "........##..",
                       "............", "............"})},
      // No columns of shadow: the band below alone, not shifted across.
      {0, 0, 1, Lines({"............", "............", "............", "............", "............",
                       "...#####....", "............"})},
      // Deeper and wider.
      {0, 3, 2, Lines({"............", "............", "............", "............", "........###.",
                       "......#####.", "......#####."})},
  };
  for (const Case& c : cases) {
    SetUp();
    ctx.shadowPosition = static_cast<std::int16_t>(c.position);
    ctx.shadowWidth = static_cast<std::int16_t>(c.width);
    ctx.shadowHeight = static_cast<std::int16_t>(c.height);
    Box(5, 10, 7, 14);
    Draw();
    EXPECT_EQ(AttrMap(Screen(), 3, 7, 9, 18, 8), c.map)
        << "position " << c.position << ", " << c.width << " x " << c.height;
  }
}

TEST_F(ScreenServicesTest, DrawBoxWithoutShadow) {
  struct Case {
    int shadowAttr, position;
  };
  // Two separate ways to have no shadow: attribute 0 in a valid position, or a valid attribute
  // with a position just outside 0 to 3.
  for (const Case c : {Case{0, 0}, Case{8, 4}, Case{8, -1}}) {
    SetUp();
    ctx.shadowAttr = static_cast<std::int16_t>(c.shadowAttr);
    ctx.shadowPosition = static_cast<std::int16_t>(c.position);
    Box(5, 10, 7, 14);
    Draw();
    EXPECT_EQ(AttrMap(Screen(), 1, 1, 25, 80, 8).find('#'), std::string::npos) << c.shadowAttr << "/" << c.position;
  }
}

TEST_F(ScreenServicesTest, DrawBoxDropsShadowBandsThatLeaveTheScreen) {
  struct Case {
    int top, left, bottom, right, position;
    bool shadow;
  };
  // A band that does not fit is dropped whole, not clipped. With the default width of 2, a right
  // edge at 78 ends the bands at column 80, while 79 would need column 81 and loses both. On the
  // left, 3 - 2 = 1 still fits and 2 - 2 = 0 does not.
  const std::vector<Case> cases = {
      {10, 60, 12, 78, 0, true},   // just fits: bands end in column 80
      {10, 60, 12, 79, 0, false},  // one column too far right for both bands
      {20, 10, 24, 20, 0, true},   // band below on row 25
      {21, 10, 25, 20, 0, false},  // box on the bottom row
      {10, 3, 12, 20, 1, true},
      {10, 2, 12, 20, 1, false},   // would start in column 0
      {2, 10, 4, 20, 2, true},
      {1, 10, 3, 20, 2, false},    // box on the top row
  };
  for (const Case& c : cases) {
    SetUp();
    ctx.shadowPosition = static_cast<std::int16_t>(c.position);
    Box(c.top, c.left, c.bottom, c.right);
    Draw();
    const std::string map = AttrMap(Screen(), 1, 1, 25, 80, 8);
    EXPECT_EQ(map.find('#') != std::string::npos, c.shadow) << c.top << "," << c.left << "-" << c.bottom << "," << c.right;
  }
}

TEST_F(ScreenServicesTest, DrawBoxOneColumnAndOneRow) {
  // One column: corners and left edges only, no shadow at all.
  Box(5, 10, 8, 10);
  Draw();
  // 0xDA, 0xB3 and 0xC0 are the 218, 179 and 192 of frame style 1: top left corner, left edge
  // twice, bottom left corner. The right-hand characters must not overwrite them although both
  // edges share the column.
  EXPECT_EQ(Chars(Screen(), 5, 10, 8, 10), "\xDA\n\xB3\n\xB3\n\xC0");
  EXPECT_EQ(AttrMap(Screen(), 5, 10, 8, 10, 52), "#\n#\n#\n#");
  EXPECT_EQ(AttrMap(Screen(), 4, 9, 10, 14, 8).find('#'), std::string::npos);
  // One row: the top row only, and only the band below.
  SetUp();
  Box(5, 10, 5, 14);
  Draw();
  EXPECT_EQ(Chars(Screen(), 5, 10, 5, 14), "\xDA\xC4\xC4\xC4\xBF");
  // The band is row 5 + 1 = 6, from column 10 + 2 = 12 to 14 + 2 = 16. The picture starts at row 4
  // and column 9, hence its third line and three leading dots.
  EXPECT_EQ(AttrMap(Screen(), 4, 9, 7, 18, 8), Lines({"..........", "..........", "...#####..", ".........."}));
}

// Unlike a shadow band, the box itself is clipped cell by cell. Rows 26 and 27 and columns 81 to
// 83 are skipped, which leaves the top left corner, two cells of the top edge, and the start of
// the row below it.
TEST_F(ScreenServicesTest, DrawBoxPartlyOffScreenWritesOnlyScreenCells) {
  Box(24, 78, 27, 83);
  Draw();
  EXPECT_EQ(Chars(Screen(), 24, 78, 25, 80), "\xDA\xC4\xC4\n\xB3  ");
}

// --- SaveRect and RestoreRect ---

int Word(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

TEST_F(ScreenServicesTest, SaveRectWritesHeaderAndCells) {
  Box(1, 1, 20, 80);
  const int handle = Save(true);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(ui.lastError, 0);
  // No room for the side shadow: rows 1 to 21, columns 1 to 80.
  const std::vector<std::uint8_t>& b = ui.savedAreas.at(static_cast<std::uint16_t>(handle));
  // A 16-byte header, then a character and an attribute byte for each cell, row by row: 16 + 21 *
  // 80 * 2 = 3376. The header's words are low byte first, its bounds count from 0, and its last
  // word repeats the total size, header included.
  ASSERT_EQ(b.size(), 16u + 21 * 80 * 2);
  EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], b[3]}), (std::vector<int>{0xDE, 0xAD, 0xBE, 0xEF}));
  EXPECT_EQ(Word(b, 4), 0xFFFF);  // kept: -1
  EXPECT_EQ(Word(b, 6), 0);       // top
  EXPECT_EQ(Word(b, 8), 20);      // bottom
  EXPECT_EQ(Word(b, 10), 0);      // left
  EXPECT_EQ(Word(b, 12), 79);     // right
  EXPECT_EQ(Word(b, 14), 16 + 21 * 80 * 2);
  EXPECT_EQ(b[16], Screen().At(1, 1).ch);
  EXPECT_EQ(b[17], Screen().At(1, 1).attr);
  EXPECT_EQ(b[18], Screen().At(1, 2).ch);
  // Row 2 follows directly after the 80 cells of row 1, with no padding between rows.
  EXPECT_EQ(b[16 + 80 * 2], Screen().At(2, 1).ch);
  EXPECT_EQ(b[b.size() - 2], Screen().At(21, 80).ch);
}

TEST_F(ScreenServicesTest, SaveRectWidensByTheShadowWhereItFits) {
  struct Case {
    int top, left, bottom, right, position, shadowAttr;
    int savedTop, savedLeft, savedBottom, savedRight;  // 1-based
  };
  // Rows and columns are widened independently, each if the screen has room. For the first case
  // the right edge becomes 20 + 2 = 22 and the bottom 8 + 1 = 9, so 5 rows of 13 cells are saved
  // in 16 + 130 = 146 bytes.
  const std::vector<Case> cases = {
      {5, 10, 8, 20, 0, 8, 5, 10, 9, 22},
      {5, 10, 8, 20, 1, 8, 5, 8, 9, 20},
      {5, 10, 8, 20, 2, 8, 4, 10, 8, 22},
      {5, 10, 8, 20, 3, 8, 4, 8, 8, 20},
      {1, 1, 5, 10, 3, 8, 1, 1, 5, 10},     // no room above or on the left
      {20, 70, 25, 79, 0, 8, 20, 70, 25, 79},  // one column short of room on the right
      {5, 10, 8, 20, 0, 0, 5, 10, 8, 20},   // no shadow
  };
  for (const Case& c : cases) {
    SetUp();
    Box(c.top, c.left, c.bottom, c.right);
    ctx.shadowPosition = static_cast<std::int16_t>(c.position);
    ctx.shadowAttr = static_cast<std::int16_t>(c.shadowAttr);
    const int handle = Save();
    ASSERT_GT(handle, 0);
    const auto& b = ui.savedAreas.at(static_cast<std::uint16_t>(handle));
    // The header stores top, bottom, left, right, while the cases list top, left, bottom, right;
    // that is why the offsets are read as 6, 10, 8, 12.
    EXPECT_EQ((std::vector<int>{Word(b, 6), Word(b, 10), Word(b, 8), Word(b, 12)}),
              (std::vector<int>{c.savedTop - 1, c.savedLeft - 1, c.savedBottom - 1, c.savedRight - 1}))
        << "box " << c.top << "," << c.left << "-" << c.bottom << "," << c.right << " position " << c.position;
    EXPECT_EQ(b.size(), 16u + 2 * (c.savedBottom - c.savedTop + 1) * (c.savedRight - c.savedLeft + 1));
  }
}

TEST_F(ScreenServicesTest, SaveRectRefusesRectanglesOffTheScreen) {
  struct Case {
    int top, left, bottom, right;
  };
  // The first four each pass one screen edge by a single row or column. The last two lie on the
  // screen but are inverted, bottom above top and right before left. SaveRect clips none of them,
  // and a refusal must not leave a buffer behind.
  for (const Case c : {Case{0, 5, 10, 20}, Case{5, 0, 10, 20}, Case{5, 5, 26, 20}, Case{5, 5, 10, 81},
                       Case{10, 5, 9, 20}, Case{5, 20, 10, 19}}) {
    SetUp();
    Box(c.top, c.left, c.bottom, c.right);
    EXPECT_EQ(Save(), -1);
    EXPECT_EQ(ui.lastError, -1);
    EXPECT_TRUE(ui.savedAreas.empty());
  }
}

TEST_F(ScreenServicesTest, SaveRectRunsOutOfBuffersWhenTooManyAreAlive) {
  Box(5, 10, 8, 20);
  std::vector<int> handles;
  // Fills the list exactly to its limit, with every save succeeding, so the next one is the first
  // that can fail for lack of room.
  for (std::size_t k = 0; k < kMaxSavedAreas; ++k) {
    handles.push_back(Save(true));
    ASSERT_GT(handles.back(), 0);
  }
  EXPECT_EQ(Save(true), -1);
  EXPECT_EQ(ui.lastError, 8);
  // Freeing one makes room again.
  EXPECT_EQ(RestoreRect(ui, static_cast<std::uint16_t>(handles[3])), 0);
  // Works because the restore above freed its buffer. The area was saved with keep set, but that
  // mark does not hold it: the restore's own argument decides, and it frees by default.
  const int again = Save(true);
  EXPECT_GT(again, 0);
  EXPECT_EQ(ui.lastError, 0);
}

TEST_F(ScreenServicesTest, RestoreRectRoundTripFreesTheBuffer) {
  const std::string before = Chars(Screen(), 1, 1, 25, 80);
  const std::string attrsBefore = AttrMap(Screen(), 1, 1, 25, 80, kPaper);
  Box(5, 10, 12, 40);
  // Saved before drawing, and with the shadow's margin, since the later comparison covers the
  // whole screen and not just the box.
  const auto handle = static_cast<std::uint16_t>(Save());
  ASSERT_GT(handle, 0);
  Draw();
  ASSERT_NE(Chars(Screen(), 1, 1, 25, 80), before);
  // A leftover code, to prove that a successful restore writes 0 and does not merely leave the
  // field untouched.
  ui.lastError = 99;
  EXPECT_EQ(RestoreRect(ui, handle), 0);
  EXPECT_EQ(ui.lastError, 0);
  EXPECT_EQ(Chars(Screen(), 1, 1, 25, 80), before);
  EXPECT_EQ(AttrMap(Screen(), 1, 1, 25, 80, kPaper), attrsBefore);  // the shadow is undone too
  EXPECT_TRUE(ui.savedAreas.empty());
  // The buffer is gone: a second restore finds nothing.
  EXPECT_EQ(RestoreRect(ui, handle), -1);
  EXPECT_EQ(ui.lastError, -1);
}

TEST_F(ScreenServicesTest, RestoreRectElsewhereAndKeepingTheBuffer) {
  // Without a shadow the saved area is exactly the box, 2 rows by 4 columns. The default shadow
  // would widen it to 3 by 6, and the second target could not take it.
  ctx.shadowAttr = 0;
  Box(2, 3, 3, 6);
  const std::string saved = Chars(Screen(), 2, 3, 3, 6);
  const auto handle = static_cast<std::uint16_t>(Save(true));
  ASSERT_GT(handle, 0);
  // The second target is the last one that fits: rows 24 to 25 and columns 77 to 80. Both restores
  // use the same handle, so the first must have kept the buffer.
  for (const auto& [row, column] : {std::pair{10, 20}, std::pair{24, 77}}) {
    EXPECT_EQ(RestoreRect(ui, handle, true, ScreenPoint{row, column}), 0);
    EXPECT_EQ(Chars(Screen(), row, column, row + 1, column + 3), saved);
    EXPECT_EQ(AttrMap(Screen(), row, column, row + 1, column + 3, kPaper), "####\n####");
  }
  EXPECT_EQ(ui.savedAreas.size(), 1u);
}

TEST_F(ScreenServicesTest, RestoreRectRefusesATargetOffTheScreen) {
  ctx.shadowAttr = 0;
  Box(2, 3, 4, 6);  // 3 rows, 4 columns
  const auto handle = static_cast<std::uint16_t>(Save());
  ASSERT_GT(handle, 0);
  // Each target misses by one: 24 + 2 = 26 passes the last row, 78 + 3 = 81 the last column, and
  // row 0 or column 0 lies before the first. The code -2 tells a bad target from a missing or
  // damaged buffer, which gives -1.
  for (const ScreenPoint at : {ScreenPoint{24, 10}, ScreenPoint{10, 78}, ScreenPoint{0, 10}, ScreenPoint{10, 0}}) {
    const std::string before = Chars(Screen(), 1, 1, 25, 80);
    EXPECT_EQ(RestoreRect(ui, handle, false, at), -1) << at.row << "," << at.column;
    EXPECT_EQ(ui.lastError, -2);
    EXPECT_EQ(Chars(Screen(), 1, 1, 25, 80), before);
  }
  EXPECT_EQ(ui.savedAreas.size(), 1u);  // a refused restore keeps its buffer
}

TEST_F(ScreenServicesTest, RestoreRectRefusesABufferThatIsNotASavedArea) {
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  // Each case damages one byte of the header. The two stamp cases hit its first and last byte.
  // Offset 8 is the low byte of the 0-based bottom, 8 for this box with its shadow, and 30 is
  // beyond the last row's 24. Offset 14 is the low byte of the size, 146, which becomes 16.
  const std::vector<Case> cases = {
      {"stamp", 0, 0xDF},
      {"stamp end", 3, 0x00},
      {"bottom past the screen", 8, 30},
      {"size", 14, 0x10},
  };
  for (const Case& c : cases) {
    SetUp();
    Box(5, 10, 8, 20);
    const auto handle = static_cast<std::uint16_t>(Save());
    ASSERT_GT(handle, 0);
    // With the box on the screen, a restore that went ahead in spite of the damage would change
    // the picture and be noticed.
    Draw();
    const std::string before = Chars(Screen(), 1, 1, 25, 80);
    ui.savedAreas.at(handle)[c.at] = c.value;
    EXPECT_EQ(RestoreRect(ui, handle), -1) << c.what;
    EXPECT_EQ(ui.lastError, -1) << c.what;
    EXPECT_EQ(Chars(Screen(), 1, 1, 25, 80), before) << c.what;
    ui.savedAreas.clear();
  }
  EXPECT_EQ(RestoreRect(ui, 4321), -1);  // no such buffer
  EXPECT_EQ(ui.lastError, -1);
}

// --- WriteText, CharAt, PlaySound ---

TEST_F(ScreenServicesTest, WriteTextInItsAttributeWrapsAndLeavesTheCursor) {
  Screen().cursor = Cursor{1, 1, true, CursorShape::Underline};
  WriteText(ui, ScreenPoint{3, 78}, 0x4F, "ABCDE");
  EXPECT_EQ(Chars(Screen(), 3, 78, 3, 80), "ABC");
  EXPECT_EQ(Chars(Screen(), 4, 1, 4, 2), "DE");
  // The maps reach one cell beyond the text on either side, so a write that starts early or runs
  // on would show.
  EXPECT_EQ(AttrMap(Screen(), 3, 77, 3, 80, 0x4F), ".###");
  EXPECT_EQ(AttrMap(Screen(), 4, 1, 4, 3, 0x4F), "##.");
  EXPECT_EQ(Screen().cursor, (Cursor{1, 1, true, CursorShape::Underline}));
}

TEST_F(ScreenServicesTest, WriteTextWithAttributeZeroChangesCharactersOnly) {
  // The middle cell gets a colour of its own, so the test can tell keeping each cell's attribute
  // from painting all three in one.
  Screen().At(7, 5).attr = 0x2E;
  WriteText(ui, ScreenPoint{7, 4}, 0, "xyz");
  EXPECT_EQ(Chars(Screen(), 7, 4, 7, 6), "xyz");
  EXPECT_EQ(Screen().At(7, 4).attr, kPaper);
  EXPECT_EQ(Screen().At(7, 5).attr, 0x2E);
  EXPECT_EQ(Screen().At(7, 6).attr, kPaper);
}

TEST_F(ScreenServicesTest, WriteTextStopsAtTheEndOfTheScreen) {
  const std::string before = Chars(Screen(), 1, 1, 25, 80);
  WriteText(ui, ScreenPoint{5, 5}, 48, "");
  EXPECT_EQ(Chars(Screen(), 1, 1, 25, 80), before);
  WriteText(ui, ScreenPoint{25, 79}, 48, "WXYZ");
  EXPECT_EQ(Chars(Screen(), 25, 79, 25, 80), "WX");
  // The text stops at the last cell: Y and Z are dropped and do not wrap round to the top left.
  // The saved string begins with row 1, so its first two characters are those cells.
  EXPECT_EQ(Chars(Screen(), 1, 1, 1, 2), before.substr(0, 2));
}

TEST_F(ScreenServicesTest, CharAtReadsTheCell) {
  // A character above 127 shows that the result is unsigned; read as a signed byte, 177 would come
  // back as -79. Positions off the screen give 0.
  Screen().At(25, 80).ch = 177;
  Screen().At(1, 1).ch = 'Q';
  EXPECT_EQ(CharAt(ui, 25, 80), 177);
  EXPECT_EQ(CharAt(ui, 1, 1), 'Q');
  EXPECT_EQ(CharAt(ui, 0, 1), 0);
  EXPECT_EQ(CharAt(ui, 1, 81), 0);
}

TEST(PlaySound, OnlyTheKnownEffectsReachTheConsole) {
  HeadlessConsole con;
  Ui ui(con);
  // Known and unknown numbers are mixed so that both filtering and order are checked. Effect 1
  // comes twice and must arrive twice: a repeat is not swallowed.
  for (int effect : {1, 0, 2, 11, 12, -1, 1}) PlaySound(ui, effect);
  EXPECT_EQ(con.Sounds(), (std::vector<int>{1, 11, 1}));
}

}  // namespace
}  // namespace vorkel
