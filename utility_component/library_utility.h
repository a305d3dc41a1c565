// What one instance of the library's CSolvaneUtil does: the ten methods of its
// interface over the handheld layer's utility class, with the library's own
// getsettings, CreateDB, PalmDB2XML and (through that) readaction.
#pragma once

#include <cstdint>
#include <string>

#include "handheld/solvane_util.h"

namespace ardeno::component {

class LibraryUtility {
 public:
  std::string getsettings(const std::string& setting);
  bool dbexist(const std::string& dbname);
  void writelog(const std::string& logstring, bool palm);
  // A field count outside 0 to 255 throws; any later failure gives False.
  bool CreateDB(const std::string& dbname, std::int16_t nofields, const std::string& creatorid);
  bool postrec(const std::string& rec, const std::string& tablename);
  bool cleardb(const std::string& dbname, std::int16_t action);
  std::string PalmDB2XML(const std::string& dbname, std::int16_t nofields);
  std::int16_t getnumberoffields(const std::string& dbname);
  bool readaction(const std::string& tablename);
  void writerec(const std::string& tablename, const Bytes& binarray);

 private:
  // The application info block CreateDB writes for a database of nofields fields.
  static Bytes ApplicationInfoBlock(std::int16_t nofields);
  // The per-field part of the block and its closing bytes.
  static Bytes FieldInfoText(int n);

  platform::DatabaseQuery& Databases();

  CSolvaneUtil util_;
};

}  // namespace ardeno::component
