// ardeno results --format sav|dta and ardeno codebook on the sample study: the
// files opened by PSPP and R's haven hold the study database's answers, typed
// and labelled from the protocol document, the reserved codes missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/sample_study.h"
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

class StatisticsExportTest : public ::testing::Test {
 protected:
  StatisticsExportTest() {
    // Session 3 is inserted last but belongs to P101, so the export has to sort: by participant
    // and begin time the sessions come out as 1, 3, 2, and the nap becomes row 2 of the wide form.
    sample.study().Insert(
        "INSERT INTO tbl_DeviceSession (SessionID, ProtocolId, UniqueName, BeginTime, EndTime, "
        "ParticipantCode, SourceQuestionnaire) VALUES "
        "(1, 1, 'u1', '2024-03-05 07:30:00', '2024-03-05 07:40:00', 'P101', 'Morning'), "
        "(2, 1, 'u2', '2024-03-06 20:00:00', '2024-03-06 20:05:00', 'P102', 'Evening'), "
        "(3, 1, 'u3', '2024-03-06 13:30:00', '2024-03-06 13:35:00', 'P101', 'Nap log')");
    // The answers cover a bare time, a text longer than most, the three reserved codes, quotes
    // with non-ASCII letters, and an item name that starts with a digit. M3 and E3 share -9999
    // because each has its own label for it.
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
    // Bound values carry the quotes without SQL escaping. The answers share one ResultTime, so
    // their order within a session rests on ResultId, the order of insertion.
    for (const auto& a : answers) {
      sample.study().Insert(
          "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) VALUES (?, "
          "'2024-03-06 00:00:00', ?, ?)",
          {static_cast<std::int64_t>(a.session), std::string(a.item), a.answer});
    }
  }

  fs::path Export(const std::string& format, bool wide) {
    // Form and format are both in the name, so ("sav", true) gives wide.sav and two exports of one
    // test do not overwrite each other.
    const fs::path file = sample.folder() / ((wide ? "wide." : "long.") + format);
    std::vector<std::string> arguments = {"results", sample.folder().string(), "--format", format,
                                          "--out", file.string()};
    if (wide) arguments.push_back("--wide");
    const ProcessResult run = sample.Ardeno(arguments);
    // A failed run is recorded and the path is returned all the same, so the reader is then given
    // a file that may not exist.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return file;
  }

  SampleStudy sample;
};

TEST_F(StatisticsExportTest, HavenReadsEachItemTypedAndLabelledFromBothFormats) {
  for (const std::string format : {"sav", "dta"}) {
    const bool sav = format == "sav";
    // A sav file keeps the code itself as a user-missing value, while Stata marks missing values
    // with letters. So -9999 on M3 is expected as "-9999" in sav and as "a" in dta, with the same
    // label in both.
    const auto missing = [&](const char* code, const char* tag, const char* label) {
      return std::string("NA\tmissing\t") + (sav ? code : tag) + "\tlabel\t\"" + label + "\"";
    };
    // Stata has no type for a time of day, so M1's 23:15 comes back from dta as a date-time on its
    // day zero, 1960-01-01, and from sav as a plain time.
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
        "value\tparticipant\t3\t\"P102\"",
    };
    // The added line break pins the end of the value: without it, an expected 7 would also be
    // found in 75.
    for (const std::string& line : lines) {
      EXPECT_NE(listing.find(line + "\n"), std::string::npos)
          << format << ": " << line.substr(0, 120) << "\n" << listing.substr(0, 3000);
    }
  }
}

TEST_F(StatisticsExportTest, TheLongFormHoldsTheDatabaseRowsInBothFormats) {
  // The order must be the one the long export uses, since the rows are compared by position below.
  const auto rows = sample.study().Rows(
      "SELECT s.ParticipantCode, s.SessionID, r.Item, r.result FROM tbl_DeviceSession s JOIN "
      "tbl_Result r ON r.SessionID = s.SessionID ORDER BY s.ParticipantCode, s.BeginTime, "
      "s.SessionID, r.ResultId");
  // Stops here if an insert went missing; the loop below would otherwise check fewer rows and
  // still pass.
  ASSERT_EQ(rows.size(), 14u);
  for (const std::string format : {"sav", "dta"}) {
    const std::string listing = HavenListing(Export(format, false));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // R counts rows from 1, so rows[0] is row 1 of the listing.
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
      // Rows 1, 2 and 4 are M1, M3 and M4 of the first session: 23:15 has no number, -9999 is
      // missing, and 75 stays 75. The missing line is matched only up to its tag because a label
      // may follow, so the line breaks are in the strings themselves.
      EXPECT_NE(listing.find(line), std::string::npos) << format << ": " << line;
    }
  }
}

// The 6 and the 13 are the variables' positions in the wide file, so an item added before them in
// the protocol changes these lines. The three reserved codes use up the three single missing
// values that the format allows a variable.
TEST_F(StatisticsExportTest, PsppReadsTheQuestionsAndTheMissingCodes) {
  const std::string csv = PsppCsv(Export("sav", true), sample.folder());
  for (const std::string line : {
           "M3,6,How many minutes did it take you to fall asleep?,Nominal,Input,8,Right,F8.0,"
           "F8.0,-9999; -9991; -9992",
           "E1,13,How was your mood today?,Nominal,Input,8,Right,F8.0,F8.0,-9999; -9991; -9992",
           ",180,3 hours",
           ",5,Very good",
           "Label,Sleep Lab: Mood and Sleep 1.2.0",
       }) {
    EXPECT_NE(csv.find(line + "\n"), std::string::npos) << line << "\n" << csv.substr(0, 4000);
  }
}

// The last two columns count the answers and, among them, the missing codes. E3 holds one answer,
// -9999, and so ends in 1,1; M1 holds one real time and ends in 1,0; participant has a value in
// each of the three sessions and ends in 3,0.
TEST_F(StatisticsExportTest, TheCodebookListsEachVariableWithItsCodesAndCounts) {
  const ProcessResult run = sample.Ardeno({"codebook", sample.folder().string(), "--format", "csv"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const std::string line : {
           "v2nd_try,2nd-try,,2nd-try,number,,-9999 = Don't know; -9991 = Lower bound code; "
           "-9992 = Upper bound code,1,0",
           "E3,E3,Evening,\"Did you drink coffee, tea or cola after 2 pm?\",number (binary),"
           "1 = Yes; 0 = No,-9999 = Do not remember; -9991 = Lower bound code; -9992 = Upper "
           "bound code,1,1",
           "M1,M1,Morning,When did you go to bed?,time of day (datetime),,-9999 = don't know; "
           "-9991 = Lower bound code; -9992 = Upper bound code,1,0",
           "participant,,,Participant code,text,,,3,0",
       }) {
    // The CSV ends its records with a carriage return and a line feed, unlike the listings of the
    // readers above.
    EXPECT_NE(run.out.find(line + "\r\n"), std::string::npos) << line << "\n" << run.out;
  }
  const fs::path page = sample.folder() / "codebook.html";
  ASSERT_EQ(sample.Ardeno({"codebook", sample.folder().string(), "--out", page.string()}).exitStatus, 0);
  const std::string html = ReadFileText(page);
  EXPECT_NE(html.find("<td>v2nd_try<br><small>renamed from 2nd-try</small></td><td>2nd-try</td>"), std::string::npos);
  // The page must stay plain HTML without scripts.
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

// Neither case names an output file: sav is a known format that lacks one, and spss is not a
// format name the other tests use. Both must end with status 2.
TEST_F(StatisticsExportTest, AStatisticsFormatNeedsAFile) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--format", "sav"}, {"--format", "spss"}}) {
    std::vector<std::string> arguments = {"results", sample.folder().string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    EXPECT_EQ(sample.Ardeno(arguments).exitStatus, 2) << options[1];
  }
}

}  // namespace
}  // namespace ardeno::testing
