// Program copies and the environment of a test's runs.
#include "tests/support/program_folder.h"

namespace ardeno::testing {

namespace fs = std::filesystem;

// Copies the two programs into a folder of the test's choosing and builds the variable overrides
// for running them. The overrides are in the form ProcessOptions takes, where an empty optional
// removes a variable from the child's environment.
void CopyPrograms(const fs::path& folder, const fs::path& from) {
  for (const char* program : {"ardenosync", "ardeno"}) {
    fs::copy_file(from / program, folder / program, fs::copy_options::overwrite_existing);
  }
}

std::map<std::string, std::optional<std::string>> ProgramEnvironment() {
  std::map<std::string, std::optional<std::string>> environment = {{"TZ", "UTC0"},
                                                                   {"LC_ALL", "C"}};
  // A variable not listed here is passed on from the caller's environment, so the list must keep
  // up with the programs.
  for (const char* variable :
       {"ARDENO_ALLOW_UNVERIFIED_SERVER", "ARDENO_ANSWERS", "ARDENO_DATABASE_CONNECT_TIMEOUT",
        "ARDENO_DATABASE_PASSWORD", "ARDENO_DATABASE_STATEMENT_TIMEOUT",
        "ARDENO_DATABASE_URL", "ARDENO_DEBUG_FOLDER", "ARDENO_DIALOG_LOG", "ARDENO_EXPORT_FOLDER",
        "ARDENO_HANDHELD", "ARDENO_KILL_AT_STEP", "ARDENO_MAX_DOCUMENT_BYTES",
        "ARDENO_OUTCOME_FILE", "ARDENO_PROGRESS_FILE", "ARDENO_STEP_TRACE",
        "ARDENO_STUDY_FOLDER", "ARDENO_UPLOAD_COMMIT_BYTES",
        "ARDENO_UPLOAD_COMMIT_MILLISECONDS", "ARDENO_WIRELESS_PASSWORD"}) {
    // Leaving the entry out would let an inherited value through.
    environment[variable] = std::nullopt;
  }
  return environment;
}

}  // namespace ardeno::testing
