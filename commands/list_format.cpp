/*
 * Builds a listing as one text in memory. The constructor writes the heading or the opening
 * bracket, each Add appends one word, and Finish closes the text and moves it out, so it comes
 * last and once. The format given at construction settles separators and line ends throughout.
 * JsonString and CsvField escape the spelling, the one field that is not a number.
 */
#include "commands/list_format.h"

namespace vorkel {

std::string JsonString(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      // The high four bits come first: a tab, byte 0x09, gives the digits 0 and 9.
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;  // UTF-8 bytes go as they are: JSON text is UTF-8
    }
  }
  return out + '"';
}

std::string CsvField(const std::string& text) {
  const bool quoted = text.find_first_of(",\"\r\n") != std::string::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

ListText::ListText(ListFormat format) : format_(format) {
  switch (format_) {
    case ListFormat::kTsv: text_ = "number\tcount\tspelling\n"; break;
    case ListFormat::kCsv: text_ = "number,count,spelling\r\n"; break;
    case ListFormat::kJson: text_ = "["; break;
  }
}

void ListText::Add(const ListedWord& word) {
  const std::string number = std::to_string(word.number), count = std::to_string(word.count);
  switch (format_) {
    case ListFormat::kTsv: text_ += number + '\t' + count + '\t' + word.spelling + '\n'; break;
    case ListFormat::kCsv: text_ += number + ',' + count + ',' + CsvField(word.spelling) + "\r\n"; break;
    case ListFormat::kJson:
      // The separator goes before an object, not after it, so no comma is left hanging before the
      // closing bracket.
      text_ += empty_ ? "\n  " : ",\n  ";
      text_ += "{\"number\": " + number + ", \"count\": " + count + ", \"spelling\": " + JsonString(word.spelling) +
               ", \"name_number\": " + std::to_string(word.nameNumber) + "}";
      break;
  }
  empty_ = false;
}

std::string ListText::Finish() {
  if (format_ == ListFormat::kJson) text_ += empty_ ? "]\n" : "\n]\n";
  return std::move(text_);
}

}  // namespace vorkel
