// The team's reading commands on a study too large to hold in memory, on both
// kinds of study database: 300,000 answers and 6,000 audit entries, filled in
// by the engine itself. Each command runs as its own process; its peak
// resident memory, as the kernel counted it, stays under 64 MB, and its output
// holds every row the study gives it (the rows a statistics file declares).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/e2e/sample_study.h"
#include "tests/support/server_kinds.h"

namespace ardeno::testing {
namespace {

// Fills a study with generated INSERT ... SELECT statements, then runs the reading commands on it
// and checks each one's exit status, peak memory and output. The small helpers return pieces of
// SQL text that FillStudy joins, and the same constants give both the size of the fill and the row
// counts the tests expect. SetUp fills the fixture's own study before each test. Rows are counted
// by lines, or by the number in the file's header for the two statistics formats.
constexpr long kMemoryBoundKilobytes = 64 * 1024;
constexpr int kParticipants = 20;
// FillStudy puts 40 sessions on a day, so 12,000 end on day 299. Above 13,440 sessions the day
// would pass 335 and TimeOf would write a month 13.
constexpr int kDiarySessions = 12000;   // two a day for 300 days, per participant
constexpr int kAnswersPerSession = 25;  // seven items, most answered several times
constexpr int kAuditEntries = 300;      // per participant, in one audit session each

// Up to `count` numbers 1, 2, ... as the column i of a table n.
std::string Numbers(int count) {
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
         std::to_string(count) + ") ";
}

// Brackets the expression each time it is repeated, so that a sum such as 1 + 5 is compared and
// joined as a whole: it gives 06, while 1 + 10 gives 11.
std::string TwoDigits(const std::string& number) {
  return "(CASE WHEN (" + number + ") < 10 THEN '0' ELSE '' END || (" + number + "))";
}

// A handheld time of 2024 from a day (0-299, months of 28 days) and an hour.
std::string TimeOf(studydb::ServerKind kind, const std::string& dayNumber,
                   const std::string& hour) {
  const std::string day = "(" + dayNumber + ")";
  // Integer division picks the month and the remainder the day, so each date exists in the
  // calendar: day 299 is 1 + 10 and 1 + 19, that is 2024-11-20.
  const std::string text = "'2024-' || " + TwoDigits("(1 + " + day + " / 28)") + " || '-' || " +
                           TwoDigits("(1 + " + day + " % 28)") + " || ' ' || " +
                           TwoDigits(hour) + " || ':00:00'";
  // PostgreSQL does not turn a text expression into a timestamp on insert, so it needs the cast.
  return kind == studydb::ServerKind::PostgreSql ? "CAST(" + text + " AS TIMESTAMP)" : text;
}

std::string Code(const std::string& number) {
  // Codes run from P101 to P120 and start over: number 0 and number 20 are both P101.
  return "'P' || (101 + (" + number + ") % " + std::to_string(kParticipants) + ")";
}

void FillStudy(studydb::Connection& db, studydb::ServerKind kind) {
  const std::string session = "(i - 1)";
  // Counted from 0, sessions 0 to 19 of a day are at 07:00 and 20 to 39 at 19:00, one for each
  // participant each time. The 40 and 20 in the text are tied to kParticipants and change with it.
  db.Execute("INSERT INTO tbl_DeviceSession (SessionID, ProtocolId, UniqueName, BeginTime, "
             "EndTime, ParticipantCode, SourceQuestionnaire) " +
             Numbers(kDiarySessions) + "SELECT i, 1, 'u' || i, " +
             TimeOf(kind, session + " / 40", "7 + 12 * (" + session + " / 20 % 2)") + ", NULL, " +
             Code(session) + ", 'Morning' FROM n");
  // Pairs every stored session with 25 numbers, so it must run before the audit sessions are
  // added, or those would get answers too. Numbers 1 to 25 give M1 to M4 four times and M0, M5 and
  // M6 three times.
  db.Execute("INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) " +
             Numbers(kAnswersPerSession) +
             "SELECT s.SessionID, s.BeginTime, 'M' || (n.i % 7), '' || (s.SessionID % 5) "
             "FROM tbl_DeviceSession s, n");
  // Identifiers go on from the diary's, 12001 to 12020, and the names start with a instead of u,
  // so neither repeats.
  db.Execute("INSERT INTO tbl_DeviceSession (SessionID, ProtocolId, UniqueName, BeginTime, "
             "ParticipantCode, SourceQuestionnaire) " +
             Numbers(kParticipants) + "SELECT " + std::to_string(kDiarySessions) +
             " + i, 1, 'a' || i, " + TimeOf(kind, "0", "6") + ", " + Code("i - 1") +
             ", 'Alarm Audit' FROM n");
  // The WHERE leaves just the 20 audit sessions, each with an entry at 07:00 on days 0 to 299:
  // 6,000 rows.
  db.Execute("INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) " +
             Numbers(kAuditEntries) + "SELECT s.SessionID, " + TimeOf(kind, "n.i - 1", "7") +
             ", 'Morning - Alarm sounded', 'x' FROM tbl_DeviceSession s, n "
             "WHERE s.SourceQuestionnaire = 'Alarm Audit'");
  // Runs last, since it copies one row for each session then in the table, diary and audit alike.
  db.Execute("INSERT INTO tbl_UploadLedger (ParticipantCode, HandheldDatabase, RecordUniqueId, "
             "RecordDigest, SessionID, HistoryId) SELECT ParticipantCode, 'db', SessionID, 'd', "
             "SessionID, 1 FROM tbl_DeviceSession");
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t LinesOf(const std::filesystem::path& file) {
  const std::string bytes = Bytes(file);
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// The number of cases an SPSS file's header declares (little-endian, at byte 80).
std::size_t SavCases(const std::filesystem::path& file) {
  const std::string bytes = Bytes(file);
  // Byte 83 is the last one read. A file that is too short or of another kind gives 0, which no
  // case expects.
  if (bytes.size() < 84 || !bytes.starts_with("$FL2")) return 0;
  std::uint32_t cases = 0;
  // Takes the highest byte first: 300,000 is stored as E0 93 04 00 and read as 00, 04, 93, E0.
  // Without the cast, bytes from 80 up would turn negative where char is signed.
  for (int i = 3; i >= 0; --i) cases = cases << 8 | static_cast<unsigned char>(bytes[80 + i]);
  return cases;
}

// The number of observations a Stata 118 file declares: eight bytes after <N>.
std::size_t DtaObservations(const std::filesystem::path& file) {
  const std::string bytes = Bytes(file);
  const std::size_t at = bytes.find("<N>");
  if (at == std::string::npos || bytes.size() < at + 11) return 0;
  std::uint64_t count = 0;
  for (int i = 7; i >= 0; --i) count = count << 8 | static_cast<unsigned char>(bytes[at + 3 + i]);
  return count;
}

struct ReadingCase {
  const char* name;
  std::vector<std::string> options;
  std::size_t rows;  // below the header
  std::size_t (*count)(const std::filesystem::path&);  // the rows of the file, header aside
};

std::size_t LinesBelowHeader(const std::filesystem::path& file) { return LinesOf(file) - 1; }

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
  // Long files have a row for each answer and wide ones a row for each session, while an audit
  // entry stays a row of its own in both: 306,000 and 18,000 with the audit.
  const std::vector<ReadingCase> cases = {
      {"long csv", {"--format", "csv"}, kAnswers, LinesBelowHeader},
      {"long tsv with the audit", {"--format", "tsv", "--audit"}, kAnswers + kAudit,
       LinesBelowHeader},
      {"wide csv", {"--wide"}, kDiarySessions, LinesBelowHeader},
      {"wide tsv with the audit", {"--wide", "--format", "tsv", "--audit"},
       kDiarySessions + kAudit, LinesBelowHeader},
      {"one participant", {"--participant", "p105", "--wide"}, kPerParticipant,
       LinesBelowHeader},
      {"long SPSS", {"--format", "sav"}, kAnswers, SavCases},
      {"wide SPSS with the audit", {"--format", "sav", "--wide", "--audit"},
       kDiarySessions + kAudit, SavCases},
      {"long Stata", {"--format", "dta"}, kAnswers, DtaObservations},
      {"wide Stata", {"--format", "dta", "--wide"}, kDiarySessions, DtaObservations},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path out = sample.folder() / "results.out";
    std::vector<std::string> arguments = {"results", sample.folder().string(), "--out",
                                          out.string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProcessResult run = sample.Ardeno(arguments);
    // Stops here on failure, since every case writes to the same path and a leftover of the case
    // before could be counted.
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_LT(run.peakKilobytes, kMemoryBoundKilobytes) << "kB at the peak";
    EXPECT_EQ(c.count(out), c.rows);
  }
}

// The codebook counts every session's value; the report's page is whole.
TEST_P(LargeStudyMemoryTest, CodebookAndReportInBoundedMemory) {
  const std::filesystem::path codebook = sample.folder() / "codebook.csv";
  const ProcessResult described = sample.Ardeno(
      {"codebook", sample.folder().string(), "--format", "csv", "--out", codebook.string()});
  ASSERT_EQ(described.exitStatus, 0) << described.err;
  EXPECT_LT(described.peakKilobytes, kMemoryBoundKilobytes) << "kB at the peak";
  std::istringstream lines(Bytes(codebook));
  std::string line;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string>& fields = rows.emplace_back();
    std::istringstream cells(line);
    // Splits at every comma, quoted or not, so cells up to the answers column must hold none.
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
  }
  ASSERT_FALSE(rows.empty());
  const auto answers = std::find(rows[0].begin(), rows[0].end(), "answers") - rows[0].begin();
  const auto session = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
    return !row.empty() && row[0] == "session";
  });
  ASSERT_NE(session, rows.end());
  ASSERT_LT(static_cast<std::size_t>(answers), session->size());
  // 12,000 and not 12,020: the audit sessions are not counted.
  EXPECT_EQ((*session)[static_cast<std::size_t>(answers)], std::to_string(kDiarySessions));

  const std::filesystem::path page = sample.folder() / "report.html";
  const ProcessResult reported =
      sample.Ardeno({"report", sample.folder().string(), "--out", page.string()});
  ASSERT_EQ(reported.exitStatus, 0) << reported.err;
  EXPECT_LT(reported.peakKilobytes, kMemoryBoundKilobytes) << "kB at the peak";
  EXPECT_TRUE(Bytes(page).ends_with("</html>\n"));
}

ARDENO_ON_BOTH_SERVER_KINDS(LargeStudyMemoryTest);

}  // namespace
}  // namespace ardeno::testing
