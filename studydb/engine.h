// One kind of study database (an encrypted SQLCipher file, a PostgreSQL
// server) as the rest of the layer sees it. Each kind lives in a folder of its
// own under studydb/ and is listed once in the registry (engines.h); the
// layer's common code reaches a kind only through this interface and through
// the handles it opens (database_handle.h), which run the layer's statements
// in the kind's own dialect and make its writer of the upload's units.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "studydb/connection_string.h"

namespace ardeno::studydb {

class DatabaseHandle;

class Engine {
 public:
  virtual ~Engine() = default;

  // True when the data source is the address of a database of this kind.
  virtual bool Recognises(const std::string& dataSource) const = 0;
  // True when the address itself holds the password, which errors then name
  // as where the password came from.
  virtual bool AddressHoldsPassword(const std::string& dataSource) const = 0;
  // The connection string of the database and its password, in the form the
  // program writes for this kind; ParseConnectionString reads both back.
  virtual std::string ConnectionString(const std::string& dataSource,
                                       const std::string& password) const = 0;

  // Opens the database; with `create` a kind that makes its databases by
  // opening them (a file) makes a missing one. Throws ardeno::Error in the
  // database's own words; OpenDatabase names the database in front of them.
  virtual std::unique_ptr<DatabaseHandle> Open(const ConnectionTarget& target,
                                               bool create) const = 0;
  // Every CREATE statement of an empty study database, as one script in the
  // kind's dialect, from the schema file of its folder.
  virtual std::string_view Schema() const = 0;
  // A query with one "?", the name of an index, that gives a row when the
  // database holds that index: made without a lock on its table, unlike
  // CREATE INDEX IF NOT EXISTS on a server.
  virtual std::string IndexProbe() const = 0;
  // Makes a new, empty study database holding the schema, as
  // CreateStudyDatabase describes. Throws ardeno::Error.
  virtual void Create(const ConnectionTarget& target) const = 0;

  // True when the password is the database's key (a file encrypted with it):
  // only that password ever opens it, so it must be the one the conduit uses.
  // False when the password only logs in to the server that holds the database.
  virtual bool KeyedWithPassword() const = 0;
  // Why `ardeno studydb rekey` does not apply to this kind and how to change
  // its password instead; nothing for a kind that Rekey serves.
  virtual std::optional<std::string> RekeyRefusal() const = 0;
  // Keys the database with a new password, leaving it as it was on failure.
  // Throws ardeno::Error, with the refusal's text on a kind Rekey does not serve.
  virtual void Rekey(const ConnectionTarget& target, const std::string& newPassword) const = 0;
};

}  // namespace ardeno::studydb
