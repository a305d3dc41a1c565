// The files a handheld folder keeps beside its databases: the HotSync session
// file, the sync log and the handheld's own user name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ardeno::platform {

inline constexpr const char* kHandheldVariable = "ARDENO_HANDHELD";
inline constexpr const char* kSessionFileName = ".hotsync-session";
inline constexpr const char* kSyncLogFileName = "sync.log";
inline constexpr const char* kUserFileName = ".user";

struct HotSyncSession {
  std::string user;
  long managerPid = 0;
  std::string started;  // local time, ISO 8601
};

// The session in progress on the folder, or nothing when the folder holds no
// session file. Throws ardeno::Error when the folder or the file cannot be read.
std::optional<HotSyncSession> ReadSessionFile(const std::filesystem::path& folder);

// Writes the session file unless one exists already; false when it does.
bool CreateSessionFile(const std::filesystem::path& folder, const HotSyncSession& session);

void RemoveSessionFile(const std::filesystem::path& folder);

// Appends one entry: the text, then one line feed unless it ends in one already.
void AppendSyncLog(const std::filesystem::path& folder, const std::string& text);

// The handheld's own user name, empty when it has none.
std::string ReadHandheldUser(const std::filesystem::path& folder);
void WriteHandheldUser(const std::filesystem::path& folder, const std::string& user);

}  // namespace ardeno::platform
