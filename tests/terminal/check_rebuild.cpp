// Checks a database rebuilt by a terminal session against the database it came from:
//   check_rebuild OLD_DIR NEW_DIR [OLD:TARGET ...] [OLD:0 ...]
// OLD:TARGET says old name number OLD was merged into old number TARGET; OLD:0 that it
// was deleted. The new files must be a valid database (a name tree rooted at NAME,
// every reference 0 or a word), the .OLD files the originals, and every reference of a
// non-D record must name the same word as before (spelled as loading spells it with the
// rules off), its replacement, or nothing for a deleted or unused word.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/name_entry.h"
#include "database/records.h"
#include "database/reference_record.h"
#include "names/capitalisation.h"
#include "rebuild/verify.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(2);
  }
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

int failures = 0;
void Fail(const std::string& what) {
  if (++failures <= 20) std::fprintf(stderr, "FAIL: %s\n", what.c_str());
}

std::string Spelled(std::string_view raw) {
  std::string word = vorkel::ApplyCapitalisation(raw, {});
  word.resize(std::min<std::size_t>(word.size(), 16));
  while (!word.empty() && word.back() == ' ') word.pop_back();
  return word;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vorkel;
  if (argc < 3) {
    std::fprintf(stderr, "usage: check_rebuild OLD_DIR NEW_DIR [OLD:TARGET ...]\n");
    return 2;
  }
  const std::string oldDir = std::string(argv[1]) + "/", newDir = std::string(argv[2]) + "/";
  std::map<int, int> replaced;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto colon = arg.find(':');
    replaced[std::stoi(arg.substr(0, colon))] = std::stoi(arg.substr(colon + 1));
  }

  const std::string oldNames = Read(oldDir + "NAME2.DAT"), newNames = Read(newDir + "NAME2.DAT");
  for (const char* fileSet : {"NAME2", "INDIV2", "MARR2"})
    if (Read(newDir + fileSet + ".OLD") != Read(oldDir + fileSet + ".DAT")) Fail(std::string(fileSet) + ".OLD differs from the original");
  std::string error;
  if (!VerifyNameFileContent(newNames, error)) Fail("NAME2.DAT: " + error);
  const std::int64_t oldCount = ReadHeaderCount(oldNames), newCount = ReadHeaderCount(newNames);
  const auto word = [](const std::string& file, std::int64_t k) {
    return std::string(ReadNameWord(std::string_view(file).substr(static_cast<std::size_t>(k) * 21, 21)));
  };

  // Where each old number's references must end: follow merges; deletions end at 0.
  const auto target = [&](int v) {
    for (int guard = 0; guard < 70000 && replaced.count(v); ++guard) v = replaced[v];
    return v;
  };
  int merged = 0, dropped = 0;
  const auto check = [&](const char* name, const ReferenceRecordLayout& layout) {
    const std::string before = Read(oldDir + name + ".DAT"), after = Read(newDir + name + ".DAT");
    if (!VerifyReferenceFileContent(after, layout, newCount, error)) Fail(std::string(name) + ": " + error);
    const std::size_t length = static_cast<std::size_t>(layout.length);
    for (std::size_t i = 1; (i + 1) * length <= after.size() && (i + 1) * length <= before.size(); ++i) {
      const std::string_view a = std::string_view(before).substr(i * length, length);
      const std::string_view b = std::string_view(after).substr(i * length, length);
      if (HasDMark(a, layout)) {
        if (a != b) Fail(std::string(name) + " D record changed");
        continue;
      }
      for (const int column : layout.nameColumns) {
        const int v = ReadNameNumber(a, column), n = ReadNameNumber(b, column);
        const int t = v >= 1 && v <= oldCount ? target(v) : 0;
        if (t != v) (t == 0 ? dropped : merged)++;
        if (t == 0) {
          if (n != 0) Fail(std::string(name) + " record " + std::to_string(i) + ": reference to a deleted word kept");
        } else if (n < 1 || n > newCount || Spelled(word(newNames, n)) != Spelled(word(oldNames, t))) {
          Fail(std::string(name) + " record " + std::to_string(i) + " column " + std::to_string(column) +
               ": old " + std::to_string(v) + " now " + std::to_string(n));
        }
      }
    }
  };
  check("INDIV2", kIndividualLayout);
  check("MARR2", kMarriageLayout);
  std::printf("checked: %lld -> %lld words, %d references merged, %d dropped\n", static_cast<long long>(oldCount),
              static_cast<long long>(newCount), merged, dropped);
  return failures == 0 ? 0 : 1;
}
