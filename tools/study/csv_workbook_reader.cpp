// A study workbook kept as a folder of CSV files.
#include <algorithm>

#include "platform/error.h"
#include "platform/palm_file_io.h"
#include "tools/study/workbook_readers.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

WorkbookSheet ParseCsvSheet(std::string name, const std::string& text) {
  WorkbookSheet sheet{std::move(name), {}};
  // Skips the three bytes of a UTF-8 byte order mark, which would otherwise become part of the
  // first field.
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  // Set by a quote or a comma, so that a line holding only "" can be told from a blank line.
  bool rowHasContent = false;
  const auto endField = [&] {
    row.push_back(std::move(field));
    field.clear();
  };
  const auto endRow = [&] {
    endField();
    // A blank line becomes a row without fields but is still added, so the rows after it keep
    // their positions.
    if (row.size() == 1 && row[0].empty() && !rowHasContent) row.clear();
    sheet.rows.push_back(std::move(row));
    row.clear();
    rowHasContent = false;
  };
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (quoted) {
      // Inside quotes, commas and line ends are plain text, and a doubled quote stands for one: "a
      // ""b"", c" is the single field a "b", c.
      if (c != '"') {
        field += c;
      } else if (at + 1 < text.size() && text[at + 1] == '"') {
        field += '"';
        ++at;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
      rowHasContent = true;
    } else if (c == ',') {
      endField();
      rowHasContent = true;
    } else if (c == '\n' || (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
      // CR LF counts as one line end; a CR without LF falls through to the field's text.
      if (c == '\r') ++at;
      endRow();
    } else {
      field += c;
    }
  }
  if (quoted) throw Error(kErrRunTime, sheet.name + ".csv: a quoted field is not closed");
  // Adds a last row that has no line end. After a final line end nothing is pending, so no extra
  // row appears.
  if (!field.empty() || !row.empty() || rowHasContent) endRow();
  return sheet;
}

Workbook ReadCsvFolder(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    // Subfolders are not searched, and the extension must be in lower case.
    if (entry.is_regular_file() && entry.path().extension() == ".csv") {
      files.push_back(entry.path());
    }
  }
  // A folder lists its files in no set order; the sheets come in name order.
  std::sort(files.begin(), files.end());
  Workbook workbook;
  for (const fs::path& file : files) {
    const platform::Bytes bytes = platform::ReadFileBytes(file);
    // The file name without .csv becomes the sheet name, so alarms.csv is the sheet "alarms".
    workbook.sheets.push_back(
        ParseCsvSheet(file.stem().string(), std::string(bytes.begin(), bytes.end())));
  }
  return workbook;
}

Workbook ReadWorkbook(const fs::path& path) {
  // The folder test comes first, as a folder is not a regular file and would be refused below.
  if (fs::is_directory(path)) return ReadCsvFolder(path);
  if (!fs::is_regular_file(path)) {
    throw Error(kErrRunTime, "no such workbook: " + path.string());
  }
  const std::string extension = path.extension().string();
  if (extension == ".xlsx" || extension == ".ods") return ReadSpreadsheet(path);
  throw Error(kErrRunTime, "not a workbook: " + path.string() +
                               " (give a .xlsx or .ods file, or a folder of CSV files)");
}

}  // namespace ardeno::tools
