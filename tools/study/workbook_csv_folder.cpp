// The study workbook as a folder of CSV files, one per sheet.
#include <set>
#include <sstream>

#include <sys/stat.h>

#include "platform/error.h"
#include "platform/palm_file_io.h"
#include "tools/report/delimited_table.h"
#include "tools/study/workbook_writers.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

namespace {

// A sheet's name becomes a file name only when it cannot leave the folder.
std::string SheetFileName(const WorkbookSheet& sheet) {
  // A leading dot rules out ".." and hidden files, and both slash characters are refused, so "a/b"
  // throws while "survey" becomes "survey.csv". The explicit length 3 keeps the NUL in the set;
  // built from the bare literal, the string would stop before it.
  if (sheet.name.empty() || sheet.name.front() == '.' ||
      sheet.name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    throw Error(kErrRunTime, "a sheet named \"" + sheet.name + "\" cannot be a file name");
  }
  return sheet.name + ".csv";
}

// Refuses what is at `folder` unless it is a folder of sheet files alone; makes
// a missing one.
void PrepareFolder(const fs::path& folder, const std::set<std::string>& sheetFiles) {
  std::error_code error;
  // symlink_status looks at the link itself. A plain status call would follow it and report the
  // folder behind it, so the check below would not see a link.
  const fs::file_status status = fs::symlink_status(folder, error);
  if (fs::is_symlink(status)) {
    throw Error(kErrRunTime, folder.string() + " is a symbolic link: the CSV files are written "
                                               "into a folder of its own, never through a link");
  }
  if (!fs::exists(status)) {
    // Only the last part of the path is made, so the parent must exist already. The chmod sets
    // owner-only access whatever the umask is.
    if (!fs::create_directory(folder, error) || ::chmod(folder.c_str(), 0700) != 0) {
      throw Error(kErrRunTime, "cannot make the folder " + folder.string() + ": " +
                                   (error ? error.message() : "chmod failed"));
    }
    return;
  }
  if (!fs::is_directory(status)) {
    throw Error(kErrRunTime, folder.string() + " is not a folder: --out names a folder for the "
                                               "CSV files, or a file ending .xlsx");
  }
  // A sorted set, so the message lists the names in the same order however the directory yields
  // them.
  std::set<std::string> others;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // is_regular_file follows links, so a link named survey.csv that points to a file would pass
    // without the is_symlink test. A folder with only some of the sheet files is accepted.
    if (!sheetFiles.contains(name) || !entry.is_regular_file() || entry.is_symlink()) {
      others.insert(name);
    }
  }
  if (others.empty()) return;
  std::string listed;
  for (const std::string& name : others) listed += (listed.empty() ? "" : ", ") + name;
  throw Error(kErrRunTime, "the folder " + folder.string() +
                               " holds files other than the workbook's sheets (" + listed +
                               "): nothing was written; name a new folder, or one an earlier "
                               "export wrote");
}

}  // namespace

std::string SheetCsvText(const WorkbookSheet& sheet) {
  std::ostringstream text;
  for (const std::vector<std::string>& row : sheet.rows) {
    WriteTableRow(text, TableFormat::Csv, TableRow(row.begin(), row.end()), CellGuard::Raw);
  }
  return text.str();
}

void WriteWorkbookCsvFolder(const Workbook& workbook, const fs::path& folder) {
  std::set<std::string> sheetFiles;
  for (const WorkbookSheet& sheet : workbook.sheets) {
    // Runs for every sheet before the disk is touched, so a bad or repeated name leaves the folder
    // as it was. Two sheets named "survey" would otherwise share survey.csv, the second replacing
    // the first.
    if (!sheetFiles.insert(SheetFileName(sheet)).second) {
      throw Error(kErrRunTime, "the workbook has two sheets named \"" + sheet.name + "\"");
    }
  }
  PrepareFolder(folder, sheetFiles);
  for (const WorkbookSheet& sheet : workbook.sheets) {
    const std::string text = SheetCsvText(sheet);
    platform::ReplaceFileAtomically(folder / SheetFileName(sheet),
                                    platform::Bytes(text.begin(), text.end()));
  }
}

}  // namespace ardeno::tools
