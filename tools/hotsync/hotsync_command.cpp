// ardeno hotsync: the HotSync manager stand-in. Runs a conduit inside a
// session on a handheld folder, shows the sync log and the conduit's progress
// while it runs, ends with one outcome line, and keeps a transcript of the
// session in the handheld folder.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include "handheld/diary_folder_access.h"
#include "logs/outcome_report.h"
#include "platform/bounded_read.h"
#include "platform/error.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/handheld_folder.h"
#include "platform/palm_file_io.h"
#include "platform/palm_store.h"
#include "platform/secret_mask.h"
#include "platform/settings.h"
#include "platform/shell_words.h"
#include "platform/study_folder.h"
#include "platform/temporary_folder.h"
#include "tools/command_line.h"
#include "tools/hotsync/conduit_wait.h"
#include "tools/hotsync/hotsync_command.h"
#include "tools/hotsync/hotsync_outcome.h"
#include "tools/hotsync/hotsync_progress.h"
#include "tools/hotsync/hotsync_session.h"

namespace ardeno::tools {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTranscriptFile = "last-hotsync.txt";
// More message boxes and outcome entries than one HotSync gives.
constexpr std::size_t kMostReportBytes = 16 * 1024 * 1024;

// Runs the program and waits for it, showing its progress (what changes in the
// watched folders) meanwhile; a program killed by a signal gives 128 + the signal.
int RunAndWait(const std::vector<std::string>& command, HotSyncProgress& progress,
               const std::vector<fs::path>& watched) {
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
  const int fork_error = errno;
  const int status = child > 0 ? WaitShowingProgress(child, progress, watched) : -1;
  ::sigaction(SIGINT, &old_interrupt, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  if (child < 0) {
    std::cerr << "ardeno hotsync: cannot start " << command[0] << ": " << std::strerror(fork_error)
              << "\n";
    return 127;
  }
  if (status < 0) return 127;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}

std::vector<std::string> DefaultConduit() {
  return {platform::PosixFileSystem().ExecutableFolder() + "/ardenosync"};
}


std::uintmax_t SizeOf(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  return error ? 0 : size;
}

// Whoever reads the handheld folder later sees what the last HotSync did.
void WriteTranscript(const fs::path& folder, const std::string& sessionLog,
                     const std::vector<RecordedBox>& boxes, const std::string& outcome) {
  std::ostringstream text;
  text << "Sync log:\n" << sessionLog << "\nMessage boxes (" << boxes.size() << "):\n";
  for (const RecordedBox& box : boxes) {
    text << "  [" << box.buttons << "] " << box.text << "\n    answer: " << box.answer << "\n";
  }
  text << "\n" << outcome << "\n";
  const std::string masked = platform::MaskSecrets(text.str());
  try {
    platform::ReplaceFileAtomically(folder / kTranscriptFile,
                                    platform::Bytes(masked.begin(), masked.end()));
  } catch (const std::exception& failure) {
    std::cerr << "ardeno hotsync: " << failure.what() << "\n";
  }
}

}  // namespace

int HotSyncCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {"--user", "--study"});
  if (parsed.positional.size() != 1) throw UsageError("expected one handheld folder");
  if (parsed.hasSeparator && parsed.afterSeparator.empty()) {
    throw UsageError("expected a program after \"--\"");
  }
  std::optional<std::string> user;
  if (const auto found = parsed.options.find("--user"); found != parsed.options.end()) {
    user = found->second;
  }
  if (const auto study = parsed.options.find("--study"); study != parsed.options.end()) {
    std::error_code error;
    if (!fs::is_directory(study->second, error)) {
      throw Error(kErrRunTime, "the study folder " + study->second +
                                   " is not a folder (ardeno init " +
                                   platform::ShellWord(study->second) + " makes one)");
    }
    ::setenv(platform::kStudyFolderVariable, fs::absolute(study->second).c_str(), 1);
  }
  const std::vector<std::string> conduit =
      parsed.hasSeparator ? parsed.afterSeparator : DefaultConduit();
  if (!parsed.hasSeparator) {
    if (const std::string refusal = platform::StudyFolderRefusal(); !refusal.empty()) {
      throw Error(kErrRunTime, refusal);
    }
  }

  // The study folder's settings name the passwords that the output must not show.
  const char* study = std::getenv(platform::kStudyFolderVariable);
  platform::LoadSettingsFrom(study && *study ? platform::files().StudyFolder()
                                             : fs::path(conduit.front()).parent_path().string());
  // A private folder for the files the conduit reports into; removed at the end.
  const platform::TemporaryFolder scratch("ardeno-hotsync");
  // A progress file the caller chose is watched (and kept) instead of our own.
  fs::path progressFile = scratch.path() / "progress";
  if (const char* chosen = std::getenv("ARDENO_PROGRESS_FILE"); chosen && *chosen) {
    progressFile = chosen;
  } else {
    ::setenv("ARDENO_PROGRESS_FILE", progressFile.c_str(), 1);
  }
  fs::path dialogLog = scratch.path() / "dialogs.jsonl";
  if (const char* chosen = std::getenv("ARDENO_DIALOG_LOG"); chosen && *chosen) {
    dialogLog = chosen;
  } else {
    ::setenv("ARDENO_DIALOG_LOG", dialogLog.c_str(), 1);
  }
  const std::uintmax_t dialogStart = SizeOf(dialogLog);
  // The verdict's own channel, never one the caller or the handheld chose.
  const fs::path outcomeFile = scratch.path() / "outcome";
  ::setenv(kOutcomeFileVariable, outcomeFile.c_str(), 1);

  HotSyncSessionScope session(parsed.positional[0], user);
  const fs::path syncLog = session.folder() / platform::kSyncLogFileName;
  HotSyncProgress progress(syncLog, SizeOf(syncLog) - session.SessionLog().size(), progressFile,
                           ::isatty(STDERR_FILENO) != 0);
  session.ShareFolderWithChildren();
  const int status = RunAndWait(conduit, progress,
                                {session.folder(), fs::absolute(progressFile).parent_path()});
  session.End(status);
  progress.Finish();

  HotSyncEvidence evidence;
  evidence.exitStatus = status;
  evidence.conduitReport =
      platform::ReadRegularFileFrom(outcomeFile, 0, kMostReportBytes);
  evidence.boxes = ParseDialogLog(
      platform::ReadRegularFileFrom(dialogLog, dialogStart, kMostReportBytes));
  evidence.standardConduit = fs::path(conduit.front()).filename() == "ardenosync";
  evidence.handheld = parsed.positional[0];
  evidence.hasSettingsDatabase =
      platform::PalmStore(session.folder()).Exists(kPersonalizationDatabase);
  evidence.debugFolder = platform::LoadSettings().debugFolder;
  const HotSyncOutcome outcome = JudgeHotSync(evidence);
  WriteTranscript(session.folder(), session.SessionLog(), evidence.boxes, outcome.line);
  std::cerr << platform::MaskSecrets(outcome.line) << "\n";
  if (status != 0) return status;
  return outcome.succeeded ? 0 : 1;
}

}  // namespace ardeno::tools
