// Which writer an output name asks for.
#include "platform/ascii_case.h"
#include "tools/study/workbook_writers.h"

namespace ardeno::tools {

bool NamesXlsxFile(const std::filesystem::path& out) {
  return EqualsIgnoringAsciiCase(out.extension().string(), ".xlsx");
}

void WriteWorkbook(const Workbook& workbook, const std::filesystem::path& out) {
  if (NamesXlsxFile(out)) {
    WriteWorkbookXlsx(workbook, out);
  } else {
    WriteWorkbookCsvFolder(workbook, out);
  }
}

}  // namespace ardeno::tools
