// The conduit program the HotSync manager starts: no arguments, one run.
#include <clocale>
#include <cstring>
#include <iostream>

#include "platform/core_dumps.h"
#include "sync/startup.h"
#include "sync/sync_history_row.h"

namespace {

// Printed to standard output for --help and to standard error for an unknown argument. Its exit
// statuses must be kept in step with the kExit constants.
constexpr const char* kUsage =
    "usage: ardenosync\n"
    "\n"
    "Run by the HotSync manager (ardeno hotsync) during a HotSync: identifies the\n"
    "participant, uploads the diary data to the study database and loads a changed\n"
    "protocol onto the handheld. Takes no arguments.\n"
    "\n"
    "The study folder (settings ArdenoSync.conf, study database, Backup/, logs) is the\n"
    "one the HotSync manager names in ARDENO_STUDY_FOLDER (ardeno hotsync --study DIR),\n"
    "else the conduit's own folder when it was copied into one; an installed conduit\n"
    "never writes beside itself and stops without a study folder.\n"
    "\n"
    "Exit status: 0 run ended normally, 2 no HotSync in progress, 3 HotSync query\n"
    "failed, 4 the sync ended on an error, 5 no study folder, 64 bad arguments.\n";

}  // namespace

// Only the first argument is examined, so anything after --help or --version is ignored. Any other
// argument ends the run before the sync starts.
int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0) {
      std::cout << kUsage;
      return ardeno::kExitNormal;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::cout << "ardenosync " << ardeno::ConduitVersion() << "\n";
      return ardeno::kExitNormal;
    }
    std::cerr << kUsage;
    return ardeno::kExitUsage;
  }
  // Log date-times follow the user's regional format; numbers stay in the C locale.
  std::setlocale(LC_TIME, "");
  // Comes before the start-up sequence, so it is in force before any participant data is read.
  ardeno::platform::KeepSecretsOutOfCoreDumps();
  // Falling off the end of main returns 0, so other statuses must be set by ending the process
  // inside the sequence, as LocalDBSync does on its error path.
  ardeno::RunStartUpSequence();
}
