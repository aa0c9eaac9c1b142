#pragma once
// The findings of vorkel --check on their way out: each counted and handed to the
// caller's output as it is found, under the name of its file; and the words they share.
// Used by the check's own files only.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "commands/database_check.h"
#include "common/text_rules.h"
#include "platform/cp437.h"

namespace vorkel::check_internal {

// A word as the report quotes it: UTF-8 between double quotes.
inline std::string Quoted(std::string_view cp437) {
  std::string quoted(1, '"');
  quoted += Cp437ToUtf8(cp437);
  quoted += '"';
  return quoted;
}

// Counts every finding and hands it on.
class Reporter {
 public:
  Reporter(const CheckOutput& output, CheckReport& report) : output_(output), report_(report) {}
  void Problem(const CheckFinding& finding) {
    ++report_.problems;
    if (output_.problem) output_.problem(finding);
  }
  void Note(const CheckFinding& finding) {
    ++report_.notes;
    if (output_.note) output_.note(finding);
  }

 private:
  const CheckOutput& output_;
  CheckReport& report_;
};

// What the report says about one file, under its name.
class Findings {
 public:
  Findings(Reporter& reporter, const std::string& file) : reporter_(reporter), file_(file) {}
  void Problem(std::int64_t record, std::string text) { reporter_.Problem({file_, record, std::move(text)}); }
  void Note(std::int64_t record, std::string text) { reporter_.Note({file_, record, std::move(text)}); }
  const std::string& File() const { return file_; }

 private:
  Reporter& reporter_;
  const std::string& file_;
};

}  // namespace vorkel::check_internal
