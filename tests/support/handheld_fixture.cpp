// Temporary handheld folders and sessions for tests.
#include "tests/support/handheld_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/handheld_folder.h"

namespace ardeno::testing {

namespace fs = std::filesystem;

// Sets up process-wide state for a test and puts it back when the object goes out of scope. An
// environment variable returns to its former value, or to being unset; a handheld session file is
// removed. The session object uses the variable object to point the program at its folder.
ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) saved_ = old;
  if (value) {
    ::setenv(name_.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScopedVariable::~ScopedVariable() {
  if (saved_) {
    ::setenv(name_.c_str(), saved_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScopedHandheldSession::ScopedHandheldSession(const fs::path& folder, const std::string& user)
    : folder_(folder), variable_(platform::kHandheldVariable, fs::absolute(folder).string()) {
  platform::HotSyncSession session;
  session.user = user;
  session.managerPid = ::getpid();
  session.started = "test";
  // Throwing here means the destructor never runs, so the session file already there stays, while
  // the variable is still restored.
  if (!platform::CreateSessionFile(folder_, session)) {
    throw std::runtime_error("a session is already running on " + folder_.string());
  }
}

ScopedHandheldSession::~ScopedHandheldSession() {
  std::error_code ignored;
  // The error code overload keeps the destructor from throwing, for instance on a file that cannot
  // be removed.
  fs::remove(folder_ / platform::kSessionFileName, ignored);
}

std::string ReadFileText(const fs::path& path) {
  // Binary mode keeps line ends as written. A file that cannot be opened reads as "".
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace ardeno::testing
