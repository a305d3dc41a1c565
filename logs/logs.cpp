// The file logs of a run and the path routines they share.
#include "logs/logs.h"

#include <algorithm>
#include <iostream>
#include <string_view>

#include "platform/environment.h"
#include "platform/secret_mask.h"
#include "platform/text_trim.h"

namespace ardeno {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

std::string NowText() { return GeneralDateTimeText(platform::clock().Now()); }

std::string ReplaceAll(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

}  // namespace

std::string ProgramFolder() {
  std::string folder = platform::files().StudyFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::string collapsed;
  collapsed.reserve(folder.size());
  for (std::size_t i = 0; i < folder.size(); ++i) {
    if (folder[i] == '/' && i + 1 < folder.size() && folder[i + 1] == '/') {
      collapsed += '/';
      ++i;
    } else {
      collapsed += folder[i];
    }
  }
  return collapsed;
}

bool FileExists(std::string& path) {
  path = TrimBlanks(path);
  if (path.empty() || path.back() == '/') return false;
  return platform::files().IsNormalFile(path);
}

std::string SignedNumberText(long long number) {
  return number < 0 ? std::to_string(number) : " " + std::to_string(number);
}

void AppendLogRecord(const std::string& path, const std::string& record) {
  std::string text;
  text.reserve(record.size() + 6);
  text.append(kLineBreak).append(platform::MaskSecrets(record)).append(kLineBreak).append(kLineBreak);
  try {
    platform::files().AppendText(path, text);
  } catch (const std::exception& failure) {
    // Usually called from an error path already: the record would be lost
    // without a word if the caller's handler swallowed this too.
    std::cerr << "ardeno: cannot append to the log " << path << ": " << failure.what() << "\n";
    throw;
  }
}

void WriteHotSyncLog(const std::string& description, const std::string& routine,
                     std::int16_t position) {
  std::string record = "Hotsync:  Function: " + routine + " at " + NowText();
  record.append(kLineBreak).append(description).append(kLineBreak);
  record += " Position - " + SignedNumberText(position);
  AppendLogRecord(ProgramFolder() + "Hotsync.txt", record);
}

void WriteSqlErrorLog(const std::string& sql, const std::string& description,
                      const std::string& routine) {
  std::string record = "Error:  Function: " + routine + " at " + NowText();
  record.append(kLineBreak).append(sql).append(kLineBreak).append(kLineBreak).append(description);
  AppendLogRecord(ProgramFolder() + "sql.txt", record);
}

std::string WriteAppLog(const std::string& text) {
  const std::string stamp = ReplaceAll(ReplaceAll(ReplaceAll(NowText(), '/', '-'), ' ', '-'), ':', '-');
  // The user name comes from the handheld: it must not lead the file out of the folder.
  const std::string user = ReplaceAll(HotSyncUserName(), '/', '-');
  const std::string base = ProgramFolder() + "AppLog-" + user + "-" + stamp;
  // Two logs within one second must not overwrite each other: later ones get a counter.
  std::string path = base + ".xml";
  for (int n = 2; platform::files().IsNormalFile(path); ++n) {
    path = base + "-" + std::to_string(n) + ".xml";
  }
  platform::files().WriteText(path, platform::MaskSecrets(text) + std::string(kLineBreak));
  return path;
}

void WriteSyncLogEntry(const std::string& text, bool palm) {
  platform::SyncSuite& suite = platform::handheld();
  const std::string shown = platform::MaskSecrets(text);
  suite.AddLogEntry(shown, true, 0, false);
  if (palm) suite.AddLogEntry(shown + "\n", true, 0, true);
}

std::string HotSyncUserName() {
  try {
    return platform::handheld().CurrentUserName();
  } catch (...) {
    return "";
  }
}

}  // namespace ardeno
