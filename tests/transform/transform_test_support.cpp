// Recorded runs, the fixture study database and rows written out by hand.
#include "tests/transform/transform_test_support.h"


#include <regex>
#include <stdexcept>

#include "studydb/connection.h"
#include "studydb/database_file.h"
#include "studydb/database_handle.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::testing {

namespace {

// Used both to create the study database and to open it, so the two calls in StudyRun cannot drift
// apart.
constexpr const char* kDatabasePassword = "fixture-key";

}  // namespace

// The environment receives the addresses of this object's own dialogs_ and folder_, which ties
// what is recorded to a single run.
RecordedRun::RecordedRun() : environment_({&dialogs_, nullptr, nullptr, &folder_}) {}

std::vector<std::string> RecordedRun::HotSyncLogRoutines() const {
  // Captures the non-blank text between the two fixed parts, so an entry for DontKnowXml yields
  // just that name. The double space is part of the pattern.
  static const std::regex kRecordStart("Hotsync:  Function: (\\S+) at ");
  // Kept in a named variable because the regex iterators point into it throughout the loop.
  const std::string log = HotSyncLogText();
  std::vector<std::string> routines;
  for (auto match = std::sregex_iterator(log.begin(), log.end(), kRecordStart);
       match != std::sregex_iterator(); ++match) {
    routines.push_back((*match)[1]);
  }
  return routines;
}

// The order matters: the file must exist before it is opened, and Execute needs the open
// connection.
StudyRun::StudyRun() {
  const std::string path = (databaseFolder_.path() / "study.cldf").string();
  studydb::CreateStudyDatabase(path, kDatabasePassword);
  state.connection = std::make_shared<studydb::Connection>();
  state.connection->Open("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + path +
                         ";  Jet OLEDB:Database Password=" + kDatabasePassword);
  state.participantCode = "P001";
  state.participantId = 7;
  Execute(FixtureText("study_rows.sql"));
}

void StudyRun::Execute(const std::string& sql) {
  try {
    state.connection->ExecuteScript(sql);
  } catch (const std::exception& failure) {
    // The prefix marks a broken fixture as distinct from a failure in the code under test.
    throw std::runtime_error(std::string("fixture SQL failed: ") + failure.what());
  }
}

std::string FixturePath(const std::string& name) {
  return std::string(ARDENO_SOURCE_DIR) + "/tests/transform/fixtures/" + name;
}

std::string FixtureText(const std::string& name) {
  const std::string text = ReadFileText(FixturePath(name));
  // An empty file counts as missing, so a fixture can never be intentionally blank.
  if (text.empty()) throw std::runtime_error("missing fixture " + name);
  return text;
}

// Text containing the CDATA end marker would close the section early, as nothing is escaped.
std::string Cdata(const std::string& text) { return "<![CDATA[" + text + "]]>"; }

// Tags count from F1, and values are inserted unescaped, so callers wrap them first.
std::string Row(const std::vector<std::string>& fields) {
  std::string row = "<R>";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string tag = "F" + std::to_string(i + 1);
    row += "<" + tag + ">" + fields[i] + "</" + tag + ">";
  }
  return row + "</R>";
}

std::string Table(const std::string& name, const std::string& fieldCount, const std::string& rows) {
  return "<table name=\"" + name + "\" numfields=\"" + fieldCount +
         "\" action=\"create\" creatorid=\"Tqvs\" >" + rows + "</table>";
}

}  // namespace ardeno::testing
