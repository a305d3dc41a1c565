// The sample study in a temporary program folder.
#include "tests/e2e/sample_study.h"

#include <gtest/gtest.h>

namespace ardeno::testing {

namespace fs = std::filesystem;

// Builds a runnable study folder in the constructor: the built programs and the protocol document
// are copied in, then the copied ardeno loads the study script into the database. Later runs go
// through Ardeno() with the same options_, so the environment must be filled before the load, and
// a change made through options() reaches the runs after it.
SampleStudy::SampleStudy(studydb::ServerKind kind) : study_(kind) {
  for (const char* program : {"ardenosync", "ardeno"}) {
    fs::copy_file(BuiltProgram(program), folder() / program, fs::copy_options::overwrite_existing);
  }
  fs::create_directories(folder() / "Backup");
  fs::copy_file(fs::path(ARDENO_SOURCE_DIR) / "samples" / "Backup" / kSampleProtocolFile,
                protocolDocument());
  // The nullopt entries keep values from the caller's shell out of the run, and the fixed zone and
  // locale keep times and messages the same on each machine.
  options_.environment = {{"ARDENO_ANSWERS", std::nullopt},
                          {"ARDENO_DIALOG_LOG", std::nullopt},
                          {"ARDENO_DATABASE_PASSWORD", std::nullopt},
                          {"ARDENO_DATABASE_URL", std::nullopt},
                          {"ARDENO_DEBUG_FOLDER", std::nullopt},
                          {"ARDENO_EXPORT_FOLDER", std::nullopt},
                          {"ARDENO_HANDHELD", std::nullopt},
                          {"ARDENO_PROGRESS_FILE", std::nullopt},
                          {"TZ", "UTC0"},
                          {"LC_ALL", "C"}};
  const ProcessResult loaded =
      Ardeno({"studydb", "load", databaseAddress(),
              (fs::path(ARDENO_SOURCE_DIR) / "samples" / "study.sql").string()});
  // GoogleTest's fatal assertions do not compile in a constructor, so a failed load is recorded
  // and the test body still runs.
  EXPECT_EQ(loaded.exitStatus, 0) << loaded.err;
}

ProcessResult SampleStudy::Ardeno(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), (folder() / "ardeno").string());
  return RunProcess(arguments, options_);
}

ProcessResult SampleStudy::HotSync() { return Ardeno({"hotsync", handheld().string()}); }

void SampleStudy::SetParticipant(const std::string& code) {
  const ProcessResult set = Ardeno(
      {"handheld", "setting", handheld().string(), "Personalization-Tqvs", "USER", code});
  // A fatal failure returns from this helper alone; the calling test goes on.
  ASSERT_EQ(set.exitStatus, 0) << set.err;
}

}  // namespace ardeno::testing
