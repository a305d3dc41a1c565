// The methods the library shares with the handheld layer's utility class, and
// the read action over the library's own export.
#include "utility_component/library_utility.h"

#include "handheld/table_document.h"
#include "utility_component/utility_private_access.h"

namespace ardeno::component {

// Passes the library's calls on to the one util_ that each instance holds, handing back its
// results unchanged. Only readaction joins steps: it checks that the table exists, counts its
// fields, exports it through PalmDB2XML and posts the text through postrec.
platform::DatabaseQuery& LibraryUtility::Databases() {
  return UtilityInternals::Databases(util_);
}

bool LibraryUtility::dbexist(const std::string& dbname) { return util_.dbexist(dbname); }

void LibraryUtility::writelog(const std::string& logstring, bool palm) {
  util_.WriteSyncLog(logstring, palm);
}

bool LibraryUtility::postrec(const std::string& rec, const std::string& tablename) {
  return util_.postrec(rec, tablename);
}

bool LibraryUtility::cleardb(const std::string& dbname, std::int16_t action) {
  return util_.cleardb(dbname, action);
}

std::int16_t LibraryUtility::getnumberoffields(const std::string& dbname) {
  return util_.getnumberoffields(dbname);
}

void LibraryUtility::writerec(const std::string& tablename, const Bytes& binarray) {
  util_.writerec(tablename, binarray);
}

bool LibraryUtility::readaction(const std::string& tablename) {
  // A table that does not exist counts as done: the answer is true and nothing is posted.
  if (!dbexist(tablename)) return true;
  const std::string table = PalmDB2XML(tablename, getnumberoffields(tablename));
  // An empty export also gives true, so a false answer can only come from postrec.
  if (table.empty()) return true;
  return postrec(kEscapedDocumentStart + table + kEscapedDocumentEnd, tablename);
}

}  // namespace ardeno::component
