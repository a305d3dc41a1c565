// Long and odd texts in SPSS and Stata files, read back by PSPP and haven: very
// long strings of every size up to SPSS's limit keep every variable after them,
// longer texts are cut with a flag, bytes that are not UTF-8 and NULs become
// U+FFFD, Stata's labels are cut in characters and its string formats are as
// wide as the values; measurement levels and reserved-code labels as the
// variable says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/temporary_folder.h"
#include "tests/support/statistics_readers.h"
#include "tools/statistics/long_texts.h"
#include "tools/statistics/statistics_file.h"
#include "tools/statistics/text_repair.h"

namespace ardeno::tools {
namespace {

namespace fs = std::filesystem;
using testing::HavenDictionary;
using testing::HavenListing;
using testing::PsppCsv;

// The long form's answer columns: the names ReadStat's segment names once repeated.
StatisticsTable AnswerTable(const std::string& answer) {
  StatisticsTable table;
  // Of these columns only answer_number has the flag after its value labels set to true, and its
  // -9999 is expected back as a missing value labelled "Don't know".
  table.variables = {
      {"answer", "Answer as stored", VariableKind::Text, {}, false, {}, {}},
      {"answer_number", "Answer as a number", VariableKind::Number, {}, true, {}, {}},
      {"answer_time", "Time of the answer", VariableKind::DateTime, {}, false, {}, {}},
      {"answe1", "A name like a segment's", VariableKind::Number, {}, false, {}, {}},
  };
  // The second row puts a five-byte text in the same column as the long one, so padding up to the
  // column's width would show when it is read back. Its time is absent, not a code.
  table.rows = {{answer, "-9999", "2024-03-05 07:30:00", "1"}, {"short", "4", std::nullopt, "2"}};
  return table;
}

// The variable lines of a haven listing, in file order.
std::vector<std::string> VariableNames(const std::string& listing) {
  std::vector<std::string> names;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    // The prefix "variable" and its tab are 9 characters, so the name starts at index 9 and runs
    // to the next tab. If no tab follows, substr stops at the end of the line and the rest is
    // taken as the name.
    if (line.rfind("variable\t", 0) == 0) names.push_back(line.substr(9, line.find('\t', 9) - 9));
  }
  return names;
}

// Nothing is escaped, which is enough here because the texts passed to it hold neither quotes nor
// backslashes.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Each test gets a temporary folder of its own, so file names need to differ only within one test.
// The folder object must be declared before the reference to its path, since members are
// initialised in the order of declaration.
class LongAndOddTextsTest : public ::testing::Test {
 protected:
  fs::path Write(const StatisticsTable& table, StatisticsFormat format, const char* name) {
    const fs::path path = folder_ / name;
    // The stream is local, so it is flushed and closed on return, before a reader opens the file.
    // Binary mode keeps line-end translation out of the data.
    std::ofstream out(path, std::ios::binary);
    WriteStatisticsFile(table, format, out);
    return path;
  }

  platform::TemporaryFolder scratch_{"statistics-texts"};
  const fs::path& folder_ = scratch_.path();
};

// Checks three things for each length: the list of variables, the values on both sides of the long
// string, and PSPP's own view of the dictionary. A segment read as a variable of its own would
// lengthen the list of names, and a miscounted segment would shift the values after it.
TEST_F(LongAndOddTextsTest, VeryLongStringsKeepEveryVariableInPsppAndHaven) {
  // 256 needs a second segment; 27 segments once named one "ANSWER"; 37 wrap the counter;
  // haven reads at most 32,766 bytes of a string whole.
  for (const std::size_t length : {256u, 6805u, 9000u, 9400u, 20000u, 32766u}) {
    SCOPED_TRACE(length);
    std::string answer;
    while (answer.size() < length) answer += "Slept badly é ";
    // The phrase is 15 bytes long, so the loop above usually overshoots: for 256 it stops at 270
    // bytes, and this cuts the text back to the exact length.
    answer.resize(length);
    // Whole characters only (the last one may have been cut), and no trailing
    // blank, which SPSS strings do not keep.
    while ((static_cast<unsigned char>(answer.back()) & 0x80) != 0) answer.back() = 'x';
    // At 9000 bytes the phrase fits exactly 600 times and the text would end in its blank. With
    // the full stop the whole length must come back.
    answer.back() = '.';
    const StatisticsTable table = AnswerTable(answer);
    const fs::path sav = Write(table, StatisticsFormat::Sav, "long.sav");
    const std::string listing = HavenListing(sav);
    EXPECT_EQ(VariableNames(listing),
              (std::vector<std::string>{"answer", "answer_number", "answer_time", "answe1"}));
    for (const std::string& line :
         {"value\tanswer\t1\t" + Quoted(answer), std::string("value\tanswer\t2\t\"short\""),
          std::string("value\tanswer_number\t1\tNA\tmissing\t-9999\tlabel\t\"Don't know\""),
          std::string("value\tanswer_number\t2\t4"),
          std::string("value\tanswer_time\t1\t2024-03-05 07:30:00"),
          std::string("value\tanswe1\t2\t2")}) {
      // The added line end makes the match reach the end of the value, so a 4 cannot be satisfied
      // by 45. The message is cut to 80 bytes because the answer may run to 32,766.
      EXPECT_NE(listing.find(line + "\n"), std::string::npos) << line.substr(0, 80);
    }
    const std::string pspp = PsppCsv(sav, folder_);
    EXPECT_NE(pspp.find("answer,1,Answer as stored,Nominal,Input,"), std::string::npos) << pspp;
    // The 4 is the variable's position: PSPP must count the long string as one variable, however
    // many segments hold it.
    EXPECT_NE(pspp.find("answe1,4,A name like a segment's,Scale,"), std::string::npos) << pspp;
    // The missing first letter lets the search catch both "Error" and "error".
    EXPECT_EQ(pspp.find("rror"), std::string::npos) << pspp.substr(0, 3000);
  }
}

TEST_F(LongAndOddTextsTest, TextsLongerThanSpssKeepsAreCutAndFlagged) {
  // The é takes bytes 32,767 and 32,768, so the limit of 32,767 falls in its middle. Cutting there
  // would leave half a character; the text must end at 32,766 instead.
  StatisticsTable table = AnswerTable(std::string(32766, 'x') + "é" + std::string(7000, 'y'));
  // The table itself is changed: the text is shortened and the column answer_cut is added directly
  // after answer, as the listing below shows. It has to run before the table is written.
  const std::vector<CutTexts> cuts = CutTextsForSpss(table);
  // Fatal on a mismatch, because the next check reads the first element.
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(CutNote(cuts[0]),
            "answer: 1 text longer than SPSS's 32,767 bytes is cut in the .sav file; answer_cut "
            "marks it");
  const std::string listing = HavenListing(Write(table, StatisticsFormat::Sav, "cut.sav"));
  EXPECT_EQ(VariableNames(listing), (std::vector<std::string>{"answer", "answer_cut",
                                                             "answer_number", "answer_time",
                                                             "answe1"}));
  // Cut before the character that would straddle the limit.
  EXPECT_NE(listing.find("value\tanswer\t1\t" + Quoted(std::string(32766, 'x')) + "\n"),
            std::string::npos);
  // The flag column has a value in both rows, 1 where the text was cut and 0 where it was left
  // whole, with labels to match.
  EXPECT_NE(listing.find("value\tanswer_cut\t1\t1\tlabel\t\"Yes\"\n"), std::string::npos);
  EXPECT_NE(listing.find("value\tanswer_cut\t2\t0\tlabel\t\"No\"\n"), std::string::npos);
}

TEST_F(LongAndOddTextsTest, BytesThatAreNotUtf8AndNulsBecomeReplacementCharactersAndAreCounted) {
  // The two counts are of texts, not of bytes. The surrogate has three bad bytes and so three
  // replacement characters, yet counts once. A text with both faults, like the last, counts once
  // under each.
  const struct {
    std::string stored, written;
    std::size_t invalid, nul;
  } cases[] = {
      {std::string("ab\0cd", 5), "ab\xEF\xBF\xBD" "cd", 0, 1},
      {"caf\xE9", "caf\xEF\xBF\xBD", 1, 0},                      // Windows-1252, not UTF-8
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", 0, 0},  // valid
      {"\xED\xA0\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx", 1, 0},  // a surrogate
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", 1, 0},                    // overlong
      {std::string("\xF0\x9F\x98", 3) + std::string(1, '\0'),
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 1, 1},        // cut short, then a NUL
  };
  StatisticsTable table;
  table.variables = {{"note", "Note", VariableKind::Text, {}, false, {}, {}}};
  for (const auto& c : cases) {
    // A fresh tally for each case, so the counts compared below belong to that text alone.
    TextRepairs repairs;
    EXPECT_EQ(RepairedText(c.stored, repairs), c.written);
    EXPECT_EQ(repairs.invalidTexts, c.invalid);
    EXPECT_EQ(repairs.nulTexts, c.nul);
    table.rows.push_back({c.stored});
  }
  // One tally per variable, here for the single column. The second, fourth, fifth and sixth texts
  // are not valid UTF-8, which makes 4; the first and the last hold a NUL, which makes 2.
  const std::vector<TextRepairs> repairs = RepairTexts(table);
  EXPECT_EQ(RepairNote(repairs.at(0)),
            "4 texts held bytes that are not UTF-8 and 2 texts held a NUL; each such byte is "
            "written as U+FFFD");
  for (const StatisticsFormat format : {StatisticsFormat::Sav, StatisticsFormat::Dta}) {
    const std::string listing =
        HavenListing(Write(table, format, format == StatisticsFormat::Sav ? "odd.sav" : "odd.dta"));
    // Both formats must give back the same repaired texts. Rows in the listing are numbered from
    // 1, hence the added one.
    for (std::size_t row = 0; row < std::size(cases); ++row) {
      const std::string line =
          "value\tnote\t" + std::to_string(row + 1) + "\t" + Quoted(cases[row].written) + "\n";
      EXPECT_NE(listing.find(line), std::string::npos) << line << listing;
    }
  }
}

TEST_F(LongAndOddTextsTest, StataLabelsAreCutInCharactersAndFormatsFitTheValues) {
  StatisticsTable table;
  // 100 characters but 200 bytes, since é takes two bytes in UTF-8. A cut at 80 bytes would leave
  // 40 characters where 80 are expected, so the two ways of counting cannot be confused.
  const std::string accents = [] {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "é";
    return text;
  }();
  table.fileLabel = accents;
  table.variables = {
      {"questionnaire", accents, VariableKind::Text, {}, false, {}, {}},
      {"count", "Count", VariableKind::Number, {}, false, {}, {}},
  };
  table.rows = {{"Evening pain", "12345678901"}, {"Morning", "1"}};
  const fs::path dta = Write(table, StatisticsFormat::Dta, "labels.dta");
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += "é";
  const std::string listing = HavenListing(dta);
  EXPECT_NE(listing.find("file\t" + Quoted(eighty) + "\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("variable\tquestionnaire\t" + Quoted(eighty) + "\tcharacter\n"),
            std::string::npos)
      << listing;
  // "Evening pain" is 12 characters long, hence the width of 12. The longest number has 11 digits
  // and comes back with a width of 12 in both the Stata and the SPSS file.
  EXPECT_NE(HavenDictionary(dta, "questionnaire").find("format\t%-12s\n"), std::string::npos);
  EXPECT_NE(HavenDictionary(dta, "count").find("format\t%12.0g\n"), std::string::npos);
  EXPECT_NE(HavenDictionary(Write(table, StatisticsFormat::Sav, "labels.sav"), "count")
                .find("format\tF12.0\n"),
            std::string::npos);
}

TEST_F(LongAndOddTextsTest, MeasuresAndReservedCodeLabelsFollowTheVariable) {
  StatisticsTable table;
  // The last field lists the reserved codes that a variable can hold. For coffee it is an
  // explicitly empty list, so no code may be labelled; mood has only -9999, so the words for the
  // bound codes must be absent; stress has all three.
  table.variables = {
      // A 0-10 scale with words at its ends, and a yes/no without don't know.
      {"stress", "Stress", VariableKind::Number, {{0, "Not at all"}, {10, "Extremely"}}, true,
       Measure::Scale, std::vector<double>{-9999, -9991, -9992}},
      {"coffee", "Coffee", VariableKind::Number, {{1, "Yes"}, {0, "No"}}, true, Measure::Nominal,
       std::vector<double>{}},
      {"mood", "Mood", VariableKind::Number, {{1, "Bad"}, {2, "Good"}}, true, Measure::Ordinal,
       std::vector<double>{-9999}},
  };
  table.rows = {{"3", "1", "2"}, {"-9999", "0", "-9999"}};
  for (const StatisticsFormat format : {StatisticsFormat::Sav, StatisticsFormat::Dta}) {
    const bool sav = format == StatisticsFormat::Sav;
    const fs::path file = Write(table, format, sav ? "levels.sav" : "levels.dta");
    const std::string coffee = HavenDictionary(file, "coffee");
    EXPECT_EQ(coffee.find("Don't know"), std::string::npos) << coffee;
    EXPECT_NE(coffee.find("label\t1\tYes\n"), std::string::npos) << coffee;
    const std::string mood = HavenDictionary(file, "mood");
    // The same label hangs on the number -9999 in SPSS and on the tag a of an extended missing
    // value in Stata.
    EXPECT_NE(mood.find(std::string("label\t") + (sav ? "-9999" : "a") + "\tDon't know\n"),
              std::string::npos)
        << mood;
    EXPECT_EQ(mood.find("Lower bound code"), std::string::npos) << mood;
    EXPECT_NE(HavenDictionary(file, "stress").find("Upper bound code"), std::string::npos);
  }
  // Reads the .sav that the first pass of the loop left in the folder. Stress is expected as Scale
  // although its end points carry value labels, so the given measure decides, not the presence of
  // labels.
  const std::string pspp = PsppCsv(folder_ / "levels.sav", folder_);
  for (const char* line : {"stress,1,Stress,Scale,", "coffee,2,Coffee,Nominal,",
                           "mood,3,Mood,Ordinal,"}) {
    EXPECT_NE(pspp.find(line), std::string::npos) << line << "\n" << pspp;
  }
}

}  // namespace
}  // namespace ardeno::tools
