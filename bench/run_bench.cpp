// vorkel_run_bench: the measurements behind scripts/bench, one per process so that
// each reports its own peak resident memory.
//
//   vorkel_run_bench run WORK            a whole run on the headless back end: the title
//                                        screen, the directory typed, the rules menu's
//                                        Proceed, Esc in the name list editor, the rebuild
//   vorkel_run_bench changes WORK N      the same, but N deletions and merges are recorded
//                                        (as the editor records them) in place of the
//                                        editing screens; N may be 0
//   vorkel_run_bench keys WORK           keys in the name list editor, then Quit
//   vorkel_run_bench floor WORK          the copy floor: the three database files read
//                                        and written anew, each flushed to disk
//   vorkel_run_bench suggest WORK        vorkel --suggest, and what it found of the
//                                        misspellings the generator planted (MISSPELT.TXT):
//                                        planted, used (the others nobody uses: the
//                                        command leaves unused words alone), found among
//                                        the merges by edits and sound, and those merges
//
// WORK holds the database in WORK/paf/ (a fresh copy: a run replaces its files); the
// program's recent-directories file goes to WORK/bin/. Prints one line of name=value
// pairs: seconds for the phases, cpu_s the CPU time (user and system, every thread) the
// process spent in those same phases, peak_kb the peak resident memory of this process.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/text_rules.h"
#include "database/change_list.h"
#include "database/file_names.h"
#include "database/records.h"
#include "commands/command_table.h"
#include "commands/commands.h"
#include "driver/driver.h"
#include "names/name_table.h"
#include "platform/file_system.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/memory_pool.h"
#include "platform/us_keyboard.h"

namespace vorkel {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// CPU time of the process so far, user and system, all threads.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The headless back end with the time every input report (key or mouse) is taken and
// the time the program next waits for input after it, with nothing left to do: the
// answer to that input is then on the screen.
class TimedConsole : public HeadlessConsole {
 public:
  struct Input {
    Clock::time_point taken, answered;
    double cpuTaken = 0;  // CpuSeconds() when the input was taken
  };
  std::vector<Input> inputs;
  // Called whenever the program waits for input.
  std::function<void()> onIdle;

  const InputReport* Peek() override {
    const InputReport* report = HeadlessConsole::Peek();
    pending_ = report != nullptr;
    return report;
  }
  void Pop() override {
    const bool took = pending_;
    HeadlessConsole::Pop();
    pending_ = false;
    if (took) Took();
  }
  bool TakeMouse(MouseReport& report) override {
    const bool took = HeadlessConsole::TakeMouse(report);
    pending_ = false;
    if (took) Took();
    return took;
  }
  void Idle() override {
    Answered();
    if (onIdle) onIdle();
    HeadlessConsole::Idle();
  }

 private:
  void Took() {
    Answered();  // input taken straight after input: the earlier one was answered
    inputs.push_back({Clock::now(), {}, CpuSeconds()});
    waiting_ = true;
  }
  void Answered() {
    if (!waiting_) return;
    waiting_ = false;
    inputs.back().answered = Clock::now();
  }
  bool pending_ = false;
  bool waiting_ = false;
};

struct Work {
  std::string root, database;
  explicit Work(const std::string& dir)
      : root(dir.back() == '/' ? dir : dir + "/"), database(root + "paf/") {}
};

// Keys up to the rules menu's Proceed; answers the index of that key.
std::size_t ScriptToLoading(HeadlessConsole& console, const std::string& directory) {
  console.Extended(scan::kF1);
  console.Char('1');
  console.Type(directory);
  console.Enter();
  console.Char('0');
  return 3 + directory.size();
}

bool Finished(const HeadlessConsole& console) {
  return console.Screen().RowText(7).starts_with("VORKEL has finished.");
}

int Fail(const char* what) {
  std::fprintf(stderr, "vorkel_run_bench: %s\n", what);
  return 1;
}

int WholeRun(const Work& work) {
  PosixFileSystem fs(work.root + "bin/vorkel");
  TimedConsole console;
  const std::size_t proceed = ScriptToLoading(console, work.database);
  console.Esc();
  // Loading ends when the program first waits with the name list on the screen.
  Clock::time_point listShown{};
  double cpuListShown = 0;
  console.onIdle = [&] {
    if (listShown == Clock::time_point{} && console.Screen().RowText(25).find("Delete Name") != std::string::npos) {
      listShown = Clock::now();
      cpuListShown = CpuSeconds();
    }
  };
  // With VORKEL_BENCH_PHASES set: when each status window first reaches the screen.
  std::vector<std::pair<std::string, Clock::time_point>> phases;
  if (std::getenv("VORKEL_BENCH_PHASES") != nullptr) {
    console.onPresent = [&](const ScreenMemory& screen) {
      std::string status = screen.RowText(22);
      const auto left = status.find('\xB3'), right = status.rfind('\xB3');
      status = left == right ? std::string() : status.substr(left + 2, right - left - 3);
      if (!status.empty() && (phases.empty() || phases.back().first != status)) phases.emplace_back(status, Clock::now());
    };
  }
  const int status = RunVorkel(console, fs, RunOptions{});
  const Clock::time_point end = Clock::now();
  const double cpuEnd = CpuSeconds();
  for (std::size_t k = 0; k < phases.size(); ++k)
    std::fprintf(stderr, "%8.2f ms  %s\n",
                 1000 * Seconds(phases[k].second, k + 1 < phases.size() ? phases[k + 1].second : end),
                 phases[k].first.c_str());
  if (status != 0 || !Finished(console) || console.inputs.size() != proceed + 2) return Fail("the run did not complete");
  if (listShown == Clock::time_point{}) return Fail("the name list was never on the screen");
  const double load = Seconds(console.inputs[proceed].taken, listShown);
  const double rebuild = Seconds(console.inputs[proceed + 1].taken, end);
  const double cpu = cpuListShown - console.inputs[proceed].cpuTaken + cpuEnd - console.inputs[proceed + 1].cpuTaken;
  std::printf("load_s=%.6f rebuild_s=%.6f whole_s=%.6f cpu_s=%.6f peak_kb=%ld\n", load, rebuild, load + rebuild, cpu,
              PeakKilobytes());
  return 0;
}

// Records `count` changes as the editor does: every thirteenth word or so from position
// 2, alternately deleted and merged into the word after it, never the root word.
void RecordChanges(RunState& run, int count) {
  NameTable& table = run.database.table;
  const std::int32_t total = table.Total();
  const std::int32_t step = std::max<std::int32_t>(2, total / std::max(count, 1) - 1);
  std::string list;
  int made = 0;
  for (std::int32_t p = 2; made < count && p + 1 <= total; p += step) {
    NameRecord record = table.Get(p);
    const std::string spelling = UpperAscii(SpellingOf(record));
    if (spelling.starts_with("NAME ")) continue;
    const ChangeRecord change{static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(made % 2 ? p + 1 : 0)};
    const auto bytes = EncodeChangeRecord(change);
    list.append(bytes.data(), bytes.size());
    record.useCount = -record.useCount;
    record.editMark = -1;
    table.Put(p, record);
    ++made;
  }
  std::string error;
  run.fs.WriteFileDurably(run.database.directory + kChangeListFile, list, error);
  run.changes.count = made;
}

int ChangedRun(const Work& work, int count) {
  PosixFileSystem fs(work.root + "bin/vorkel");
  TimedConsole console;
  const std::size_t proceed = ScriptToLoading(console, work.database);
  Clock::time_point ready, edited;
  double cpuReady = 0, cpuEdited = 0;
  RunOptions options;
  options.onNamesReady = [&](RunState& run) {
    ready = Clock::now();
    cpuReady = CpuSeconds();
    if (count > 0) RecordChanges(run, count);
    edited = Clock::now();
    cpuEdited = CpuSeconds();
  };
  const int status = RunVorkel(console, fs, options);
  const Clock::time_point end = Clock::now();
  const double cpu = cpuReady - console.inputs[proceed].cpuTaken + CpuSeconds() - cpuEdited;
  if (status != 0 || !Finished(console)) return Fail("the run did not complete");
  const double load = Seconds(console.inputs[proceed].taken, ready);
  const double rebuild = Seconds(edited, end);
  std::printf("load_s=%.6f rebuild_s=%.6f whole_s=%.6f cpu_s=%.6f peak_kb=%ld\n", load, rebuild, load + rebuild, cpu,
              PeakKilobytes());
  return 0;
}

int EditorKeys(const Work& work) {
  PosixFileSystem fs(work.root + "bin/vorkel");
  TimedConsole console;
  const std::size_t proceed = ScriptToLoading(console, work.database);
  console.Pause(100);
  const std::size_t first = proceed + 1;
  for (int i = 0; i < 60; ++i) console.Extended(scan::kDown);
  for (int i = 0; i < 40; ++i) console.Extended(scan::kPgDn);
  console.Extended(scan::kEnd);
  for (int i = 0; i < 40; ++i) console.Extended(scan::kPgUp);
  for (int i = 0; i < 30; ++i) console.Extended(scan::kUp);
  for (int i = 0; i < 20; ++i) console.Extended(scan::kRight);
  for (int i = 0; i < 20; ++i) console.Extended(scan::kLeft);
  console.Extended(scan::kHome);
  for (int i = 0; i < 20; ++i) console.Click(2 + i % 18, 5 + 20 * (i % 4));
  const std::size_t last = first + 60 + 40 + 1 + 40 + 30 + 20 + 20 + 1 + 40;
  // Find: letters that match no word (each a pass over every word), Backspace, a prefix,
  // then the next word holding it, ten times; Esc puts the list back.
  console.Extended(scan::kF3);
  console.Type("zqx");
  for (int i = 0; i < 3; ++i) console.Char(key_char::kBackspace);
  console.Type("smi");
  for (int i = 0; i < 10; ++i) console.Extended(scan::kF3);
  console.Esc();
  const std::size_t findFirst = last + 1, findLast = last + 1 + 3 + 3 + 3 + 10;
  console.Extended(scan::kAltF5, 8);
  const int status = RunVorkel(console, fs, RunOptions{});
  if (status != 0 || console.inputs.size() < findLast + 1) return Fail("the editing session did not complete");
  const auto sortedTimes = [&](std::size_t from, std::size_t to) {
    std::vector<double> times;
    for (std::size_t k = from; k < to; ++k) times.push_back(Seconds(console.inputs[k].taken, console.inputs[k].answered));
    std::sort(times.begin(), times.end());
    return times;
  };
  const std::vector<double> times = sortedTimes(first, last);
  const std::vector<double> find = sortedTimes(findFirst, findLast);
  std::printf("keys=%zu key_median_s=%.6f key_max_s=%.6f find_median_s=%.6f find_max_s=%.6f peak_kb=%ld\n",
              times.size(), times[times.size() / 2], times.back(), find[find.size() / 2], find.back(),
              PeakKilobytes());
  return 0;
}

// Reads a file and writes it anew beside itself in blocks, flushed to disk; then
// deletes the copy.
bool CopyFlushed(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = in >= 0 && out >= 0;
  std::vector<char> block(256 * 1024);
  while (ok) {
    const ssize_t n = ::read(in, block.data(), block.size());
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = ::write(out, block.data(), static_cast<std::size_t>(n)) == n;
  }
  ok = ok && ::fsync(out) == 0;
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  ::unlink(to.c_str());
  return ok;
}

int CopyFloor(const Work& work) {
  const Clock::time_point start = Clock::now();
  const double cpuStart = CpuSeconds();
  for (const char* name : kDatabaseFileStems)
    if (!CopyFlushed(work.database + name + kDatExtension, work.database + name + ".CPY")) return Fail("copy failed");
  std::printf("floor_s=%.6f floor_cpu_s=%.6f\n", Seconds(start, Clock::now()), CpuSeconds() - cpuStart);
  return 0;
}

// The spelling of a quoted part at `at` of a line of edits, its doubled quotes undone;
// `at` moves past it.
std::string Quoted(const std::string& line, std::size_t& at) {
  std::string text;
  at = line.find('"', at) + 1;
  for (; at < line.size(); ++at) {
    if (line[at] == '"' && (at + 1 >= line.size() || line[at + 1] != '"')) break;
    if (line[at] == '"') ++at;
    text += line[at];
  }
  ++at;
  return text;
}

int Suggest(const Work& work) {
  PosixFileSystem fs;
  std::ostringstream out, err, listed;
  CommandRequest request;
  request.command = FindCommand("--suggest");
  request.directory = work.database;
  CommandStreams streams{out, err, false, [] { return 0; }};
  const Clock::time_point start = Clock::now();
  if (RunCommand(request, fs, streams) != 0) return Fail(("vorkel --suggest failed: " + err.str()).c_str());
  const double seconds = Seconds(start, Clock::now());
  request.command = FindCommand("--list");
  CommandStreams listStreams{listed, err, false, [] { return 0; }};
  if (RunCommand(request, fs, listStreams) != 0) return Fail(("vorkel --list failed: " + err.str()).c_str());
  // Spellings compared without letter case: the load recapitalises words in capitals.
  std::map<std::string, long> uses;
  std::istringstream listLines(listed.str());
  for (std::string line; std::getline(listLines, line);) {
    const std::vector<std::string_view> parts = SplitOn(line, '\t');
    if (parts.size() == 3 && parts[1] != "count") uses[LowerAscii(parts[2])] += std::stol(std::string(parts[1]));
  }
  std::string planted, error;
  if (!fs.ReadFile(work.database + "MISSPELT.TXT", planted, error)) return Fail(("no MISSPELT.TXT: " + error).c_str());
  std::set<std::pair<std::string, std::string>> misspellings;
  long used = 0;
  std::istringstream plantedLines(planted);
  for (std::string line; std::getline(plantedLines, line);) {
    const std::vector<std::string_view> parts = SplitOn(line, '\t');
    if (parts.size() != 2) continue;
    const std::string misspelt = LowerAscii(Cp437ToUtf8(parts[0])), word = LowerAscii(Cp437ToUtf8(parts[1]));
    misspellings.insert({misspelt, word});
    if (uses[misspelt] > 0) ++used;
  }
  long merges = 0, found = 0;
  bool byEdits = false;
  std::istringstream suggested(out.str());
  for (std::string line; std::getline(suggested, line);) {
    const std::size_t merge = line.find("merge ");
    if (merge == 0 || merge == 2) {
      if (!byEdits) continue;
      std::size_t at = merge;
      const std::string from = LowerAscii(Quoted(line, at)), into = LowerAscii(Quoted(line, at));
      ++merges;
      if (misspellings.count({from, into})) ++found;
    } else if (line.starts_with("# ")) {
      byEdits = line.starts_with("# one edit") || line.starts_with("# two edits") || line.starts_with("# alike in sound");
    }
  }
  std::printf("suggest_s=%.6f planted=%zu used=%ld found=%ld edit_merges=%ld peak_kb=%ld\n", seconds,
              misspellings.size(), used, found, merges, PeakKilobytes());
  return 0;
}

}  // namespace
}  // namespace vorkel

int main(int argc, char** argv) {
  using namespace vorkel;
  UseOneMemoryPool();  // as the program does
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: vorkel_run_bench run|keys|floor WORK, or changes WORK N\n");
    return 2;
  }
  const Work work(args[1]);
  if (args[0] == "run") return WholeRun(work);
  if (args[0] == "changes" && args.size() == 3) return ChangedRun(work, std::stoi(args[2]));
  if (args[0] == "keys") return EditorKeys(work);
  if (args[0] == "floor") return CopyFloor(work);
  if (args[0] == "suggest") return Suggest(work);
  std::fprintf(stderr, "vorkel_run_bench: unknown measurement %s\n", args[0].c_str());
  return 2;
}
