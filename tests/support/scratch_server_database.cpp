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
  name_ = "scratch_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
  RunOnServer("CREATE DATABASE " + name_);
  // A later dbname wins in a libpq connection string.
  address_ = *TestServerAddress() + " dbname=" + name_;
}

ScratchServerDatabase::~ScratchServerDatabase() {
  try {
    RunOnServer("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (...) {
    // The server goes away with the test run; a leftover database goes with it.
  }
}

}  // namespace ardeno::testing
