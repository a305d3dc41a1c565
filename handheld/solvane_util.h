// The utility class of the handheld data layer: record codec, table exchange
// documents, database maintenance, export, settings and time conversions, all
// over the sync suite of the HotSync in progress.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "handheld/diary_databases.h"
#include "platform/desktop_date_time.h"
#include "platform/sync_suite.h"

namespace ardeno {

namespace component {
class UtilityInternals;
}

using platform::Bytes;

// The dirty records of a diary database as the upload reads them.
struct ModifiedRecord {
  std::uint32_t uniqueId = 0;
  bool deleted = false;
  Bytes bytes;
  // As the typed layout reads them: texts as the handheld holds them (in
  // UTF-8), neither escaped nor trimmed.
  DiaryRecord fields;
};

struct ModifiedRecords {
  bool holdsRecords = false;  // false: the database is missing or has no records at all
  std::vector<ModifiedRecord> records;
};

// Which layout PalmDB2XML decodes records with.
inline constexpr std::int16_t kTextLayout = 0;
inline constexpr std::int16_t kTypedLayout = 1;

class CSolvaneUtil {
 public:
  // --- Logging --------------------------------------------------------------
  void WriteSyncLog(const std::string& logstring, bool Palm);

  // --- Record codec -----------------------------------------------------------
  static std::string XmlCDATA(const std::string& lsString);
  static std::string XmlSafeString(const std::string& lsString);
  // Record image of one row: fields are UTF-8 texts, trailing blanks dropped.
  static Bytes EncodeRecordImage(const std::vector<std::string>& fields, bool evenPadding);

  // --- Database maintenance ---------------------------------------------------
  bool dbexist(const std::string& dbname);
  bool CreateCwDB(const std::string& dbname, const std::string& creatorid,
                  const std::string& dbType, const std::string& version, bool lbRecordDB = false);
  bool cleardb(const std::string& dbname, std::int16_t action);
  bool DirtyBitOffRecsFromList(const std::vector<std::int32_t>& ids, const std::string& dbname,
                               std::int16_t count);
  std::int16_t getnumberoffields(const std::string& dbname);
  // Writes the databases in place of those of the same names, switched in
  // together; throws ardeno::Error, with nothing changed, when it cannot.
  void ReplaceRecordDatabases(const std::vector<platform::FilledRecordDatabase>& databases);

  // --- Export -----------------------------------------------------------------
  // With dbType kTextLayout, textFieldCount is the field count of the text layout.
  std::string PalmDB2XML(const std::string& dbname, std::int16_t dbType,
                         std::int16_t CategoryID = 0, bool ModifiedOnly = false,
                         bool SpecialEncoding = false, std::int16_t textFieldCount = 0);
  bool readaction(const std::string& tablename);
  // The fields of the first record of a database whose structure the export
  // knows, each decoded whole: text as written, without CDATA marks, escapes
  // or the plain form's character table. Empty when there is no record;
  // throws ardeno::Error naming the database when it is damaged.
  std::vector<std::string> FirstRecordFields(const std::string& dbname);
  // The records that carry the dirty flag; 0 when the database does not exist,
  // nothing when it exists but cannot be read or is damaged.
  std::optional<std::size_t> ModifiedRecordCount(const std::string& dbname);
  // The modified records of a diary database, decoded with its typed layout.
  // Throws ardeno::Error when the database exists but cannot be read or is damaged.
  ModifiedRecords ReadModifiedRecords(const std::string& dbname);
  // Removes the records marked deleted, so that they no longer read as modified.
  void PurgeDeletedRecords(const std::string& dbname);
  bool postrec(const std::string& rec, const std::string& tablename);

  // --- Import -----------------------------------------------------------------
  void writerec(const std::string& tablename, const Bytes& binarray);

  // --- Preferences and time ---------------------------------------------------
  std::string getsettings(const std::string& setting, const std::string& dbname = "");
  static double TCPalmTimeToDbl(double x);
  static DesktopDateTime DblPalmTimeToDate(double seconds);
  // Accepts a decimal text with blanks around it; shows its error box and
  // returns the zero date-time for anything else.
  DesktopDateTime PalmTimeToVBDate(const std::string& llDateInSecs);
  // The same for the time of a diary record; a record too short to hold one
  // is refused as the empty text is.
  DesktopDateTime PalmTimeToVBDate(std::optional<std::uint32_t> seconds);
  // An ISO 8601 date-time of a document (DateTimeFromIsoText); the zero
  // date-time for a text that is none.
  static DesktopDateTime VBDateFromXML(const std::string& lsDateStr);

 private:
  friend class CSolvaneUtilTestAccess;
  // The component library's own variants build on the database query object and the text layout.
  friend class component::UtilityInternals;

  static std::string XmlSafeNiceString(const std::string& text);
  static std::int16_t TerminatorSize(const std::string& text);
  static std::string FieldsToRecordXml(std::int16_t count, const std::vector<std::string>& fields,
                                       bool escaped);
  static std::vector<std::string> TypedRecordFields(const Bytes& bytes,
                                                    const DatabaseStructureInfo& structure,
                                                    std::int16_t count, std::uint32_t uniqueId);
  static std::string TypedRecordToXml(const Bytes& bytes, const DatabaseStructureInfo& structure,
                                      std::int16_t count, bool escaped, std::uint32_t uniqueId);
  static std::string TextRecordToXml(const Bytes& bytes, std::int16_t count);
  static DatabaseStructureInfo DatabaseStructure(const std::string& dbname);

  // Throws ardeno::Error naming the database when its last record is cut short.
  static void RequireWholeLastRecord(platform::RecordAdapter& adapter, const std::string& dbname);

  // The database query object, created on first need and kept.
  platform::DatabaseQuery& Databases();

  std::unique_ptr<platform::DatabaseQuery> databases_;
};

}  // namespace ardeno
