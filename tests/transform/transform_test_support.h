// What the transformation tests share: a recorded run (boxes, program folder
// with its HotSync log) and the expected text of rows written out by hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::testing {

// Every box the run shows, answered OK.
class BoxRecorder : public platform::Dialogs {
 public:
  platform::Answer Show(const std::string& text, platform::Buttons buttons,
                        const std::string& title) override;
  std::vector<std::string> texts;
};

// The real file system with the program folder moved to a temporary folder.
class TemporaryProgramFolderFiles : public platform::PosixFileSystem {
 public:
  explicit TemporaryProgramFolderFiles(std::string folder) : folder_(std::move(folder)) {}
  std::string ExecutableFolder() override { return folder_; }

 private:
  std::string folder_;
};

// Boxes recorded and the program folder in a temporary folder, for the scope.
class RecordedRun {
 public:
  RecordedRun();
  RecordedRun(const RecordedRun&) = delete;
  RecordedRun& operator=(const RecordedRun&) = delete;

  const std::vector<std::string>& boxes() const { return boxes_.texts; }
  // The routine names of the records in "Hotsync.txt", in order.
  std::vector<std::string> HotSyncLogRoutines() const;
  std::string HotSyncLogText() const;

 private:
  TemporaryHandheld programFolder_;
  BoxRecorder boxes_;
  TemporaryProgramFolderFiles files_;
  platform::ScopedEnvironment environment_;
};

// "<![CDATA[" text "]]>".
std::string Cdata(const std::string& text);
// "<R>" and the fields as <F1>...</F1>, <F2>..., "</R>".
std::string Row(const std::vector<std::string>& fields);

}  // namespace ardeno::testing
