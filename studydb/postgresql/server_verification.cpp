// Telling this machine from another one in a server address, and the sslmode rule.
#include "studydb/postgresql/server_verification.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "platform/error.h"

namespace ardeno::studydb {

namespace {

constexpr std::int32_t kErrServer = static_cast<std::int32_t>(0x80004005u);

// The address's own values; an unset one falls back to libpq's variable.
std::map<std::string, std::string> AddressValues(const std::string& address) {
  std::map<std::string, std::string> values;
  PQconninfoOption* options = PQconninfoParse(address.c_str(), nullptr);
  if (!options) return values;
  for (PQconninfoOption* option = options; option->keyword; ++option) {
    const char* value = option->val;
    if ((!value || !*value) && option->envvar) value = std::getenv(option->envvar);
    if (value && *value) values[option->keyword] = value;
  }
  PQconninfoFree(options);
  return values;
}

bool IsThisMachine(const std::string& host) {
  return host.empty() || host.front() == '/' || host.front() == '@' || host == "localhost" ||
         host.rfind("127.", 0) == 0 || host == "::1";
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream stream(list);
  for (std::string item; std::getline(stream, item, ',');) items.push_back(item);
  if (items.empty()) items.emplace_back();
  return items;
}

}  // namespace

bool NamesOnlyThisMachine(const std::string& address) {
  auto values = AddressValues(address);
  const std::string hosts = values.count("host") ? values["host"] : values["hostaddr"];
  for (const std::string& host : Split(hosts)) {
    if (!IsThisMachine(host)) return false;
  }
  return true;
}

void RequireVerifiedServer(const std::string& address, bool allowUnverified) {
  if (allowUnverified || NamesOnlyThisMachine(address)) return;
  auto values = AddressValues(address);
  const std::string mode = values.count("sslmode") ? values["sslmode"] : "prefer";
  if (mode == "verify-full" || mode == "verify-ca") return;
  throw Error(kErrServer,
              "The server " + values["host"] + " is another machine, and sslmode=" + mode +
                  " does not check that it is the study's server, so the password and the "
                  "diary data are not sent to it. Fix: add sslmode=verify-full and "
                  "sslrootcert=THE-SERVER'S-CA-CERTIFICATE to database_url, or, on a network "
                  "you trust, set allow_unverified_server = yes in ArdenoSync.conf");
}

}  // namespace ardeno::studydb
