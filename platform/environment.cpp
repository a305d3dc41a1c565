// The real stand-ins and the scoped replacement that tests use.
#include "platform/environment.h"

#include "platform/folder_sync_suite.h"

namespace ardeno::platform {

namespace {

// One process-wide set of pointers, built on first use, decides which dialogs, handheld, clock and
// files the program talks to.
Environment& Installed() {
  static ConsoleDialogs dialogs;
  static FolderSyncSuite handheld;
  static SystemClock clock;
  static PosixFileSystem files;
  static Environment environment{&dialogs, &handheld, &clock, &files};
  return environment;
}

}  // namespace

Environment& Current() { return Installed(); }

// The old set is copied before it is changed. Only pointers are stored, so the replacement objects
// must outlive the scope.
ScopedEnvironment::ScopedEnvironment(const Environment& replacement) : saved_(Installed()) {
  Environment& now = Installed();
  if (replacement.dialogs) now.dialogs = replacement.dialogs;
  if (replacement.handheld) now.handheld = replacement.handheld;
  if (replacement.clock) now.clock = replacement.clock;
  if (replacement.files) now.files = replacement.files;
}

// All four pointers go back, so nested scopes must end in reverse order.
ScopedEnvironment::~ScopedEnvironment() { Installed() = saved_; }

}  // namespace ardeno::platform
