#pragma once
// The forms of vorkel --list: tab-separated values (the default; a spelling never holds
// a tab or a line break, so no field is quoted), CSV by RFC 4180 (a field with a comma,
// a double quote or a blank at either end between double quotes, lines ended by CR LF),
// and JSON (one array of objects, one a line).

#include <cstdint>
#include <string>

#include "commands/commands.h"

namespace vorkel {

// One word of the list.
struct ListedWord {
  std::int64_t number = 0;  // its position in the name list, which --apply takes
  std::int64_t count = 0;   // its use count
  std::string spelling;     // UTF-8, without trailing blanks
  std::int64_t nameNumber = 0;  // its number in NAME2.DAT
};

// Builds the text of a listing word by word.
class ListText {
 public:
  explicit ListText(ListFormat format);
  void Add(const ListedWord& word);
  // The whole text, ended.
  std::string Finish();

 private:
  ListFormat format_;
  std::string text_;
  bool empty_ = true;
};

// `text` as a JSON string, between double quotes.
std::string JsonString(const std::string& text);
// `text` as one CSV field: between double quotes (a double quote doubled) when it
// holds a comma, a double quote, a line break or a blank at either end.
std::string CsvField(const std::string& text);

}  // namespace vorkel
