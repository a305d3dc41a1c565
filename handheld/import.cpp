// The handheld import: carries out each table of a table exchange document on
// the handheld (create, delete or read), one record write at a time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "handheld/synch.h"
#include "handheld/xml_document.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/kill_point.h"
#include "platform/progress.h"
#include "logs/logs.h"

namespace ardeno {

namespace {

// The most fields a record image can hold.
constexpr std::int16_t kMaxFields = 21;
constexpr std::int32_t kErrSubscriptOutOfRange = 9;

// ReadTableAttributes fills this by member order, which is the order of the attributes in the
// document; moving a member would mix up the values.
struct TableAttributes {
  std::string name;
  std::int16_t fieldCount = 0;
  std::string action;
  std::string creatorId;
};

// A decimal number as a 16-bit integer: blanks around it and a sign are
// allowed, a fraction is rounded half to even, and values beyond the 16-bit
// range are held at its ends (a count that large fails at the first record
// anyway). A text that is not wholly such a number, "2abc" included, gives 0.
std::int16_t FieldCountFromText(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  // At least one character is not a blank here, so number is not empty and number[0] can be read.
  const std::string number = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::size_t at = 0;
  const bool negative = number[at] == '-';
  if (number[at] == '-' || number[at] == '+') ++at;
  const std::size_t digits = at;
  double value = 0;
  for (; at < number.size() && number[at] >= '0' && number[at] <= '9'; ++at) {
    value = value * 10 + (number[at] - '0');
  }
  bool anyDigit = at > digits;
  // Digits on either side of the point are enough: ".5" and "5." are numbers, a lone "." is not.
  if (at < number.size() && number[at] == '.') {
    double scale = 0.1;
    for (++at; at < number.size() && number[at] >= '0' && number[at] <= '9'; ++at, scale /= 10) {
      value += (number[at] - '0') * scale;
      anyDigit = true;
    }
  }
  if (!anyDigit || at != number.size()) return 0;
  // In the default rounding mode 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  value = std::nearbyint(negative ? -value : value);
  // The range is checked before the cast, because converting a double that does not fit the
  // integer type is undefined.
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<std::int16_t>(value);
}

// The import reads the attributes by position, whatever they are called; a
// missing one reads as the empty text.
TableAttributes ReadTableAttributes(pugi::xml_node table) {
  std::vector<std::string> values;
  for (pugi::xml_attribute attribute : table.attributes()) values.emplace_back(attribute.value());
  // Padding to four makes the indexing below valid for a table with fewer attributes; attributes
  // after the fourth are ignored.
  values.resize(std::max<std::size_t>(values.size(), 4));
  return {values[0], FieldCountFromText(values[1]), values[2], values[3]};
}

// Only counts above 1 take the plural, so an empty table is logged as "Inserted 0 record into Palm
// database: " and its name.
std::string RecordCountText(int count, const std::string& name) {
  return "Inserted " + std::to_string(count) +
         (count > 1 ? " records into Palm database: " : " record into Palm database: ") + name;
}

}  // namespace

// The database is opened anew for each record, so it must exist before the first call;
// CarryOutTable creates it first.
void CSolvaneUtil::writerec(const std::string& tablename, const Bytes& binarray) {
  Databases().Open(tablename, platform::kOpenReadWriteSecret)->Write(0, 0, 0, binarray);
}

// Carries out one table and tells whether it succeeded. The action is compared exactly, so
// "Create" is logged as unknown and fails.
bool CSynch::CarryOutTable(pugi::xml_node table) {
  const TableAttributes attributes = ReadTableAttributes(table);
  const std::string& name = attributes.name;
  if (attributes.action == "create") {
    bool failed = false;
    platform::PassKillPoint("creating a table");
    // An existing database is cleared first. If that fails, the create below is still tried, but
    // no records are written and the table counts as failed.
    if (util_.dbexist(name) && !util_.cleardb(name, 0)) {
      util_.WriteSyncLog("Unable to delete db: " + name, true);
      failed = true;
    }
    bool created = false;
    // An exception leaves created false, so it ends in the same log line and result as a plain
    // refusal.
    try {
      created = util_.CreateCwDB(name, attributes.creatorId, "DATA", "1", true);
    } catch (...) {
    }
    if (created && !failed) {
      bool transferred = false;
      try {
        // Records are written one by one, so a throw partway leaves the earlier ones in the
        // database while the table is reported as failed.
        transferred = parserecnodelist(table, name, attributes.fieldCount, false);
      } catch (...) {
      }
      util_.WriteSyncLog((transferred ? "Created DB: " : "Error Transferring records to DB: ") +
                             name,
                         true);
      return transferred;
    }
    util_.WriteSyncLog("Unable to Create DB: " + name, true);
    return false;
  }
  if (attributes.action == "delete") {
    if (!util_.dbexist(name)) {
      util_.WriteSyncLog("Could not delete database: " + name + " because it doesn't exist",
                         false);
      // The database is already gone, which is what the document asked for, so this counts as
      // success.
      return true;
    }
    const bool deleted = util_.cleardb(name, 0);
    util_.WriteSyncLog((deleted ? "Deleted DB: " : "Error trying to delete DB: ") + name, false);
    return deleted;
  }
  if (attributes.action == "read") {
    bool read = false;
    try {
      // readaction also returns true when the database is missing or yields no table text, so true
      // does not prove that an export file was written.
      read = util_.readaction(name);
    } catch (...) {
    }
    util_.WriteSyncLog((read ? "Read  DB: " : "Unable to Read DB: ") + name, true);
    return read;
  }
  util_.WriteSyncLog("Action = " + attributes.action + " - Unknown", true);
  return false;
}

// The nodes returned are handles into the caller's document, which must outlive them. An empty
// list means a document without tables; nullopt means it could not be parsed.
std::optional<std::vector<pugi::xml_node>> CSynch::LoadTables(XmlDocument& document,
                                                              const std::string& xmlfile,
                                                              DocumentSource source) {
  if (!document.LoadXml(xmlfile, source)) {
    util_.WriteSyncLog("There was an error parsing incoming XML:14", true);
    platform::dialogs().Show(ParseErrorMessage(document.parseError()), platform::Buttons::Ok);
    return std::nullopt;
  }
  return ElementsByName(document.document(), "table");
}

bool CSynch::insertxmlpalmrecs(const std::string& xmlfile) {
  XmlDocument document;
  const auto tables = LoadTables(document, xmlfile, DocumentSource::Outside);
  if (!tables) return false;
  bool everyTable = true;
  // The &= still calls CarryOutTable after a failure, so the remaining tables are attempted and
  // one failure only turns the result false.
  for (pugi::xml_node table : *tables) everyTable &= CarryOutTable(table);
  return everyTable;
}

std::optional<BuiltTables> CSynch::BuildTables(const std::string& xmlfile,
                                               std::string_view progress) {
  XmlDocument document;
  const auto tables = LoadTables(document, xmlfile, DocumentSource::BuiltHere);
  if (!tables) return std::nullopt;
  BuiltTables built;
  for (pugi::xml_node table : *tables) {
    const TableAttributes attributes = ReadTableAttributes(table);
    if (attributes.action != "create") {
      throw Error(kErrRunTime, "Action = " + attributes.action + " - Unknown");
    }
    platform::FilledRecordDatabase& database = built.databases.emplace_back();
    database.name = attributes.name;
    database.creator = attributes.creatorId;
    database.type = "DATA";
    database.version = 1;
    for (pugi::xml_node record : table.children()) {
      const std::vector<std::string> fields = RowFields(record, attributes.fieldCount);
      if (!built.oversized) built.oversized = MeasureRow(attributes.name, fields);
      database.records.push_back(CSolvaneUtil::EncodeRecordImage(fields, false));
    }
    platform::ReportProgress(progress, built.databases.size(), tables->size());
  }
  return built;
}

bool CSynch::InsertTablesTogether(const std::vector<platform::FilledRecordDatabase>& databases) {
  try {
    platform::PassKillPoint("writing the tables");
    util_.ReplaceRecordDatabases(databases);
  } catch (const std::exception& failure) {
    util_.WriteSyncLog("Error Transferring records to DB: " + std::string(failure.what()), true);
    return false;
  }
  for (const platform::FilledRecordDatabase& database : databases) {
    util_.WriteSyncLog(RecordCountText(static_cast<int>(database.records.size()), database.name),
                       false);
    util_.WriteSyncLog("Created DB: " + database.name, true);
  }
  return true;
}

std::vector<std::string> CSynch::RowFields(pugi::xml_node record, std::int16_t fieldCount) {
  if (fieldCount < 0 || fieldCount > kMaxFields) {
    throw Error(kErrSubscriptOutOfRange, "Subscript out of range");
  }
  std::vector<std::string> fields;
  fields.reserve(static_cast<std::size_t>(fieldCount));
  pugi::xml_node field = record.first_child();
  for (int k = 1; k <= fieldCount; ++k, field = field.next_sibling()) {
    if (!field) throw Error(kErrMissingNode, "Object variable or With block variable not set");
    // The encoder drops trailing blanks; leading blanks are part of the value.
    fields.push_back(NodeText(field));
  }
  return fields;
}

bool CSynch::parserecnodelist(pugi::xml_node table, const std::string& name,
                              std::int16_t fieldCount, bool evenPadding) {
  int written = 0;
  for (pugi::xml_node record : table.children()) {
    const std::vector<std::string> fields = RowFields(record, fieldCount);
    platform::PassKillPoint("writing a record");
    util_.writerec(name, CSolvaneUtil::EncodeRecordImage(fields, evenPadding));
    ++written;
  }
  util_.WriteSyncLog(RecordCountText(written, name), false);
  return true;
}

std::string CSynch::HotsyncName() { return HotSyncUserName(); }

}  // namespace ardeno
