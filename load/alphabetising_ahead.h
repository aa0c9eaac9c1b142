#pragma once
// The alphabetising (the sort and VORKEL.DCT's respellings) worked out on a thread of
// its own while the references are counted. The sort orders the words by their
// spellings alone and the dictionary changes only spellings, neither of which the
// counting reads, and the counting adds to the table only at the end of each pass: the
// thread is waited for then, and the counts go to wherever the sort has moved each word.

#include <cstdint>
#include <future>
#include <span>
#include <string>
#include <vector>

#include "names/dictionary.h"
#include "names/name_table.h"

namespace vorkel {

class AlphabetisingAhead {
 public:
  // `dictionary`, when not null, is VORKEL.DCT's content, applied once the table is
  // sorted; it must outlive the work.
  AlphabetisingAhead(NameTable& table, const std::string* dictionary) : table_(table), dictionary_(dictionary) {}
  // Waits for the work.
  ~AlphabetisingAhead();
  AlphabetisingAhead(const AlphabetisingAhead&) = delete;
  AlphabetisingAhead& operator=(const AlphabetisingAhead&) = delete;

  // Starts the work on a thread. Nothing of the table may be touched until Order or
  // Finish has waited for it. Without a thread to be had, nothing is started and
  // Finish does the work.
  void Start();
  // Where each word lies now: element k holds name number Order()[k]. Waits for the
  // work; empty when element n still holds name number n (nothing started, or a sort
  // that failed and moved nothing).
  std::span<const std::int32_t> Order();
  // The sort's code (the store's) once the work is done, doing it now when nothing was
  // started. The dictionary is applied only after a sort that answered 0.
  std::int16_t Finish();

 private:
  std::int16_t Work(bool findOrder);

  NameTable& table_;
  const std::string* dictionary_;
  std::vector<std::int32_t> order_;
  std::future<PreparedDictionary> prepared_;  // before done_, whose work takes it
  std::future<std::int16_t> done_;
  bool started_ = false;
  bool finished_ = false;
  std::int16_t code_ = 0;
};

}  // namespace vorkel
