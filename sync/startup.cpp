// Start and end of a conduit run.
#include "sync/startup.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/environment.h"
#include "platform/study_folder.h"
#include "sync/local_sync_driver.h"
#include "session/session_state.h"

namespace ardeno {

void RunStartUpSequence() {
  int status = kExitNormal;
  try {
    if (!platform::handheld().HotSyncInProgress()) {
      platform::dialogs().Show("Hotsync not detected ", platform::Buttons::Ok);
      status = kExitNoHotSync;
    } else if (const std::string refusal = platform::StudyFolderRefusal(); !refusal.empty()) {
      platform::dialogs().Show(refusal, platform::Buttons::Ok);
      status = kExitNoStudyFolder;
    } else {
      SessionState state;
      LocalDBSync(state);
    }
  } catch (const std::exception&) {
    platform::dialogs().Show("Hotsync not detected.", platform::Buttons::Ok);
    status = kExitStartupFailed;
  }
  EndOfProgram(status);
}

void EndOfProgram(int exitStatus) {
  // The program keeps no file open between writes; flushing the standard
  // streams is all that is left before the process ends.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::exit(exitStatus);
}

}  // namespace ardeno
