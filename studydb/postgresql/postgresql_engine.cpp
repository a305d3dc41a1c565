// The PostgreSQL server: its address, opening, schema and the study tables.
#include "studydb/postgresql/postgresql_engine.h"

#include <libpq-fe.h>

#include <cctype>
#include <string_view>

#include "platform/error.h"
#include "platform/secret_mask.h"
#include "studydb/postgresql/new_server_tables.h"
#include "studydb/postgresql/postgres_handle.h"
#include "studydb/postgresql/postgres_results.h"

namespace ardeno::studydb {

namespace {

// libpq's own reading of the address finds a password in every form it takes one.
bool ParsedAddressHoldsPassword(const std::string& address) {
  PQconninfoOption* options = PQconninfoParse(address.c_str(), nullptr);
  if (!options) return false;
  bool holds = false;
  for (PQconninfoOption* option = options; option->keyword; ++option) {
    holds = holds || (std::string_view(option->keyword) == "password" && option->val &&
                      *option->val);
  }
  PQconninfoFree(options);
  return holds;
}

class PostgreSqlServerEngine final : public Engine {
 public:
  // A postgresql:// URL or a libpq "key=value" connection string.
  bool Recognises(const std::string& dataSource) const override {
    if (dataSource.rfind("postgresql://", 0) == 0 || dataSource.rfind("postgres://", 0) == 0) {
      return true;
    }
    // A libpq connection string starts with a keyword and "=", which no file
    // name the program builds does.
    const auto equals = dataSource.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    for (std::size_t i = 0; i < equals; ++i) {
      const char c = dataSource[i];
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ')) return false;
    }
    return true;
  }
  bool AddressHoldsPassword(const std::string& dataSource) const override {
    return platform::AddressHoldsPassword(dataSource) || ParsedAddressHoldsPassword(dataSource);
  }
  std::string ConnectionString(const std::string& dataSource,
                               const std::string& password) const override {
    return "Provider=PostgreSQL; Data Source=" + ConnectionStringValue(dataSource) +
           "; Database Password=" + ConnectionStringValue(password);
  }

  // The server makes no database on connecting: `create` is the file's.
  std::unique_ptr<DatabaseHandle> Open(const ConnectionTarget& target, bool) const override {
    return PostgresHandle::Open(target);
  }
  std::string_view Schema() const override { return postgresql::SchemaText(); }
  std::string IndexProbe() const override { return "SELECT 1 WHERE to_regclass(?) IS NOT NULL"; }
  void Create(const ConnectionTarget& target) const override {
    CreateServerTables(target, Schema());
  }

  bool KeyedWithPassword() const override { return false; }
  std::optional<std::string> RekeyRefusal() const override {
    return "rekey changes the key of a SQLCipher file; on a PostgreSQL server change the user's "
           "password with ALTER ROLE … PASSWORD";
  }
  void Rekey(const ConnectionTarget&, const std::string&) const override {
    throw Error(kErrServer, *RekeyRefusal());
  }
};

}  // namespace

const Engine& PostgreSqlEngine() {
  static const PostgreSqlServerEngine engine;
  return engine;
}

}  // namespace ardeno::studydb
