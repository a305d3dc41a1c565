// A study database on another machine is reached only over a connection that
// checks the server's certificate: the password and the diary travel to it.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace ardeno::studydb {

// Every value libpq will connect with for the address, as libpq itself finds
// them: the address's own values (a URL's query parameters included), then
// those of the service it names (service= or PGSERVICE, in PGSERVICEFILE or
// the usual service files), then libpq's environment variables.
std::map<std::string, std::string> ServerAddressValues(const std::string& address);

// The first address that libpq would dial or check a certificate against and
// that is not this machine; none when every one is. Each entry of the host
// and hostaddr lists counts: a Unix socket folder, "localhost", or a literal
// address in 127.0.0.0/8 or ::1 is this machine; any other name is another
// machine, whatever it starts with.
std::optional<std::string> AnotherMachineIn(const std::map<std::string, std::string>& values);

// Throws ardeno::Error, with the fix, when the address names another machine
// and its sslmode (from wherever libpq takes it) is not verify-full or
// verify-ca, unless allowUnverified (the setting allow_unverified_server = yes).
void RequireVerifiedServer(const std::string& address, bool allowUnverified);

}  // namespace ardeno::studydb
