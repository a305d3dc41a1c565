// The sample study in a temporary program folder.
#include "tests/e2e/sample_study.h"

#include <gtest/gtest.h>

#include "tests/support/program_folder.h"

namespace ardeno::testing {

namespace fs = std::filesystem;

// The programs are copied first because the load below runs ardeno from the study's own folder. A
// failed load is reported without stopping, so the caller carries on.
void BuildSampleStudy(StudyFixture& study) {
  const fs::path samples = fs::path(ARDENO_SOURCE_DIR) / "samples";
  const fs::path folder = study.folder().path();
  CopyPrograms(folder);
  // copy_file creates no directories, so Backup has to exist before the protocol is copied into
  // it.
  fs::create_directories(folder / "Backup");
  fs::copy_file(samples / "Backup" / kSampleProtocolFile, folder / "Backup" / kSampleProtocolFile,
                fs::copy_options::overwrite_existing);
  ProcessOptions options;
  options.environment = ProgramEnvironment();
  const ProcessResult loaded = RunProcess({(folder / "ardeno").string(), "studydb", "load",
                                           study.DatabaseAddress(),
                                           (samples / "study.sql").string()},
                                          options);
  EXPECT_EQ(loaded.exitStatus, 0) << loaded.err;
}

// The study is loaded into study_ before any command can run; options_ then serves every later
// Ardeno call.
SampleStudy::SampleStudy(studydb::ServerKind kind) : study_(kind) {
  BuildSampleStudy(study_);
  options_.environment = ProgramEnvironment();
}

// The caller judges the exit status.
ProcessResult SampleStudy::Ardeno(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), (folder() / "ardeno").string());
  return RunProcess(arguments, options_);
}

ProcessResult SampleStudy::HotSync() { return Ardeno({"hotsync", handheld().string()}); }

// A failed ASSERT leaves only this function; the calling test continues.
void SampleStudy::SetParticipant(const std::string& code) {
  const ProcessResult set = Ardeno(
      {"handheld", "setting", handheld().string(), "Personalization-Tqvs", "USER", code});
  ASSERT_EQ(set.exitStatus, 0) << set.err;
}

}  // namespace ardeno::testing
