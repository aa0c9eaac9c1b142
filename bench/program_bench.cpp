// A whole run on the headless back end at the largest size a database allows: 65,535
// names, 200,000 individuals and 80,000 marriages. Reports the loading phases (load,
// count, alphabetise, dictionary) and the rebuild (renumbering to the swapped files)
// separately.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "database/file_names.h"
#include "driver/driver.h"
#include "platform/file_system.h"
#include "platform/headless_console.h"
#include "platform/us_keyboard.h"
#include "tools/sample/sample_database.h"

namespace vorkel {
namespace {

// A clock reading taken inside the run splits the time: start to namesReady is loading, namesReady
// to the return is the rebuild. The sample database is built once from a set seed, so the
// iterations load the same bytes.
void BM_WholeRun(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / "vorkel-bench";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "bin");
  SampleOptions options;
  options.names = 65535;
  options.individuals = 200000;
  options.marriages = 80000;
  options.seed = 7;
  const SampleDatabase db = BuildSampleDatabase(options);
  double loadSeconds = 0, rebuildSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A run replaces the database files, so paf is emptied and written again for the next
    // iteration; bin stays, since it is created just once above the loop.
    std::filesystem::remove_all(root / "paf");
    PosixFileSystem fs((root / "bin" / "vorkel").string());
    std::string error;
    const std::string dir = (root / "paf").string() + "/";
    fs.CreateDirectories(dir, error);
    fs.WriteFileDurably(dir + kNameDatFile, db.names, error);
    fs.WriteFileDurably(dir + kIndividualDatFile, db.individuals, error);
    fs.WriteFileDurably(dir + kMarriageDatFile, db.marriages, error);
    HeadlessConsole console;
    // The keys are queued before the run starts, ending with the 0 that proceeds from the rules
    // menu.
    console.Extended(scan::kF1);
    console.Char('1');
    console.Type(dir);
    console.Enter();
    console.Char('0');
    RunOptions run;
    std::chrono::steady_clock::time_point start, namesReady;
    run.onNamesReady = [&](RunState&) { namesReady = std::chrono::steady_clock::now(); };
    state.ResumeTiming();
    start = std::chrono::steady_clock::now();
    const int status = RunVorkel(console, fs, run);
    const auto end = std::chrono::steady_clock::now();
    // SkipWithError does not leave the loop body, so the two sums below are still added; the
    // benchmark is then reported as failed.
    if (status != 0) state.SkipWithError("the run did not complete");
    loadSeconds += std::chrono::duration<double>(namesReady - start).count();
    rebuildSeconds += std::chrono::duration<double>(end - namesReady).count();
  }
  // kAvgIterations divides the sum by the iteration count: five loads totalling 10 s show as 2 s.
  state.counters["load_s"] = benchmark::Counter(loadSeconds, benchmark::Counter::kAvgIterations);
  state.counters["rebuild_s"] = benchmark::Counter(rebuildSeconds, benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vorkel
