// The fixture of the HotSyncs that bring a protocol onto the handheld: the
// sample study in a keyed database, its protocol document in Backup/, the
// installed programs and a handheld folder set up for participant P101.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/sample_study.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/server_kinds.h"
#include "tests/support/study_fixture.h"

namespace ardeno::testing {

inline constexpr const char* kNineTables[] = {
    "Protocol-Tqvs",  "Questionaire-Tqvs", "Question-Tqvs",    "Response-Tqvs",   "FAlarm-Tqvs",
    "FInterval-Tqvs", "RInterval-Tqvs",    "AUnprompted-Tqvs", "AContingent-Tqvs"};

// How often `piece` occurs in `text`.
int Count(const std::string& text, const std::string& piece);

class ProtocolHotSyncTest : public ::testing::Test {
 protected:
  explicit ProtocolHotSyncTest(studydb::ServerKind kind = studydb::ServerKind::SqlCipher)
      : study_(kind) {}
  void SetUp() override;

  static void WriteProtocolDocument(const std::filesystem::path& path, const std::string& text);
  // The sample protocol document's path and text.
  std::filesystem::path ProtocolPath();
  std::string ProtocolText();
  // Writes the sample document back with its datemodified set to `date`.
  void SetModificationDate(const std::string& date);

  ProcessResult Ardeno(const std::vector<std::string>& arguments);
  // One HotSync; returns the session's sync log. ardeno hotsync's status (0, or
  // 1 when the HotSync did not do its whole job) is not judged here.
  std::string HotSync(const std::string& answers = "");

  std::string Dialogs() const;
  std::string Status();
  bool OnHandheld(const std::string& name);
  // The "ardeno handheld dump" of each of the nine tables, one after another.
  std::string NineTables();
  // The database's file, brought up to date so that other programs can read it.
  std::filesystem::path SettledFile(const std::string& name) const;

  // A session the upload cannot take over: its questionnaire is unknown here.
  void AddUnprocessedSession();

  StudyFixture study_;
  TemporaryHandheld handheld_;
  ProcessOptions options_;
};

// The same protocol HotSyncs into either kind of study database.
class EitherProtocolHotSyncTest : public ProtocolHotSyncTest,
                                  public ::testing::WithParamInterface<studydb::ServerKind> {
 protected:
  EitherProtocolHotSyncTest() : ProtocolHotSyncTest(AvailableKind(GetParam())) {}
  void SetUp() override {
    ARDENO_SKIP_WITHOUT_SERVER(GetParam());
    ProtocolHotSyncTest::SetUp();
  }
};

}  // namespace ardeno::testing
