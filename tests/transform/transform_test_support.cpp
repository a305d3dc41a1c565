// A recorded run for the transformation tests and rows written out by hand.
#include "tests/transform/transform_test_support.h"

#include <regex>

namespace ardeno::testing {

platform::Answer BoxRecorder::Show(const std::string& text, platform::Buttons,
                                   const std::string&) {
  texts.push_back(text);
  return platform::Answer::Ok;
}

RecordedRun::RecordedRun()
    : files_(programFolder_.path().string()),
      environment_(platform::Environment{&boxes_, nullptr, nullptr, &files_}) {}

std::string RecordedRun::HotSyncLogText() const {
  return ReadFileText(programFolder_.path() / "Hotsync.txt");
}

std::vector<std::string> RecordedRun::HotSyncLogRoutines() const {
  static const std::regex kRecordStart("Hotsync:  Function: (\\S+) at ");
  const std::string log = HotSyncLogText();
  std::vector<std::string> routines;
  for (auto match = std::sregex_iterator(log.begin(), log.end(), kRecordStart);
       match != std::sregex_iterator(); ++match) {
    routines.push_back((*match)[1]);
  }
  return routines;
}

std::string Cdata(const std::string& text) { return "<![CDATA[" + text + "]]>"; }

std::string Row(const std::vector<std::string>& fields) {
  std::string row = "<R>";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string tag = "F" + std::to_string(i + 1);
    row += "<" + tag + ">" + fields[i] + "</" + tag + ">";
  }
  return row + "</R>";
}

}  // namespace ardeno::testing
