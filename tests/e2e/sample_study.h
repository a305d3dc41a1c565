// The sample study set up as a user would: a program folder with ardeno and
// ardenosync, ArdenoSync.conf (owner-only) holding the database password, the
// keyed study database loaded from samples/study.sql with `ardeno studydb
// load`, the protocol document in Backup/, and a handheld folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/study_fixture.h"

namespace ardeno::testing {

inline constexpr const char* kSampleProtocolFile = "Mood and Sleep.tqv";

// Makes the study's program folder the sample study: the programs, the study
// database loaded from samples/study.sql and the protocol document in Backup/.
void BuildSampleStudy(StudyFixture& study);

class SampleStudy {
 public:
  // The database is a keyed file, or for PostgreSql a scratch database on the
  // test server that the settings file names. The programs run in
  // ProgramEnvironment().
  explicit SampleStudy(studydb::ServerKind kind = studydb::ServerKind::SqlCipher);

  std::filesystem::path folder() { return study_.folder().path(); }
  std::filesystem::path database() const { return study_.DatabasePath(); }
  // The file's path or the server's connection string.
  std::string databaseAddress() const { return study_.DatabaseAddress(); }
  std::filesystem::path protocolDocument() { return folder() / "Backup" / kSampleProtocolFile; }
  const std::filesystem::path& handheld() const { return handheld_.path(); }
  StudyFixture& study() { return study_; }
  ProcessOptions& options() { return options_; }

  // Runs the program folder's ardeno with the test's environment.
  ProcessResult Ardeno(std::vector<std::string> arguments);
  // Sets the participant code on the handheld.
  void SetParticipant(const std::string& code);
  // A HotSync of the handheld through the program folder's ardeno and ardenosync.
  ProcessResult HotSync();

 private:
  StudyFixture study_;
  TemporaryHandheld handheld_;
  ProcessOptions options_;
};

}  // namespace ardeno::testing
