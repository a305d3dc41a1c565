// Measuring a row of a protocol table against the handheld's record limit.
#include "handheld/record_limit.h"

#include "handheld/solvane_util.h"
#include "platform/palm_database_file.h"
#include "vocabulary/handheld_tables.h"

namespace ardeno {

namespace {

// A question row names its item (F2); any other row its key (F1), which
// begins with the questionnaire id and the item id.
std::string RowName(const OversizedRow& row) {
  if (row.table == TableOf(Table::Question).name && row.fields.size() > 1) {
    return "item " + row.fields[1];
  }
  return "the row whose key is " + (row.fields.empty() ? std::string() : row.fields[0]);
}

}  // namespace

std::optional<OversizedRow> MeasureRow(const std::string& table,
                                       const std::vector<std::string>& fields) {
  const std::size_t bytes = CSolvaneUtil::EncodeRecordImage(fields, false).size();
  if (bytes <= platform::kMaxRecordBytes) return std::nullopt;
  return OversizedRow{table, fields, bytes};
}

std::string OversizedRowText(const std::string& documentPath, const OversizedRow& row) {
  return documentPath + ": " + RowName(row) + " would make a record of " +
         std::to_string(row.bytes) + " bytes in " + row.table +
         "; a handheld record holds at most " + std::to_string(platform::kMaxRecordBytes) +
         " bytes";
}

}  // namespace ardeno
