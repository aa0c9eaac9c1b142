// The swap journal VORKEL.SWP: the input is the journal's text. A journal that is taken
// names, for each file set in order, its own .DAT, .NEW, .OLD and stash file (in any case
// of letters), and, when it replaces the dictionary, VORKEL.DCN and VORKEL.DCT (when it
// deletes it, VORKEL.DCT alone), and with an undo record VORKEL.UNN and VORKEL.UND; a
// journal of the second form records what each file holds, the bytes a record covers
// never past its size. Writing its plan again gives a journal that is taken with the
// same names and records; it does not count as cut short, and every start of the
// journal written again does.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/text_rules.h"
#include "harness/fuzz_check.h"
#include "rebuild/swap_journal.h"

namespace {

using namespace vorkel;

bool SamePlan(const SwapPlan& a, const SwapPlan& b) {
  for (std::size_t f = 0; f < a.fileSets.size(); ++f) {
    const FileSetNames& x = a.fileSets[f];
    const FileSetNames& y = b.fileSets[f];
    if (x.datName != y.datName || x.newName != y.newName || x.oldName != y.oldName || x.stashName != y.stashName)
      return false;
    if (a.contents.has_value() != b.contents.has_value()) return false;
    if (a.contents && ((*a.contents)[f].fresh != (*b.contents)[f].fresh ||
                       (*a.contents)[f].replaced != (*b.contents)[f].replaced))
      return false;
  }
  const auto same = [](const std::optional<CompanionPlan>& x, const std::optional<CompanionPlan>& y) {
    if (x.has_value() != y.has_value()) return false;
    return !x || (x->newName == y->newName && x->datName == y->datName && x->fresh == y->fresh &&
                  x->removes == y->removes);
  };
  return same(a.dictionary, b.dictionary) && same(a.undoRecord, b.undoRecord);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<SwapPlan> plan = ParseJournal(text);
  if (!plan) return 0;
  // A journal cut short while it was written is one that is not taken.
  fuzz::Require(!IsCutJournal(text), "a journal that is taken counts as cut short");
  for (std::size_t f = 0; f < kDatabaseFileStems.size(); ++f) {
    const std::string stem = kDatabaseFileStems[f];
    const FileSetNames& names = plan->fileSets[f];
    fuzz::Require(UpperAscii(names.datName) == stem + ".DAT" && UpperAscii(names.newName) == stem + ".NEW" &&
                      UpperAscii(names.oldName) == stem + ".OLD" &&
                      UpperAscii(names.stashName).rfind(stem + ".PR", 0) == 0 && names.stashName.size() == stem.size() + 4,
                  "the journal names a file outside the file set " + stem);
  }
  if (plan->contents)
    for (const FileSetContents& contents : *plan->contents)
      fuzz::Require(contents.fresh.covered == contents.fresh.size && contents.replaced.covered <= contents.replaced.size,
                    "a record covers bytes past its file's size");
  fuzz::Require((!plan->dictionary && !plan->undoRecord) || plan->contents,
                "a journal of the first form replaces the dictionary or the undo record");
  if (plan->dictionary && plan->dictionary->removes)
    fuzz::Require(plan->dictionary->newName.empty() && UpperAscii(plan->dictionary->datName) == "VORKEL.DCT",
                  "the journal deletes another file than the dictionary");
  else if (plan->dictionary)
    fuzz::Require(UpperAscii(plan->dictionary->newName) == "VORKEL.DCN" &&
                      UpperAscii(plan->dictionary->datName) == "VORKEL.DCT" &&
                      plan->dictionary->fresh.covered == plan->dictionary->fresh.size,
                  "the journal names another dictionary");
  if (plan->undoRecord)
    fuzz::Require(UpperAscii(plan->undoRecord->newName) == "VORKEL.UNN" &&
                      UpperAscii(plan->undoRecord->datName) == "VORKEL.UND" && !plan->undoRecord->removes &&
                      plan->undoRecord->fresh.covered == plan->undoRecord->fresh.size,
                  "the journal names another undo record");
  const std::optional<SwapPlan> again = ParseJournal(JournalText(*plan));
  fuzz::Require(again.has_value() && SamePlan(*plan, *again), "a journal written from a plan does not read back");
  const std::string written = JournalText(*plan);
  for (std::size_t cut = 0; cut < written.size(); ++cut)
    fuzz::Require(IsCutJournal(std::string_view(written).substr(0, cut)), "a journal cut short is not seen as one");
  return 0;
}
