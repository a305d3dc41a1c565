// The order of ardeno results' rows on both kinds of study database: by the
// participant code as each session spells it (byte by byte, though the
// database compares codes without case), then by time, session and the order
// stored, audit entries placed by their own time among the sessions.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/sample_study.h"
#include "tests/support/server_kinds.h"

namespace ardeno::testing {
namespace {

class ResultsOrderTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  ResultsOrderTest() : sample(AvailableKind(GetParam())) {
    studydb::Connection& db = sample.study().connection();
    db.Execute(
        "INSERT INTO tbl_DeviceSession (SessionID, ProtocolId, UniqueName, BeginTime, "
        "ParticipantCode, SourceQuestionnaire) VALUES "
        "(1, 1, 'u1', '2024-03-06 08:00:00', 'P1', 'Morning'), "
        "(2, 1, 'u2', '2024-03-05 08:00:00', 'P1', 'Morning'), "
        "(3, 1, 'u3', '2024-03-01 08:00:00', 'p1', 'Morning'), "
        "(4, 1, 'u4', '2024-03-02 08:00:00', 'P2', 'Morning'), "
        "(5, 1, 'u5', '2024-03-09 08:00:00', NULL, 'Morning'), "
        "(6, 1, 'u6', '2024-03-01 00:00:00', 'P1', 'Alarm Audit')");
    db.Execute(
        "INSERT INTO tbl_Result (ResultId, SessionID, ResultTime, Item, result) VALUES "
        "(10, 1, '2024-03-06 08:01:00', 'M1', 'a'), (11, 1, '2024-03-06 08:00:30', 'M2', 'b'), "
        "(12, 2, '2024-03-05 08:01:00', 'M1', 'c'), (13, 3, '2024-03-01 08:01:00', 'M1', 'd'), "
        "(14, 4, '2024-03-02 08:01:00', 'M1', 'e'), (15, 5, '2024-03-09 08:01:00', 'M1', 'f'), "
        "(16, 6, '2024-03-05 20:00:00', 'Morning - Alarm sounded', 'g'), "
        "(17, 6, '2024-03-07 07:00:00', 'Morning - Alarm missed', 'h')");
  }
  void SetUp() override { ARDENO_SKIP_WITHOUT_SERVER(GetParam()); }

  // The participant and answer columns of each row below the header, "P1 a".
  std::vector<std::string> Order(std::vector<std::string> options) {
    options.insert(options.begin(), {"results", sample.folder().string()});
    const ProcessResult run = sample.Ardeno(options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> rows;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
      rows.push_back(fields.at(0) + " " + fields.at(7));
    }
    return rows;
  }

  SampleStudy sample;
};

TEST_P(ResultsOrderTest, RowsFollowTheCodeAsSpelledThenTime) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> rows;
  } cases[] = {
      {"every answer", {}, {" f", "P1 c", "P1 a", "P1 b", "P2 e", "p1 d"}},
      {"with the audit entries",
       {"--audit"},
       {" f", "P1 c", "P1 g", "P1 a", "P1 b", "P1 h", "P2 e", "p1 d"}},
      {"one code in either case", {"--participant", "p1"}, {"P1 c", "P1 a", "P1 b", "p1 d"}},
      {"a period", {"--from", "2024-03-02", "--to", "2024-03-05"}, {"P1 c", "P2 e"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Order(c.options), c.rows);
  }
}

ARDENO_ON_BOTH_SERVER_KINDS(ResultsOrderTest);

}  // namespace
}  // namespace ardeno::testing
