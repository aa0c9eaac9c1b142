/*
 * Drives a record store through creation, element access, keyed sorting, searching and removal,
 * and checks the return codes and the exact bytes left behind. MakeArray and ReadAll carry whole
 * arrays of byte vectors into and out of a store, so most checks compare complete contents and
 * also catch stray writes. For the sort, RandomElements and SortTrials build inputs, and
 * LiteralSort and ReferenceCompare work out the expected result without calling the store. The
 * binary search is then held to the linear search on tables the store has sorted by the same key.
 * Each test builds its own stores, and the random ones use fixed seeds, so no state passes between
 * tests.
 */
#include "names/record_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorkel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Fills up with blanks to a fixed width, as text keys compare the padding too. Text longer than
// the size is cut.
Bytes Padded(std::string_view text, std::size_t size) {
  Bytes bytes(size, ' ');
  std::copy_n(text.begin(), std::min(text.size(), size), bytes.begin());
  return bytes;
}

// The high byte is the slot and the low byte is 256 minus the slot, so for slots 1 to 9 the two
// bytes add up to 256. Slot 1 gives 256 + 255 = 511 and slot 2 gives 512 + 254 = 766.
std::int16_t HandleOf(int slot) { return static_cast<std::int16_t>(slot * 256 + 256 - slot); }

// Creates an array holding these elements (all of one size).
std::int16_t MakeArray(RecordArrayStore& store, const std::vector<Bytes>& elements,
                       std::int16_t kind = kConventionalMemory) {
  // The first element sets the size for all, so the list must not be empty.
  const auto size = static_cast<std::uint16_t>(elements.front().size());
  const std::int16_t handle =
      store.CreateArray(Bytes(size), kind, size, static_cast<std::int32_t>(elements.size()));
  // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_GT(handle, 0);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    EXPECT_EQ(store.PutElement(handle, static_cast<std::int32_t>(i), elements[i]), 0);
  }
  return handle;
}

// Takes count and element size from the store's own layout, so callers see the array as the store
// describes it and not as they created it.
std::vector<Bytes> ReadAll(const RecordArrayStore& store, std::int16_t handle) {
  ArrayLayout layout;
  EXPECT_EQ(store.ArrayInfo(handle, layout), 0);
  std::vector<Bytes> elements(layout.count, Bytes(layout.elementSize));
  for (std::int32_t i = 0; i < layout.count; ++i) EXPECT_EQ(store.GetElement(handle, i, elements[i]), 0);
  return elements;
}

std::vector<std::string> Strings(const std::vector<Bytes>& elements) {
  std::vector<std::string> out;
  for (const Bytes& e : elements) out.emplace_back(e.begin(), e.end());
  return out;
}

// ---------------------------------------------------------------------------------
// Creation, handles and layout

TEST(RecordArrayCreateTest, NineSlotsGiveEncodedHandlesAndTheTenthIsRefused) {
  RecordArrayStore store;
  const Bytes zero(4);
  for (int slot = 1; slot <= 9; ++slot) {
    // Odd slots are conventional and even ones expanded, which shows that both kinds draw on one
    // series of slots.
    EXPECT_EQ(store.CreateArray(zero, slot % 2 ? kConventionalMemory : kExpandedMemory, 4, 10), HandleOf(slot));
  }
  EXPECT_EQ(HandleOf(1), 511);
  EXPECT_EQ(HandleOf(2), 766);
  EXPECT_EQ(store.CreateArray(zero, kConventionalMemory, 4, 10), -4);
}

// Refused calls are mixed with good ones: the good ones still get 511 and 766, the handles of
// slots 1 and 2, so a refusal uses up no slot.
TEST(RecordArrayCreateTest, FailedCreationLeavesItsSlotFree) {
  RecordArrayStore store;
  const Bytes zero(8);
  EXPECT_EQ(store.CreateArray(zero, 0, 8, 10), -2);
  EXPECT_EQ(store.CreateArray(zero, kExpandedMemory, 8, 10), 511);
  EXPECT_EQ(store.CreateArray(zero, kConventionalMemory, 0, 10), -2);
  EXPECT_EQ(store.CreateArray(zero, kConventionalMemory, 8, 10), 766);
  ArrayLayout layout;
  EXPECT_EQ(store.ArrayInfo(HandleOf(3), layout), -1);
}

// One creation attempt on a fresh store. The expected value is a failure code, or 511, the handle
// of slot 1, where creation succeeds.
struct CreateCase {
  const char* name;
  RecordArrayOptions options;
  std::int16_t kind;
  std::uint16_t size;
  std::int32_t count;
  std::int16_t expected;
};

TEST(RecordArrayCreateTest, AnswersItsFailureCodes) {
  // Builds options whose hook turns down one use of storage and grants the rest. The use is
  // captured by value because the hook outlives this call.
  auto refuse = [](StorageUse refused) {
    RecordArrayOptions options;
    options.allocationHook = [refused](const StorageRequest& r) { return r.use != refused; };
    return options;
  };
  RecordArrayOptions noExpanded;
  noExpanded.expandedMemory = false;
  RecordArrayOptions smallConventional;
  // The block asked for 10,001 elements of 38 bytes is 23,761 units of 16 bytes, or 380,176 bytes,
  // although the elements alone take 380,038.
  smallConventional.conventionalBytes = 380175;  // one byte short of 10,001 name records
  RecordArrayOptions smallExpanded;
  // A page of 16,384 bytes holds 431 elements of 38 bytes, so 10,001 elements need 24 pages and 23
  // fall one short.
  smallExpanded.expandedBytes = 23 * 16384;

  // The size limits are tried on both sides: 32,768 bytes for conventional and 16,384 for expanded
  // elements. 16,384 * 262,144 is exactly 2^32 bytes. 38 * 113,025,456 is 2^32 + 32, which would
  // look like a mere 32 bytes if the product were kept in 32 bits.
  const std::vector<CreateCase> cases = {
      {"size 0, conventional", {}, kConventionalMemory, 0, 10, -2},
      {"size 0, expanded", {}, kExpandedMemory, 0, 10, -2},
      {"kind 0", {}, 0, 38, 10, -2},
      {"conventional size 32,769", {}, kConventionalMemory, 32769, 1, -2},
      {"conventional size 32,768", {}, kConventionalMemory, 32768, 2, 511},
      {"expanded size 16,385", {}, kExpandedMemory, 16385, 1, -2},
      {"expanded size 16,384", {}, kExpandedMemory, 16384, 2, 511},
      {"conventional size 16,385", {}, kConventionalMemory, 16385, 2, 511},
      {"count 0", {}, kConventionalMemory, 38, 0, -2},
      {"negative count", {}, kExpandedMemory, 38, -1, -2},
      {"exactly 4 GiB, expanded", {}, kExpandedMemory, 16384, 262144, -1},
      {"exactly 4 GiB, conventional", {}, kConventionalMemory, 16384, 262144, -1},
      {"names beyond 4 GiB", {}, kConventionalMemory, 38, 113025456, -1},
      {"no expanded memory", noExpanded, kExpandedMemory, 38, 10001, -1},
      {"no expanded memory, conventional asked", noExpanded, kConventionalMemory, 38, 10001, 511},
      {"expanded pages refused", refuse(StorageUse::kExpandedPages), kExpandedMemory, 38, 10001, -1},
      {"conventional block refused", refuse(StorageUse::kConventionalBlock), kConventionalMemory, 38, 10001, -1},
      {"conventional memory short", smallConventional, kConventionalMemory, 38, 10001, -1},
      {"expanded memory short", smallExpanded, kExpandedMemory, 38, 10001, -1},
      {"expanded memory short, conventional asked", smallExpanded, kConventionalMemory, 38, 10001, 511},
  };
  for (const CreateCase& c : cases) {
    RecordArrayStore store(c.options);
    // The template is as long as the element, so a refusal comes from the case itself and not from
    // a short template.
    EXPECT_EQ(store.CreateArray(Bytes(c.size), c.kind, c.size, c.count), c.expected) << c.name;
  }
}

TEST(RecordArrayCreateTest, TemplateShorterThanTheElementIsRefused) {
  RecordArrayStore store;
  EXPECT_EQ(store.CreateArray(Bytes(37), kConventionalMemory, 38, 5), -2);
}

TEST(RecordArrayCreateTest, ReportsLayoutOfBothKinds) {
  std::vector<StorageRequest> requests;
  RecordArrayOptions options;
  // Notes each request and grants it, so that the sizes asked for can be compared with the layouts
  // reported.
  options.allocationHook = [&](const StorageRequest& r) {
    requests.push_back(r);
    return true;
  };
  RecordArrayStore store(options);
  const Bytes zero(38);
  const std::int16_t conventional = store.CreateArray(zero, kConventionalMemory, 38, 10001);
  // Only the sign of a non-zero kind counts here: -7 makes an expanded array that reports kind -1,
  // and 3 below makes a conventional one.
  const std::int16_t expanded = store.CreateArray(zero, -7, 38, 10001);
  const std::int16_t bytes = store.CreateArray(Bytes(1), 3, 1, 65536);

  ArrayLayout layout;
  ASSERT_EQ(store.ArrayInfo(conventional, layout), 0);
  EXPECT_EQ(layout.kind, 1);
  EXPECT_EQ(layout.count, 10001);
  EXPECT_EQ(layout.elementSize, 38);
  // 65,536 / 38 gives 1,724 whole elements. Five full pages hold 8,620 of the 10,001, which leaves
  // 1,381 for the last page.
  EXPECT_EQ(layout.perPage, 1724u);
  EXPECT_EQ(layout.units, 23760u);  // 5 * 4096 + ceil(1,381 * 38 / 16)
  EXPECT_EQ(layout.bytes, 23760u * 16);

  ASSERT_EQ(store.ArrayInfo(expanded, layout), 0);
  EXPECT_EQ(layout.kind, -1);
  // 16,384 / 38 gives 431, and 10,001 / 431 rounds up to 24 pages. Units are whole pages here, but
  // 16 bytes each in a conventional array.
  EXPECT_EQ(layout.perPage, 431u);
  EXPECT_EQ(layout.units, 24u);
  EXPECT_EQ(layout.bytes, 24u * 16384);
  EXPECT_NE(layout.storage, 0);

  ASSERT_EQ(store.ArrayInfo(bytes, layout), 0);
  // One-byte elements stop at 65,535 a page, so the last of the 65,536 falls on a second page:
  // 4,096 units plus one.
  EXPECT_EQ(layout.perPage, 65535u);
  EXPECT_EQ(layout.units, 4097u);

  // The conventional block carries one unit more than the array records.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].use, StorageUse::kConventionalBlock);
  EXPECT_EQ(requests[0].bytes, 23761u * 16);
  // Expanded memory is asked for by whole pages, with no extra unit on top.
  EXPECT_EQ(requests[1].use, StorageUse::kExpandedPages);
  EXPECT_EQ(requests[1].bytes, 24u * 16384);
}

TEST(RecordArrayCreateTest, EveryElementStartsAsTheTemplate) {
  RecordArrayStore store;
  // The pattern is 39 characters long, one more than the element. A longer template is accepted
  // and its first 38 bytes are used.
  const Bytes pattern = Text("0123456789abcdefghijklmnopqrstuvwxyzAB!");
  const std::int16_t filled = store.CreateArray(pattern, kExpandedMemory, 38, 1000);
  const std::int16_t zeroed = store.CreateArray(Bytes(38), kConventionalMemory, 38, 1000);
  const Bytes expected(pattern.begin(), pattern.begin() + 38);
  // With 431 elements to an expanded page, 430 is the last index of the first page and 431 the
  // first of the second.
  for (std::int32_t i : {0, 430, 431, 999}) {
    // The filler 0x55 is in neither template, so a read that reports success without copying would
    // show.
    Bytes record(38, 0x55);
    EXPECT_EQ(store.GetElement(filled, i, record), 0);
    EXPECT_EQ(record, expected) << i;
    EXPECT_EQ(store.GetElement(zeroed, i, record), 0);
    EXPECT_EQ(record, Bytes(38)) << i;
  }
}

// ---------------------------------------------------------------------------------
// Element reads and writes, handles

TEST(RecordArrayElementTest, ReadsBackWhatWasWritten) {
  RecordArrayStore store;
  const std::int16_t handle = store.CreateArray(Bytes(5), kExpandedMemory, 5, 4000);
  // A page of 16,384 bytes holds 3,276 whole five-byte elements, so the middle two indexes are the
  // first that lie past one page.
  for (std::int32_t i : {0, 3276, 3277, 3999}) {
    Bytes record = Text("r");
    // Four bytes take the low byte of the index, which differs among the four indexes: 3276 gives
    // 0xCC and 3277 gives 0xCD. A mix-up of elements would therefore not read back equal.
    record.resize(5, static_cast<std::uint8_t>(i));
    EXPECT_EQ(store.PutElement(handle, i, record), 0);
    Bytes back(5);
    EXPECT_EQ(store.GetElement(handle, i, back), 0);
    EXPECT_EQ(back, record);
  }
}

TEST(RecordArrayElementTest, IndexOutsideTheArrayChangesNothing) {
  RecordArrayStore store;
  const std::int16_t handle = MakeArray(store, {Text("aa"), Text("bb"), Text("cc")});
  // The first index past the end, a small and the most negative number, and one far beyond. The
  // last two would expose an index that is multiplied before it is checked.
  for (std::int32_t index : {3, -1, std::numeric_limits<std::int32_t>::min(), 1000000}) {
    Bytes record = Text("zz");
    EXPECT_EQ(store.GetElement(handle, index, record), -2) << index;
    EXPECT_EQ(record, Text("zz"));
    EXPECT_EQ(store.PutElement(handle, index, record), -2) << index;
  }
  EXPECT_EQ(Strings(ReadAll(store, handle)), (std::vector<std::string>{"aa", "bb", "cc"}));
}

// Every element size up to past the largest moved in pieces, and every part of an
// element: exactly those bytes move, and nothing next to them.
TEST(RecordArrayElementTest, WholeElementsAndPartsOfThemMoveExactlyTheirBytes) {
  for (std::uint16_t size = 1; size <= 70; ++size) {
    RecordArrayStore store;
    const std::int16_t handle = store.CreateArray(Bytes(size, '.'), kConventionalMemory, size, 3);
    Bytes record(size);
    // The values run from 'A' to 'r' and start again after 50 bytes. They never equal the filler
    // '.', the guard '#' or the marks '*' and 'z' used below.
    for (std::uint16_t k = 0; k < size; ++k) record[k] = static_cast<std::uint8_t>('A' + k % 50);
    ASSERT_EQ(store.PutElement(handle, 1, record), 0);
    // One byte more than the element, as a guard: the read must accept the longer buffer and leave
    // that last byte alone.
    Bytes back(size + 1, '#');
    ASSERT_EQ(store.GetElement(handle, 1, back), 0);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + size), record) << size;
    EXPECT_EQ(back[size], '#') << size;
    EXPECT_EQ(ReadAll(store, handle)[0], Bytes(size, '.')) << size;
    EXPECT_EQ(ReadAll(store, handle)[2], Bytes(size, '.')) << size;

    // Offset runs up to size itself, where only the empty part fits. That part is accepted, unlike
    // the empty part at size + 1 below.
    for (std::size_t offset = 0; offset <= size; ++offset) {
      for (std::size_t length = 0; offset + length <= size; ++length) {
        Bytes part(length + 1, '#');
        // The span leaves out the last byte of the buffer, so '#' stays there unless the store
        // writes past the length it was given.
        ASSERT_EQ(store.GetElementPart(handle, 1, offset, std::span(part).first(length)), 0);
        EXPECT_EQ(Bytes(part.begin(), part.begin() + length),
                  Bytes(record.begin() + offset, record.begin() + offset + length));
        EXPECT_EQ(part[length], '#');
        ASSERT_EQ(store.PutElementPart(handle, 2, offset, Bytes(length, '*')), 0);
        Bytes expected(size, '.');
        std::fill_n(expected.begin() + offset, length, '*');
        Bytes written(size);
        ASSERT_EQ(store.GetElement(handle, 2, written), 0);
        ASSERT_EQ(written, expected) << size << ' ' << offset << ' ' << length;
        // Element 2 goes back to all dots, so that the next part is checked against a clean
        // background.
        ASSERT_EQ(store.PutElement(handle, 2, Bytes(size, '.')), 0);
      }
    }
    // A part that does not lie inside the element, or an index outside the array, is
    // refused and changes nothing.
    Bytes two(2, 'z');
    // Two bytes from the last byte on reach one past the element. A bad part answers -1, while a
    // bad index with a good part answers -2.
    EXPECT_EQ(store.GetElementPart(handle, 1, size - 1, two), -1);
    EXPECT_EQ(store.GetElementPart(handle, 1, size + 1, std::span(two).first(0)), -1);
    EXPECT_EQ(store.PutElementPart(handle, 1, size - 1, two), -1);
    EXPECT_EQ(store.GetElementPart(handle, 3, 0, std::span(two).first(1)), -2);
    EXPECT_EQ(store.PutElementPart(handle, -1, 0, std::span(two).first(1)), -2);
    EXPECT_EQ(store.GetElementPart(510, 1, 0, std::span(two).first(1)), -1);
    EXPECT_EQ(two, Bytes(2, 'z'));
    EXPECT_EQ(ReadAll(store, handle)[1], record);
  }
}

// A run of elements, or the same part of each, read and written in one call, moves
// exactly the bytes element-by-element calls would; a run not inside the array, or a
// part not inside the element, is refused and changes nothing.
TEST(RecordArrayElementTest, RunsOfElementsAndOfPartsMoveExactlyTheirBytes) {
  RecordArrayStore store;
  const std::int16_t handle =
      MakeArray(store, {Text("a0a1a2"), Text("b0b1b2"), Text("c0c1c2"), Text("d0d1d2"), Text("e0e1e2")});
  Bytes parts(6, '#');
  // The arguments are first element, offset, part length and buffer. The number of elements
  // follows from the buffer: 6 bytes / 2 per part = 3, so bytes 2 and 3 of elements 1 to 3 arrive
  // side by side.
  ASSERT_EQ(store.GetElementsPart(handle, 1, 2, 2, std::span(parts).first(6)), 0);
  EXPECT_EQ(parts, Text("b1c1d1"));
  Bytes whole(12);
  // A part as long as the element makes the run one of whole elements: 12 bytes / 6 = 2, elements
  // 3 and 4.
  ASSERT_EQ(store.GetElementsPart(handle, 3, 0, 6, whole), 0);
  EXPECT_EQ(whole, Text("d0d1d2e0e1e2"));
  // Three bytes at part length 1 go to the last byte of elements 0, 1 and 2.
  ASSERT_EQ(store.PutElementsPart(handle, 0, 5, 1, Text("VWX")), 0);
  EXPECT_EQ(Strings(ReadAll(store, handle)),
            (std::vector<std::string>{"a0a1aV", "b0b1bW", "c0c1cX", "d0d1d2", "e0e1e2"}));

  Bytes untouched(4, '#');
  EXPECT_EQ(store.GetElementsPart(handle, 4, 0, 2, untouched), -2);  // element 4 exists, 5 does not
  EXPECT_EQ(store.GetElementsPart(handle, -1, 0, 2, untouched), -2);
  EXPECT_EQ(store.GetElementsPart(handle, 0, 5, 2, untouched), -1);  // past the element's end
  EXPECT_EQ(store.GetElementsPart(handle, 0, 0, 3, untouched), -1);  // not whole parts
  EXPECT_EQ(store.GetElementsPart(handle, 0, 0, 0, untouched), -1);
  EXPECT_EQ(store.GetElementsPart(510, 0, 0, 2, untouched), -1);
  EXPECT_EQ(untouched, Bytes(4, '#'));
  // Two one-byte parts from element 4 on would need element 5, so nothing is written, not even to
  // element 4.
  EXPECT_EQ(store.PutElementsPart(handle, 4, 0, 1, Text("zz")), -2);
  EXPECT_EQ(store.PutElementsPart(handle, 0, 6, 1, Text("z")), -1);

  // Overlapping runs move as one piece, either way; runs outside the array are refused.
  ASSERT_EQ(store.MoveElements(handle, 2, 1, 3), 0);
  // Elements 2 to 4 went to 1 to 3. The source keeps its bytes where nothing overwrites it, so
  // element 4 still holds its old value.
  EXPECT_EQ(Strings(ReadAll(store, handle)),
            (std::vector<std::string>{"a0a1aV", "c0c1cX", "d0d1d2", "e0e1e2", "e0e1e2"}));
  // Now upwards: 0 to 2 go to 1 to 3. Copying from the front one by one would spread element 0
  // over all the targets.
  ASSERT_EQ(store.MoveElements(handle, 0, 1, 3), 0);
  EXPECT_EQ(Strings(ReadAll(store, handle)),
            (std::vector<std::string>{"a0a1aV", "a0a1aV", "c0c1cX", "d0d1d2", "e0e1e2"}));
  // Here the source fits but the target would reach element 5. An empty move within the array, as
  // further down, succeeds and does nothing.
  EXPECT_EQ(store.MoveElements(handle, 0, 3, 3), -2);
  EXPECT_EQ(store.MoveElements(handle, -1, 0, 1), -2);
  EXPECT_EQ(store.MoveElements(handle, 0, 0, -1), -2);
  EXPECT_EQ(store.MoveElements(510, 0, 1, 1), -1);
  EXPECT_EQ(store.MoveElements(handle, 4, 0, 0), 0);
  EXPECT_EQ(Strings(ReadAll(store, handle)),
            (std::vector<std::string>{"a0a1aV", "a0a1aV", "c0c1cX", "d0d1d2", "e0e1e2"}));
}

TEST(RecordArrayElementTest, EveryOperationRefusesWhatIsNoHandle) {
  RecordArrayStore store;
  const std::int16_t handle = MakeArray(store, {Text("aa"), Text("bb"), Text("cc")});
  ASSERT_EQ(handle, 511);
  const RecordKey key;
  // 510 and 512 have a low byte that does not match the slot in the high byte. The handles made
  // for slots 0, 2 and 10 are well formed, but name a slot below the range, a free one and one
  // past the ninth.
  const std::int16_t notHandles[] = {0, 510, 512, 256, -1, HandleOf(2) /* free slot */,
                                     HandleOf(10), HandleOf(0)};
  for (std::int16_t h : notHandles) {
    Bytes record = Text("zz");
    ArrayLayout layout;
    EXPECT_EQ(store.GetElement(h, 0, record), -1) << h;
    EXPECT_EQ(record, Text("zz"));
    EXPECT_EQ(store.PutElement(h, 0, record), -1) << h;
    EXPECT_EQ(store.SortArray(h, 0, 2, key, false), -1) << h;
    EXPECT_EQ(store.FindElement(h, 0, 2, key, record), -1) << h;
    EXPECT_EQ(store.FindElementSorted(h, 0, 2, key, record), -1) << h;
    EXPECT_EQ(store.RemoveElements(h, 0, 2, 1), -1) << h;
    EXPECT_EQ(store.ArrayInfo(h, layout), -1) << h;
  }
  // A caller record too short for an element is refused, not overrun.
  Bytes shortRecord(1, 'q');
  EXPECT_EQ(store.GetElement(handle, 0, shortRecord), -1);
  EXPECT_EQ(shortRecord, Bytes(1, 'q'));
  EXPECT_EQ(store.PutElement(handle, 0, shortRecord), -1);
  EXPECT_EQ(store.FindElement(handle, 0, 2, key, shortRecord), -1);
  EXPECT_EQ(Strings(ReadAll(store, handle)), (std::vector<std::string>{"aa", "bb", "cc"}));
}

// ---------------------------------------------------------------------------------
// Keys and ranges

TEST(RecordArrayKeyTest, UnsuitableKeysAreRefused) {
  RecordArrayStore store;
  std::vector<Bytes> elements(4, Bytes(38));
  const std::int16_t handle = MakeArray(store, elements);
  // Positions count from 1, so the key's offset is position - 1. Position 30 with length 16 ends
  // at 29 + 16 = 45, past the 38 bytes. Lengths 3, 5, 6 and 7 do not make an integer, nor 2 or 16
  // a float.
  const RecordKey refused[] = {
      {1, 3, kIntegerKey, false},  {1, 5, kIntegerKey, false},  {1, 6, 7, false},
      {1, 7, kIntegerKey, false},  {1, 2, kFloatKey, false},    {1, 16, kFloatKey, false},
      {0, 0, kIntegerKey, false},  // the whole 38-byte element as a number
      {39, 1, kTextKey, false},    // starts after the element
      {30, 16, kTextKey, false},   // runs past the end of the element
      {37, 4, kIntegerKey, false}, {35, 8, kFloatKey, false},
      {-1, 4, kTextKey, false},    {1, -4, kTextKey, false},
  };
  const Bytes keyRecord(38);
  for (const RecordKey& key : refused) {
    SCOPED_TRACE(testing::Message() << "position " << key.position << " length " << key.length << " type "
                                    << key.type);
    EXPECT_EQ(store.SortArray(handle, 0, 3, key, false), -1);
    EXPECT_EQ(store.FindElement(handle, 0, 3, key, keyRecord), -1);
    EXPECT_EQ(store.FindElementSorted(handle, 0, 3, key, keyRecord), -1);
  }
  // These end on the last byte at the latest: position 35 with length 4 ends at 34 + 4 = 38. Type
  // 99 is neither text nor float and is taken as an integer.
  const RecordKey accepted[] = {
      {38, 1, kTextKey, false}, {30, 0, kTextKey, true}, {35, 4, kIntegerKey, false}, {31, 8, kFloatKey, false},
      {1, 2, 99, false},        {0, 38, kTextKey, false},
  };
  for (const RecordKey& key : accepted) EXPECT_EQ(store.SortArray(handle, 0, 3, key, false), 0);
}

TEST(RecordArrayKeyTest, LengthZeroTakesTheWholeElementOrTheRestOfIt) {
  RecordArrayStore store;
  // Eight-byte elements read as one signed number: -2 < 1 < 256.
  const std::int16_t numbers = MakeArray(store, {{1, 1, 0, 0, 0, 0, 0, 0},
                                                 {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                                 {1, 0, 0, 0, 0, 0, 0, 0}});
  // The number is read with its low byte first and as signed: {1, 1, 0, ...} is 1 + 256 = 257, and
  // the FE FF ... element is -2, which would sort last if it were read as unsigned.
  ASSERT_EQ(store.SortArray(numbers, 0, 2, {0, 0, kIntegerKey, false}, false), 0);
  EXPECT_EQ(ReadAll(store, numbers), (std::vector<Bytes>{{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                                         {1, 0, 0, 0, 0, 0, 0, 0},
                                                         {1, 1, 0, 0, 0, 0, 0, 0}}));
  // Text from position 3 to the end; positions 0 and 1 both mean the first byte.
  const std::int16_t words = MakeArray(store, {Text("a|zb"), Text("b|ya"), Text("c|yb")});
  // Offset 2 leaves the keys "zb", "ya" and "yb"; the letters in front play no part in the order.
  ASSERT_EQ(store.SortArray(words, 0, 2, {3, 0, kTextKey, false}, false), 0);
  EXPECT_EQ(Strings(ReadAll(store, words)), (std::vector<std::string>{"b|ya", "c|yb", "a|zb"}));
  ASSERT_EQ(store.SortArray(words, 0, 2, {0, 1, kTextKey, false}, true), 0);
  EXPECT_EQ(Strings(ReadAll(store, words)), (std::vector<std::string>{"c|yb", "b|ya", "a|zb"}));
  ASSERT_EQ(store.SortArray(words, 0, 2, {1, 1, kTextKey, false}, false), 0);
  EXPECT_EQ(Strings(ReadAll(store, words)), (std::vector<std::string>{"a|zb", "b|ya", "c|yb"}));
}

TEST(RecordArrayKeyTest, TextKeysFoldOnlyTheLettersAToZ) {
  RecordArrayStore store;
  // The last two literals are split because a hex escape takes in all hex digits that follow, and
  // 'a' is one.
  const std::vector<std::string> words = {"{", "Lin", "Li", "_", "Zed", "abc", "Abd", "\x8E" "a", "\x84" "a"};
  std::vector<Bytes> elements;
  for (const std::string& w : words) elements.push_back(Padded(w, 6));
  const std::int16_t handle = MakeArray(store, elements);

  // Folding goes to lower case, which decides where '_' stands: 95 is below 'a' (97) but above 'Z'
  // (90). Bytes compare as unsigned, so 0x84 and 0x8E come last, and as they are not folded they
  // stay different.
  ASSERT_EQ(store.SortArray(handle, 0, 8, {0, 6, kTextKey, false}, false), 0);
  EXPECT_EQ(Strings(ReadAll(store, handle)),
            (std::vector<std::string>{"_     ", "abc   ", "Abd   ", "Li    ", "Lin   ", "Zed   ", "{     ",
                                      "\x84" "a    ", "\x8E" "a    "}));
  // Without folding, capitals come before '_' and small letters after it, so "abc" moves behind
  // "Zed".
  ASSERT_EQ(store.SortArray(handle, 0, 8, {0, 6, kTextKey, true}, false), 0);
  EXPECT_EQ(Strings(ReadAll(store, handle)),
            (std::vector<std::string>{"Abd   ", "Li    ", "Lin   ", "Zed   ", "_     ", "abc   ", "{     ",
                                      "\x84" "a    ", "\x8E" "a    "}));
}

TEST(RecordArrayKeyTest, CaseTwinsAreEqualOnlyWithoutExactCase) {
  RecordArrayStore store;
  const std::int16_t handle =
      MakeArray(store, {Padded("Jones", 16), Padded("Smith", 16), Padded("SMITH", 16), Padded("smith", 16)});
  const RecordKey folded{0, 16, kTextKey, false};
  const RecordKey exact{0, 16, kTextKey, true};
  // Three elements match once case is folded, and the lowest index, 1, is the answer. With exact
  // case the same probe matches none.
  EXPECT_EQ(store.FindElement(handle, 0, 3, folded, Padded("sMiTh", 16)), 1);
  EXPECT_EQ(store.FindElement(handle, 0, 3, exact, Padded("smith", 16)), 3);
  EXPECT_EQ(store.FindElement(handle, 0, 3, exact, Padded("sMiTh", 16)), -2);

  ASSERT_EQ(store.SortArray(handle, 0, 3, exact, false), 0);
  EXPECT_EQ(Strings(ReadAll(store, handle)), (std::vector<std::string>{"Jones           ", "SMITH           ",
                                                                       "Smith           ", "smith           "}));
  ASSERT_EQ(store.SortArray(handle, 0, 3, exact, true), 0);
  EXPECT_EQ(Strings(ReadAll(store, handle)), (std::vector<std::string>{"smith           ", "Smith           ",
                                                                       "SMITH           ", "Jones           "}));
}

TEST(RecordArrayKeyTest, NumericKeysCompareByValue) {
  RecordArrayStore store;
  auto doubleElement = [](double v) {
    Bytes b(8);
    std::memcpy(b.data(), &v, 8);
    return b;
  };
  // Values with both signs, both zeros and very large and very small sizes, since comparing the
  // raw bytes would order them differently from the numbers.
  const double values[] = {2.5, -0.0, -1e300, 0.0, -3.0, 1e-300};
  std::vector<Bytes> elements;
  for (double v : values) elements.push_back(doubleElement(v));
  const std::int16_t handle = MakeArray(store, elements);
  ASSERT_EQ(store.SortArray(handle, 0, 5, {0, 8, kFloatKey, false}, false), 0);
  std::vector<double> sorted;
  for (const Bytes& b : ReadAll(store, handle)) {
    double v;
    std::memcpy(&v, b.data(), 8);
    sorted.push_back(v);
  }
  EXPECT_EQ(sorted, (std::vector<double>{-1e300, -3.0, 0.0, 0.0, 1e-300, 2.5}));
  // -0 and +0 are the same number.
  EXPECT_EQ(store.FindElement(handle, 0, 5, {0, 8, kFloatKey, false}, doubleElement(-0.0)), 2);
  // The search for -0.0 answers 2, the first of the two zeros in the sorted array, whichever sign
  // is stored there.
  EXPECT_EQ(store.FindElement(handle, 0, 5, {0, 8, kFloatKey, false}, doubleElement(7.0)), -2);
}

TEST(RecordArrayRangeTest, SortRangesAreClampedAndEmptyOnesRefused) {
  RecordArrayStore store;
  const std::int16_t handle = MakeArray(store, {Text("d"), Text("c"), Text("b"), Text("a")});
  const RecordKey key{0, 1, kTextKey, false};
  // A reversed range and one that starts past the end are empty after clamping and answer -4. A
  // range of one is valid and has nothing to sort.
  EXPECT_EQ(store.SortArray(handle, 2, 1, key, false), -4);
  EXPECT_EQ(store.SortArray(handle, 4, 9, key, false), -4);
  EXPECT_EQ(store.SortArray(handle, 1, 1, key, false), 0);
  EXPECT_EQ(Strings(ReadAll(store, handle)), (std::vector<std::string>{"d", "c", "b", "a"}));
  EXPECT_EQ(store.SortArray(handle, 2, 3, key, false), 0);
  EXPECT_EQ(Strings(ReadAll(store, handle)), (std::vector<std::string>{"d", "c", "a", "b"}));
  EXPECT_EQ(store.SortArray(handle, -5, 1000, key, false), 0);
  EXPECT_EQ(Strings(ReadAll(store, handle)), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(RecordArrayRangeTest, FindAnswersTheLowestMatchButNeverInARangeOfOne) {
  RecordArrayStore store;
  const std::int16_t handle = MakeArray(store, {Text("x"), Text("k"), Text("x"), Text("K"), Text("x")});
  const RecordKey key{1, 1, kTextKey, false};
  // Both searches go through the same checks by way of member pointers. The array is not sorted as
  // a whole, so these checks keep to ranges and keys whose answer does not depend on that.
  for (auto find : {&RecordArrayStore::FindElement, &RecordArrayStore::FindElementSorted}) {
    // Element 1 does hold "k", yet a range of one answers "not found". A caller with a single
    // element has to compare it itself.
    EXPECT_EQ((store.*find)(handle, 1, 1, key, Text("k")), -2);
    EXPECT_EQ((store.*find)(handle, 4, 4, key, Text("x")), -2);
    EXPECT_EQ((store.*find)(handle, 4, 100, key, Text("x")), -2);  // clamped to 4..4
    EXPECT_EQ((store.*find)(handle, 3, 2, key, Text("k")), -4);
    EXPECT_EQ((store.*find)(handle, 5, 9, key, Text("k")), -4);
    EXPECT_EQ((store.*find)(handle, 0, 1, key, Text("z")), -2);
  }
  EXPECT_EQ(store.FindElement(handle, 0, 4, key, Text("X")), 0);
  EXPECT_EQ(store.FindElement(handle, 1, 4, key, Text("x")), 2);
  EXPECT_EQ(store.FindElement(handle, -3, 4, key, Text("K")), 1);
  // An answer is an index into the array, not into the range: the match is the second element of
  // 2..3 and comes back as 3.
  EXPECT_EQ(store.FindElement(handle, 2, 3, key, Text("k")), 3);
  // Elements 1 and 2, "k" and "x", are in order, as the sorted search needs.
  EXPECT_EQ(store.FindElementSorted(handle, 1, 2, key, Text("K")), 1);
}

// Removal changes neither the array's count nor anything outside the range; the places freed at
// the end of the range keep their old bytes.
TEST(RecordArrayRemoveTest, MovesTheRestOfTheRangeDown) {
  const std::vector<std::string> start = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B"};
  std::vector<Bytes> elements;
  for (const std::string& s : start) elements.push_back(Text(s));

  struct Case {
    std::int32_t first, last;
    std::uint16_t count;
    std::int16_t code;
    const char* after;
  };
  // With range 3..10 and count 3, elements 6 to A move to 3 to 7, and 8 to 10 still hold 8, 9 and
  // A: "012" "6789A" "89A" "B". A range of one answers -4 here, although the sort accepts it, and
  // so does an empty range even with count 0.
  const Case cases[] = {
      {3, 10, 1, 0, "012456789AAB"},
      {3, 10, 0, 0, "0123456789AB"},
      {3, 10, 3, 0, "0126789A89AB"},
      {3, 10, 7, 0, "012A456789AB"},
      {3, 10, 8, 0, "012A456789AB"},  // at most last - first are removed
      {3, 10, 9000, 0, "012A456789AB"},
      {-4, 2, 1, 0, "1223456789AB"},
      {10, 40, 1, 0, "0123456789BB"},  // last clamped to 11
      {5, 5, 1, -4, "0123456789AB"},
      {6, 5, 1, -4, "0123456789AB"},
      {6, 5, 0, -4, "0123456789AB"},
  };
  for (const Case& c : cases) {
    RecordArrayStore store;
    const std::int16_t handle = MakeArray(store, elements);
    EXPECT_EQ(store.RemoveElements(handle, c.first, c.last, c.count), c.code)
        << c.first << ".." << c.last << " count " << c.count;
    std::string after;
    for (const std::string& s : Strings(ReadAll(store, handle))) after += s;
    EXPECT_EQ(after, c.after) << c.first << ".." << c.last << " count " << c.count;
  }
}

// ---------------------------------------------------------------------------------
// The sort against independent references
//
// LiteralSort carries out the sorting steps one by one, exactly as they are laid
// down; its result, including the order of equal keys, is the order authority.
// ReferenceCompare decodes keys independently of the store.

int ReferenceCompare(const RecordKey& key, const Bytes& a, const Bytes& b) {
  // Positions 0 and 1 both mean the first byte.
  const std::size_t offset = key.position == 0 ? 0 : static_cast<std::size_t>(key.position) - 1;
  if (key.type == kTextKey) {
    const std::size_t length = key.length == 0 ? a.size() - offset : static_cast<std::size_t>(key.length);
    // Returns an int, so the folded bytes compare as 0 to 255 and high bytes come after the
    // letters.
    auto fold = [&](std::uint8_t c) { return (!key.caseExact && c >= 'A' && c <= 'Z') ? c + 32 : int{c}; };
    for (std::size_t k = offset; k < offset + length; ++k) {
      if (fold(a[k]) != fold(b[k])) return fold(a[k]) < fold(b[k]) ? -1 : 1;
    }
    return 0;
  }
  // For numbers, length 0 means the size of the whole element, not what is left after the
  // position.
  const std::size_t length = key.length == 0 ? a.size() : static_cast<std::size_t>(key.length);
  if (key.type == kFloatKey) {
    double x, y;
    if (length == 4) {
      float fx, fy;
      std::memcpy(&fx, a.data() + offset, 4);
      std::memcpy(&fy, b.data() + offset, 4);
      x = fx;
      y = fy;
    } else {
      std::memcpy(&x, a.data() + offset, 8);
      std::memcpy(&y, b.data() + offset, 8);
    }
    // Gives -1, 0 or 1 without subtracting the values, which could overflow for integers. The two
    // zeros compare equal.
    return (x > y) - (x < y);
  }
  auto value = [&](const Bytes& e) {
    std::uint64_t v = 0;
    // Puts the bytes together low byte first, independent of how the machine stores integers.
    for (std::size_t k = 0; k < length; ++k) v |= std::uint64_t{e[offset + k]} << (8 * k);
    std::int64_t signedValue = static_cast<std::int64_t>(v);
    // Extends the sign of short keys: FE FF is read as 65,534, its top bit is set, and 65,534 -
    // 65,536 = -2. Eight-byte keys get their sign from the cast, and must stay out of here because
    // a shift by 64 bits is undefined.
    if (length < 8 && (v >> (8 * length - 1)) != 0) signedValue -= std::int64_t{1} << (8 * length);
    return signedValue;
  };
  const std::int64_t x = value(a), y = value(b);
  return (x > y) - (x < y);
}

TEST(RecordArrayKeyTest, EveryByteValueSortsInFoldedOrder) {
  // Each byte value once, at the first and at the last place of an eight-byte key,
  // so the bytes next to the letters (@ [ ` {) and their copies above 127 are covered.
  for (std::size_t place : {0u, 7u}) {
    std::vector<Bytes> elements;
    // Inserted from 255 down to 0, so the sort has to reorder nearly everything.
    for (int c = 255; c >= 0; --c) {
      Bytes e(8, 'm');
      e[place] = static_cast<std::uint8_t>(c);
      elements.push_back(e);
    }
    RecordArrayStore store;
    const std::int16_t handle = MakeArray(store, elements);
    const RecordKey key{1, 8, kTextKey, false};
    ASSERT_EQ(store.SortArray(handle, 0, 255, key, false), 0);
    const std::vector<Bytes> sorted = ReadAll(store, handle);
    for (std::size_t i = 1; i < sorted.size(); ++i) {
      const int a = sorted[i - 1][place], b = sorted[i][place];
      const int fa = (a >= 'A' && a <= 'Z') ? a + 32 : a, fb = (b >= 'A' && b <= 'Z') ? b + 32 : b;
      ASSERT_LE(fa, fb) << "place " << place << ": " << a << " before " << b;
      // Each byte value occurs once, so equal folded values mean a letter pair such as 'A' and
      // 'a'. A search for the second must find the first, just before it.
      if (fa == fb) {
        EXPECT_EQ(store.FindElement(handle, 0, 255, key, sorted[i]), static_cast<std::int32_t>(i - 1));
      }
    }
  }
}

// How LiteralSort ended: by quicksort alone, by quicksort given up for the comb sort when its
// stack was full, or by the comb sort from the start. A range of one counts as quicksort.
enum class SortPath { kQuicksort, kAbandoned, kCombOnly };

// Sorts el[first..last] in place, both ends included, and tells which path it took. Labels and
// jumps mirror the numbered steps. The order of equal keys depends on each comparison and swap, so
// rewriting a step in a tidier form can change what the store is held to.
SortPath LiteralSort(std::vector<Bytes>& el, long first, long last, const RecordKey& key, bool descending,
                     bool workBlock) {
  // Descending order turns the sign round and leaves 0 as it is, so equal keys take the same
  // branches in either direction.
  auto cmp = [&](long a, long b) {
    const int r = ReferenceCompare(key, el[a], el[b]);
    return descending ? -r : r;
  };
  auto swap = [&](long a, long b) { std::swap(el[a], el[b]); };
  SortPath path = SortPath::kCombOnly;
  // Declared before the first goto, because C++ does not allow a jump past a declaration with an
  // initialiser.
  long capacity, depth, lo, hi, m, i, j, k, gap;
  bool swapped;
  std::vector<long> stack;
  if (first == last) return SortPath::kQuicksort;
  if (!workBlock) goto fallback;
  // At least 2,080 / 4 = 520 levels: a range of 1,500 gets 520, and one of 4,000 gets 3,999 / 4 =
  // 999.
  capacity = std::max(last - first, 2080L) / 4;
  stack.assign(capacity + 2, 0);
  path = SortPath::kQuicksort;
  depth = 1;
  // Entries are upper ends that are not part of the piece to sort. The first is one past the
  // range; later ones are places of pivots that are already final.
  stack[1] = last + 1;
  lo = first;
  hi = last + 1;
step2:
  // The current piece is lo up to but not including hi. Pieces of one or none are done, and pairs
  // are settled directly.
  if (hi - lo < 2) goto step7;
  if (hi - lo == 2) {
    if (cmp(lo + 1, lo) < 0) swap(lo, lo + 1);
    goto step7;
  }
  // The pivot is the middle element and is compared by its place. For lo 0 and hi 5, m = (-1 + 5)
  // / 2 = 2. The scans stop at elements strictly greater or strictly less than the pivot, so the
  // swap in step 5 never moves it.
  m = (lo - 1 + hi) / 2;
  i = lo - 1;
  j = hi;
// Scans upwards over elements not greater than the pivot. With all keys equal it runs to the end
// of the piece, which is what makes such input go deep.
step4:
  i = i + 1;
  if (i == j) goto step6;
  if (cmp(i, m) <= 0) goto step4;
step5:
  j = j - 1;
  if (j == i) goto step6;
  if (cmp(j, m) >= 0) goto step5;
  swap(i, j);
  goto step4;
// The scans have met: what lies before i is not greater than the pivot, and what lies from i on is
// not less. A pivot left of the meeting point goes to i - 1, one to the right of it to i. Keys 3 1
// 2 5 4 have pivot 2 at m = 2; after one swap they are 1 3 2 5 4, the scans meet at 1, and the
// last swap gives 1 2 3 5 4.
step6:
  if (m < i) i = i - 1;
  if (m != j) swap(m, i);
  depth = depth + 1;
  // Checked before the write, so the highest entry used is stack[capacity]. On giving up, the
  // elements stay as the partitions left them, and the comb sort starts from that order over the
  // full range.
  if (depth - 1 >= capacity) {
    path = SortPath::kAbandoned;
    goto fallback;
  }
  stack[depth] = i;
  // Goes on with the left piece. The right one waits, described by the pivot just stored and the
  // entry below it.
  hi = i;
  goto step2;
// The pivot on top marks the left edge of the next piece and the entry below its right edge. In
// the example above, the entries 5 and 1 lead to lo = 2 and hi = 5. Taking off the first entry
// leaves depth 0, and the range is sorted.
step7:
  lo = stack[depth] + 1;
  depth = depth - 1;
  if (depth == 0) return path;
  hi = stack[depth];
  goto step2;
fallback:
  k = last - first + 1;
  gap = k;
  do {
    // For 100 elements the gaps are 76, 57, 43, 32, 24, 18, 13, 11 (in place of 9), 8, 6, 4, 3, 2,
    // 1. From 1 the division gives 0, so the gap is set back to 1.
    gap = gap * 16 / 21;
    if (gap == 0) gap = 1;
    if (gap == 9 || gap == 10) gap = 11;
    swapped = false;
    for (i = first; i + gap <= last; ++i) {
      // Swaps on strictly less alone. If equal keys were swapped too, a pass at gap 1 would always
      // report a swap and the loop would never end.
      if (cmp(i + gap, i) < 0) {
        swap(i, i + gap);
        swapped = true;
      }
    }
  } while (!(gap == 1 && !swapped));
  return path;
}

// Elements of 24 bytes: a unique tag in bytes 0-3 tells equal keys apart; the key
// lies at position 5; the rest is filler.
constexpr std::size_t kElementSize = 24;
// Counted from 1, so the key starts at byte 4, right behind the tag.
constexpr std::int32_t kKeyPosition = 5;

struct KeyKind {
  const char* name;
  RecordKey key;
};

// Found by GoogleTest through the argument's namespace, so that a failure prints the name and not
// the raw bytes.
void PrintTo(const KeyKind& kind, std::ostream* os) { *os << kind.name; }

// Types 3 and -1 are neither text nor float and are read as integers. Later tests pick entries 0
// and 2 by index, so the order matters.
const KeyKind kKeyKinds[] = {
    {"text folded", {kKeyPosition, 8, kTextKey, false}},
    {"text exact", {kKeyPosition, 8, kTextKey, true}},
    {"integer 2", {kKeyPosition, 2, kIntegerKey, false}},
    {"integer 4", {kKeyPosition, 4, 3, false}},
    {"integer 8", {kKeyPosition, 8, -1, false}},
    {"float 4", {kKeyPosition, 4, kFloatKey, false}},
    {"float 8", {kKeyPosition, 8, kFloatKey, false}},
};

// Key bytes drawn from a pool of `distinct` values; text keys come in case twins.
std::vector<Bytes> RandomElements(std::mt19937& rng, const RecordKey& key, std::size_t count,
                                  std::size_t distinct) {
  // Few distinct values spread over many elements produce the equal keys whose order the literal
  // steps decide.
  std::vector<Bytes> pool(distinct, Bytes(8));
  for (Bytes& value : pool) {
    if (key.type == kTextKey) {
      static constexpr std::string_view kLetters = "aAbBzZ_{ \x84";
      const std::size_t used = 1 + rng() % 8;
      // The tail of a short word is blank, as in a padded name.
      for (std::size_t k = 0; k < 8; ++k) value[k] = k < used ? kLetters[rng() % kLetters.size()] : ' ';
    } else if (key.type == kFloatKey && key.length == 4) {
      // Both zeros are in the pool: equal as keys, different as bytes.
      const float special[] = {0.0f, -0.0f, 1e30f, -1e-30f};
      float v = (rng() % 5 == 0) ? special[rng() % 4] : std::uniform_real_distribution<float>(-100, 100)(rng);
      std::memcpy(value.data(), &v, 4);
    } else if (key.type == kFloatKey) {
      const double special[] = {0.0, -0.0, 1e300, -1e-300};
      double v = (rng() % 5 == 0) ? special[rng() % 4] : std::uniform_real_distribution<double>(-100, 100)(rng);
      std::memcpy(value.data(), &v, 8);
    } else {
      for (std::uint8_t& b : value) b = static_cast<std::uint8_t>(rng());
    }
  }
  std::vector<Bytes> elements(count, Bytes(kElementSize));
  for (std::size_t i = 0; i < count; ++i) {
    Bytes& e = elements[i];
    for (std::uint8_t& b : e) b = static_cast<std::uint8_t>(rng());
    const auto tag = static_cast<std::uint32_t>(i);
    // Written over the random filler, so the tags stay unique. The number is the element's place
    // before the sort.
    std::memcpy(e.data(), &tag, 4);
    Bytes value = pool[rng() % distinct];
    if (key.type == kTextKey) {
      for (std::uint8_t& c : value) {
        // Bit 0x20 is the difference between a capital and its small letter, so elements from one
        // pool value become case twins.
        if (std::isalpha(c) && rng() % 2) c ^= 0x20;
      }
    }
    // All eight bytes are written even for shorter keys; the rest then counts as filler.
    std::copy(value.begin(), value.end(), e.begin() + kKeyPosition - 1);
  }
  return elements;
}

enum class Shape { kRandom, kAscending, kDescending };

struct SortTrial {
  std::vector<Bytes> elements;
  std::int32_t first, last;
  bool descending;
};

std::vector<SortTrial> SortTrials(const RecordKey& key, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<SortTrial> trials;
  const std::size_t sizes[] = {2, 3, 4, 5, 7, 16, 33, 100, 257, 600, 2500};
  for (std::size_t n : sizes) {
    for (int round = 0; round < 6; ++round) {
      // Rounds 0 to 5 take n, 1 + n / 4, 3, 1, n and 1 + n / 4 distinct keys. Odd rounds sort in
      // descending order.
      const std::size_t distinct[] = {n, 1 + n / 4, 3, 1};
      SortTrial trial;
      trial.elements = RandomElements(rng, key, n, distinct[round % 4]);
      trial.descending = round % 2 == 1;
      const auto shape = static_cast<Shape>(round % 3);
      if (shape != Shape::kRandom) {
        // The shape is the order of the input and is independent of the direction of the sort:
        // round 1 sorts ascending input in descending order, round 4 sorts it in ascending order.
        std::stable_sort(trial.elements.begin(), trial.elements.end(), [&](const Bytes& a, const Bytes& b) {
          return ReferenceCompare(key, a, b) * (shape == Shape::kAscending ? 1 : -1) < 0;
        });
      }
      const auto count = static_cast<std::int32_t>(n);
      if (round < 3) {
        trial.first = 0;
        trial.last = count - 1;
      } else {
        // First runs from -2 to n - 1 and last can lie past the end or below 0, so clamped and
        // empty ranges turn up as well.
        trial.first = static_cast<std::int32_t>(rng() % (n + 2)) - 2;
        trial.last = trial.first + static_cast<std::int32_t>(rng() % (n + 3));
      }
      // At 2,500 elements rounds 2 and 3, with 3 keys and 1, are left out; the rest run at every
      // size.
      if (n <= 600 || distinct[round % 4] > 3) trials.push_back(std::move(trial));
    }
  }
  return trials;
}

class RecordArraySortTest : public testing::TestWithParam<KeyKind> {};

// The store's sort leaves exactly the order of the literal steps, equal keys included,
// touches nothing outside the range, and its keys are those of an ordinary sort.
void CheckSorts(const KeyKind& kind, bool workBlock, unsigned seed) {
  for (const SortTrial& trial : SortTrials(kind.key, seed)) {
    SCOPED_TRACE(testing::Message() << kind.name << " n " << trial.elements.size() << " range " << trial.first
                                    << ".." << trial.last << (trial.descending ? " descending" : ""));
    RecordArrayOptions options;
    if (!workBlock) {
      // Refuses the sort's work block and nothing else, so the array can still be created but the
      // sort has to take the comb path.
      options.allocationHook = [](const StorageRequest& r) { return r.use != StorageUse::kSortWorkBlock; };
    }
    RecordArrayStore store(options);
    const std::int16_t handle = MakeArray(store, trial.elements);
    const auto n = static_cast<std::int32_t>(trial.elements.size());
    // The same clamping as the store is expected to do; an empty result must answer -4.
    const long first = std::max(trial.first, 0);
    const long last = std::min(trial.last, n - 1);
    const std::int16_t code = store.SortArray(handle, trial.first, trial.last, kind.key, trial.descending);
    if (last < first) {
      EXPECT_EQ(code, -4);
      continue;
    }
    ASSERT_EQ(code, 0);
    const std::vector<Bytes> sorted = ReadAll(store, handle);

    std::vector<Bytes> literal = trial.elements;
    LiteralSort(literal, first, last, kind.key, trial.descending, workBlock);
    // Compares whole elements. As the tags are unique, this also checks the order of equal keys.
    ASSERT_EQ(sorted, literal);

    // The standard sort keeps equal keys in input order, which the store's sort does not promise,
    // so only the keys are compared with it.
    std::vector<Bytes> reference = trial.elements;
    std::stable_sort(reference.begin() + first, reference.begin() + last + 1, [&](const Bytes& a, const Bytes& b) {
      return ReferenceCompare(kind.key, a, b) * (trial.descending ? -1 : 1) < 0;
    });
    for (long i = 0; i < n; ++i) {
      if (i < first || i > last) {
        ASSERT_EQ(sorted[i], trial.elements[i]) << "outside the range at " << i;
      } else {
        ASSERT_EQ(ReferenceCompare(kind.key, sorted[i], reference[i]), 0) << "key at " << i;
      }
    }
  }
}

TEST_P(RecordArraySortTest, QuicksortMatchesTheLiteralStepsAndAReferenceSort) {
  CheckSorts(GetParam(), true, 1234);
}

TEST_P(RecordArraySortTest, FallbackMatchesTheLiteralStepsAndAReferenceSort) {
  CheckSorts(GetParam(), false, 5678);
}

INSTANTIATE_TEST_SUITE_P(KeyKinds, RecordArraySortTest, testing::ValuesIn(kKeyKinds),
                         [](const testing::TestParamInfo<KeyKind>& info) {
                           // GoogleTest allows no blanks in parameter names, so "text folded"
                           // becomes "text_folded".
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// Integer keys that all differ and lie close together, as the old numbers of the name
// table do, and the same with one key twice or with negative keys: the literal steps'
// order every time.
TEST(RecordArraySortPathTest, CloseDistinctIntegerKeysSortAsTheLiteralSteps) {
  std::mt19937 rng(4);
  for (const int variant : {0, 1, 2}) {
    for (const bool descending : {false, true}) {
      for (const std::int16_t type : {kIntegerKey, std::int16_t{5}}) {
        SCOPED_TRACE(testing::Message() << "variant " << variant << (descending ? " descending" : "") << " type " << type);
        // Type 5 reads as an integer too and is given two bytes; the numbers, from -1500 to 3000,
        // fit into them.
        const RecordKey key{kKeyPosition, type == kIntegerKey ? 4 : 2, type, false};
        const std::size_t n = 3000;
        std::vector<std::int32_t> numbers(n);
        // Variants 0 and 1 number from 1 to 3000, variant 2 from -1500 to 1499.
        for (std::size_t i = 0; i < n; ++i) numbers[i] = static_cast<std::int32_t>(i) + (variant == 2 ? -1500 : 1);
        std::shuffle(numbers.begin(), numbers.end(), rng);
        if (variant == 1) numbers[17] = numbers[2000];  // one key twice
        std::vector<Bytes> elements = RandomElements(rng, key, n, n);
        // Overwrites the random key with the low bytes of the number, which come first on a
        // little-endian machine. The unique tags at the front stay.
        for (std::size_t i = 0; i < n; ++i) std::memcpy(elements[i].data() + kKeyPosition - 1, &numbers[i], static_cast<std::size_t>(key.length));
        RecordArrayStore store;
        const std::int16_t handle = MakeArray(store, elements);
        ASSERT_EQ(store.SortArray(handle, 0, static_cast<std::int32_t>(n) - 1, key, descending), 0);
        std::vector<Bytes> literal = elements;
        LiteralSort(literal, 0, static_cast<long>(n) - 1, key, descending, true);
        EXPECT_EQ(ReadAll(store, handle), literal);
      }
    }
  }
}

TEST(RecordArraySortPathTest, QuicksortAndFallbackGiveTheSameKeys) {
  std::mt19937 rng(99);
  const RecordKey key = kKeyKinds[0].key;
  const std::vector<Bytes> elements = RandomElements(rng, key, 3000, 700);
  RecordArrayStore quick;
  RecordArrayOptions noWorkBlock;
  // With no conventional memory at all, the elements themselves have to go to expanded memory.
  // Both stores do this, so the sort path is the only difference.
  noWorkBlock.conventionalBytes = 0;  // the stack comes from conventional memory
  RecordArrayStore comb(noWorkBlock);
  const std::int16_t a = MakeArray(quick, elements, kExpandedMemory);
  const std::int16_t b = MakeArray(comb, elements, kExpandedMemory);
  ASSERT_EQ(quick.SortArray(a, 0, 2999, key, false), 0);
  ASSERT_EQ(comb.SortArray(b, 0, 2999, key, false), 0);
  const std::vector<Bytes> x = ReadAll(quick, a), y = ReadAll(comb, b);
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(ReferenceCompare(key, x[i], y[i]), 0) << i;

  // The two paths order some case twins differently, and each follows its own steps.
  std::vector<Bytes> literalComb = elements;
  EXPECT_EQ(LiteralSort(literalComb, 0, 2999, key, false, false), SortPath::kCombOnly);
  EXPECT_EQ(y, literalComb);
  // Depends on the data: 3,000 elements from 700 values leave many equal keys for the paths to
  // order differently. Another seed with few duplicates could make the two results equal.
  EXPECT_NE(x, y);
}

TEST(RecordArraySortPathTest, DeepQuicksortIsAbandonedForTheCombSort) {
  // All keys equal: every partition peels off one element, so the stack overflows
  // (after 520 levels, or a quarter of a larger range) and the comb sort finishes from
  // where it stopped.
  for (std::size_t n : {1500u, 4000u}) {
    std::mt19937 rng(7);
    const RecordKey key = kKeyKinds[2].key;
    // One distinct value, so the elements differ in tag and filler alone, and the final order
    // shows each swap that was made.
    const std::vector<Bytes> elements = RandomElements(rng, key, n, 1);
    RecordArrayStore store;
    const std::int16_t handle = MakeArray(store, elements);
    ASSERT_EQ(store.SortArray(handle, 0, static_cast<std::int32_t>(n) - 1, key, false), 0);
    std::vector<Bytes> literal = elements;
    // Makes sure the input really reaches the hand-over: 1,500 equal keys need far more than 520
    // levels, and 4,000 more than 999. Otherwise the comparison below would test plain quicksort.
    ASSERT_EQ(LiteralSort(literal, 0, static_cast<long>(n) - 1, key, false, true), SortPath::kAbandoned);
    EXPECT_EQ(ReadAll(store, handle), literal) << n;
  }
}

// ---------------------------------------------------------------------------------
// The binary search against the literal search

TEST(RecordArraySortedFindTest, AgreesWithTheLinearSearchOnSortedTables) {
  std::mt19937 rng(2024);
  // The number key at position 21 is the four bytes that the word builder writes at offset 20.
  const RecordKey keys[] = {{0, 16, kTextKey, false}, {0, 16, kTextKey, true}, {21, 4, kIntegerKey, false}};
  static constexpr std::string_view kSyllables[] = {"mc", "do", "NA", "ld", "sm", "IT", "h", "a", "_", "{", " "};
  for (const RecordKey& key : keys) {
    for (std::size_t n : {2u, 3u, 10u, 200u, 3000u}) {
      // Words built from few syllables in random case: many twins and duplicates.
      auto word = [&] {
        std::string w;
        for (std::size_t parts = 1 + rng() % 3; parts > 0; --parts) w += kSyllables[rng() % std::size(kSyllables)];
        for (char& c : w) {
          if (std::isalpha(static_cast<unsigned char>(c)) && rng() % 3 == 0) c ^= 0x20;
        }
        Bytes e = Padded(w, 38);
        // From -3 to n / 2 - 3, so on the larger tables numbers repeat and some are negative.
        const std::int32_t number = static_cast<std::int32_t>(rng() % (n / 2 + 1)) - 3;
        std::memcpy(e.data() + 20, &number, 4);
        return e;
      };
      std::vector<Bytes> elements;
      for (std::size_t i = 0; i < n; ++i) elements.push_back(word());
      RecordArrayStore store;
      const std::int16_t handle = MakeArray(store, elements);
      ASSERT_EQ(store.SortArray(handle, 0, static_cast<std::int32_t>(n) - 1, key, false), 0);
      const std::vector<Bytes> table = ReadAll(store, handle);
      for (int query = 0; query < 300; ++query) {
        Bytes probe = (query % 3 == 0) ? word() : table[rng() % n];
        // Swapping two bytes of the word makes probes that are close to a table entry but often
        // absent. It does not touch the number.
        if (query % 5 == 0) std::swap(probe[rng() % 16], probe[rng() % 16]);
        const auto count = static_cast<std::int32_t>(n);
        std::int32_t first = static_cast<std::int32_t>(rng() % (n + 3)) - 2;
        // Last can be below first or past the end, so the codes for empty and clamped ranges have
        // to agree too.
        std::int32_t last = first + static_cast<std::int32_t>(rng() % (n + 3)) - 1;
        if (query % 4 == 0) {
          first = 0;
          last = count - 1;
        }
        // Equal answers mean more than finding some match: with duplicates, the binary search must
        // give the lowest index inside the range, even where the range starts in the middle of a
        // row of equal keys. It relies on the table being sorted by this same key.
        ASSERT_EQ(store.FindElementSorted(handle, first, last, key, probe),
                  store.FindElement(handle, first, last, key, probe))
            << "n " << n << " range " << first << ".." << last << " key type " << key.type;
      }
    }
  }
}

}  // namespace
}  // namespace vorkel
