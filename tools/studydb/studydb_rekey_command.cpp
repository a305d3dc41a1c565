// ardeno studydb rekey FILE: changes the password a study database is keyed
// with, and moves a file made with the earlier key settings to the current
// ones. The new password is read from --new-password-file, else asked for
// twice on a terminal without echo, else read as the first line of standard
// input; it never appears on the command line or in any output. Every error
// names the file and where its password came from.
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/password_rule.h"
#include "studydb/engines.h"
#include "tools/studydb/study_password.h"
#include "tools/studydb/studydb_command.h"

namespace ardeno::tools {

namespace {

constexpr const char* kNewPasswordFile = "--new-password-file";

std::string ReadHiddenLine(const std::string& prompt) {
  std::cerr << prompt << std::flush;
  termios saved{};
  ::tcgetattr(STDIN_FILENO, &saved);
  termios hidden = saved;
  hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
  std::string line;
  std::getline(std::cin, line);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::cerr << "\n";
  return line;
}

std::string NewPassword(const ParsedArguments& parsed) {
  const auto file = parsed.options.find(kNewPasswordFile);
  if (file != parsed.options.end()) return ReadPasswordFile(file->second);
  std::string password;
  if (::isatty(STDIN_FILENO)) {
    password = ReadHiddenLine("New password: ");
    if (ReadHiddenLine("The same again: ") != password) {
      throw Error(kErrRunTime, "the two passwords differ; the database was not changed");
    }
  } else {
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
  }
  if (password.empty()) {
    throw Error(kErrRunTime, "no new password given (standard input or " +
                                 std::string(kNewPasswordFile) + "); the database was not changed");
  }
  if (const auto problem = platform::UnfitNewPassword(password)) {
    throw Error(kErrRunTime, "the new password " + *problem + ". The database was not changed");
  }
  return password;
}

}  // namespace

int StudyDbRekeyCommand(const Arguments& arguments) {
  const ParsedArguments parsed =
      ParseArguments(arguments, {kPasswordFileOption, kNewPasswordFile});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("rekey takes one FILE");
  }
  const std::string& database = parsed.positional[0];
  RefusePasswordInAddress(database);
  const studydb::Engine& engine = studydb::EngineFor(database);
  if (const std::optional<std::string> refusal = engine.RekeyRefusal()) throw UsageError(*refusal);
  const StudyPassword old = ResolveStudyPassword(parsed, database);
  try {
    const std::string password = NewPassword(parsed);
    engine.Rekey(StudyTarget(database, old), password);
  } catch (const std::exception& failure) {
    throw Error(kErrRunTime, database + " (password from " + old.source + "): " + failure.what());
  }

  const std::string settingsFile =
      (std::filesystem::absolute(database).parent_path() / platform::kSettingsFileName).string();
  std::cout << database << " is now keyed with the new password.\n"
            << "Put it into " << settingsFile << " as the line\n"
            << "  database_password = THE NEW PASSWORD\n"
            << "and keep that file private (chmod 600 " << settingsFile << ").\n";
  if (std::getenv("ARDENO_DATABASE_PASSWORD")) {
    std::cout << "ARDENO_DATABASE_PASSWORD is set and overrides the file: change or unset it.\n";
  }
  return 0;
}

}  // namespace ardeno::tools
