// ardeno results --format sav|dta and ardeno codebook on the sample study, on
// both kinds of study database: the files opened by PSPP and R's haven hold
// the study database's answers, typed and labelled from the protocol document,
// the reserved codes missing; the wide files hold what `results --wide` writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/e2e/sample_study.h"
#include "tests/support/csv_rows.h"
#include "tests/support/server_kinds.h"
#include "tests/support/statistics_readers.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// Puts fourteen known answers from three sessions into the sample study, exports them with the
// real ardeno and looks for expected lines in what haven and PSPP read back. The fixture's
// constructor inserts the rows, Export() writes one file and returns its path, and HavenListing or
// PsppCsv turns that file into text. The expected row numbers follow from the sort by participant
// and begin time, so a new session in the fixture can shift them. The codebook tests use the same
// rows but read ardeno's own output.
const std::string kLongAnswer = [] {
  std::string text;
  while (text.size() < 5000) text += "Noisy street, \"again\" é € ";
  // The size counts bytes. One copy of the phrase is 29 bytes in UTF-8, so 172 copies make 4988
  // and the last 12 bytes are "Noisy street". The cut therefore falls between plain letters; a
  // change of phrase or length could split é or € in two.
  return text.substr(0, 5000);
}();

// A text as R's encodeString quotes it.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  // A double quote gets a backslash in front and the other bytes pass unchanged, so é and € stay
  // as they are.
  for (char c : text) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
  return quoted + "\"";
}

class StatisticsExportTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  StatisticsExportTest() : sample(AvailableKind(GetParam())) {
    sample.study().connection().Execute(
        "INSERT INTO tbl_DeviceSession (SessionID, ProtocolId, UniqueName, BeginTime, EndTime, "
        "ParticipantCode, SourceQuestionnaire) VALUES "
        "(1, 1, 'u1', '2024-03-05 07:30:00', '2024-03-05 07:40:00', 'P101', 'Morning'), "
        "(2, 1, 'u2', '2024-03-06 20:00:00', '2024-03-06 20:05:00', 'P102', 'Evening'), "
        "(3, 1, 'u3', '2024-03-06 13:30:00', '2024-03-06 13:35:00', 'P101', 'Nap log')");
    // P101 lives in Berlin; P102's zone is unknown (no HotSync of theirs recorded one).
    sample.study().connection().Execute("DELETE FROM tbl_ParticipantZone");
    sample.study().connection().Execute(
        "INSERT INTO tbl_ParticipantZone (ParticipantCode, TimeZone) VALUES ('P101', "
        "'Europe/Berlin')");
    const struct {
      int session;
      const char* item;
      std::string answer;
    } answers[] = {
        {1, "M1", "23:15"},     {1, "M3", "-9999"}, {1, "M3W", kLongAnswer}, {1, "M4", "75"},
        {1, "M5", "1"},         {1, "M6", "-9991"}, {2, "E1", "4"},          {2, "E2", "-9992"},
        {2, "E3", "-9999"},     {2, "E4", "2"},     {2, "E5", "café \"x\" €"},
        {2, "2nd-try", "7"},    {3, "N2", "2024-03-06 13:00"},               {3, "N3", "45"},
    };
    for (const auto& a : answers) {
      sample.study().connection().Execute(
          "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) VALUES (?, "
          "'2024-03-06 00:00:00', ?, ?)",
          {static_cast<std::int64_t>(a.session), std::string(a.item), a.answer});
    }
  }

  void SetUp() override { ARDENO_SKIP_WITHOUT_SERVER(GetParam()); }

  fs::path Export(const std::string& format, bool wide, bool audit = false) {
    const fs::path file = sample.folder() / ((wide ? "wide." : "long.") + format);
    std::vector<std::string> arguments = {"results", sample.folder().string(), "--format", format,
                                          "--out", file.string()};
    if (wide) arguments.push_back("--wide");
    if (audit) arguments.push_back("--audit");
    const ProcessResult run = sample.Ardeno(arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return file;
  }

  std::vector<std::vector<std::string>> CommandCsv(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + 1, sample.folder().string());
    const ProcessResult run = sample.Ardeno(arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return CsvRows(run.out);
  }

  SampleStudy sample;
};
ARDENO_ON_BOTH_SERVER_KINDS(StatisticsExportTest);

// What haven read: the variables in file order with their class, and each value
// line's facts after the row number, by variable and row.
struct HavenRead {
  std::vector<std::string> names;
  std::map<std::string, std::string> classes;
  std::map<std::pair<std::string, std::string>, std::string> values;
};

HavenRead ReadHavenListing(const std::string& listing) {
  HavenRead read;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() == 4 && fields[0] == "variable") {
      read.names.push_back(fields[1]);
      read.classes[fields[1]] = fields[3];
    } else if (fields.size() >= 4 && fields[0] == "value") {
      const std::size_t facts = fields[0].size() + fields[1].size() + fields[2].size() + 3;
      read.values[{fields[1], fields[2]}] = line.substr(facts);
    }
  }
  return read;
}

// How haven shows a value that `results` wrote as CSV, given the class haven
// gave its variable; the reserved codes are missing values, labelled or not.
std::string HavenValue(const std::string& csv, const std::string& type, bool sav) {
  if (type == "character") return Quoted(csv);  // the formats have no missing text
  if (csv.empty()) return "NA";
  for (const auto& [code, tag] : {std::pair{"-9999", "a"}, {"-9991", "b"}, {"-9992", "c"}}) {
    if (csv == code) return std::string("NA\tmissing\t") + (sav ? code : tag);
  }
  // A local time's variable holds its wall clock; the offset stays in the CSV.
  std::string moment = csv;
  if (moment.size() == 25 && moment[10] == 'T') moment.resize(19);
  if (!moment.empty() && moment.back() == 'Z') moment.pop_back();
  if (moment.size() > 10 && moment[10] == 'T') moment[10] = ' ';
  if (moment.size() == 5 || moment.size() == 16) moment += ":00";
  if (type == "POSIXct" && moment.size() == 8) return "1960-01-01 " + moment;
  return type == "POSIXct" || type == "hms" ? moment : csv;
}

TEST_P(StatisticsExportTest, HavenReadsEachItemTypedAndLabelledFromBothFormats) {
  for (const std::string format : {"sav", "dta"}) {
    const bool sav = format == "sav";
    const auto missing = [&](const char* code, const char* tag, const char* label) {
      return std::string("NA\tmissing\t") + (sav ? code : tag) + "\tlabel\t\"" + label + "\"";
    };
    const std::string listing = HavenListing(Export(format, true));
    // Rows: P101's morning session, P101's nap, P102's evening session.
    const std::string lines[] = {
        "file\t\"Sleep Lab: Mood and Sleep 1.2.0\"",
        "variable\tM1\t\"When did you go to bed?\"\t" + std::string(sav ? "hms" : "POSIXct"),
        "value\tM1\t1\t" + std::string(sav ? "23:15:00" : "1960-01-01 23:15:00"),
        "value\tM3\t1\t" + missing("-9999", "a", "Not sure"),
        "value\tM3W\t1\t" + Quoted(kLongAnswer),
        "value\tM4\t1\t75",
        "value\tM5\t1\t1\tlabel\t\"Yes\"",
        "value\tM6\t1\t" + missing("-9991", "b", "Lower bound code"),
        "value\tN2\t2\t2024-03-06 13:00:00",
        "value\tN3\t2\t45",
        "value\tE1\t3\t4\tlabel\t\"Good\"",
        "value\tE2\t3\t" + missing("-9992", "c", "Upper bound code"),
        "value\tE3\t3\t" + missing("-9999", "a", "Do not remember"),
        "value\tE4\t3\t2",
        "value\tE5\t3\t\"café \\\"x\\\" €\"",
        // An item name that is not a valid variable name, renamed; its label keeps it.
        "variable\tv2nd_try\t\"2nd-try\"\thaven_labelled",
        "value\tv2nd_try\t3\t7",
        "value\tsession_begin\t2\t2024-03-06 13:30:00",
        // The instant in UTC beside it; none where the zone is unknown.
        "value\tsession_begin_utc\t2\t2024-03-06 12:30:00",
        "value\tsession_begin_utc\t3\tNA",
        "value\tsession_begin_flag\t3\t\"zone unknown\"",
        "value\ttime_zone\t2\t\"Europe/Berlin\"",
        "value\tparticipant\t3\t\"P102\"",
    };
    for (const std::string& line : lines) {
      EXPECT_NE(listing.find(line + "\n"), std::string::npos)
          << format << ": " << line.substr(0, 120) << "\n" << listing.substr(0, 3000);
    }
  }
}

TEST_P(StatisticsExportTest, TheLongFormHoldsTheDatabaseRowsInBothFormats) {
  const auto rows = sample.study().Rows(
      "SELECT s.ParticipantCode, s.SessionID, r.Item, r.result FROM tbl_DeviceSession s JOIN "
      "tbl_Result r ON r.SessionID = s.SessionID ORDER BY s.ParticipantCode, s.BeginTime, "
      "s.SessionID, r.ResultId");
  ASSERT_EQ(rows.size(), 14u);
  for (const std::string format : {"sav", "dta"}) {
    const std::string listing = HavenListing(Export(format, false));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string row = std::to_string(i + 1);
      for (const std::string& line :
           {"value\tparticipant\t" + row + "\t" + Quoted(rows[i][0]),
            "value\tsession\t" + row + "\t" + rows[i][1],
            "value\titem\t" + row + "\t" + Quoted(rows[i][2]),
            "value\tanswer\t" + row + "\t" + Quoted(rows[i][3])}) {
        EXPECT_NE(listing.find(line + "\n"), std::string::npos)
            << format << ": " << line.substr(0, 120);
      }
    }
    // The answer as a number: none for a time, the reserved codes missing.
    for (const std::string& line :
         {std::string("value\tanswer_number\t1\tNA\n"),
          "value\tanswer_number\t2\tNA\tmissing\t" + std::string(format == "sav" ? "-9999" : "a"),
          std::string("value\tanswer_number\t4\t75\n")}) {
      EXPECT_NE(listing.find(line), std::string::npos) << format << ": " << line;
    }
  }
}

TEST_P(StatisticsExportTest, PsppReadsTheQuestionsAndTheMissingCodes) {
  const std::string csv = PsppCsv(Export("sav", true), sample.folder());
  for (const std::string line : {
           // A numeric item is a scale, its labelled ends notwithstanding; a choice is nominal.
           "M3,14,How many minutes did it take you to fall asleep?,Scale,Input,8,Right,F8.0,"
           "F8.0,-9999; -9991; -9992",
           "M4,16,How well did you sleep?,Scale,Input,8,Right,F8.0,F8.0,-9999; -9991; -9992",
           "E1,19,How was your mood today?,Nominal,Input,8,Right,F8.0,F8.0,-9999; -9991; -9992",
           ",180,3 hours",
           ",5,Very good",
           "Label,Sleep Lab: Mood and Sleep 1.2.0",
       }) {
    EXPECT_NE(csv.find(line + "\n"), std::string::npos) << line << "\n" << csv.substr(0, 4000);
  }
}

TEST_P(StatisticsExportTest, TheWideFilesHoldEveryValueOfTheWideResults) {
  // P101 went back in the morning session and answered M3, M3W and M4 anew;
  // one HotSync's audit session holds entries of two days.
  sample.study().connection().Execute(
      "INSERT INTO tbl_DeviceSession (SessionID, ProtocolId, UniqueName, BeginTime, EndTime, "
      "ParticipantCode, SourceQuestionnaire) VALUES (4, 1, 'u4', '2024-03-07 08:00:00', "
      "'2024-03-07 08:00:00', 'P101', 'Alarm Audit')");
  sample.study().connection().Execute(
      "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) VALUES "
      "(1, '2024-03-05 07:35:00', 'M4', '80'), (1, '2024-03-05 07:36:00', 'M3', '30'), "
      "(1, '2024-03-05 07:37:00', 'M3W', 'Second thoughts'), "
      "(4, '2024-03-05 07:29:00', 'Morning - Alarm sounded', 'x'), "
      "(4, '2024-03-06 19:59:00', 'Evening - Alarm missed', 'y')");
  // Each column's variable: the codebook names its rename, if any.
  std::map<std::string, std::string> variableOf;
  std::vector<std::string> codebookNames;
  const auto codebook = CommandCsv({"codebook", "--format", "csv"});
  for (std::size_t i = 1; i < codebook.size(); ++i) {
    variableOf[codebook[i][1].empty() ? codebook[i][0] : codebook[i][1]] = codebook[i][0];
    codebookNames.push_back(codebook[i][0]);
  }
  for (const bool audit : {false, true}) {
    std::vector<std::string> options = {"results", "--wide"};
    if (audit) options.push_back("--audit");
    const auto csv = CommandCsv(options);
    ASSERT_EQ(csv.size(), audit ? 6u : 4u);
    std::vector<std::string> names;
    for (const std::string& column : csv[0]) {
      names.push_back(variableOf.count(column) ? variableOf[column] : column);
    }
    for (const char* twice : {"M3_2", "M3W_2", "M4_2"}) {
      EXPECT_NE(std::find(names.begin(), names.end(), twice), names.end()) << twice;
    }
    for (const std::string format : {"sav", "dta"}) {
      const HavenRead read = ReadHavenListing(HavenListing(Export(format, true, audit)));
      EXPECT_EQ(read.names, names) << format;
      if (!audit) {
        EXPECT_EQ(read.names, codebookNames) << format;
      }
      for (std::size_t row = 1; row < csv.size(); ++row) {
        ASSERT_EQ(csv[row].size(), names.size());
        for (std::size_t column = 0; column < names.size(); ++column) {
          const auto found = read.values.find({names[column], std::to_string(row)});
          ASSERT_NE(found, read.values.end()) << format << ": " << names[column] << " " << row;
          const std::string expected =
              HavenValue(csv[row][column], read.classes.at(names[column]), format == "sav");
          EXPECT_TRUE(found->second == expected || found->second.rfind(expected + "\t", 0) == 0)
              << format << ": " << names[column] << " row " << row << ": " << found->second
              << " is not " << expected;
        }
      }
      EXPECT_EQ(read.values.count({names[0], std::to_string(csv.size())}), 0u) << format;
    }
  }
  const std::string pspp = PsppCsv(Export("sav", true), sample.folder());
  EXPECT_NE(pspp.find("\nM4_2,19,How well did you sleep? (answer 2),"), std::string::npos) << pspp;
  EXPECT_NE(pspp.find("Second thoughts"), std::string::npos);
}

TEST_P(StatisticsExportTest, TheCodebookListsEachVariableWithItsCodesAndCounts) {
  const ProcessResult run = sample.Ardeno({"codebook", sample.folder().string(), "--format", "csv"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Each line ends in the time zone and notes columns; an item's missing codes are
  // those it can take (no bound codes for a yes/no item or a time).
  for (const std::string line : {
           "v2nd_try,2nd-try,2nd-try,,2nd-try,number,,'-9999 = Don't know; -9991 = Lower bound "
           "code; -9992 = Upper bound code,1,0,,",
           "E3,,E3,Evening,\"Did you drink coffee, tea or cola after 2 pm?\",number (binary),"
           "1 = Yes; 0 = No,'-9999 = Do not remember,1,1,,",
           "M1,,M1,Morning,When did you go to bed?,time of day (datetime),,'-9999 = don't know,"
           "1,0,,",
           "participant,,,,Participant code,text,,,3,0,,",
           // An item no one answered is a variable all the same.
           "M0,,M0,Morning,Good morning. A few questions about last night.,text (instruction),,,"
           "0,0,,",
           // A yes/no item without don't know has no missing code.
           "M5,,M5,Morning,Did you wake up during the night?,number (binary),1 = Yes; 0 = No,,"
           "1,0,,",
           // The zones of a local time; UTC names itself.
           "session_begin,,,,\"Session began, participant's local time\",\"date and time, "
           "participant's local time\",,,3,0,\"participant's zone, in time_zone: Europe/Berlin, "
           "unknown\",",
           "session_begin_utc,,,,\"Session began, UTC\",\"date and time, UTC\",,,2,0,UTC,",
       }) {
    EXPECT_NE(run.out.find(line + "\r\n"), std::string::npos) << line << "\n" << run.out;
  }
  const fs::path page = sample.folder() / "codebook.html";
  ASSERT_EQ(sample.Ardeno({"codebook", sample.folder().string(), "--out", page.string()}).exitStatus, 0);
  const std::string html = ReadFileText(page);
  EXPECT_NE(html.find("<td>v2nd_try<br><small>renamed from 2nd-try</small></td><td>2nd-try</td>"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST_P(StatisticsExportTest, AVeryLongAnswerKeepsTheColumnsAfterItInBothFormats) {
  std::string essay;
  while (essay.size() < 9500) essay += "Could not sleep, the street é € was loud. ";
  essay.resize(9500);
  essay.back() = '.';
  sample.study().connection().Execute(
      "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) VALUES (3, "
      "'2024-03-06 13:34:00', 'N9', ?)",
      {essay});
  for (const std::string format : {"sav", "dta"}) {
    const fs::path file = Export(format, false);
    const HavenRead read = ReadHavenListing(HavenListing(file));
    for (const char* name : {"answer", "answer_number", "answer_time", "answer_time_utc"}) {
      EXPECT_EQ(std::count(read.names.begin(), read.names.end(), name), 1) << format << name;
    }
    // Every column of the long results and the answer as a number, nothing more.
    EXPECT_EQ(read.names.size(), CommandCsv({"results"}).at(0).size() + 1) << format;
    // P101's nap session is rows 7 to 9: N2, N3, then N9.
    EXPECT_EQ(read.values.at({"answer", "9"}), Quoted(essay)) << format;
    EXPECT_EQ(read.values.at({"answer_time", "9"}), "2024-03-06 13:34:00") << format;
    if (format == "sav") {
      const std::string pspp = PsppCsv(file, sample.folder());
      EXPECT_EQ(pspp.find("arning"), std::string::npos) << pspp.substr(0, 2000);
      EXPECT_NE(pspp.find("\nanswer_time,10,"), std::string::npos) << pspp.substr(0, 2000);
    }
  }
}

// Only an SQLite file holds such a text; a PostgreSQL text refuses both.
using StatisticsExportOfFileTest = StatisticsExportTest;
ARDENO_ON_SERVER_KIND(StatisticsExportOfFileTest, SqlCipher);

TEST_P(StatisticsExportOfFileTest, BytesThatAreNotUtf8AndNulsAreReplacedVisiblyAndCounted) {
  sample.study().connection().Execute(
      "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) VALUES (3, "
      "'2024-03-06 13:34:00', 'N9', CAST(X'4100422043616698' AS TEXT))");
  const std::string written = "A\xEF\xBF\xBD" "B Caf\xEF\xBF\xBD";
  const std::string note =
      "1 text held bytes that are not UTF-8 and 1 text held a NUL; each such byte is written as "
      "U+FFFD";
  const ProcessResult csv = sample.Ardeno({"results", sample.folder().string()});
  ASSERT_EQ(csv.exitStatus, 0) << csv.err;
  EXPECT_NE(csv.out.find("," + written + ","), std::string::npos) << csv.out;
  EXPECT_EQ(csv.out.find('\0'), std::string::npos);
  EXPECT_NE(csv.err.find("ardeno: answer: " + note), std::string::npos) << csv.err;
  for (const std::string format : {"sav", "dta"}) {
    const fs::path file = sample.folder() / ("odd." + format);
    const ProcessResult run = sample.Ardeno({"results", sample.folder().string(), "--format",
                                             format, "--out", file.string()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("ardeno: answer: " + note), std::string::npos) << run.err;
    const HavenRead read = ReadHavenListing(HavenListing(file));
    EXPECT_EQ(read.values.at({"answer", "9"}), Quoted(written)) << format;
  }
  const auto codebook = CommandCsv({"codebook", "--format", "csv"});
  bool noted = false;
  for (const auto& entry : codebook) noted |= entry.at(0) == "N9" && entry.back() == note;
  EXPECT_TRUE(noted);
}

TEST_P(StatisticsExportTest, LabelsAndFormatsFitWhatTheItemsCanHold) {
  const fs::path sav = Export("sav", true), dta = Export("dta", true);
  for (const fs::path& file : {sav, dta}) {
    const bool isSav = file.extension() == ".sav";
    // A yes/no item without don't know: its two answers labelled, no reserved code.
    const std::string m5 = HavenDictionary(file, "M5");
    EXPECT_NE(m5.find("label\t1\tYes\n"), std::string::npos) << m5;
    EXPECT_EQ(m5.find("Don't know"), std::string::npos) << m5;
    EXPECT_EQ(m5.find("bound code"), std::string::npos) << m5;
    // The same kind of item with don't know keeps its words for it.
    EXPECT_NE(HavenDictionary(file, "E3")
                  .find(std::string("label\t") + (isSav ? "-9999" : "a") + "\tDo not remember\n"),
              std::string::npos);
  }
  // Questionnaire names of up to seven characters, and a longer one added.
  EXPECT_NE(HavenDictionary(dta, "questionnaire").find("format\t%-7s\n"), std::string::npos);
  sample.study().connection().Execute(
      "UPDATE tbl_DeviceSession SET SourceQuestionnaire = 'Evening pain' WHERE SessionID = 2");
  EXPECT_NE(HavenDictionary(Export("dta", false), "questionnaire").find("format\t%-12s\n"),
            std::string::npos);
}

TEST_P(StatisticsExportTest, AStatisticsFormatNeedsAFile) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--format", "sav"}, {"--format", "spss"}}) {
    std::vector<std::string> arguments = {"results", sample.folder().string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    EXPECT_EQ(sample.Ardeno(arguments).exitStatus, 2) << options[1];
  }
}

}  // namespace
}  // namespace ardeno::testing
