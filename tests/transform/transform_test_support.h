// What the transformation tests share: a recorded run (boxes, program folder
// with its HotSync log), a run against the fixture study database inside a
// HotSync session, the fixture files, and rows written out by hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "session/session_state.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/session_folder.h"
#include "tests/support/temp_program_folder.h"

namespace ardeno::testing {

// Boxes recorded and the program folder in a temporary folder, for the scope.
class RecordedRun {
 public:
  RecordedRun();
  RecordedRun(const RecordedRun&) = delete;
  RecordedRun& operator=(const RecordedRun&) = delete;

  std::vector<std::string> boxes() const { return dialogs_.Texts(); }
  // The routine names of the records in "Hotsync.txt", in order.
  std::vector<std::string> HotSyncLogRoutines() const;
  std::string HotSyncLogText() const { return folder_.ReadFile("Hotsync.txt"); }

 private:
  TempProgramFolder folder_;
  RecordingDialogs dialogs_;
  platform::ScopedEnvironment environment_;
};

// A recorded run inside a HotSync session whose state holds an open connection
// to a new study database filled with fixtures/study_rows.sql, for participant
// P001 (id 7).
class StudyRun : public RecordedRun {
 public:
  StudyRun();

  // Runs extra SQL on the study database (rows a test needs of its own).
  void Execute(const std::string& sql);
  std::vector<std::string> SyncLog() const { return handheld_.SyncLog(); }

  SessionState state;

 private:
  SessionFolder handheld_;
  TempProgramFolder databaseFolder_;
};

// The path of a file in tests/transform/fixtures.
std::string FixturePath(const std::string& name);
std::string FixtureText(const std::string& name);

// "<![CDATA[" text "]]>".
std::string Cdata(const std::string& text);
// "<R>" and the fields as <F1>...</F1>, <F2>..., "</R>".
std::string Row(const std::vector<std::string>& fields);
// A table element that asks the import to create the table with these rows.
std::string Table(const std::string& name, const std::string& fieldCount, const std::string& rows);

}  // namespace ardeno::testing
