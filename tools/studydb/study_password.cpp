// Finding the password of a study database for the toolbox.
#include "tools/studydb/study_password.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <sstream>
#include <string_view>

#include "platform/bounded_read.h"
#include "platform/error.h"
#include "platform/private_files.h"
#include "studydb/engines.h"

namespace ardeno::tools {

// The engine that the text selects decides whether it holds a password. The message leaves the
// address out, since printing it would show the password once more.
void RefusePasswordInAddress(const std::string& database) {
  if (!studydb::EngineFor(database).AddressHoldsPassword(database)) return;
  throw UsageError(
      "the server address holds a password, which the command line shows to everyone on "
      "this machine (ps); nothing was done. Fix: take the password out of the address and "
      "give it by database_password in the ArdenoSync.conf beside the program (chmod 600), "
      "by PGPASSWORD or ~/.pgpass, or by " + std::string(kPasswordFileOption) + " F");
}

// The alphabet has 33 characters, leaving out l, 0 and 1, which are easily misread. Each draw is
// reduced to an index: 35 % 33 = 2 gives 'c'. Twenty characters make about 100 bits and pass the
// 12-character minimum that init applies, and letters and digits need no quoting in the settings
// file.
std::string NewRandomPassword() {
  constexpr std::string_view kAlphabet = "abcdefghijkmnopqrstuvwxyz23456789";
  std::random_device entropy;
  std::string password;
  for (int i = 0; i < 20; ++i) {
    password += kAlphabet[entropy() % kAlphabet.size()];
  }
  return password;
}

void WritePasswordSetting(const std::string& settingsFile, const std::string& password) {
  struct stat existing {};
  // lstat looks at a symbolic link itself, not at its target. A missing file fails here and is
  // created below.
  if (::lstat(settingsFile.c_str(), &existing) == 0) {
    const std::string exposure = platform::SecretFileExposure(existing);
    if (!exposure.empty()) {
      throw Error(kErrRunTime, settingsFile + " " + exposure +
                                   ", so a password cannot be kept there. Fix: " +
                                   platform::SecretFileFix(settingsFile, exposure) +
                                   ", then run again.");
    }
  }
  // O_APPEND keeps the settings already in the file. O_NOFOLLOW makes the open fail on a symbolic
  // link, also one put there after the check above. The private mode applies only when this call
  // creates the file.
  const int fd = ::open(settingsFile.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
                        platform::kPrivateFileMode);
  if (fd < 0) {
    throw Error(kErrRunTime, "Cannot write " + settingsFile + ": " + platform::FileErrorText(errno));
  }
  // The leading newline ends a last line that has none; without it the comment would run on from
  // that setting.
  const std::string line = "\n# The study database's password, made by `ardeno studydb init`.\n"
                           "database_password = " + password + "\n";
  // A short write counts as a failure, since it could leave a cut-off password in the file.
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // close stands first in the condition so that the descriptor is released even when the write
  // failed.
  if (::close(fd) != 0 || !written) {
    throw Error(kErrRunTime, "Cannot write " + settingsFile + ": " + platform::FileErrorText(errno));
  }
}

// Later lines are ignored and blanks are kept: "secret\r\nnote" gives "secret". An empty file
// fails at getline, while a file with only a line break gives an empty line and the second error.
std::string ReadPasswordFile(const std::string& path) {
  std::istringstream in(platform::ReadBoundedFile(path, platform::kSmallFileBytes,
                                                  "a password file"));
  std::string line;
  if (!std::getline(in, line)) {
    throw Error(kErrRunTime, "cannot read a password from " + path);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) throw Error(kErrRunTime, path + " holds an empty password");
  return line;
}

// The address is checked before any settings are read. The settings are loaded even when the
// option supplies the password, because init compares the two in RefuseLockOut.
StudyPassword ResolveStudyPassword(const ParsedArguments& parsed, const std::string& database) {
  RefusePasswordInAddress(database);
  // A bare name such as ARDENO.cldf has an empty parent path; made absolute first, it gives the
  // current folder.
  std::filesystem::path folder = std::filesystem::absolute(database).parent_path();
  StudyPassword result;
  result.settings = platform::LoadSettingsFrom(folder.string());
  const auto file = parsed.options.find(kPasswordFileOption);
  if (file != parsed.options.end()) {
    result.password = ReadPasswordFile(file->second);
    result.source = std::string(kPasswordFileOption) + " " + file->second;
  } else {
    // A refused setting stops the command only here, so a password file still works beside it.
    if (!result.settings.databasePasswordRefusal.empty()) {
      throw Error(kErrRunTime, result.settings.databasePasswordRefusal);
    }
    result.password = result.settings.databasePassword;
    result.source = result.settings.databasePasswordSource;
  }
  return result;
}

// The source travels with the password so that errors can name where it came from without showing
// it.
studydb::ConnectionTarget StudyTarget(const std::string& database, const StudyPassword& password) {
  return studydb::ConnectionTarget{database, password.password, password.source};
}

}  // namespace ardeno::tools
