// Telling this machine from another one in a server address, and the sslmode rule.
#include "studydb/postgresql/server_verification.h"

#include <arpa/inet.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/error.h"

namespace ardeno::studydb {

namespace {

// Decides whether a server address may be used without a certificate check. ServerAddressValues
// gathers the values libpq would use into one map, AnotherMachineIn searches its host lists for a
// machine other than this one, and RequireVerifiedServer throws if there is one and sslmode does
// not verify it. An empty value is treated as one not given. The look-up changes the process
// environment for a moment, so a mutex admits one caller at a time.
constexpr std::int32_t kErrServer = static_cast<std::int32_t>(0x80004005u);

using Values = std::map<std::string, std::string>;

// Takes over the array and frees it; a null array gives an empty map. Empty values are left out so
// that a default can fill their place later.
Values Collect(PQconninfoOption* options) {
  Values values;
  if (!options) return values;
  for (PQconninfoOption* option = options; option->keyword; ++option) {
    if (option->val && *option->val) values[option->keyword] = option->val;
  }
  PQconninfoFree(options);
  return values;
}

// libpq reads a service file only for defaults, naming the service by PGSERVICE
// (and the file by PGSERVICEFILE); the address's own choice is put there for
// the look-up and the environment restored at once.
class ScopedServiceVariables {
 public:
  explicit ScopedServiceVariables(const Values& given) {
    Set("PGSERVICE", given, "service");
    Set("PGSERVICEFILE", given, "servicefile");
  }
  ~ScopedServiceVariables() {
    for (const auto& [name, earlier] : saved_) {
      if (earlier) {
        ::setenv(name.c_str(), earlier->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  ScopedServiceVariables(const ScopedServiceVariables&) = delete;
  ScopedServiceVariables& operator=(const ScopedServiceVariables&) = delete;

 private:
  void Set(const char* variable, const Values& given, const char* keyword) {
    const auto found = given.find(keyword);
    if (found == given.end()) return;
    const char* earlier = std::getenv(variable);
    // The earlier value is copied because setenv may invalidate getenv's pointer. An empty
    // optional records that the variable was unset, so that the destructor removes it again.
    saved_.emplace_back(variable, earlier ? std::optional<std::string>(earlier) : std::nullopt);
    ::setenv(variable, found->second.c_str(), 1);
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Empty items are kept: "" gives one empty item and "a,,b" gives three, so an omitted host is
// still judged as an entry.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::string item;
  for (const char c : list) {
    if (c == ',') {
      items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  items.push_back(item);
  return items;
}

bool IsLoopbackLiteral(const std::string& text) {
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1) return false;
  if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
  // Byte 12 is the first octet of the IPv4 address inside a mapped IPv6 one.
  return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

// An empty host is libpq's default socket folder.
bool HostIsThisMachine(const std::string& host) {
  return host.empty() || host.front() == '/' || host.front() == '@' ||
         AsciiLowered(host) == "localhost" || IsLoopbackLiteral(host);
}

std::string ValueOf(const Values& values, const char* keyword) {
  const auto found = values.find(keyword);
  return found == values.end() ? "" : found->second;
}

}  // namespace

Values ServerAddressValues(const std::string& address) {
  PQconninfoOption* parsed = PQconninfoParse(address.c_str(), nullptr);
  if (!parsed) throw Error(kErrServer, "The server address cannot be read");
  Values values = Collect(parsed);
  static std::mutex environment;
  const std::lock_guard lock(environment);
  const ScopedServiceVariables service(values);
  // emplace keeps a value already present, so the address wins over the service and the
  // environment. The service variables must be set before PQconndefaults reads them; they are
  // restored before the lock is released, as locals are destroyed in reverse order.
  for (const auto& [keyword, value] : Collect(PQconndefaults())) values.emplace(keyword, value);
  return values;
}

std::optional<std::string> AnotherMachineIn(const Values& values) {
  const std::vector<std::string> hosts = Split(ValueOf(values, "host"));
  const std::vector<std::string> numeric = Split(ValueOf(values, "hostaddr"));
  for (const std::string& host : hosts) {
    if (!HostIsThisMachine(host)) return host;
  }
  for (const std::string& address : numeric) {
    // An empty entry leaves its host to be looked up by name, which the loop above has judged.
    // With hostaddr alone, the host list is one empty, local item and this loop decides.
    if (!address.empty() && !IsLoopbackLiteral(address)) return address;
  }
  return std::nullopt;
}

void RequireVerifiedServer(const std::string& address, bool allowUnverified) {
  if (allowUnverified) return;
  const Values values = ServerAddressValues(address);
  const std::optional<std::string> another = AnotherMachineIn(values);
  if (!another) return;
  const std::string given = ValueOf(values, "sslmode");
  const std::string mode = given.empty() ? "prefer" : given;
  // The other modes are refused, require among them, although it encrypts the connection.
  if (mode == "verify-full" || mode == "verify-ca") return;
  throw Error(kErrServer,
              "The server " + *another + " is another machine, and sslmode=" + mode +
                  " does not check that it is the study's server, so the password and the "
                  "diary data are not sent to it. Fix: add sslmode=verify-full and "
                  "sslrootcert=THE-SERVER'S-CA-CERTIFICATE to database_url, or, on a network "
                  "you trust, set allow_unverified_server = yes in ArdenoSync.conf");
}

}  // namespace ardeno::studydb
