// Reading a handheld database back as one table of the table exchange
// document, and the read action's export file.
#include <string>

#include "handheld/database_query_access.h"
#include "handheld/export_log.h"
#include "handheld/solvane_util.h"
#include "handheld/table_document.h"
#include "platform/environment.h"
#include "platform/settings.h"

namespace ardeno {

namespace {

// The folder that export files go to, ending in "/".
std::string ExportFolder() {
  std::string folder = platform::LoadSettings().exportFolder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A table name comes from a document: it may only name a file inside the export folder.
bool IsPlainFileName(const std::string& name) {
  return name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

platform::HandheldRecord ReadNextRecord(platform::RecordAdapter& adapter, bool modifiedOnly) {
  return modifiedOnly ? adapter.ReadNextModified() : adapter.ReadNext();
}

}  // namespace

DatabaseStructureInfo CSolvaneUtil::DatabaseStructure(const std::string& dbname) {
  return KnownDatabaseStructure(dbname);
}

std::string CSolvaneUtil::PalmDB2XML(const std::string& dbname, std::int16_t dbType,
                                     std::int16_t /*CategoryID*/, bool ModifiedOnly,
                                     bool SpecialEncoding, std::int16_t textFieldCount) {
  DatabaseStructureInfo structure;
  if (dbType == kTypedLayout) {
    structure = DatabaseStructure(dbname);
    if (!structure.found) {
      platform::dialogs().Show("Error setting the database structure in PalmDB2Xml for " + dbname,
                               platform::Buttons::Ok);
    }
  }
  try {
    const platform::DatabaseInfo info = Databases().Information(dbname);
    const auto adapter = Databases().Open(dbname, platform::kOpenReadWriteSecret);
    const int recordCount = info.recordCount;
    if (recordCount <= 0) return "";

    adapter->RestartIteration();
    std::string text = SpecialEncoding ? "%3Ctable name %3D%22" + dbname + "%22%3E"
                                       : "<table " + XmlAttribute("name", dbname) + ">";
    for (platform::HandheldRecord record = ReadNextRecord(*adapter, ModifiedOnly);
         !adapter->AtEnd(); record = ReadNextRecord(*adapter, ModifiedOnly)) {
      text += dbType == kTextLayout
                  ? TextRecordToXml(record.bytes, textFieldCount)
                  : TypedRecordToXml(record.bytes, structure, structure.fieldCount,
                                     SpecialEncoding, record.uniqueId);
    }
    WriteSyncLog(ReadRecordsLine(recordCount, dbname), false);
    return text + (SpecialEncoding ? kEscapedTableEnd : "</table>");
  } catch (...) {
    WriteSyncLog(CurrentFailure().description, true);
    return "";
  }
}

bool CSolvaneUtil::readaction(const std::string& tablename) {
  if (!dbexist(tablename)) return true;
  const std::int16_t fieldCount = getnumberoffields(tablename);
  const std::string table = PalmDB2XML(tablename, kTextLayout, 0, false, true, fieldCount);
  if (table.empty()) return true;
  return postrec(kEscapedDocumentStart + table + kEscapedDocumentEnd, tablename);
}

bool CSolvaneUtil::postrec(const std::string& rec, const std::string& tablename) {
  if (!IsPlainFileName(tablename)) return false;
  const std::string file = tablename.empty() ? "outfile.txt" : tablename + ".txt";
  try {
    platform::files().WriteText(ExportFolder() + file, rec + "\r\n");
    return true;
  } catch (const std::exception& failure) {
    // No box, but the sync log keeps why the export is missing.
    try {
      WriteSyncLog(failure.what(), false);
    } catch (...) {
      // Outside a HotSync there is no sync log; the False result still tells.
    }
    return false;
  }
}

}  // namespace ardeno
