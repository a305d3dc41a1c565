// The demo's HotSync child process.
#include "tools/demo/demo_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/private_files.h"

// Starts `ardeno hotsync` as a child process, waits for it and turns its wait status into one
// number. The child's message box answers and dialog log path travel in a copy of this process's
// environment, built anew for each run. ForgetCallersSettings edits this process's own
// environment, so it affects only the HotSyncs started after it.
extern char** environ;

namespace ardeno::tools {

namespace {

// Two questions at most: "Update Protocol? ..." after a failed upload and
// " Delete Unprocessed Response Data ..." before a protocol load.
constexpr const char* kAnswers = "yes,yes";

std::vector<std::string> ChildEnvironment(const DemoLayout& layout) {
  // Keyed by name, so the two assignments below replace an inherited value instead of adding a
  // second entry.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    // Splits at the first "=", so a value may hold more of them: "A=b=c" gives A the value "b=c".
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  variables["ARDENO_ANSWERS"] = kAnswers;
  variables["ARDENO_DIALOG_LOG"] = layout.dialogLog.string();
  std::vector<std::string> result;
  for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
  return result;
}

// The pointers lead into the strings' own buffers, so texts must outlive the result and stay
// unchanged; the closing null ends the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

void ForgetCallersSettings() {
  std::vector<std::string> names;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.starts_with("ARDENO_")) names.push_back(text.substr(0, text.find('=')));
  }
  // Names are collected first because unsetenv changes the very array the loop above walks.
  for (const std::string& name : names) ::unsetenv(name.c_str());
}

int RunDemoHotSync(const DemoLayout& layout, int number) {
  std::vector<std::string> arguments = {(layout.program / "ardeno").string(), "hotsync",
                                        layout.handheld.string()};
  std::vector<std::string> environment = ChildEnvironment(layout);
  const std::string output = layout.HotSyncOutput(number).string();

  // The child performs these actions in the order added: descriptor 1 must be open on the
  // transcript before 2 is duplicated from it.
  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  // The transcript holds study data: private, and never written through a link.
  ::posix_spawn_file_actions_addopen(actions.get(), 1, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW,
                                     platform::kPrivateFileMode);
  ::posix_spawn_file_actions_adddup2(actions.get(), 1, 2);

  pid_t child = 0;
  // posix_spawn returns its error number directly, so errno is not consulted.
  const int error = ::posix_spawn(&child, arguments[0].c_str(), actions.get(), nullptr,
                                  Pointers(arguments).data(), Pointers(environment).data());
  if (error != 0) {
    throw Error(kErrRunTime, "cannot start " + arguments[0] + ": " + std::strerror(error));
  }
  int status = 0;
  // A signal may interrupt the wait; only then is it repeated.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      throw Error(kErrRunTime, "lost the HotSync process: " + std::string(std::strerror(errno)));
  }
  // A child killed by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace ardeno::tools
