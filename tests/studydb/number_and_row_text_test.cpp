// Numbers in text as the database routines read and write them, and query rows
// as tab-separated text.
#include <gtest/gtest.h>

#include <sstream>

#include "studydb/number_text.h"
#include "studydb/recordset.h"
#include "studydb/tab_separated_rows.h"
#include "tests/studydb/study_database_fixture.h"

namespace ardeno::testing {
namespace {

// Checks which strings count as plain decimal numbers, and how numbers and query rows are written
// as text. The number tests need no database. The row test runs on both server kinds: it fills
// tbl_Account through the fixture's connection, opens a Recordset on it and compares the whole
// output string.
TEST(NumberText, WhatReadsAsANumber) {
  struct Case {
    const char* text;
    bool number;
    const char* leadingSign;  // when it is one
  };
  const Case cases[] = {
      {"12", true, " 12"},       {" 12 ", true, " 12"},   {"0012", true, " 12"},
      {"-3.50", true, "-3.5"},   {"+4", true, " 4"},      {".5", true, " 0.5"},
      {"5.", true, " 5"},        {"-0", true, " 0"},      {"000", true, " 0"},
      {"", false, ""},           {"   ", false, ""},     {"-", false, ""},
      {".", false, ""},          {"1e3", false, ""},     {"12a", false, ""},
      {"1 2", false, ""},        {"1,000", false, ""},   {"\t7", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(studydb::ReadsAsNumber(c.text), c.number);
    if (c.number) {
      // Accepted text comes back in one form, a space or a minus sign and then no needless zeros:
      // "0012" gives " 12" and "-0" gives " 0".
      EXPECT_EQ(studydb::LeadingSignText(std::string_view(c.text)), c.leadingSign);
    }
  }
}

TEST(NumberText, PlainDecimalOfReals) {
  EXPECT_EQ(studydb::PlainDecimalText(0.1), "0.1");
  EXPECT_EQ(studydb::PlainDecimalText(-0.0), "0");
  // All digits are written out, since ReadsAsNumber refuses an exponent such as 1e3.
  EXPECT_EQ(studydb::PlainDecimalText(1e20), "100000000000000000000");
  EXPECT_EQ(studydb::PlainDecimalText(12.0), "12");
  EXPECT_EQ(studydb::LeadingSignText(2.25), " 2.25");
  EXPECT_EQ(studydb::LeadingSignText(-2.25), "-2.25");
}

class RowTextTest : public EitherStudyDatabaseTest {};
ARDENO_ON_BOTH_SERVER_KINDS(RowTextTest);

TEST_P(RowTextTest, HeaderThenOneLinePerRowWithSpecialCharactersEscaped) {
  connection().Execute("INSERT INTO tbl_Account (Name) VALUES (?)", {"tab\there\\"});
  connection().Execute("INSERT INTO tbl_Account (Name) VALUES (NULL)");
  studydb::Recordset rows;
  rows.Open(connection(), "SELECT AccountId, Name, 2 * 3 AS Six FROM tbl_Account");
  std::ostringstream out;
  studydb::WriteTabSeparatedRows(rows, out);
  // A tab or backslash inside a value is written as an escape and Null as \N, so a real tab only
  // ever divides fields.
  EXPECT_EQ(out.str(), "AccountId\tName\tSix\n1\ttab\\there\\\\\t6\n2\t\\N\t6\n");

  // A statement without result columns writes nothing, not even an empty header line.
  studydb::Recordset statement;
  statement.Open(connection(), "DELETE FROM tbl_Account");
  std::ostringstream nothing;
  studydb::WriteTabSeparatedRows(statement, nothing);
  EXPECT_EQ(nothing.str(), "");
}

}  // namespace
}  // namespace ardeno::testing
