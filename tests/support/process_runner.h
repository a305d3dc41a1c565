// Runs one of the built programs as a child process, the way a user or the
// HotSync manager would, and collects what it printed and its exit status.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ardeno::testing {

struct ProcessResult {
  int exitStatus = -1;  // the child's exit status, or 128 + signal
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // the most memory the child (and what it waited for) held resident
};

struct ProcessOptions {
  // Variables to set (a value) or remove (nullopt) on top of the test's own environment.
  std::map<std::string, std::optional<std::string>> environment;
  std::string workingDirectory;
  std::string input;  // fed to standard input, which is never a terminal
  // Called with all the child wrote to standard error so far, each time it writes more:
  // a test can act the moment the child says something, before the child ends.
  std::function<void(const std::string&)> onError;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Path of a program built by this project, e.g. BuiltProgram("ardeno").
std::string BuiltProgram(const std::string& name);

// The last line of a program's output, its line breaks aside: where ardeno
// hotsync writes its outcome.
std::string LastLine(const std::string& text);

// Waits, a bounded time (30 s), until a process started in the background has
// written something into the file.
bool AppearsInTime(const std::string& file);

// For a HotSync whose conduit waits for a file "go" in the handheld folder:
// at the end of its scope, whatever the test found, the conduit is let go and
// the thread running the HotSync is joined.
class LetGoAtScopeEnd {
 public:
  LetGoAtScopeEnd(std::filesystem::path folder, std::thread& session)
      : folder_(std::move(folder)), session_(session) {}
  ~LetGoAtScopeEnd();
  LetGoAtScopeEnd(const LetGoAtScopeEnd&) = delete;
  LetGoAtScopeEnd& operator=(const LetGoAtScopeEnd&) = delete;

 private:
  std::filesystem::path folder_;
  std::thread& session_;
};

}  // namespace ardeno::testing
