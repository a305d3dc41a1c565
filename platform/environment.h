// The stand-ins a run talks to, gathered in one place. The program uses the
// real ones; a test installs its own for the length of a scope.
#pragma once

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/sync_suite.h"

namespace ardeno::platform {

struct Environment {
  Dialogs* dialogs;
  SyncSuite* handheld;
  Clock* clock;
  FileSystem* files;
};

// The environment in force: the real stand-ins unless a test installed others.
Environment& Current();

inline Dialogs& dialogs() { return *Current().dialogs; }
inline SyncSuite& handheld() { return *Current().handheld; }
inline Clock& clock() { return *Current().clock; }
inline FileSystem& files() { return *Current().files; }

// Replaces the members that are set in `replacement` until the scope ends.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const Environment& replacement);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  Environment saved_;
};

}  // namespace ardeno::platform
