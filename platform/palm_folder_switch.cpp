// Replacing several database files of a handheld folder together.
#include "platform/palm_folder_switch.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/kill_point.h"
#include "platform/palm_file_io.h"
#include "platform/palm_journal.h"
#include "platform/palm_journaled_file.h"

namespace ardeno::platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecordHeading = "palm-switch 1\n";
constexpr const char* kStagedSuffix = ".switch";

// ".NAME.pdb.switch" beside "NAME.pdb": hidden, and never a database name.
fs::path StagedPathOf(const fs::path& file) {
  return file.parent_path() / ("." + file.filename().string() + kStagedSuffix);
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Bytes RecordOf(const std::vector<fs::path>& targets) {
  std::string body = kRecordHeading;
  for (const fs::path& target : targets) body += target.filename().string() + "\n";
  const Bytes content(body.begin(), body.end());
  body += "crc " + std::to_string(Crc32(content)) + "\n";
  return Bytes(body.begin(), body.end());
}

// The file names a whole record lists; nothing for a record that is not whole.
std::optional<std::vector<std::string>> ReadRecord(const fs::path& record) {
  const std::string text = Text(ReadFileBytes(record));
  const std::size_t crcAt = text.rfind("crc ");
  if (!text.starts_with(kRecordHeading) || crcAt == std::string::npos || !text.ends_with("\n")) {
    return std::nullopt;
  }
  const std::string body = text.substr(0, crcAt);
  if (std::to_string(Crc32(Bytes(body.begin(), body.end()))) !=
      text.substr(crcAt + 4, text.size() - crcAt - 5)) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (std::size_t at = std::string(kRecordHeading).size(); at < body.size();) {
    const std::size_t end = body.find('\n', at);
    const std::string name = body.substr(at, end - at);
    // Names this store made: a plain file name of the folder, nothing more.
    if (name.empty() || name.find('/') != std::string::npos || name.starts_with('.')) {
      return std::nullopt;
    }
    names.push_back(name);
    at = end + 1;
  }
  return names;
}

// A target that is there but is no plain file could never be replaced: it is
// refused before the switch is committed, not found out half-way.
void RequireReplaceable(const fs::path& target) {
  std::error_code error;
  const fs::file_type type = fs::symlink_status(target, error).type();
  if (type != fs::file_type::not_found && type != fs::file_type::regular) {
    throw Error(kErrHandheld, "Cannot replace " + target.string() + ": it is not a plain file");
  }
}

void RenameInto(const fs::path& staged, const fs::path& target) {
  if (::rename(staged.c_str(), target.c_str()) != 0 && errno != ENOENT) {
    ThrowFileError("rename into", target, errno);
  }
}

// Moves every new file into place; a file already moved by a run that was cut
// is found gone and left. The record goes last.
void Finish(const fs::path& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const fs::path target = folder / name;
    PassKillPoint("switching a table in");
    RenameInto(StagedPathOf(target), target);
    RemoveFileIfPresent(JournalPathOf(target));
  }
  SyncFolder(folder);
  PassKillPoint("removing the switch record");
  RemoveFileIfPresent(folder / kSwitchRecordFileName);
  SyncFolder(folder);
}

void DropStagedFiles(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.') && name.ends_with(kStagedSuffix)) RemoveFileIfPresent(entry.path());
  }
  if (error) ThrowFileError("list", folder, error.value());
}

}  // namespace

bool SwitchPending(const fs::path& folder) {
  return Identify(folder / kSwitchRecordFileName).present;
}

void SwitchFilesTogether(const fs::path& folder,
                         const std::vector<std::pair<fs::path, Bytes>>& files) {
  SettleSwitch(folder);
  for (const auto& file : files) RequireReplaceable(file.first);
  std::vector<fs::path> targets;
  for (const auto& [target, image] : files) {
    PassKillPoint("writing a table beside the old ones");
    ReplaceFileAtomically(StagedPathOf(target), image);
    targets.push_back(target);
  }
  SyncFolder(folder);
  PassKillPoint("committing the switch");
  ReplaceFileAtomically(folder / kSwitchRecordFileName, RecordOf(targets));
  SyncFolder(folder);
  std::vector<std::string> names;
  for (const fs::path& target : targets) names.push_back(target.filename().string());
  Finish(folder, names);
}

void SettleSwitch(const fs::path& folder) {
  const fs::path record = folder / kSwitchRecordFileName;
  if (Identify(record).present) {
    if (const auto names = ReadRecord(record)) {
      Finish(folder, *names);
      return;
    }
    // Written atomically, a record is whole or absent; one that is not whole
    // was never this store's.
    RemoveFileIfPresent(record);
  }
  DropStagedFiles(folder);
}

}  // namespace ardeno::platform
