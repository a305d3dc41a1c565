// Session file, sync log and user file of a handheld folder.
#include "platform/handheld_folder.h"

#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "platform/error.h"
#include "platform/palm_file_io.h"
#include "platform/palm_folder_access.h"

namespace ardeno::platform {

namespace fs = std::filesystem;

namespace {

// Turns small values into text files of a folder and back. A session goes out as key=value lines
// through FormatSession and returns through ParseSession, so the two must agree on the keys.
// Whether the session file exists decides whether a session is in progress: creation fails softly
// on an existing one, and reading gives nothing when it is absent. The log grows by appending,
// while the user name is replaced whole under the store lock. No state is kept in memory between
// calls.
Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string FormatSession(const HotSyncSession& session) {
  return "user=" + session.user + "\npid=" + std::to_string(session.managerPid) +
         "\nstarted=" + session.started + "\n";
}

// Splits at the first equals sign, so "user=a=b" gives the user "a=b". Lines without one and
// unknown keys are skipped, a repeated key keeps its last value, and a pid that is no number
// becomes 0.
HotSyncSession ParseSession(const std::string& text) {
  HotSyncSession session;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "user") session.user = value;
    if (key == "pid") session.managerPid = std::strtol(value.c_str(), nullptr, 10);
    if (key == "started") session.started = value;
  }
  return session;
}

}  // namespace

std::optional<HotSyncSession> ReadSessionFile(const fs::path& folder) {
  // The folder is checked first, so that one that is missing or closed to this process is an error
  // and does not pass for a folder without a session.
  if (::access(folder.c_str(), R_OK | X_OK) != 0) ThrowFileError("read the folder", folder, errno);
  const fs::path file = folder / kSessionFileName;
  if (::access(file.c_str(), F_OK) != 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowFileError("read", file, errno);
  }
  return ParseSession(ToText(ReadFileBytes(file)));
}

bool CreateSessionFile(const fs::path& folder, const HotSyncSession& session) {
  // Written whole beside the final name and linked into place, so that the
  // file never appears half written and an existing one is never replaced.
  const fs::path draft =
      folder / (std::string(kSessionFileName) + ".new-" + std::to_string(::getpid()));
  ReplaceFileAtomically(draft, ToBytes(FormatSession(session)));
  const fs::path file = folder / kSessionFileName;
  const int linked = ::link(draft.c_str(), file.c_str());
  // Kept at once, because removing the draft may overwrite errno before the cause of a failed link
  // is looked at.
  const int link_error = errno;
  RemoveFileIfPresent(draft);
  if (linked == 0) {
    SyncFolder(folder);
    return true;
  }
  if (link_error == EEXIST) return false;
  ThrowFileError("create", file, link_error);
}

void RemoveSessionFile(const fs::path& folder) {
  RemoveFileIfPresent(folder / kSessionFileName);
  SyncFolder(folder);
}

void AppendSyncLog(const fs::path& folder, const std::string& text) {
  std::string entry = text;
  if (entry.empty() || entry.back() != '\n') entry += '\n';
  AppendFileBytes(folder / kSyncLogFileName, ToBytes(entry));
}

std::string ReadHandheldUser(const fs::path& folder) {
  const fs::path file = folder / kUserFileName;
  if (::access(file.c_str(), F_OK) != 0 && errno == ENOENT) return "";
  std::string user = ToText(ReadFileBytes(file));
  while (!user.empty() && (user.back() == '\n' || user.back() == '\r')) user.pop_back();
  return user;
}

void WriteHandheldUser(const fs::path& folder, const std::string& user) {
  // Under the store lock, so that a writer taking the folder never takes the
  // temporary file for one a dead writer left.
  const PalmFolderAccess storeLock(folder, FolderAccess::Write);
  ReplaceFileAtomically(folder / kUserFileName, ToBytes(user + "\n"));
}

}  // namespace ardeno::platform
