// A fresh, empty database on the test run's PostgreSQL server, dropped at the
// end; a copy of it can be kept and brought back. The test command starts a
// throwaway server and names its maintenance database in ARDENO_TEST_POSTGRES;
// without it there is no server to test on.
#pragma once

#include <optional>
#include <string>

namespace ardeno::testing {

// The maintenance database's connection string, when the run has a server.
std::optional<std::string> TestServerAddress();

// A user of the test server that must give a password (ARDENO_TEST_POSTGRES_PASSWORD_USER),
// when the run names one.
std::optional<std::string> TestServerPasswordUser();

class ScratchServerDatabase {
 public:
  ScratchServerDatabase();
  ~ScratchServerDatabase();
  ScratchServerDatabase(const ScratchServerDatabase&) = delete;
  ScratchServerDatabase& operator=(const ScratchServerDatabase&) = delete;

  // A libpq connection string of the database.
  const std::string& address() const { return address_; }

  // Keeps a copy of the database as it is now; no one may be connected to it.
  void Save();
  // Replaces the database with a new one made from the copy kept by Save, under
  // a new name and address: connections to the old one end with it, and none
  // kept open anywhere can reach the new one by its old address.
  void RestoreSaved();

 private:
  void Name(const std::string& name);

  std::string baseName_;
  std::string savedName_;
  int restores_ = 0;
  std::string name_;
  std::string address_;
};

}  // namespace ardeno::testing
