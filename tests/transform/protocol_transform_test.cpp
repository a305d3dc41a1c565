// The transformation driver: whole documents from protocol files and the study
// database, and the ways a transformation fails.
#include <gtest/gtest.h>

#include "handheld/xml_document.h"
#include "tests/support/handheld_fixture.h"
#include "tests/transform/transform_test_support.h"
#include "transform/protocol_transform.h"

namespace ardeno::testing {
namespace {

using transform::TranformTqvesXml;

// Runs TranformTqvesXml on whole protocol documents and compares the table document it returns,
// along with the boxes and log records. The row helpers spell out expected rows field by field,
// and FullProtocolDocument joins them into one complete result. Each StudyRun supplies the session
// state and the study database behind it. The input comes as a file path or as text, and the text
// is used when it is not empty. In the failure tests the result is the empty string, so the cause
// shows only in the boxes and logs.
std::string QuestionRow(const std::string& qid, const std::string& itemId, const std::string& text,
                        const std::string& position, const std::string& type,
                        const std::string& allowDontKnow, const std::string& allowGoBack) {
  return Row({qid + "-" + Cdata(itemId), Cdata(itemId), text.empty() ? "" : Cdata(text), position,
              type, allowDontKnow, allowGoBack});
}

// Joins questionnaire id, item id and code into the key that opens the row. Code "-9991" for item
// e1 of questionnaire 12 gives "12-", the wrapped e1, then "--9991": one hyphen is the separator,
// the other the minus sign.
std::string ResponseRow(const std::string& qid, const std::string& itemId, const std::string& code,
                        const std::vector<std::string>& fields) {
  std::vector<std::string> all{qid + "-" + Cdata(itemId) + "-" + code};
  all.insert(all.end(), fields.begin(), fields.end());
  return Row(all);
}

// The single response of a question of type "end". The first two fields are one blank each, not
// empty, and "END" stands where other rows name the next item.
std::string EndRow(const std::string& qid, const std::string& itemId) {
  return ResponseRow(qid, itemId, "1", {" ", " ", "END", "0"});
}

// Wraps nothing in CDATA, since days, times and ids are written bare; a caller whose value is
// wrapped, such as the name in the unprompted table, does so itself.
std::string AlarmRow(std::vector<std::string> fields) { return Row(fields); }

// Spells out the whole result for full_protocol.tqv. It is compared as one string, so the order of
// tables and rows and the CDATA wrapping of each field all count. The number passed to Table is
// the count of fields in that table's rows.
std::string FullProtocolDocument() {
  // The name and the two dates stand in the protocol document. The version, the fifth field and
  // the sync id are looked up in the study database by that name.
  const std::string protocol =
      Row({Cdata("Sleep Study"), "2.1.0", "2004-01-12", "2004-03-01", Cdata("owlnight"),
           Cdata("{P-SLEEP}")});
  // The ids 11 to 16 are found in the study database by questionnaire name. They open the keys of
  // the question and response rows below, so changing one here means changing it there as well.
  const std::string questionnaires =
      Row({Cdata("Morning"), "11", "10", "true", Cdata("m1"), Cdata("{Q-MORNING}")}) +
      Row({Cdata("Evening"), "12", "15", "false", Cdata("e1"), Cdata("{Q-EVENING}")}) +
      Row({Cdata("Hourly"), "13", "5", "true", Cdata("h1"), Cdata("{Q-HOURLY}")}) +
      Row({Cdata("Random"), "14", "5", "false", Cdata("r1"), Cdata("{Q-RANDOM}")}) +
      Row({Cdata("Diary"), "15", "30", "true", Cdata("d1"), Cdata("{Q-DIARY}")}) +
      Row({Cdata("After Meal"), "16", "20", "true", Cdata("a1"), Cdata("{Q-AFTER-MEAL}")});
  // The fourth value is the item's position, counted from 0 again in each questionnaire. A type
  // the handheld does not know, "slider", still gets its question row.
  const std::string questions =
      QuestionRow("11", "m1", "Good morning", "0", "instruction", "false", "false") +
      QuestionRow("11", "m2", "Did you sleep well?", "1", "binary", "true", "true") +
      QuestionRow("11", "m3", "How rested do you feel?", "2", "choice", "true", "true") +
      QuestionRow("11", "m4", "", "3", "end", "false", "false") +
      QuestionRow("12", "e1", "Cups of coffee today", "0", "intresponse", "false", "true") +
      QuestionRow("12", "e2", "Minutes of exercise", "1", "freeformint", "true", "true") +
      QuestionRow("12", "e3", "", "2", "end", "false", "false") +
      QuestionRow("13", "h1", "When did you last eat?", "0", "datetime", "true", "true") +
      QuestionRow("13", "h2", "Stress level", "1", "analog", "false", "true") +
      QuestionRow("13", "h3", "", "2", "end", "false", "false") +
      QuestionRow("14", "r1", "What are you doing?", "0", "freeform", "true", "true") +
      QuestionRow("14", "r2", "A type the handheld does not know", "1", "slider", "false", "true") +
      QuestionRow("14", "r3", "", "2", "end", "false", "false") +
      QuestionRow("15", "d1", "", "0", "end", "false", "false") +
      QuestionRow("16", "a1", "", "0", "instruction", "false", "false") +
      QuestionRow("16", "a2", "", "1", "end", "false", "false");
  // Wrapping depends on the kind of question: the "-9999" row of m2, a binary item, wraps its
  // label and next item, while that of m3, a choice, leaves both bare. Ranges are numbered from 0
  // and meet without a gap: for e1, 0 to 2 leads to e2 and 3 to 20 leads to e3. The "slider" item
  // r2 has no response rows.
  const std::string responses =
      ResponseRow("11", "m1", "1", {"1", "OK", Cdata("m2"), "0"}) +
      ResponseRow("11", "m2", "-9999", {"0", Cdata("Not sure"), Cdata("m3"), "-1"}) +
      ResponseRow("11", "m2", "1", {"1", Cdata("Yes"), Cdata("m3"), Cdata("1")}) +
      ResponseRow("11", "m2", "2", {"2", Cdata("No"), Cdata("m3"), Cdata("0")}) +
      ResponseRow("11", "m3", "-9999", {"9", "Can't tell", "m4", "-1"}) +
      ResponseRow("11", "m3", "1", {"1", Cdata("Tired"), Cdata("m4"), Cdata("1")}) +
      ResponseRow("11", "m3", "3", {"3", Cdata("Rested"), Cdata("m4"), Cdata("3")}) +
      EndRow("11", "m4") +
      ResponseRow("12", "e1", "-9991", {"0", Cdata("None"), " ", "0"}) +
      ResponseRow("12", "e1", "-9992", {"20", Cdata("Many"), " ", "0"}) +
      ResponseRow("12", "e1", "0", {"0", "2", Cdata("e2"), "0"}) +
      ResponseRow("12", "e1", "1", {"3", "20", Cdata("e3"), "0"}) +
      ResponseRow("12", "e2", "-9999", {"0", "Did not count", "e3", "-1"}) +
      ResponseRow("12", "e2", "-9991", {"0", "lower", "increment", "0"}) +
      ResponseRow("12", "e2", "-9992", {"300", "upper", "increment", "0"}) +
      ResponseRow("12", "e2", "0", {"0", "300", Cdata("e3"), "0"}) +
      EndRow("12", "e3") +
      ResponseRow("13", "h1", "-9999", {"0", "don't know", "h2", "-1"}) +
      ResponseRow("13", "h1", "1", {"false", "true", Cdata("h2"), "0"}) +
      ResponseRow("13", "h2", "-9991", {"0", Cdata("Calm"), "10", "0"}) +
      ResponseRow("13", "h2", "-9992", {"100", Cdata("Tense"), "10", "0"}) +
      ResponseRow("13", "h2", "0", {"0", "50", Cdata("h3"), "0"}) +
      ResponseRow("13", "h2", "1", {"51", "100", Cdata("h3"), "0"}) +
      EndRow("13", "h3") +
      ResponseRow("14", "r1", "-9999", {"0", "Nothing", "r2", "-1"}) +
      ResponseRow("14", "r1", "1", {" ", " ", Cdata("r2"), "0"}) +
      EndRow("14", "r3") +
      EndRow("15", "d1") +
      ResponseRow("16", "a1", "1", {"1", "OK", Cdata("a2"), "0"}) +
      EndRow("16", "a2");
  // These come from the alert tables of the study database, one row for each alert time: three
  // times for questionnaire 11 and two for 12, with the day flags repeated in each row.
  const std::string fixedAlarms =
      AlarmRow({"11", "0", "1", "1", "1", "1", "1", "0", "07:30:00"}) +
      AlarmRow({"11", "0", "1", "1", "1", "1", "1", "0", "12:00:00"}) +
      AlarmRow({"11", "0", "1", "1", "1", "1", "1", "0", "19:05:00"}) +
      AlarmRow({"12", "0", "0", "0", "0", "0", "0", "0", "20:00:00"}) +
      AlarmRow({"12", "0", "0", "0", "0", "0", "0", "0", "21:30:00"});
  // A line break follows each table, but none stands between the opening tag and the protocol
  // table.
  return "<database>" + Table("Protocol-Tqvs", "6", protocol) +
         "\r\n" + Table("Questionaire-Tqvs", "6", questionnaires) +
         "\r\n" + Table("Question-Tqvs", "7", questions) +
         "\r\n" + Table("Response-Tqvs", "5", responses) +
         "\r\n" + Table("FAlarm-Tqvs", "9", fixedAlarms) +
         "\r\n" + Table("FInterval-Tqvs", "11",
                        AlarmRow({"13", "0", "1", "1", "1", "1", "0", "0", "08:00", "22:00", "60"})) +
         "\r\n" + Table("RInterval-Tqvs", "13",
                        AlarmRow({"14", "1", "1", "1", "1", "1", "1", "1", "08:00", "09:00",
                                  "21:00", "45", "120"})) +
         "\r\n" + Table("AUnprompted-Tqvs", "2", AlarmRow({Cdata("Diary"), "15"})) +
         "\r\n" + Table("AContingent-Tqvs", "11",
                        AlarmRow({"16", "", "", "", "", "", "", "", "Hourly", "true", "30"})) +
         "\r\n</database>";
}

TEST(TransformTest, FullProtocolGivesEveryTableRowForRow) {
  StudyRun run;
  EXPECT_EQ(TranformTqvesXml(run.state, FixturePath("full_protocol.tqv")), FullProtocolDocument());
  // The path does not exist, so an equal result shows that the text is used and the file is not
  // needed. Using the same run again also shows that the first call leaves nothing behind that
  // changes the second.
  EXPECT_EQ(TranformTqvesXml(run.state, "/nonexistent/ignored.tqv",
                             FixtureText("full_protocol.tqv")),
            FullProtocolDocument());
  EXPECT_TRUE(run.boxes().empty());
  EXPECT_EQ(run.HotSyncLogText(), "");
}

// Written out literally instead of through Table and Row, so it also pins the exact markup: the
// blank before the closing bracket of each table tag, and the empty tables that are written even
// when there are no rows.
TEST(TransformTest, ProtocolWithoutQuestionnairesGivesEightEmptyTables) {
  StudyRun run;
  // The value must turn up as the fifth field of the protocol row. It is set before the
  // transformation, which has to see it.
  ScopedVariable wirelessPassword("ARDENO_WIRELESS_PASSWORD", "marshfen");
  EXPECT_EQ(TranformTqvesXml(run.state, FixturePath("no_questionnaires.tqv")),
            "<database>"
            "<table name=\"Protocol-Tqvs\" numfields=\"6\" action=\"create\" creatorid=\"Tqvs\" >"
            "<R><F1><![CDATA[Open Study]]></F1><F2>3.0.0</F2><F3>2004-02-01</F3><F4>2004-02-02</F4>"
            "<F5><![CDATA[marshfen]]></F5><F6><![CDATA[{P-OPEN}]]></F6></R></table>\r\n"
            "<table name=\"Questionaire-Tqvs\" numfields=\"6\" action=\"create\" creatorid=\"Tqvs\" ></table>\r\n"
            "<table name=\"Question-Tqvs\" numfields=\"7\" action=\"create\" creatorid=\"Tqvs\" ></table>\r\n"
            "<table name=\"Response-Tqvs\" numfields=\"5\" action=\"create\" creatorid=\"Tqvs\" ></table>\r\n"
            "<table name=\"FAlarm-Tqvs\" numfields=\"9\" action=\"create\" creatorid=\"Tqvs\" ></table>\r\n"
            "<table name=\"FInterval-Tqvs\" numfields=\"11\" action=\"create\" creatorid=\"Tqvs\" ></table>\r\n"
            "<table name=\"RInterval-Tqvs\" numfields=\"13\" action=\"create\" creatorid=\"Tqvs\" ></table>\r\n"
            "<table name=\"AUnprompted-Tqvs\" numfields=\"2\" action=\"create\" creatorid=\"Tqvs\" ></table>\r\n"
            "<table name=\"AContingent-Tqvs\" numfields=\"11\" action=\"create\" creatorid=\"Tqvs\" ></table>\r\n"
            "</database>");
  EXPECT_TRUE(run.boxes().empty());
}

// The break that normally follows the protocol table is written even without one, so it comes
// right after the opening tag. Questionnaires are still looked up and numbered, since that does
// not need a protocol element in the document.
TEST(TransformTest, DocumentWithoutProtocolStartsWithTheQuestionnaireTable) {
  StudyRun run;
  const std::string expected =
      "<database>\r\n" +
      Table("Questionaire-Tqvs", "6",
            Row({Cdata("Diary"), "15", "30", "true", Cdata("d1"), Cdata("{Q-DIARY}")})) +
      "\r\n" + Table("Question-Tqvs", "7", QuestionRow("15", "d1", "", "0", "end", "false", "false")) +
      "\r\n" + Table("Response-Tqvs", "5", EndRow("15", "d1")) +
      "\r\n" + Table("FAlarm-Tqvs", "9", "") +
      "\r\n" + Table("FInterval-Tqvs", "11", "") +
      "\r\n" + Table("RInterval-Tqvs", "13", "") +
      "\r\n" + Table("AUnprompted-Tqvs", "2", Row({Cdata("Diary"), "15"})) +
      "\r\n" + Table("AContingent-Tqvs", "11", "") +
      "\r\n</database>";
  EXPECT_EQ(TranformTqvesXml(run.state, FixturePath("no_protocol.tqv")), expected);
}

// A protocol missing from the database is no error: it gets version "2.0.0" and two empty fields,
// which carry no CDATA. Blanks around a name are dropped for the lookup but kept in the row.
TEST(TransformTest, ProtocolRowFromTheStudyDatabase) {
  const struct {
    const char* name;
    const char* protocolName;
    std::string row;
  } kCases[] = {
      {"not in the database", "Unknown Study",
       Row({Cdata("Unknown Study"), "2.0.0", "c", "m", "", ""})},
      {"name looked up without blanks", "  Sleep Study ",
       Row({Cdata("  Sleep Study "), "2.1.0", "c", "m", Cdata("owlnight"), Cdata("{P-SLEEP}")})},
  };
  StudyRun run;
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    const std::string document = std::string("<tqv><protocol name=\"") + testCase.protocolName +
                                 "\" datecreated=\"c\" datemodified=\"m\"/></tqv>";
    const std::string result = TranformTqvesXml(run.state, "", document);
    // Compares the start of the result, up to the break after the protocol table; the remaining
    // tables are empty and covered by other tests.
    EXPECT_EQ(result.rfind("<database>" + Table("Protocol-Tqvs", "6", testCase.row) + "\r\n", 0),
              0u)
        << result;
  }
}

// A lookup that finds too little is told in boxes alone and leaves no log record. In the first
// case an earlier questionnaire was fine, yet its rows are not returned either. In the second the
// fixture is the one that succeeds elsewhere, so the participant code alone makes the difference.
TEST(TransformTest, QuestionnaireLookupFailuresEmptyTheResult) {
  const struct {
    const char* name;
    const char* participantCode;
    const char* fixture;
    std::vector<std::string> boxes;
    std::vector<std::string> logRoutines;
  } kCases[] = {
      {"second questionnaire without a first question", "P001", "no_first_question.tqv",
       {"Assigned Questionnaire may not have the first question set properly ",
        "Error in getting Questionnaire Info for No Start Output: /QuestionnaireId /SyncId "},
       {}},
      {"participant without a protocol", "NOBODY", "no_protocol.tqv",
       {"Error in getting Questionnaire Info for Diary Output: /QuestionnaireId /SyncId "},
       {}},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    // A fresh run for each case keeps its boxes and log apart from the others, so whole lists can
    // be compared.
    StudyRun run;
    run.state.participantCode = testCase.participantCode;
    EXPECT_EQ(TranformTqvesXml(run.state, FixturePath(testCase.fixture)), "");
    EXPECT_EQ(run.boxes(), testCase.boxes);
    EXPECT_EQ(run.HotSyncLogRoutines(), testCase.logRoutines);
  }
}

// Two layers report here. The lookup catches its own error, shows a box with the name trimmed and
// writes the log record. The driver then sees an incomplete answer and adds its box with the name
// as the document has it, hence the double blanks around "Unsynced". The id 19 appears there
// because it was already read when the sync id failed.
TEST(TransformTest, FailureInsideTheQuestionnaireLookupIsReportedByIt) {
  StudyRun run;
  const std::string document =
      R"(<tqv><questionnaire name=" Unsynced " timeout="1" allowgoback="true">)"
      R"(<alert type="unprompted" firstItem="u1"/><items/></questionnaire></tqv>)";
  EXPECT_EQ(TranformTqvesXml(run.state, "", document), "");
  ASSERT_EQ(run.boxes().size(), 2u);
  EXPECT_EQ(run.boxes()[0].rfind("GetQuestionnaireInfoFromDb for Unsynced Error - ", 0), 0u)
      << run.boxes()[0];
  // Being different from the bare prefix means that a reason follows it.
  EXPECT_NE(run.boxes()[0], "GetQuestionnaireInfoFromDb for Unsynced Error - ");
  EXPECT_EQ(run.boxes()[1],
            "Error in getting Questionnaire Info for  Unsynced  Output: /QuestionnaireId 19/SyncId ");
  EXPECT_EQ(run.HotSyncLogRoutines(), std::vector<std::string>{"GetQuestionnaireInfoFromDb"});
}

// Errors that no builder handles itself reach the driver, which shows one box and writes one log
// record. The two spell the routine's name differently, "TranformTQVesXml" in the box and
// "TransformTqvesXml" in the log, and both are compared as they are.
TEST(TransformTest, RunTimeErrorsEndTheTransformation) {
  const struct {
    const char* name;
    std::string fileName;
    std::string text;
  } kCases[] = {
      {"questionnaire without an alert", FixturePath("missing_alert.tqv"), ""},
      {"protocol without a name", "",
       R"(<tqv><protocol datecreated="c" datemodified="m"/></tqv>)"},
      {"alert without a type", "",
       R"(<tqv><questionnaire name="Diary" timeout="1" allowgoback="true"><alert firstItem="d1"/></questionnaire></tqv>)"},
      {"null column of the protocol row", "",
       R"(<tqv><protocol name="Unversioned Study" datecreated="c" datemodified="m"/></tqv>)"},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    StudyRun run;
    EXPECT_EQ(TranformTqvesXml(run.state, testCase.fileName, testCase.text), "");
    ASSERT_EQ(run.boxes().size(), 1u);
    EXPECT_EQ(run.boxes()[0].rfind("TranformTQVesXml:  ", 0), 0u) << run.boxes()[0];
    // The box must hold more than its prefix, whatever the wording of the error.
    EXPECT_GT(run.boxes()[0].size(), std::string("TranformTQVesXml:  ").size());
    EXPECT_EQ(run.HotSyncLogRoutines(), std::vector<std::string>{"TransformTqvesXml"});
  }
}

// A protocol goes to the handheld whole or not at all: whichever builder loses
// rows to its error handler, and an alert type no table takes, each leave the
// result empty after the builder's own box and log record.
TEST(TransformTest, AnyBuilderThatLosesRowsEmptiesTheResult) {
  const struct {
    const char* name;
    std::string fixture;
    std::string after;  // where to look for `cut`
    std::string cut;    // removed from the fixture's text
    std::string sql;    // run on the study database first
    std::string box;
    std::vector<std::string> logRoutines;
  } kCases[] = {
      {"item without allowdontknow", "full_protocol.tqv", R"(itemid="m2")",
       R"( allowdontknow="true")", "", "Error in QuestionDbXml : ", {"QuestionDBXml"}},
      {"questionnaire without items", "missing_items.tqv", "", "", "",
       "Error in QuestionDbXml : ", {"QuestionDBXml"}},
      {"bound without its label", "full_protocol.tqv", "", R"( lowerlabel="None")", "",
       "Error in AnswerDbXml : ", {"AnswerDBXml"}},
      {"don't-know answer without its next item", "full_protocol.tqv", "<skip",
       R"( nextitem="e3")", "", "Error in DontKnowXml : ", {"DontKnowXml"}},
      {"fixed interval without a day", "full_protocol.tqv", R"(type="fixedinterval")",
       R"( sat="false")", "", "Error in FixedIntervalXml : ", {"FixedIntervalXml"}},
      {"random interval without its end", "full_protocol.tqv", "", R"( end="21:00")", "",
       "Error in RandomIntervalXml : ", {"RandomIntervalXml"}},
      {"contingent alarm without its delay", "full_protocol.tqv", "", R"( delay="30")", "",
       "Error in ContingentXml : ", {"ContingentXml"}},
      {"alarm time that is no time", "full_protocol.tqv", "", "",
       "UPDATE tbl_AlertTime SET AlertTime = 'soon' WHERE AlertTime = '07:30:00'",
       "Error in FixedAlarmXmlFromDB : ", {"FixedAlarmXmlFromDB"}},
      {"alert type written otherwise", "unknown_alarm.tqv", "", "", "",
       "Error - Alarm type not handled", {}},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    StudyRun run;
    // Fixed alarms are read from the database, so their bad time has to be planted there; the
    // other cases damage the document.
    if (!testCase.sql.empty()) run.Execute(testCase.sql);
    std::string document = FixtureText(testCase.fixture);
    if (!testCase.cut.empty()) {
      // The search for the cut starts where `after` is found. With `after` set to the m2 item, the
      // attribute is removed from that item and not from an earlier one that has it too. An empty
      // `after` is found at 0, so the first match in the text is cut. If `after` itself is
      // missing, the search starts at npos and finds nothing.
      const std::size_t at = document.find(testCase.cut, document.find(testCase.after));
      // A fixture that no longer holds the text to cut would otherwise go through undamaged and
      // fail in a confusing way.
      ASSERT_NE(at, std::string::npos);
      document.erase(at, testCase.cut.size());
    }
    EXPECT_EQ(TranformTqvesXml(run.state, "", document), "");
    ASSERT_EQ(run.boxes().size(), 1u) << testCase.box;
    EXPECT_EQ(run.boxes()[0].rfind(testCase.box, 0), 0u) << run.boxes()[0];
    // The names in the log are compared in full and may differ from those in the boxes, as with
    // "QuestionDBXml" and "QuestionDbXml". An unhandled alert type is told in a box without any
    // log record.
    EXPECT_EQ(run.HotSyncLogRoutines(), testCase.logRoutines);
  }
}

// A missing file is treated like a broken one. The report goes to a box and the sync log, while
// the HotSync log stays empty.
TEST(TransformTest, DocumentThatDoesNotParse) {
  const struct {
    const char* name;
    std::string fileName;
    std::string text;
  } kCases[] = {
      {"file", FixturePath("broken.tqv"), ""},
      {"text", "", FixtureText("broken.tqv")},
      {"missing file", FixturePath("no_such_protocol.tqv"), ""},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    StudyRun run;
    // Loads the same input separately to learn the parser's own error, so the expected box follows
    // from it and the parser's wording is not fixed in the test.
    XmlDocument sameDocument;
    if (testCase.text.empty()) {
      sameDocument.LoadFile(testCase.fileName);
    } else {
      sameDocument.LoadXml(testCase.text);
    }
    // Makes sure the input really fails to load; otherwise the expected message would be made from
    // an error that did not happen.
    ASSERT_NE(sameDocument.parseError().errorCode, 0);

    EXPECT_EQ(TranformTqvesXml(run.state, testCase.fileName, testCase.text), "");
    EXPECT_EQ(run.boxes(), std::vector<std::string>{ParseErrorMessage(sameDocument.parseError())});
    const std::vector<std::string> log = run.SyncLog();
    // The loop below would pass on an empty log, so at least one line is required first. How many
    // there are is left open.
    ASSERT_FALSE(log.empty());
    for (const std::string& line : log) EXPECT_EQ(line, "There was an error parsing incoming XML:15 ");
    EXPECT_EQ(run.HotSyncLogText(), "");
  }
}

// Complements the comparison with ParseErrorMessage, which would hold even if that function left
// something out: the box itself must give the line number, a reason and the source text at fault.
TEST(TransformTest, ParseErrorBoxNamesTheFaultyLine) {
  StudyRun run;
  TranformTqvesXml(run.state, FixturePath("broken.tqv"));
  ASSERT_EQ(run.boxes().size(), 1u);
  EXPECT_NE(run.boxes()[0].find(" line: 4"), std::string::npos) << run.boxes()[0];
  EXPECT_NE(run.boxes()[0].find("REASON "), std::string::npos) << run.boxes()[0];
  EXPECT_NE(run.boxes()[0].find("</tqv>"), std::string::npos) << run.boxes()[0];
}

}  // namespace
}  // namespace ardeno::testing
