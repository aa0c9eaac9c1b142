/*
 * Checks the sample database generator by reading its output bytes back with the record readers.
 * The helpers walk the name tree, compare file sizes with header counts and tally what the
 * reference fields hold; the tests then set these results against the options that were asked for.
 * Further tests write the files to a temporary directory, rebuild the demo database and parse
 * command lines. Many checks build a second database from the same options, so they depend on the
 * generator giving equal bytes for equal options.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "database/name_entry.h"
#include "database/records.h"
#include "database/reference_record.h"
#include "tools/sample/sample_arguments.h"
#include "tools/sample/sample_database.h"
#include "tools/sample/sample_words.h"

namespace vorkel {
namespace {

namespace fs = std::filesystem;

// Record 0 is the header, so entry k starts at byte k * length and entries count from 1. The
// result points into file, which must outlive it.
std::string_view Entry(const std::string& file, int length, int k) {
  return std::string_view(file).substr(static_cast<std::size_t>(k) * length, length);
}

// The word order of the name tree, written out independently of the generator: bytes
// compared as unsigned values with A to Z taken as a to z.
bool FoldedLess(std::string_view a, std::string_view b) {
  // The unsigned parameter matters where char is signed: 0x81 would otherwise be negative and sort
  // before the letters instead of after them.
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
  // When one word begins the other, the shorter comes first; equal words give false both ways.
  return a.size() < b.size();
}

// Walks the tree from entry 1 in order. Fails on a link out of range, an entry
// reached twice, an entry never reached, or a word out of order.
void ExpectSearchTreeFromEntryOne(const std::string& nameFile) {
  const int total = static_cast<int>(ReadHeaderCount(nameFile));
  if (total == 0) return;
  // Indexed by entry number, so slot 0 stays unused.
  std::vector<bool> seen(total + 1);
  std::vector<int> stack;
  int node = 1, visited = 0;
  std::string_view previous;
  // The stack replaces recursion, so a deep tree cannot exhaust the call stack. The inner loop
  // goes left as far as it can and pushes each entry; the last one is then popped, compared with
  // the previous word, and its right subtree is walked the same way.
  while (node != 0 || !stack.empty()) {
    while (node != 0) {
      ASSERT_LE(node, total);
      // This also ends the walk on a cycle, which would otherwise loop forever.
      ASSERT_FALSE(seen[node]) << "entry " << node << " reached twice";
      seen[node] = true;
      stack.push_back(node);
      node = ReadLeftLink(Entry(nameFile, kNameRecordLength, node));
    }
    node = stack.back();
    stack.pop_back();
    const std::string_view word = ReadNameWord(Entry(nameFile, kNameRecordLength, node));
    // Words that fold to the same text, such as SMITH and smith, may follow each other in either
    // order; a smaller word after a larger one fails.
    ASSERT_FALSE(visited > 0 && FoldedLess(word, previous))
        << '"' << word << "\" after \"" << previous << '"';
    previous = word;
    ++visited;
    node = ReadRightLink(Entry(nameFile, kNameRecordLength, node));
  }
  // No entry was counted twice, so an equal count means that each entry was reached.
  EXPECT_EQ(visited, total);
}

// The header takes the room of one record, hence the + 1: 5 names need 6 * 21 = 126 bytes.
void ExpectCountsMatchLengths(const SampleDatabase& db, const SampleOptions& options) {
  EXPECT_EQ(ReadHeaderCount(db.names), options.names);
  EXPECT_EQ(ReadHeaderCount(db.individuals), options.individuals);
  EXPECT_EQ(ReadHeaderCount(db.marriages), options.marriages);
  EXPECT_EQ(db.names.size(), std::size_t(options.names + 1) * kNameRecordLength);
  EXPECT_EQ(db.individuals.size(), std::size_t(options.individuals + 1) * kIndividualRecordLength);
  EXPECT_EQ(db.marriages.size(), std::size_t(options.marriages + 1) * kMarriageRecordLength);
}

TEST(SampleDatabase, MediumDatabaseReadsBackWithEveryKindOfMessyWord) {
  const SampleOptions options{.names = 3000, .individuals = 2500, .marriages = 900, .seed = 11};
  const SampleDatabase db = BuildSampleDatabase(options);
  ExpectCountsMatchLengths(db, options);
  ExpectSearchTreeFromEntryOne(db.names);
  EXPECT_EQ(ReadNameWord(Entry(db.names, kNameRecordLength, 1)), "NAME");

  std::set<std::string> words;
  int capitals = 0, title = 0, small = 0, mac = 0, apostrophe = 0, hyphen = 0, blank = 0,
      accented = 0, full = 0, leftovers = 0;
  for (int k = 1; k <= options.names; ++k) {
    const std::string_view record = Entry(db.names, kNameRecordLength, k);
    const std::string_view word = ReadNameWord(record);
    // The column counts from 1. The raw field is kept beside the word because it also shows the
    // bytes after the word's end.
    const std::string_view field = record.substr(kNameWordColumn - 1, kNameWordWidth);
    // Words must differ within their first 16 bytes, letter case included, so SMITH and Smith may
    // both occur.
    EXPECT_TRUE(words.insert(std::string(word.substr(0, 16))).second) << "twice: " << word;
    if (k > 1) {
      // Neither word being less than the other would mean that they fold to the same text, so this
      // keeps NAME in entry 1 unique in each letter case.
      EXPECT_TRUE(FoldedLess(word, "name") || FoldedLess("name", word)) << word;
    }
    // Accented bytes count as neither capital nor small, so M\x81ller is a title-case word because
    // of its M and its plain small letters.
    const bool hasUpper = word.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != word.npos;
    const bool hasLower = word.find_first_of("abcdefghijklmnopqrstuvwxyz") != word.npos;
    capitals += hasUpper && !hasLower;
    small += hasLower && !hasUpper;
    title += hasUpper && hasLower;
    mac += word.starts_with("Mc") || word.starts_with("MC") || word.starts_with("Mac") ||
           word.starts_with("MAC");
    apostrophe += word.starts_with("O'");
    hyphen += word.find('-') != word.npos;
    blank += word.find(' ') != word.npos;
    accented += std::any_of(word.begin(), word.end(), [](char c) { return c & 0x80; });
    full += word.size() == 17;
    // Counts words shorter than 17 bytes that have a byte other than zero somewhere after their
    // end in the field.
    leftovers +=
        word.size() < 17 && field.find_first_not_of('\0', word.size()) != std::string_view::npos;
  }
  // One word may add to several kinds; O'BRIEN counts under both capitals and apostrophe.
  for (int found :
       {capitals, title, small, mac, apostrophe, hyphen, blank, accented, full, leftovers})
    EXPECT_GE(found, 3);
  // These exact spellings must be present, which the tallies above could not show.
  for (const char* word : {"SMITH", "Smith", "smith", "MCDONALD", "MacArthur", "O'BRIEN",
                           "ISLE OF MAN", "M\x81ller", "Jos\x82", "Bj\x94rk"})
    EXPECT_TRUE(words.count(word)) << word;
}

// What the reference fields of one file hold, over its entries.
struct ReferenceSurvey {
  int zero = 0, valid = 0, beyond = 0;
  int capitalD = 0, capitalDBeyond = 0, smallD = 0;
  int marker4 = 0, marker3 = 0, nearMarker = 0;
};

ReferenceSurvey Survey(const std::string& file, const ReferenceRecordLayout& layout, int total) {
  ReferenceSurvey survey;
  const int count = static_cast<int>(ReadHeaderCount(file));
  for (int i = 1; i <= count; ++i) {
    const std::string_view record = Entry(file, layout.length, i);
    // A marked record is tallied as a whole and its references stay out of zero, valid and beyond,
    // so the ratios tested later describe unmarked records.
    if (HasDMark(record, layout)) {
      ++survey.capitalD;
      for (int column : layout.nameColumns)
        if (ReadNameNumber(record, column) > total) {
          ++survey.capitalDBeyond;
          // One number beyond the table is enough; the break keeps the tally in records, not in
          // fields.
          break;
        }
      continue;
    }
    survey.smallD += record[layout.markColumn - 1] == 'd';
    for (int column : layout.nameColumns) {
      // With a total of 800, number 0 counts as zero, 800 as valid and 801 as beyond.
      const int n = ReadNameNumber(record, column);
      (n == 0 ? survey.zero : n <= total ? survey.valid : survey.beyond)++;
    }
    for (ValueField field : layout.valueFields) {
      const std::string_view value = ValueBytes(record, field);
      // True for a field with a single byte 2 and zeros elsewhere, such as 0,2,0.
      const bool oneTwoAmongZeros =
          std::count(value.begin(), value.end(), '\0') == field.width - 1 &&
          value.find('\2') != value.npos;
      // ClearEmptyMarker itself decides what a marker is: a changed value was one. Testing this
      // first leaves for nearMarker the fields of similar bytes that the function does not touch.
      if (ClearEmptyMarker(value) != value)
        ++(field.width == 4 ? survey.marker4 : survey.marker3);
      else if (oneTwoAmongZeros)
        ++survey.nearMarker;
    }
  }
  return survey;
}

TEST(SampleDatabase, IndividualsAndMarriagesReferToTheWordsWithEveryOddity) {
  const SampleOptions options{.names = 800, .individuals = 3000, .marriages = 1500, .seed = 5,
                              .strayReferences = true};
  const SampleDatabase db = BuildSampleDatabase(options);
  // Both databases share the seed, so differences between them come from strayReferences alone.
  SampleOptions clean = options;
  clean.strayReferences = false;
  const SampleDatabase cleanDb = BuildSampleDatabase(clean);
  // The tuples hold pointers because an initializer list copies its elements, and the files would
  // be copied with them.
  for (const auto& [file, cleanFile, layout] :
       {std::tuple{&db.individuals, &cleanDb.individuals, &kIndividualLayout},
        std::tuple{&db.marriages, &cleanDb.marriages, &kMarriageLayout}}) {
    const ReferenceSurvey s = Survey(*file, *layout, options.names);
    EXPECT_GT(s.valid, s.zero / 4);
    EXPECT_GT(s.zero, 0);
    EXPECT_GT(s.beyond, 0);
    // Strays must stay under a fiftieth of the valid references: with 5000 valid ones, at most 99.
    EXPECT_LT(s.beyond, s.valid / 50);
    // Without strays those fields hold no name, and every other byte is the same.
    const ReferenceSurvey c = Survey(*cleanFile, *layout, options.names);
    EXPECT_EQ(c.beyond, 0);
    // Each stray turns into a zero when the option is off. If 40 were beyond, zero rises by 40 and
    // valid does not move.
    EXPECT_EQ(c.zero, s.zero + s.beyond);
    EXPECT_EQ(c.valid, s.valid);
    // Numbers beyond the table in D records do not depend on the option.
    EXPECT_EQ(c.capitalDBeyond, s.capitalDBeyond);
    EXPECT_EQ(cleanFile->size(), file->size());
    EXPECT_GE(s.capitalD, 5);
    EXPECT_GE(s.capitalDBeyond, 5);
    EXPECT_GE(s.smallD, 3);
    EXPECT_GE(s.marker4, 50);
    EXPECT_GE(s.marker3, 50);
    EXPECT_GE(s.nearMarker, 5);  // 2,0,0,0 or 0,0,2,0 or 0,2,0: left alone
  }
}

TEST(SampleDatabase, SizesFromEmptyToTheLargest) {
  // The ends of the range matter most: with 0 names the tree check returns at once, and 65535 is
  // the largest name count that the argument parser accepts.
  const SampleOptions cases[] = {
      {.names = 0, .individuals = 0, .marriages = 0},
      {.names = 1, .individuals = 3, .marriages = 1},
      {.names = 5, .individuals = 10, .marriages = 4, .seed = 2},
      {.names = 65535, .individuals = 200000, .marriages = 70000, .seed = 3},
  };
  for (const SampleOptions& options : cases) {
    SCOPED_TRACE(options.names);
    const SampleDatabase db = BuildSampleDatabase(options);
    ExpectCountsMatchLengths(db, options);
    ExpectSearchTreeFromEntryOne(db.names);
  }
  const SampleDatabase one = BuildSampleDatabase({.names = 1});
  // The explicit length 6 is needed because the text starts with zero bytes, at which a plain C
  // string would end. Together with the 15 zeros this makes one record of 21 bytes.
  EXPECT_EQ(Entry(one.names, kNameRecordLength, 1),
            std::string("\0\0NAME", 6) + std::string(15, '\0'));
}

TEST(SampleDatabase, SameOptionsSameBytes) {
  const SampleOptions options{.names = 400, .individuals = 300, .marriages = 100, .seed = 77, .dictionaryLines = 50};
  const SampleDatabase a = BuildSampleDatabase(options);
  const SampleDatabase b = BuildSampleDatabase(options);
  // Comparing inside EXPECT_TRUE keeps a failure from printing whole databases.
  EXPECT_TRUE(a.names == b.names && a.individuals == b.individuals && a.marriages == b.marriages &&
              a.dictionary == b.dictionary);
  SampleOptions otherSeed = options;
  otherSeed.seed = 78;
  EXPECT_NE(BuildSampleDatabase(otherSeed).names, a.names);
}

// Gives each test a path built from the process id and the test's name, so that parallel runs do
// not meet. SetUp clears what an earlier run left but does not create the directory; a test that
// needs it there creates it.
class SampleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vorkel-sample-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A file that cannot be opened reads as an empty string, so comparing it with a database that
  // has bytes fails.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  fs::path dir_;
};

TEST_F(SampleFiles, WritesTheThreeFilesInTheChosenCaseIntoANewDirectory) {
  PosixFileSystem files;
  const SampleOptions options{
      .names = 50, .individuals = 20, .marriages = 8, .lowerCaseFileNames = true};
  std::string error;
  // Neither dir_ nor db exists yet, so the writer has to create both levels.
  ASSERT_TRUE(WriteSampleDatabase(files, (dir_ / "db").string(), options, error)) << error;
  const SampleDatabase db = BuildSampleDatabase(options);
  EXPECT_EQ(Read(dir_ / "db" / "name2.dat"), db.names);
  EXPECT_EQ(Read(dir_ / "db" / "indiv2.dat"), db.individuals);
  EXPECT_EQ(Read(dir_ / "db" / "marr2.dat"), db.marriages);
  EXPECT_FALSE(fs::exists(dir_ / "db" / "NAME2.DAT"));
  EXPECT_FALSE(fs::exists(dir_ / "db" / "vorkel.dct"));  // no dictionary asked for
}

// The dictionary lines respell words of the name file in another letter case; a few
// name no word of it.
TEST_F(SampleFiles, DictionaryRespellsWordsOfTheNameFile) {
  PosixFileSystem files;
  const SampleOptions options{.names = 300, .individuals = 5, .marriages = 5, .dictionaryLines = 200};
  std::string error;
  ASSERT_TRUE(WriteSampleDatabase(files, (dir_ / "db").string(), options, error)) << error;
  const SampleDatabase db = BuildSampleDatabase(options);
  EXPECT_EQ(Read(dir_ / "db" / "VORKEL.DCT"), db.dictionary);
  const auto folded = [](std::string_view word) {
    // Both sides are cut to 16 bytes before they are compared, so a longer dictionary line can
    // still match its word.
    std::string out(word.substr(0, 16));
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  };
  std::set<std::string> words;
  for (int k = 1; k <= 300; ++k) words.insert(folded(ReadNameWord(std::string_view(db.names).substr(k * 21, 21))));
  int lines = 0, matching = 0;
  // Each round takes one line and moves past its CR LF; lines counts the rounds, so the last line
  // needs its line break too.
  for (std::size_t at = 0; at < db.dictionary.size(); ++lines) {
    const std::size_t end = db.dictionary.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "line " << lines + 1 << " does not end in CR LF";
    const std::string line = db.dictionary.substr(at, end - at);
    EXPECT_FALSE(line.empty() || line.back() == ' ') << lines;
    matching += words.count(folded(line)) > 0;
    at = end + 2;
  }
  EXPECT_EQ(lines, 200);
  EXPECT_GT(matching, 150);
  // Fewer than 200 matches means that at least one line names no word of the file.
  EXPECT_LT(matching, 200);
}

TEST_F(SampleFiles, UnwritableTargetIsReported) {
  fs::create_directories(dir_);
  // The temporary stream closes at the end of this statement, so a regular file stands where the
  // writer needs a directory, and plain/db cannot be created.
  std::ofstream(dir_ / "plain") << "x";
  PosixFileSystem files;
  std::string error;
  EXPECT_FALSE(WriteSampleDatabase(files, (dir_ / "plain" / "db").string(), {}, error));
  EXPECT_FALSE(error.empty());
}

// The demo database is committed as files; the command in its README must make them
// again byte for byte.
TEST_F(SampleFiles, DemoDatabaseIsReproducedByTheCommandInItsReadme) {
  // Three steps up from this source file: past its name, past tools and past tests, to the
  // directory that holds demo.
  const fs::path demo = fs::path(__FILE__).parent_path().parent_path().parent_path() / "demo";
  std::istringstream readme(Read(demo / "README.md"));
  std::string line;
  std::vector<std::string> words;
  while (std::getline(readme, line)) {
    std::istringstream tokens(line);
    std::string first;
    tokens >> first;
    // Matching the end of the first token also accepts a command with a path before it, such as
    // build/make_sample_db. The first such line is used, and its other tokens, split at blanks,
    // become the arguments.
    if (!first.ends_with("make_sample_db")) continue;
    for (std::string word; tokens >> word;) words.push_back(word);
    break;
  }
  ASSERT_FALSE(words.empty()) << "no make_sample_db command in " << demo / "README.md";
  // The views point into words, which must stay unchanged while they are in use.
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  SampleCommand command;
  std::string error;
  ASSERT_TRUE(ParseSampleArguments(arguments, command, error)) << error;
  EXPECT_EQ(command.outputDirectory, "demo");

  const SampleDatabase db = BuildSampleDatabase(command.options);
  const SampleFileNames names = SampleFileNamesFor(command.options.lowerCaseFileNames);
  EXPECT_TRUE(Read(demo / names.names) == db.names) << names.names << " differs";
  EXPECT_TRUE(Read(demo / names.individuals) == db.individuals) << names.individuals << " differs";
  EXPECT_TRUE(Read(demo / names.marriages) == db.marriages) << names.marriages << " differs";
}

// Letters and digits in small letters, of what the name table keeps of a word.
std::string Letters(std::string_view word) {
  std::string letters;
  // Blanks and ASCII punctuation drop out and bytes from 0x80 up stay as they are: O'BRIEN becomes
  // obrien, Smith-Jones becomes smithjones.
  for (const char c : word.substr(0, 16)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') letters += static_cast<char>(byte + 32);
    else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte >= 0x80) letters += c;
  }
  return letters;
}

// Edits apart (insert, drop, change, swap of neighbours), counted up to 3.
int EditsApart(const std::string& a, const std::string& b) {
  // A length difference above 2 needs at least three edits, so the table can be skipped.
  if (a.size() > b.size() + 2 || b.size() > a.size() + 2) return 3;
  // Index 0 stands for the empty beginning of a word, so 16 characters need 17 rows and columns.
  // Longer arguments would write outside the table.
  int d[17][17];  // keys have at most 16 characters
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // d[i][j] is the distance between the first i characters of a and the first j of b: the
      // cheapest of a drop, an insertion and a change, where equal characters cost nothing.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      // Swapped neighbours cost one edit: for "ab" and "ba", d[2][2] becomes d[0][0] + 1 = 1,
      // where the step above gives 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return std::min(d[a.size()][b.size()], 3);
}

// Spaced, only words of the lists (and the showcase's pair Smith-Jones) are within two
// edits of another word, letter case and punctuation aside; without, the made-up words
// have many such neighbours.
TEST(SampleDatabase, SpacedWordsKeepTheMadeUpWordsThreeEditsApart) {
  std::set<std::string> listed{"smithjones"};
  for (const auto list : {sample_words::Surnames(), sample_words::GivenNames(), sample_words::Places(),
                          sample_words::AccentedWords(), sample_words::LongWords()})
    for (const std::string_view word : list) listed.insert(Letters(word.substr(0, 17)));
  for (const bool spaced : {true, false}) {
    SampleOptions options{.names = 1500, .individuals = 10, .marriages = 0, .seed = 5};
    options.spacedWords = spaced;
    const SampleDatabase db = BuildSampleDatabase(options);
    std::vector<std::string> made;  // the keys of the words not from the lists
    // Words that differ just in letter case or punctuation share one key here, so they do not
    // count as neighbours of each other.
    std::set<std::string> keys;
    for (int k = 2; k <= options.names; ++k) keys.insert(Letters(ReadNameWord(Entry(db.names, kNameRecordLength, k))));
    for (const std::string& key : keys)
      if (!listed.count(key)) made.push_back(key);
    int near = 0;
    // Each made-up word is compared with listed words as well as made-up ones. A close pair of two
    // made-up words counts twice, once from each side; pairs of listed words are left out.
    for (const std::string& word : made)
      for (const std::string& other : keys)
        if (other != word && EditsApart(word, other) <= 2) ++near;
    if (spaced)
      EXPECT_EQ(near, 0);
    else
      EXPECT_GT(near, 100);
    // Without enough made-up words, finding no close pair would prove nothing.
    EXPECT_GT(made.size(), 300u);
  }
}

TEST(SampleArguments, OptionsAndMistakes) {
  // The seed is 2^64 - 1, the largest unsigned 64-bit value, which a signed parse would refuse.
  // The switches without a value stand between options that take one, so a parser that swallowed
  // the next argument would fail here.
  const std::vector<std::string_view> good{
      "--names",      "65535",    "--individuals", "200000",
      "--marriages",  "0",        "--seed",        "18446744073709551615",
      "--lower-case", "--output", "out/db",        "--dictionary", "20000", "--stray-references",
      "--spaced-words"};
  SampleCommand command;
  std::string error;
  ASSERT_TRUE(ParseSampleArguments(good, command, error)) << error;
  EXPECT_EQ(command.options.names, 65535);
  EXPECT_EQ(command.options.individuals, 200000);
  EXPECT_EQ(command.options.marriages, 0);
  EXPECT_EQ(command.options.seed, 18446744073709551615ull);
  EXPECT_TRUE(command.options.lowerCaseFileNames);
  EXPECT_TRUE(command.options.strayReferences);
  EXPECT_TRUE(command.options.spacedWords);
  EXPECT_EQ(command.outputDirectory, "out/db");
  EXPECT_EQ(command.options.dictionaryLines, 20000);

  // Covers a number above the range, one below it, trailing letters, a missing value, an empty
  // value, an unknown option and a word that belongs to no option.
  const std::vector<std::vector<std::string_view>> bad{
      {"--names", "65536"}, {"--names", "-1"},   {"--names", "12x"}, {"--names"},
      {"--seed", ""},       {"--colour", "red"}, {"extra"},
  };
  for (const auto& arguments : bad) {
    SampleCommand ignored;
    // Cleared for each case, so that a message from an earlier one cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(ParseSampleArguments(arguments, ignored, error)) << arguments[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace vorkel
