// Finding the password of a study database for the toolbox.
#include "tools/studydb/study_password.h"

#include <filesystem>
#include <fstream>

#include "platform/error.h"

namespace ardeno::tools {

std::string ReadPasswordFile(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) {
    throw Error(kErrRunTime, "cannot read a password from " + path);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) throw Error(kErrRunTime, path + " holds an empty password");
  return line;
}

StudyPassword ResolveStudyPassword(const ParsedArguments& parsed, const std::string& database) {
  std::filesystem::path folder = std::filesystem::absolute(database).parent_path();
  StudyPassword result;
  result.settings = platform::LoadSettingsFrom(folder.string());
  const auto file = parsed.options.find(kPasswordFileOption);
  if (file != parsed.options.end()) {
    result.password = ReadPasswordFile(file->second);
    result.source = std::string(kPasswordFileOption) + " " + file->second;
  } else {
    result.password = result.settings.databasePassword;
    result.source = result.settings.databasePasswordSource;
  }
  return result;
}

studydb::ConnectionTarget StudyTarget(const std::string& database, const StudyPassword& password) {
  return studydb::ConnectionTarget{database, password.password, password.source};
}

}  // namespace ardeno::tools
