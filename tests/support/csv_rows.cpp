// Reading CSV back.
#include "tests/support/csv_rows.h"

namespace ardeno::testing {

// Splits CSV text into rows of fields one character at a time, a single flag telling whether it is
// inside quotes, then keys the later rows by the texts of the first.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  // Empty text still yields one row with one empty field, so CsvRecords can rely on rows[0].
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted) {
      if (c != '"') {
        rows.back().back() += c;
      } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
        rows.back().back() += c, ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
      // A row starts only if text follows the line end: "a\r\n" is one row.
      if (i + 2 < csv.size()) rows.emplace_back(1);
      ++i;
    } else {
      rows.back().back() += c;
    }
  }
  return rows;
}

std::vector<std::map<std::string, std::string>> CsvRecords(const std::string& csv) {
  const std::vector<std::vector<std::string>> rows = CsvRows(csv);
  std::vector<std::map<std::string, std::string>> records;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    auto& record = records.emplace_back();
    // A short row lacks the missing columns' keys; surplus fields are dropped.
    for (std::size_t c = 0; c < rows[0].size() && c < rows[r].size(); ++c) {
      record[rows[0][c]] = rows[r][c];
    }
  }
  return records;
}

}  // namespace ardeno::testing
