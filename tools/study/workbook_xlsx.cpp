// The study workbook as a .xlsx file, through libxlsxwriter.
#include <ctime>

#include <xlsxwriter.h>

#include "platform/error.h"
#include "platform/palm_file_io.h"
#include "platform/temporary_folder.h"
#include "tools/study/workbook_writers.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

namespace {

// A fixed creation time (2000-01-01 00:00 UTC), so that the same workbook
// gives the same bytes; libxlsxwriter would take the clock's.
constexpr std::time_t kFixedCreationTime = 946684800;

// Adds libxlsxwriter's own text for the error code. It never returns, so a caller can pass on a
// bad code and needs no path after it.
[[noreturn]] void Fail(const std::string& what, lxw_error error) {
  throw Error(kErrRunTime, "cannot write the .xlsx file: " + what + ": " + lxw_strerror(error));
}

// Closes the workbook whatever happens, which frees it.
class OpenXlsx {
 public:
  // The library's tmpdir field is a pointer to non-const char, so the path is kept in a member
  // string with a writable buffer. If this constructor throws, the destructor does not run, and
  // there is no workbook to free.
  OpenXlsx(const fs::path& file, const fs::path& scratch) : scratch_(scratch.string()) {
    lxw_workbook_options options{};
    options.tmpdir = scratch_.data();
    book_ = workbook_new_opt(file.c_str(), &options);
    if (!book_) throw Error(kErrRunTime, "cannot start the .xlsx file " + file.string());
  }
  // Reached with an open workbook only when Close was not called, as when WriteSheet throws. The
  // result is dropped, because a throw during unwinding would end the program.
  ~OpenXlsx() {
    if (book_) workbook_close(book_);
  }
  // A copy would hold the same workbook pointer and close it a second time.
  OpenXlsx(const OpenXlsx&) = delete;
  OpenXlsx& operator=(const OpenXlsx&) = delete;

  lxw_workbook* book() { return book_; }
  // Writes the file and reports failure, which the destructor cannot. The pointer is cleared
  // before the check because workbook_close has freed the workbook even when it returns an error;
  // otherwise the throw would lead the destructor to close it again. After this, book() returns
  // null.
  void Close() {
    const lxw_error closed = workbook_close(book_);
    book_ = nullptr;
    if (closed != LXW_NO_ERROR) Fail("closing it", closed);
  }

 private:
  // Declared before book_ and destroyed only after the destructor's body, so the buffer still
  // exists while the workbook is closed there.
  std::string scratch_;
  lxw_workbook* book_ = nullptr;
};

void WriteSheet(lxw_workbook* book, const WorkbookSheet& sheet, lxw_format* header,
                lxw_format* text) {
  lxw_worksheet* worksheet = workbook_add_worksheet(book, sheet.name.c_str());
  // The library returns null for a name that Excel does not take, such as one longer than 31
  // characters or one already used in the book.
  if (!worksheet) {
    throw Error(kErrRunTime, "cannot write the .xlsx file: \"" + sheet.name +
                                 "\" cannot name a sheet");
  }
  // Rows may differ in length, so the longest one sets the width: rows of 3, 5 and 2 cells give 5,
  // and columns 0 to 4 get the text format.
  std::size_t width = 0;
  for (const auto& row : sheet.rows) width = std::max(width, row.size());
  // Without this test, a sheet with no cells would compute 0 - 1 in an unsigned type and ask for a
  // huge last column.
  if (width > 0) {
    // Cells typed in later stay text too.
    worksheet_set_column(worksheet, 0, static_cast<lxw_col_t>(width - 1), LXW_DEF_COL_WIDTH,
                         text);
  }
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
      const std::string& cell = sheet.rows[r][c];
      // An empty cell is not written, so it takes the column's text format, even in the header
      // row.
      if (cell.empty()) continue;
      // A string cell: never a number, a date or a formula.
      const lxw_error written =
          worksheet_write_string(worksheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                 cell.c_str(), r == 0 ? header : text);
      // The library refuses, for example, a string longer than 32,767 characters. Its indexes
      // start at 0 and the message counts from 1, so r = 4 and c = 1 read as row 5, column 2.
      if (written != LXW_NO_ERROR) {
        Fail("sheet " + sheet.name + ", row " + std::to_string(r + 1) + ", column " +
                 std::to_string(c + 1),
             written);
      }
    }
  }
}

}  // namespace

// Builds the whole workbook in a temporary folder and touches the target only in the last step, so
// a failure on the way leaves an earlier file as it was.
void WriteWorkbookXlsx(const Workbook& workbook, const fs::path& file) {
  // Declared outside the block, so the folder outlives the workbook whose scratch files it holds.
  const platform::TemporaryFolder scratch("ardeno-xlsx");
  const fs::path made = scratch.path() / "workbook.xlsx";
  {
    OpenXlsx xlsx(made, scratch.path());
    lxw_doc_properties properties{};
    properties.created = kFixedCreationTime;
    workbook_set_properties(xlsx.book(), &properties);
    // Formats belong to the workbook and are freed with it, so they are used only before Close.
    // "@" is Excel's number format for text.
    lxw_format* text = workbook_add_format(xlsx.book());
    format_set_num_format(text, "@");
    lxw_format* header = workbook_add_format(xlsx.book());
    format_set_num_format(header, "@");
    format_set_bold(header);
    for (const WorkbookSheet& sheet : workbook.sheets) WriteSheet(xlsx.book(), sheet, header, text);
    // The library puts the .xlsx together on closing, so this must come before the bytes are read.
    // Left to the destructor, a failed close would go unnoticed and a broken file could replace
    // the target.
    xlsx.Close();
  }
  platform::ReplaceFileAtomically(file, platform::ReadFileBytes(made));
}

}  // namespace ardeno::tools
