// ardeno hotsync: the HotSync manager stand-in. Runs a conduit inside a
// session on a handheld folder and prints the session's sync log.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/file_system.h"
#include "tools/commands.h"
#include "tools/hotsync_session.h"

namespace ardeno::tools {

namespace {

// Runs the program and waits for it; a program killed by a signal gives 128 + the signal.
int RunAndWait(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // Like system(): an interrupt from the terminal is the conduit's to handle,
  // and the manager stays to end the session.
  struct sigaction ignore {
  }, old_interrupt{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_interrupt);
  ::sigaction(SIGQUIT, &ignore, &old_quit);

  std::cout.flush();
  std::cerr.flush();
  const pid_t child = ::fork();
  if (child == 0) {
    ::sigaction(SIGINT, &old_interrupt, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    ::execvp(argv[0], argv.data());
    const std::string message =
        "ardeno hotsync: cannot run " + command[0] + ": " + std::strerror(errno) + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
    ::_exit(127);
  }
  int status = 0;
  const int fork_error = errno;
  pid_t waited = -1;
  if (child > 0) {
    do {
      waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
  }
  ::sigaction(SIGINT, &old_interrupt, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  if (child < 0) {
    std::cerr << "ardeno hotsync: cannot start " << command[0] << ": " << std::strerror(fork_error)
              << "\n";
    return 127;
  }
  if (waited < 0) return 127;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}

std::vector<std::string> DefaultConduit() {
  return {platform::PosixFileSystem().ExecutableFolder() + "/ardenosync"};
}

}  // namespace

int HotSyncCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {"--user"});
  if (parsed.positional.size() != 1) throw UsageError("expected one handheld folder");
  if (parsed.hasSeparator && parsed.afterSeparator.empty()) {
    throw UsageError("expected a program after \"--\"");
  }
  std::optional<std::string> user;
  if (const auto found = parsed.options.find("--user"); found != parsed.options.end()) {
    user = found->second;
  }
  const std::vector<std::string> conduit =
      parsed.hasSeparator ? parsed.afterSeparator : DefaultConduit();

  HotSyncSessionScope session(parsed.positional[0], user);
  const int status = RunAndWait(conduit);
  session.End(status);
  std::cout << session.SessionLog() << std::flush;
  return status;
}

}  // namespace ardeno::tools
