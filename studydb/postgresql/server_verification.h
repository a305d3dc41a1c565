// A study database on another machine is reached only over a connection that
// checks the server's certificate: the password and the diary travel to it.
#pragma once

#include <string>

namespace ardeno::studydb {

// True when every host the address names is this machine: a Unix socket
// folder, "localhost" or a loopback address (the host name decides when both
// host and hostaddr are given, since the certificate is checked against it).
bool NamesOnlyThisMachine(const std::string& address);

// Throws ardeno::Error, with the fix, when the address names another machine
// and its sslmode (or PGSSLMODE) is not verify-full or verify-ca, unless
// allowUnverified (the setting allow_unverified_server = yes).
void RequireVerifiedServer(const std::string& address, bool allowUnverified);

}  // namespace ardeno::studydb
