// Opening the kind of study database a target names, the run's shared handles,
// and the count of key derivations.
#include "studydb/database_handle.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/error.h"
#include "platform/secret_mask.h"
#include "platform/settings.h"
#include "studydb/engines.h"

namespace ardeno::studydb {

namespace {

std::atomic<std::size_t> keyDerivations{0};

std::string PasswordSource(const Engine& engine, const ConnectionTarget& target) {
  if (!target.passwordSource.empty()) return target.passwordSource;
  if (engine.AddressHoldsPassword(target.dataSource)) return "the server address";
  if (target.password.empty()) return "no password";
  const platform::Settings settings = platform::LoadSettings();
  if (settings.databasePassword == target.password) return settings.databasePasswordSource;
  return "the connection string";
}

}  // namespace

// The database's own words stay at the end; the database and the password's
// origin come first, since "unable to open database file" alone does not say
// which one.
std::unique_ptr<DatabaseHandle> OpenDatabase(const ConnectionTarget& target, bool create) {
  platform::RememberSecret(target.password);
  platform::RememberAddressSecrets(target.dataSource);
  const Engine& engine = EngineFor(target.dataSource);
  try {
    return engine.Open(target, create);
  } catch (const Error& failure) {
    throw Error(failure.number(), platform::MaskSecrets("Study database " + target.dataSource +
                                                          " (password from " +
                                                          PasswordSource(engine, target) + "): " +
                                                          failure.description()));
  }
}

std::shared_ptr<DatabaseHandle> AcquireSharedHandle(const ConnectionTarget& target) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<DatabaseHandle>> handles;
  const std::lock_guard lock(mutex);
  const std::string key = target.dataSource + '\0' + target.password;
  const auto found = handles.find(key);
  if (found != handles.end()) {
    if (found->second->StillCurrent()) return found->second;
    handles.erase(found);
  }
  std::shared_ptr<DatabaseHandle> handle = OpenDatabase(target, false);
  handles.emplace(key, handle);
  return handle;
}

void CountKeyDerivation() { ++keyDerivations; }

std::size_t KeyDerivationCount() { return keyDerivations.load(); }

}  // namespace ardeno::studydb
