// The team's reading commands on a study too large to hold in memory, on both
// kinds of study database: 300,000 answers and 6,000 audit entries, filled in
// by the engine itself. Each command runs as its own process; its peak
// resident memory, as the kernel counted it, stays under 64 MB, and its output
// holds every row the study gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/e2e/sample_study.h"
#include "tests/support/server_kinds.h"

namespace ardeno::testing {
namespace {

constexpr long kMemoryBoundKilobytes = 64 * 1024;
constexpr int kParticipants = 20;
constexpr int kDiarySessions = 12000;   // two a day for 300 days, per participant
constexpr int kAnswersPerSession = 25;  // seven items, most answered several times
constexpr int kAuditEntries = 300;      // per participant, in one audit session each

// Up to `count` numbers 1, 2, ... as the column i of a table n.
std::string Numbers(int count) {
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
         std::to_string(count) + ") ";
}

std::string TwoDigits(const std::string& number) {
  return "(CASE WHEN (" + number + ") < 10 THEN '0' ELSE '' END || (" + number + "))";
}

// A handheld time of 2024 from a day (0-299, months of 28 days) and an hour.
std::string TimeOf(studydb::ServerKind kind, const std::string& dayNumber,
                   const std::string& hour) {
  const std::string day = "(" + dayNumber + ")";
  const std::string text = "'2024-' || " + TwoDigits("(1 + " + day + " / 28)") + " || '-' || " +
                           TwoDigits("(1 + " + day + " % 28)") + " || ' ' || " +
                           TwoDigits(hour) + " || ':00:00'";
  return kind == studydb::ServerKind::PostgreSql ? "CAST(" + text + " AS TIMESTAMP)" : text;
}

std::string Code(const std::string& number) {
  return "'P' || (101 + (" + number + ") % " + std::to_string(kParticipants) + ")";
}

void FillStudy(studydb::Connection& db, studydb::ServerKind kind) {
  const std::string session = "(i - 1)";
  db.Execute("INSERT INTO tbl_DeviceSession (SessionID, ProtocolId, UniqueName, BeginTime, "
             "EndTime, ParticipantCode, SourceQuestionnaire) " +
             Numbers(kDiarySessions) + "SELECT i, 1, 'u' || i, " +
             TimeOf(kind, session + " / 40", "7 + 12 * (" + session + " / 20 % 2)") + ", NULL, " +
             Code(session) + ", 'Morning' FROM n");
  db.Execute("INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) " +
             Numbers(kAnswersPerSession) +
             "SELECT s.SessionID, s.BeginTime, 'M' || (n.i % 7), '' || (s.SessionID % 5) "
             "FROM tbl_DeviceSession s, n");
  db.Execute("INSERT INTO tbl_DeviceSession (SessionID, ProtocolId, UniqueName, BeginTime, "
             "ParticipantCode, SourceQuestionnaire) " +
             Numbers(kParticipants) + "SELECT " + std::to_string(kDiarySessions) +
             " + i, 1, 'a' || i, " + TimeOf(kind, "0", "6") + ", " + Code("i - 1") +
             ", 'Alarm Audit' FROM n");
  db.Execute("INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) " +
             Numbers(kAuditEntries) + "SELECT s.SessionID, " + TimeOf(kind, "n.i - 1", "7") +
             ", 'Morning - Alarm sounded', 'x' FROM tbl_DeviceSession s, n "
             "WHERE s.SourceQuestionnaire = 'Alarm Audit'");
  db.Execute("INSERT INTO tbl_UploadLedger (ParticipantCode, HandheldDatabase, RecordUniqueId, "
             "RecordDigest, SessionID, HistoryId) SELECT ParticipantCode, 'db', SessionID, 'd', "
             "SessionID, 1 FROM tbl_DeviceSession");
}

std::size_t LinesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return static_cast<std::size_t>(
      std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

struct ReadingCase {
  const char* name;
  std::vector<std::string> options;
  std::size_t rows;  // below the header
};

class LargeStudyMemoryTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  LargeStudyMemoryTest() : sample(AvailableKind(GetParam())) {}
  void SetUp() override {
    ARDENO_SKIP_WITHOUT_SERVER(GetParam());
    FillStudy(sample.study().connection(), GetParam());
  }

  SampleStudy sample;
};

TEST_P(LargeStudyMemoryTest, ResultsStreamEveryRowInBoundedMemory) {
  constexpr std::size_t kAnswers = std::size_t{kDiarySessions} * kAnswersPerSession;
  constexpr std::size_t kAudit = std::size_t{kParticipants} * kAuditEntries;
  constexpr std::size_t kPerParticipant = kDiarySessions / kParticipants;
  const std::vector<ReadingCase> cases = {
      {"long csv", {"--format", "csv"}, kAnswers},
      {"long tsv with the audit", {"--format", "tsv", "--audit"}, kAnswers + kAudit},
      {"wide csv", {"--wide"}, kDiarySessions},
      {"wide tsv with the audit", {"--wide", "--format", "tsv", "--audit"},
       kDiarySessions + kAudit},
      {"one participant", {"--participant", "p105", "--wide"}, kPerParticipant},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path out = sample.folder() / "results.out";
    std::vector<std::string> arguments = {"results", sample.folder().string(), "--out",
                                          out.string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProcessResult run = sample.Ardeno(arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_LT(run.peakKilobytes, kMemoryBoundKilobytes) << "kB at the peak";
    EXPECT_EQ(LinesOf(out), c.rows + 1);
  }
}

ARDENO_ON_BOTH_SERVER_KINDS(LargeStudyMemoryTest);

}  // namespace
}  // namespace ardeno::testing
