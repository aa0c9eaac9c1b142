// The undo record VORKEL.UND: the input is the record's text. A record that is taken is
// exactly the text its record is written as (so nothing else in the file, before or
// after the dictionary's bytes, is taken for part of it), no set-aside or put-in-place
// checksum covers bytes past its file's size, and no start of it cut short is taken.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness/fuzz_check.h"
#include "rebuild/undo_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorkel;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<UndoRecord> record = ParseUndoRecord(text);
  if (!record) return 0;
  fuzz::Require(UndoRecordText(*record) == text, "a record that is taken is not the text it is written as");
  for (const auto* files : {&record->setAside, &record->inPlace})
    for (const ContentRecord& file : *files)
      fuzz::Require(file.covered <= file.size, "a record covers bytes past its file's size");
  for (std::size_t cut = 0; cut < text.size(); ++cut)
    fuzz::Require(!ParseUndoRecord(std::string_view(text).substr(0, cut)), "a record cut short is taken");
  return 0;
}
