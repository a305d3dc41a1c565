// The SQLCipher file: its address, opening, schema, creation and new keys.
#include "studydb/sqlcipher/sqlcipher_engine.h"

#include "studydb/sqlcipher/new_study_file.h"
#include "studydb/sqlcipher/rekey.h"
#include "studydb/sqlcipher/sqlcipher_handle.h"

namespace ardeno::studydb {

namespace {

class SqlCipherFileEngine final : public Engine {
 public:
  // The registry asks this kind last: whatever no other kind claims is a path.
  bool Recognises(const std::string&) const override { return true; }
  bool AddressHoldsPassword(const std::string&) const override { return false; }
  // The form of the Access database the file replaces.
  std::string ConnectionString(const std::string& dataSource,
                               const std::string& password) const override {
    return "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + ConnectionStringValue(dataSource) +
           "; " + " Jet OLEDB:Database Password=" + ConnectionStringValue(password);
  }

  std::unique_ptr<DatabaseHandle> Open(const ConnectionTarget& target,
                                       bool create) const override {
    return SqlCipherHandle::Open(target, create);
  }
  std::string_view Schema() const override { return sqlcipher::SchemaText(); }
  std::string IndexProbe() const override {
    return "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?";
  }
  void Create(const ConnectionTarget& target) const override {
    CreateStudyFile(target, Schema());
  }

  bool KeyedWithPassword() const override { return true; }
  std::optional<std::string> RekeyRefusal() const override { return std::nullopt; }
  void Rekey(const ConnectionTarget& target, const std::string& newPassword) const override {
    RekeyStudyFile(target, newPassword);
  }
};

}  // namespace

const Engine& SqlCipherEngine() {
  static const SqlCipherFileEngine engine;
  return engine;
}

}  // namespace ardeno::studydb
