// Scratch databases on the test run's server, one per test.
#include "tests/support/scratch_server_database.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "studydb/database_handle.h"

namespace ardeno::testing {

namespace {

void RunOnServer(const std::string& script) {
  const auto server = TestServerAddress();
  if (!server) throw std::runtime_error("ARDENO_TEST_POSTGRES names no test server");
  studydb::OpenDatabase(studydb::ConnectionTarget{*server, ""}, false)->RunScript(script);
}

}  // namespace

std::optional<std::string> TestServerAddress() {
  const char* address = std::getenv("ARDENO_TEST_POSTGRES");
  if (!address || !*address) return std::nullopt;
  return std::string(address);
}

std::optional<std::string> TestServerPasswordUser() {
  const char* user = std::getenv("ARDENO_TEST_POSTGRES_PASSWORD_USER");
  if (!user || !*user) return std::nullopt;
  return std::string(user);
}

ScratchServerDatabase::ScratchServerDatabase() {
  static std::atomic<int> counter{0};
  baseName_ = "scratch_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
  savedName_ = baseName_ + "_saved";
  Name(baseName_);
  RunOnServer("CREATE DATABASE " + name_);
}

ScratchServerDatabase::~ScratchServerDatabase() {
  try {
    RunOnServer("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    RunOnServer("DROP DATABASE IF EXISTS " + savedName_);
  } catch (...) {
    // The server goes away with the test run; a leftover database goes with it.
  }
}

void ScratchServerDatabase::Save() {
  RunOnServer("DROP DATABASE IF EXISTS " + savedName_);
  RunOnServer("CREATE DATABASE " + savedName_ + " TEMPLATE " + name_);
}

// Each statement on its own: neither may run inside a transaction.
void ScratchServerDatabase::RestoreSaved() {
  RunOnServer("DROP DATABASE " + name_ + " WITH (FORCE)");
  Name(baseName_ + "_" + std::to_string(++restores_));
  RunOnServer("CREATE DATABASE " + name_ + " TEMPLATE " + savedName_);
}

void ScratchServerDatabase::Name(const std::string& name) {
  name_ = name;
  // A later dbname wins in a libpq connection string.
  address_ = *TestServerAddress() + " dbname=" + name_;
}

}  // namespace ardeno::testing
