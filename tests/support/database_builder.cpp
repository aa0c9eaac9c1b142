/*
 * Builds the three database files as strings of fixed-length records behind a header record of the
 * same length, and offers ready-made databases of several sizes. Name numbers count from 1, so
 * words[0] is number 1, and fields left unset stay 0. The structs hold only numbers and marks; the
 * file methods lay them out by column, and WriteTo puts the results on disk.
 */
#include "support/database_builder.h"

namespace vorkel::testing {

namespace {

// Columns count from 1 and give the low byte of each two-byte field.
constexpr int kIndividualColumns[24] = {1,  3,  5,  7,  9,  16, 18, 20, 22, 28, 30, 32,
                                        34, 40, 42, 44, 46, 52, 54, 56, 58, 63, 68, 73};
constexpr int kMarriageColumns[5] = {11, 13, 15, 17, 22};

// Column c lies at offsets c - 1 and c, low byte first: 300 at column 3 puts 44 in record[2] and 1
// in record[3].
void Put16(std::string& record, int column, std::uint16_t value) {
  record[static_cast<std::size_t>(column - 1)] = static_cast<char>(value & 0xFF);
  record[static_cast<std::size_t>(column)] = static_cast<char>(value >> 8);
}

}  // namespace

// At most 24 names fit; the fields after them stay 0.
Individual PersonWith(std::initializer_list<std::uint16_t> names, char mark) {
  Individual p;
  std::size_t i = 0;
  for (auto n : names) p.names[i++] = n;
  p.mark = mark;
  return p;
}

Marriage CoupleWith(std::initializer_list<std::uint16_t> names, char mark) {
  Marriage m;
  std::size_t i = 0;
  for (auto n : names) m.names[i++] = n;
  m.mark = mark;
  return m;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

std::string U16(int n) { return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)}; }

std::string Entry(int left, const std::string& word, int right) {
  std::string field = word;
  field.resize(17, '\0');
  return U16(left) + field + U16(right);
}

std::string NameHeader(int count) {
  std::string digits = std::to_string(count);
  return " " + digits + std::string(9 - digits.size(), ' ') + " 0         ";
}

// The count is padded to 11 bytes and the second figure fills 10 more, so a name header of 21
// bytes gets no H, while an individual's header of 92 gets 71.
std::string HeaderRecord(std::int64_t count, std::size_t length) {
  std::string digits = std::to_string(count);
  std::string header = " " + digits;
  header.resize(11, ' ');
  header += "0         ";
  header.resize(length, 'H');
  return header;
}

std::string DatabaseBuilder::NameFile() const {
  std::string file = HeaderRecord(nameCount >= 0 ? nameCount : static_cast<std::int64_t>(words.size()), 21);
  for (const std::string& word : words) {
    std::string record(21, '\0');
    // Replacing exactly as many bytes as are put in keeps the record 21 long, with NULs after a
    // shorter word.
    record.replace(2, std::min<std::size_t>(word.size(), 17), word.substr(0, 17));
    record[0] = 7;  // links the program must ignore
    record[19] = 9;
    file += record;
  }
  return file;
}

std::string DatabaseBuilder::IndividualFile() const {
  std::string file = HeaderRecord(individualCount >= 0 ? individualCount : static_cast<std::int64_t>(individuals.size()), 92);
  for (const Individual& person : individuals) {
    std::string record(92, 'x');
    for (int i = 0; i < 24; ++i) Put16(record, kIndividualColumns[i], person.names[static_cast<std::size_t>(i)]);
    // Column 11, in the gap between the name fields at columns 9 and 16.
    record[10] = person.mark;
    file += record;
  }
  return file;
}

std::string DatabaseBuilder::MarriageFile() const {
  std::string file = HeaderRecord(marriageCount >= 0 ? marriageCount : static_cast<std::int64_t>(marriages.size()), 28);
  for (const Marriage& marriage : marriages) {
    std::string record(28, 'y');
    for (int i = 0; i < 5; ++i) Put16(record, kMarriageColumns[i], marriage.names[static_cast<std::size_t>(i)]);
    record[27] = marriage.mark;
    file += record;
  }
  return file;
}

std::string DatabaseBuilder::WriteTo(const TempDir& dir, const std::string& subdirectory) const {
  const std::string prefix = subdirectory.empty() ? "" : subdirectory + "/";
  dir.Write(prefix + "NAME2.DAT", NameFile());
  dir.Write(prefix + "INDIV2.DAT", IndividualFile());
  dir.Write(prefix + "MARR2.DAT", MarriageFile());
  return dir.Path() + prefix;
}

DatabaseBuilder ManyIndividuals() {
  DatabaseBuilder db;
  for (int w = 0; w < 480; ++w) db.words.push_back(w == 0 ? "NAME" : "WORD" + std::to_string(w));
  // 2 + i % 479 runs from 2 to 480, so 1000 individuals use every word but the first.
  for (int i = 0; i < 1000; ++i) db.individuals.push_back(PersonWith({static_cast<std::uint16_t>(2 + i % 479)}));
  for (int m = 0; m < 400; ++m) db.marriages.push_back(CoupleWith({static_cast<std::uint16_t>(2 + m % 479)}));
  return db;
}

void DatabaseBuilder::UseEveryWordOnce() {
  individuals.clear();
  const auto n = static_cast<int>(words.size());
  // The last individual may be part full: with 2000 words it starts at number 1994 and holds 7
  // numbers, its other 17 fields staying 0.
  for (int first = 2; first <= n; first += 24) {
    Individual person;
    for (int f = 0; f < 24 && first + f <= n; ++f)
      person.names[static_cast<std::size_t>(f)] = static_cast<std::uint16_t>(first + f);
    individuals.push_back(person);
  }
}

DatabaseBuilder ManyWords() {
  DatabaseBuilder db;
  db.words.push_back("NAME");
  // Five digits each keep these words equally long and in ascending order.
  for (int w = 1; w < 2000; ++w) db.words.push_back("W" + std::to_string(10000 + w));
  db.UseEveryWordOnce();
  return db;
}

DatabaseBuilder FourWordDatabase() {
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "JONES", "BROWN"};
  // By position SMITH is 2, JONES 3 and BROWN 4.
  db.individuals = {PersonWith({2, 4}), PersonWith({3})};
  db.marriages = {CoupleWith({4})};
  return db;
}

DatabaseBuilder FourWordsOneUnused() {
  DatabaseBuilder db = FourWordDatabase();
  // Takes away the only use of number 3, JONES.
  db.individuals[1] = PersonWith({2});
  return db;
}

}  // namespace vorkel::testing
