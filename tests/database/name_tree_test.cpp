/*
 * Checks the walk over the tree of names, which takes the left subtree, the entry, then the right
 * subtree, and hands faults to one callback and entries to another. Small trees are written as
 * link tables and compared with the exact faults and visits expected. With all faults wanted, a
 * bad link is reported but not followed, and entries not reached are reported after the walk; with
 * only the first wanted, the walk ends at that fault.
 */
#include "database/name_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace vorkel {

void PrintTo(const NameTreeFault& fault, std::ostream* out) {
  // Indexed by the numeric value of the kind, so the order here must be that of the enumerators,
  // and a new kind needs its text here.
  static const char* const kinds[] = {"past last", "to itself", "cycle", "shared", "not reached"};
  *out << "{" << kinds[static_cast<int>(fault.kind)] << ", entry " << fault.entry << ", "
       << (fault.side == NameLinkSide::kLeft ? "left" : "right") << ", target " << fault.target << ", first from "
       << fault.firstFrom << "}";
}

namespace {

using Kind = NameTreeFault::Kind;
constexpr NameLinkSide kLeft = NameLinkSide::kLeft;
constexpr NameLinkSide kRight = NameLinkSide::kRight;

// Links of entries 1, 2, ... as {left, right}.
std::vector<NameLinks> Tree(std::initializer_list<NameLinks> entries) {
  // Slot 0 is a filler, so that links[k] belongs to entry k and a link of 0 can mean no child.
  std::vector<NameLinks> links{{}};
  links.insert(links.end(), entries.begin(), entries.end());
  return links;
}

struct Walked {
  NameTreeWalk walk;
  std::vector<NameTreeFault> faults;
  std::vector<std::int64_t> visits;
};

// Collects what both callbacks receive, in order. The visit answers true each time, so an early
// stop can come only from a fault in kFirstFault mode.
Walked Walk(const std::vector<NameLinks>& links, NameTreeMode mode) {
  Walked walked;
  walked.walk = WalkNameTree(
      links, mode, [&](const NameTreeFault& fault) { walked.faults.push_back(fault); },
      [&](std::int64_t entry) {
        walked.visits.push_back(entry);
        return true;
      });
  return walked;
}

TEST(NameTree, FindsEveryFaultOrStopsAtTheFirst) {
  struct Case {
    const char* what;
    std::vector<NameLinks> links;
    std::vector<NameTreeFault> faults;  // every fault, in the order the walk meets them
    std::int64_t reached;               // with every fault
    std::vector<std::int64_t> visits;   // with every fault
    // The visits made before kFirstFault stops. Empty when the fault precedes any visit, as with
    // entry 1's left link 5, and also for sound trees, where visits is compared instead.
    std::vector<std::int64_t> visitsToFirst;
  };
  // In the shared case the walk visits 2, 4 and 1, then finds 3's left link naming 4, already
  // reached from 2. It reports firstFrom 2, does not enter 4 again and goes on to visit 3, so
  // reached is 4.
  const Case cases[] = {
      {"sound: NAME over 2 and 3, 4 right of 3", Tree({{2, 3}, {0, 0}, {0, 4}, {0, 0}}), {}, 4, {2, 1, 3, 4}, {}},
      {"the root alone", Tree({{0, 0}}), {}, 1, {1}, {}},
      {"a link back to the root", Tree({{2, 3}, {0, 0}, {0, 1}}), {{Kind::kCycle, 3, kRight, 1, 0}}, 3, {2, 1, 3},
       {2, 1, 3}},
      {"a cycle below the root", Tree({{0, 2}, {3, 0}, {0, 2}}), {{Kind::kCycle, 3, kRight, 2, 0}}, 3, {1, 3, 2},
       {1, 3}},
      {"a link to the word itself", Tree({{0, 2}, {2, 0}}), {{Kind::kToItself, 2, kLeft, 2, 0}}, 2, {1, 2}, {1}},
      {"a shared child: 4 under 2 and under 3", Tree({{2, 3}, {0, 4}, {4, 0}, {0, 0}}),
       {{Kind::kShared, 3, kLeft, 4, 2}}, 4, {2, 4, 1, 3}, {2, 4, 1}},
      {"a link out of range", Tree({{5, 2}, {0, 0}}), {{Kind::kPastLast, 1, kLeft, 5, 0}}, 2, {1, 2}, {}},
      {"a word not reached, its link out of range", Tree({{2, 0}, {0, 0}, {0, 7}}),
       {{Kind::kNotReached, 3, kLeft, 0, 0}, {Kind::kPastLast, 3, kRight, 7, 0}}, 2, {2, 1}, {2, 1}},
      {"faults in the walk's order, then the words not reached", Tree({{1, 9}, {0, 0}, {2, 0}}),
       {{Kind::kToItself, 1, kLeft, 1, 0},
        {Kind::kPastLast, 1, kRight, 9, 0},
        {Kind::kNotReached, 2, kLeft, 0, 0},
        {Kind::kNotReached, 3, kLeft, 0, 0}},
       1, {1}, {}},
      {"the left link judged before the left subtree, the right after it", Tree({{2, 2}, {0, 1}}),
       {{Kind::kCycle, 2, kRight, 1, 0}, {Kind::kShared, 1, kRight, 2, 1}}, 2, {2, 1}, {2}},
      {"no entries", Tree({}), {}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Walked all = Walk(c.links, NameTreeMode::kAllFaults);
    EXPECT_EQ(all.faults, c.faults);
    EXPECT_EQ(all.visits, c.visits);
    EXPECT_EQ(all.walk.reached, c.reached);
    EXPECT_EQ(all.walk.faults, static_cast<std::int64_t>(c.faults.size()));
    EXPECT_TRUE(all.walk.completed);

    const Walked first = Walk(c.links, NameTreeMode::kFirstFault);
    if (c.faults.empty()) {
      EXPECT_TRUE(first.faults.empty());
      EXPECT_EQ(first.visits, c.visits);
      EXPECT_TRUE(first.walk.completed);
      continue;
    }
    NameTreeFault expected = c.faults.front();
    expected.firstFrom = 0;  // kept when all faults are wanted only
    EXPECT_EQ(first.faults, std::vector<NameTreeFault>{expected});
    EXPECT_EQ(first.visits, c.visitsToFirst);
    EXPECT_EQ(first.walk.faults, 1);
    EXPECT_FALSE(first.walk.completed);
  }
}

TEST(NameTree, WalksAChainAsLongAsTheFileWithoutRecursion) {
  for (const NameLinkSide side : {kLeft, kRight}) {
    SCOPED_TRACE(side == kLeft ? "left" : "right");
    std::vector<NameLinks> links(65536);
    // The last step is k = 65534, linking to 65535. With k <= 65535 the loop would never end, as a
    // 16-bit k wraps to 0.
    for (std::uint16_t k = 1; k < 65535; ++k)
      (side == kLeft ? links[k].left : links[k].right) = static_cast<std::uint16_t>(k + 1);
    Walked walked = Walk(links, NameTreeMode::kAllFaults);
    EXPECT_TRUE(walked.faults.empty());
    EXPECT_EQ(walked.walk.reached, 65535);
    ASSERT_EQ(walked.visits.size(), 65535u);
    // Down left links the deepest entry is visited first; down right links each entry comes before
    // its child.
    EXPECT_EQ(walked.visits.front(), side == kLeft ? 65535 : 1);

    // The last word's other link back to the middle: found on the path by either mode.
    (side == kLeft ? links[65535].right : links[65535].left) = 30000;
    const NameLinkSide other = side == kLeft ? kRight : kLeft;
    for (const NameTreeMode mode : {NameTreeMode::kAllFaults, NameTreeMode::kFirstFault}) {
      // In the right chain 30000 has already been visited, yet it is still an ancestor of 65535,
      // so the fault is a cycle and not a shared child.
      walked = Walk(links, mode);
      EXPECT_EQ(walked.faults, (std::vector<NameTreeFault>{{Kind::kCycle, 65535, other, 30000, 0}}));
    }
  }
}

TEST(NameTree, AVisitAnsweringFalseStopsTheWalk) {
  const std::vector<NameLinks> links = Tree({{2, 3}, {0, 0}, {0, 9}});  // 9: out of range, after 3's visit
  for (const NameTreeMode mode : {NameTreeMode::kAllFaults, NameTreeMode::kFirstFault}) {
    std::vector<std::int64_t> visits;
    std::int64_t faults = 0;
    const NameTreeWalk walk = WalkNameTree(
        links, mode, [&](const NameTreeFault&) { ++faults; },
        [&](std::int64_t entry) {
          visits.push_back(entry);
          return entry != 1;
        });
    // Stopping at 1 leaves entry 3 unwalked, and even kAllFaults then reports neither its link 9
    // nor that it was not reached. So completed can be false with no fault reported.
    EXPECT_EQ(visits, (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(faults, 0);
    EXPECT_FALSE(walk.completed);
  }
}

}  // namespace
}  // namespace vorkel
