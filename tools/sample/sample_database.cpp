#include "tools/sample/sample_database.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/name_entry.h"
#include "database/records.h"
#include "database/reference_record.h"
#include "tools/sample/sample_names.h"
#include "tools/sample/sample_random.h"

namespace vorkel {

namespace {

// Each file draws from its own stream, so the names stay the same whatever the
// numbers of individuals and marriages.
constexpr std::uint64_t kNameStream = 0x4E414D45ull;
constexpr std::uint64_t kIndividualStream = 0x494E4456ull << 32;
constexpr std::uint64_t kMarriageStream = 0x4D415252ull << 16;
constexpr std::uint64_t kDictionaryStream = 0x44435400ull << 8;

// A header record: the count in columns 2 to 11, the number of D-marked records as a
// second number from column 12, blanks after.
std::string Header(int length, std::int64_t count, int marked) {
  std::string header = BuildNameFileHeader(count);
  const std::string second = std::to_string(marked);
  header.replace(11, second.size(), second);
  header.resize(length, ' ');
  return header;
}

// Fills records of one file with the help of the name lists.
class RecordMaker {
 public:
  RecordMaker(const SampleNames& names, SampleRandom& random, bool strayReferences)
      : names_(names), random_(random), strayReferences_(strayReferences) {}

  // A name number from a kind's list: nearly always one of its words, now and then a
  // number past the end of the name file when strays are asked for (else no name in
  // its place, so that the other fields come out the same either way).
  int From(const std::vector<int>& kind) {
    if (names_.total < kMaxNameNumber && random_.Chance(5)) {
      const int stray = names_.total + 1 + random_.Below(kMaxNameNumber - names_.total);
      return strayReferences_ ? stray : 0;
    }
    if (!kind.empty()) {
      const int k = kind[random_.Below(static_cast<int>(kind.size()))];
      if (!names_.misspeltAs.empty() && names_.misspeltAs[k] != 0 && random_.Chance(170)) return names_.misspeltAs[k];
      return k;
    }
    return names_.total == 0 ? 0 : 1 + random_.Below(names_.total);
  }
  int Maybe(int perMille, const std::vector<int>& kind) {
    return random_.Chance(perMille) ? From(kind) : 0;
  }
  int AnyWord() {
    switch (random_.Below(3)) {
      case 0:
        return From(names_.givenNames);
      case 1:
        return From(names_.surnames);
      default:
        return From(names_.places);
    }
  }

  // A 4-byte value: a date-like number when the event is known, else mostly the
  // empty marker; a few values that only resemble it.
  void Value4(std::span<char> record, int column, bool known) {
    int bytes[4] = {0, 0, 0, 0};
    if (known) {
      bytes[0] = random_.Byte();
      bytes[1] = random_.Byte();
      bytes[2] = 1 + random_.Below(255);
      bytes[3] = random_.Below(2);
    } else {
      const int roll = random_.Below(100);
      if (roll < 70)
        bytes[3] = 2;
      else if (roll < 72)
        bytes[0] = 2;
      else if (roll < 74)
        bytes[2] = 2;
    }
    for (int i = 0; i < 4; ++i) record[column - 1 + i] = static_cast<char>(bytes[i]);
  }

  void Value3(std::span<char> record, int column) {
    int bytes[3] = {0, 0, 0};
    const int roll = random_.Below(100);
    if (roll < 60) {
      bytes[2] = 2;
    } else if (roll < 63) {
      bytes[1] = 2;
    } else if (roll < 85) {
      bytes[0] = random_.Byte();
      bytes[1] = random_.Byte();
      bytes[2] = random_.Below(2);
    }
    for (int i = 0; i < 3; ++i) record[column - 1 + i] = static_cast<char>(bytes[i]);
  }

  // Leftover content of a record taken out of use: any bytes at all, many name
  // numbers past the end of the name file.
  void Garbage(std::span<char> record, int markColumn) {
    for (char& c : record) c = static_cast<char>(random_.Byte());
    record[markColumn - 1] = 'D';
  }

  // A reference to another individual or marriage record, as its 16-bit number.
  int RecordNumber(int count) { return count == 0 ? 0 : (1 + random_.Below(count)) & 0xFFFF; }

  SampleRandom& Random() { return random_; }

 private:
  const SampleNames& names_;
  SampleRandom& random_;
  bool strayReferences_;
};

// An event of an individual: a date at `valueColumn` and up to four place words.
void Event(RecordMaker& maker, std::span<char> record, int valueColumn, int firstName, int perMille,
           const std::vector<int>& places) {
  const bool known = maker.Random().Chance(perMille);
  maker.Value4(record, valueColumn, known);
  if (!known) return;
  const int chances[4] = {850, 600, 700, 450};
  for (int i = 0; i < 4; ++i)
    WriteNameNumber(record, firstName + 2 * i, maker.Maybe(chances[i], places));
}

std::string BuildIndividuals(const SampleNames& names, int count, int marriages,
                             SampleRandom& random, bool strays) {
  RecordMaker maker(names, random, strays);
  std::string file(static_cast<std::size_t>(count + 1) * kIndividualRecordLength, '\0');
  int marked = 0;
  for (int i = 1; i <= count; ++i) {
    std::span<char> record(file.data() + static_cast<std::size_t>(i) * kIndividualRecordLength,
                           kIndividualRecordLength);
    const int roll = random.Below(1000);
    if (roll < 15) {
      maker.Garbage(record, kIndividualLayout.markColumn);
      ++marked;
      continue;
    }
    record[10] = roll < 23 ? 'd' : roll < 520 ? 'M' : roll < 990 ? 'F' : '?';

    WriteNameNumber(record, 1, maker.Maybe(960, names.givenNames));
    WriteNameNumber(record, 3, maker.Maybe(550, names.givenNames));
    WriteNameNumber(record, 5, maker.Maybe(150, names.givenNames));
    WriteNameNumber(record, 7, maker.Maybe(970, names.surnames));
    WriteNameNumber(record, 9, maker.Maybe(40, names.givenNames));
    Event(maker, record, 12, 16, 700, names.places);  // birth
    Event(maker, record, 24, 28, 400, names.places);  // christening
    Event(maker, record, 36, 40, 450, names.places);  // death
    Event(maker, record, 48, 52, 300, names.places);  // burial
    for (int column : {60, 65, 70}) {
      maker.Value3(record, column);
      WriteNameNumber(record, column + 3, maker.Random().Chance(200) ? maker.AnyWord() : 0);
    }

    // Family links and a user reference number.
    WriteNameNumber(record, 75, maker.RecordNumber(marriages));
    WriteNameNumber(record, 77, random.Chance(600) ? maker.RecordNumber(marriages) : 0);
    WriteNameNumber(record, 79, random.Chance(500) ? maker.RecordNumber(count) : 0);
    WriteNameNumber(record, 81, 0);
    std::fill(record.begin() + 82, record.end(), ' ');
    if (random.Chance(300)) {
      const std::string reference = std::to_string(100000 + random.Below(900000));
      std::copy(reference.begin(), reference.end(), record.begin() + 83);
    }
  }
  std::copy_n(Header(kIndividualRecordLength, count, marked).begin(), kIndividualRecordLength,
              file.begin());
  return file;
}

std::string BuildMarriages(const SampleNames& names, int count, int individuals,
                           SampleRandom& random, bool strays) {
  RecordMaker maker(names, random, strays);
  std::string file(static_cast<std::size_t>(count + 1) * kMarriageRecordLength, '\0');
  int marked = 0;
  for (int i = 1; i <= count; ++i) {
    std::span<char> record(file.data() + static_cast<std::size_t>(i) * kMarriageRecordLength,
                           kMarriageRecordLength);
    const int roll = random.Below(1000);
    if (roll < 15) {
      maker.Garbage(record, kMarriageLayout.markColumn);
      ++marked;
      continue;
    }
    record[27] = roll < 23 ? 'd' : ' ';
    WriteNameNumber(record, 1, random.Chance(920) ? maker.RecordNumber(individuals) : 0);
    WriteNameNumber(record, 3, random.Chance(900) ? maker.RecordNumber(individuals) : 0);
    WriteNameNumber(record, 5, random.Chance(100) ? maker.RecordNumber(count) : 0);
    const bool known = random.Chance(550);
    maker.Value4(record, 7, known);
    for (int k = 0; k < 4 && known; ++k)
      WriteNameNumber(record, 11 + 2 * k, maker.Maybe(800 - 150 * k, names.places));
    maker.Value3(record, 19);
    WriteNameNumber(record, 22, random.Chance(100) ? maker.AnyWord() : 0);
    WriteNameNumber(record, 24, random.Chance(700) ? maker.RecordNumber(individuals) : 0);
    WriteNameNumber(record, 26, random.Chance(150) ? maker.RecordNumber(count) : 0);
  }
  std::copy_n(Header(kMarriageRecordLength, count, marked).begin(), kMarriageRecordLength,
              file.begin());
  return file;
}

// Lines a user's corrections leave in VORKEL.DCT: a word of the name file respelled in
// another letter case (capitals after Mc and Mac, each part of a hyphenated or
// several-word name capitalised, or all in capitals), and now and then a word the file
// does not hold.
std::string BuildDictionary(const SampleNames& names, int lines, SampleRandom& random) {
  std::string text;
  if (names.total == 0) return text;
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (int i = 0; i < lines; ++i) {
    const int k = 1 + random.Below(names.total);
    const std::string_view entry(names.file.data() + static_cast<std::size_t>(k) * kNameRecordLength,
                                 kNameRecordLength);
    std::string word(entry.substr(2, 17));
    word = word.substr(0, word.find('\0'));
    const int style = random.Below(10);
    if (style < 7) {
      bool start = true;
      for (std::size_t c = 0; c < word.size(); ++c) {
        word[c] = start ? UpperAscii(word[c]) : LowerAscii(word[c]);
        start = !isLetter(word[c]) || (c >= 1 && word.compare(c - 1, 2, "Mc") == 0) ||
                (c >= 2 && word.compare(c - 2, 3, "Mac") == 0);
      }
    } else if (style < 9) {
      word = UpperAscii(word);
    } else {
      word = "Zz" + word.substr(0, 10) + std::to_string(i % 100);
    }
    word.resize(WithoutTrailingBlanks(word).size());
    if (word.empty()) word = "Blank";
    text += word;
    text += "\r\n";
  }
  return text;
}

std::string Joined(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace

SampleDatabase BuildSampleDatabase(const SampleOptions& options) {
  const int individuals = std::clamp(options.individuals, 0, kMaxSampleRecords);
  const int marriages = std::clamp(options.marriages, 0, kMaxSampleRecords);

  SampleRandom nameRandom(options.seed ^ kNameStream);
  const SampleNames names = BuildSampleNames(options.names, nameRandom, options.misspellings, options.spacedWords);
  SampleRandom individualRandom(options.seed ^ kIndividualStream);
  SampleRandom marriageRandom(options.seed ^ kMarriageStream);
  SampleRandom dictionaryRandom(options.seed ^ kDictionaryStream);

  SampleDatabase database;
  database.names = names.file;
  database.individuals = BuildIndividuals(names, individuals, marriages, individualRandom,
                                          options.strayReferences);
  database.marriages = BuildMarriages(names, marriages, individuals, marriageRandom,
                                      options.strayReferences);
  database.dictionary = BuildDictionary(
      names, std::clamp(options.dictionaryLines, 0, kMaxSampleDictionaryLines), dictionaryRandom);
  for (const auto& [misspelt, word] : names.misspellings) {
    const auto wordAt = [&](int k) {
      std::string field = names.file.substr(static_cast<std::size_t>(k) * kNameRecordLength + kNameWordColumn - 1,
                                            kNameWordWidth);
      return field.substr(0, field.find('\0'));
    };
    database.misspellings += wordAt(misspelt) + "\t" + wordAt(word) + "\n";
  }
  return database;
}

SampleFileNames SampleFileNamesFor(bool lowerCase) {
  const SampleFileNames names{kNameDatFile, kIndividualDatFile, kMarriageDatFile, kDictionaryFile};
  if (!lowerCase) return names;
  return {LowerAscii(names.names), LowerAscii(names.individuals), LowerAscii(names.marriages),
          LowerAscii(names.dictionary)};
}

bool WriteSampleDatabase(FileSystem& files, const std::string& directory,
                         const SampleOptions& options, std::string& error) {
  if (!directory.empty() && !files.IsDirectory(directory) &&
      !files.CreateDirectories(directory, error))
    return false;
  const SampleDatabase database = BuildSampleDatabase(options);
  const SampleFileNames names = SampleFileNamesFor(options.lowerCaseFileNames);
  return files.WriteFileAtomically(Joined(directory, names.names), database.names, error) &&
         files.WriteFileAtomically(Joined(directory, names.individuals), database.individuals,
                                   error) &&
         files.WriteFileAtomically(Joined(directory, names.marriages), database.marriages, error) &&
         (database.dictionary.empty() ||
          files.WriteFileAtomically(Joined(directory, names.dictionary), database.dictionary, error)) &&
         (database.misspellings.empty() ||
          files.WriteFileAtomically(Joined(directory, kSampleMisspellingsFile), database.misspellings, error));
}

}  // namespace vorkel
