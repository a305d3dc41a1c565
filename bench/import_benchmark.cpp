// How the handheld import grows with the table: imports 1,000 and 10,000 rows
// into a temporary handheld folder and prints both times, their ratio and the
// peak memory. The import opens the database once per row, so the ratio should
// stay near 10.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_command_line.h"
#include "handheld/synch.h"
#include "platform/handheld_folder.h"
#include "platform/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// A create table of `rows` rows shaped like the protocol's question table.
std::string QuestionTable(int rows) {
  std::string table =
      "<database><table name=\"Question-Tqvs\" numfields=\"7\" action=\"create\" "
      "creatorid=\"Tqvs\" >";
  for (int row = 1; row <= rows; ++row) {
    const std::string n = std::to_string(row);
    table += "<R><F1>" + n + "</F1><F2>1</F2><F3>How are you feeling right now, question " + n +
             "?</F3><F4>0</F4><F5>5</F5><F6>1</F6><F7>0</F7></R>";
  }
  return table + "</table>\r\n</database>";
}

// True when the sync log says that all rows arrived.
bool AllRowsInserted(const fs::path& handheld, int rows) {
  std::ifstream log(handheld / ardeno::platform::kSyncLogFileName);
  const std::string expected =
      "Inserted " + std::to_string(rows) + " records into Palm database: Question-Tqvs";
  for (std::string line; std::getline(log, line);) {
    if (line == expected) return true;
  }
  return false;
}

// Seconds the import of `rows` rows took, or a negative number when it failed.
double SecondsToImport(const fs::path& handheld, int rows) {
  const std::string document = QuestionTable(rows);
  fs::remove(handheld / ardeno::platform::kSyncLogFileName);
  const auto start = std::chrono::steady_clock::now();
  ardeno::CSynch().insertxmlpalmrecs(document);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return AllRowsInserted(handheld, rows) ? seconds : -1;
}

// Prints the figures; false when an import failed, with its handheld folder kept.
bool Measure(ardeno::platform::TemporaryFolder& folder) {
  const fs::path& handheld = folder.path();
  ardeno::platform::CreateSessionFile(handheld, {"Benchmark", ::getpid(), "benchmark"});
  ::setenv(ardeno::platform::kHandheldVariable, handheld.c_str(), 1);

  const double small = SecondsToImport(handheld, 1000);
  const double large = SecondsToImport(handheld, 10000);
  if (small < 0 || large < 0) {
    folder.Keep();
    std::fprintf(stderr, "the import failed; see %s/%s\n", handheld.c_str(),
                 ardeno::platform::kSyncLogFileName);
    return false;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);

  std::printf("import of 1000 rows:   %.3f s\n", small);
  std::printf("import of 10000 rows:  %.3f s\n", large);
  std::printf("ratio:                 %.2f\n", large / small);
  std::printf("peak memory:           %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return true;
}

}  // namespace

constexpr const char* kAbout =
    "Times carrying out table exchange documents of 1,000 and 10,000 rows on a\nhandheld folder; prints both times, their ratio and the peak memory.\n";

int main(int argc, char** argv) {
  if (const auto status = ardeno::bench::HandleCommandLine(argc, argv, kAbout)) return *status;
  try {
    ardeno::platform::TemporaryFolder handheld("ardeno-bench");
    return Measure(handheld) ? 0 : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "import_benchmark: %s\n", failure.what());
    return 1;
  }
}
