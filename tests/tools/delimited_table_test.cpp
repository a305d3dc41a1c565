// Delimited rows: CSV quoting, TSV escapes and the guard that keeps a
// spreadsheet from opening a cell as a formula.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/report/delimited_table.h"

namespace ardeno::tools {
namespace {

// A row is written to a string and compared whole, line ending included: CRLF for CSV and a bare
// LF for TSV. Cells pass through both formats with the formula guard on, and two further rows are
// written raw.
std::string Written(TableFormat format, const TableRow& row, CellGuard guard) {
  std::ostringstream out;
  WriteTableRow(out, format, row, guard);
  return out.str();
}

TEST(DelimitedTableTest, CellsThatWouldRunAsFormulasAreGuardedUnlessRaw) {
  // A leading sign alone does not decide: "-9999" and "+1e3" are numbers and stay as they are,
  // while "-x" gets an apostrophe. The guard goes inside the CSV quotes, as "\rx" shows.
  const struct {
    const char* cell;
    const char* csv;
    const char* tsv;
  } cases[] = {
      {"=1+1", "'=1+1\r\n", "'=1+1\n"},
      {"+cmd", "'+cmd\r\n", "'+cmd\n"},
      {"-x", "'-x\r\n", "'-x\n"},
      {"@SUM(A1)", "'@SUM(A1)\r\n", "'@SUM(A1)\n"},
      {"\tx", "'\tx\r\n", "'\\tx\n"},
      {"\rx", "\"'\rx\"\r\n", "'\\rx\n"},
      {"=a,b", "\"'=a,b\"\r\n", "'=a,b\n"},
      {"-9999", "-9999\r\n", "-9999\n"},
      {"-2.5", "-2.5\r\n", "-2.5\n"},
      {"+1e3", "+1e3\r\n", "+1e3\n"},
      {"a=b", "a=b\r\n", "a=b\n"},
      {"", "\r\n", "\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written(TableFormat::Csv, {c.cell}, CellGuard::Formulas), c.csv) << c.cell;
    EXPECT_EQ(Written(TableFormat::Tsv, {c.cell}, CellGuard::Formulas), c.tsv) << c.cell;
  }
  EXPECT_EQ(Written(TableFormat::Csv, {"=1+1", "-x"}, CellGuard::Raw), "=1+1,-x\r\n");
  // An absent cell is written as \N in TSV, which keeps it distinct from an empty one.
  EXPECT_EQ(Written(TableFormat::Tsv, {std::nullopt, "@x"}, CellGuard::Raw), "\\N\t@x\n");
}

}  // namespace
}  // namespace ardeno::tools
