#include "load/alphabetising_ahead.h"

#include <new>
#include <system_error>

#include "names/dictionary.h"
#include "names/name_record.h"
#include "platform/thread_signals.h"

namespace vorkel {

AlphabetisingAhead::~AlphabetisingAhead() {
  if (done_.valid()) done_.wait();
}

std::int16_t AlphabetisingAhead::Work(bool findOrder) {
  const std::int16_t code = table_.SortAlphabetically();
  if (code != 0) return code;
  if (findOrder)
    for (std::int32_t k = 1; k <= table_.Total(); ++k) order_[static_cast<std::size_t>(k)] = table_.GetNumber(k, kNameOldNumberOffset);
  if (prepared_.valid())
    ApplyPreparedDictionary(prepared_.get(), table_);
  else if (dictionary_ != nullptr)
    ApplyDictionaryText(*dictionary_, table_);
  return 0;
}

void AlphabetisingAhead::Start() {
  // The order is had here, on the calling thread, so that a want of memory ends the
  // load as anywhere else; the thread only fills it in.
  order_.assign(static_cast<std::size_t>(table_.Total()) + 1, 0);
  try {
    const NewThreadsTakeNoSignals quiet;
    // The dictionary's lines are made ready beside the sort (they need no table), and
    // applied once the sort is done.
    if (dictionary_ != nullptr) {
      try {
        prepared_ = std::async(std::launch::async, [this] { return PrepareDictionary(*dictionary_); });
      } catch (const std::system_error&) {
        // Without a second thread the sort's thread makes them ready itself.
      }
    }
    done_ = std::async(std::launch::async, [this] { return Work(true); });
    started_ = true;
  } catch (const std::system_error&) {
    // No thread to be had: the work is done in its phase.
  } catch (const std::bad_alloc&) {
  }
  if (!started_) order_.clear();
}

std::span<const std::int32_t> AlphabetisingAhead::Order() {
  if (started_ && !finished_) {
    code_ = done_.get();
    finished_ = true;
    if (code_ != 0) order_.clear();
  }
  return order_;
}

std::int16_t AlphabetisingAhead::Finish() {
  if (!started_) {
    started_ = finished_ = true;
    code_ = Work(false);
  }
  Order();
  return code_;
}

}  // namespace vorkel
